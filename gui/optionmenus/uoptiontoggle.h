#pragma once
// UOptionToggle: a text display that steps its value to the next option on
// every click and wraps from the maximum back to the minimum.
//
// GUI thread only.

#include <cstdint>

#include "gui/text/utextdisplay.h"

class UOptionToggle : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(UOptionToggle, UTextDisplay)
public:
    UOptionToggle() = default;
    // A null value binds a new boolean value (0..1).
    UOptionToggle(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* title, int32_t fieldWidth);
    CmObject* clone() const override;

    bool onMouseDown(const FTypes::Point& where) override;
    // Unlike a plain text display, a person picks the value here.
    bool isValuePickable() override { return true; }
};
