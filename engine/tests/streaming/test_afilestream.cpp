// AFileStream: range and preload alignment, loops and crossfades, the
// one-shot end fade, streaming through the thread against the file's own
// reader, busy streams and the release from a sustain loop.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "base/object/cmref.h"
#include "engine/streaming/afilestream.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsaccessor.h"
#include "engine/streaming/afsbuffer.h"
#include "engine/streaming/afsbufferpool.h"
#include "engine/streaming/afsloop.h"
#include "engine/streaming/afsstream.h"
#include "engine/tests/streaming/streamfixtures.h"
#include "testsupport/tempfolder.h"

using streamtest::floatAt;

namespace
{

// Checks AFileStream against files whose samples are known, so that a read from a wrong place
// shows up as a wrong value. A stream gets its range and loops first, then openAccessor gives a
// node, and read delivers frames for positions that the caller counts itself. Tests that need a
// fixed course of events call stopAll and do the streamer thread's work by hand through refill, as
// play does before each block. Closing a node that was streaming then needs one more refill. The
// tests of shared access and of the sox sine leave the thread running and wait for it before each
// read.
class AFileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without its
        // folder.
        ASSERT_TRUE(folder.isValid());
        streamer = CmRef<AFileStreamer>::adopt(new AFileStreamer(44100.0, nullptr, 1.6, 16, true));
    }
    // The file is written completely before the stream opens it. adopt takes over the reference
    // the new stream starts with and adds none.
    CmRef<AFileStream> open(const std::string& name, int64_t frames, uint16_t channels)
    {
        const std::string file = folder.at(name);
        streamtest::writeRampWave(file, frames, channels);
        return CmRef<AFileStream>::adopt(new AFileStream(streamer.get(), VstPath(file.c_str())));
    }
    // Reads frames in blocks, refilling by hand (the thread is stopped).
    std::vector<float> play(AFileStream* stream, AFsStream* node, int64_t from, int64_t frames, int32_t block)
    {
        const int32_t channels = stream->getChannelCount();
        std::vector<float> out(size_t(frames * channels));
        for (int64_t done = 0; done < frames; done += block)
        {
            // With the thread stopped nothing else brings in data, so several refills run ahead of
            // each block to keep the buffers in front of the reader.
            for (int32_t i = 0; i < 8; ++i)
                stream->refill(node->accessor);
            // The last block is cut to what is left: 125000 frames in blocks of 512 end with one
            // of 72.
            const int32_t count = int32_t(std::min<int64_t>(block, frames - done));
            stream->read(node, out.data() + done * channels, from + done, count);
        }
        return out;
    }

    // Declared before the streamer and so destroyed after it: the folder still exists while the
    // streamer shuts down.
    orvtest::TempFolder folder{"orv_stream_"};
    CmRef<AFileStreamer> streamer;
};

TEST_F(AFileStreamTest, RangeAndPreloadFollowTheFileAndItsBlocks)
{
    CmRef<AFileStream> stream = open("range.wav", 200000, 2);
    ASSERT_TRUE(stream->isOpen());
    EXPECT_EQ(stream->getDataOffset(), 44);
    ASSERT_TRUE(stream->setRange(0, 150000, 0, true));
    EXPECT_EQ(stream->getPreloadFrames(), 70645);
    // At 4 bytes a frame the preload stops at file byte 282624, which is 69 * 4096. It is the
    // position in the file that is aligned, header included, and not the number of frames.
    EXPECT_EQ(44 + stream->getPreloadFrames() * 4, 282624);
    EXPECT_FALSE(stream->isFullyPreloaded());
    EXPECT_EQ(stream->getFramesPerBuffer(), 24576);

    // Both ends of a range are included, so 200000 frames allow 199999 at most, and a range
    // reaching outside is cut to the file. The two short ranges fit into the preload and need no
    // streaming.
    const struct
    {
        int64_t start, end, wantStart, wantEnd;
        bool fully;
    } ranges[] = {
        {-50, 500000, 0, 199999, false},
        {1000, 5000, 1000, 5000, true},
        {199000, 199999, 199000, 199999, true},
    };
    for (const auto& r : ranges)
    {
        ASSERT_TRUE(stream->setRange(r.start, r.end, 0, true)) << r.start;
        EXPECT_EQ(stream->getRangeStart(), r.wantStart);
        EXPECT_EQ(stream->getRangeEnd(), r.wantEnd);
        EXPECT_EQ(stream->isFullyPreloaded(), r.fully) << r.start;
    }
    // A range whose end lies before its start is refused and not turned round.
    EXPECT_FALSE(stream->setRange(10, 5, 0, true));

    // A file kept whole in memory never gives the thread an accessor.
    stream->setPreloadWhole(true);
    // The range that was only partly preloaded before has to be set again for the whole file to be
    // held.
    ASSERT_TRUE(stream->setRange(0, 199999, 0, true));
    EXPECT_TRUE(stream->isFullyPreloaded());
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->accessor->active.load(), 0);
    EXPECT_EQ(stream->getPreloadedCount(), 1);
    EXPECT_EQ(stream->getStreamedCount(), 0);
    stream->closeAccessor(node);
    EXPECT_EQ(streamer->getAllocatedCount(), 0);
}

