/*
 * Wraps heap and page allocation with live counts and failure flags. Each allocation function has
 * its own release function, and the two must be paired, since the counters are separate and page
 * blocks do not come from the heap. Injected failures are taken from one shared budget just before
 * the real allocation, so they pass through the same counting and flagging as real ones.
 */
#include "plugin/memory/countedallocators.h"

#include <cstdlib>
#include <limits>

#include "platform/memory/hostmemoryinfo.h"
#include "platform/memory/platformpages.h"

namespace countedmemory
{
std::atomic<int32_t> liveObjects{0};
std::atomic<uint8_t> objectAllocationFailed{0};
std::atomic<int32_t> liveBlocks{0};
std::atomic<uint8_t> outOfMemory{0};
std::atomic<int32_t> liveArrays{0};
std::atomic<int32_t> liveByteArrays{0};

namespace
{
std::atomic<int32_t> failuresToInject{0};
std::atomic<int64_t> freeMemoryOverride{-1};

// True when a test injected a failure for this allocation (and uses it up).
bool takeInjectedFailure()
{
    int32_t pending = failuresToInject.load(std::memory_order_relaxed);
    // A failed exchange reloads pending, so the loop tries again with the current number and stops
    // at 0. Threads allocating at the same time thus use up exactly the number set.
    while (pending > 0)
        if (failuresToInject.compare_exchange_weak(pending, pending - 1, std::memory_order_relaxed))
            return true;
    return false;
}

// One block from the heap, or null when the heap (or a failure injected by a
// test) has none. A size of 0 still gets a block of its own.
void* allocateBlock(size_t size)
{
    // malloc(0) may return null, which callers would take for a failure; one byte avoids that.
    return takeInjectedFailure() ? nullptr : std::malloc(size ? size : 1);
}
}  // namespace

void failNextAllocations(int32_t count)
{
    failuresToInject.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

void setFreeMemoryOverride(int64_t bytes)
{
    freeMemoryOverride.store(bytes < 0 ? -1 : bytes, std::memory_order_relaxed);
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

void* countedNewPages(size_t size) noexcept
{
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    // Does not go through allocateBlock, whose memory comes from malloc; the block must go back
    // through countedDeletePages and not to free.
    void* block = takeInjectedFailure() ? nullptr : platform::allocatePages(size);
    if (!block)
        outOfMemory.store(1, std::memory_order_relaxed);
    return block;
}

void countedDeletePages(void* block, size_t size) noexcept
{
    platform::freePages(block, size);
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
}

bool takeOutOfMemoryFlag() noexcept
{
    // Read and cleared in one step, so a failure flagged by another thread in between is not lost.
    return outOfMemory.exchange(0, std::memory_order_relaxed) != 0;
}

float* countedNewArray(int64_t count) noexcept
{
    if (count == 0)
        return nullptr;
    // Raised before the range test, so a refused count is balanced when its null is handed to
    // countedDeleteArray.
    liveArrays.fetch_add(1, std::memory_order_relaxed);
    constexpr uint64_t kMaximumCount = std::numeric_limits<size_t>::max() / sizeof(float);
    // Without the limit the byte size could wrap: with a 64-bit size_t, 2^62 floats would come out
    // as 0 bytes and yield a tiny block.
    if (count < 0 || uint64_t(count) > kMaximumCount)
        return nullptr;
    return static_cast<float*>(allocateBlock(size_t(count) * sizeof(float)));
}

void countedDeleteArray(void* array) noexcept
{
    liveArrays.fetch_sub(1, std::memory_order_relaxed);
    std::free(array);
}

uint8_t* countedNewByteArray(int32_t size) noexcept
{
    liveByteArrays.fetch_add(1, std::memory_order_relaxed);
    if (size < 0)
        return nullptr;
    // Unlike the float arrays, a size of 0 is counted and gets a real block.
    return static_cast<uint8_t*>(allocateBlock(size_t(size)));
}

void countedDeleteByteArray(void* array) noexcept
{
    std::free(array);
    liveByteArrays.fetch_sub(1, std::memory_order_relaxed);
}

int64_t getFreeMemoryBytes() noexcept
{
    // An override of 0 is valid and plays a host without free memory; only -1 means that none is
    // set.
    if (const int64_t overridden = freeMemoryOverride.load(std::memory_order_relaxed); overridden >= 0)
        return overridden;
    HostMemoryInfo info;
    info.queryHostMemory();
    info.queryHostMemoryStatistics();
    constexpr uint64_t kLargest = uint64_t(std::numeric_limits<int64_t>::max());
    // Clamped because a larger unsigned value would turn negative in the signed result.
    return int64_t(info.available < kLargest ? info.available : kLargest);
}

bool isMemoryExhausted() noexcept
{
    return false;
}
