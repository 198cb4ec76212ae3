/*
 * Defines CmQueue as a CmLinkedList class; only its defaulted destructor is added.
 */
#include "base/containers/cmqueue.h"

CM_DEFINE_CLASS(CmQueue, CmLinkedList)

CmQueue::~CmQueue() = default;