// A crossfade needs frames on both sides of the loop's start and end, so the wanted length is cut
// to what the file, the loop and the buffers allow.
TEST_F(AFileStreamTest, LoopCrossfadesAreLimitedAndBlendTheTwoSides)
{
    CmRef<AFileStream> stream = open("loops.wav", 300000, 2);
    ASSERT_TRUE(stream->setRange(0, 299999, 0, true));
    // The first loop has 300 frames before it, so half a fade can be 300 and a whole one 600. The
    // limit of 49152 is twice the 24576 frames that one buffer holds for this stereo format.
    const struct
    {
        int64_t start, end;
        int32_t crossfade, want;
    } cases[] = {
        {300, 5000, 1000, 600},     // twice the frames before the loop
        {10000, 10400, 1000, 400},  // the loop's length
        {100000, 200000, 60000, 49152},
        {0, 5000, 100, 0},  // nothing before the loop: no crossfade
        {2000, 9000, 0, 0},
    };
    for (const auto& c : cases)
    {
        const AFsLoopInfo info{c.start, c.end, 0.5, c.crossfade, AFsLoop::kForward};
        ASSERT_TRUE(stream->setLoop(&info, 0)) << c.start;
        const AFsLoop* loop = stream->getLoop(0);
        EXPECT_TRUE(loop->active);
        EXPECT_EQ(loop->crossfade, c.want) << c.start;
        // Half of the fade lies before the loop end and half behind it. The loop from 10000 to
        // 10400 with a fade of 400 has its fade from 10200 to 10600.
        const int64_t half = c.want / 2;
        EXPECT_EQ(int64_t(loop->fadeStart), c.want ? c.end - half : c.end);
        EXPECT_EQ(int64_t(loop->fadeEnd), c.want ? c.end + half : c.end);
        for (int32_t i = 0; i < c.want; i += 97)
        {
            // The gain of the frames around the loop start grows from 0, while the frames around
            // the loop end lose as much. In the middle both count half.
            const float g = float(i) / float(c.want);
            for (int32_t ch = 0; ch < 2; ++ch)
            {
                const float expected = floatAt(c.start - half + i, ch) * g + floatAt(c.end - half + i, ch) * (1.0f - g);
                EXPECT_FLOAT_EQ(loop->crossfadeBuffer[i * 2 + ch], expected) << c.start << " frame " << i;
            }
        }
    }
    // Slot 4 is refused even when there is no loop to put into it.
    EXPECT_FALSE(stream->setLoop(nullptr, 4));
    // An unknown loop mode is no error for setLoop, but the slot that held a working loop is
    // inactive afterwards.
    const AFsLoopInfo other{10, 20, 0, 0, 7};
    ASSERT_TRUE(stream->setLoop(&other, 0));
    EXPECT_FALSE(stream->getLoop(0)->active);
}

// The range ends at 2000 in a file of 3000 frames, so the silence tested here comes from the range
// and not from the end of the file.
TEST_F(AFileStreamTest, AOneShotEndFadesOutAndThenEnds)
{
    streamer->stopAll();
    CmRef<AFileStream> stream = open("oneshot.wav", 3000, 2);
    ASSERT_TRUE(stream->setRange(0, 2000, 0, true));
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    std::vector<float> out = play(stream.get(), node, 1900, 128, 128);
    for (int64_t f = 0; f < 128; ++f)
    {
        const int64_t frame = 1900 + f;
        // The fade covers the 64 frames before the range end: frame 1936 still has full gain, 1968
        // half and 1999 a gain of 1/64. Frame 2000 is already silent.
        float gain = 1.0f;
        if (frame >= 2000)
            gain = 0.0f;
        else if (frame >= 1936)
            gain = float(2000 - frame) / 64.0f;
        EXPECT_NEAR(out[f * 2 + 1], floatAt(frame, 1) * gain, 1e-6f) << frame;
    }
    // The block ran past the range end, yet the node ends only with a read that starts there.
    EXPECT_FALSE(stream->isEnded(node));
    float tail[64 * 2];
    EXPECT_FALSE(stream->read(node, tail, 2000, 64));
    EXPECT_TRUE(stream->isEnded(node));
    stream->closeAccessor(node);
}

