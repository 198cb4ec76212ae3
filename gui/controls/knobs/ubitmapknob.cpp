/*
 * Draws a knob from a background region and a handle bitmap, on the value and mouse logic of the
 * base class. Both constructors end in init, which fits the radius to the handle and, for rotating
 * knobs, prepares the bitmaps that drawHandle turns. drawHandle records where it put the handle,
 * and eraseHandle uses that position to restore just the background beneath it.
 */
#include "gui/controls/knobs/ubitmapknob.h"

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/urect.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(UBitmapKnob, UKnob, nullptr, 0)

namespace
{

constexpr int32_t kSourceCopy = 4;
constexpr int32_t kTransparent = 3;
constexpr int32_t kSmallDataFont = 5;
constexpr int32_t kRotationDepth = 24;
constexpr float kPi = 3.14159265358979f;

}  // namespace

UBitmapKnob::UBitmapKnob(const FTypes::Rect& frame, uint16_t style, UValue* value, UBitmap* handle, UBitmap* background,
                         const UPoint& offset)
    : UKnob(frame, style, value), handle(handle), background(CmRef<UBitmap>::retain(background)), offset(offset)
{
    init();
}

UBitmapKnob::UBitmapKnob(const FTypes::Rect& frame, uint16_t style, int32_t initial, int32_t minimum, int32_t maximum,
                         UBitmap* handle, UBitmap* background, const UPoint& offset)
    : UKnob(frame, style, initial, minimum, maximum), handle(handle), background(CmRef<UBitmap>::retain(background)),
      offset(offset)
{
    init();
}

void UBitmapKnob::init()
{
    if (!handle)
        return;
    // This replaces the half width set by the base constructor. A knob 60 wide with a handle 20
    // wide gets radius 20, so the handle's left edge runs from 0 to 40 and its right edge stays
    // within 60.
    setRadius((getRect().right - getRect().left - handle->getWidth()) / 2);
    if (getStyle() & kRotateHandle)
    {
        const UPoint size(handle->getWidth(), handle->getHeight());
        rotation = CmRef<UDIBitmap>::adopt(new UDIBitmap(size, kRotationDepth));
        rotationSource = CmRef<UDIBitmap>::retain(cmCast<UDIBitmap>(handle));
        if (!rotationSource)
        {
            // A handle of another kind is copied once here, so each later draw can rotate from
            // pixels without converting again.
            rotationSource = CmRef<UDIBitmap>::adopt(new UDIBitmap(size, 32));
            const URect whole(0, 0, size.x, size.y);
            rotationSource->drawFrom(handle, whole, whole, kSourceCopy);
        }
    }
}

CmObject* UBitmapKnob::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The constructor runs init again, which gives the copy its own radius and its own rotation
    // bitmap.
    UBitmapKnob* copy = new UBitmapKnob(getRect(), getStyle(), getValue(), handle, background.get(), offset);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    return copy;
}

void UBitmapKnob::drawBody(UDrawPort& port, bool)
{
    if (!background)
        return;
    const int32_t w = getWidth();
    const int32_t h = getHeight();
    port.drawBitmap(background.get(), URect(offset.x, offset.y, offset.x + w, offset.y + h), URect(0, 0, w, h),
                    kSourceCopy);
}

void UBitmapKnob::eraseHandle(UDrawPort& port, bool whole)
{
    const FTypes::Point& last = getLastHandlePosition();
    // An x of -1 stands for no recorded handle position, so the whole body is drawn instead of one
    // patch.
    if (!handle || last.x == -1 || !background)
    {
        drawBody(port, whole);
        return;
    }
    // The patch is one pixel larger than the handle on the right and at the bottom.
    const URect area(last.x, last.y, last.x + handle->getWidth() + 1, last.y + handle->getHeight() + 1);
    URect source = area;
    source.offset(offset.x, offset.y);
    port.drawBitmap(background.get(), source, area, kSourceCopy);
}

void UBitmapKnob::drawHandle(UDrawPort& port, const FTypes::Point& point, bool flag)
{
    if (!handle)
    {
        UKnob::drawHandle(port, point, flag);
        return;
    }
    setLastHandlePosition(point);
    UValue* value = getValue();
    if ((getStyle() & kRotateHandle) && rotation)
    {
        const int32_t range = value->getMax() - value->getMin();
        // An empty range draws at the start angle.
        const float share = range != 0 ? float(value->getValue() - value->getMin()) / float(range) : 0.0f;
        // A share of 0 gives 225 degrees, 0.5 gives 360 and 1 gives 495, a sweep of 270 degrees
        // like that of the handle's path on a dial without kAlphaDial.
        const float angle = 1.25f * kPi + 1.5f * kPi * share;
        // The fill must come before each rotation, because the bitmap is reused and still holds
        // the previous angle's picture. White is also the mask colour.
        rotation->fill(UColor::UColorNamed(UColor::kWhite));
        rotation->rotateFrom(rotationSource.get(), angle);
        rotation->setMaskColor(UColor::UColorNamed(UColor::kWhite));
        port.drawBitmapAt(rotation.get(), UPoint(point.x, point.y), kTransparent);
    }
    else
        port.drawBitmapAt(handle, UPoint(point.x, point.y), kTransparent);
    if (getStyle() & kShowValue)
    {
        FString text;
        value->toString(text);
        UScheme* scheme = getScheme();
        UFont* schemeFont = scheme ? scheme->getFont(kSmallDataFont) : nullptr;
        if (schemeFont)
        {
            // The colour is set on a copy, which leaves the scheme's own font object as it was.
            UFont font(*schemeFont);
            font.setColor(UColor::UColorNamed(UColor::kWhite));
            port.setFont(font);
        }
        port.drawTextInRect(text.text() ? text.text() : "", URect(2, 1, getWidth(), getHeight()), 0, 0);
    }
}
