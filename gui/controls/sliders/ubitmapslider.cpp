/*
 * Draws a slider from two bitmaps, while USlider keeps the position, the mouse handling and the
 * decision what to repaint. Construction ends in initHandle(), which replaces the handle size
 * USlider chose and picks the strip colour, so it needs the bitmaps and options in place first. On
 * each paint USlider calls drawBackground() and then drawHandle(). The first picks one track
 * layout from the option bits and sends its pieces through drawPart(); the second puts strip,
 * bitmap and value text on top. redrawRect() decides whether USlider's direct painting will do or
 * the window has to redraw.
 */
#include "gui/controls/sliders/ubitmapslider.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/ubrush.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/urect.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(UBitmapSlider, USlider, nullptr, 0)

namespace
{

// Masked out before USlider's constructor runs, so neither the base class nor initHandle() sees
// this bit.
constexpr uint32_t kClearedOption = 0x4000;
constexpr int32_t kSourceCopy = 4;
constexpr int32_t kSmallDataFont = 5;
constexpr int32_t kGreen = 15;
constexpr int32_t kShowValueMargin = 12;

}  // namespace

UBitmapSlider::UBitmapSlider(const FTypes::Rect& frame, uint32_t options, UValue* value, UBitmap* handle,
                             UBitmap* background, const UPoint& offset)
    : USlider(frame, options & ~kClearedOption, value), background(CmRef<UBitmap>::retain(background)), offset(offset),
      handle(CmRef<UBitmap>::retain(handle))
{
    initHandle();
}

UBitmapSlider::UBitmapSlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum,
                             int32_t maximum, UBitmap* handle, UBitmap* background, const UPoint& offset)
    : USlider(frame, options & ~kClearedOption, initial, minimum, maximum),
      background(CmRef<UBitmap>::retain(background)), offset(offset), handle(CmRef<UBitmap>::retain(handle))
{
    initHandle();
}

UBitmapSlider::UBitmapSlider(const FTypes::Rect& frame, uint32_t options, int32_t initial, int32_t minimum,
                             int32_t maximum, int32_t defaultValue, UBitmap* handle, UBitmap* background,
                             const UPoint& offset)
    : USlider(frame, options & ~kClearedOption, initial, minimum, maximum, defaultValue),
      background(CmRef<UBitmap>::retain(background)), offset(offset), handle(CmRef<UBitmap>::retain(handle))
{
    initHandle();
}

// The copy gets the same UValue pointer and takes its own reference to each bitmap. The result is
// null when copiesOwnClass() refuses, so callers have to check it.
CmObject* UBitmapSlider::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UBitmapSlider* copy =
        new UBitmapSlider(getRect(), getOptions(), getValue(), handle.get(), background.get(), offset);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    // Has to follow the construction, because initHandle() has just put the skin's colour there
    // and a colour given through setStripColor() would be lost.
    copy->stripColor = stripColor;
    return copy;
}

void UBitmapSlider::initHandle()
{
    const uint32_t options = getOptions();
    // The handle size is measured along the direction of travel, hence the height for a vertical
    // slider. Without a bitmap it is 1, although getLightStripRect() then reckons with
    // kNoBitmapHandle.
    if (handle)
        setHandleSize(isVertical() ? handle->getHeight() : handle->getWidth());
    else
        setHandleSize(1);
    UScheme* scheme = UScheme::getCurrentScheme();
    if ((options & kShowValue) && (options & kHorizontal))
    {
        UValue* value = getValue();
        FString low;
        FString high;
        // Both ends of the range are measured, because the minimum can be the wider text: for -100
        // to 0 it is "-100" that sets the width.
        value->valueToString(value->getMin(), low);
        value->valueToString(value->getMax(), high);
        UFont* font = scheme ? scheme->getFont(kSmallDataFont) : nullptr;
        int32_t widest = 0;
        if (font)
            widest = std::max(UFont::measureTextWidth(*font, low.text() ? low.text() : ""),
                              UFont::measureTextWidth(*font, high.text() ? high.text() : ""));
        // A text 30 wide gives w = 42 and a handle of 42 + 2 = 44; without a font w is 12 and the
        // handle 16. This is no rounding to a multiple of 8, but the sum is always even, since w
        // and w % 8 are both odd or both even. drawHandle() relies on that when it splits the
        // handle into two equal halves.
        const int32_t w = widest + kShowValueMargin;
        // w plus its remainder modulo 8, as the skins are laid out for.
        setHandleSize(w + w % 8);
    }
    // Green stays in force when there is no current scheme; it is also the default passed along
    // with the skin's colour name.
    stripColor = UColor::UColorNamed(kGreen);
    if (scheme)
        scheme->getSkinColor("lightstrip", kGreen, stripColor);
}

