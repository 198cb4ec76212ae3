#pragma once

#include <atomic>
#include <cstdint>

#include "base/containers/queues/cmtringbuffer.h"

// A first-in, first-out queue over one ring that passes values from one
// producer thread (push) to one consumer thread (pop, peek) without locks.
// Two producers or two consumers need a lock of their own around it.
template<class T>
class CmTLockFreeQueue
{
public:
    explicit CmTLockFreeQueue(int32_t size) : ring(size) {}
    CmTLockFreeQueue(const CmTLockFreeQueue&) = delete;
    CmTLockFreeQueue& operator=(const CmTLockFreeQueue&) = delete;

    // Producer side. False when the ring has no storage or is full.
    bool push(const T& value)
    {
        if (!ring.storage)
            return false;
        const int32_t write = ring.writeIndex.load(std::memory_order_relaxed);
        const int32_t next = ring.advance(write);
        if (next == ring.readIndex.load(std::memory_order_acquire))
            return false;
        ring.storage[write] = value;
        ring.writeIndex.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. The oldest value, or a default value (null for
    // pointers) when the queue is empty, which then stays unchanged.
    T pop()
    {
        const int32_t read = ring.readIndex.load(std::memory_order_relaxed);
        if (read == ring.writeIndex.load(std::memory_order_acquire))
            return T();
        T value = ring.storage[read];
        ring.readIndex.store(ring.advance(read), std::memory_order_release);
        return value;
    }

    // Consumer side. The oldest value, left in place; a default value when
    // the queue is empty.
    T peek() const
    {
        const int32_t read = ring.readIndex.load(std::memory_order_relaxed);
        if (read == ring.writeIndex.load(std::memory_order_acquire))
            return T();
        return ring.storage[read];
    }

    int32_t getSize() const { return ring.getSize(); }

private:
    CmTRingBuffer<T> ring;
};
