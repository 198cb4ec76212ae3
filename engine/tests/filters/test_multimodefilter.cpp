// The multi-mode voice filter: coefficient limits and glide, the second
// stage's limits, band saturation, the control-rate countdown and the
// responses' basic shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "testsupport/allocationcounter.h"

namespace
{

// Mean absolute output over the second half of a sine burst.
float responseAt(int32_t mode, int32_t twoStage, float hz)
{
    // A fresh filter for each call keeps one frequency's state out of the next measurement.
    MultiModeFilter filter;
    filter.setMode(mode);
    filter.setTwoStage(twoStage);
    filter.setCutoff(2000);
    filter.resetCoefficients();
    float sum = 0;
    for (int32_t i = 0; i < 8820; ++i)
    {
        float x = 0.25f * float(std::sin(2 * M_PI * hz * i / 44100));
        filter.processMono(&x);
        // The first 4410 samples let the start-up transient die away. The 4410 that are summed
        // last 0.1 s at 44100 Hz, so a test frequency that is a multiple of 10 Hz contributes
        // whole cycles and its phase does not skew the mean.
        if (i >= 4410)
            sum += std::fabs(x);
    }
    return sum / 4410;
}

TEST(MultiModeFilter, NewFilterIsALowPassAtOneKilohertz)
{
    MultiModeFilter filter;
    // The coefficient is 2 sin(pi * hz / 44100): for 1000 Hz, 2 * sin(0.0712379) = 0.142355.
    EXPECT_FLOAT_EQ(filter.targetCoefficient, 0.14235538f);
    EXPECT_EQ(filter.slew, 0.008f);
    EXPECT_EQ(filter.damping, 1.0f);
    float x = 0;
    filter.processMono(&x);
    // The first sample takes the target at once instead of gliding to it, and it also loads the
    // countdown.
    EXPECT_EQ(filter.coefficient, filter.targetCoefficient);
    EXPECT_EQ(filter.countdown, 32);
    EXPECT_EQ(filter.stageGain, 0.5f);
}

TEST(MultiModeFilter, CutoffAndResonanceAreClamped)
{
    struct CutoffCase
    {
        float hz;
        float coefficient;
    };
    // 18081 Hz already gives the highest coefficient, so 30000 Hz ends at the same value, short of
    // 2. NAN compares false with every number, so a plain range test could let it through; it must
    // end at the lower limit like a negative cutoff.
    const CutoffCase cutoffs[] = {{30000, 1.9205873f}, {18081, 1.9205873f}, {-5, 0.0f}, {NAN, 0.0f}};
    for (const CutoffCase& c : cutoffs)
    {
        MultiModeFilter filter;
        filter.setCutoff(c.hz);
        EXPECT_FLOAT_EQ(filter.targetCoefficient, c.coefficient) << c.hz;
    }
    struct ResonanceCase
    {
        float r;
        float resonance;
        float damping;
    };
    // The damping expected here is the fourth power of 1 - resonance: 0.5 gives 0.5^4 = 0.0625.
    // Inputs outside 0 to 1 are limited before that, and NAN counts as 0.
    const ResonanceCase resonances[] = {
        {1.2f, 1.0f, 0.0f}, {-0.1f, 0.0f, 1.0f}, {NAN, 0.0f, 1.0f}, {0.5f, 0.5f, 0.0625f}};
    for (const ResonanceCase& c : resonances)
    {
        MultiModeFilter filter;
        filter.setResonance(c.r);
        EXPECT_EQ(filter.resonance, c.resonance) << c.r;
        EXPECT_EQ(filter.damping, c.damping) << c.r;
    }
}

TEST(MultiModeFilter, CoefficientGlidesBySlewEveryThirtyTwoSamples)
{
    MultiModeFilter filter;
    float x = 0;
    filter.processMono(&x);
    const float start = filter.coefficient;
    // A target 0.5 above the current one.
    filter.setCutoff(float(std::asin((start + 0.5) / 2) / filter.radiansPerHz));
    // The cutoff set above inverts 2 sin(hz * radiansPerHz), so the new target lies 0.5 above
    // start, up to float rounding.
    const float distance = filter.targetCoefficient - start;
    ASSERT_NEAR(distance, 0.5f, 1e-4f);
    // No sample has run since setCutoff, so the slew must be ready when that call returns.
    EXPECT_NEAR(filter.slew, 0.033f, 1e-5f);
    // The first sample left the countdown at 32. These 31 calls bring it to 1 and must not move
    // the coefficient; the next call makes the step.
    for (int32_t i = 0; i < 31; ++i)
        filter.processMono(&x);
    EXPECT_EQ(filter.coefficient, start);
    filter.processMono(&x);
    EXPECT_NEAR((filter.coefficient - start) / distance, 0.033f, 1e-5f);
    for (int32_t i = 0; i < 32; ++i)
        filter.processMono(&x);
    // Each step covers 0.033 of the distance still left, not of the whole: 0.033 + 0.967 * 0.033 =
    // 0.0649.
    EXPECT_NEAR((filter.coefficient - start) / distance, 0.033f + 0.967f * 0.033f, 1e-5f);
}

TEST(MultiModeFilter, StereoCallsCountDownOncePerPair)
{
    MultiModeFilter filter;
    float left = 0.5f;
    float right = -0.5f;
    filter.processStereo(&left, &right);
    EXPECT_EQ(filter.countdown, 32);
    // Counting each channel separately would leave 30 here and make stereo glide twice as fast as
    // mono.
    filter.processStereo(&left, &right);
    EXPECT_EQ(filter.countdown, 31);
    // Opposite inputs must leave exactly mirrored states, which needs the same coefficients for
    // both channels and a separate state for each.
    EXPECT_EQ(filter.state[0][2], -filter.state[1][2]);
}

TEST(MultiModeFilter, SecondStageIsLimitedAboveCoefficientOne)
{
    for (const int32_t mode : {int32_t(MultiModeFilter::kHighPass), int32_t(MultiModeFilter::kBandReject)})
    {
        MultiModeFilter filter;
        filter.setMode(mode);
        filter.setTwoStage(1);
        filter.setCutoff(12000);
        filter.resetCoefficients();
        float x = 0;
        filter.processMono(&x);
        EXPECT_GT(filter.coefficient, 1.0f);
        // At 12000 Hz the first coefficient is about 1.509, while the second stage stops at 1.
        // With damping 1 its feedback is then (2 - 1) * 1 = 1.
        EXPECT_EQ(filter.coefficient2, 1.0f);
        EXPECT_EQ(filter.feedback2, 1.0f);
        // The gain still follows the unlimited first coefficient: h is about 0.431 and h * h about
        // 0.186.
        const float h = (4 - filter.coefficient * filter.coefficient) * 0.25f;
        EXPECT_EQ(filter.stageGain, h * h);
        EXPECT_EQ(filter.feedback, (2 - filter.coefficient) * filter.damping);
    }
}

TEST(MultiModeFilter, LargeInputPinsTheBandStateAtOne)
{
    for (const int32_t mode : {0, 1, 2, 3})
    {
        for (const float sign : {1.0f, -1.0f})
        {
            MultiModeFilter filter;
            filter.setMode(mode);
            filter.setCutoff(5000);
            filter.resetCoefficients();
            for (int32_t i = 0; i < 8; ++i)
            {
                float x = sign * 1e6f;
                filter.processMono(&x);
            }
            // The comparison is exact on purpose: the state has to sit on the limit itself, with
            // the sign of the input.
            EXPECT_EQ(filter.state[0][3], sign) << mode;
        }
    }
}

TEST(MultiModeFilter, ResponsesPassAndStopWhereTheirNamesSay)
{
    struct Case
    {
        int32_t mode;
        float pass;
        float stop;
    };
    const Case cases[] = {
        {MultiModeFilter::kLowPass, 200, 12000},
        {MultiModeFilter::kHighPass, 12000, 100},
        {MultiModeFilter::kBandPass, 2000, 50},
        {MultiModeFilter::kBandReject, 100, 2000},
    };
    for (const Case& c : cases)
    {
        for (const int32_t twoStage : {0, 1})
        {
            const float pass = responseAt(c.mode, twoStage, c.pass);
            const float stop = responseAt(c.mode, twoStage, c.stop);
            // A factor of 4 is about 12 dB. The cutoff is 2000 Hz throughout, so band pass is
            // measured at its centre and band reject in its notch.
            EXPECT_GT(pass, 4 * stop) << c.mode << " two stages " << twoStage;
        }
    }
}

TEST(MultiModeFilter, ChangingModeClearsTheState)
{
    MultiModeFilter filter;
    float x = 1;
    // A nonzero input fills the state first, otherwise the zeros checked below would prove
    // nothing.
    filter.processMono(&x);
    filter.setMode(MultiModeFilter::kBandPass);
    for (float value : filter.state[0])
        EXPECT_EQ(value, 0.0f);
    // Mode 7 is not a valid mode, and the band pass routine must stay selected.
    filter.setMode(7);
    EXPECT_EQ(filter.sampleRoutine, &MultiModeFilter::tickBandPass);
}

TEST(MultiModeFilter, FilteringAllocatesNothing)
{
    // Without the counter installed, a count of zero would say nothing about the filter.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    MultiModeFilter filter;
    filter.setTwoStage(1);
    orvtest::AllocationCounter counter;
    // The cutoff moves on every pass and 256 samples span eight countdown periods, so target and
    // coefficient updates are counted along with the filtering.
    for (int32_t i = 0; i < 256; ++i)
    {
        float left = 0.1f;
        float right = -0.1f;
        filter.setCutoff(float(100 + i));
        filter.processStereo(&left, &right);
    }
    EXPECT_EQ(counter.stop(), 0u);
}

}  // namespace
