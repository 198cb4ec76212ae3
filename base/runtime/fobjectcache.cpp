/*
 * Recycles heap blocks of one size through a free list linked inside the kept blocks themselves.
 * Both allocate and release first look at an atomic without locking and fall back on malloc or
 * free; the links and the count change under the mutex.
 */
#include "base/runtime/fobjectcache.h"

#include <cstdlib>
#include <cstring>

#include "base/threads/sync/fmutex.h"

namespace
{

void* nextOf(void* object)
{
    void* next;
    std::memcpy(&next, object, sizeof next);
    return next;
}

void setNext(void* object, void* next)
{
    std::memcpy(object, &next, sizeof next);
}

}  // namespace

FObjectCache::FObjectCache(int32_t maxCached, int32_t objectSize)
    : maxCached(maxCached), objectSize(objectSize < int32_t(sizeof(void*)) ? int32_t(sizeof(void*)) : objectSize)
{
    initRecursiveMutex(&mutex, "FLock");
}

FObjectCache::~FObjectCache()
{
    void* object = freeList.load(std::memory_order_relaxed);
    while (object)
    {
        // The link lies inside the object, so it is read before the object is freed.
        void* next = nextOf(object);
        std::free(object);
        object = next;
    }
    destroyMutex(&mutex);
}

void* FObjectCache::allocate()
{
    if (freeList.load(std::memory_order_relaxed))
    {
        FMutexLock lock(&mutex);
        // Looked at again under the lock, because another thread may have taken the last kept
        // object since the first look; malloc then serves this call.
        if (void* object = freeList.load(std::memory_order_relaxed))
        {
            freeList.store(nextOf(object), std::memory_order_relaxed);
            cachedCount.fetch_sub(1, std::memory_order_relaxed);
            return object;
        }
    }
    return std::malloc(size_t(objectSize));
}

void FObjectCache::release(void* object)
{
    if (!object)
        return;
    if (cachedCount.load(std::memory_order_relaxed) < maxCached)
    {
        FMutexLock lock(&mutex);
        setNext(object, freeList.load(std::memory_order_relaxed));
        freeList.store(object, std::memory_order_relaxed);
        cachedCount.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::free(object);
}
