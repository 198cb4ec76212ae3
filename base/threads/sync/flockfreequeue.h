#pragma once

#include <cstdint>

#include "base/containers/queues/cmtlockfreequeue.h"

// The framework's lock-free pointer queue (one producer, one consumer) with a
// callback that receives what is taken out when the queue is drained.
class FLockFreeQueue : public CmTLockFreeQueue<void*>
{
public:
    using DrainCallback = void (*)(void* element);

    // `callback` may be null.
    FLockFreeQueue(int32_t size, DrainCallback callback);
    // Drains the queue (see flush) before the storage goes.
    virtual ~FLockFreeQueue();

    // Consumer side. Pops until the queue is empty or a popped element is
    // null, and hands every non-null element to the callback. A null works as
    // a marker: it is consumed, the callback does not see it, and what lies
    // behind it stays queued.
    void flush();

private:
    DrainCallback callback;
};
