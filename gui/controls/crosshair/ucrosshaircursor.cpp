/*
 * Draws a cross of masked lines over a view and moves it by repainting only the strips concerned.
 * show(), hide() and moveTo() change the state and have invalidate() mark the strips from
 * getLineRects(); draw() then paints from that same state. A move depends on order: the old place
 * is erased while position still holds the old point, and only then does the cross appear at the
 * new one.
 */
#include "gui/controls/crosshair/ucrosshaircursor.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "gui/drawing/ucolor.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/preferences/crosshairsettings.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS(UCrossHairCursor, CmObject)

namespace
{

// Snaps a piece's ends to even coordinates: the start down, the end up (the
// remainder keeps the sign of the number, as C's % does).
int32_t snapStart(int32_t s)
{
    // 7 becomes 6 here and 8 in snapEnd(), while even numbers stay as they are.
    return s - s % 2;
}

int32_t snapEnd(int32_t e)
{
    return e + e % 2;
}

}  // namespace

UCrossHairCursor::UCrossHairCursor(UView* view, int32_t options) : view(view), options(options) {}

void UCrossHairCursor::applySettings()
{
    pen.setColor(UColor::UColorFromRGB24(getLineColor()));
    pen.setStyle(int16_t(getLineStyle()));
    brush = UBrush::UBrushFromColor(UColor::UColorFromRGB24(getMaskColor()));
    maskWidth = getMaskWidth();
}

void UCrossHairCursor::show()
{
    if (isShown())
        return;
    state |= kShown;
    invalidate(0);
}

void UCrossHairCursor::hide()
{
    if (!isShown())
        return;
    state &= ~kShown;
    // kLater leaves the erasing to a later paint, where show() has the window redraw at once.
    invalidate(kLater);
}

void UCrossHairCursor::moveTo(const FTypes::Point& point)
{
    if (point.x == position.x && point.y == position.y)
        return;
    // A line that does not move is left out of both invalidations: going from (10, 20) to (15, 20)
    // keeps y, so keepMask is kHorizontal.
    const uint32_t keepMask = (point.y == position.y ? kHorizontal : 0) | (point.x == position.x ? kVertical : 0);
    const bool wasShown = isShown();
    if (wasShown)
    {
        // With the shown bit off, draw() leaves out the cross and mends only the piece named by
        // keep. A diagonal move has keep at 0, so nothing is drawn in this step.
        state &= ~kShown;
        keep = keepMask;
        invalidate(keepMask);
        keep = 0;
    }
    position = point;
    if (wasShown)
    {
        state |= kShown;
        invalidate(keepMask);
    }
}

void UCrossHairCursor::getLineRects(FTypes::Rect& horizontal, FTypes::Rect& vertical)
{
    FTypes::Rect visible;
    if (view)
        view->getVisibleRect(visible);
    const int32_t m = maskWidth;
    // The integer division makes this equal to m. For m = 2 and y = 50 the strip runs from 48 to
    // 54, which covers the band from 49 to 52 that draw() fills.
    const int32_t offset = (2 * m + 1) / 2;
    if (options & kVerticalOnly)
        horizontal = FTypes::Rect(0, 0, 0, 0);
    else
        horizontal = FTypes::Rect(visible.left, position.y - offset, visible.right, position.y + 2 * m);
    vertical = FTypes::Rect(position.x - offset, visible.top, position.x + 2 * m, visible.bottom);
}

void UCrossHairCursor::invalidate(uint32_t mode)
{
    if (!view)
        return;
    FTypes::Rect areas[2];
    getLineRects(areas[0], areas[1]);
    const uint32_t lines[2] = {kHorizontal, kVertical};
    for (int i = 0; i < 2; i++)
    {
        // The empty rectangle that kVerticalOnly gives for the horizontal line is dropped here.
        if ((mode & lines[i]) || areas[i].isEmpty())
            continue;
        view->invalidateRect(areas[i]);
        // The redraw comes inside the loop, so the first strip is painted before the second is
        // invalidated.
        if (!(mode & kLater))
            if (UWindow* window = cmCast<UWindow>(view->getWindow()))
                window->redraw();
    }
}

void UCrossHairCursor::draw(const FTypes::Rect& update)
{
    if (!view || (!isShown() && keep == 0))
        return;
    FTypes::Rect horizontal, vertical;
    getLineRects(horizontal, vertical);
    if (!update.overlaps(horizontal) && !update.overlaps(vertical))
        return;
    FTypes::Rect visible;
    view->getVisibleRect(visible);
    const int32_t m = maskWidth;
    const int32_t x = position.x;
    const int32_t y = position.y;
    const bool both = !(options & kVerticalOnly);

    UDrawPort port(view);
    port.setPen(pen);
    port.setBrush(brush);
    if (isShown())
    {
        // The band is 2m - 1 wide: m = 2 and x = 50 give 49 to 52, three pixels around the line.
        // Both bands are filled before either line is drawn, since a later band would cut through
        // a line.
        port.fillRect(URect(x - m + 1, visible.top, x + m, visible.bottom));
        if (both)
            port.fillRect(URect(visible.left + 1, y - m + 1, visible.right, y + m));
        port.moveTo(UPoint(x, visible.top));
        port.lineTo(UPoint(x, visible.bottom));
        if (both)
        {
            port.moveTo(UPoint(visible.left, y));
            port.lineTo(UPoint(visible.right, y));
        }
        return;
    }
    // The erase step of a move: the piece of the staying line that crossed
    // the other line's band is drawn again.
    if ((keep & kHorizontal) && both)
    {
        // For an old x of 50 and m = 2 the vertical strip is 48 to 54; widened by one and snapped,
        // the piece runs from 46 to 56.
        const int32_t s = snapStart(vertical.left - 1);
        const int32_t e = snapEnd(vertical.right + 1);
        port.fillRect(URect(s, y - m + 1, e, y + m));
        port.moveTo(UPoint(s, y));
        port.lineTo(UPoint(e, y));
    }
    if (keep & kVertical)
    {
        // The same repair for a move straight up or down, with the range of y taken from the
        // horizontal line's old strip.
        const int32_t s = snapStart(horizontal.top - 1);
        const int32_t e = snapEnd(horizontal.bottom + 1);
        port.fillRect(URect(x - m + 1, s, x + m, e));
        port.moveTo(UPoint(x, s));
        port.lineTo(UPoint(x, e));
    }
}
