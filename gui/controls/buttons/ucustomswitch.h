#pragma once
// UCustomSwitch: a switch whose face is painted by a function its creator
// supplies, over the film-strip frame when there is a bitmap. Without a
// function it draws only its bitmap.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/buttons/uswitch.h"

class UCustomSwitch : public USwitch
{
    CM_DECLARE_CLASS_COMMON(UCustomSwitch, USwitch)
public:
    // Paints the face on the switch's port over its client rect (0, 0,
    // width, height); pressed is the pressed sub-frame.
    using DrawFunction = void (*)(UDrawPort& port, const URect& client, bool pressed, UValue* value);

    UCustomSwitch() = default;
    UCustomSwitch(const FTypes::Rect& frame, UValue* value, DrawFunction drawFunction, uint32_t style, UBitmap* bitmap);
    // Bound to a new boolean value.
    UCustomSwitch(const FTypes::Rect& frame, DrawFunction drawFunction, uint32_t style, UBitmap* bitmap);
    CmObject* clone() const override;

    void setDrawFunction(DrawFunction function) { drawFunction = function; }
    DrawFunction getDrawFunction() const { return drawFunction; }

    bool draw(const FTypes::Rect& update) override;

private:
    DrawFunction drawFunction = nullptr;
};
