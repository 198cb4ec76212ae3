/*
 * Supplies the class definition for CmStack over CmLinkedList; the stack operations are inline.
 */
#include "base/containers/queues/cmstack.h"

CM_DEFINE_CLASS(CmStack, CmLinkedList)
