#pragma once
// The coefficient of a one-pole smoother with a time constant in milliseconds:
// a value that moves by this fraction of the remaining distance every sample
// has covered 99 % of a step after ms milliseconds.

#include <cmath>

inline float timeConstantCoef(float ms, float sampleRate)
{
    return 1.0f - std::pow(0.01f, 1000.0f / (sampleRate * ms));
}
