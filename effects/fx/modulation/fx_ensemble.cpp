/*
 * Mixes both inputs into one mono line and reads it back through three heads whose distances a
 * slow sine sweep keeps moving. setParameter turns slot values into sample-scaled fields; process
 * reads them, aims the heads anew once per kPeriod samples and lets them glide in between.
 * setSampleRate has to size the line first, because process returns with the audio unchanged while
 * the line is empty.
 */
#include "effects/fx/modulation/fx_ensemble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_Ensemble::FX_Ensemble()
{
    paramKind[1] = kFXKindNone;
}

void FX_Ensemble::setSampleRate(float sr)
{
    sampleRate = sr;
    sampleTime = 1.0f / sr;
    countdown = 1;
    phase = 0.0f;
    line.prepare(static_cast<int32_t>(0.05f * sr));
    applyAllParameters();
}

void FX_Ensemble::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    switch (slot)
    {
        case 0:
            mix = value;
            break;
        case 1:
        case 2:
            rate = fxLfoRate(paramValue[2]);
            increment = 169.3247f * rate / sampleRate;
            // Depth depends on the rate as well, so a rate change must go on to recompute it.
            [[fallthrough]];
        case 3:
            // Faster sweeps get a smaller depth, and below a rate of about 0.83 the 0.024 cap
            // takes over. At rate 1, 44100 Hz and slot 3 at 1 this gives 0.02 * 44100 * 0.25 =
            // 220.5 samples.
            depth = std::min(0.024f, 0.02f / rate) * sampleRate * 0.25f * paramValue[3] * paramValue[3];
            break;
        case 4:
            shimmer = 0.25f * value * value;
            break;
        case 5:
            width = 1.2f * value;
            break;
        default:
            break;
    }
}

void FX_Ensemble::process(float** io, int32_t frames, double)
{
    if (line.empty())
        return;
    const float m = mix;
    const float wet = 0.2f * (2.0f * m - m * m);
    const float dry = 1.0f - m * m;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            countdown = kPeriod;
            phase = fxAdvanceRadians(phase, increment);
            const float p2 = phase + 2.0f;
            const float p3 = phase + 4.0f;
            // With slots within 0 ... 1 the largest distance is (2.5 + 2 * 0.25) * depth. Depth is
            // at most 0.006 s, so 0.018 s fits the 0.05 s line.
            line.aim(0, ((1.5f + std::sin(phase)) + (std::sin(9.0f * phase) + 1.0f) * shimmer) * depth, kPeriod);
            line.aim(1, ((1.5f + std::sin(p2)) + (std::sin(8.0f * p2) + 1.0f) * shimmer) * depth, kPeriod);
            line.aim(2, ((1.0f + std::sin(p3)) + (std::sin(7.0f * p3) + 1.0f) * shimmer) * depth, kPeriod);
        }
        const float inLeft = left[i];
        const float inRight = right[i];
        line.write(inLeft + inRight);
        line.moveDown();
        float h[3];
        for (int32_t k = 0; k < 3; ++k)
        {
            h[k] = line.read(k);
            line.advance(k);
        }
        const float sum = h[0] + h[1] + h[2];
        // Added left and subtracted right, the spread cancels when the two outputs are summed to
        // mono.
        const float spread = (h[0] - h[1]) * width;
        left[i] = dry * inLeft + wet * (sum + spread);
        right[i] = dry * inRight + wet * (sum - spread);
    }
}

void FX_Ensemble::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Ensemble");
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%s", "Shimmer");
    else if (slot == 5)
        std::snprintf(text, kTextSize, "%s", "Width");
    else
        FX::getParameterName(slot, text);
}
