/*
 * Draws a switch in two layers, the strip's frame and then a centred icon, and holds its own
 * reference to the icon.
 */
#include "gui/controls/buttons/uiconswitch.h"

#include "gui/bitmaps/ubitmap.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UIconSwitch, USwitch)

UIconSwitch::UIconSwitch(const FTypes::Rect& frame, UBitmap* bitmap, UBitmap* icon, uint32_t style, UValue* value)
    : USwitch(frame, value, bitmap, style), icon(CmRef<UBitmap>::retain(icon))
{
}

UIconSwitch::UIconSwitch(const FTypes::Rect& frame, UBitmap* bitmap, UBitmap* icon, uint32_t style)
    : USwitch(frame, bitmap, style), icon(CmRef<UBitmap>::retain(icon))
{
}

CmObject* UIconSwitch::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The icon goes through the constructor because copyTo() covers only what USwitchBase holds.
    UIconSwitch* copy = new UIconSwitch(getRect(), nullptr, icon.get(), 0, getValue());
    copyTo(*copy);
    return copy;
}

void UIconSwitch::setIcon(UBitmap* newIcon)
{
    icon = CmRef<UBitmap>::retain(newIcon);
    if (isAttached() && isVisible())
        draw(getClientRect());
}

bool UIconSwitch::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    drawFrame(port, UBitmap::kModeCopy);
    if (!icon)
        return true;
    // A 40 pixel wide switch with a 16 pixel icon gives x = 12; an icon larger than the switch
    // gives a negative corner and overhangs.
    const UPoint corner((getWidth() - icon->getWidth()) / 2, (getHeight() - icon->getHeight()) / 2);
    port.drawBitmapAt(icon.get(), corner,
                      getValue()->isEnabled() ? UBitmap::kModeTransparent : UBitmap::kModeDisabledMask);
    return true;
}
