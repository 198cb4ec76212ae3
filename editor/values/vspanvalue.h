#pragma once
// VsPanValue: a stereo position shown as a mixing desk does: "L64" hard left
// up to "L 3", "<C>" around the centre, "R 3" up to "R64" hard right (the
// steps 1 and 2 fall inside the centre band and never show). Text input
// reads a letter and a number ("L64", "R32"), "C" anywhere for the centre,
// or a plain number as a right position. The text works on the normalised
// value, so the range may change without changing the text.
//
// Main thread only.

#include "gui/values/numbers/ufloatvalue.h"

class VsPanValue : public UFloatDefValue
{
    CM_DECLARE_CLASS(VsPanValue, UFloatDefValue)
public:
    // Range 0..100, default 50, value 0.
    VsPanValue();
    VsPanValue(const VsPanValue& other) = default;

    void toString(FString& out) override;
    // An empty text changes nothing. Otherwise the position is set (a
    // letter without a readable number keeps it) and the controller hears
    // update (this, 1).
    void fromString(const char* text) override;
};
