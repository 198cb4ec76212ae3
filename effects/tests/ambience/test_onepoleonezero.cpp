/*
 * Tests a first-order filter in three parts: its coefficients, the state that runs them over
 * samples, and the smoother that glides from one set to another. Designs are checked by working
 * out the frequency response from the coefficients, and the state must then reach such gains with
 * real signals. The smoother is driven sample by sample and by skipping, and both paths must end
 * on identical bits. Frequencies are fractions of the sample rate, so 0.5 is the Nyquist
 * frequency.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

#include "effects/ambience/ffxtolvaronepoleonezerocoeffs.h"
#include "effects/ambience/ffxtolvaronepoleonezerocoeffssmoother.h"
#include "effects/ambience/ffxtolvaronepoleonezerostate.h"

namespace
{

// |H| of the filter at a fraction f of the sample rate.
double magnitude(const FFXTolvarOnePoleOneZeroCoeffs& c, double f)
{
    // At f = 0 this is 1 and at f = 0.5 it is -1, so the gains at the two ends are c0 (1 + c2) /
    // (1 - c1) and c0 (1 - c2) / (1 + c1), up to sign.
    const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * f);
    return std::abs(static_cast<double>(c.c0) * (1.0 + static_cast<double>(c.c2) * zInv) /
                    (1.0 - static_cast<double>(c.c1) * zInv));
}

TEST(OnePoleOneZero, ShelfPassesThroughItsThreeGains)
{
    // a is the gain at 0 Hz, c the gain at the corner f and d the gain at Nyquist. In each row c
    // lies strictly between a and d; the last row puts it only 0.001 below a.
    const struct
    {
        double a;
        double f;
        double c;
        double d;
    } cases[] = {
        {0.5, 0.1, 0.7, 1.0},   {1.0, 0.05, 0.3, 0.1},  {2.0, 0.2, 1.5, 1.2},     {0.25, 0.3, 0.5, 0.9},
        {1.0, 0.001, 0.9, 0.5}, {0.01, 0.45, 0.2, 1.0}, {0.9, 0.01, 0.899, 0.01},
    };
    for (const auto& c : cases)
    {
        FFXTolvarOnePoleOneZeroCoeffs coeffs;
        coeffs.designShelf(c.a, c.f, c.c, c.d);
        EXPECT_NEAR(magnitude(coeffs, 0.0), c.a, 1e-4) << c.a << " " << c.f << " " << c.c << " " << c.d;
        EXPECT_NEAR(magnitude(coeffs, c.f), c.c, 1e-4) << c.a << " " << c.f << " " << c.c << " " << c.d;
        EXPECT_NEAR(magnitude(coeffs, 0.5), c.d, 1e-4) << c.a << " " << c.f << " " << c.c << " " << c.d;
    }
    // Corners above 0.49 of the sample rate are placed at 0.49.
    FFXTolvarOnePoleOneZeroCoeffs high;
    FFXTolvarOnePoleOneZeroCoeffs capped;
    high.designShelf(1.0, 0.7, 0.5, 0.2);
    capped.designShelf(1.0, 0.49, 0.5, 0.2);
    EXPECT_EQ(high.c0, capped.c0);
    EXPECT_EQ(high.c1, capped.c1);
    EXPECT_EQ(high.c2, capped.c2);
}

TEST(OnePoleOneZero, LowAndHighShelvesAndTheIdentity)
{
    const float gains[] = {0.1f, 0.5f, 2.0f, 8.0f};
    for (float gain : gains)
    {
        FFXTolvarOnePoleOneZeroCoeffs low;
        FFXTolvarOnePoleOneZeroCoeffs high;
        low.designLowShelf(0.02f, gain);
        high.designHighShelf(0.2f, gain);
        EXPECT_NEAR(magnitude(low, 0.0), gain, 1e-4 * gain);
        // The square root is half the gain in decibels: a gain of 8 is about 18 dB, and its corner
        // sits at 2.83, about 9 dB.
        EXPECT_NEAR(magnitude(low, 0.02), std::sqrt(gain), 1e-4 * gain);
        EXPECT_NEAR(magnitude(low, 0.5), 1.0, 1e-4);
        EXPECT_NEAR(magnitude(high, 0.0), 1.0, 1e-4);
        EXPECT_NEAR(magnitude(high, 0.2), std::sqrt(gain), 1e-4 * gain);
        EXPECT_NEAR(magnitude(high, 0.5), gain, 1e-4 * gain);
    }
    for (float gain : {1.0f, 0.0f})
    {
        FFXTolvarOnePoleOneZeroCoeffs low;
        FFXTolvarOnePoleOneZeroCoeffs high;
        // A real shelf is designed first, so a design that returned early without writing the
        // identity would leave these coefficients behind and fail. A gain of 0 gives the identity
        // too, not silence.
        low.designShelf(3.0, 0.1, 2.0, 1.0);
        high.designShelf(3.0, 0.1, 2.0, 1.0);
        low.designLowShelf(0.1f, gain);
        high.designHighShelf(0.1f, gain);
        for (const auto& c : {low, high})
        {
            EXPECT_EQ(c.c0, 1.0f);
            EXPECT_EQ(c.c1, 0.0f);
            EXPECT_EQ(c.c2, 0.0f);
        }
    }
}

TEST(OnePoleOneZero, StateRunsTheDesignedFilter)
{
    // A unit step through a shelf settles on its gain at 0 Hz; alternating
    // signs on its gain at the Nyquist frequency.
    FFXTolvarOnePoleOneZeroCoeffs coeffs;
    coeffs.designShelf(0.5, 0.05, 0.8, 1.5);
    FFXTolvarOnePoleOneZeroState dc;
    FFXTolvarOnePoleOneZeroState nyquist;
    float yDc = 0.0f;
    float yNyquist = 0.0f;
    for (int32_t i = 0; i < 4000; ++i)
    {
        yDc = dc.process(coeffs, 1.0f);
        yNyquist = nyquist.process(coeffs, i % 2 == 0 ? 1.0f : -1.0f);
    }
    EXPECT_NEAR(yDc, 0.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(yNyquist), 1.5f, 1e-4f);
    dc.reset();
    EXPECT_EQ(dc.value(), 0.0f);
    FFXTolvarOnePoleOneZeroCoeffs identity;
    EXPECT_EQ(dc.process(identity, 0.3f), 0.3f);
}

using Patterns = FFXTolvarOnePoleOneZeroCoeffsSmoother::Patterns;

bool samePatterns(const Patterns& a, const Patterns& b)
{
    // Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different.
    return std::bit_cast<uint32_t>(a.c0) == std::bit_cast<uint32_t>(b.c0) &&
           std::bit_cast<uint32_t>(a.tC1) == std::bit_cast<uint32_t>(b.tC1) &&
           std::bit_cast<uint32_t>(a.tD1) == std::bit_cast<uint32_t>(b.tD1);
}

TEST(OnePoleOneZero, SmootherReachesItsTargetThroughTheBitPatterns)
{
    FFXTolvarOnePoleOneZeroCoeffs first;
    first.designShelf(0.3, 0.01, 0.6, 1.0);
    FFXTolvarOnePoleOneZeroCoeffs second;
    second.designShelf(1.0, 0.2, 0.4, 0.1);
    FFXTolvarOnePoleOneZeroCoeffs inverting = second;
    inverting.c0 = -0.75f;  // the sign flips: patterns more than 2^31 apart
    const struct
    {
        const FFXTolvarOnePoleOneZeroCoeffs* target;
        int32_t samples;
    } cases[] = {{&first, 1}, {&first, 0}, {&second, 7}, {&second, 1013}, {&inverting, 1}, {&inverting, 9}};
    for (const auto& c : cases)
    {
        FFXTolvarOnePoleOneZeroCoeffsSmoother stepped;
        FFXTolvarOnePoleOneZeroCoeffsSmoother skipped;
        FFXTolvarOnePoleOneZeroCoeffs live;
        stepped.setTarget(first, 1);
        stepped.step(live);
        skipped.setTarget(first, 1);
        skipped.skip(1);
        ASSERT_TRUE(samePatterns(stepped.current(), FFXTolvarOnePoleOneZeroCoeffsSmoother::patternsOf(first)));
        EXPECT_EQ(live.c0, first.c0);

        stepped.setTarget(*c.target, c.samples);
        skipped.setTarget(*c.target, c.samples);
        // A glide of 0 samples is taken as a glide of 1.
        const int32_t m = std::max(c.samples, 1);
        EXPECT_EQ(stepped.samplesLeft(), m);
        for (int32_t i = 0; i < m + 5; ++i)
            stepped.step(live);
        // Skipping in two parts and far past the end must land on the same bits as the single
        // steps, which also ran five too many.
        skipped.skip(3);
        skipped.skip(m + 100);
        EXPECT_EQ(stepped.samplesLeft(), 0);
        EXPECT_EQ(skipped.samplesLeft(), 0);
        EXPECT_TRUE(samePatterns(stepped.current(), skipped.current())) << c.samples;
        const Patterns target = FFXTolvarOnePoleOneZeroCoeffsSmoother::patternsOf(*c.target);
        const Patterns reached = stepped.current();
        const float values[3][2] = {{target.c0, reached.c0}, {target.tC1, reached.tC1}, {target.tD1, reached.tD1}};
        for (const auto& v : values)
        {
            // The subtraction needs 64 bits, since patterns of opposite sign can lie more than
            // 2^31 apart. A glide of one sample must land exactly; longer ones may end less than m
            // away, which is what whole-number steps leave: 100 units over 7 samples in steps of
            // 14 reach 98, 2 short.
            const int64_t apart = static_cast<int64_t>(std::bit_cast<int32_t>(v[0])) - std::bit_cast<int32_t>(v[1]);
            if (m == 1)
                EXPECT_EQ(apart, 0) << c.samples;
            else
                EXPECT_LT(std::abs(apart), m) << c.samples;
        }
        EXPECT_EQ(std::bit_cast<uint32_t>(live.c0), std::bit_cast<uint32_t>(reached.c0));
        // tC1 stands for 1.000002 - c1 and tD1 for 1.000002 + c2, so both stay above zero for c1
        // up to 1 and c2 down to -1, and a glide over their bit patterns does not meet a change of
        // sign.
        EXPECT_EQ(live.c1, 1.000002f - reached.tC1);
        EXPECT_EQ(live.c2, reached.tD1 - 1.000002f);
    }
}

TEST(OnePoleOneZero, SmootherGlidesCloseToGeometrically)
{
    // Half way through a glide of c0 from 1 to 0.25 (a pattern glide) the
    // value is near the geometric mean 0.5, far from the arithmetic 0.625.
    FFXTolvarOnePoleOneZeroCoeffsSmoother smoother;
    FFXTolvarOnePoleOneZeroCoeffs target;
    target.c0 = 0.25f;
    FFXTolvarOnePoleOneZeroCoeffs live;
    smoother.setTarget(target, 1000);
    for (int32_t i = 0; i < 500; ++i)
        smoother.step(live);
    // As bit patterns, 1.0 is 0x3F800000 and 0.25 is 0x3E800000; half way between them lies
    // 0x3F000000, which is 0.5.
    EXPECT_NEAR(live.c0, 0.5f, 0.02f);
}

}  // namespace