// An alternating loop that has played once hands over to the range end in
// the middle of a block. When the frames before the range end are not in
// memory (the streamer is stopped, nothing was refilled), the read says so
// and no frame of the block keeps what the buffer held before it.
TEST_F(AFileStreamTest, AFailedReadAfterALoopSilencesTheRestOfTheBlock)
{
    streamer->stopAll();
    CmRef<AFileStream> stream = open("handover.wav", 400000, 1);
    ASSERT_TRUE(stream->setRange(0, 399999, 0, true));
    // The preload's end is asked for and not written down as a number, so the test holds for
    // another preload size.
    const int64_t held = stream->getView(AFileStream::kMainView)->end;  // the preload ends here
    // The range ends 40 frames behind the preload, close enough for one block to run into frames
    // that are not in memory.
    const int64_t rangeEnd = held + 40;
    ASSERT_TRUE(stream->setRange(0, rangeEnd, 0, true));
    // These two checks secure the setup: the shorter range must still need streaming and keep its
    // preload end, or the read below would find all its frames.
    ASSERT_FALSE(stream->isFullyPreloaded());
    ASSERT_EQ(stream->getView(AFileStream::kMainView)->end, held);
    const AFsLoopInfo loop{held - 200, held - 100, 0, 0, AFsLoop::kAlternating};
    ASSERT_TRUE(stream->setLoop(&loop, 0));
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    // Asking for the underrun also clears it, so the next answer belongs to the read under test
    // alone.
    streamer->takeUnderrun();

    // Five frames up to the loop end, the loop once more, then the frames
    // after it: those up to the preload's end, then the missing ones.
    constexpr int32_t kFrames = 512;
    // The ramp stays within about 0.31 either way, so a 1 left in the block cannot pass for a
    // sample.
    std::vector<float> block(kFrames, 1.0f);
    EXPECT_FALSE(stream->read(node, block.data(), held - 105, kFrames));
    EXPECT_TRUE(streamer->takeUnderrun());
    for (int64_t i = 0; i < kFrames; ++i)
    {
        // Five frames lead to the loop end, the next 100 play the loop again, and from index 105
        // on the frames behind it follow. Index 205 reaches the end of the preload, so everything
        // from there must be 0.
        const int64_t frame = i < 5 ? held - 105 + i : i < 105 ? held - 200 + (i - 5) : held - 100 + (i - 105);
        EXPECT_EQ(block[size_t(i)], frame < held ? floatAt(frame, 0) : 0.0f) << "frame " << i;
    }
    EXPECT_TRUE(stream->isEnded(node));
    // The accessor is kept because the node must not be used after closeAccessor.
    AFsAccessor* accessor = node->accessor;
    stream->closeAccessor(node);
    stream->refill(accessor);  // completes the closing
}

// A busy stream must not make the reader wait. The read returns false and gives silence, and the
// node cannot be used for playing again.
TEST_F(AFileStreamTest, ABusyStreamReadsSilenceAndEndsTheAccessor)
{
    CmRef<AFileStream> stream = open("busy.wav", 5000, 1);
    ASSERT_TRUE(stream->setRange(0, 4999, 0, true));
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    float block[64];
    ASSERT_TRUE(stream->read(node, block, 0, 64));
    // This sample is not 0, so the 0 found at the same index later was really written by the busy
    // read.
    EXPECT_FLOAT_EQ(block[10], floatAt(10, 0));
    stream->beginBusy();
    EXPECT_FALSE(stream->read(node, block, 64, 64));
    stream->endBusy();
    EXPECT_EQ(block[10], 0.0f);
    EXPECT_TRUE(stream->isEnded(node));
    // The busy time is over, but the node stays ended and gives no more frames.
    EXPECT_FALSE(stream->read(node, block, 128, 64));
    stream->closeAccessor(node);
    // Only the test's own reference is left, so the closed node no longer holds one.
    EXPECT_EQ(stream->getRefCount(), 1);
}

