#include "effects/fx/filter/fx_shelfeq.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FX_ShelfEQ::FX_ShelfEQ()
{
    paramKind[1] = kFXKindNone;
    for (int32_t slot = 4; slot <= 7; ++slot)
        paramValue[slot] = 0.5f;
}

void FX_ShelfEQ::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    for (int32_t c = 0; c < 2; ++c)
        bassState[c] = trebleState[c] = 0.0f;
    bassCoeff = trebleCoeff = 0.0f;
    bassGain = trebleGain = 0.0f;
    outputGain = 1.0f;
    applyAllParameters();
}

void FX_ShelfEQ::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float b = value - 0.5f;
    if (slot == 0)
    {
        outputGain = std::exp(2.7631f * value - 1.38155f);
    }
    else if (slot == 2)
    {
        bassCoeff = (b > 0.0f ? 700.2f : 3500.0f) * sampleTime;
        bassGain = b > 0.0f ? 12.0f * b * b : 1.9f * b;
    }
    else if (slot == 3)
    {
        trebleCoeff = std::min((b > 0.0f ? 67000.0f : 17000.0f) * sampleTime, 1.6f);
        trebleGain = b > 0.0f ? 12.0f * b * b : 1.8f * b;
    }
}

void FX_ShelfEQ::process(float** io, int32_t frames, double)
{
    const float dn = denormalOffset;
    for (int32_t c = 0; c < 2; ++c)
    {
        float* x = io[c];
        float a = bassState[c];
        float t = trebleState[c];
        for (int32_t i = 0; i < frames; ++i)
        {
            const float v = x[i];
            a += (v - a) * bassCoeff + dn;
            const float tOld = t;
            t += (v - t) * trebleCoeff + dn;
            const float y = (bassGain * a + v + (v - tOld) * trebleGain) * outputGain;
            x[i] = std::clamp(y, -1.0f, 1.0f);
        }
        bassState[c] = a;
        trebleState[c] = t;
    }
    denormalOffset = -denormalOffset;
}

void FX_ShelfEQ::getParameterName(int32_t slot, char* text)
{
    const char* name = nullptr;
    if (slot == -1)
        name = "Shelf EQ";
    else if (slot == 0)
        name = "Output";
    else if (slot == 2)
        name = "Bass";
    else if (slot == 3)
        name = "Treble";
    if (name)
        std::snprintf(text, kTextSize, "%s", name);
    else
        FX::getParameterName(slot, text);
}

void FX_ShelfEQ::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 0 || slot == 2 || slot == 3)
        std::snprintf(text, kTextSize, "%+.1f dB", 24.0 * paramValue[slot] - 12.0);
    else
        FX::getParameterDisplay(slot, text);
}
