// Distortion, overdrive, bit reduction, amp simulator and the L->R
// modulator: the clipper's shapes, DC removal, hold periods and bit masks,
// the cabinet taps, rate floors, pitch tracking through a record, and the
// modulator's mode switches and dry routing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "effects/fx/distortion/fx_ampsim.h"
#include "effects/fx/distortion/fx_degrade.h"
#include "effects/fx/distortion/fx_distort.h"
#include "effects/fx/distortion/fx_mod_l_r.h"
#include "effects/fx/distortion/fx_overdrive.h"
#include "effects/tests/fx/test_fx_helpers.h"

namespace
{

using fxtest::noise;
using fxtest::Stereo;

constexpr float kRate = 44100.0f;

struct DegradeProbe : FX_Degrade
{
    // Gives direct access to the value a hold aims for, without the hold period and the ramp in
    // between.
    float quantised(float v) const { return target(v); }
};

struct AmpSimProbe : FX_AmpSim
{
    int32_t delay() const { return feedbackDelay; }
    float fraction() const { return feedbackFraction; }
    float sustainFactor() const { return sustain; }
    // One less than the length of the feedback line: 2205 frames at 44100 Hz, or 50 ms.
    int32_t longestDelay() const { return feedbackCycle - 1; }
    // The cabinet filter input w of one mono frame from clear states.
    float cabinetInput(float u)
    {
        // Null channels are good enough here because a block of zero frames has no sample to read
        // or write.
        float* io[2] = {nullptr, nullptr};
        process(io, 0, 0.0);  // places the tap read indexes
        float w = 0.0f;
        // The result comes back through the reference w. It means a first frame only on a fresh
        // object, since the call also advances the channel's state.
        runChannel(channels[0], u, true, w);
        return w;
    }
    // Repeats the effect's stage ahead of the cabinet: the input plus its driven copy, limited
    // unevenly to -0.3 and 0.6. It has to follow any change to that stage, or the expected values
    // drift from it.
    float preFilterOutput(float u) const { return u + std::clamp(drive * u, -0.3f, 0.6f) + denormalOffset; }
};

struct ModProbe : FX_Mod_L_R
{
    float detector() const { return e; }
    bool bandsClear() const
    {
        // A static object is zeroed, padding included, before it is initialised, so comparing
        // whole records byte by byte works. A negative zero would count as not clear.
        static const BandRecord clear{};
        for (const BandRecord& b : bands)
            if (std::memcmp(&b, &clear, sizeof(b)) != 0)
                return false;
        return true;
    }
    // Returns a copy, so a record taken now can be compared with the state after later blocks.
    BandRecord band(int32_t k) const { return bands[k]; }
    // Lets the effect react to a new mode without running a frame, so resets can be observed
    // before new samples cover them up.
    void emptyBlock()
    {
        float* io[2] = {nullptr, nullptr};
        process(io, 0, 0.0);
    }
};

TEST(Distort, ClipperShapes)
{
    struct Case
    {
        float c, shape, w;
    };
    // The rows fit w = c³ + shape * (c - c³) with c first limited to -1..1. For c = 0.5 and shape
    // 2 that is 0.125 + 2 * 0.375 = 0.875. Shape 0 is the plain cube, shape 1 a straight line, and
    // at full level the shape has no effect.
    const Case cases[] = {
        {1.0f, 0.0f, 1.0f},   {1.0f, 0.37f, 1.0f},  {-1.0f, 1.0f, -1.0f}, {1.5f, 0.0f, 1.0f},
        {-7.0f, 0.5f, -1.0f}, {0.5f, 0.0f, 0.125f}, {-0.5f, 1.0f, -0.5f}, {0.5f, 2.0f, 0.875f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FX_Distort::clip(c.c, c.shape), c.w) << c.c << " " << c.shape;
}

TEST(Distort, NeutralToneAppliesNoPreFilter)
{
    struct Case
    {
        float tone;
        float bias;
        // Tones from 0.49 to 0.51 count as neutral; 0.3 and 0.7 must change the signal.
        bool filtered;
    };
    // Drive 1 and output 0.5: the wet path is 0.5 clip(v).
    const Case cases[] = {
        {0.49f, 0.5f, false}, {0.5f, 0.5f, false}, {0.51f, 0.25f, false}, {0.3f, 0.5f, true}, {0.7f, 0.5f, true}};
    // The expected curve below has no limit at full level, so the input has to stay within it.
    const Stereo input = noise(4096, 0.9f);
    for (const Case& c : cases)
    {
        FX_Distort distort;
        distort.setParameter(0, 1.0f);
        distort.setParameter(2, 0.0f);
        distort.setParameter(3, c.bias);
        distort.setParameter(4, 1.0f);
        distort.setParameter(5, c.tone);
        distort.setSampleRate(kRate);
        Stereo output = input;
        fxtest::run(distort, output);
        float worst = 0.0f;
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            const float v = input.left[i];
            // Bias 0.5 gives the straight line and 0.25 the cube, so one of the neutral rows
            // checks the bent curve as well.
            const float expected = 0.5f * (c.bias == 0.5f ? v : v * v * v);
            worst = std::max(worst, std::fabs(output.left[i] - expected));
        }
        // The two limits lie far apart, so rounding can't pass for a filter nor a filter for
        // rounding.
        if (c.filtered)
            EXPECT_GT(worst, 0.01f) << c.tone;
        else
            EXPECT_LT(worst, 1e-6f) << c.tone;
    }
}

TEST(Overdrive, SilenceSettlesAtZero)
{
    for (float bias : {0.0f, 0.3f, 0.5f, 0.8f, 1.0f})
    {
        FX_Overdrive overdrive;
        overdrive.setParameter(0, 1.0f);
        overdrive.setParameter(3, bias);
        overdrive.setParameter(4, 1.0f);
        overdrive.setSampleRate(kRate);
        Stereo signal = fxtest::impulse(44100, 10);
        fxtest::run(overdrive, signal);
        // The signal is one second long with a single impulse near its start. A constant offset
        // left behind by a bias would still stand in the last sample.
        EXPECT_LT(std::fabs(signal.left.back()), 1e-6f) << bias;
        EXPECT_LT(std::fabs(signal.right.back()), 1e-6f) << bias;
    }
}

TEST(Degrade, HoldPeriodFollowsTheRate)
{
    struct Case
    {
        float rate;
        int32_t period;
    };
    // The slot runs backwards: 1 renews the held value on each frame, 0 only after 45 frames.
    for (const Case c : {Case{1.0f, 1}, Case{0.0f, 45}, Case{0.5f, 7}})
    {
        FX_Degrade degrade;
        degrade.setParameter(0, 1.0f);
        degrade.setParameter(2, c.rate);
        degrade.setParameter(3, 0.0f);
        degrade.setParameter(4, 1.0f);  // no slew limit
        degrade.setParameter(5, 1.0f);  // compand: no offsets
        degrade.setSampleRate(kRate);
        Stereo signal(200, 1.0f);
        fxtest::run(degrade, signal);
        // The output ramps by one step per frame until the next hold.
        const float first = signal.left[0];
        // Counts how long the output keeps rising by its first step. With a period of 7, frames 0
        // to 6 rise alike and frame 7 breaks the pattern; with a period of 1, frame 1 already
        // does. The limit of 200 keeps the search inside the signal.
        int32_t change = 1;
        while (change < 200 && std::fabs(signal.left[change] - signal.left[change - 1] - first) < 1e-6f)
            ++change;
        EXPECT_EQ(change, c.period) << c.rate;
    }
}

TEST(Degrade, DepthMaskAndOffsets)
{
    struct Case
    {
        float depth;
        float mode;
        const char* text;
        bool quantises;
        float offset;  // target(v) - v without quantising
    };
    // The texts follow 16 minus ten times the depth, so 0.6 reads 10 bit. Text and quantising
    // don't start together: at depth 0.1 the text says 15 bit while the values still pass
    // unrounded. In that range mode 0 adds 0.0001 and mode 1 adds nothing.
    const Case cases[] = {
        {0.0f, 1.0f, "16 bit", false, 0.0f}, {0.05f, 1.0f, "16 bit", false, 0.0f},
        {0.1f, 1.0f, "15 bit", false, 0.0f}, {0.1f, 0.0f, "15 bit", false, 0.0001f},
        {1.0f, 0.0f, "6 bit", true, 0.0f},   {0.6f, 1.0f, "10 bit", true, 0.0f},
    };
    for (const Case& c : cases)
    {
        DegradeProbe degrade;
        degrade.setParameter(3, c.depth);
        degrade.setParameter(5, c.mode);
        EXPECT_EQ(fxtest::display(degrade, 3), c.text);
        int32_t moved = 0;
        for (float v : {-0.9f, -0.31f, -0.0123f, 0.0f, 0.0457f, 0.5f, 0.77f})
        {
            const float q = degrade.quantised(v);
            if (!c.quantises)
            {
                EXPECT_NEAR(q - v, c.offset, 2e-6f) << c.depth << " " << v;
            }
            // Counts the values that were visibly moved. More than three of seven is enough,
            // because a value may happen to lie on the grid, as zero can.
            moved += std::fabs(q - v) > 1e-4f ? 1 : 0;
        }
        if (c.quantises)
        {
            EXPECT_GT(moved, 3) << c.depth;
        }
    }
}

TEST(AmpSim, ZeroTapsReadTheSampleJustWritten)
{
    struct Case
    {
        float model;
        const char* text;
        float tapSum;  // hp times this is the cabinet input a
    };
    // The extra 0.01 moves the slot off the boundary at 5 / 7.9, where rounding could tip it into
    // the neighbouring model.
    for (const Case c : {Case{5.0f / 7.9f + 0.01f, "Dark1", 2.52f}, Case{0.0f, "AC", 1.0f}})
    {
        AmpSimProbe amp;
        amp.setParameter(2, c.model);
        amp.setSampleRate(kRate);
        EXPECT_EQ(fxtest::display(amp, 2), c.text);
        const float hp = amp.preFilterOutput(0.1f);
        // From clear states the line holds nothing but the sample just written. A zero-length tap
        // that read before the write would fetch 0, and the sum would fall short of, say, 2.52
        // times hp.
        EXPECT_NEAR(amp.cabinetInput(0.1f), c.tapSum * hp, 1e-5f) << c.text;
    }
}

TEST(AmpSim, RatesBelowTheFloorRunAsEighteenKilohertz)
{
    const Stereo input = noise(8192, 0.5f);
    Stereo low = input;
    Stereo floor = input;
    for (auto [rate, signal] : {std::pair{16000.0f, &low}, std::pair{18000.0f, &floor}})
    {
        FX_AmpSim amp;
        amp.setParameter(4, 0.7f);
        amp.setParameter(6, 1.0f);
        amp.setSampleRate(rate);
        fxtest::run(amp, *signal);
    }
    // Equality to the last bit means that 16000 Hz is treated as 18000 Hz throughout, not just in
    // one coefficient.
    EXPECT_EQ(low.left, floor.left);
    EXPECT_EQ(low.right, floor.right);
}

TEST(AmpSim, FeedbackDelayTracksTheLinkedPitch)
{
    AmpSimProbe amp;
    amp.setParameter(4, 1.0f);
    amp.setSampleRate(kRate);
    float record[2] = {0.0f, 0.0f};
    // Called once; the loop then changes the record in place. The effect must read through this
    // pointer on each run, and the array has to live as long as it does.
    amp.setLink(record);
    struct Case
    {
        float hertz;  // 0: no note
        int32_t delay;
        float fraction;
        float sustain;
    };
    // The delay is the rate divided by the pitch: 44100 / 440 = 100.227, split into 100 frames and
    // a fraction of 0.227. At 5 Hz it would be 8820 frames, so it is held at the longest delay
    // with no fraction.
    const Case cases[] = {
        {440.0f, 100, 0.2273f, 0.99f},
        {0.0f, 100, 0.2273f, 0.0f},  // no note: the delay stays, the sustain goes
        {110.0f, 400, 0.9091f, 0.99f},
        {5.0f, amp.longestDelay(), 0.0f, 0.99f},  // longer than the line
    };
    Stereo signal = noise(256, 0.5f);
    for (const Case& c : cases)
    {
        // The record carries the natural logarithm of the pitch over 16.3516 Hz. A pitch of 0 has
        // no finite logarithm, so "no note" is written as a fixed low value.
        record[0] = c.hertz > 0.0f ? std::log(c.hertz / 16.3516f) : -9.0f;
        fxtest::run(amp, signal);
        EXPECT_EQ(amp.delay(), c.delay) << c.hertz;
        EXPECT_NEAR(amp.fraction(), c.fraction, 2e-3f) << c.hertz;
        EXPECT_EQ(amp.sustainFactor(), c.sustain) << c.hertz;
        // With a sustain of 0.99 the loop nearly keeps its level, and a jump in delay must not
        // make it run away.
        for (float v : signal.left)
            ASSERT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(amp.longestDelay(), 2205);
}

TEST(ModLR, VocoderClearsItsBandsOnceAndOtherSwitchesResetTheDetector)
{
    ModProbe mod;
    mod.setParameter(2, 1.0f);  // vocoder
    mod.setSampleRate(kRate);
    Stereo signal = noise(1024, 0.5f);
    fxtest::run(mod, signal);
    ASSERT_FALSE(mod.bandsClear());
    // A copy of one band's state as the vocoder left it, to show below what the next mode leaves
    // alone.
    const auto kept = mod.band(3);
    auto now = kept;

    mod.setParameter(2, 0.0f);  // ring modulation
    mod.emptyBlock();
    // Changing the mode resets the detector at once, while the band compared next keeps its old
    // contents.
    EXPECT_EQ(mod.detector(), 0.0f);
    now = mod.band(3);
    EXPECT_EQ(std::memcmp(&kept, &now, sizeof(kept)), 0);
    signal = noise(512, 0.5f, 9);
    fxtest::run(mod, signal);
    EXPECT_NE(mod.detector(), 0.0f);

    mod.setParameter(2, 0.4f);  // envelope modulation
    EXPECT_EQ(fxtest::display(mod, 2), "Env Mod");
    mod.emptyBlock();
    EXPECT_EQ(mod.detector(), 0.0f);
    // Modes other than the vocoder leave stale bands behind; they are cleared on the way back in,
    // as the next step shows.
    EXPECT_FALSE(mod.bandsClear());

    mod.setParameter(2, 1.0f);
    mod.emptyBlock();
    EXPECT_TRUE(mod.bandsClear());
    signal = noise(512, 0.5f, 10);
    fxtest::run(mod, signal);
    const auto running = mod.band(1);
    mod.emptyBlock();  // same mode: nothing cleared
    now = mod.band(1);
    EXPECT_EQ(std::memcmp(&running, &now, sizeof(running)), 0);
}

TEST(ModLR, ThruRoutesTheDryInputs)
{
    struct Case
    {
        float thru;
        const char* text;
        // True takes the left input for that output, false the right one: "Left" and "Right" send
        // one input to both sides, "Stereo" keeps them apart.
        bool leftToLeft, leftToRight;
    };
    const Case cases[] = {{0.0f, "Left", true, true}, {0.5f, "Stereo", true, false}, {1.0f, "Right", false, false}};
    for (const Case& c : cases)
    {
        FX_Mod_L_R mod;
        mod.setParameter(0, 0.0f);  // dry only
        mod.setParameter(2, 0.0f);
        mod.setParameter(5, c.thru);
        mod.setSampleRate(kRate);
        EXPECT_EQ(fxtest::display(mod, 5), c.text);
        const Stereo input = noise(256, 0.5f);
        Stereo output = input;
        fxtest::run(mod, output);
        // With the mix at 0 nothing may be computed on the dry path, so the outputs are exact
        // copies.
        EXPECT_EQ(output.left, c.leftToLeft ? input.left : input.right) << c.text;
        EXPECT_EQ(output.right, c.leftToRight ? input.left : input.right) << c.text;
    }
}

}  // namespace
