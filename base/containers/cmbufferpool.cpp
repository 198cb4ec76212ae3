/*
 * Keeps spare byte buffers in an array and lends them out again by first fit, under one recursive
 * mutex. obtain() and recycle() pass whole CmBuffer objects, while takeInto() and giveBack() pass
 * only the memory, with a pooled CmBuffer as its carrier. The search and the removal share one
 * hold of the mutex, so two threads cannot get the same buffer.
 */
#include "base/containers/cmbufferpool.h"

#include <new>

#include "base/streams/cmbuffer.h"
#include "base/threads/sync/fmutex.h"

// The array holds its buffers in mode 0 and the pool releases them itself.

CmBufferPool::CmBufferPool()
{
    initRecursiveMutex(&mutex, "FLock");
}

CmBufferPool::~CmBufferPool()
{
    // Must come before the mutex is destroyed, since trim() locks it.
    trim(0);
    destroyMutex(&mutex);
}

CmBuffer* CmBufferPool::takeFitting(uint32_t size)
{
    for (int32_t i = 0; i < pool.getCount(); i++)
    {
        auto* buffer = static_cast<CmBuffer*>(pool.at(i));
        // First fit, not best fit: with pooled sizes 100, 4000 and 200, a request for 150 takes
        // the 4000.
        if (buffer->getSize() >= size)
        {
            pool.removeAt(i);
            return buffer;
        }
    }
    return nullptr;
}

CmBuffer* CmBufferPool::obtain(int32_t size)
{
    if (size > 0)
    {
        FMutexLock lock(&mutex);
        if (CmBuffer* buffer = takeFitting(uint32_t(size)))
            return buffer;
    }
    return new (std::nothrow) CmBuffer(size > 0 ? uint32_t(size) : 0u);
}

void CmBufferPool::recycle(CmBuffer* buffer)
{
    if (!buffer)
        return;
    if (buffer->getSize() != 0)
    {
        FMutexLock lock(&mutex);
        if (pool.add(buffer))
            return;
    }
    buffer->release();
}

void CmBufferPool::takeInto(FTypes::Buffer& buffer, uint32_t size)
{
    if (size == 0)
        return;
    if (buffer.getSize() == 0)
    {
        FMutexLock lock(&mutex);
        if (CmBuffer* pooled = takeFitting(size))
        {
            // The memory moves to the caller's buffer, so the release below drops only the emptied
            // carrier.
            buffer.take(*pooled);
            pooled->release();
            return;
        }
    }
    buffer.reserve(size);
}

void CmBufferPool::giveBack(FTypes::Buffer& buffer)
{
    if (buffer.getSize() == 0)
        return;
    auto* pooled = new (std::nothrow) CmBuffer;
    if (!pooled)
        return;
    pooled->take(buffer);
    FMutexLock lock(&mutex);
    if (!pool.add(pooled))
        pooled->release();
}

void CmBufferPool::trim(int32_t count)
{
    if (count < 0)
        return;
    FMutexLock lock(&mutex);
    while (pool.getCount() > count)
    {
        CmObject* last = pool.last();
        pool.removeLast();
        last->release();
    }
}

int32_t CmBufferPool::getCount()
{
    FMutexLock lock(&mutex);
    return pool.getCount();
}

CmBufferPool& CmBufferPool::global()
{
    static CmBufferPool pool;
    return pool;
}
