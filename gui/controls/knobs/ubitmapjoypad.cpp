/*
 * Draws the two-axis pad from bitmaps, while the base class keeps the mouse handling, the values
 * and the handle geometry. The base's draw and redrawRect call the two drawing overrides with
 * rectangles the base has computed. Without a background the base's fill is used, and without a
 * handle bitmap no handle is drawn.
 */
#include "gui/controls/knobs/ubitmapjoypad.h"

#include <algorithm>

#include "gui/bitmaps/ubitmap.h"
#include "gui/geometry/urect.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(UBitmapJoyPad, UJoyPad, nullptr, 0)

namespace
{
constexpr int32_t kSourceCopy = 4;
constexpr int32_t kDisabledLook = 5;
constexpr int32_t kPlainDraw = 256;
}  // namespace

UBitmapJoyPad::UBitmapJoyPad(const FTypes::Rect& frame, UValue* xValue, UValue* yValue, UBitmap* handle,
                             UBitmap* background, const UPoint& offset, uint32_t style)
    : UJoyPad(frame, xValue, yValue, style), background(CmRef<UBitmap>::retain(background)),
      handle(CmRef<UBitmap>::retain(handle)), offset(offset)
{
    // A 20 x 30 bitmap gives a handle size of 30, which shortens the travel on both axes.
    if (handle)
        setHandleSize(std::max(handle->getWidth(), handle->getHeight()));
}

CmObject* UBitmapJoyPad::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UBitmapJoyPad* copy =
        new UBitmapJoyPad(getRect(), getXValue(), getYValue(), handle.get(), background.get(), offset, getStyle());
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setHome(getHomeX(), getHomeY());
    return copy;
}

void UBitmapJoyPad::drawBackground(UDrawPort& port, const URect& rect, bool whole)
{
    if (!background)
    {
        UJoyPad::drawBackground(port, rect, whole);
        return;
    }
    if ((getStyle() & kTransparent) && !whole)
        return;
    // With offset (100, 0), the pad area (10, 10, 26, 26) reads (110, 10, 126, 26), so erasing
    // under the handle matches the full picture.
    URect source = rect;
    source.offset(offset.x, offset.y);
    port.drawBitmap(background.get(), source, rect, kSourceCopy);
}

void UBitmapJoyPad::drawHandle(UDrawPort& port, const URect& rect, bool)
{
    if (!handle)
        return;
    UValue* x = getXValue();
    UValue* y = getYValue();
    const bool disabled = x && y && !x->isEnabled() && !y->isEnabled();
    port.drawBitmapAt(handle.get(), UPoint(rect.left, rect.top), disabled ? kDisabledLook : kPlainDraw);
}
