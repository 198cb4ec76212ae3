/*
 * Filters, amplifies and clips each of the two channels, then crossfades the result with the
 * input. setParameter turns slot values into the coefficients that process reads. The tone
 * coefficient also depends on sampleTime, so setSampleRate stores that before it reapplies the
 * parameters. The filter memory in lp carries over from block to block, one value per channel.
 */
#include "effects/fx/distortion/fx_distort.h"

#include <cmath>
#include <cstdio>

FX_Distort::FX_Distort()
{
    paramKind[1] = kFXKindNone;
    paramKind[2] = kFXKindDepth;
    paramKind[4] = kFXKindDepth;
}

void FX_Distort::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    lp[0] = lp[1] = 0.0f;
    applyAllParameters();
}

void FX_Distort::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    switch (slot)
    {
        case 0:
            mix = value;
            break;
        case 2:
            // The drive runs from 1 at value 0 to about 992 at value 1, roughly 60 dB.
            drive = std::exp(6.9f * value);
            break;
        case 3:
            // The range is -1 to 3: value 0.25 gives the pure cubic and 0.5 the straight line.
            shape = 4.0f * value - 1.0f;
            break;
        case 4:
            level = 0.5f * value * value;
            break;
        case 5:
            // The band from 0.49 to 0.51 switches the filter off, so the centre is easy to hit.
            if (value > 0.51f)
            {
                const float y = value - 0.51f;
                toneCoeff = 1.0f - std::exp(-(50000.0f * y * y * y + 50.0f) * sampleTime);
                highPass = true;
            }
            else if (value >= 0.49f)
            {
                // With a coefficient of 1 the state equals the current input, so nothing is
                // filtered.
                toneCoeff = 1.0f;
                highPass = false;
            }
            else
            {
                toneCoeff = 1.0f - std::exp(-(300000.0f * value * value * value + 500.0f) * sampleTime);
                highPass = false;
            }
            break;
        default:
            break;
    }
}

float FX_Distort::clip(float c, float s)
{
    if (std::fabs(c) > 1.0f)
        return c > 0.0f ? 1.0f : -1.0f;
    const float cube = c * c * c;
    // An s above 1 extrapolates past the line: c = 0.5 with s = 3 gives 0.125 + 0.375 * 3 = 1.25.
    return cube + (c - cube) * s;
}

void FX_Distort::process(float** io, int32_t frames, double)
{
    if (mix == 0.0f)
        return;
    const float dn = denormalOffset;
    for (int32_t c = 0; c < 2; ++c)
    {
        float* x = io[c];
        float state = lp[c];
        for (int32_t i = 0; i < frames; ++i)
        {
            const float v = x[i] + dn;
            state += toneCoeff * (v - state);
            // The high-pass is the input minus its low-pass, taken here with inverted sign.
            const float driven = drive * (highPass ? state - v : state);
            x[i] = v + mix * (level * clip(driven, shape) - v);
        }
        lp[c] = state;
    }
    // Flipping the sign after each processed block keeps the added offset from acting as a
    // constant bias.
    denormalOffset = -denormalOffset;
}

void FX_Distort::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Drive", "Bias", "Out", "Tone"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Distortion");
    else if (slot >= 2 && slot <= 5)
        std::snprintf(text, kTextSize, "%s", names[slot - 2]);
    else
        FX::getParameterName(slot, text);
}

void FX_Distort::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 3 || slot == 5)
        std::snprintf(text, kTextSize, "%+.0f %%", 200.0 * paramValue[slot] - 100.0);
    else
        FX::getParameterDisplay(slot, text);
}
