/*
 * Amplifies both channels and then scales them by a common gain that brings a steady loud signal
 * down to the ceiling. The envelope is the only state kept between blocks; setSampleRate clears it
 * and sets sampleTime before reapplying the parameters, because attack and release depend on it.
 */
#include "effects/fx/dynamics/fx_limiter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FX_Limiter::FX_Limiter()
{
    paramKind[1] = kFXKindNone;
}

void FX_Limiter::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    envelope = 0.0f;
    applyAllParameters();
}

void FX_Limiter::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    // Attack and release use the inverted value, so higher settings are slower: the attack rate
    // falls from 50100 to 100 per second, the release rate from 51 to 1.
    const float u = 1.0f - value;
    if (slot == 0)
        ceiling = std::exp(4.6052f * value - 3.0f);
    else if (slot == 2)
        drive = 2.0f * std::exp(3.4539f * value);
    else if (slot == 3)
        attack = 1.0f - std::exp(-(50000.0f * u * u * u + 100.0f) * sampleTime);
    else if (slot == 4)
        release = 1.0f - std::exp(-(50.0f * u * u * u + 1.0f) * sampleTime);
}

void FX_Limiter::process(float** io, int32_t frames, double)
{
    float* left = io[0];
    float* right = io[1];
    for (int32_t i = 0; i < frames; ++i)
    {
        // The drive comes before the detector, so more drive means more limiting.
        const float a = drive * left[i];
        const float b = drive * right[i];
        const float peak = std::max(std::fabs(a), std::fabs(b));
        envelope += (envelope < peak ? attack : release) * (peak - envelope);
        // A steady peak of 4 gets a quarter of the ceiling as gain and comes out at the ceiling.
        // Below 1 the gain is constant, which also avoids dividing by an envelope of 0.
        const float gain = envelope > 1.0f ? ceiling / envelope : ceiling;
        left[i] = a * gain;
        right[i] = b * gain;
    }
}

void FX_Limiter::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Output", "", "Drive", "Attack", "Release"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Limiter");
    else if (slot >= 0 && slot <= 4)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

void FX_Limiter::getParameterDisplay(int32_t slot, char* text)
{
    // The drive is shown relative to its lowest setting, a factor of 2, which reads as 0 dB.
    if (slot == 0)
        std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[0] - 20.0);
    else if (slot == 2)
        std::snprintf(text, kTextSize, "%+.1f dB", 30.0 * paramValue[2]);
    else
        FX::getParameterDisplay(slot, text);
}
