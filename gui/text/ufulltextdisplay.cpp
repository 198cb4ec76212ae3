/*
 * Draws the value's text, with its unit unless kHideInactive drops it for a disabled value, in one
 * call and without measuring.
 */
#include "gui/text/ufulltextdisplay.h"

#include "gui/drawing/udrawdevice.h"
#include "gui/values/uvalue.h"

void UFullTextDisplay::drawText(UDrawDevice& port, const URect& rect)
{
    FString text;
    getDisplayText(text);
    if ((getValue()->isEnabled() || !(getOptions() & kHideInactive)) && !getUnit().isEmpty())
    {
        text.appendCString(" ");
        text.appendCString(getUnit().text());
    }
    applyBackgroundBrush(port);
    applyTextFont(port);
    const int32_t inset = (getAlignment() & 0x1) ? 3 : 1;
    // Style 0x4 is removed after applyTextFont, which would otherwise set the font again.
    UFont plain = port.getFont();
    plain.removeStyle(0x4);
    port.setFont(plain);
    port.drawTextInRect(text.text() ? text.text() : "", rect, getAlignment(), inset);
}
