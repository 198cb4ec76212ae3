#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "base/containers/cmbufferpool.h"
#include "base/streams/cmbuffer.h"

namespace
{

// A pool holding buffers of the given sizes, in order; the test keeps an
// extra reference on each so it can see them after they left the pool.
struct PoolFixture
{
    explicit PoolFixture(std::initializer_list<uint32_t> sizes)
    {
        for (uint32_t size : sizes)
        {
            auto* buffer = new CmBuffer(size);
            buffer->incrementRefCount();
            held.push_back(buffer);
            pool.recycle(buffer);
        }
    }
    ~PoolFixture()
    {
        pool.trim(0);
        for (CmBuffer* buffer : held)
            buffer->release();
    }
    CmBufferPool pool;
    std::vector<CmBuffer*> held;
};

TEST(CmBufferPool, ObtainTakesTheFirstBufferLargeEnough)
{
    PoolFixture f({1024, 4096, 8192});
    CmBuffer* got = f.pool.obtain(2000);
    EXPECT_EQ(got, f.held[1]);
    EXPECT_EQ(f.pool.getCount(), 2);
    EXPECT_EQ(f.held[1]->getRefCount(), 2) << "the pool's reference passed to the caller";
    EXPECT_EQ(f.pool.obtain(1024), f.held[0]);
    EXPECT_EQ(f.pool.getCount(), 1);

    // None fits, or no size: a new buffer of that many bytes.
    struct Case
    {
        int32_t asked;
        uint32_t size;
    } cases[] = {{10000, 10000}, {0, 0}, {-5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.asked);
        CmBuffer* fresh = f.pool.obtain(c.asked);
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, f.held[2]);
        EXPECT_EQ(fresh->getSize(), c.size);
        fresh->release();
    }
    EXPECT_EQ(f.pool.getCount(), 1);
    got->release();
    f.held[0]->release();
}

TEST(CmBufferPool, RecycleKeepsBuffersWithMemoryAndReleasesEmptyOnes)
{
    CmBufferPool pool;
    auto* empty = new CmBuffer;
    empty->incrementRefCount();
    pool.recycle(empty);
    EXPECT_EQ(empty->getRefCount(), 1) << "released, not pooled";
    EXPECT_EQ(pool.getCount(), 0);
    empty->release();
    pool.recycle(nullptr);

    auto* full = new CmBuffer(64);
    pool.recycle(full);
    EXPECT_EQ(pool.getCount(), 1);
    EXPECT_EQ(pool.obtain(64), full);
    full->release();
}

TEST(CmBufferPool, TakeIntoAndGiveBackMoveTheMemory)
{
    PoolFixture f({512, 1024});
    const uint8_t* pooledBlock = f.held[1]->getData();
    f.held[1]->setFillPosition(100);

    FTypes::Buffer line;
    f.pool.takeInto(line, 600);
    EXPECT_EQ(line.getData(), pooledBlock);
    EXPECT_EQ(line.getSize(), 1024u);
    EXPECT_EQ(line.getFillPosition(), 100u);
    EXPECT_EQ(f.pool.getCount(), 1);
    EXPECT_EQ(f.held[1]->getSize(), 0u);
    EXPECT_EQ(f.held[1]->getRefCount(), 1) << "the emptied pooled buffer was released";

    // A buffer with memory only grows; size 0 does nothing.
    f.pool.takeInto(line, 2000);
    EXPECT_GE(line.getSize(), 2000u);
    EXPECT_EQ(f.pool.getCount(), 1);
    FTypes::Buffer none;
    f.pool.takeInto(none, 0);
    EXPECT_EQ(none.getSize(), 0u);
    EXPECT_EQ(f.pool.getCount(), 1);

    const uint8_t* lineBlock = line.getData();
    const uint32_t lineSize = line.getSize();
    f.pool.giveBack(line);
    EXPECT_EQ(line.getSize(), 0u);
    EXPECT_EQ(line.getData(), nullptr);
    EXPECT_EQ(f.pool.getCount(), 2);
    f.pool.giveBack(none);
    EXPECT_EQ(f.pool.getCount(), 2);

    // The given-back block is the last pooled one; the next fitting request
    // takes it.
    CmBuffer* back = f.pool.obtain(int32_t(lineSize));
    EXPECT_EQ(back->getData(), lineBlock);
    back->release();
}

TEST(CmBufferPool, TrimReleasesFromTheEnd)
{
    PoolFixture f({10, 20, 30, 40});
    f.pool.trim(-1);
    EXPECT_EQ(f.pool.getCount(), 4);
    f.pool.trim(2);
    EXPECT_EQ(f.pool.getCount(), 2);
    EXPECT_EQ(f.held[3]->getRefCount(), 1);
    EXPECT_EQ(f.held[2]->getRefCount(), 1);
    EXPECT_EQ(f.held[1]->getRefCount(), 2);
    EXPECT_EQ(f.pool.obtain(1), f.held[0]);
    f.held[0]->release();
}

TEST(CmBufferPool, ThreadsBorrowAndReturnConcurrently)
{
    CmBufferPool pool;
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back(
            [&pool, &shared, t]
            {
                for (int i = 0; i < kRounds; i++)
                {
                    // A block lent to two threads at once would show the other
                    // thread's mark.
                    FTypes::Buffer line;
                    pool.takeInto(line, 1024);
                    std::memset(line.getData(), t, 64);
                    std::this_thread::yield();
                    for (int k = 0; k < 64; k++)
                        if (line.getData()[k] != uint8_t(t))
                            shared++;
                    pool.giveBack(line);
                    pool.recycle(pool.obtain(512 + (i % 3) * 512));
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_GE(pool.getCount(), 1);
    pool.trim(0);
    EXPECT_EQ(pool.getCount(), 0);
}

}  // namespace
