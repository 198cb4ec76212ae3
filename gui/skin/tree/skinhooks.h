#pragma once
// Services of higher layers that the skin tree asks: the colour scheme's
// metrics and colour names, and the skin service's condition evaluator.
// Each registers itself at start-up; a test that installs one restores the
// previous one.
//
// GUI thread only.

#include <cstdint>

class UBitmap;
class UColor;
class UDIBitmap;

class ISkinSchemeLookup
{
public:
    virtual ~ISkinSchemeLookup() = default;
    // The global scheme's metric of that name ("margin", "buttonwidth", ...);
    // false for any other name.
    virtual bool getMetric(const char* name, int32_t& out) const = 0;
    // A colour name of the global scheme: its fixed names, then its named
    // colours; false when it has none of that name.
    virtual bool getColor(const char* name, UColor& out) const = 0;
};

// Answers the previous lookup; null removes it (no scheme: every metric 0,
// no scheme colour names).
ISkinSchemeLookup* setSkinSchemeLookup(ISkinSchemeLookup* lookup);
ISkinSchemeLookup* getSkinSchemeLookup();

// Evaluates a variant's condition text with the current wizard and no
// controller.
using SkinConditionEvaluator = bool (*)(const char* condition);
// Answers the previous evaluator; null restores the built-in one.
SkinConditionEvaluator setSkinConditionEvaluator(SkinConditionEvaluator evaluator);
// The registered evaluator's answer; without one an empty (or null)
// condition holds and any other does not.
bool evaluateSkinCondition(const char* condition);

// Makes the bitmap of a "themebitmap" resource: source tinted by the colour
// theme item of that name; the caller owns the new bitmap's reference. The
// colour theme code registers it; without one a theme bitmap produces
// nothing.
using SkinThemeBitmapFactory = UBitmap* (*)(UDIBitmap* source, const char* itemName);
// Answers the previous factory.
SkinThemeBitmapFactory setSkinThemeBitmapFactory(SkinThemeBitmapFactory factory);
SkinThemeBitmapFactory getSkinThemeBitmapFactory();

// Sets the program-wide knob mode (0 circular, 1 relative circular, 2
// linear) that a "knob" element's "knobmode" names. The knob class
// registers it; without one the skin's mode is dropped.
using SkinKnobModeSetter = void (*)(int16_t mode);
// Answers the previous setter.
SkinKnobModeSetter setSkinKnobModeSetter(SkinKnobModeSetter setter);
SkinKnobModeSetter getSkinKnobModeSetter();
