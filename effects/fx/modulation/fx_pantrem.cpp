/*
 * Multiplies each channel by its own moving gain. setParameter prepares the phase step, channel
 * offset and shape, computeTargets turns them into a gain slope per channel, and process applies
 * the gains and follows the slopes until the next update. Phase and gains persist between blocks,
 * so the block size does not affect the movement.
 */
#include "effects/fx/modulation/fx_pantrem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_PanTrem::FX_PanTrem()
{
    paramKind[1] = kFXKindNone;
}

void FX_PanTrem::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    countdown = 1;
    phase = 0.0f;
    // Gains start at 0, so with a non-zero depth the sound fades in over the first kPeriod
    // samples.
    gain[0] = gain[1] = 0.0f;
    gainStep[0] = gainStep[1] = 0.0f;
    applyAllParameters();
}

void FX_PanTrem::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    // A cycle is 2 wide and an update covers 256 samples, hence 512. A rate of 1 at 44100 Hz steps
    // by 0.0116 about 172 times a second, which is one cycle per second.
    if (slot == 2)
        phaseStep = 512.0f * fxLfoRate(value) / sampleRate;
    else if (slot == 3)
        phaseOffset = 2.0f * value;
    else if (slot == 4)
        shape = 6.0f * (value - 0.25f);
}

void FX_PanTrem::computeTargets()
{
    phase += phaseStep;
    if (phase >= 2.0f)
        phase -= 2.0f;
    float right = phase + phaseOffset;
    if (right > 2.0f)
        right -= 2.0f;
    const float points[2] = {phase, right};
    const float d = paramValue[0];
    const float s = shape;
    for (int32_t c = 0; c < 2; ++c)
    {
        // With shape -1.5 and a triangle value of 0.2, v is 0.9 and mod is -0.1, so depth 0.5 aims
        // at a gain of 0.95.
        float v = fxTriangle(points[c]) * (std::fabs(s) + 3.0f);
        if (s > 0.0f)
            v -= s;
        const float mod = v < 0.0f ? -1.0f : std::min(v, 1.5f + 0.125f * s) - 1.0f;
        const float target = 1.0f + d * mod;
        // Measuring from the gain actually reached keeps rounding errors of earlier ramps from
        // adding up.
        gainStep[c] = (target - gain[c]) / static_cast<float>(kPeriod);
    }
}

void FX_PanTrem::process(float** io, int32_t frames, double)
{
    // At zero depth the sweep stands still too, and it resumes from the held phase and gains.
    if (paramValue[0] == 0.0f)
        return;
    float* left = io[0];
    float* right = io[1];
    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            computeTargets();
            countdown = kPeriod;
        }
        left[i] *= gain[0];
        gain[0] += gainStep[0];
        right[i] *= gain[1];
        gain[1] += gainStep[1];
    }
}

void FX_PanTrem::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Pan / Tremolo");
    else if (slot == 3)
        std::snprintf(text, kTextSize, "%s", "Phase");
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%s", "Shape");
    else
        FX::getParameterName(slot, text);
}

void FX_PanTrem::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 3)
        std::snprintf(text, kTextSize, "%.0f deg", 360.0 * paramValue[3]);
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%.0f %%", 200.0 * paramValue[4] - 100.0);
    else
        FX::getParameterDisplay(slot, text);
}