TEST_F(AFileStreamTest, ReleaseInASustainLoopContinuesIntoTheReleasePart)
{
    streamer->stopAll();
    CmRef<AFileStream> stream = open("release.wav", 400000, 2);
    ASSERT_TRUE(stream->setRange(0, 399999, 0, true));
    // The preload read the file, which the disk report tells once.
    EXPECT_TRUE(streamer->takeDiskRead());
    EXPECT_FALSE(streamer->takeDiskRead());
    const AFsLoopInfo sustain{100000, 110000, 0, 0, AFsLoop::kForward};
    ASSERT_TRUE(stream->setLoop(&sustain, 0));
    ASSERT_NE(stream->getView(AFileStream::kReleaseView)->data, nullptr);
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->accessor->loopBeyondPreload.load(), 1);
    // Two passes through the loop, then a release in the middle of the third.
    const int64_t before = 100000 + 2 * 10000 + 5000;
    std::vector<float> looped = play(stream.get(), node, 0, before, 512);
    EXPECT_TRUE(streamer->takeDiskRead()) << "the refills read beyond the preload";
    for (int64_t v : {int64_t(99999), int64_t(100000), int64_t(109999), int64_t(110000), int64_t(124999)})
    {
        // From 110000 on the count is folded back into the loop: 110000 is frame 100000 again, and
        // 124999 is frame 104999.
        const int64_t file = v < 110000 ? v : (v - 100000) % 10000 + 100000;
        EXPECT_FLOAT_EQ(looped[v * 2], floatAt(file, 0)) << v;
    }
    // The release gives the node another accessor, so the old one has to be remembered here to
    // finish closing it at the end.
    AFsAccessor* sustained = node->accessor;
    stream->release(node);
    std::vector<float> after = play(stream.get(), node, before, 20000, 512);
    EXPECT_NE(node->accessor, sustained);
    EXPECT_FALSE(streamer->takeUnderrun());
    // The file goes on from 105000 through the loop end at 110000 without a jump back. A further
    // pass would be 10000 frames off, which changes each ramp value by 10000 steps.
    for (int64_t i = 0; i < 20000; i += 331)
        EXPECT_FLOAT_EQ(after[i * 2 + 1], floatAt(105000 + i, 1)) << i;
    EXPECT_FALSE(stream->isEnded(node));
    stream->closeAccessor(node);
    stream->refill(sustained);  // completes the closing of the old accessor
}

// A refill that finds the buffer pool empty is an overload; it lasts until
// a pass of refills in which every stream got its buffer.
TEST_F(AFileStreamTest, ARefillWithoutAFreeBufferReportsAnOverloadUntilAPassIsServed)
{
    streamer->stopAll();
    CmRef<AFileStream> stream = open("overload.wav", 400000, 1);
    ASSERT_TRUE(stream->setRange(0, 399999, 0, true));
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    AFsBufferPool* pool = streamer->getBufferPool();
    // The buffers are held here only to empty the pool and must all go back, or the refill further
    // down could not get one.
    std::vector<AFsBuffer*> taken;
    while (AFsBuffer* buffer = pool->takeBuffer())
        taken.push_back(buffer);
    EXPECT_EQ(streamer->getOverloadCount(), 0);
    stream->refill(node->accessor);
    EXPECT_EQ(streamer->getOverloadCount(), 1);
    // The pass in which the overload happened must not clear it. Only the next pass, served after
    // the buffers are returned, brings the count back to 0.
    streamer->endServicePass();
    EXPECT_EQ(streamer->getOverloadCount(), 1) << "the pass of the overload does not end it";
    for (AFsBuffer* buffer : taken)
        pool->returnBuffer(buffer);
    stream->refill(node->accessor);
    streamer->endServicePass();
    EXPECT_EQ(streamer->getOverloadCount(), 0);
    AFsAccessor* accessor = node->accessor;
    stream->closeAccessor(node);
    stream->refill(accessor);  // completes the closing
}

