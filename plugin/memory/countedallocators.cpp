#include "plugin/memory/countedallocators.h"

#include <cstdlib>

namespace countedmemory
{
std::atomic<int32_t> liveObjects{0};
std::atomic<uint8_t> objectAllocationFailed{0};
std::atomic<int32_t> liveBlocks{0};
std::atomic<uint8_t> outOfMemory{0};

namespace
{
std::atomic<int32_t> failuresToInject{0};

// One block from the heap, or null when the heap (or a failure injected by a
// test) has none. A size of 0 still gets a block of its own.
void* allocateBlock(size_t size)
{
    int32_t pending = failuresToInject.load(std::memory_order_relaxed);
    while (pending > 0)
        if (failuresToInject.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed))
            return nullptr;
    return std::malloc(size ? size : 1);
}
}  // namespace

void failNextAllocations(int32_t count)
{
    failuresToInject.store(count > 0 ? count : 0, std::memory_order_relaxed);
}
}  // namespace countedmemory

using namespace countedmemory;

void* countedOperatorNew(size_t size) noexcept
{
    liveObjects.fetch_add(1, std::memory_order_relaxed);
    void* block = allocateBlock(size);
    if (!block)
        objectAllocationFailed.store(1, std::memory_order_relaxed);
    return block;
}

void countedOperatorDelete(void* block) noexcept
{
    std::free(block);
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void* countedNew(size_t size) noexcept
{
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    void* block = allocateBlock(size);
    if (!block)
        outOfMemory.store(1, std::memory_order_relaxed);
    return block;
}

void countedDelete(void* block) noexcept
{
    std::free(block);
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

bool takeOutOfMemoryFlag() noexcept
{
    return outOfMemory.exchange(0, std::memory_order_relaxed) != 0;
}
