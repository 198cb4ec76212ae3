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
    writePos = 1;
    head.reset(1);
    phase = 0.0f;
    lastLeft = 0.0f;
    lastRight = 0.0f;
    const int32_t frameCount = static_cast<int32_t>(0.025f * sr);
    line.prepare(2 * (frameCount > 0 ? frameCount : 1), 2);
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
    float* cells = line.data();
    const int32_t length = line.length();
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
            head.aim(std::fabs(std::sin(phase) * depth + preDelay), writePos, length, kPeriod, 2);
        }
        const float inLeft = left[i];
        const float inRight = right[i];
        cells[writePos] = feedback * lastLeft + inLeft + denormalOffset;
        cells[writePos - 1] = feedback * lastRight + inRight + denormalOffset;
        lastLeft = head.read(cells, 2, 0);
        lastRight = head.read(cells, 2, 1);
        head.advance(length, 2);
        left[i] = dry * inLeft - wet * lastLeft;
        right[i] = dry * inRight - wet * lastRight;
        writePos = fxWriteDown(cells, writePos, length, 2);
    }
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
