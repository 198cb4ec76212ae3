/*
 * Adds extra treble to each channel and the same extra bass to both. For each sample process forms
 * the bass from lpA and lpB, runs the treble filter per channel, and only then feeds the channel
 * sum into the two low-passes, so the bass lags by one sample. setSampleRate clears all filter
 * states and decides whether process runs at all.
 */
#include "effects/fx/dynamics/fx_enhancer.h"

#include <cmath>
#include <cstdio>

FX_Enhancer::FX_Enhancer()
{
    paramKind[1] = kFXKindNone;
}

void FX_Enhancer::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    // A rate of 32000 Hz, for instance, turns the effect off; at 34000 Hz hiCoeff stays below
    // about 1.77.
    bypass = rate < kMinRate;
    for (int32_t c = 0; c < 2; ++c)
        s1[c] = s2[c] = previous[c] = 0.0f;
    lpA = lpB = 0.0f;
    applyAllParameters();
}

void FX_Enhancer::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    if (slot == 0)
    {
        // Subtracting 1 makes value 0 add no treble at all; value 1 gives about 1.72. The bass
        // depth below follows the same pattern.
        hiDepth = std::exp(value) - 1.0f;
    }
    else if (slot == 2)
    {
        hiCoeff = (45000.0f * value + 15000.0f) * sampleTime;
        // Damping falls from 1.8 to 0.6 as the tuning rises.
        hiDamping = 1.2f * (1.0f - value) * (1.0f - value) + 0.6f;
        blend = 1.0f - value;
    }
    else if (slot == 3)
    {
        loDepth = std::exp(1.6f * value) - 1.0f;
    }
    else if (slot == 4)
    {
        loCoeff = (1600.0f * value * value + 400.0f) * sampleTime;
    }
}

void FX_Enhancer::process(float** io, int32_t frames, double)
{
    if (bypass)
        return;
    const float dn = denormalOffset;
    const float k = hiCoeff;
    const float q = hiDamping;
    const float h = hiDepth;
    const float a = blend;
    for (int32_t i = 0; i < frames; ++i)
    {
        // Taking away a little of lpA makes the bass a mix of both low-pass stages.
        const float low = (lpB - 0.15f * lpA) * loDepth;
        float sum = 0.0f;
        for (int32_t c = 0; c < 2; ++c)
        {
            const float v = io[c][i] + dn;
            sum += v;
            // For a constant input s2 settles at 2v, while e and s1 go to 0. The whole treble term
            // below then vanishes, so it adds no DC.
            const float e = v + previous[c] - s2[c] - q * s1[c];
            s1[c] += k * e;
            s2[c] += k * s1[c];
            previous[c] = v;
            io[c][i] = low + v + h * (e + a * (2.0f * v - s2[c] - e) - 2.0f * a * s1[c]);
        }
        lpA += (sum - lpA) * loCoeff;
        lpB += (lpA - lpB) * loCoeff;
    }
    denormalOffset = -denormalOffset;
}

void FX_Enhancer::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Hi Depth", "", "Hi Tune", "Lo Depth", "Lo Tune"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Enhancer");
    else if (slot >= 0 && slot <= 4)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

void FX_Enhancer::getParameterDisplay(int32_t slot, char* text)
{
    // The value is read before the slot is tested, so the check keeps -1 and other invalid slots
    // from indexing the array.
    const float x = isSlot(slot) ? paramValue[slot] : 0.0f;
    if (slot == 0 || slot == 3)
        std::snprintf(text, kTextSize, "%+.1f dB", 18.0 * x);
    else if (slot == 2)
        std::snprintf(text, kTextSize, "%.0f kHz", 10.0 * x + 2.0);
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%.0f Hz", 80.0 * x + 40.0);
    else
        FX::getParameterDisplay(slot, text);
}
