// The counted allocators: live counts move with every call, failures are
// remembered, and the plug-in objects allocate through them.

#include <gtest/gtest.h>

#include "plugin/memory/countedallocators.h"
#include "plugin/streams/vstpath.h"

namespace
{

// Ends injected failures when a test ends, whatever happened.
struct FailureScope
{
    explicit FailureScope(int32_t count) { countedmemory::failNextAllocations(count); }
    ~FailureScope() { countedmemory::failNextAllocations(0); }
};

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
    path->release();
    EXPECT_EQ(countedmemory::liveObjects, objects);
}

TEST(CountedAllocators, FailuresAreRememberedAndCountedAsLive)
{
    EXPECT_FALSE(takeOutOfMemoryFlag());
    int32_t blocks = countedmemory::liveBlocks;
    {
        FailureScope failing(1);
        EXPECT_EQ(countedNew(16), nullptr);
    }
    EXPECT_EQ(countedmemory::liveBlocks, blocks + 1);
    EXPECT_TRUE(takeOutOfMemoryFlag());
    EXPECT_FALSE(takeOutOfMemoryFlag());

    int32_t objects = countedmemory::liveObjects;
    {
        FailureScope failing(1);
        EXPECT_EQ(new VstPath("/a"), nullptr);
    }
    EXPECT_EQ(countedmemory::objectAllocationFailed, 1);
    EXPECT_EQ(countedmemory::liveObjects, objects + 1);
    // The object flag is not the loaders' flag.
    EXPECT_FALSE(takeOutOfMemoryFlag());
}

}  // namespace
