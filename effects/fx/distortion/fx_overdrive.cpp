/*
 * Squares the driven and biased input, limits the result softly, subtracts its DC part and
 * crossfades with the input. setParameter prepares the gains and the fixed correction, and process
 * keeps one running DC estimate per channel in dc, which setSampleRate clears.
 */
#include "effects/fx/distortion/fx_overdrive.h"

#include <cmath>
#include <cstdio>

FX_Overdrive::FX_Overdrive()
{
    paramKind[1] = kFXKindNone;
    paramKind[2] = kFXKindDepth;
    paramKind[4] = kFXKindDepth;
}

// The pieces join smoothly: at 0.5 the curve reaches 0.5 - 0.25 = 0.25 with slope 0, just where
// the flat part begins.
float FX_Overdrive::softLimit(float v)
{
    if (v <= 0.0f)
        return v;
    if (v <= 0.5f)
        return v - v * v;
    return 0.25f;
}

void FX_Overdrive::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    dcCoeff = 1.0f - std::exp(-300.0f * sampleTime);
    dc[0] = dc[1] = 0.0f;
    applyAllParameters();
}

void FX_Overdrive::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    if (slot == 0)
    {
        mix = value;
    }
    else if (slot == 2)
    {
        drive = std::exp(3.5f * value);
    }
    else if (slot == 3)
    {
        bias = value;
        // This is the shaper's value for v = 0, so it must use the same formula as process. A bias
        // of 0.5 gives 0.25 - 0.5 = -0.25; subtracting it makes silence yield 0 at once instead of
        // waiting for the DC tracker.
        correction = softLimit(value * value - 0.5f);
    }
    else if (slot == 4)
    {
        level = value * value;
    }
}

void FX_Overdrive::process(float** io, int32_t frames, double)
{
    if (mix == 0.0f)
        return;
    for (int32_t c = 0; c < 2; ++c)
    {
        float* x = io[c];
        float state = dc[c];
        for (int32_t i = 0; i < frames; ++i)
        {
            const float v = x[i];
            const float u = drive * v + bias;
            float f = softLimit(u * u - 0.5f);
            f -= state + correction;
            // f already has the old state subtracted, so this line is a one-pole low-pass on the
            // corrected shaper output.
            state += dcCoeff * f;
            x[i] = v + mix * (level * f - v);
        }
        dc[c] = state;
    }
}

void FX_Overdrive::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Drive", "Bias", "Out"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Overdrive");
    else if (slot >= 2 && slot <= 4)
        std::snprintf(text, kTextSize, "%s", names[slot - 2]);
    else
        FX::getParameterName(slot, text);
}

void FX_Overdrive::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 3)
        std::snprintf(text, kTextSize, "%+.0f %%", 200.0 * paramValue[3] - 100.0);
    else
        FX::getParameterDisplay(slot, text);
}