void UBitmapSlider::fillWithStripColor(UDrawPort& port, const URect& rect)
{
    port.setBrush(UBrush::UBrushFromColor(stripColor));
    port.fillRect(rect);
}

// Starts from the whole view and pulls in the side that the handle r limits, so r has to be in the
// view's own coordinates. The linear options are tested before the bilinear one, and the first
// that is set wins.
void UBitmapSlider::getLightStripRect(const URect& r, URect& out)
{
    const uint32_t options = getOptions();
    const URect c(0, 0, getWidth(), getHeight());
    out = c;
    if (isHorizontalKind() && !isVertical())
    {
        const int32_t handleLength = handle ? handle->getWidth() : kNoBitmapHandle;
        if (options & kLightStripLinear)
            out.right = r.left;
        else if (options & kLightStripLinearMax)
            out.left = r.right;
        else if (options & kLightStripBilinear)
        {
            // In a view 200 wide m is 100. A 20 wide handle at 30 gives a strip from 50 to 100,
            // and one at 130 gives a strip from 100 to 130, so the strip always lies between the
            // middle and the handle.
            const int32_t m = c.left + (c.right - c.left) / 2;
            if (r.left < m)
            {
                out.left = r.left + handleLength;
                out.right = m;
            }
            else
            {
                out.left = m;
                out.right = r.left;
            }
        }
        out.top += 2;
        out.bottom -= 2;
        // Keeps the strip visible on a thin slider: with a height of 5 the inset leaves only 2 to
        // 3, and the bottom is moved to 4.
        if (out.bottom - out.top < 2)
            out.bottom = out.top + 2;
        return;
    }
    const int32_t handleLength = handle ? handle->getHeight() : kNoBitmapHandle;
    // The vertical track has its start at the bottom, so the linear strip lies below the handle
    // and the other one above it.
    if (options & kLightStripLinear)
        out.top = r.top + handleLength;
    else if (options & kLightStripLinearMax)
        out.bottom = r.top;
    else if (options & kLightStripBilinear)
    {
        const int32_t m = c.top + (c.bottom - c.top) / 2;
        if (r.top < m)
        {
            out.top = r.top + handleLength;
            out.bottom = m;
        }
        else
        {
            out.top = m;
            out.bottom = r.top;
        }
    }
    out.left += 2;
    out.right -= 2;
}

// Callers may pass empty pieces, such as a cap of 0 or a lit part at the minimum, and these are
// dropped here. The background must be set, which drawBackground() checks before any layout runs.
void UBitmapSlider::drawPart(UDrawPort& port, const URect& source, const URect& destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return;
    port.drawBitmap(background.get(), source, destination, kSourceCopy);
}

// The options are tried in a fixed order, so kScale wins over kTiled, and kSplitCentered and
// kSplitReversed take effect only together with kSplit. All layouts but the plain one ignore rect
// and paint their full track, even for a partial update; the handle must therefore be drawn after
// this call.
void UBitmapSlider::drawBackground(UDrawPort& port, const URect& rect, bool)
{
    if (!background)
        return;
    const uint32_t options = getOptions();
    if (options & kScale)
    {
        const URect client(0, 0, getWidth(), getHeight());
        if (!client.isEmpty())
            drawPart(port, URect(0, 0, background->getWidth(), background->getHeight()), client);
    }
    else if (options & kTiled)
        drawTiled(port);
    else if (options & kSplit)
        drawSplit(port);
    else if (options & kSegments)
        drawSegments(port);
    else
    {
        // The plain layout copies just the asked area. With an offset of (5, 3) the area from (10,
        // 0) to (40, 20) comes from (15, 3) to (45, 23) of the bitmap.
        URect source = rect;
        source.offset(offset.x, offset.y);
        drawPart(port, source, rect);
    }
}

