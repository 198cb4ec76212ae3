/*
 * Draws and tracks the dashed outline, label and optional cross-hair of a drag over a viewer. The
 * constructor works out the grab offset and placement once; after that show and move turn the
 * mouse into a snapped position, derive the outline from it and ask the viewer for the label.
 * drawnArea ties the calls together: it records what the overlay holds, so that move can clear the
 * old picture while drawing the new one and hide knows what to erase.
 */
#include "appframework/tools/gdragfeedback.h"

#include <algorithm>

#include "appframework/tools/iviewerservices.h"
#include "base/object/cmref.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/views/udrawport.h"
#include "gui/views/uview.h"
#include "gui/windows/utransparentwindow.h"

namespace
{

// area grows to cover rect; an empty rect adds nothing.
void grow(URect& area, const FTypes::Rect& rect)
{
    if (rect.isEmpty())
        return;
    if (area.isEmpty())
        area = URect(rect);
    else
        area.unite(rect);
}

UFont labelFont()
{
    // Works on a copy, so the style and colour set below leave the scheme's own font unchanged;
    // without a scheme or font the default one is used.
    UFont font;
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UFont* schemeFont = scheme->getFont(GDragFeedback::kLabelFont))
            font = *schemeFont;
    font.setStyle(0);
    font.setColor(UColor::UColorNamed(UColor::kBlack));
    return font;
}

}  // namespace

GDragFeedback::GDragFeedback(IViewerServices* viewer, UDragPack* pack) : viewer(viewer), overlay(new UOverlayDrawing)
{
    overlay->setMode(UOverlayDrawing::kOverlayWindow);
    if (!viewer || !pack)
        return;
    FTypes::Rect r;
    if (isOwnDrag(pack))
    {
        if (!viewer->getSelectionBounds(viewer->getSelection(), r))
            return;
        pack->setDragRect(r);
        viewer->getDragOffset(FTypes::Point(r.left, r.top), pack, placement);
        const FTypes::Point start = pack->getStartPoint();
        const int32_t x = r.left + placement.x;
        // With items at left 100, no horizontal placement and a press at x 120, the grab is 20 and
        // the position 100.
        grab.x = start.x - x;
        position.x = x;
        int32_t y = 0;
        if (keepsVerticalOffset())
            y = r.top + placement.y;
        else
        {
            // The outline's top follows the snapped mouse itself.
            FTypes::Point snapped = start;
            viewer->snapPoint(snapped, pack);
            y = snapped.y;
            // With the items' top at 50 and a press at 60 that snaps to 64, placement.y is 14 and
            // grab.y is -4; computeOutline subtracts the 14 again and so starts at 50.
            placement.y = y - r.top;
        }
        grab.y = start.y - y;
        position.y = y;
    }
    else if (viewer->getDragBounds(pack, r))
        placement = FTypes::Point(r.right - r.left, r.bottom - r.top);
}

GDragFeedback::~GDragFeedback()
{
    overlay->release();
}

bool GDragFeedback::isOwnDrag(UDragPack* pack) const
{
    return pack && pack->isSource(viewerView());
}

bool GDragFeedback::keepsVerticalOffset() const
{
    return viewer && (viewer->getViewerFlags() & IViewerServices::kKeepsVerticalDragOffset) != 0;
}

UView* GDragFeedback::viewerView() const
{
    return viewer ? viewer->getViewerView() : nullptr;
}

bool GDragFeedback::computePosition(UDragPack* pack, const FTypes::Point& mouse, FTypes::Point& out)
{
    FTypes::Point at = mouse;
    if (UView* view = viewerView())
        view->screenToLocal(at);
    at.x -= grab.x;
    if (keepsVerticalOffset())
        at.y -= grab.y;
    // Snapping comes after the grab is taken off, so horizontally it is the outline's position
    // that snaps, not the mouse.
    if (viewer)
        viewer->snapPoint(at, pack);
    if (pack)
    {
        // For a drag from this viewer, the start minus the grab is the position it began with; it
        // is set after snapping so that a constrained axis cannot drift.
        const FTypes::Point start = pack->getStartPoint();
        if (pack->getFlags() & UDragPack::kConstrainedVertical)
            at.x = start.x - grab.x;
        if (pack->getFlags() & UDragPack::kConstrainedHorizontal)
            at.y = start.y - grab.y;
    }
    // Compared before out is written, because show and move pass position itself as out.
    const bool moved = at.x != position.x || at.y != position.y;
    out = at;
    return moved;
}

void GDragFeedback::computeOutline(UDragPack* pack, FTypes::Rect& out, bool draw)
{
    FTypes::Point p = position;
    int32_t width = placement.x;
    int32_t height = placement.y;
    if (isOwnDrag(pack))
    {
        p.x -= placement.x;
        p.y = std::max(0, p.y - placement.y);
        const FTypes::Rect& items = pack->getDragRect();
        width = items.right - items.left;
        height = items.bottom - items.top;
    }
    out = FTypes::Rect(p, width, height);
    if (!draw)
        return;
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(overlay->getPort(viewerView()));
    if (port)
        drawOutline(*port, out);
}