// Another thread (the editor's wave views on a file that no longer opens)
// reads the stream's file while the streamer thread refills from it: each
// side gets its own frames, and the peak picture comes whole.
TEST_F(AFileStreamTest, ReadsOfAnotherThreadAndTheStreamersKeepTheirPlaces)
{
    constexpr int64_t frames = 300000;
    CmRef<AFileStream> stream = open("shared.wav", frames, 2);
    ASSERT_TRUE(stream->setRange(0, frames - 1, 0, true));
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    // The viewer thread only counts its errors, and the test looks at the count after the join.
    std::atomic<int32_t> wrong{0};
    std::atomic<bool> done{false};
    std::thread viewer(
        [&]
        {
            std::vector<float> left(4096);
            // The viewer goes backwards while the streamer reads forwards, so a shared file
            // position would soon give wrong samples. Starting at 250000, each read of 4096 frames
            // stays inside the file and must be complete.
            for (int64_t at = 250000; !done.load() && at > 0; at -= 7919)
            {
                if (stream->readChannelAt(at, 4096, left.data(), 1) != 4096)
                    ++wrong;
                for (int32_t i = 0; i < 4096; i += 511)
                    if (left[size_t(i)] != floatAt(at + i, 1))
                        ++wrong;
            }
        });
    float block[64 * 2];
    int32_t misplaced = 0;
    for (int64_t at = 0; at + 64 <= 200000; at += 64)
    {
        streamer->waitForStreaming(0);
        // A read that returns false only came too early and is not counted. A read that reports
        // success must have its first and last sample from the right place.
        if (stream->read(node, block, at, 64) && (block[0] != floatAt(at, 0) || block[127] != floatAt(at + 63, 1)))
            ++misplaced;
    }
    // The viewer must be told to stop before the join, and it has to be finished before the node
    // is closed and the results are compared.
    done = true;
    viewer.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(misplaced, 0);
    stream->closeAccessor(node);

    // The same picture as the file's own overview.
    std::vector<uint8_t> lower(2 * 100), upper(2 * 100);
    ASSERT_TRUE(stream->computeSharedOverview(lower.data(), upper.data(), 100));
    CmRef<AudioFile> reference = CmRef<AudioFile>::adopt(new AudioFile(VstPath(folder.at("shared.wav").c_str())));
    std::vector<uint8_t> expectedLower(2 * 100), expectedUpper(2 * 100);
    ASSERT_TRUE(reference->computeOverview(expectedLower.data(), expectedUpper.data(), 100, -1));
    EXPECT_EQ(lower, expectedLower);
    EXPECT_EQ(upper, expectedUpper);
    // Two empty pictures would be equal as well, so the last of the 200 values must be above 0.
    EXPECT_GT(upper[199], 0);
    EXPECT_FALSE(stream->computeSharedOverview(lower.data(), upper.data(), 0));
    float ignored[10] = {};
    EXPECT_EQ(stream->readChannelAt(-1, 10, ignored, 0), -1);
}

TEST_F(AFileStreamTest, StreamsATenSecondSoxSineLikeTheFileReader)
{
    if (!samplefiletest::haveSox())
        GTEST_SKIP() << "sox is not installed";
    const std::string file = folder.at("sine.wav");
    // Ten seconds at 44100 Hz are 441000 frames. The two channels have different tones, so
    // exchanged channels would be noticed.
    ASSERT_TRUE(samplefiletest::runSox("-n -r 44100 -c 2 -b 16 '" + file + "' synth 10 sine 440 sine 660"));
    CmRef<AFileStream> stream = CmRef<AFileStream>::adopt(new AFileStream(streamer.get(), VstPath(file.c_str())));
    ASSERT_TRUE(stream->isOpen());
    const int64_t frames = stream->getFrameCount();
    ASSERT_EQ(frames, 441000);
    CmRef<AudioFile> reference = CmRef<AudioFile>::adopt(new AudioFile(VstPath(file.c_str())));
    ASSERT_TRUE(reference->open(1));
    std::vector<float> expected(size_t(frames * 2));
    reference->seekFrame(0);
    ASSERT_EQ(reference->readFloatFrames(frames, expected.data()), frames);

    ASSERT_TRUE(stream->setRange(0, frames - 1, 0, true));
    AFsStream* node = stream->openAccessor();
    ASSERT_NE(node, nullptr);
    streamer->takeUnderrun();
    float block[64 * 2];
    // The range ends at 440999, and the fade starts 64 frames earlier at 440935. Only blocks that
    // end before it are compared, since the file reader does not fade.
    const int64_t compared = frames - 1 - 64;  // the last 64 frames fade out
    for (int64_t at = 0; at + 64 <= compared; at += 64)
    {
        streamer->waitForStreaming(0);
        // Each block must be complete and equal bit for bit, because both ways turn the same
        // 16-bit samples into floats.
        ASSERT_TRUE(stream->read(node, block, at, 64)) << at;
        for (int32_t i = 0; i < 128; ++i)
            ASSERT_EQ(block[i], expected[size_t(at * 2 + i)]) << "frame " << at + i / 2;
    }
    EXPECT_FALSE(streamer->takeUnderrun());
    EXPECT_FALSE(stream->isEnded(node));
    stream->closeAccessor(node);
}

}  // namespace
