/*
 * Checks the small signal helpers on their own: a silence detector with two hold timers, a value
 * that glides to its target, and an envelope follower that turns signal power into a gate gain.
 * Expected frame counts come from the sample rate, and shortcuts such as skipping silence are
 * compared with processing the samples one by one. Both the glide and the follower depend on the
 * same time constant function, so its results serve as reference values here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effects/ambience/envfollower.h"
#include "effects/ambience/silencethreshold.h"
#include "effects/ambience/smoothedfloat.h"
#include "effects/ambience/timeconstant.h"

namespace
{

TEST(SilenceThreshold, OnlyAChunkWithASampleOfAtLeastOneHundredMillionthResets)
{
    // The limit is inclusive and applies to the magnitude: 1e-8 and -1e-8 reset the timers, 1e-9
    // does not.
    const struct
    {
        float sample;
        bool resets;
    } cases[] = {{0.0f, false},  {-0.0f, false}, {1e-9f, false}, {1e-8f, true},
                 {-1e-8f, true}, {0.5f, true},   {-1.0f, true}};
    for (const auto& c : cases)
    {
        // Sound on one side alone has to be enough, so each side gets the sample in turn.
        for (int side = 0; side < 2; ++side)
        {
            // A new detector counts as silent already, so only this chunk can turn the answer to
            // false.
            SilenceThreshold detector;
            std::vector<float> inL(64, 0.0f);
            std::vector<float> inR(64, 0.0f);
            (side == 0 ? inL : inR)[37] = c.sample;
            detector.update(inL.data(), inR.data(), 64);
            EXPECT_EQ(!detector.isSilent(), c.resets) << c.sample;
            EXPECT_EQ(!detector.isRoomSilent(), c.resets) << c.sample;
        }
    }
}

TEST(SilenceThreshold, TimersRunOutAfterTheirHoldTimesUnlessHeld)
{
    const std::vector<float> sound(64, 0.1f);
    const std::vector<float> silence(64, 0.0f);
    for (bool hold : {false, true})
    {
        SilenceThreshold detector;
        detector.setSampleRate(44100.0f);
        detector.setFullHoldMs(100.0f);  // 4410 frames: 69 chunks
        detector.setRoomHoldMs(50.0f);   // 2205 frames: 35 chunks
        detector.update(sound.data(), sound.data(), 64);
        // Hold is set after the sound, when both timers have just been restarted. With it on, 100
        // silent chunks must not let either of them run out.
        detector.setHold(hold);
        // Chunks are counted from 1, so 0 means that silence was not reported at all.
        int32_t roomSilentAfter = 0;
        int32_t silentAfter = 0;
        for (int32_t chunk = 1; chunk <= 100; ++chunk)
        {
            detector.update(silence.data(), silence.data(), 64);
            if (roomSilentAfter == 0 && detector.isRoomSilent())
                roomSilentAfter = chunk;
            if (silentAfter == 0 && detector.isSilent())
                silentAfter = chunk;
        }
        EXPECT_EQ(roomSilentAfter, hold ? 0 : 35);
        EXPECT_EQ(silentAfter, hold ? 0 : 69);
        // reset() reports silence at once, even while hold is on.
        detector.reset();
        EXPECT_TRUE(detector.isSilent());
        EXPECT_TRUE(detector.isRoomSilent());
    }
}

TEST(SmoothedFloat, TheTenMillisecondCoefficientCoversNinetyNinePercentInTenMilliseconds)
{
    const struct
    {
        float sampleRate;
        int32_t frames;
    } cases[] = {{44100.0f, 441}, {48000.0f, 480}, {96000.0f, 960}};
    for (const auto& c : cases)
    {
        const float speed = timeConstantCoef(10.0f, c.sampleRate);
        ASSERT_GT(speed, 0.0f);
        ASSERT_LE(speed, 1.0f);
        SmoothedFloat gain;
        gain.setSpeed(speed);
        // The glide starts from 0, so 99 % of the way to 2 is 1.98.
        gain.setTarget(0.0f);
        gain.reset();
        gain.setTarget(2.0f);
        int32_t frames = 0;
        // The limit of 100000 frames ends the loop if the value gets stuck below its goal.
        while (gain.next() < 0.99f * 2.0f && frames < 100000)
            ++frames;
        // The loop body does not run for the call that reaches the goal, so that call is added
        // here.
        ++frames;
        EXPECT_NEAR(frames, c.frames, 1) << c.sampleRate;
    }
}

TEST(SmoothedFloat, TinyValuesBecomeZero)
{
    SmoothedFloat gain;
    gain.setSpeed(0.5f);
    gain.setTarget(0.0f);
    int32_t frames = 0;
    while (gain.value() != 0.0f && frames < 1000)
    {
        const float before = gain.value();
        gain.next();
        EXPECT_TRUE(gain.value() == 0.0f || std::fabs(gain.value()) >= 1e-20f);
        // Every step must bring the value down, otherwise it could stick at a tiny number and not
        // reach 0.
        EXPECT_LT(gain.value(), before);
        ++frames;
    }
    EXPECT_EQ(gain.value(), 0.0f);
    // At speed 0.5 each call halves the distance to 0. A value of 1 falls below 1e-20 after 67
    // halvings, where it is set to 0.
    EXPECT_LT(frames, 80) << "stops long before denormal values";
}

TEST(EnvFollower, ASkippedSilenceReleasesAsFarAsTheSamplesWould)
{
    const struct
    {
        float releaseMs;
        int32_t frames;
    } cases[] = {{1500.0f, 64}, {1500.0f, 44100}, {20.0f, 640}, {0.5f, 64}};
    for (const auto& c : cases)
    {
        // Both followers get the same 2000 samples. One then processes zeros while the other skips
        // the same number of frames, so any difference comes from skip().
        EnvFollower processed;
        EnvFollower skipped;
        for (EnvFollower* f : {&processed, &skipped})
        {
            f->setAmount(1.0f);
            f->setAttackMs(1.0f);
            f->setReleaseMs(c.releaseMs);
            for (int32_t i = 0; i < 2000; ++i)
                f->process(0.8f);
        }
        ASSERT_EQ(processed.envelope(), skipped.envelope());
        for (int32_t i = 0; i < c.frames; ++i)
            processed.process(0.0f);
        skipped.skip(c.frames);
        // The tolerance is 0.3 % of the envelope. The added 1e-30 matters only when the envelope
        // has fallen to about its lower limit.
        EXPECT_NEAR(skipped.envelope(), processed.envelope(), 3e-3f * processed.envelope() + 1e-30f)
            << c.releaseMs << " ms, " << c.frames;
        EXPECT_GE(skipped.envelope(), 1e-30f);
    }
}

TEST(EnvFollower, FollowsThePowerIntoTheGateGain)
{
    EnvFollower follower;
    EXPECT_EQ(follower.process(0.5f), 1.0f) << "amount 0: no gating";
    follower.setAmount(0.5f);
    EXPECT_EQ(follower.amount(), 0.5f);
    follower.setAttackMs(5.0f);
    float gain = 0.0f;
    // The sign alternates but the square stays 0.25, so the envelope settles instead of swinging
    // with the signal.
    for (int32_t i = 0; i < 44100; ++i)
        gain = follower.process(i % 2 == 0 ? 0.5f : -0.5f);
    // Settled on x^2 = 0.25: the gain is 0.25^(amount / 2).
    EXPECT_NEAR(follower.envelope(), 0.25f, 1e-4f);
    // With amount 0.5 the exponent is 0.25, which gives a gain of about 0.707.
    EXPECT_NEAR(gain, std::pow(0.25f, 0.25f), 1e-4f);
    // Loud input never lifts the envelope above 1.
    for (int32_t i = 0; i < 1000; ++i)
        follower.process(30.0f);
    EXPECT_EQ(follower.envelope(), 1.0f);
    follower.reset();
    EXPECT_EQ(follower.envelope(), 1e-30f);
}

TEST(EnvFollower, TimesAreAtLeastATenThousandthOfAMillisecond)
{
    // Zero, negative and too small times are raised to 0.0001 ms, and larger ones are stored
    // unchanged.
    const struct
    {
        float ms;
        float stored;
    } cases[] = {{0.0f, 0.0001f}, {-3.0f, 0.0001f}, {0.00005f, 0.0001f}, {0.5f, 0.5f}, {1500.0f, 1500.0f}};
    for (const auto& c : cases)
    {
        EnvFollower follower;
        follower.setAttackMs(c.ms);
        follower.setReleaseMs(c.ms);
        EXPECT_EQ(follower.getAttackMs(), c.stored);
        EXPECT_EQ(follower.getReleaseMs(), c.stored);
    }
    // A new sample rate applies when a time is next changed.
    EnvFollower slow;
    EnvFollower fast;
    // The rate has to be set before the attack time, because the coefficient is worked out when
    // the time is set.
    slow.setSampleRate(4410.0f);
    slow.setAttackMs(10.0f);
    fast.setAttackMs(10.0f);
    slow.setAmount(1.0f);
    fast.setAmount(1.0f);
    slow.process(1.0f);
    EXPECT_NEAR(slow.envelope(), timeConstantCoef(10.0f, 4410.0f), 1e-6f);
    // One sample of power 1 lifts an envelope from nearly 0 to the coefficient itself. With amount
    // 1 the gain is the envelope to the power 1/2, hence the square root.
    EXPECT_NEAR(fast.process(1.0f), std::sqrt(timeConstantCoef(10.0f, 44100.0f)), 1e-5f);
}

}  // namespace