// Two end caps, each half a handle long, stay unstretched, and the part of the bitmap between them
// repeats to fill the view.
void UBitmapSlider::drawTiled(UDrawPort& port)
{
    const int32_t bw = background->getWidth();
    const int32_t bh = background->getHeight();
    if (isVertical())
    {
        const int32_t length = getHeight();
        const int32_t cap = handle ? handle->getHeight() / 2 : 0;
        drawPart(port, URect(0, 0, bw, cap), URect(0, 0, bw, cap));
        const int32_t middle = bh - 2 * cap;
        if (middle > 0)
            for (int32_t y = cap; y < length - cap; y += middle)
            {
                const int32_t rows = std::min(middle, length - cap - y);
                drawPart(port, URect(0, cap, bw, cap + rows), URect(0, y, bw, y + rows));
            }
        drawPart(port, URect(0, bh - cap, bw, bh), URect(0, length - cap, bw, length));
        return;
    }
    const int32_t length = getWidth();
    const int32_t cap = handle ? handle->getWidth() / 2 : 0;
    drawPart(port, URect(0, 0, cap, bh), URect(0, 0, cap, bh));
    const int32_t middle = bw - 2 * cap;
    // A bitmap no longer than its two caps has no middle, and the loop would never advance with a
    // step of 0. For a bitmap 50 wide, a handle of 20 and a view of 100, the tiles start at 10, 40
    // and 70; the last is cut to 20 columns so that it ends where the right cap begins at 90.
    if (middle > 0)
        for (int32_t x = cap; x < length - cap; x += middle)
        {
            const int32_t columns = std::min(middle, length - cap - x);
            drawPart(port, URect(cap, 0, cap + columns, bh), URect(x, 0, x + columns, bh));
        }
    drawPart(port, URect(bw - cap, 0, bw, bh), URect(length - cap, 0, length, bh));
}

// Both halves of the bitmap hold the same track, so each stretch is copied from the unlit or the
// lit half to the same place along the axis. The positions are worked out from the bitmap's
// length, not the view's, and match the handle when the two are equal.
void UBitmapSlider::drawSplit(UDrawPort& port)
{
    const uint32_t options = getOptions();
    const float v = getValue()->getNormalized();
    const int32_t bw = background->getWidth();
    const int32_t bh = background->getHeight();
    if (isVertical())
    {
        // Unlit image left, lit image right; lit from the bottom up to the
        // handle's centre (reversed: from the handle's centre to the top).
        const int32_t half = bw / 2;
        const int32_t j = handle ? handle->getHeight() : 0;
        // The handle's centre, counted from the top. For bh = 120, a handle of 20 and a value of
        // 0.25 it is 100 * 0.75 + 10 = 85, so rows 85 to 120 are lit.
        const int32_t n = int32_t(float(bh - j) * (1.0f - v)) + j / 2;
        auto rows = [&](int32_t from, int32_t to, bool lit)
        {
            const int32_t x = lit ? half : 0;
            drawPart(port, URect(x, from, x + half, to), URect(0, from, half, to));
        };
        if (options & kSplitCentered)
        {
            const int32_t m = bh / 2;
            // The lit part is widened by 2 rows each way, so a mark of 4 rows remains when the
            // handle stands exactly in the middle; the limits keep it inside the bitmap.
            const int32_t low = std::max(0, std::min(m, n) - 2);
            const int32_t high = std::min(bh, std::max(m, n) + 2);
            rows(0, low, false);
            rows(low, high, true);
            rows(high, bh, false);
        }
        else if (options & kSplitReversed)
        {
            rows(0, n, true);
            rows(n, bh, false);
        }
        else
        {
            rows(0, n, false);
            rows(n, bh, true);
        }
        return;
    }
    // Unlit image above, lit image below.
    const int32_t half = bh / 2;
    const int32_t c = handle ? handle->getWidth() : 0;
    int32_t k = int32_t(float(bw - c) * v) + c / 2;
    // This kind of slider runs from right to left, so the centre is mirrored: for bw = 200, a
    // handle of 20 and a value of 0.25, k goes from 55 to 145.
    if (options & kHorizontalSmallReversed)
        k = bw - k;
    auto columns = [&](int32_t from, int32_t to, bool lit)
    {
        const int32_t y = lit ? half : 0;
        drawPart(port, URect(from, y, to, y + half), URect(from, 0, to, half));
    };
    if (options & kSplitCentered)
    {
        const int32_t m = bw / 2;
        const int32_t low = std::max(0, std::min(m, k) - 3);
        const int32_t high = std::min(bw, std::max(m, k) + 3);
        columns(0, low, false);
        columns(low, high, true);
        columns(high, bw, false);
    }
    else if (options & kSplitReversed)
    {
        columns(0, k, false);
        columns(k, bw, true);
    }
    else
    {
        columns(0, k, true);
        columns(k, bw, false);
    }
}

