// The moving read head, the choruses, the flanger and the phasers.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "effects/fx/fxreadhead.h"
#include "effects/fx/modulation/fx_chorus.h"
#include "effects/fx/modulation/fx_ensemble.h"
#include "effects/fx/modulation/fx_flanger.h"
#include "effects/fx/modulation/fx_phaser.h"
#include "effects/fx/modulation/fx_quadchorus.h"
#include "effects/fx/modulation/fx_spacechorus.h"
#include "effects/tests/fx/test_fx_helpers.h"

namespace
{

using fxtest::Stereo;

// Drives the modulation effects through setParameter, setSampleRate and fxtest::run, then looks at
// the samples left in the buffer or at members that the probe types make public. The glide rule of
// the read head is tested first on its own, because the delay tests build on it: a head that is
// still gliding gives no fixed delay, so they run silence through the effect before the impulse.
// The buffer is processed in place and the effect keeps its state from one run to the next. The
// last test hashes whole outputs and so notices changes that a tolerance would let pass.
template<typename Base>
struct HeadProbe : Base
{
    using Base::countdown;
};

// Besides the counter this opens the delay line, so that a test can read the step of a single head
// through line.head(0).
struct ChorusProbe : FX_Chorus
{
    using FX_Chorus::countdown;
    using FX_Chorus::line;
};

// The feedback member is the gain after scaling, which the display does not show: the text reads
// 75 % where the member holds -0.7125.
struct FlangerProbe : FX_Flanger
{
    using FX_Flanger::countdown;
    using FX_Flanger::feedback;
};

struct PhaserProbe : FX_Phaser
{
    using FX_Phaser::countdown;
};

// The write position moves down one cell per sample, so a head with step s gains 1 + s samples of
// distance each time. Target 100 gives s = 100/256 - 1 = -0.609375, and 256 x 0.390625 = 100. A
// target more than a period away would need a positive step; the head then stands still and gains
// the full 256.
TEST(ReadHead, GlidesToNearTargetsAndHoldsFarOnes)
{
    // A line of 1000 cells, the head on the write position (distance 0).
    const struct
    {
        float target;
        float step;
        float distanceAfterPeriod;
    } cases[] = {
        {100.0f, 100.0f / 256.0f - 1.0f, 100.0f},  // reached within one period
        {256.0f, 0.0f, 256.0f},                    // exactly one period away
        {600.0f, 0.0f, 256.0f},                    // too far: stands still
    };
    for (const auto& c : cases)
    {
        // Two cells more than the ring of 1000: index 1000 is the guard cell that fxWriteDown
        // fills when it wraps.
        std::vector<float> line(1002, 0.0f);
        FXReadHead head;
        int32_t write = 0;
        head.aim(c.target, write, 1000, 256);
        EXPECT_FLOAT_EQ(head.step, c.step) << c.target;
        for (int32_t i = 0; i < 256; ++i)
        {
            head.advance(1000);
            write = fxWriteDown(line.data(), write, 1000);
        }
        // The write position ends at 1000 - 256 = 744. A head that stood still is at 0, so the
        // difference is -744 and the wrap makes it 256; the gliding head is at 844, which gives
        // 100 directly.
        int32_t distance = head.position - write;
        if (distance < 0)
            distance += 1000;
        EXPECT_NEAR(static_cast<float>(distance) + head.fraction, c.distanceAfterPeriod, 1e-3f) << c.target;
    }
}

TEST(ReadHead, InterpolatesAcrossTheGuardCell)
{
    std::vector<float> line(6, 0.0f);
    for (int32_t i = 0; i < 4; ++i)
        line[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    int32_t write = 0;
    write = fxWriteDown(line.data(), write, 4);  // wraps: guard cell copies cell 0
    EXPECT_EQ(write, 3);
    EXPECT_EQ(line[4], 1.0f);
    FXReadHead head;
    head.position = 3;
    head.fraction = 0.5f;
    // Half way between cell 3 (4.0) and the guard cell (1.0) is 2.5. Without the copy the head
    // would blend with the 0.0 the guard held before and give 2.0, an error at the seam of the
    // ring.
    EXPECT_FLOAT_EQ(head.read(line.data()), 2.5f);
}

// A counter that shows the full period after one sample proves that the update ran on that very
// sample and reloaded it. If the first update waited for a period to pass, the effect would start
// on values that do not yet follow its settings.
TEST(Modulation, FirstSampleRunsAControlUpdate)
{
    ChorusProbe chorus;
    HeadProbe<FX_Ensemble> ensemble;
    HeadProbe<FX_QuadChorus> quad;
    HeadProbe<FX_SpaceChorus> space;
    FlangerProbe flanger;
    PhaserProbe phaser;
    // The table holds the address of each counter, not its value, since the counters are read only
    // after the run.
    const struct
    {
        FX* fx;
        const int32_t* countdown;
        int32_t period;
    } cases[] = {{&chorus, &chorus.countdown, 256},   {&ensemble, &ensemble.countdown, 32},
                 {&quad, &quad.countdown, 256},       {&space, &space.countdown, 256},
                 {&flanger, &flanger.countdown, 256}, {&phaser, &phaser.countdown, 32}};
    for (const auto& c : cases)
    {
        c.fx->setSampleRate(44100.0f);
        Stereo one(1);
        fxtest::run(*c.fx, one);
        EXPECT_EQ(*c.countdown, c.period) << fxtest::name(*c.fx, -1);
    }
    // A negative step shows that the update aimed the head at a target within reach; a head that
    // stands still has step 0.
    EXPECT_LT(chorus.line.head(0).step, 0.0f);
}

// The pre-delay comes on top of one fixed sample. 24.0 ms at 44100 Hz is 1058.4 samples, which
// puts the tap at 1059.4: sample 1059 gets 0.6 of the impulse and sample 1060 gets 0.4. With the
// wet gain the left channel shows 0.5 x 0.6 = 0.3 there.
TEST(Modulation, ChorusPreDelayOfZeroStillDelaysOneSample)
{
    // No sweep (depth 0): the heads settle at the pre-delay, whose fraction
    // splits an impulse between two neighbouring samples (wet gain 0.5).
    const struct
    {
        float preDelay;
        int64_t delay;
        float first;  // share of the impulse at the first delayed sample
        const char* text;
    } cases[] = {{0.0f, 1, 1.0f, " 0.0 ms"}, {1.0f, 1059, 0.6f, "24.0 ms"}};
    for (const auto& c : cases)
    {
        FX_Chorus chorus;
        chorus.setParameter(0, 1.0f);
        chorus.setParameter(3, 0.0f);
        chorus.setParameter(4, c.preDelay);
        chorus.setSampleRate(44100.0f);
        EXPECT_EQ(fxtest::display(chorus, 4), c.text);
        // A far head gains only one sample of delay per sample, so reaching 1059.4 from 0 takes
        // more than four periods of 256. An impulse sent before that would meet a moving head and
        // come out at another place.
        Stereo settle(44100);
        fxtest::run(chorus, settle);
        Stereo signal = fxtest::impulse(4096, 0, true, false);
        fxtest::run(chorus, signal);
        EXPECT_EQ(fxtest::firstAbove(signal.left, 1e-3f), c.delay) << c.preDelay;
        // The impulse enters on the left only, yet the right output must answer at the same
        // sample.
        EXPECT_EQ(fxtest::firstAbove(signal.right, 1e-3f), c.delay) << c.preDelay;
        EXPECT_NEAR(signal.left[static_cast<size_t>(c.delay)], 0.5f * c.first, 1e-3f) << c.preDelay;
    }
}

TEST(Modulation, FlangerFeedsBackNegativelyAndSubtracts)
{
    FlangerProbe flanger;
    flanger.setParameter(0, 1.0f);
    flanger.setParameter(3, 0.0f);   // no sweep
    flanger.setParameter(5, 0.05f);  // 30 whole frames at 50000 Hz
    // At 44100 Hz the same 0.60 ms would be 26.46 samples, and interpolation would spread the echo
    // over two samples, neither of them reaching the -0.5 expected below.
    flanger.setSampleRate(50000.0f);
    // The slot is left at its default of 75 %. The factor 0.95 keeps the size of the loop gain
    // below 1, so that the echoes die away.
    EXPECT_FLOAT_EQ(flanger.feedback, -0.95f * 0.75f);
    EXPECT_EQ(fxtest::display(flanger, 5), "0.60 ms");
    Stereo settle(50000);
    fxtest::run(flanger, settle);
    Stereo signal = fxtest::impulse(4096, 0, true, false);
    fxtest::run(flanger, signal);
    const int64_t echo = fxtest::firstAbove(signal.left, 1e-3f);
    EXPECT_EQ(echo, 30);
    // Wet 0.5: minus half the impulse, then the fed-back echo with the sign
    // flipped again.
    EXPECT_NEAR(signal.left[static_cast<size_t>(echo)], -0.5f, 1e-3f);
    const int64_t second = fxtest::firstAbove(signal.left, 1e-3f, static_cast<size_t>(echo) + 1);
    // firstAbove returns -1 when no sample passes the threshold. As an index that would become a
    // huge number, so the test has to stop here.
    ASSERT_GT(second, echo);
    // -0.5 x -0.7125 is about +0.36; only the sign is checked.
    EXPECT_GT(signal.left[static_cast<size_t>(second)], 0.0f);
    EXPECT_EQ(fxtest::firstAbove(signal.right, 1e-3f), -1);
}

TEST(Modulation, PhaserBelowTwentyKilohertzRunsAsAtTwenty)
{
    Stereo input(8192);
    for (size_t i = 0; i < input.left.size(); ++i)
    {
        input.left[i] = std::sin(0.05f * static_cast<float>(i));
        input.right[i] = std::cos(0.031f * static_cast<float>(i));
    }
    FX_Phaser low;
    FX_Phaser reference;
    for (FX_Phaser* p : {&low, &reference})
        p->setParameter(4, 0.6f);
    // 11025 Hz lies below the floor and 20000 Hz exactly on it, so both phasers must end up with
    // the same coefficients and, from equal input, give equal bits.
    low.setSampleRate(11025.0f);
    reference.setSampleRate(20000.0f);
    Stereo a = input;
    Stereo b = input;
    fxtest::run(low, a);
    fxtest::run(reference, b);
    EXPECT_EQ(std::memcmp(a.left.data(), b.left.data(), a.left.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(a.right.data(), b.right.data(), a.right.size() * sizeof(float)), 0);
    // Without this check two phasers that merely pass their input through would satisfy the
    // comparisons above.
    EXPECT_NE(std::memcmp(a.left.data(), input.left.data(), a.left.size() * sizeof(float)), 0);
}

TEST(Modulation, SlotNamesAndTexts)
{
    FX_Chorus chorus;
    FX_Ensemble ensemble;
    FX_Flanger flanger;
    FX_Phaser phaser;
    FX_QuadChorus quad;
    FX_SpaceChorus space;
    const struct
    {
        FX* fx;
        int32_t slot;
        const char* name;
        const char* text;
    } cases[] = {
        {&chorus, 1, "", "0 %"},           {&chorus, 2, "Rate", "1.00 s"},    {&ensemble, 4, "Shimmer", "0 %"},
        {&ensemble, 5, "Width", "0 %"},    {&flanger, 3, "Depth", "6.00 ms"}, {&flanger, 4, "Feedback", "75 %"},
        {&phaser, 5, "Stereo", "180\xA1"}, {&phaser, 6, "Centre", "50 %"},    {&quad, 5, "Tone", "-100 %"},
        {&quad, 6, "Feedback", "0 %"},     {&space, 5, "Crossover", "0 %"},   {&space, 4, "Pre Del", " 0.0 ms"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fxtest::name(*c.fx, c.slot), c.name) << c.name;
        EXPECT_EQ(fxtest::display(*c.fx, c.slot), c.text) << c.name;
    }
}

// FNV-1a over the bit patterns of both channels: any change of any output
// sample changes the value.
uint64_t fingerprint(const Stereo& s)
{
    // The start value and the multiplier below are the standard pair for 64-bit FNV; with another
    // pair none of the recorded values would hold.
    uint64_t hash = 14695981039346656037ull;
    // The whole left channel goes in before the right one, so exchanging two different channels
    // changes the value as well.
    for (const std::vector<float>* channel : {&s.left, &s.right})
        for (const float value : *channel)
        {
            uint32_t bits = 0;
            // Hashes the bit pattern and not the number: -0.0 and 0.0 compare equal but must count
            // as a difference here.
            std::memcpy(&bits, &value, sizeof bits);
            for (int32_t byte = 0; byte < 4; ++byte)
            {
                // Shifting takes the lowest byte first whatever the byte order of the machine. The
                // XOR has to come before the multiplication; the other order is plain FNV-1 and
                // gives other values.
                hash ^= (bits >> (8 * byte)) & 0xFFu;
                hash *= 1099511628211ull;
            }
        }
    return hash;
}

// The fingerprint of an effect's output for a noise signal with an impulse,
// run in blocks that do not divide the control period, once at the given
// settings and then on after a change of every slot (sync stays off).
uint64_t runFingerprint(FX& fx, float rate, const std::vector<float>& settings, int32_t block)
{
    // Slot 1 is the sync switch. Both loops leave it out, because 1 - 0.0 would turn it on for the
    // second half.
    fx.setParameter(1, 0.0f);
    for (size_t slot = 0; slot < settings.size(); ++slot)
        if (slot != 1)
            fx.setParameter(static_cast<int32_t>(slot), settings[slot]);
    fx.setSampleRate(rate);
    Stereo first = fxtest::noise(6000, 0.5f, 11);
    first.left[100] = 1.0f;
    fxtest::run(fx, first, block);
    // Each setting x becomes 1 - x: 0.8 turns into 0.2, while 0.5 stays as it is. setSampleRate is
    // not called again, so the second half starts from the state the first one left and the hash
    // also covers changes made while running.
    for (size_t slot = 0; slot < settings.size(); ++slot)
        if (slot != 1)
            fx.setParameter(static_cast<int32_t>(slot), 1.0f - settings[slot]);
    Stereo second = fxtest::noise(6000, 0.5f, 12);
    fxtest::run(fx, second, block);
    first.left.insert(first.left.end(), second.left.begin(), second.left.end());
    first.right.insert(first.right.end(), second.right.begin(), second.right.end());
    return fingerprint(first);
}

TEST(Modulation, OutputsKeepTheirRecordedBits)
{
    // Recorded from the choruses and the flanger as they stood before their
    // delay lines were shared; the sharing must not move a single bit.
    const std::vector<float> settings[] = {
        {0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
        {0.8f, 0.0f, 0.9f, 1.0f, 0.0f, 0.3f, 0.7f},
        {0.3f, 0.0f, 0.1f, 0.6f, 1.0f, 0.85f, 0.2f},
    };
    const struct
    {
        // A factory and not an object, so that each case starts with a new effect; state left by
        // an earlier case would alter the hash.
        std::unique_ptr<FX> (*make)();
        float rate;
        size_t setting;
        int32_t block;
        // Exact values without tolerance: even a reordering of float additions that moves the last
        // bit of one sample can fail a case.
        uint64_t expected;
    } cases[] = {
        {&fxtest::make<FX_Chorus>, 44100.0f, 0, 256, 0x41980c06b77504cbull},
        {&fxtest::make<FX_Chorus>, 44100.0f, 1, 100, 0x5503599be97bfb60ull},
        {&fxtest::make<FX_Chorus>, 48000.0f, 2, 77, 0x2d54bdbfbbca27d6ull},
        {&fxtest::make<FX_Chorus>, 96000.0f, 1, 1000, 0x781c298ca274a1feull},
        {&fxtest::make<FX_Chorus>, 22050.0f, 2, 33, 0x7b2685489455b105ull},
        {&fxtest::make<FX_Ensemble>, 44100.0f, 0, 256, 0x40c286013d95325eull},
        {&fxtest::make<FX_Ensemble>, 44100.0f, 1, 100, 0xaafe0bf6c4c08ed8ull},
        {&fxtest::make<FX_Ensemble>, 48000.0f, 2, 77, 0x3be297e0f103a5acull},
        {&fxtest::make<FX_Ensemble>, 96000.0f, 1, 1000, 0x9f46310d4b11a3ebull},
        {&fxtest::make<FX_Ensemble>, 22050.0f, 2, 33, 0xe90527a58aa3dc11ull},
        {&fxtest::make<FX_Flanger>, 44100.0f, 0, 256, 0xd6cc7e6a1feccc67ull},
        {&fxtest::make<FX_Flanger>, 44100.0f, 1, 100, 0x6002d9c8f9ddd8b2ull},
        {&fxtest::make<FX_Flanger>, 48000.0f, 2, 77, 0x8ad16619b26ea868ull},
        {&fxtest::make<FX_Flanger>, 96000.0f, 1, 1000, 0x8db49e0df5e42523ull},
        {&fxtest::make<FX_Flanger>, 22050.0f, 2, 33, 0xc53affa0f955edbaull},
        {&fxtest::make<FX_QuadChorus>, 44100.0f, 0, 256, 0x75d9854e7f82c76bull},
        {&fxtest::make<FX_QuadChorus>, 44100.0f, 1, 100, 0x24b358f3cff6df17ull},
        {&fxtest::make<FX_QuadChorus>, 48000.0f, 2, 77, 0xe02107b1dcad6025ull},
        {&fxtest::make<FX_QuadChorus>, 96000.0f, 1, 1000, 0x6023b0253e594466ull},
        {&fxtest::make<FX_QuadChorus>, 22050.0f, 2, 33, 0xdbd3d190c6dd59e5ull},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<FX> fx = c.make();
        const uint64_t got = runFingerprint(*fx, c.rate, settings[c.setting], c.block);
        // std::hex stays in force for the integers that follow it, so the hash is printed last and
        // the setting and block size remain decimal.
        EXPECT_EQ(got, c.expected) << fxtest::name(*fx, -1) << " at " << c.rate << " Hz, settings " << c.setting
                                   << ", blocks of " << c.block << ": 0x" << std::hex << got;
    }
}

}  // namespace
