/*
 * Writes the sum of both inputs to one line and reads it back through two heads, one for each
 * output. Every kPeriod samples the oscillators advance and give the heads new target distances,
 * towards which they glide until the next update. Slot values become sample counts in
 * setParameter, so the sample rate has to be set first.
 */
#include "effects/fx/modulation/fx_chorus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_Chorus::FX_Chorus()
{
    paramKind[1] = kFXKindNone;
}

void FX_Chorus::setSampleRate(float sr)
{
    sampleRate = sr;
    sampleTime = 1.0f / sr;
    countdown = 1;
    phaseLeft = 0.0f;
    phaseRight = 0.0f;
    // The farthest target is 0.024 s of pre-delay, one sample and 0.024 s of sweep: 2305 frames at
    // 48000 Hz, inside the 2400 allotted.
    line.prepare(static_cast<int32_t>(0.05f * sr));
    applyAllParameters();
}

void FX_Chorus::setParameter(int32_t slot, float value)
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
            increment = 677.2988f * rate / sampleRate;
            [[fallthrough]];
        case 3:
            // Above a rate of about 0.833 the sweep narrows as the rate grows, which holds the
            // heads' top speed, and so the pitch wobble, steady. Slot 2 falls through to here for
            // that reason.
            depth = std::min(0.024f, 0.02f / rate) * sampleRate * 0.5f * paramValue[3] * paramValue[3];
            break;
        case 4:
            // The extra sample keeps the target off the write position, whose cell still holds the
            // oldest sample when the heads read.
            preDelay = 0.024f * sampleRate * value + 1.0f;
            break;
        default:
            break;
    }
}

void FX_Chorus::process(float** io, int32_t frames, double)
{
    if (line.empty())
        return;
    const float m = mix;
    // The leading half makes up for the line holding a sum of two channels: mix 0.5 gives wet
    // 0.375 and dry 0.75.
    const float wet = 0.5f * (2.0f * m - m * m);
    const float dry = 1.0f - m * m;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            countdown = kPeriod;
            phaseLeft = fxAdvanceRadians(phaseLeft, increment);
            phaseRight = fxAdvanceRadians(phaseRight, 1.41f * increment);
            line.aim(0, (std::sin(phaseLeft) + 1.0f) * depth + preDelay, kPeriod);
            line.aim(1, (std::cos(phaseRight) + 1.0f) * depth + preDelay, kPeriod);
        }
        const float inLeft = left[i];
        const float inRight = right[i];
        const float headLeft = line.read(0);
        const float headRight = line.read(1);
        line.advance(0);
        line.advance(1);
        left[i] = dry * inLeft + wet * headLeft;
        right[i] = dry * inRight + wet * headRight;
        line.write(inLeft + inRight);
        line.moveDown();
    }
}

void FX_Chorus::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Chorus");
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%s", "Pre Del");
    else
        FX::getParameterName(slot, text);
}

void FX_Chorus::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 4)
        std::snprintf(text, kTextSize, "%4.1f ms", 24.0 * paramValue[4]);
    else
        FX::getParameterDisplay(slot, text);
}
