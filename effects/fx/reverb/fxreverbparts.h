#pragma once
// Pieces the reverb algorithms share: the damping coefficient law and the
// all-pass diffuser chain laid out in one line.

#include <cmath>
#include <cstdint>

#include "effects/fx/fxdelayline.h"

// One-pole coefficient of the damping and "High EQ" filters at value v.
inline float fxReverbHFCoeff(float v, float sampleRate)
{
    return 1.0f - std::exp(-(90000.0f * v * v * v + 10000.0f) / sampleRate);
}

// Cumulative tap distances of a diffuser chain from its segment lengths (each
// truncated on its own before it is added), kept inside the line.
template<int32_t Stages>
void fxDiffuserTaps(const float (&segments)[Stages], int32_t length, int32_t (&taps)[Stages])
{
    int32_t sum = 0;
    for (int32_t k = 0; k < Stages; ++k)
    {
        sum += static_cast<int32_t>(segments[k]);
        taps[k] = fxClampDistance(sum, length);
    }
}

// Runs the chain once: stage k reads at p(k) and writes at p(k - 1), p(0)
// being the write position. store maps each written value (flush or offset).
// Returns t(Stages); outputs[k] receives t(k + 1) when outputs is given.
template<int32_t Stages, typename Store>
float fxDiffuse(float* line, int32_t length, int32_t writePosition, const int32_t (&taps)[Stages],
                const float (&gains)[Stages], float x, Store store, float* outputs = nullptr)
{
    int32_t previous = writePosition;
    float t = x;
    for (int32_t k = 0; k < Stages; ++k)
    {
        const int32_t p = fxTap(writePosition, taps[k], length);
        const float next = line[p] - gains[k] * t;
        line[previous] = store(t + gains[k] * next);
        t = next;
        previous = p;
        if (outputs)
            outputs[k] = t;
    }
    return t;
}

// The names of the slots that "Non-Linear Reverb", "Early Reflections" and
// "Reverb" share (slot 2 "Time", 3 "Low EQ", 4 "High EQ"); null for others.
inline const char* fxReverbSlotName(int32_t slot)
{
    switch (slot)
    {
        case 2:
            return "Time";
        case 3:
            return "Low EQ";
        case 4:
            return "High EQ";
        default:
            return nullptr;
    }
}
