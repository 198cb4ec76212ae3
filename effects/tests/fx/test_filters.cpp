// The wah, talk box and the two equalisers: control settling and rate floors,
// the formant table position, lazy band updates and the output clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/fx/filter/fx_paraeq.h"
#include "effects/fx/filter/fx_shelfeq.h"
#include "effects/fx/filter/fx_talkbox.h"
#include "effects/fx/filter/fx_wah.h"
#include "effects/tests/fx/test_fx_helpers.h"

namespace
{

using fxtest::noise;
using fxtest::Stereo;

// Checks the filter effects through their output and their inner state: each probe derives from an
// effect and exposes inherited values such as the running mode, filter memories or coefficients.
// The sound tests set parameters by slot, call setSampleRate, push seeded noise through
// fxtest::run in blocks of 256 and then compare buffers or read that state. Since run works in
// place, the input is copied first where the comparison needs it.
struct ParaEQProbe : FX_ParaEQ
{
    int32_t currentMode() const { return mode; }
    bool statesClear() const
    {
        // Compares with exact zero, so a memory that has merely decayed to a small value still
        // counts as in use.
        for (const Band& band : bands)
            for (int32_t c = 0; c < 2; ++c)
                if (band.s1[c] != 0.0f || band.s2[c] != 0.0f || band.previous[c] != 0.0f)
                    return false;
        return true;
    }
    void runEmptyBlock()
    {
        // With zero frames, process does its start-of-block work but has no sample to read, so
        // null channel pointers suffice and freshly cleared states are not filled again.
        float* io[2] = {nullptr, nullptr};
        process(io, 0, 0.0);
    }
};

struct TalkBoxProbe : FX_TalkBox
{
    float formantK1() const { return k1; }
    float formantK2() const { return k2; }
    float step() const { return sampleTime; }
    // Sets the position directly, so values below zero can be tried without going through a
    // parameter.
    void moveTo(float position) { setFormants(position); }
};

struct WahProbe : FX_Wah
{
    float coefficient() const { return k; }
};

TEST(ParaEQ, NeutralSettingsPassBlocksBitExact)
{
    ParaEQProbe eq;
    // Slots 0, 2 and 5 are the output and the two band gains; 0.5 is the middle of -20 dB to +20
    // dB.
    for (int32_t slot : {0, 2, 5})
        eq.setParameter(slot, 0.5f);
    eq.setSampleRate(44100.0f);
    EXPECT_EQ(eq.currentMode(), 0);
    const Stereo input = noise(2048, 0.9f);
    Stereo output = input;
    fxtest::run(eq, output);
    // The vectors are compared float by float without tolerance, so a band running at unity gain
    // with rounding errors would fail.
    EXPECT_EQ(output.left, input.left);
    EXPECT_EQ(output.right, input.right);
}

TEST(ParaEQ, SingleBandRunsInBandOnesPlaceAndASecondBandClearsStates)
{
    // Band 2 alone, and the same settings given to band 1: identical output.
    ParaEQProbe second;
    // Slots 2, 3 and 4 hold gain, frequency and width of band 1, and 5, 6 and 7 the same for band
    // 2. A gain of 0.5 leaves band 1 idle.
    second.setParameter(2, 0.5f);
    second.setParameter(5, 0.8f);
    second.setParameter(6, 0.6f);
    second.setParameter(7, 0.3f);
    second.setSampleRate(44100.0f);
    ParaEQProbe first;
    first.setParameter(2, 0.8f);
    first.setParameter(3, 0.6f);
    first.setParameter(4, 0.3f);
    first.setParameter(5, 0.5f);
    first.setSampleRate(44100.0f);
    // The mode is already up to date after setSampleRate, before a block has run: 1 stands for one
    // active band, whichever it is.
    EXPECT_EQ(second.currentMode(), 1);
    EXPECT_EQ(first.currentMode(), 1);
    Stereo a = noise(4096, 0.5f);
    Stereo b = a;
    fxtest::run(second, a);
    fxtest::run(first, b);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    // Needed for the last check: if the states were clear already, finding them clear after the
    // switch would prove nothing.
    ASSERT_FALSE(second.statesClear());

    // Raising band 1 is picked up at the next block only.
    second.setParameter(2, 0.9f);
    EXPECT_EQ(second.currentMode(), 1);
    EXPECT_FALSE(second.statesClear());
    // The switch from one band to two happens at the start of process, where the memories left by
    // the single band are dropped.
    second.runEmptyBlock();
    EXPECT_EQ(second.currentMode(), 2);
    EXPECT_TRUE(second.statesClear());
}

TEST(ParaEQ, ValueTexts)
{
    struct Case
    {
        int32_t slot;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {3, 1.0f, "16.00 kHz"}, {3, 0.0f, "31 Hz"},    {6, 1.0f, "16.00 kHz"}, {4, 0.0f, "0.25 oct"},
        {7, 1.0f, "2.00 oct"},  {0, 1.0f, "+20.0 dB"}, {2, 0.0f, "-20.0 dB"},
    };
    FX_ParaEQ eq;
    for (const Case& c : cases)
    {
        eq.setParameter(c.slot, c.value);
        EXPECT_EQ(fxtest::display(eq, c.slot), c.text) << c.slot << " at " << c.value;
    }
    // Slot 1 has no name, and the wrapper leaves unnamed slots out of its parameter list.
    EXPECT_EQ(fxtest::name(eq, 1), "");
}

TEST(ShelfEQ, OutputStaysWithinTheClipAndNeutralSettingsPassTheInput)
{
    struct Case
    {
        float output, bass, treble;
    };
    const Case cases[] = {{1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}, {0.8f, 1.0f, 0.0f}, {0.5f, 0.5f, 0.5f}};
    // Noise up to 1.5 goes past full scale, so the clip is exercised even with neutral settings.
    const Stereo input = noise(8192, 1.5f);
    for (const Case& c : cases)
    {
        FX_ShelfEQ eq;
        eq.setParameter(0, c.output);
        eq.setParameter(2, c.bass);
        eq.setParameter(3, c.treble);
        eq.setSampleRate(44100.0f);
        Stereo output = input;
        fxtest::run(eq, output);
        const bool neutral = c.output == 0.5f && c.bass == 0.5f && c.treble == 0.5f;
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            ASSERT_LE(std::fabs(output.left[i]), 1.0f);
            ASSERT_LE(std::fabs(output.right[i]), 1.0f);
            if (neutral)
            {
                // Neutral means exact except for the clip: 0.4 must come out as 0.4, and 1.2 as
                // 1.0.
                ASSERT_EQ(output.left[i], std::clamp(input.left[i], -1.0f, 1.0f)) << i;
                ASSERT_EQ(output.right[i], std::clamp(input.right[i], -1.0f, 1.0f)) << i;
            }
        }
    }
}

