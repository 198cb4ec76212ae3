#pragma once
// FFXTolvarOnePoleOneZeroCoeffsSmoother: glides a one-pole/one-zero filter's
// coefficients to new values without clicks. It glides the bit patterns of
// three floats in equal integer steps: c0, the pole's distance from 1
// (tC1 = 1.000002 - c1) and the zero's distance from -1 (tD1 = 1.000002 + c2).
// Stepping a positive float's pattern linearly is close to a geometric glide
// of its value, which suits gains and pole radii.
//
// Pattern arithmetic wraps in 32 bits (defined for any pair of patterns);
// after m steps each pattern lies within m units of its target, and exactly on
// it for m = 1.

#include <cstdint>

#include "effects/ambience/ffxtolvaronepoleonezerocoeffs.h"

class FFXTolvarOnePoleOneZeroCoeffsSmoother
{
public:
    // The pattern triple (c0, tC1, tD1) as floats.
    struct Patterns
    {
        float c0;
        float tC1;
        float tD1;
    };

    // Starts a glide to target over timeInSamples (>= 0; at least 1 step).
    // The target must have tC1 > 0 and tD1 > 0.
    void setTarget(const FFXTolvarOnePoleOneZeroCoeffs& target, int32_t timeInSamples);
    // One sample: one step while the glide runs, then live gets the current
    // coefficients.
    void step(FFXTolvarOnePoleOneZeroCoeffs& live);
    // n samples of glide at once; the live coefficients are not rewritten.
    void skip(int32_t n);

    int32_t samplesLeft() const { return samplesLeftToInterpolate; }
    Patterns current() const;
    // The pattern triple that coeffs glide through.
    static Patterns patternsOf(const FFXTolvarOnePoleOneZeroCoeffs& coeffs);

private:
    static constexpr float kOffset = 1.000002f;

    // Current patterns of c0, tC1 and tD1; the start is (1.0, 1.0, 1.0).
    int32_t bits[3] = {0x3F800000, 0x3F800000, 0x3F800000};
    int32_t samplesLeftToInterpolate = 0;
    int32_t delta[3] = {0, 0, 0};
};
