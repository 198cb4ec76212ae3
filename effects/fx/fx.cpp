#include "effects/fx/fx.h"

#include <cmath>
#include <cstdio>

FX::FX()
{
    for (int32_t i = 0; i < kFXParamCount; ++i)
    {
        paramKind[i] = kFXKindNone;
        paramValue[i] = 0.0f;
    }
    paramKind[0] = kFXKindMix;
    paramValue[0] = 0.5f;
    paramKind[1] = kFXKindSync;
    paramKind[2] = kFXKindRate;
    paramValue[2] = 0.5f;
    paramKind[3] = kFXKindDepth;
    paramValue[3] = 0.5f;
}

FX::~FX() = default;

void FX::setSampleRate(float) {}

void FX::setLink(void*) {}

void FX::setTempo(float, float) {}

void FX::process(float**, int32_t, double) {}

void FX::setParameter(int32_t slot, float value)
{
    if (isSlot(slot))
        paramValue[slot] = value;
}

float FX::getParameter(int32_t slot)
{
    return isSlot(slot) ? paramValue[slot] : 0.0f;
}

void FX::getParameterName(int32_t slot, char* text)
{
    if (isSlot(slot))
        kindName(paramKind[slot], text);
    else
        text[0] = '\0';
}

void FX::getParameterDisplay(int32_t slot, char* text)
{
    if (isSlot(slot))
        kindDisplay(paramKind[slot], paramValue[slot], text);
    else
        text[0] = '\0';
}

void FX::applyAllParameters()
{
    for (int32_t i = 0; i < kFXParamCount; ++i)
        setParameter(i, paramValue[i]);
}

int32_t FX::getParamKind(int32_t slot) const
{
    return isSlot(slot) ? paramKind[slot] : kFXKindNone;
}

void FX::kindName(int32_t kind, char* text)
{
    static const char* const names[] = {"",      "Mix",  "Sync",     "Rate",  "Depth",
                                        "Delay", "Gain", "Feedback", "Phase", "HF Damp"};
    const char* name = (kind >= 0 && kind <= kFXKindHFDamp) ? names[kind] : "";
    std::snprintf(text, kTextSize, "%s", name);
}

void FX::kindDisplay(int32_t kind, float v, char* text)
{
    switch (kind)
    {
        case kFXKindSync:
            std::snprintf(text, kTextSize, "%s", v > 0.5f ? "ON" : "OFF");
            break;
        case kFXKindRate:
        {
            // ln 400: r runs from 1 to 20, a period below the middle and a
            // frequency above it.
            const double r = std::exp(std::fabs(v - 0.5) * 5.9914646);
            std::snprintf(text, kTextSize, v > 0.5f ? "%.2f Hz" : "%.2f s", r);
            break;
        }
        case kFXKindDelay:
            std::snprintf(text, kTextSize, "%.1f ms", 40.0 * v * v);
            break;
        case kFXKindGain:
            std::snprintf(text, kTextSize, "%.1f dB", 36.0 * v - 18.0);
            break;
        case kFXKindPhase:
            // 0xA1 is the degree sign in Mac OS Roman.
            std::snprintf(text, kTextSize, "%.0f%s", 360.0 * v, "\xA1");
            break;
        case kFXKindHFDamp:
            std::snprintf(text, kTextSize, "%.0f %%", 100.0 * (1.0 - v));
            break;
        default:
            std::snprintf(text, kTextSize, "%.0f %%", 100.0 * v);
            break;
    }
}
