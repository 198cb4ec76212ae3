#pragma once
// FObjectCache: keeps up to maxCached released objects of one size for reuse,
// so that objects that come and go often cost no heap call. Thread-safe.

#include <pthread.h>

#include <atomic>
#include <cstdint>

class FObjectCache
{
public:
    // Objects are objectSize bytes; a kept object carries the link to the
    // next one in its first pointer-sized word, so blocks are never smaller
    // than a pointer.
    FObjectCache(int32_t maxCached, int32_t objectSize);
    FObjectCache(const FObjectCache&) = delete;
    FObjectCache& operator=(const FObjectCache&) = delete;
    // Frees every kept object.
    ~FObjectCache();

    // The object released last when one is kept, else a new heap block; null
    // when the heap refuses.
    void* allocate();
    // Keeps the object while fewer than maxCached are kept, else frees it.
    // The object must come from this cache's allocate(); null is ignored.
    void release(void* object);

    int32_t getCachedCount() const { return cachedCount.load(std::memory_order_relaxed); }

private:
    int32_t maxCached;
    int32_t objectSize;
    // Looked at without the mutex first, so a miss costs no lock. Because the
    // limit is compared before locking, releases racing on several threads
    // may keep slightly more than maxCached objects.
    std::atomic<int32_t> cachedCount{0};
    std::atomic<void*> freeList{nullptr};
    pthread_mutex_t mutex;
};
