// AFileStreamer and AFsBufferPool: the stream count and buffer settings, the
// preload frames, whole-sample mode, accessor allocation over the mask and
// the shared start buffers with their memory budget, made and released on
// two threads at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/object/cmref.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsbuffer.h"
#include "engine/streaming/afsbufferpool.h"
#include "engine/streaming/afsstartbuffer.h"
#include "engine/tests/streaming/streamfixtures.h"
#include "plugin/memory/countedallocators.h"
#include "testsupport/tempfolder.h"

namespace
{

CmRef<AFileStreamer> makeStreamer(double seconds = 1.6, int32_t streams = 160)
{
    return CmRef<AFileStreamer>::adopt(new AFileStreamer(44100.0, nullptr, seconds, streams, true));
}

// Restores the process-wide budget.
struct BudgetScope
{
    explicit BudgetScope(int64_t bytes) { AFsBufferPool::setFreeMemoryBudget(bytes); }
    ~BudgetScope() { AFsBufferPool::setFreeMemoryBudget(0); }
};

// The buffers one resize makes share a block of pages: shrinking the pool
// leaves the rest of a block whole and writable, every buffer starts
// zeroed, and the last buffer of each block gives its pages back.
TEST(AFileStreamer, PoolBuffersShareBlocksThatGoWithTheirLastBuffer)
{
    const int32_t blocks = countedmemory::liveBlocks;
    {
        CmRef<AFileStreamer> streamer = makeStreamer();
        AFsBufferPool* pool = streamer->getBufferPool();
        streamer->setStreamCount(16);
        EXPECT_EQ(pool->getAllocatedCount(), 48);
        streamer->setStreamCount(40);
        ASSERT_EQ(pool->getAllocatedCount(), 120);
        std::vector<AFsBuffer*> taken;
        while (AFsBuffer* buffer = pool->takeBuffer())
        {
            ASSERT_EQ(buffer->size, streamer->getBufferSize());
            EXPECT_EQ(std::count(buffer->data, buffer->data + buffer->size, 0), buffer->size);
            std::memset(buffer->data, 0x5a, size_t(buffer->size));
            taken.push_back(buffer);
        }
        EXPECT_EQ(taken.size(), 120u);
        for (AFsBuffer* buffer : taken)
            pool->returnBuffer(buffer);
        EXPECT_EQ(pool->getFreeCount(), 120);
    }
    EXPECT_EQ(countedmemory::liveBlocks, blocks);
}

TEST(AFileStreamer, StreamCountsBufferSizesAndPreloadFrames)
{
    CmRef<AFileStreamer> streamer = makeStreamer();
    AFsBufferPool* pool = streamer->getBufferPool();
    EXPECT_EQ(pool->getAllocatedCount(), 480);
    EXPECT_EQ(pool->getFreeCount(), 480);
    EXPECT_EQ(streamer->getBufferSize(), 98304);
    EXPECT_EQ(streamer->getPreloadFrames(), 70560);

    const struct
    {
        int32_t asked, target;
    } counts[] = {{8, 16}, {1000, 512}, {40, 40}};
    for (const auto& c : counts)
    {
        streamer->setStreamCount(c.asked);
        EXPECT_EQ(pool->getStreamCount(), c.target) << c.asked;
        EXPECT_EQ(pool->getAllocatedCount(), c.target * 3) << c.asked;
    }

    streamer->setBufferSize(4096);
    EXPECT_EQ(pool->getAllocatedCount(), 120);
    AFsBuffer* buffer = pool->takeBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size, 4096);
    pool->returnBuffer(buffer);

