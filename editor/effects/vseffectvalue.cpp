/*
 * Turns an effect parameter's number into the effect's display text and typed text back into a
 * number, with a percentage fallback for text the effect refuses.
 */
#include "editor/effects/vseffectvalue.h"

#include <algorithm>
#include <cstdio>

#include "base/text/fstring.h"
#include "effects/base/vseffect.h"

VsEffectValue::VsEffectValue(VsEffect* effect, int32_t index)
    : UFloatDefValue(0.0f, kMaximum, 0.0f), effect(effect), index(index)
{
}

void VsEffectValue::toString(FString& out)
{
    char text[VsEffect::kTextSize] = {};
    if (effect)
        effect->getParameterText(index, text);
    text[VsEffect::kTextSize - 1] = 0;
    out = text;
}

void VsEffectValue::fromString(const char* text)
{
    if (!text)
        return;
    if (effect && effect->setParameterFromText(index, text))
    {
        setNormalized(effect->getParameter(index));
        return;
    }
    float percent = 0.0f;
    // The self-comparison fails only for NaN, which sscanf accepts from "nan" and clamp would let
    // through.
    if (std::sscanf(text, "%f", &percent) != 1 || !(percent == percent))
        percent = 0.0f;
    percent = std::clamp(percent, 0.0f, 100.0f);
    setFloatAndNotify(percent / 100.0f * kMaximum);
}
