// The delay algorithms: the tap law, tempo sync and its guard, crossed
// feedback, damping and the tape heads.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "effects/fx/delay/fx_delay.h"
#include "effects/fx/delay/fx_longdel.h"
#include "effects/fx/delay/fx_stereodel.h"
#include "effects/fx/delay/fx_tapedel.h"
#include "effects/tests/fx/test_fx_helpers.h"

namespace
{

using fxtest::Stereo;

// The using declarations make the base's members public in the probe, so the cases can read taps
// and coefficients directly while the delay code runs unchanged.
template<typename Base>
struct DelayProbe : Base
{
    using Base::dampCoeff;
    using Base::feedbackGain;
    using Base::lineLength;
    using Base::tapLeft;
    using Base::tapRight;
};

// baseTime is the full delay in frames; the heads are placed at fractions of it.
struct TapeProbe : FX_TapeDel
{
    using FX_TapeDel::baseTime;
    using FX_TapeDel::heads;
};

TEST(Delays, TapLaw)
{
    DelayProbe<FX_Delay> delay;
    delay.setSampleRate(44100.0f);
    const int32_t last = delay.lineLength - 1;
    // At 44100 Hz these 66591 frames are 1.51 s, the time shown further down for a full time slot.
    ASSERT_EQ(delay.lineLength, 66591);
    // Goes through float and truncates, as the expected taps do: 66590 * 0.5 gives 33295.
    const int32_t half = static_cast<int32_t>(static_cast<float>(last) * 0.5f);
    const struct
    {
        float time;
        float balance;
        int32_t left;
        int32_t right;
        const char* balanceText;
    } cases[] = {
        {0.0f, 0.5f, 66, 66, "R x 1.00"},
        {1.0f, 0.5f, last, last, "R x 1.00"},
        {1.0f, 1.0f, last, half, "R x 0.50"},
        {1.0f, 0.0f, half, last, "L x 0.50"},
        {1.0f, 0.25f, static_cast<int32_t>(static_cast<float>(last) * 0.75f), last, "L x 0.75"},
    };
    // Slot 2 sets the time and slot 4 the balance. Time 0 still leaves a tap of 66 frames, about
    // 1.5 ms. From the middle of the balance, one side keeps the full time and the other shrinks:
    // 1.0 halves the right tap, while 0.25 brings the left one to 66590 * 0.75, cut to 49942.
    for (const auto& c : cases)
    {
        delay.setParameter(2, c.time);
        delay.setParameter(4, c.balance);
        EXPECT_EQ(delay.tapLeft, c.left) << c.time << " " << c.balance;
        EXPECT_EQ(delay.tapRight, c.right) << c.time << " " << c.balance;
        EXPECT_EQ(fxtest::display(delay, 4), c.balanceText);
    }
    // The time slot still holds 1 from the last case.
    EXPECT_EQ(fxtest::display(delay, 2), "1.510 s");

    DelayProbe<FX_LongDel> longDelay;
    longDelay.setSampleRate(44100.0f);
    EXPECT_EQ(longDelay.lineLength, static_cast<int32_t>(4.01f * 44100.0f));
    EXPECT_EQ(fxtest::name(longDelay, 2), "Delay");
    // No slot was written on this object, so the text shows the default time.
    EXPECT_EQ(fxtest::display(longDelay, 2), "1.006 s");
}

TEST(Delays, TapsDelayTheMonoSum)
{
    // Mix 1 (no dry signal), no feedback, no damping: each output is half the
    // input sum, its own tap later.
    DelayProbe<FX_Delay> delay;
    delay.setParameter(0, 1.0f);
    delay.setParameter(3, 0.0f);
    delay.setParameter(2, 0.1f);
    // Off the middle, so that the two taps differ and a swap of the outputs would be noticed.
    delay.setParameter(4, 0.25f);
    // The slots were written before the rate was known; the taps read below must come out of this
    // call.
    delay.setSampleRate(44100.0f);
    Stereo signal = fxtest::impulse(8000, 10, true, false);
    fxtest::run(delay, signal, 100);
    EXPECT_EQ(fxtest::firstAbove(signal.left, 1e-3f), 10 + delay.tapLeft);
    EXPECT_EQ(fxtest::firstAbove(signal.right, 1e-3f), 10 + delay.tapRight);
    // The impulse is on the left input alone, so half the sum of both inputs is 0.5.
    EXPECT_NEAR(signal.right[10 + static_cast<size_t>(delay.tapRight)], 0.5f, 1e-6f);
}

TEST(Delays, SyncHalvesLongNotesAndIgnoresBadTempos)
{
    DelayProbe<FX_Delay> delay;
    delay.setSampleRate(44100.0f);
    delay.setParameter(1, 1.0f);
    delay.setParameter(2, 1.0f);
    // The second argument is in beats per frame: at 60 BPM a beat lasts 44100 frames, and eight
    // beats make 352800.
    delay.setTempo(60.0f, 1.0f / 44100.0f);
    // "8/4" at 60 BPM is 352800 samples, halved three times to fit.
    EXPECT_EQ(delay.tapLeft, 44100);
    // Two halvings would leave 88200 frames, still more than the line of 66591; the third gives
    // 44100.
    EXPECT_EQ(delay.tapRight, 44100);
    EXPECT_EQ(fxtest::display(delay, 2), "8/4");
    // None of these steps yields a usable note length, so the taps of the last good tempo must
    // stay. The value 1e-45f is the sly one: it is positive and finite, but dividing by it
    // overflows a float to infinity, so a test for greater than zero isn't enough.
    for (const float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e-45f})
    {
        delay.setTempo(0.0f, bad);
        EXPECT_EQ(delay.tapLeft, 44100) << bad;
    }

