#pragma once
// FFXTolvarOnePoleOneZeroState: the one state value of a one-pole/one-zero
// filter on one channel (coefficients in FFXTolvarOnePoleOneZeroCoeffs).

#include "effects/ambience/ffxtolvaronepoleonezerocoeffs.h"

class FFXTolvarOnePoleOneZeroState
{
public:
    float process(const FFXTolvarOnePoleOneZeroCoeffs& coeffs, float x)
    {
        const float next = coeffs.c0 * x + coeffs.c1 * s;
        const float y = next + coeffs.c2 * s;
        s = next;
        return y;
    }
    void reset() { s = 0.0f; }
    float value() const { return s; }

private:
    float s = 0.0f;
};