    const struct
    {
        double seconds;
        int32_t frames;
    } preloads[] = {{0.5, 32768}, {1.6, 70560}, {60.0, 1000000000}, {90.0, 1000000000}, {2.0, 88200}};
    for (const auto& p : preloads)
    {
        streamer->setPreloadSeconds(p.seconds);
        EXPECT_EQ(streamer->getPreloadFrames(), p.frames) << p.seconds;
        // Whole samples in memory need no disk buffers; below 60 s they return.
        if (p.frames == 1000000000)
            EXPECT_EQ(pool->getAllocatedCount(), 0) << p.seconds;
        else
            EXPECT_EQ(pool->getAllocatedCount(), 120) << p.seconds;
    }
}

TEST(AFileStreamer, AllocatesAllAccessorsAndFindsAFreedSlot)
{
    CmRef<AFileStreamer> streamer = makeStreamer();
    streamer->stopAll();
    AFsAccessor* taken[AFileStreamer::kAccessorCount] = {};
    for (int32_t i = 0; i < AFileStreamer::kAccessorCount; ++i)
    {
        taken[i] = streamer->allocateAccessor(nullptr);
        ASSERT_NE(taken[i], nullptr) << i;
        EXPECT_EQ(taken[i]->index, i);
    }
    EXPECT_EQ(streamer->getAllocatedCount(), 1024);
    for (int32_t w = 0; w < AFileStreamer::kMaskWords; ++w)
        EXPECT_EQ(streamer->getMaskWord(w), 0xFFFFFFFFu);
    EXPECT_EQ(streamer->allocateAccessor(nullptr), nullptr);

    for (int32_t freed : {700, 5})
    {
        streamer->releaseAccessorBit(taken[freed]);
        EXPECT_EQ(streamer->getAllocatedCount(), 1023);
        EXPECT_EQ(streamer->allocateAccessor(nullptr), taken[freed]) << freed;
    }
    for (AFsAccessor* accessor : taken)
        streamer->releaseAccessorBit(accessor);
    EXPECT_EQ(streamer->getAllocatedCount(), 0);

    // All 1025 stream nodes can be taken, and no more.
    int32_t nodes = 0;
    while (AFsStream* node = streamer->takeStreamNode())
    {
        ++nodes;
        (void)node;
    }
    EXPECT_EQ(nodes, AFileStreamer::kStreamNodeCount);
}

TEST(AFileStreamer, SetModeIsIgnoredWhileARestartIsPendingAndTheThreadRestarts)
{
    CmRef<AFileStreamer> streamer = makeStreamer();
    EXPECT_EQ(streamer->getMode(), 3);
    streamer->stopAll();
    EXPECT_FALSE(streamer->isThreadRunning());
    streamer->setMode(1);
    streamer->setMode(2);  // the restart for mode 1 is still pending
    EXPECT_EQ(streamer->getMode(), 1);
    streamer->start();
    for (int32_t i = 0; i < 500 && !streamer->isThreadRunning(); ++i)
        FThread::sleep(2);
    EXPECT_TRUE(streamer->isThreadRunning());
}

// A stop issued while the thread is still starting its service must end it:
// a lost stop leaves the thread running over a streamer being destroyed.
TEST(AFileStreamer, AStopRightAfterAStartAlwaysEndsTheThread)
{
    for (int32_t round = 0; round < 100; ++round)
    {
        CmRef<AFileStreamer> streamer = makeStreamer(0.1, 4);
        streamer->stopAll();
        ASSERT_FALSE(streamer->isThreadRunning()) << "round " << round;
        streamer->start();
        streamer->stopAll();
        ASSERT_FALSE(streamer->isThreadRunning()) << "round " << round << ", restarted";
    }
}