    TapeProbe tape;
    tape.setSampleRate(44100.0f);
    tape.setParameter(1, 1.0f);
    tape.setTempo(120.0f, 2.0f / 44100.0f);
    const float synced = tape.baseTime;
    EXPECT_FLOAT_EQ(synced, 22050.0f);  // "1/4" at 120 BPM
    tape.setTempo(0.0f, std::numeric_limits<float>::quiet_NaN());
    // Exact equality also catches a NaN that got through, since NaN isn't equal even to itself.
    EXPECT_EQ(tape.baseTime, synced);
}

TEST(Delays, SlotsWrittenBeforeSetUpReturn)
{
    // Without a line there is no length to halve a time into.
    DelayProbe<FX_Delay> delay;
    // Sync, tempo and time all arrive before the rate, so each call has to cope with a line length
    // of 0.
    delay.setParameter(1, 1.0f);
    delay.setTempo(60.0f, 1.0f / 44100.0f);
    delay.setParameter(2, 1.0f);
    EXPECT_EQ(delay.tapLeft, 0);
    TapeProbe tape;
    tape.setParameter(2, 1.0f);
    tape.setParameter(1, 1.0f);
    EXPECT_EQ(tape.heads[0], 0);
    // Giving the rate places the heads from the slots written earlier; nothing has to be set
    // again.
    tape.setSampleRate(44100.0f);
    EXPECT_GT(tape.heads[0], 0);
}

TEST(Delays, StereoDelayCrossesAtZeroFeedback)
{
    DelayProbe<FX_StereoDel> delay;
    delay.setParameter(0, 1.0f);
    // The middle of the feedback slot is zero gain; values to either side feed back with the
    // channels named in a different order.
    delay.setParameter(3, 0.5f);
    delay.setParameter(4, 1.0f);  // right tap half the left one
    delay.setSampleRate(44100.0f);
    EXPECT_EQ(delay.feedbackGain, 0.0f);
    // The impulse is on the right input only. With the default time of 0.376 s the taps are about
    // 16580 and 8290 frames, so 30000 frames leave room for a returning echo to show up if there
    // were one.
    Stereo signal = fxtest::impulse(30000, 0, false, true);
    fxtest::run(delay, signal);
    // The left output hears the right tap, the right output the left tap of
    // a silent channel; nothing returns.
    EXPECT_EQ(fxtest::firstAbove(signal.left, 1e-3f), delay.tapRight);
    // Searching from one frame past the echo shows that it is the only one.
    EXPECT_EQ(fxtest::firstAbove(signal.left, 1e-3f, static_cast<size_t>(delay.tapRight) + 1), -1);
    EXPECT_EQ(fxtest::firstAbove(signal.right, 1e-3f), -1);
}

