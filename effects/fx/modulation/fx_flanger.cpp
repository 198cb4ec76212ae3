/*
 * Subtracts a swept, short-delayed copy of each channel from its dry signal. Both channels share
 * one head, so they sweep together, but each has its own feedback sample, which process carries
 * over from one frame to the next. setSampleRate sizes the line and clears that carried state, and
 * setParameter scales the times to samples, so the rate has to be known before slot values are
 * applied.
 */
#include "effects/fx/modulation/fx_flanger.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_Flanger::FX_Flanger()
{
    paramKind[1] = kFXKindNone;
    paramKind[4] = kFXKindFeedback;
    paramValue[4] = 0.75f;
    paramValue[5] = 0.5f;
}

void FX_Flanger::setSampleRate(float sr)
{
    sampleRate = sr;
    sampleTime = 1.0f / sr;
    countdown = 1;
    phase = 0.0f;
    lastLeft = 0.0f;
    lastRight = 0.0f;
    const int32_t frameCount = static_cast<int32_t>(0.025f * sr);
    line.prepare(frameCount);
    applyAllParameters();
}

void FX_Flanger::setParameter(int32_t slot, float value)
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
            increment = 1608.4955f * fxLfoRate(paramValue[2]) / sampleRate;
            break;
        case 3:
            depth = 0.012f * sampleRate * value;
            break;
        case 4:
            // The magnitude stays at or below 0.95 for values within 0 ... 1, so the recirculating
            // signal dies away.
            feedback = -0.95f * value;
            break;
        case 5:
            preDelay = 0.012f * sampleRate * value;
            break;
        default:
            break;
    }
}

void FX_Flanger::process(float** io, int32_t frames, double)
{
    if (line.empty())
        return;
    const float m = mix;
    const float wet = 0.5f * (2.0f * m - m * m);
    const float dry = 1.0f - m * m;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            countdown = kPeriod;
            phase = fxAdvanceRadians(phase, increment);
            // The absolute value folds a negative distance back into the line: at 44100 Hz with
            // depth 529.2, no pre-delay and a sine of -0.5, the head goes to 264.6 samples. Depth
            // and pre-delay together reach at most 0.024 s, within the 0.025 s line.
            line.aim(0, std::fabs(std::sin(phase) * depth + preDelay), kPeriod);
        }
        const float inLeft = left[i];
        const float inRight = right[i];
        // lastLeft and lastRight still hold the previous frame's reads here, so the feedback must
        // be written before they are refreshed.
        line.write(feedback * lastLeft + inLeft + denormalOffset, 0);
        line.write(feedback * lastRight + inRight + denormalOffset, 1);
        lastLeft = line.read(0, 0);
        lastRight = line.read(0, 1);
        line.advance(0);
        left[i] = dry * inLeft - wet * lastLeft;
        right[i] = dry * inRight - wet * lastRight;
        line.moveDown();
    }
    // Flipping the sign after each block keeps the offset from building up in one direction
    // through the feedback.
    denormalOffset = -denormalOffset;
}

void FX_Flanger::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Flanger");
    else if (slot == 5)
        std::snprintf(text, kTextSize, "%s", "Pre Del");
    else
        FX::getParameterName(slot, text);
}

void FX_Flanger::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 3 || slot == 5)
        std::snprintf(text, kTextSize, "%.2f ms", 12.0 * paramValue[slot]);
    else
        FX::getParameterDisplay(slot, text);
}