TEST(AFsBufferPool, StartBuffersAreSharedByRegionAndRefusedBelowTheBudget)
{
    orvtest::TempFolder folder;
    const std::string file = folder.at("shared.wav");
    streamtest::writeRampWave(file, 200000, 2);
    CmRef<AFileStreamer> streamer = makeStreamer();
    AFsBufferPool* pool = streamer->getBufferPool();
    CmRef<AFileStream> first = CmRef<AFileStream>::adopt(new AFileStream(streamer.get(), VstPath(file.c_str())));
    CmRef<AFileStream> second = CmRef<AFileStream>::adopt(new AFileStream(streamer.get(), VstPath(file.c_str())));
    ASSERT_TRUE(first->setRange(0, 199999, 0, true));
    ASSERT_TRUE(second->setRange(0, 199999, 0, true));
    EXPECT_EQ(first->getStartBuffer(0), second->getStartBuffer(0));
    EXPECT_EQ(first->getStartBuffer(0)->getRefCount(), 2);
    EXPECT_EQ(pool->getStartBufferCount(), 1);
    EXPECT_EQ(pool->getStartBufferBytes(), (70645 + 1) * 4);
    second.reset();
    ASSERT_EQ(pool->getStartBufferCount(), 1);
    const AFsStartBuffer* kept = first->getStartBuffer(0);
    EXPECT_EQ(kept->getRefCount(), 1);
    const int16_t* values = reinterpret_cast<const int16_t*>(kept->data);
    EXPECT_EQ(values[2 * 70645 + 1], streamtest::sampleAt(70645, 1));

    const struct
    {
        int64_t budget;
        bool made;
    } budgets[] = {{999999, false}, {100000, false}, {1000000, true}, {50000000, true}};
    for (const auto& b : budgets)
    {
        BudgetScope scope(b.budget);
        AFsStartBuffer* made = pool->getStartBuffer(first.get(), 1000, 5000);
        EXPECT_EQ(made != nullptr, b.made) << b.budget;
        if (made)
        {
            EXPECT_EQ(AFsBufferPool::getFreeMemoryBudget(), b.budget - 1001 * 4);
            pool->releaseStartBuffer(made);
        }
    }
    EXPECT_EQ(pool->getStartBufferCount(), 1);
}

// The thread that loads samples makes and releases start buffers while the
// streamer thread releases the last stream of a closed voice: each unlinks
// its own buffers from the one list the other is walking.
TEST(AFsBufferPool, StartBuffersComeAndGoOnTwoThreadsAtOnce)
{
    orvtest::TempFolder folder;
    const std::string names[2] = {folder.at("loader.wav"), folder.at("streamer.wav")};
    CmRef<AFileStreamer> streamer = makeStreamer();
    AFsBufferPool* pool = streamer->getBufferPool();
    CmRef<AFileStream> files[2];
    for (int32_t i = 0; i < 2; ++i)
    {
        streamtest::writeRampWave(names[i], 20000, 1);
        files[i] = CmRef<AFileStream>::adopt(new AFileStream(streamer.get(), VstPath(names[i].c_str())));
    }
    // Each side keeps a few buffers alive so that the list stays long and
    // both sides unlink from the middle of it.
    auto churn = [pool](AFileStream* file, int64_t firstOffset, int32_t* checked)
    {
        constexpr int32_t kKept = 4;
        AFsStartBuffer* kept[kKept] = {};
        for (int32_t round = 0; round < 3000; ++round)
        {
            const int32_t slot = round % kKept;
            pool->releaseStartBuffer(kept[slot]);
            const int64_t offset = firstOffset + round % 64;
            kept[slot] = pool->getStartBuffer(file, 16, offset);
            if (kept[slot] && reinterpret_cast<const int16_t*>(kept[slot]->data)[0] == streamtest::sampleAt(offset, 0))
                ++*checked;
        }
        for (AFsStartBuffer* buffer : kept)
            pool->releaseStartBuffer(buffer);
    };
    int32_t checked[2] = {};
    std::thread other(churn, files[1].get(), 5000, &checked[1]);
    churn(files[0].get(), 100, &checked[0]);
    other.join();
    EXPECT_EQ(checked[0], 3000);
    EXPECT_EQ(checked[1], 3000);
    EXPECT_EQ(pool->getStartBufferCount(), 0);
    EXPECT_EQ(pool->getStartBufferBytes(), 0);
}

}  // namespace
