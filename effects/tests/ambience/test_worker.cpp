/*
 * Tests the renderer that turns two inputs into four outputs through heads moving round a ring
 * buffer, mostly together with the planner that configures it. The planner keeps a pointer to its
 * worker and passes head positions, filters and gains on to it, so the worker is created first and
 * outlives it. Rendering or skipping moves the worker's glides, while the planner learns of
 * elapsed time only through advance(). Some tests leave the planner out and set the worker by
 * hand, which makes single samples and gains predictable.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "effects/ambience/ambiencecheck.h"
#include "effects/ambience/clickfreeplanner.h"
#include "effects/ambience/workerfpu.h"
#include "effects/ambience/workerfpuwithsseprefetch.h"
#include "effects/tests/ambience/test_ambience_helpers.h"
#include "testsupport/allocationcounter.h"

namespace
{

using ambiencetest::noise;

constexpr int32_t kChunk = 64;

// Four output channels of a whole render.
struct Outputs
{
    explicit Outputs(size_t frames)
        : channel{std::vector<float>(frames), std::vector<float>(frames), std::vector<float>(frames),
                  std::vector<float>(frames)}
    {
    }
    std::vector<float> channel[4];
};

// Renders the inputs in chunks of 64 frames, advancing the planner after each
// chunk as the reverb does.
void renderChunks(Worker& worker, ClickFreePlanner& planner, const float* inL, const float* inR, Outputs& out,
                  size_t from, size_t frames)
{
    for (size_t done = 0; done < frames; done += kChunk)
    {
        // The offset applies to inputs and outputs alike, so a second call with a later start
        // continues the same render.
        const size_t at = from + done;
        // The last chunk may be shorter: 5000 frames are 78 chunks of 64 and one of 8.
        const auto n = static_cast<int32_t>(std::min<size_t>(kChunk, frames - done));
        worker.render(n, inL + at, inR + at, out.channel[0].data() + at, out.channel[1].data() + at,
                      out.channel[2].data() + at, out.channel[3].data() + at);
        planner.advance(n);
    }
}

// Takes one level over all four outputs, hence the division by 4 times the frames. The range must
// not be empty, as that would divide 0 by 0.
double rms(const Outputs& out, size_t from, size_t to)
{
    double sum = 0.0;
    for (const auto& channel : out.channel)
    {
        for (size_t i = from; i < to; ++i)
            sum += static_cast<double>(channel[i]) * channel[i];
    }
    return std::sqrt(sum / (4.0 * static_cast<double>(to - from)));
}

// Both renderers go through this one function with the same noise seeds and the same planner
// calls, so a difference in output can only come from the renderer.
template<typename W>
Outputs renderNoiseRoom(size_t frames)
{
    auto worker = std::make_unique<W>();
    ClickFreePlanner planner(44100.0f, worker.get());
    planner.setRoomSize(12.0f);
    planner.setHeadPairs(58);
    planner.setDiffusion(800.0f);
    // The settings above start a fade. Ending it here lets the render begin at the planned state.
    planner.finishFade();
    const std::vector<float> inL = noise(frames, 1);
    const std::vector<float> inR = noise(frames, 2);
    Outputs out(frames);
    renderChunks(*worker, planner, inL.data(), inR.data(), out, 0, frames / 2);
    // A filter and gain glide in the second half.
    planner.setTime(700.0f);
    planner.setHighCrossover(3000.0f);
    renderChunks(*worker, planner, inL.data(), inR.data(), out, frames / 2, frames - frames / 2);
    return out;
}

TEST(WorkerFpu, BothRenderersGiveBitIdenticalOutput)
{
    // The prefetching renderer needs support from the processor, so this is checked before it
    // runs.
    ASSERT_TRUE(WorkerFpuWithSsePrefetch::isSupported());
    const size_t frames = 10000;
    const Outputs plain = renderNoiseRoom<WorkerFpu>(frames);
    const Outputs prefetching = renderNoiseRoom<WorkerFpuWithSsePrefetch>(frames);
    // Two silent renders would also be identical, so the level shows that there is something to
    // compare.
    EXPECT_GT(rms(plain, frames / 2, frames), 0.01);
    // Comparing bytes is stricter than comparing floats: it tells 0 from -0.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(std::memcmp(plain.channel[c].data(), prefetching.channel[c].data(), frames * sizeof(float)), 0)
            << "output " << c + 1;
}

TEST(WorkerFpu, HeadsKeepMovingThroughTheBufferAcrossWraps)
{
    const struct
    {
        float roomMs;
        int32_t pairs;
        int32_t frames;
    } cases[] = {{1.0f, 1, 1000}, {0.1f, 64, 20000}, {0.5f, 5, 3333}, {12.0f, 58, 70000}};
    // One worker serves all cases, so each new plan must put the heads back to its own positions,
    // whatever the case before left behind.
    auto worker = std::make_unique<WorkerFpu>();
    for (const auto& c : cases)
    {
        Planner planner(44100.0f, worker.get());
        planner.setRoomSize(c.roomMs);
        planner.setHeadPairs(c.pairs);
        // The ring length is read back from the planner, since heads wrap at this size.
        const int32_t n = planner.size();
        std::vector<float> in(kChunk, 0.25f);
        Outputs out(kChunk);
        for (int32_t done = 0; done < c.frames; done += kChunk)
        {
            // The frame counts are not all multiples of 64. 1000 frames end with a chunk of 40, so
            // heads are also checked after a partial chunk.
            const int32_t step = std::min(kChunk, c.frames - done);
            worker->render(step, in.data(), in.data(), out.channel[0].data(), out.channel[1].data(),
                           out.channel[2].data(), out.channel[3].data());
        }
        // A head moves one slot per frame and wraps at n: from position p it stands at (p +
        // frames) % n.
        for (int32_t j = 0; j < planner.heads(); ++j)
            EXPECT_EQ(worker->headIndex(j), (planner.positions()[j] + c.frames) % n) << "head " << j;
        // Skipping moves the glides only.
        worker->skip(500);
        for (int32_t j = 0; j < planner.heads(); ++j)
            EXPECT_EQ(worker->headIndex(j), (planner.positions()[j] + c.frames) % n) << "head " << j;
    }
}

TEST(WorkerFpu, AnImpulseTravelsFromItsHeadToTheHeadBelow)
{
    // Two heads at 0 and 2 in a room of 5, plain unit filters, no diffusion
    // (the all-pass is then a delay of one pass). Even heads take the left
    // input and sound on outputs 1 and 2, odd heads the right and 3 and 4.
    const struct
    {
        bool left;
        int32_t output;  // where the impulse comes back first
        // Head 0 writes at slot 0, and the next head to come by is the one at 2, which is 3 slots
        // behind it in a ring of 5. An impulse on the left is thus heard by the odd head at frame
        // 4. One on the right is picked up by head 0, 2 slots behind, at frame 3.
        int32_t frame;   // one pass delay plus the gap to the head below
    } cases[] = {{true, 2, 1 + 3}, {false, 0, 1 + 2}};
    for (const auto& c : cases)
    {
        auto worker = std::make_unique<WorkerFpu>();
        const int32_t pos[2] = {0, 2};
        const float tapA[2] = {1.0f, 1.0f};
        // The second tap differs per head, 0 for the even and 0.5 for the odd one, so the second
        // output of each pair shows which head has sounded.
        const float tapB[2] = {0.0f, 0.5f};
        const float one[2] = {1.0f, 1.0f};
        const float zero[2] = {0.0f, 0.0f};
        worker->setHeads(2, 5, pos, tapA, tapB);
        worker->setFilters(one, zero, zero, one, zero, zero, 0);
        // The last argument is the glide length in frames, and 0 makes the gains apply at once.
        worker->setGains(1.0f, 1.0f, 0);
        worker->setDiffusionCoeff(0.0f);
        std::vector<float> inL(8, 0.0f);
        std::vector<float> inR(8, 0.0f);
        (c.left ? inL : inR)[0] = 1.0f;
        Outputs out(8);
        worker->render(8, inL.data(), inR.data(), out.channel[0].data(), out.channel[1].data(), out.channel[2].data(),
                       out.channel[3].data());
        for (int32_t o = 0; o < 4; ++o)
        {
            // Before the expected frame all four outputs must be exactly 0, so an early or
            // misrouted impulse fails here.
            for (int32_t i = 0; i < c.frame; ++i)
                EXPECT_EQ(out.channel[o][i], 0.0f) << "output " << o + 1 << ", frame " << i;
        }
        EXPECT_EQ(out.channel[c.output][c.frame], 1.0f);
        EXPECT_EQ(out.channel[c.output + 1][c.frame], c.left ? 0.5f : 0.0f);
        // 2 - c.output is the first output of the other pair, which must stay silent at this
        // frame.
        EXPECT_EQ(out.channel[2 - c.output][c.frame], 0.0f);
    }
}

TEST(WorkerFpu, ClearedRoomWithZeroGainsRendersExactZeros)
{
    auto worker = std::make_unique<WorkerFpu>();
    ClickFreePlanner planner(44100.0f, worker.get());
    planner.setRoomSize(12.0f);
    planner.setHeadPairs(16);
    planner.finishFade();
    const size_t frames = 4096;
    const std::vector<float> inL = noise(frames, 3);
    const std::vector<float> inR = noise(frames, 4);
    Outputs out(frames);
    renderChunks(*worker, planner, inL.data(), inR.data(), out, 0, frames);
    // The room has to be sounding beforehand, or the zeros below would prove nothing about
    // clear().
    ASSERT_GT(rms(out, frames / 2, frames), 0.01);

    worker->clear();
    // The input goes on as noise, so the input gain must keep it out of the emptied room.
    worker->setGains(0.0f, 0.0f, 0);
    renderChunks(*worker, planner, inL.data(), inR.data(), out, 0, frames);
    for (const auto& channel : out.channel)
    {
        // The bit pattern is compared because -0 equals 0 as a float but has its sign bit set.
        for (float v : channel)
            ASSERT_EQ(std::bit_cast<uint32_t>(v), 0u);
    }
}

TEST(WorkerFpu, SkipAdvancesTheGlidesAsRenderDoes)
{
    auto skipped = std::make_unique<WorkerFpu>();
    auto rendered = std::make_unique<WorkerFpu>();
    // Both gains start at 0 and glide over 100 frames. After 30 of them they stand at 30 % of
    // their targets: 0.15 and 0.6.
    for (Worker* w : {static_cast<Worker*>(skipped.get()), static_cast<Worker*>(rendered.get())})
        w->setGains(0.5f, 2.0f, 100);
    skipped->skip(30);
    const std::vector<float> silence(30, 0.0f);
    Outputs out(30);
    rendered->render(30, silence.data(), silence.data(), out.channel[0].data(), out.channel[1].data(),
                     out.channel[2].data(), out.channel[3].data());
    EXPECT_NEAR(skipped->inputGain(), 0.15f, 1e-6f);
    EXPECT_NEAR(skipped->outputGain(), 0.6f, 1e-6f);
    EXPECT_NEAR(rendered->inputGain(), skipped->inputGain(), 1e-6f);
    EXPECT_NEAR(rendered->outputGain(), skipped->outputGain(), 1e-6f);
    // The glide stops exactly on its targets, skipped or rendered.
    skipped->skip(1000);
    EXPECT_EQ(skipped->inputGain(), 0.5f);
    EXPECT_EQ(skipped->outputGain(), 2.0f);
    skipped->skip(1000);
    EXPECT_EQ(skipped->outputGain(), 2.0f);
    // Three more chunks of 30 make 120 frames in all, past the end of the glide at 100.
    for (int32_t i = 0; i < 3; ++i)
        rendered->render(30, silence.data(), silence.data(), out.channel[0].data(), out.channel[1].data(),
                         out.channel[2].data(), out.channel[3].data());
    EXPECT_EQ(rendered->inputGain(), 0.5f);
    EXPECT_EQ(rendered->outputGain(), 2.0f);
}

TEST(WorkerFpu, AReplanDuringTheFadeRestartsItFromTheCurrentGains)
{
    auto worker = std::make_unique<WorkerFpu>();
    ClickFreePlanner planner(44100.0f, worker.get());
    // The fade in of the first plan takes 882 frames, 20 ms at 44100 Hz, and skipping them brings
    // the gain to 1.
    worker->skip(882);
    ASSERT_NEAR(worker->outputGain(), 1.0f, 1e-5f);
    planner.setSeed(5);
    // 441 frames are half of the fade out, which takes the gain from 1 to 0.5.
    worker->skip(441);
    planner.advance(441);
    EXPECT_NEAR(worker->outputGain(), 0.5f, 1e-4f);
    planner.setSeed(6);
    worker->skip(441);
    planner.advance(441);
    // The second change starts a new fade of 882 frames from 0.5, and half of it leads to 0.25.
    // Had the first fade simply gone on, the gain would be 0 here.
    EXPECT_NEAR(worker->outputGain(), 0.25f, 1e-4f);
}

TEST(WorkerFpu, AHeldRoomKeepsSoundingWithoutNewInput)
{
    const float sr = 44100.0f;
    auto worker = std::make_unique<WorkerFpuWithSsePrefetch>();
    ClickFreePlanner planner(sr, worker.get());
    planner.setRoomSize(12.0f);
    planner.setHeadPairs(16);
    planner.setTime(3000.0f);
    planner.setDiffusion(1000.0f);
    planner.finishFade();
    // Half a second is 22050 frames. The render is one second with input followed by one second on
    // hold.
    const auto half = static_cast<size_t>(sr / 2);
    const size_t frames = 4 * half;
    const std::vector<float> inL = noise(frames, 5);
    const std::vector<float> inR = noise(frames, 6);
    Outputs out(frames);
    renderChunks(*worker, planner, inL.data(), inR.data(), out, 0, 2 * half);
    planner.setHold(true);
    // Noise still arrives at the inputs during hold, but the input gain of 0 keeps it out.
    renderChunks(*worker, planner, inL.data(), inR.data(), out, 2 * half, 2 * half);
    const double first = rms(out, 2 * half, 3 * half);
    const double second = rms(out, 3 * half, 4 * half);
    EXPECT_GT(first, 0.01);
    // The two halves of the held second may differ by at most 1 dB, a ratio of about 0.89 to 1.12.
    EXPECT_NEAR(20.0 * std::log10(second / first), 0.0, 1.0);
    EXPECT_EQ(worker->inputGain(), 0.0f);
}

TEST(WorkerFpu, RenderSkipAndReplanAllocateNothing)
{
    // Without the counter in place a count of 0 would say nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    auto worker = std::make_unique<WorkerFpuWithSsePrefetch>();
    // This worker has no planner. It brings the plain renderer into the count as well.
    auto checked = std::make_unique<WorkerFpu>();
    ClickFreePlanner planner(44100.0f, worker.get());
    planner.setRoomSize(40.0f);
    planner.setHeadPairs(64);
    planner.finishFade();
    const std::vector<float> in = noise(kChunk, 7);
    Outputs out(kChunk);
    float* o[4] = {out.channel[0].data(), out.channel[1].data(), out.channel[2].data(), out.channel[3].data()};
    // One chunk is rendered before counting starts, so work done only on first use does not count.
    worker->render(kChunk, in.data(), in.data(), o[0], o[1], o[2], o[3]);

    // Everything the loop needs, vectors included, has to exist before this line, because
    // allocations count from here on.
    orvtest::AllocationCounter counter;
    for (int32_t i = 0; i < 1000; ++i)
    {
        worker->render(kChunk, in.data(), in.data(), o[0], o[1], o[2], o[3]);
        checked->render(kChunk, in.data(), in.data(), o[0], o[1], o[2], o[3]);
        worker->skip(kChunk);
        planner.advance(kChunk);
    }
    planner.setSeed(99);
    planner.setHeadPairs(30);
    planner.finishFade();
    // The qualified name calls the base class version directly, so its replan is counted too.
    planner.Planner::replan();
    planner.setTime(900.0f);
    planner.setDiffusion(300.0f);
    planner.reset();
    worker->clear();
    EXPECT_EQ(counter.count(), 0);
}

TEST(WorkerFpu, OnlyThePlainRendererChecksItsInvariants)
{
    const float bad[1] = {std::numeric_limits<float>::quiet_NaN()};
    float out[4][1] = {};
    auto prefetching = std::make_unique<WorkerFpuWithSsePrefetch>();
    prefetching->setGains(1.0f, 1.0f, 0);
    // The prefetching renderer must take a NaN and return normally. A check that fired here would
    // end the whole test program.
    prefetching->render(1, bad, bad, out[0], out[1], out[2], out[3]);
    // Skipping comes only after the part above, which holds with or without checks.
    if (!ORV_AMBIENCE_CHECKS)
        GTEST_SKIP() << "checks are compiled out of this build";
    // The block runs in a child process, so its abort leaves this one alive. The text must appear
    // in the child's error output.
    EXPECT_DEATH(
        {
            WorkerFpu plain;
            plain.setGains(1.0f, 1.0f, 0);
            plain.render(1, bad, bad, out[0], out[1], out[2], out[3]);
        },
        "ambience check failed");
}

}  // namespace