void GDragFeedback::drawOutline(UDrawPort& port, const FTypes::Rect& rect)
{
    UPen pen(UColor::kBlack);
    pen.setStyle(kOutlineDash);
    port.setPen(pen);
    // Right and bottom lie just outside the rectangle, so the lines stop one short: a box from 10
    // to 50 is drawn from 10 to 49, inside the area that is cleared later.
    port.moveTo(UPoint(rect.left, rect.top));
    port.lineTo(UPoint(rect.right - 1, rect.top));
    port.lineTo(UPoint(rect.right - 1, rect.bottom - 1));
    port.lineTo(UPoint(rect.left, rect.bottom - 1));
    port.lineTo(UPoint(rect.left, rect.top));
}

bool GDragFeedback::getLabelRect(FTypes::Rect& out) const
{
    if (labelText.isEmpty())
        return false;
    FTypes::Rect extent;
    UFont::measureTextExtent(labelFont(), labelText.text(), extent);
    const int32_t width = extent.right - extent.left + 10;
    const int32_t height = extent.bottom - extent.top;
    // For a mouse at (100, 80) and a text of 40 by 12 the box is 50 wide, from (105, 65) to (155,
    // 77), which leaves 3 above the mouse.
    out = FTypes::Rect(FTypes::Point(labelPoint.x + 5, labelPoint.y - 3 - height), width, height);
    return true;
}

void GDragFeedback::drawLabel(UDrawPort& port)
{
    FTypes::Rect box;
    if (!getLabelRect(box))
        return;
    port.setFont(labelFont());
    port.setBrushNamedColor(UColor::kWhite);
    // A solid pen: the outline's dashed one may still be set.
    port.setPen(UPen(UColor::kBlack));
    const URect rect(box);
    port.fillRect(rect);
    port.frameRect(rect);
    port.drawTextInRect(labelText.text(), rect, 0, 0);
}

bool GDragFeedback::fetchLabel(UDragPack* pack)
{
    FTypes::String text;
    if (viewer && viewer->getDragText(position, pack, text))
        labelText = text.text() ? text.text() : "";
    else
        labelText = "";
    return !labelText.isEmpty();
}

void GDragFeedback::finishDrawnArea()
{
    FTypes::Rect label;
    if (getLabelRect(label))
        grow(drawnArea, label);
    FTypes::Rect visible;
    if (UView* view = viewerView())
        view->getVisibleRect(visible);
    drawnArea.intersect(visible);
    // An empty result is reduced to a zero rectangle, which hide and the next grow treat as
    // nothing drawn.
    if (drawnArea.isEmpty())
        drawnArea = URect(0, 0, 0, 0);
}

void GDragFeedback::show(UDragPack* pack, UView*)
{
    UView* view = viewerView();
    if (!view || !pack)
        return;
    FTypes::Point mouse;
    pack->getLastMousePosition(mouse);
    computePosition(pack, mouse, position);
    {
        CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(overlay->getPort(view));
        drawnArea = URect(0, 0, 0, 0);
        computeOutline(pack, drawnArea, false);
        if (port)
            drawOutline(*port, drawnArea);
        labelPoint = mouse;
        view->screenToLocal(labelPoint);
        if (fetchLabel(pack) && port)
            drawLabel(*port);
    }
    // A view was found above, so viewer is not null here.
    if (flags & kShowCrossHair)
        viewer->showCrossHair(position, pack, false, false);
    finishDrawnArea();
}

void GDragFeedback::move(UDragPack* pack, UView*, const FTypes::Point& where)
{
    UView* view = viewerView();
    if (!view || !pack)
        return;
    computePosition(pack, where, position);
    // Starts from what is on screen and grows by the new outline and label: an old box from 10 to
    // 50 and a new one from 20 to 60 give 10 to 60.
    URect area = drawnArea;
    FTypes::Rect visible;
    view->getVisibleRect(visible);
    FTypes::Rect outline;
    computeOutline(pack, outline, false);
    grow(area, outline);
    view->getMousePosition(labelPoint);
    FTypes::Rect label;
    if (fetchLabel(pack) && getLabelRect(label))
        grow(area, label);
    if (flags & kShowCrossHair)
        viewer->moveCrossHair(position, pack, false);
    area.intersect(visible);
    if (area.isEmpty())
        return;
    // One port clipped to the changed area: what was drawn is cleared and
    // the new outline and label drawn over it in one go, so the overlay never
    // shows one without the other.
    CmRef<UDrawPort> port = CmRef<UDrawPort>::adopt(overlay->getPort(view));
    // Nothing was cleared, so drawnArea must go on describing the old picture.
    if (!port)
        return;
    port->setClipRect(area);
    UTransparentWindow::clearRect(*port, area);
    // The old picture is gone by now, so the record starts again from the outline alone;
    // finishDrawnArea adds the label.
    drawnArea = URect(outline);
    drawOutline(*port, drawnArea);
    drawLabel(*port);
    port = nullptr;
    finishDrawnArea();
}

void GDragFeedback::hide(UDragPack*, UView*)
{
    UView* view = viewerView();
    if (view && !drawnArea.isEmpty())
        overlay->erase(drawnArea, view, UView::getMouseButtons() != 0);
    // A second hide then finds nothing to erase.
    drawnArea = URect(0, 0, 0, 0);
    if (viewer && (flags & kShowCrossHair))
        viewer->hideCrossHair(false);
}
