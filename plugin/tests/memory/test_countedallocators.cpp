// The counted allocators: live counts move with every call, failures are
// remembered, and the plug-in objects allocate through them.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "plugin/memory/countedallocators.h"
#include "plugin/streams/vstpath.h"

namespace
{

// Ends injected failures when a test ends, whatever happened.
struct FailureScope
{
    // Starts failing at once: the next count allocations give null. Nothing from before is saved,
    // so scopes must not be nested, as the inner one's end would also cancel the outer one's
    // failures.
    explicit FailureScope(int32_t count) { countedmemory::failNextAllocations(count); }
    // A count above the number of calls made in the scope, such as the 100 used further down,
    // would otherwise fail allocations outside it, in later tests too.
    ~FailureScope() { countedmemory::failNextAllocations(0); }
};

// The counters are shared by the whole process and other tests leave them raised, so each check is
// relative to a value read first.
TEST(CountedAllocators, LiveCountsFollowAllocationAndRelease)
{
    int32_t objects = countedmemory::liveObjects;
    void* object = countedOperatorNew(24);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(countedmemory::liveObjects, objects + 1);
    countedOperatorDelete(object);
    EXPECT_EQ(countedmemory::liveObjects, objects);

    int32_t blocks = countedmemory::liveBlocks;
    void* block = countedNew(100);
    EXPECT_EQ(countedmemory::liveBlocks, blocks + 1);
    countedDelete(block);
    EXPECT_EQ(countedmemory::liveBlocks, blocks);

    // Plug-in objects are allocated through the counted operators.
    VstPath* path = new VstPath("/a");
    EXPECT_EQ(countedmemory::liveObjects, objects + 1);
    // The path has a single reference, so this release deletes it and takes the count down.
    path->release();
    EXPECT_EQ(countedmemory::liveObjects, objects);
}

// The live counts follow calls, not memory held: a failed call raises them too, and the caller
// balances it by releasing the null. This test does not, so it leaves liveBlocks and liveObjects
// one higher.
TEST(CountedAllocators, FailuresAreRememberedAndCountedAsLive)
{
    EXPECT_FALSE(takeOutOfMemoryFlag());
    int32_t blocks = countedmemory::liveBlocks;
    {
        FailureScope failing(1);
        EXPECT_EQ(countedNew(16), nullptr);
    }
    EXPECT_EQ(countedmemory::liveBlocks, blocks + 1);
    // Taking the flag also clears it, so one failure is reported once: true here, false on the
    // next call.
    EXPECT_TRUE(takeOutOfMemoryFlag());
    EXPECT_FALSE(takeOutOfMemoryFlag());

    int32_t objects = countedmemory::liveObjects;
    {
        FailureScope failing(1);
        // With an operator new that cannot throw, a null from it makes the new expression skip the
        // constructor and give null.
        EXPECT_EQ(new VstPath("/a"), nullptr);
    }
    EXPECT_EQ(countedmemory::objectAllocationFailed, 1);
    EXPECT_EQ(countedmemory::liveObjects, objects + 1);
    // The object flag is not the loaders' flag.
    EXPECT_FALSE(takeOutOfMemoryFlag());
}

TEST(CountedAllocators, ArraysCountEveryCallButAnEmptyOne)
{
    const int32_t arrays = countedmemory::liveArrays;
    // This null was not counted, so handing it to countedDeleteArray would leave the count one too
    // low. The null of a failed request must be handed over.
    EXPECT_EQ(countedNewArray(0), nullptr);
    EXPECT_EQ(countedmemory::liveArrays, arrays);

    float* samples = countedNewArray(1000);
    ASSERT_NE(samples, nullptr);
    samples[999] = 1.0f;
    EXPECT_EQ(countedmemory::liveArrays, arrays + 1);
    countedDeleteArray(samples);
    EXPECT_EQ(countedmemory::liveArrays, arrays);

    // Counts whose byte size has no size_t, or that are negative, give null
    // and still count, as a failed heap call does.
    const int64_t impossible[] = {int64_t(1) << 62, (int64_t(1) << 62) + 3, std::numeric_limits<int64_t>::max(), -1};
    // With a 64-bit size_t, 2^62 floats of 4 bytes wrap to 0 bytes and 2^62 + 3 to 12, so an
    // unchecked multiplication would return a tiny block instead of null.
    for (int64_t count : impossible)
        EXPECT_EQ(countedNewArray(count), nullptr) << count;
    {
        FailureScope failing(1);
        EXPECT_EQ(countedNewArray(4), nullptr);
    }
    // Four impossible counts and one injected failure make the 5, matched by five releases of null
    // below.
    EXPECT_EQ(countedmemory::liveArrays, arrays + 5);
    // Failed arrays, injected or not, leave this flag alone, unlike a failed countedNew.
    EXPECT_FALSE(takeOutOfMemoryFlag());

    // Releasing null still lowers the count.
    for (int i = 0; i < 5; i++)
        countedDeleteArray(nullptr);
    EXPECT_EQ(countedmemory::liveArrays, arrays);

    const int32_t bytes = countedmemory::liveByteArrays;
    uint8_t* block = countedNewByteArray(64);
    ASSERT_NE(block, nullptr);
    block[63] = 1;
    EXPECT_EQ(countedNewByteArray(-1), nullptr);
    // Both the 64-byte block and the refused -1 count, hence 2 and the two releases.
    EXPECT_EQ(countedmemory::liveByteArrays, bytes + 2);
    countedDeleteByteArray(block);
    countedDeleteByteArray(nullptr);
    EXPECT_EQ(countedmemory::liveByteArrays, bytes);
}

// Page blocks come zeroed over their whole size, count as blocks, and fail
// (injected) like them.
TEST(CountedAllocators, PageBlocksAreZeroedAndCountedAsBlocks)
{
    const int32_t blocks = countedmemory::liveBlocks;
    for (size_t size : {size_t(0), size_t(1), size_t(4097), size_t(96 * 1024)})
    {
        auto* bytes = static_cast<uint8_t*>(countedNewPages(size));
        ASSERT_NE(bytes, nullptr) << size;
        EXPECT_EQ(countedmemory::liveBlocks, blocks + 1);
        // A size of 0 still gives a block with one usable byte; without this, the write below
        // would go to bytes[-1].
        const size_t used = size ? size : 1;
        size_t nonZero = 0;
        for (size_t i = 0; i < used; ++i)
            nonZero += bytes[i] != 0;
        EXPECT_EQ(nonZero, 0u) << size;
        bytes[used - 1] = 1;
        // The release takes the size that was asked for, 0 included.
        countedDeletePages(bytes, size);
        EXPECT_EQ(countedmemory::liveBlocks, blocks) << size;
    }
    EXPECT_FALSE(takeOutOfMemoryFlag());
    {
        FailureScope failing(1);
        EXPECT_EQ(countedNewPages(64), nullptr);
    }
    EXPECT_EQ(countedmemory::liveBlocks, blocks + 1);
    EXPECT_TRUE(takeOutOfMemoryFlag());
    countedDeletePages(nullptr, 64);
    EXPECT_EQ(countedmemory::liveBlocks, blocks);
}

TEST(CountedAllocators, MemoryIsNeverExhaustedAndSomeIsFree)
{
    EXPECT_GT(getFreeMemoryBytes(), 0);
    EXPECT_FALSE(isMemoryExhausted());
    {
        FailureScope failing(100);
        EXPECT_EQ(countedNew(16), nullptr);
        // Stays false while allocations are failing, so a failure shows only in the null result
        // and the flag.
        EXPECT_FALSE(isMemoryExhausted());
    }
    countedDelete(nullptr);
    // Also clears the flag, which other tests expect to find unset.
    EXPECT_TRUE(takeOutOfMemoryFlag());
}

}  // namespace
