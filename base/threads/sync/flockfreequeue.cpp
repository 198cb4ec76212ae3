/*
 * Drains a pointer queue through an optional callback, on request and on destruction; without a
 * callback, elements are dropped.
 */
#include "base/threads/sync/flockfreequeue.h"

FLockFreeQueue::FLockFreeQueue(int32_t size, DrainCallback callback) : CmTLockFreeQueue<void*>(size), callback(callback)
{
}

FLockFreeQueue::~FLockFreeQueue()
{
    flush();
}

void FLockFreeQueue::flush()
{
    while (void* element = pop())
    {
        if (callback)
            callback(element);
    }
}