TEST(Delays, TextsAndDamping)
{
    DelayProbe<FX_StereoDel> stereo;
    DelayProbe<FX_Delay> mono;
    stereo.setSampleRate(44100.0f);
    mono.setSampleRate(44100.0f);
    const struct
    {
        float feedback;
        const char* text;
    } feedbackCases[] = {{0.25f, "R/L 50%"}, {1.0f, "L/R 100%"}, {0.5f, "L/R 0%"}, {0.0f, "R/L 100%"}};
    // The percentage is the distance from the middle, doubled: 0.25 is 0.25 away and reads 50%.
    // The side decides the order of the letters, and the exact middle reads as L/R.
    for (const auto& c : feedbackCases)
    {
        stereo.setParameter(3, c.feedback);
        EXPECT_EQ(fxtest::display(stereo, 3), c.text);
    }
    EXPECT_EQ(fxtest::name(stereo, 5), "HF Damp");
    EXPECT_EQ(fxtest::display(stereo, 2), "0.376 s");

    const struct
    {
        float damp;
        bool bypassed;
    } dampCases[] = {{0.98f, true}, {1.0f, true}, {0.97f, false}, {0.0f, false}};
    // The switch to bypass lies above 0.97 and no higher than 0.98. Comparing with exactly 1 tells
    // a true bypass from a coefficient that merely comes close.
    for (const auto& c : dampCases)
    {
        mono.setParameter(5, c.damp);
        stereo.setParameter(5, c.damp);
        EXPECT_EQ(mono.dampCoeff == 1.0f, c.bypassed) << c.damp;
        EXPECT_EQ(stereo.dampCoeff == 1.0f, c.bypassed) << c.damp;
    }
}

TEST(Delays, TapeHeads)
{
    TapeProbe tape;
    tape.setSampleRate(44100.0f);
    // Untouched head slots put all four heads at an eighth of the base time, which slot 5 shows as
    // 12.5 %.
    const int32_t eighth = static_cast<int32_t>(0.125f * tape.baseTime);
    for (int32_t h = 0; h < 4; ++h)
        EXPECT_EQ(tape.heads[h], eighth) << h;
    EXPECT_EQ(fxtest::display(tape, 5), "12.5 %");
    EXPECT_EQ(fxtest::display(tape, 2), "0.788 s");
    EXPECT_EQ(fxtest::name(tape, 10), "Vol 3+4");
}

TEST(Delays, TapeHeadsThreeAndFourFeedBackWhileSilent)
{
    // Heads 1 and 2 at the full time, 3 and 4 at an eighth of it with no
    // level: the first echo comes from heads 1 and 2 only; with feedback a
    // second echo follows, fed by heads 3 and 4.
    const struct
    {
        float feedback;
        bool repeats;
    } cases[] = {{1.0f, true}, {0.0f, false}};
    for (const auto& c : cases)
    {
        TapeProbe tape;
        tape.setParameter(0, 1.0f);
        tape.setParameter(3, c.feedback);
        // Slots 5 and 6 move the first two heads to the full time; the other two keep their
        // default eighth.
        tape.setParameter(5, 1.0f);
        tape.setParameter(6, 1.0f);
        tape.setSampleRate(44100.0f);
        const size_t full = static_cast<size_t>(tape.heads[0]);
        const size_t eighth = static_cast<size_t>(tape.heads[2]);
        // Long enough for the second echo at full plus one eighth, with another eighth and 1000
        // frames to spare.
        Stereo signal = fxtest::impulse(full + 2 * eighth + 1000, 0);
        fxtest::run(tape, signal);
        // The drift line adds a sample or so of its own.
        EXPECT_NEAR(static_cast<double>(fxtest::firstAbove(signal.left, 1e-4f)), static_cast<double>(full), 6.0)
            << c.feedback;
        // Starts 100 frames after the first echo, so that its own tail isn't taken for a second
        // one.
        const int64_t second = fxtest::firstAbove(signal.left, 1e-4f, full + 100);
        EXPECT_EQ(second >= 0, c.repeats) << c.feedback;
        if (c.repeats)
        {
            // Heads 3 and 4 write the impulse back into the line after one eighth, and heads 1 and
            // 2 play that copy a full time later.
            EXPECT_NEAR(static_cast<double>(second), static_cast<double>(full + eighth), 10.0);
        }
    }
}

}  // namespace
