/*
 * Checks the memory layer from the plain heap allocator objects up to the pools built for speed.
 * Each test makes its own pool, or takes a shared static instance, then allocates, writes and
 * frees in a fixed order and compares the returned addresses. Those addresses are the evidence:
 * which chunk comes back shows how the free lists are searched, split and joined, so adding or
 * reordering a single allocation can change later expectations. The static instances outlive the
 * tests, so their reference counts must be left as they were found.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/fclassregistry.h"
#include "base/runtime/fallocator.h"
#include "base/runtime/fblockallocator.h"
#include "base/runtime/ffixedsizeallocator.h"
#include "base/runtime/fmemoryallocatorimp.h"
#include "base/runtime/fobjectblock.h"
#include "base/runtime/fobjectblockallocator.h"
#include "base/runtime/fobjectcache.h"

namespace
{

// Gives a byte pointer, so that the tests can do address arithmetic in bytes and pass the block to
// the memory and string functions.
char* bytes(void* pointer)
{
    return static_cast<char*>(pointer);
}

// ----- allocator objects -------------------------------------------------------

TEST(FAllocator, ClassesAreRegisteredAndKindsOfTheirBases)
{
    struct Case
    {
        CmObject* instance;
        const char* name;
        const char* base;
    } cases[] = {
        {&FAllocator::instance(), "FAllocator", "CmObject"},
        {&FSharedAllocator::instance(), "FSharedAllocator", "FAllocator"},
        {&FLockedAllocator::instance(), "FLockedAllocator", "FAllocator"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.instance->getClassName(), c.name);
        EXPECT_TRUE(c.instance->isKindOf("FAllocator"));
        EXPECT_TRUE(c.instance->isKindOf("CmObject"));
        // The static instance holds one reference of its own. The copy made below must start with
        // a separate count of 1, or releasing it would disturb the instance.
        EXPECT_EQ(c.instance->getRefCount(), 1);

        // Creation by name hands the caller a reference, which the release below gives back.
        CmObject* made = FClassRegistry::getInstance()->createInstance(c.name);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->getClassName(), c.name);
        EXPECT_STREQ(FClassRegistry::getInstance()->findClass(c.name)->getBase()->getName(), c.base);
        made->release();

        CmObject* copy = c.instance->clone();
        EXPECT_STREQ(copy->getClassName(), c.name);
        EXPECT_EQ(copy->getRefCount(), 1);
        copy->release();
    }
    // Kinship runs from derived to base only: a shared allocator is an FAllocator, but the base
    // instance does not pass for a derived class.
    EXPECT_FALSE(FAllocator::instance().isKindOf("FSharedAllocator"));
}

TEST(FAllocator, AllocatesResizesAndFreesHeapBlocks)
{
    FAllocator& allocator = FSharedAllocator::instance();
    auto* block = bytes(allocator.allocate(16));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "0123456789abcdef", 16);
    // Resizing may move the block, so the old pointer is replaced at once and not used again.
    block = bytes(allocator.reallocate(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "0123456789abcdef", 16), 0) << "contents kept";
    EXPECT_TRUE(allocator.free(block));
    EXPECT_TRUE(allocator.free(nullptr));

    // A negative size never reaches the heap as a huge request.
    EXPECT_EQ(allocator.allocate(-1), nullptr);
    void* kept = allocator.allocate(8);
    // A refused resize returns null but leaves the old block alive. The caller still owns it and
    // has to free it, so the result must not overwrite the only pointer to it.
    EXPECT_EQ(allocator.reallocate(kept, -8), nullptr);
    allocator.free(kept);
}

// ----- the memory interface ------------------------------------------------------

TEST(FMemoryAllocatorImp, AnswersItsOwnIdentifiersOnly)
{
    FMemoryAllocatorImp& imp = FMemoryAllocatorImp::instance();
    void* object = &imp;
    // This identifier differs from the interface's own in its last digit alone, so a comparison
    // that skips the tail would accept it. The out pointer starts non-null to show that a failed
    // query clears it.
    EXPECT_EQ(imp.queryInterface(FUID(0x306627A6, 0x94D04879, 0x828E0215, 0x647EA9A4), &object), kNoInterface);
    EXPECT_EQ(object, nullptr);

    // Both identifiers lead to the same address, so a caller may compare the pointers to see that
    // they mean one object.
    for (const FUID* iid : {&IMemoryAllocator::iid, &FUnknown::iid})
    {
        object = nullptr;
        EXPECT_EQ(imp.queryInterface(*iid, &object), kResultOk);
        EXPECT_EQ(object, static_cast<IMemoryAllocator*>(&imp));
    }
    EXPECT_EQ(imp.queryInterface(IMemoryAllocator::iid, nullptr), kInvalidArgument);
    // The count stays at 1 in both directions. The second release below would take a counted
    // object to zero and destroy it.
    EXPECT_EQ(imp.addRef(), 1);
    EXPECT_EQ(imp.release(), 1);
    EXPECT_EQ(imp.release(), 1) << "static: releases never destroy it";

    char expected[FUID::kHexStringSize];
    IMemoryAllocator::iid.toHexString(expected);
    EXPECT_STREQ(expected, "306627A694D04879828E0215647EA9A3");
}

TEST(FMemoryAllocatorImp, IsTheHostClassOfItsIdentifier)
{
    // Registrations run before the lookup, so the result does not hang on an earlier test having
    // run them.
    FHostClasses::runRegistrations();
    FUnknown* found = FHostClasses::findClass(IMemoryAllocator::iid.getBytes());
    // Both sides are brought to FUnknown first, because the comparison is about the identity of
    // the object and not about its concrete type.
    EXPECT_EQ(found, static_cast<FUnknown*>(&FMemoryAllocatorImp::instance()));

    // Blocks cross the interface both ways.
    IMemoryAllocator& memory = FMemoryAllocatorImp::instance();
    auto* block = bytes(memory.allocate(4));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "abc", 4);
    block = bytes(memory.reallocate(block, 64));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    memory.free(block);
    memory.free(nullptr);
    EXPECT_EQ(memory.allocate(-4), nullptr);
}

// ----- FBlockAllocator ----------------------------------------------------------

TEST(FBlockAllocator, ReusesFreedChunksSplittingOnlyLargeOnes)
{
    // All the chunks here fit in one 1024-byte block, so each later address is decided by reuse
    // and not by a new block.
    FBlockAllocator allocator(1024);
    void* first = allocator.allocate(100);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(allocator.getBlockCount(), 1);
    allocator.free(first);
    EXPECT_EQ(allocator.allocate(100), first) << "the freed chunk serves the same request";

    // A freed 300 serves 100 by splitting; a freed 150 is handed out whole.
    void* large = allocator.allocate(300);
    void* medium = allocator.allocate(150);
    void* guard = allocator.allocate(8);  // keeps the two apart from untouched space
    ASSERT_NE(guard, nullptr);
    allocator.free(large);
    allocator.free(medium);

    void* fromLarge = allocator.allocate(100);
    EXPECT_EQ(fromLarge, large);
    EXPECT_GE(FBlockAllocator::getChunkSize(fromLarge), 100u);
    // A chunk's size leaves out its 8-byte header, so the next chunk's data begins at this data
    // plus the size plus 8.
    char* rest = bytes(fromLarge) + FBlockAllocator::getChunkSize(fromLarge) + 8;
    // With sizes rounded up to 8, 300 becomes 304 and 100 becomes 104, and 304 - 104 - 8 = 192.
    // The exact figure also shows that the freed 150 behind it was not merged in.
    EXPECT_EQ(FBlockAllocator::getChunkSize(rest), 192u) << "300 - 100 - header";
    EXPECT_EQ(allocator.allocate(192), rest) << "the split-off rest is free";

    // The 192 taken just above used up the split-off rest, which leaves the freed 150 as the
    // reusable chunk. Its surplus of about 50 bytes stays with the caller's chunk.
    void* fromMedium = allocator.allocate(100);
    EXPECT_EQ(fromMedium, medium);
    EXPECT_GE(FBlockAllocator::getChunkSize(fromMedium), 150u) << "handed out whole";
    EXPECT_EQ(allocator.getBlockCount(), 1);
}

// The size doubles while its half is smaller than the request. For 3000 it goes 1024, 2048, 4096,
// 8192, since 2048 is still too small a half and 4096 is enough. A request of exactly half, 512 of
// 1024, causes no growth. A first size of 0 still reaches 64 for 24 bytes, so doubling cannot
// start from zero itself.
TEST(FBlockAllocator, BlockSizeDoublesUntilHalfCoversTheRequest)
{
    struct Case
    {
        uint32_t first;
        uint32_t request;
        uint32_t blockSize;
    } cases[] = {
        {1024, 100, 1024}, {1024, 512, 1024}, {1024, 600, 2048}, {1024, 3000, 8192}, {1000, 1000, 2000}, {0, 24, 64},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.first << " / " << c.request);
        FBlockAllocator allocator(c.first);
        ASSERT_NE(allocator.allocate(c.request), nullptr);
        EXPECT_EQ(allocator.getBlockSize(), c.blockSize);
        EXPECT_EQ(allocator.getBlockCount(), 1);
    }

    // Later blocks keep the grown size.
    FBlockAllocator allocator(1024);
    // 600 raises the size to 2048, and the first 1000 still fits beside it. The second 1000 does
    // not, so it opens another block, again of 2048 because half of that covers 1000.
    ASSERT_NE(allocator.allocate(600), nullptr);
    ASSERT_NE(allocator.allocate(1000), nullptr);
    ASSERT_NE(allocator.allocate(1000), nullptr);
    EXPECT_EQ(allocator.getBlockCount(), 2);
    EXPECT_EQ(allocator.getBlockSize(), 2048u);
}

TEST(FBlockAllocator, JoinsAFreeChunkWithTheFreeOneBefore)
{
    FBlockAllocator allocator(1024);
    void* a = allocator.allocate(40);
    void* b = allocator.allocate(40);
    void* c = allocator.allocate(40);
    // The distance between neighbours is 40 bytes of data plus the 8-byte header.
    EXPECT_EQ(bytes(b), bytes(a) + 48);
    EXPECT_EQ(bytes(c), bytes(b) + 48);
    allocator.free(a);
    allocator.free(b);

    // Neither freed 40 can hold 80 alone, but joined they give 40 + 8 + 40 = 88, the middle header
    // turning into data. The 8 bytes left over would hold a header and nothing else, so the chunk
    // is not split.
    EXPECT_EQ(allocator.allocate(80), a);
    EXPECT_EQ(FBlockAllocator::getChunkSize(a), 88u) << "40 + header + 40";
    EXPECT_EQ(allocator.allocate(8), bytes(c) + 48) << "c stayed used; untouched space follows";

    // A used chunk in between ends the run: two free 40s apart do not join.
    FBlockAllocator apart(1024);
    void* p = apart.allocate(40);
    void* q = apart.allocate(40);
    void* r = apart.allocate(40);
    // Keeps r from bordering untouched space, so that it stays a lone 40 once freed.
    apart.allocate(8);
    apart.free(p);
    apart.free(r);
    void* wide = apart.allocate(80);
    EXPECT_NE(wide, p);
    EXPECT_NE(wide, r);
    EXPECT_NE(wide, q);
}

TEST(FBlockAllocator, HandsOutAlignedNonOverlappingChunks)
{
    FBlockAllocator allocator(256);
    std::vector<std::pair<char*, uint32_t>> live;
    // Odd sizes test the rounding, 0 must still give a distinct chunk, and 100 and 250 outgrow a
    // first size whose half is 128.
    for (uint32_t size : {1u, 3u, 7u, 9u, 0u, 100u, 13u, 250u, 33u, 5u})
    {
        char* p = bytes(allocator.allocate(size));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << size;
        EXPECT_GE(FBlockAllocator::getChunkSize(p), size ? size : 1);
        // Filling the full requested size would damage a neighbour if chunks were shorter than
        // asked for.
        std::memset(p, 0xAB, size);
        live.emplace_back(p, size);
    }
    for (size_t i = 0; i < live.size(); i++)
        for (size_t j = i + 1; j < live.size(); j++)
        {
            // Two ranges are disjoint when one ends at or before the start of the other, so
            // touching ends are allowed.
            const bool disjoint =
                live[i].first + live[i].second <= live[j].first || live[j].first + live[j].second <= live[i].first;
            EXPECT_TRUE(disjoint) << i << " and " << j;
        }
    allocator.free(nullptr);

    // Beyond any 32-bit block size: null, and the allocator is unchanged.
    EXPECT_EQ(allocator.allocate(0xFFFFFFFFu), nullptr);
    // Half of a 32-bit block size is at most 0x7FFFFFFF, so no doubling can cover this request.
    // The growth has to stop there and not wrap round, and must not keep a huge size for later
    // blocks.
    EXPECT_EQ(allocator.allocate(0x80000001u), nullptr);
    EXPECT_LT(allocator.getBlockSize(), 0x10000u);
}

// Each thread fills its chunks with its own mark and checks it before freeing. A chunk handed to
// both threads would show the other's mark.
TEST(FBlockAllocator, ServesSeveralThreads)
{
    FBlockAllocator allocator(4096);
    auto work = [&allocator](uint8_t mark)
    {
        std::vector<uint8_t*> mine;
        for (int round = 0; round < 200; round++)
        {
            auto* p = static_cast<uint8_t*>(allocator.allocate(24));
            std::memset(p, mark, 24);
            mine.push_back(p);
            // Freeing the oldest chunk every third round mixes reuse with growth: 66 of the 200
            // chunks go back here and the other 134 at the end.
            if (round % 3 == 2)
            {
                for (int i = 0; i < 24; i++)
                    ASSERT_EQ(mine.front()[i], mark);
                allocator.free(mine.front());
                mine.erase(mine.begin());
            }
        }
        for (uint8_t* p : mine)
        {
            for (int i = 0; i < 24; i++)
                ASSERT_EQ(p[i], mark);
            allocator.free(p);
        }
    };
    std::thread one(work, uint8_t(1)), two(work, uint8_t(2));
    // Both threads must be finished before the allocator, a local of this test, is destroyed.
    one.join();
    two.join();
}

// ----- the other pools ------------------------------------------------------------

TEST(FFixedSizeAllocator, TakesChunksAsNeededAndReusesTheLastReleasedSlot)
{
    FFixedSizeAllocator allocator(4, 16);
    std::vector<char*> slots;
    for (int i = 0; i < 4; i++)
        slots.push_back(bytes(allocator.allocate()));
    EXPECT_EQ(allocator.getChunkCount(), 1);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(slots[i], slots[i - 1] + 16) << "slots in address order";

    slots.push_back(bytes(allocator.allocate()));
    EXPECT_EQ(allocator.getChunkCount(), 2) << "the fifth takes a second chunk";

    // Released slots form a stack: 1 goes in, then 3, so 3 comes out first.
    allocator.release(slots[1]);
    allocator.release(slots[3]);
    EXPECT_EQ(allocator.allocate(), slots[3]);
    EXPECT_EQ(allocator.allocate(), slots[1]);
    allocator.release(nullptr);
    EXPECT_EQ(allocator.getChunkCount(), 2);

    // The rest of the second chunk is used before a third is taken.
    for (int i = 0; i < 3; i++)
        allocator.allocate();
    // One slot of the second chunk went to the fifth allocation, so three more fill it and the
    // next one needs a new chunk.
    EXPECT_EQ(allocator.getChunkCount(), 2);
    allocator.allocate();
    EXPECT_EQ(allocator.getChunkCount(), 3);
}

// A free slot stores the address of the next one in its own first bytes. That is why a 2-byte slot
// is widened to pointer size, and why a count of 0 still gives one slot.
TEST(FFixedSizeAllocator, AddChunkChainsSlotsWithoutTouchingTheFreeList)
{
    // Slots smaller than a pointer are widened; odd sizes still chain.
    struct Case
    {
        int32_t slots;
        int32_t size;
        int32_t stride;
    } cases[] = {{3, 12, 12}, {5, 2, int32_t(sizeof(void*))}, {0, 16, 16}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        FFixedSizeAllocator allocator(c.slots, c.size);
        void* last = nullptr;
        char* first = bytes(allocator.addChunk(&last));
        ASSERT_NE(first, nullptr);
        const int32_t count = c.slots < 1 ? 1 : c.slots;
        EXPECT_EQ(bytes(last), first + (count - 1) * c.stride);
        char* slot = first;
        for (int32_t i = 1; i < count; i++)
        {
            void* next;
            // The link is copied out bytewise because a stride of 12 can leave a slot misaligned
            // for a pointer.
            std::memcpy(&next, slot, sizeof next);
            EXPECT_EQ(next, slot + c.stride);
            slot += c.stride;
        }
        void* end;
        std::memcpy(&end, last, sizeof end);
        // The null link in the last slot ends the chain; whoever splices it into a list relies on
        // it.
        EXPECT_EQ(end, nullptr);

        // The free list was left alone: allocate takes a chunk of its own.
        EXPECT_EQ(allocator.getChunkCount(), 1);
        // The slot must lie outside the range of the added chunk, whose slots belong to the
        // caller.
        char* handed = bytes(allocator.allocate());
        EXPECT_EQ(allocator.getChunkCount(), 2);
        EXPECT_TRUE(handed < first || handed >= first + count * c.stride);
    }
}

TEST(FObjectCache, KeepsUpToItsLimitAndHandsBackTheLastReleasedFirst)
{
    // A limit of two objects of 32 bytes. The limit counts released objects being kept, not those
    // handed out, so three can be live at once.
    FObjectCache cache(2, 32);
    void* a = cache.allocate();
    void* b = cache.allocate();
    void* c = cache.allocate();
    ASSERT_TRUE(a && b && c);
    std::memset(a, 1, 32);
    cache.release(a);
    cache.release(b);
    cache.release(c);  // over the limit: freed (ASan would see a leak otherwise)
    EXPECT_EQ(cache.getCachedCount(), 2);
    cache.release(nullptr);
    EXPECT_EQ(cache.getCachedCount(), 2);

    // Only a and b were kept, and they come back in reverse order of release.
    EXPECT_EQ(cache.allocate(), b);
    EXPECT_EQ(cache.allocate(), a);
    EXPECT_EQ(cache.getCachedCount(), 0);
    void* fresh = cache.allocate();
    EXPECT_NE(fresh, nullptr);

    // Kept objects go with the cache.
    cache.release(a);
    cache.release(fresh);
    // The cache already holds a and fresh, so b is freed at once. None of the three may be used
    // after this.
    cache.release(b);
    EXPECT_EQ(cache.getCachedCount(), 2);
}

// A kept object carries the link to the next one inside itself, so even a 1-byte object needs room
// for a pointer. With less, releasing b after a would write past its end.
TEST(FObjectCache, ObjectsSmallerThanAPointerStillCarryTheLink)
{
    FObjectCache cache(4, 1);
    void* a = cache.allocate();
    void* b = cache.allocate();
    cache.release(a);
    cache.release(b);
    EXPECT_EQ(cache.allocate(), b);
    EXPECT_EQ(cache.allocate(), a);
    cache.release(a);
    cache.release(b);
}

TEST(FObjectBlockAllocator, StartsWithOneReservedBlock)
{
    // The first block exists before any item is asked for, with both of its counters at zero.
    FObjectBlockAllocator allocator(24);
    EXPECT_EQ(allocator.getItemSize(), 24);
    ASSERT_EQ(allocator.getBlockCount(), 1);
    FObjectBlock* block = allocator.getBlock(0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getItemSize(), 24);
    EXPECT_EQ(block->getCounter(0), 0);
    EXPECT_EQ(block->getCounter(1), 0);
    ASSERT_NE(block->getIndexTable(), nullptr);
    ASSERT_NE(block->getData(), nullptr);
    // The whole reservation is usable.
    block->getIndexTable()[FObjectBlock::kItemCount - 1] = 0xFFFF;
    // The last byte of the last item. Widening to size_t first keeps the product out of 32-bit
    // arithmetic.
    bytes(block->getData())[size_t(24) * FObjectBlock::kItemCount - 1] = 1;
    EXPECT_EQ(allocator.getBlock(1), nullptr);
    EXPECT_EQ(allocator.getBlock(-1), nullptr);
}

}  // namespace