TEST(TalkBox, VowelOffsetSitsOnItsStepAndNegativePositionsWrap)
{
    TalkBoxProbe box;
    box.setParameter(3, 0.5f);
    box.setParameter(4, 1.0f);
    box.setParameter(5, 0.5f);
    box.setSampleRate(44100.0f);
    Stereo signal = noise(4096, 0.5f);
    fxtest::run(box, signal);
    // Exact equality holds only if the settled position lies on the table step itself; a position
    // slightly beside it would blend in a neighbour.
    EXPECT_EQ(box.formantK1(), box.step() * 450.0f);
    EXPECT_EQ(box.formantK2(), box.step() * 680.0f);
    EXPECT_EQ(fxtest::display(box, 4), "OH");

    struct Case
    {
        float position;
        float same;
    };
    // The table position repeats every 18: -2.5 + 18 = 15.5, -20 + 36 = 16 and -36.25 + 54 =
    // 17.75.
    const Case cases[] = {{-2.5f, 15.5f}, {-18.0f, 0.0f}, {-20.0f, 16.0f}, {-36.25f, 17.75f}};
    for (const Case& c : cases)
    {
        box.moveTo(c.same);
        const float k1 = box.formantK1();
        const float k2 = box.formantK2();
        box.moveTo(c.position);
        EXPECT_NEAR(box.formantK1(), k1, 1e-6f) << c.position;
        EXPECT_NEAR(box.formantK2(), k2, 1e-6f) << c.position;
    }
}

TEST(Wah, PedalModeSettlesBetweenFloorAndCeiling)
{
    struct Case
    {
        float pedal;
        float hertz;
    };
    for (const Case c : {Case{0.0f, 1700.0f}, Case{1.0f, 14900.0f}})
    {
        WahProbe wah;
        wah.setParameter(5, 0.5f);  // "Pedal Wah"
        wah.setParameter(4, c.pedal);
        wah.setSampleRate(44100.0f);
        EXPECT_EQ(fxtest::display(wah, 5), "Pedal Wah");
        // One second of noise gives the smoothed pedal time to arrive before the coefficient is
        // read.
        Stereo signal = noise(44100, 0.3f);
        fxtest::run(wah, signal);
        // The coefficient is frequency over sample rate, so 1700 Hz gives about 0.0385 and 14900
        // Hz about 0.3379.
        EXPECT_NEAR(wah.coefficient(), c.hertz / 44100.0f, 1e-6f) << c.pedal;
    }
}

TEST(Wah, RatesBelowTheFloorRunAsTenKilohertz)
{
    const Stereo input = noise(8192, 0.5f);
    Stereo low = input;
    Stereo floor = input;
    FX_Wah a;
    // 8000 Hz lies below the floor, so this instance must match one set to 10000 Hz sample for
    // sample.
    a.setSampleRate(8000.0f);
    fxtest::run(a, low);
    FX_Wah b;
    b.setSampleRate(10000.0f);
    fxtest::run(b, floor);
    EXPECT_EQ(low.left, floor.left);
    EXPECT_EQ(low.right, floor.right);
}

}  // namespace
