/*
 * Runs noise, impulses and bursts through the whole effect by way of ReverbRig and checks the
 * samples that come out. A rig keeps its state from one run to the next, so comparisons build a
 * new rig for each side, while the tail test feeds one rig in pieces. Setting Mix to 0 or 1
 * isolates the input or the reverb. Where a result has to be exact, outputs are compared bit by
 * bit or against 0; delay and decay time are measured and get a tolerance.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

#include "effects/ambience/parameters/ambienceparametertext.h"
#include "effects/tests/ambience/test_ambience_helpers.h"
#include "effects/tests/ambience/test_ambienceprocess.h"
#include "testsupport/allocationcounter.h"

using namespace ambiencetest;
using P = AmbienceParameterText;

namespace
{

using Channels = std::vector<std::vector<float>>;

// Looks at the samples from the first index up to, but not including, the second, which is cut to
// the vector's length. An empty range counts as zero, so a caller expecting true needs samples in
// that range. Minus zero passes.
bool allZero(const std::vector<float>& values, size_t from = 0, size_t to = SIZE_MAX)
{
    for (size_t i = from; i < std::min(to, values.size()); ++i)
        if (values[i] != 0.0f)
            return false;
    return true;
}

// Unlike ==, comparing bytes tells 0 from -0 and accepts a NaN with the same pattern.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(AmbienceProcess, ZerosStayZeroAndBadSamplesCountAsZero)
{
    for (bool surround : {false, true})
    {
        SCOPED_TRACE(surround ? "surround" : "stereo");
        ReverbRig zeros(surround);
        const std::vector<float> silence(3000, 0.0f);
        for (const auto& channel : zeros.run(silence, silence))
            EXPECT_TRUE(allZero(channel));

        const std::vector<float> left = noise(20000, 1);
        const std::vector<float> right = noise(20000, 2);
        std::vector<float> cleanLeft = left;
        // The reference run has a plain 0 where the others get the bad sample. Equal bits in the
        // whole output mean that the sample left no trace in what followed.
        cleanLeft[777] = 0.0f;
        ReverbRig clean(surround);
        const Channels expected = clean.run(cleanLeft, right);
        for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity()})
        {
            std::vector<float> badLeft = left;
            badLeft[777] = bad;
            ReverbRig dirty(surround);
            const Channels got = dirty.run(badLeft, right);
            for (size_t c = 0; c < got.size(); ++c)
                EXPECT_TRUE(sameBits(got[c], expected[c])) << "bad " << bad << " channel " << c;
        }
    }
}

TEST(AmbienceProcess, MixZeroPassesTheInputAndProcessingAllocatesNothing)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    ReverbRig rig(false, {{P::kMix, 0.0f}});
    const std::vector<float> left = noise(44100, 3);
    const std::vector<float> right = noise(44100, 4);
    const Channels out = rig.run(left, right, 256);
    EXPECT_TRUE(sameBits(out[0], left));
    EXPECT_TRUE(sameBits(out[1], right));

    for (bool surround : {false, true})
    {
        ReverbRig busy(surround);
        std::vector<std::vector<float>> channels(4, noise(256, 5));
        // These pointers stay valid in the loop because assign with an unchanged size reuses the
        // vector's storage; for the same reason it adds nothing to the allocation count.
        float* pointers[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
        // The first block runs before the counter starts, so work done just once at the beginning
        // is not counted.
        busy.wrapper->process(pointers, 256, 0.0, 0.0);
        orvtest::AllocationCounter counter;
        for (int32_t i = 0; i < 1000; ++i)
        {
            // Sound, a parameter hand-over and a re-plan on the way.
            channels[0].assign(channels[0].size(), i % 3 == 0 ? 0.25f : 0.0f);
            busy.wrapper->setParameter(P::kRoomSize, static_cast<float>(i % 7) / 7.0f);
            busy.wrapper->process(pointers, 256, 0.0, 0.0);
        }
        EXPECT_EQ(counter.stop(), 0u) << surround;
    }
}

// After switching on the effect is silent until a chunk sounds: a sample of
// 1e-8 or more, or smaller samples whose bit patterns together reach the
// pattern of 1e-8 (one OR per sample, not an exact peak).
TEST(AmbienceProcess, AChunkSoundsWhenItsSamplesReachTheThresholdPattern)
{
    // 0x32000000 OR 0x002BCC77 is 0x322BCC77, the pattern of 1e-8, so two samples that are too
    // small alone sound together. The last case shows that the sign bit of -0 does not count: with
    // it the pattern would be far above the threshold.
    const struct
    {
        uint32_t first;
        uint32_t second;
        bool sounds;
    } cases[] = {
        {0x32000000u, 0u, false},           // 7.5e-9 alone
        {0x32000000u, 0x002BCC77u, true},   // with a denormal: together 1e-8
        {0x322BCC77u, 0u, true},            // 1e-8
        {0x322BCC76u, 0x80000000u, false},  // just below, and -0
    };
    for (const auto& c : cases)
    {
        ReverbRig rig(false, {{P::kMix, 0.0f}});
        std::vector<float> left(64, 0.0f);
        left[10] = std::bit_cast<float>(c.first);
        left[50] = std::bit_cast<float>(c.second);
        const Channels out = rig.run(left, std::vector<float>(64, 0.0f), 64);
        // With Mix at 0 a sounding chunk comes out unchanged and a silent one as zeros, so the
        // output shows the decision.
        EXPECT_EQ(sameBits(out[0], left), c.sounds) << std::hex << c.first << " " << c.second;
        EXPECT_EQ(allZero(out[0]), !c.sounds) << std::hex << c.first << " " << c.second;
    }
}

// An impulse, then silence: the tail plays for the full hold time, after
// which every output is exactly 0 until sound comes back.
TEST(AmbienceProcess, SilenceEndsTheTailAfterTheHoldTimeUnlessHoldIsOn)
{
    const float sr = 44100.0f;
    for (bool hold : {false, true})
    {
        SCOPED_TRACE(hold ? "hold" : "no hold");
        ReverbRig rig(false, {{P::kMix, 1.0f}});
        const float fullHoldMs = rig.effect->detector().getFullHoldMs();
        // 2.00 s of Time plus 50 ms of pre-delay; at 44.1 kHz that is about 90405 frames.
        EXPECT_NEAR(fullHoldMs, 2050.0f, 5.0f);
        const auto holdFrames = static_cast<size_t>(fullHoldMs * sr / 1000.0f);

        // The impulse comes once the room's gains have risen after switching
        // on; Hold freezes the room once it sounds.
        const size_t start = 4410;
        const size_t end = start + holdFrames;
        std::vector<float> left(end + 22050, 0.0f);
        left[start] = 1.0f;
        const std::vector<float> right(left.size(), 0.0f);
        // The first piece ends at frame 13230, 200 ms after the impulse, so the room is sounding
        // when Hold goes on. The second piece continues in the same rig.
        Channels out = rig.run({left.begin(), left.begin() + 3 * start}, {right.begin(), right.begin() + 3 * start});
        if (hold)
            rig.wrapper->setParameter(P::kHold, 1.0f);
        const Channels rest = rig.run({left.begin() + 3 * start, left.end()}, {right.begin() + 3 * start, right.end()});
        for (size_t c = 0; c < 2; ++c)
            out[c].insert(out[c].end(), rest[c].begin(), rest[c].end());

        // The last 100 ms before the end still sound.
        EXPECT_FALSE(allZero(out[0], end - 4410, end - 64));
        if (hold)
        {
            // With Hold the room still sounds 250 ms after the point where the tail would have
            // ended.
            EXPECT_FALSE(allZero(out[0], end + 11025));
            EXPECT_FALSE(allZero(out[1], end + 11025));
            continue;
        }
        for (const auto& channel : out)
            EXPECT_TRUE(allZero(channel, end + 64));

        // The wet signal comes back after the room and the pre-delay.
        std::vector<float> again(8820, 0.0f);
        again[130] = 0.5f;
        const Channels next = rig.run(again, std::vector<float>(again.size(), 0.0f), 640);
        // The new sound is at frame 130, so nothing may be heard before 128; the 8820 frames last
        // 200 ms, long enough for the 50 ms pre-delay to pass.
        EXPECT_TRUE(allZero(next[0], 0, 128));
        EXPECT_FALSE(allZero(next[0], 128));
    }
}

// Decay time and pre-delay of "Default Program" (2.00 s, 50 ms) follow the
// rate the effect is given.
TEST(AmbienceProcess, TailAndPredelayKeepTheirTimesAtEveryRate)
{
    for (float sr : {44100.0f, 96000.0f})
    {
        SCOPED_TRACE(sr);
        ReverbRig rig(false, {{P::kMix, 1.0f}}, sr, 512);
        ASSERT_EQ(rig.effect->getSampleRate(), sr);

        // A 10 ms Hann-windowed 1 kHz burst.
        const auto frames = static_cast<size_t>(3.0f * sr);
        std::vector<float> burst(frames, 0.0f);
        const auto burstFrames = static_cast<size_t>(0.010f * sr);
        for (size_t i = 0; i < burstFrames; ++i)
        {
            const double t = static_cast<double>(i) / sr;
            // The window rises from 0 and falls back towards it, so the burst starts and stops
            // without a step that would spread its energy over the spectrum.
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / burstFrames);
            burst[i] = static_cast<float>(0.5 * window * std::sin(2.0 * std::numbers::pi * 1000.0 * t));
        }
        const Channels out = rig.run(burst, burst, 512);

        size_t first = 0;
        // Finds the first frame that is not exactly 0 in both channels. If the output is silent,
        // the index stops at the end and the resulting 3000 ms fail the upper limit.
        while (first < frames && out[0][first] == 0.0f && out[1][first] == 0.0f)
            ++first;
        const double firstMs = 1000.0 * static_cast<double>(first) / sr;
        EXPECT_GE(firstMs, 50.0);
        EXPECT_LE(firstMs, 60.0);

        // Backward-integrated energy, in dB below its start; a straight line
        // fitted through -5 ... -35 dB gives the decay rate.
        std::vector<double> energy(frames + 1, 0.0);
        // energy[i] is what is left from frame i on, summed from the end; the extra last element
        // is the 0 it starts from. The sum never rises over time, while single samples jump about,
        // which makes a line fit possible.
        for (size_t i = frames; i-- > 0;)
            energy[i] = energy[i + 1] + double(out[0][i]) * out[0][i] + double(out[1][i]) * out[1][i];
        double sumT = 0.0, sumL = 0.0, sumTT = 0.0, sumTL = 0.0;
        int64_t count = 0;
        for (size_t i = 0; i < frames; ++i)
        {
            const double level = 10.0 * std::log10(energy[i] / energy[0]);
            // Leaves out the start, where the burst itself still shapes the curve, and the end,
            // where the level runs to minus infinity as the remaining energy reaches 0.
            if (level > -5.0 || level < -35.0)
                continue;
            const double t = static_cast<double>(i) / sr;
            sumT += t;
            sumL += level;
            sumTT += t * t;
            sumTL += t * level;
            ++count;
        }
        ASSERT_GT(count, 1000);
        const double n = static_cast<double>(count);
        // Least-squares slope in dB per second. A slope of -30 gives 60 / 30 = 2 s, the time to
        // fall by 60 dB.
        const double slope = (n * sumTL - sumT * sumL) / (n * sumTT - sumT * sumT);
        const double decaySeconds = -60.0 / slope;
        EXPECT_NEAR(decaySeconds, 2.0, 0.6);
    }
}

TEST(AmbienceProcess, SurroundBalanceAndRotation)
{
    const std::vector<float> left = noise(30000, 6);
    const std::vector<float> right = noise(30000, 7);

    ReverbRig frontOnly(true, {{P::kSurroundBalance, 1.0f}});
    const Channels front = frontOnly.run(left, right);
    // Balance at 1 has to silence the rear pair exactly, not just turn it down.
    EXPECT_TRUE(allZero(front[2]));
    EXPECT_TRUE(allZero(front[3]));
    EXPECT_FALSE(allZero(front[0]));

    ReverbRig plain(true);
    ReverbRig rotated(true, {{P::kSurroundRotate, 1.0f}});
    const Channels a = plain.run(left, right);
    const Channels b = rotated.run(left, right);
    // Rotated outputs 1 ... 4 carry front right, rear right, front left, rear
    // left.
    const size_t from[4] = {1, 3, 0, 2};
    // Both rigs get the same input, so rotation must only reorder the channels: b[0] is bit for
    // bit a[1].
    for (size_t c = 0; c < 4; ++c)
        EXPECT_TRUE(sameBits(b[c], a[from[c]])) << c;
}

}  // namespace
