#pragma once

#include <pthread.h>

#include <cstdint>

#include "base/containers/arrays/cmarray.h"

class CmBuffer;

namespace FTypes
{
class Buffer;
}

// The program's pool of spare byte buffers, which the buffered streams and
// the attribute archive writers borrow from and give back to instead of
// freeing their blocks. Unlike the containers, the pool locks: every
// operation on its array holds the pool's recursive mutex, so any thread may
// use it.
class CmBufferPool
{
public:
    CmBufferPool();
    CmBufferPool(const CmBufferPool&) = delete;
    CmBufferPool& operator=(const CmBufferPool&) = delete;
    // Releases every pooled buffer.
    ~CmBufferPool();

    // The first pooled buffer (in pool order) of at least size bytes, taken
    // out of the pool with its reference; otherwise, or for size <= 0, a new
    // buffer of size bytes (contents undefined). Null only when even a new
    // buffer cannot be made.
    CmBuffer* obtain(int32_t size);
    // Takes over the caller's reference on a buffer with memory; a buffer
    // without memory is released. Null is ignored.
    void recycle(CmBuffer* buffer);
    // For a buffer without memory: the memory (block, size, fill position)
    // of the first pooled buffer of at least size bytes, which then leaves the
    // pool. Otherwise, or when none fits, the buffer grows to at least size
    // bytes. Nothing for size 0.
    void takeInto(FTypes::Buffer& buffer, uint32_t size);
    // Moves the buffer's memory into a new pooled buffer and leaves it
    // without memory; nothing for a buffer without memory.
    void giveBack(FTypes::Buffer& buffer);
    // Releases pooled buffers from the end until at most count remain;
    // nothing for a negative count.
    void trim(int32_t count);

    // Pooled buffers now.
    int32_t getCount();

    // The program's pool, built on first use and destroyed at exit.
    static CmBufferPool& global();

private:
    // Removes and returns the first pooled buffer of at least size bytes, or
    // null; the caller holds the mutex.
    CmBuffer* takeFitting(uint32_t size);

    CmArray pool{0, 10};
    pthread_mutex_t mutex;
};
