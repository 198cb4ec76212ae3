/*
 * Lets a supplied function paint the switch's face, leaving value, mouse and key handling to
 * USwitch.
 */
#include "gui/controls/buttons/ucustomswitch.h"

#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UCustomSwitch, USwitch)

UCustomSwitch::UCustomSwitch(const FTypes::Rect& frame, UValue* value, DrawFunction drawFunction, uint32_t style,
                             UBitmap* bitmap)
    : USwitch(frame, value, bitmap, style), drawFunction(drawFunction)
{
}

UCustomSwitch::UCustomSwitch(const FTypes::Rect& frame, DrawFunction drawFunction, uint32_t style, UBitmap* bitmap)
    : USwitch(frame, bitmap, style), drawFunction(drawFunction)
{
}

CmObject* UCustomSwitch::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // copyTo() supplies style, bitmap and action afterwards; with no bitmap here the constructor
    // leaves the frame's size alone.
    UCustomSwitch* copy = new UCustomSwitch(getRect(), getValue(), drawFunction, 0, nullptr);
    copyTo(*copy);
    return copy;
}

bool UCustomSwitch::draw(const FTypes::Rect& update)
{
    if (getBitmap())
        USwitch::draw(update);
    if (!drawFunction)
        return true;
    UDrawPort port(this);
    // Only sub-frame 1 counts as pressed; the rollover sub-frame 2 passes false.
    drawFunction(port, URect(0, 0, getWidth(), getHeight()), getSubFrame() == 1, getValue());
    return true;
}
