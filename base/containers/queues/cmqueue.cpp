/*
 * Supplies the class definition for CmQueue over CmLinkedList; the queue operations are inline.
 */
#include "base/containers/queues/cmqueue.h"

CM_DEFINE_CLASS(CmQueue, CmLinkedList)
