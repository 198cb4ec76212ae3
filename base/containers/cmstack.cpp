/*
 * Defines CmStack as a CmLinkedList class; only its defaulted destructor is added.
 */
#include "base/containers/cmstack.h"

CM_DEFINE_CLASS(CmStack, CmLinkedList)

CmStack::~CmStack() = default;