// Unlike drawSplit(), this takes the value's share of the whole image and leaves the handle's
// length out. The bitmap holds the unlit image above the lit one for both orientations.
void UBitmapSlider::drawSegments(UDrawPort& port)
{
    const float v = getValue()->getNormalized();
    const int32_t bw = background->getWidth();
    const int32_t h = background->getHeight() / 2;
    if (isVertical())
    {
        // Unlit image above the lit one; the lit one covers the value's
        // share from the bottom up.
        const int32_t lit = int32_t(float(h) * v);
        drawPart(port, URect(0, 0, bw, h - lit), URect(0, 0, bw, h - lit));
        drawPart(port, URect(0, 2 * h - lit, bw, 2 * h), URect(0, h - lit, bw, h));
        return;
    }
    const int32_t lit = int32_t(float(bw) * v);
    drawPart(port, URect(0, h, lit, 2 * h), URect(0, 0, lit, h));
    drawPart(port, URect(lit, 0, std::min(bw, getWidth()), h), URect(lit, 0, std::min(bw, getWidth()), h));
}

void UBitmapSlider::drawHandle(UDrawPort& port, const URect& rect, bool)
{
    const uint32_t options = getOptions();
    // The strip comes before the check for a bitmap, so a slider without one still shows it, and
    // before the handle, so the handle covers any overlap.
    if (options & kLightStrips)
    {
        URect strip;
        getLightStripRect(rect, strip);
        fillWithStripColor(port, strip);
    }
    if (!handle)
        return;
    const bool showValue = (options & kShowValue) != 0;
    if (showValue && (options & (kHorizontal | kVertical)))
    {
        URect textRect;
        if (options & kHorizontal)
        {
            // The handle is sized to the value's text, not to the bitmap:
            // the bitmap's left and right b columns (b = half the handle's
            // width) side by side fill exactly the handle, whatever the
            // bitmap's own width, so nothing overhangs the handle's area.
            const int32_t b = (rect.right - rect.left) / 2;
            const int32_t bw = handle->getWidth();
            const int32_t bh = handle->getHeight();
            port.drawBitmap(handle.get(), URect(0, 0, b, bh), URect(rect.left, rect.top, rect.left + b, rect.top + bh),
                            kSourceCopy);
            const int32_t right = rect.left + b;
            port.drawBitmap(handle.get(), URect(bw - b, 0, bw, bh), URect(right, rect.top, right + b, rect.top + bh),
                            kSourceCopy);
            textRect = URect(rect.left, rect.top, rect.right, rect.top + bh);
        }
        else
        {
            port.drawBitmapAt(handle.get(), UPoint(rect.left, rect.top), kSourceCopy);
            // The text is centred on no more than this rectangle's width, which is the track's
            // where there is a background, so a long text is not held to the handle bitmap's
            // width.
            const int32_t width = background ? background->getWidth() : handle->getWidth();
            textRect = URect(rect.left, rect.top, rect.left + width, rect.bottom);
        }
        FString text;
        getValue()->toString(text);
        UScheme* scheme = getScheme();
        if (UFont* schemeFont = scheme ? scheme->getFont(kSmallDataFont) : nullptr)
        {
            // The colour is set on a copy, because the scheme's font is shared by whatever else
            // draws with it.
            UFont font(*schemeFont);
            font.setColor(stripColor);
            port.setFont(font);
        }
        port.drawTextInRect(text.text() ? text.text() : "", textRect, 0, 0);
        return;
    }
    port.drawBitmapAt(handle.get(), UPoint(rect.left, rect.top), kSourceCopy);
}

// The stretched and tiled tracks and the light strip are computed from the full size, so a resize
// changes more than the newly exposed edge and the whole view is repainted.
bool UBitmapSlider::onSizeChanged(const FTypes::Rect&)
{
    invalidate();
    return true;
}

bool UBitmapSlider::redrawRect(const FTypes::Rect& rect)
{
    UWindow* window = cmCast<UWindow>(getWindow());
    const bool transparent = (handle && handle->hasMaskColor()) || (background && background->hasMaskColor());
    // USlider may paint directly only if an opaque background covers the old handle. With no
    // background at all nothing here would erase it, so that case goes through the window too.
    if (!window || (background && !transparent))
        return USlider::redrawRect(rect);
    // The incremental update would leave the old handle's pixels behind the
    // transparent parts: redraw through the window, the views behind first.
    const bool deferred = window->isDrawingDeferred();
    // While drawing is deferred, USlider::redrawRect() records the new position and invalidates
    // without painting. The position must be recorded before the render below, because draw()
    // places the handle by it. The earlier setting is put back, so a deferral begun by a caller
    // goes on.
    window->setDeferDrawing(true);
    USlider::redrawRect(rect);
    window->setDeferDrawing(deferred);
    invalidateRect(rect);
    renderWindowNow();
    return true;
}
