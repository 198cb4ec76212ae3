/*
 * Applies one gain to both channels, derived from an envelope of the louder one. For each sample
 * process updates the envelope, then computes the gain from it, so a peak already affects its own
 * sample. envelope and multiplier persist between blocks and are reset by setSampleRate.
 */
#include "effects/fx/dynamics/fx_compressor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FX_Compressor::FX_Compressor()
{
    paramKind[1] = kFXKindNone;
}

void FX_Compressor::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    envelope = 0.0f;
    multiplier = 1.0f;
    applyAllParameters();
}

void FX_Compressor::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    // The slot value maps to about 0.1 to 10, with 1 at the centre, which fits the displayed -20
    // to +20 dB.
    if (slot == 0)
        makeUp = std::exp(4.6f * value - 2.3f);
    else if (slot == 2)
        threshold = std::exp(4.6f * value - 3.5f);
    else if (slot == 3)
        ratio = 1.2f * value * value * value;
    else if (slot == 4)
        attack = 1.0f - std::exp(-std::exp(9.0f - 4.0f * value) * sampleTime);
    else if (slot == 5)
        releaseFactor = std::exp(-std::exp(3.6f - 2.6f * value) * sampleTime);
}

void FX_Compressor::process(float** io, int32_t frames, double)
{
    float* left = io[0];
    float* right = io[1];
    const float q = releaseFactor;
    for (int32_t i = 0; i < frames; ++i)
    {
        const float l = left[i];
        const float r = right[i];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (envelope < peak)
        {
            envelope += (peak - envelope) * attack;
            // Any rise of the peak above the envelope restarts the hold.
            multiplier = 1.0f;
        }
        else
        {
            // The multiplier is applied before it moves, so the first falling sample leaves the
            // envelope unchanged. With q = 0.999 the next one uses 1 - 0.001 * 0.001 = 0.999999.
            envelope *= multiplier;
            multiplier += (q - multiplier) * (1.0f - q);
        }
        // At the threshold the divisor is 1, so the gain has no step there. At twice the threshold
        // a ratio of 1 divides by 2, which holds the output level, while 0.5 divides by only 1.5.
        const float gain = envelope > threshold ? makeUp / (ratio * envelope / threshold + 1.0f - ratio) : makeUp;
        left[i] = l * gain;
        right[i] = r * gain;
    }
}

void FX_Compressor::getParameterName(int32_t slot, char* text)
{
    // The table is indexed directly by slot, so slot 1 needs an entry too.
    static const char* const names[] = {"Output", "", "Thresh", "Ratio", "Attack", "Release"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Compressor");
    else if (slot >= 0 && slot <= 5)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

void FX_Compressor::getParameterDisplay(int32_t slot, char* text)
{
    // The texts are computed from the slot values, not from the derived fields, so a changed curve
    // in setParameter needs a matching change here.
    if (slot == 0)
        std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[0] - 20.0);
    else if (slot == 2)
        std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[2] - 30.0);
    else if (slot == 3)
        std::snprintf(text, kTextSize, "%.1f : 1", 19.0 * paramValue[3] * paramValue[3] + 1.0);
    else
        FX::getParameterDisplay(slot, text);
}
