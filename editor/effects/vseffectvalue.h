#pragma once
// VsEffectValue: one parameter of an effect as a skin value, 0 .. 32767 over
// the parameter's normalised range. Its text is the effect's own display text
// of the parameter. Typed text goes to the effect's own conversion first;
// when the effect has none, the text is read as a percentage of the range
// (clamped to 0 .. 100, unreadable text is 0 %) and set with notification,
// so the value's controller passes it on to the effect.
//
// It keeps the class name, type tests and copying of UFloatDefValue (a copy
// is a plain UFloatDefValue). The effect is not owned: the controller that
// registers the value holds it. Main thread only.

#include <cstdint>

#include "gui/values/numbers/ufloatvalue.h"

class VsEffect;

class VsEffectValue : public UFloatDefValue
{
public:
    static constexpr float kMaximum = 32767.0f;

    VsEffectValue(VsEffect* effect, int32_t index);

    void toString(FString& out) override;
    void fromString(const char* text) override;

    VsEffect* getEffect() const { return effect; }
    int32_t getIndex() const { return index; }

private:
    VsEffect* effect;
    int32_t index;
};
