/*
 * Keeps the live-object count in one atomic integer.
 */
#include "base/object/objectcount.h"

#include <atomic>

namespace
{
constinit std::atomic<int32_t> liveObjects{0};
}

void incrementObjectCount()
{
    // Relaxed order is enough because no other data is published through the count.
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

void decrementObjectCount()
{
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

int32_t getObjectCount()
{
    return liveObjects.load(std::memory_order_relaxed);
}
