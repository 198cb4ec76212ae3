// The reverb algorithms: their time laws, pre-delay and the gate of the
// non-linear reverb.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "effects/fx/reverb/fx_earlyref.h"
#include "effects/fx/reverb/fx_hallrev.h"
#include "effects/fx/reverb/fx_nonlinrev.h"
#include "effects/fx/reverb/fx_reverb.h"
#include "effects/tests/fx/test_fx_helpers.h"

namespace
{

using fxtest::Stereo;

// Checks the reverbs from two sides: the lengths and gains they derive from their settings, read
// through the probe types, and the output they give for an impulse. Each derived length is tied to
// 44100 Hz, so setSampleRate comes before it is read, while settings may change before or after
// that call. The impulse tests set the mix to 1, which leaves only the wet signal and lets its
// first sample, its level over time or its complete absence be judged directly.
struct HallProbe : FX_HallRev
{
    using FX_HallRev::combGain;
    using FX_HallRev::combTaps;
    using FX_HallRev::preDelay;
    using FX_HallRev::preDelayLine;
};

// evenUnit and gateSamples are functions, tapUnit is a stored value; the using declarations make
// all three callable or readable from a test.
struct GateProbe : FX_NonLinRev
{
    using FX_NonLinRev::evenUnit;
    using FX_NonLinRev::gateSamples;
    using FX_NonLinRev::tapUnit;
};

struct EarlyProbe : FX_EarlyRef
{
    using FX_EarlyRef::allpassGain;
    using FX_EarlyRef::baseLength;
};

TEST(Reverbs, HallPreDelayAndCombGain)
{
    HallProbe hall;
    hall.setSampleRate(44100.0f);
    hall.setParameter(3, 1.0f);
    // 17595 samples are about 399 ms at 44100 Hz.
    EXPECT_EQ(hall.preDelay, 17595);
    // The line must be longer than the largest pre-delay: a ring of n cells reaches back n - 1
    // samples at most, and a longer reach would wrap round to newer ones.
    EXPECT_LT(hall.preDelay, hall.preDelayLine.length());
    hall.setParameter(3, 0.0f);
    EXPECT_EQ(hall.preDelay, 0);

    // Copied before the time changes, as the loop below compares the live taps with these values.
    const int32_t combs[6] = {hall.combTaps[0], hall.combTaps[1], hall.combTaps[2],
                              hall.combTaps[3], hall.combTaps[4], hall.combTaps[5]};
    const struct
    {
        float time;
        float gain;
    } cases[] = {{0.0f, -0.58f}, {1.0f, -0.98f}};
    for (const auto& c : cases)
    {
        hall.setParameter(2, c.time);
        // The gain is negative but its size stays below 1 at both ends of the slot; at 1 or more
        // the combs would never decay.
        EXPECT_FLOAT_EQ(hall.combGain, c.gain);
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(hall.combTaps[k], combs[k]) << "comb lengths follow the rate only";
    }
    // 90 ms at 44100 Hz: 0.09 x 44100 = 3969.
    EXPECT_EQ(combs[0], 3969);
    // The texts show what the last writes left behind: time 1.0 from the final row of the table
    // and the pre-delay of 0 set further up.
    EXPECT_EQ(fxtest::display(hall, 2), "10.00 s");
    EXPECT_EQ(fxtest::display(hall, 3), "0 ms");
}

TEST(Reverbs, HallWithoutPreDelayAnswersAtOnce)
{
    // Mix 1: the output is the wet signal alone; the diffuser's direct path
    // carries the impulse (pre-delay 0) through its first stage at once.
    for (const float preDelay : {0.0f, 0.5f})
    {
        HallProbe hall;
        hall.setParameter(0, 1.0f);
        hall.setParameter(3, preDelay);
        hall.setSampleRate(44100.0f);
        // 20000 samples outlast even the longest pre-delay of 17595, so the answer falls inside
        // the buffer.
        Stereo signal = fxtest::impulse(20000, 0);
        fxtest::run(hall, signal);
        const int64_t first = fxtest::firstAbove(signal.left, 1e-4f);
        // Comparing with the member and not with a fixed number demands that nothing is added to
        // the pre-delay: for 0 the wet signal has to start at sample 0 itself.
        EXPECT_EQ(first, hall.preDelay) << preDelay;
    }
}

// The gate is 2520 samples per tap unit: 8 x 2520 = 20160 and 4 x 2520 = 10080. The unit is a
// whole number from 1 to 8 here, so the gate time moves in steps of about 57 ms. In these rows
// evenUnit() equals the unit.
TEST(Reverbs, NonLinearTapUnitAndGate)
{
    const struct
    {
        float time;
        int32_t unit;
        int32_t even;
        int32_t gate;
    } cases[] = {{0.0f, 1, 1, 2520}, {1.0f, 8, 8, 20160}, {0.5f, 4, 4, 10080}};
    for (const auto& c : cases)
    {
        GateProbe gate;
        gate.setParameter(2, c.time);
        gate.setSampleRate(44100.0f);
        EXPECT_EQ(gate.tapUnit, c.unit) << c.time;
        EXPECT_EQ(gate.evenUnit(), c.even) << c.time;
        EXPECT_EQ(gate.gateSamples(), c.gate) << c.time;
    }
}

TEST(Reverbs, NonLinearTailHoldsUntilTheGateAndThenDies)
{
    // Unlike a decaying reverb the gated one keeps its level up to the gate
    // time; once the diffuser has rung out after it, only a trace remains.
    const struct
    {
        float time;
        size_t gate;
        size_t quiet;
    } cases[] = {{0.0f, 2520, 20000}, {1.0f, 20160, 60000}};
    for (const auto& c : cases)
    {
        GateProbe gate;
        gate.setParameter(0, 1.0f);
        gate.setParameter(2, c.time);
        gate.setSampleRate(44100.0f);
        Stereo signal = fxtest::impulse(88200, 0);
        fxtest::run(gate, signal);
        // Largest size of either channel from sample from up to, but not including, sample to.
        const auto peak = [&](size_t from, size_t to)
        {
            float level = 0.0f;
            for (size_t i = from; i < to; ++i)
                level = std::max({level, std::fabs(signal.left[i]), std::fabs(signal.right[i])});
            return level;
        };
        const float whole = peak(0, signal.left.size());
        // The limits below are relative to this peak, so an absolute floor is needed to catch an
        // output that is far too quiet as a whole.
        EXPECT_GT(whole, 0.05f) << c.time;
        // Looks only at the second half of the gate time, where a decaying tail would already have
        // sunk.
        EXPECT_GT(peak(c.gate / 2, c.gate), 0.3f * whole) << c.time;
        EXPECT_LT(peak(c.quiet, signal.left.size()), 1e-4f * whole) << c.time;
    }
}

TEST(Reverbs, NonLinearTimeChangeClearsTheState)
{
    GateProbe gate;
    gate.setParameter(0, 1.0f);
    gate.setSampleRate(44100.0f);
    Stereo signal = fxtest::impulse(4096, 0);
    fxtest::run(gate, signal);
    // The default time is 0.28 s, about 12300 samples, so after 4096 the tail is still sounding.
    // With silence as input, whatever the change failed to clear would come out below, where exact
    // zeros are required.
    gate.setParameter(2, 0.5f);
    Stereo silence(4096);
    fxtest::run(gate, silence);
    for (size_t i = 0; i < silence.left.size(); ++i)
    {
        ASSERT_EQ(silence.left[i], 0.0f) << i;
        ASSERT_EQ(silence.right[i], 0.0f) << i;
    }
}

// The rows fit a square law: 10 + 1102.5 t x t gives 285.6 for t = 0.5, cut to 285, and 250 t x t
// gives 62.5, shown as 62. The gain falls in a straight line, 0.9 - 0.4 t. The 10 keeps the length
// above zero at time 0.
TEST(Reverbs, EarlyReflectionsBaseLength)
{
    const struct
    {
        float time;
        int32_t length;
        float gain;
        const char* text;
    } cases[] = {{0.0f, 10, 0.9f, "0 ms"}, {1.0f, 1112, 0.5f, "250 ms"}, {0.5f, 285, 0.7f, "62 ms"}};
    for (const auto& c : cases)
    {
        EarlyProbe early;
        early.setParameter(2, c.time);
        early.setSampleRate(44100.0f);
        EXPECT_EQ(early.baseLength, c.length) << c.time;
        EXPECT_FLOAT_EQ(early.allpassGain, c.gain) << c.time;
        EXPECT_EQ(fxtest::display(early, 2), c.text) << c.time;
    }
}

// Read straight after construction, so the table fixes the default settings as well as the
// wording; changing a default changes a text here.
TEST(Reverbs, SlotNamesAndTexts)
{
    FX_HallRev hall;
    FX_NonLinRev gate;
    FX_EarlyRef early;
    FX_Reverb reverb;
    const struct
    {
        FX* fx;
        int32_t slot;
        const char* name;
        const char* text;
    } cases[] = {
        {&hall, 1, "", "0 %"},          {&hall, 2, "Time", "1.69 s"}, {&hall, 3, "Pre Del", "100 ms"},
        {&hall, 4, "HF Damp", "25 %"},  {&hall, 5, "Low EQ", "0 %"},  {&hall, 6, "Hi EQ", "100 %"},
        {&gate, 2, "Time", "0.28 s"},   {&gate, 3, "Low EQ", "50 %"}, {&gate, 4, "High EQ", "25 %"},
        {&reverb, 2, "Time", "1.69 s"}, {&reverb, 0, "Mix", "50 %"},  {&early, 4, "High EQ", "25 %"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(fxtest::name(*c.fx, c.slot), c.name) << c.name;
        EXPECT_EQ(fxtest::display(*c.fx, c.slot), c.text) << c.name;
    }
}

}  // namespace
