// Tremolo, stereo width, rotary speaker and the pitch shifters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "effects/fx/modulation/fx_detune.h"
#include "effects/fx/modulation/fx_pantrem.h"
#include "effects/fx/modulation/fx_pitch.h"
#include "effects/fx/modulation/fx_rotary.h"
#include "effects/fx/modulation/fx_stereo.h"
#include "effects/tests/fx/test_fx_helpers.h"

namespace
{

using fxtest::Stereo;

// Runs the tremolo, the width effect, the rotary speaker and the pitch shifters on inputs whose
// right answer can be worked out: constant ones that turn the output into the gain curve, impulses
// that mark a delay, a sine whose zero crossings tell the pitch. Parameters are set, setSampleRate
// prepares the effect, and fxtest::run then overwrites the buffer, so a test that compares with
// the input keeps a copy. Where two runs have to agree, sameBits compares them without tolerance.
// The probe types open members that the output alone would not show.
struct RotaryProbe : FX_Rotary
{
    using FX::sampleRate;
    using FX_Rotary::drumPhase;
    using FX_Rotary::hornPhase;
    using FX_Rotary::modDepth;
    using FX_Rotary::reflection;
};

// Opens the delay offset and the window length, since the expected offset depends on half the
// window.
struct PitchProbe : FX_Pitch
{
    using FX_Pitch::offset;
    using FX_Pitch::window;
};

// The sizes are compared first because memcmp takes its length from a alone and would read past
// the end of a shorter b. Comparing bits also tells -0.0 from 0.0 and accepts equal NaNs, unlike a
// comparison of floats.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(PanTremolo, ZeroDepthPassesAndSetUpFadesIn)
{
    FX_PanTrem tremolo;
    tremolo.setParameter(0, 0.0f);
    tremolo.setSampleRate(44100.0f);
    Stereo input(1024);
    // The added 1e-3 keeps sample 0 away from zero, where the sine alone would be 0. A fade from
    // silence would therefore already show at the first sample.
    for (size_t i = 0; i < input.left.size(); ++i)
        input.left[i] = input.right[i] = std::sin(0.1f * static_cast<float>(i)) + 1e-3f;
    Stereo passed = input;
    fxtest::run(tremolo, passed);
    EXPECT_TRUE(sameBits(passed.left, input.left));
    EXPECT_TRUE(sameBits(passed.right, input.right));

    tremolo.setParameter(0, 0.5f);
    // Setting up again restarts the fade, so the gain begins at 0 even though the effect has been
    // running. With an input of ones the output is the gain itself.
    tremolo.setSampleRate(44100.0f);
    Stereo ones(512, 1.0f);
    fxtest::run(tremolo, ones);
    EXPECT_EQ(ones.left[0], 0.0f);
    // A straight ramp from silence to the first target over 256 samples.
    const float step = ones.left[1];
    EXPECT_GT(step, 0.0f);
    // With the first sample at 0, sample i has to be i steps high; sample 255 is the last one
    // checked, one step before the target.
    for (size_t i = 1; i < 256; ++i)
        EXPECT_NEAR(ones.left[i], step * static_cast<float>(i), 1e-5f) << i;
}

TEST(PanTremolo, TriangleShapeSwingsBetweenZeroAndOneAndAHalf)
{
    FX_PanTrem tremolo;
    tremolo.setParameter(0, 1.0f);
    tremolo.setParameter(4, 0.25f);  // s = 0
    tremolo.setSampleRate(44100.0f);
    Stereo ones(88200, 1.0f);
    // The first 4410 samples are left out below because the fade from 0 would otherwise supply the
    // minimum. The remaining 1.9 seconds still hold a full cycle at 1 Hz.
    fxtest::run(tremolo, ones);
    // 1 Hz: the gain touches the clip at 1.5 and comes within a control
    // step (3 x 512 / 44100) of 0.
    const auto [low, high] = std::minmax_element(ones.left.begin() + 4410, ones.left.end());
    EXPECT_GE(*low, 0.0f);
    // One control step is 3 x 512 / 44100 = 0.0348, just under this limit.
    EXPECT_LT(*low, 0.035f);
    EXPECT_NEAR(*high, 1.5f, 1e-4f);
    EXPECT_EQ(fxtest::display(tremolo, 4), "-50 %");
    EXPECT_EQ(fxtest::display(tremolo, 3), "180 deg");
}

TEST(StereoWidth, DefaultsOutputTheScaledMid)
{
    for (const float mode : {0.0f, 0.3f})  // "Adjust" and "Swap"
    {
        FX_Stereo stereo;
        stereo.setParameter(7, mode);
        stereo.setSampleRate(44100.0f);
        Stereo signal(2048);
        for (size_t i = 0; i < signal.left.size(); ++i)
        {
            signal.left[i] = std::sin(0.02f * static_cast<float>(i));
            signal.right[i] = 0.5f * std::cos(0.07f * static_cast<float>(i));
        }
        // The run overwrites signal, so the expected sums need this copy.
        const Stereo input = signal;
        fxtest::run(stereo, signal);
        // exp(1.38794 - 2.07944) is about 0.501, so the sum of both channels comes out close to
        // their mean.
        const float g = std::exp(2.77588f * 0.5f - 2.07944f);
        for (size_t i = 0; i < signal.left.size(); ++i)
        {
            const float expected = g * (input.left[i] + input.right[i]);
            // ASSERT ends the test at the first wrong sample; EXPECT could report thousands of
            // them.
            ASSERT_FLOAT_EQ(signal.left[i], expected) << i;
            ASSERT_FLOAT_EQ(signal.right[i], expected) << i;
        }
    }
}

TEST(StereoWidth, DelayTextShowsHalfTheDelayApplied)
{
    // "Haas" with every band at full weight: the right channel is the mid
    // signal delayed by D and scaled by the width and the output gain.
    FX_Stereo stereo;
    stereo.setParameter(2, 1.0f);
    for (int32_t band = 4; band <= 6; ++band)
        stereo.setParameter(band, 1.0f);
    stereo.setParameter(7, 1.0f);
    stereo.setSampleRate(44100.0f);
    EXPECT_EQ(fxtest::display(stereo, 2), "8.000 ms");
    EXPECT_EQ(fxtest::display(stereo, 7), "Haas");
    Stereo signal = fxtest::impulse(2048, 0, true, false);
    fxtest::run(stereo, signal);
    // The text says 8 ms but the delay applied is 16 ms: 0.016 x 44100 = 705.6, cut to 705.
    EXPECT_EQ(fxtest::firstAbove(signal.right, 1e-3f), 705);
    // The search starts at sample 1 to step over the direct impulse at 0; after it the left
    // channel must stay quiet.
    EXPECT_EQ(fxtest::firstAbove(signal.left, 1e-3f, 1), -1);
}

TEST(Rotary, LowRatesRunAsTwentyFourKilohertz)
{
    for (const float rate : {16000.0f, 24000.0f})
    {
        RotaryProbe rotary;
        rotary.setSampleRate(rate);
        EXPECT_EQ(rotary.sampleRate, 24000.0f);
        // 24 samples are 1 ms at 24000 Hz, and the 7.2 below are 0.3 ms. The 16000 Hz case must
        // give the same numbers, so lengths have to be derived from the raised rate and not from
        // the one passed in.
        EXPECT_EQ(rotary.reflection.length(), 24);
        EXPECT_FLOAT_EQ(rotary.modDepth, 7.2f);
    }
    RotaryProbe low;
    RotaryProbe reference;
    low.setSampleRate(16000.0f);
    reference.setSampleRate(24000.0f);
    Stereo a = fxtest::impulse(4096, 10);
    Stereo b = a;
    fxtest::run(low, a);
    fxtest::run(reference, b);
    EXPECT_TRUE(sameBits(a.left, b.left));
    EXPECT_TRUE(sameBits(a.right, b.right));
}

// The snap phase is half the width, here 0.5 x 0.5 = 0.25. The comparison is exact, so the rotors
// must land on that value and not merely come close to it.
TEST(Rotary, StopModeHoldsTheRotorsAtTheSnapPhase)
{
    RotaryProbe rotary;
    rotary.setParameter(2, 0.0f);  // "Stop"
    rotary.setParameter(5, 0.5f);  // width v = 0.5
    rotary.setSampleRate(44100.0f);
    EXPECT_EQ(fxtest::display(rotary, 2), "Stop");
    Stereo signal = fxtest::impulse(44100, 0);
    fxtest::run(rotary, signal);
    EXPECT_EQ(rotary.hornPhase, 0.25f);
    EXPECT_EQ(rotary.drumPhase, 0.25f);

    // Running fast moves them; a write to slot 1 in stop mode snaps them back.
    rotary.setParameter(2, 1.0f);
    fxtest::run(rotary, signal);
    // Proves that the rotors have left the snap phase; otherwise the checks at the end would pass
    // without any snap.
    EXPECT_NE(rotary.hornPhase, 0.25f);
    rotary.setParameter(2, 0.0f);
    // This write has to follow the change to stop mode, since it is in that mode that it snaps the
    // rotors.
    rotary.setParameter(1, 0.0f);
    Stereo more(4096);
    fxtest::run(rotary, more);
    EXPECT_EQ(rotary.hornPhase, 0.25f);
    EXPECT_EQ(rotary.drumPhase, 0.25f);
}

TEST(Rotary, WritesTheHornPositionOnlyToAnAttachedRecord)
{
    RotaryProbe rotary;
    rotary.setParameter(2, 0.0f);  // stopped: the horn rests at 0.5 v
    rotary.setParameter(5, 0.25f);
    rotary.setSampleRate(44100.0f);
    Stereo signal(256);
    fxtest::run(rotary, signal);  // no record: nothing to write
    // The effect gets a pointer to this local array, which therefore has to outlive the runs. -1
    // lies outside the range 0 to 8 of a horn position, so an untouched entry can be told from a
    // written one.
    float record[2] = {-1.0f, -1.0f};
    rotary.setLink(record);
    fxtest::run(rotary, signal);
    EXPECT_EQ(record[0], -1.0f);
    // The horn rests at 0.5 x 0.25 = 0.125, which gives 8 - 1 = 7. The position runs against the
    // phase, and fmod turns the 8 of phase 0 into 0.
    EXPECT_FLOAT_EQ(record[1], std::fmod(8.0f - 8.0f * 0.125f, 8.0f));
}

TEST(PitchShift, DetuneShiftsTheChannelsApart)
{
    // A sine through the detuner at full wet: the left tap drifts away (its
    // delay grows, the pitch falls), the right one closes in (the pitch
    // rises); counted by zero crossings.
    FX_Detune detune;
    detune.setParameter(0, 1.0f);
    detune.setParameter(2, 1.0f);  // 50 cents each way
    detune.setSampleRate(44100.0f);
    EXPECT_EQ(fxtest::display(detune, 2), "50.0 \xA2");
    EXPECT_EQ(fxtest::display(detune, 3), "  22 ms");
    Stereo signal(44100);
    for (size_t i = 0; i < signal.left.size(); ++i)
        signal.left[i] = signal.right[i] = std::sin(2.0f * 3.14159265f * 441.0f * static_cast<float>(i) / 44100.0f);
    fxtest::run(detune, signal);
    const auto crossings = [](const std::vector<float>& s)
    {
        int32_t count = 0;
        // Skips the first tenth of a second, where the output is still starting up. The extra 1
        // keeps s[i - 1] out of that part too.
        for (size_t i = 4410 + 1; i < s.size(); ++i)
            count += (s[i - 1] < 0.0f) != (s[i] < 0.0f) ? 1 : 0;
        return count;
    };
    // 50 cents are a factor of 1.0293, so 441 Hz becomes about 454 on the right and 428 on the
    // left. Over 0.9 seconds with two crossings per cycle that is some 46 crossings apart; asking
    // for more than 20 leaves room for the jumps of the taps.
    EXPECT_GT(crossings(signal.right), crossings(signal.left) + 20);
}

TEST(PitchShift, NoDelayRoutingIgnoresDelayAndFeedback)
{
    PitchProbe plain;
    PitchProbe busy;
    for (PitchProbe* p : {&plain, &busy})
    {
        p->setParameter(0, 1.0f);
        p->setParameter(2, 0.75f);
        p->setParameter(7, 0.5f);  // "No Delay"
    }
    busy.setParameter(5, 0.8f);
    busy.setParameter(6, 0.9f);
    plain.setSampleRate(44100.0f);
    busy.setSampleRate(44100.0f);
    // Shows that the delay setting did reach the effect, so the equal outputs below come from the
    // routing and not from an offset of 0.
    EXPECT_GT(busy.offset, 0);
    EXPECT_EQ(fxtest::display(busy, 7), "No Delay");
    Stereo a = fxtest::impulse(20000, 5);
    Stereo b = a;
    fxtest::run(plain, a);
    fxtest::run(busy, b);
    EXPECT_TRUE(sameBits(a.left, b.left));
    EXPECT_TRUE(sameBits(a.right, b.right));
}

TEST(PitchShift, SyncedDelayHalvesIntoOneSecondAndIgnoresBadTempos)
{
    PitchProbe pitch;
    pitch.setParameter(1, 1.0f);
    pitch.setParameter(5, 1.0f);  // the note of 1 - x: "8/4"
    pitch.setSampleRate(44100.0f);
    pitch.setTempo(30.0f, 0.5f / 44100.0f);  // 88200 samples per beat
    // 88200 / 0.125 = 705600, halved four times to 44100.
    EXPECT_EQ(pitch.offset, 44100 - pitch.window / 2);
    const int32_t kept = pitch.offset;
    // NaN needs a test of its own: each ordered comparison with it is false, so a check for values
    // at or below 0 would let it through. Neither call may move the offset.
    pitch.setTempo(0.0f, std::numeric_limits<float>::quiet_NaN());
    pitch.setTempo(0.0f, 0.0f);
    EXPECT_EQ(pitch.offset, kept);
    EXPECT_EQ(fxtest::name(pitch, 7), "Routing:");
    EXPECT_EQ(fxtest::display(pitch, 7), "L>L, R>R");
    EXPECT_EQ(fxtest::display(pitch, 2), "0.00");
}

}  // namespace
