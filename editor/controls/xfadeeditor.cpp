/*
 * Draws a crossfade curve of up to four points and lets the mouse move the points and bend the
 * first and last segments. Handles, the value area and mouse positions are view-local; drawing
 * adds the corner of rect. updateHandles turns the curve into handle boxes, which must be fresh
 * before drawCurve, centreOf or the hit test reads them, so both drawing and a press begin with
 * it. A press goes to dragPoint or dragSegment, which write into the curve and report through
 * tellListener. activePoint and draggedSegment tell the draws made during the drag which read-out
 * to show.
 */
#include "editor/controls/xfadeeditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/controls/ctrackinground.h"
#include "engine/modulation/xfadeenvelope.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{

// Level 65535 lies at the top of the value area and position 127 at its right edge; the drawing
// and the mouse code both scale by these two.
constexpr float kXFadeFullLevel = 65535.0f;
constexpr float kXFadeLastPosition = 127.0f;

// The right and bottom edges are outside, so boxes that touch do not share a pixel.
bool xfadeInside(const CRect& r, const UPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int32_t xfadeRound(float value)
{
    return int32_t(value + 0.5f);
}

}  // namespace

XFadeEditor::XFadeEditor(const CRect& rect, CControlListener* listener, int32_t tag, XFadeEnvelope* curve,
                         CBitmap* background, int32_t style)
    : CControl(rect, listener, tag, background), curve(curve), style(style),
      textRowHeight((style & (kPreview | kNoTextRow)) != 0 ? 0 : kTextRowHeight)
{
}

XFadeEditor::~XFadeEditor() = default;

// handles has four entries, so a curve with more points is shown and edited only up to the fourth.
int32_t XFadeEditor::pointCount() const
{
    return curve ? int32_t(std::min<uint32_t>(curve->getCount(), 4)) : 0;
}

// The redraw is marked even without a listener, since the curve has changed either way.
void XFadeEditor::tellListener()
{
    if (listener)
        listener->valueChanged(this);
    markDirty(true);
}

// The margin of one radius on each side lets a handle centred on the end of an axis stay whole.
// With radius 4 and a width of 200 the area runs from 4 to 196.
CRect XFadeEditor::getValueArea() const
{
    return CRect(radius, radius, rect.width() - radius, rect.height() - textRowHeight - radius);
}

CRect XFadeEditor::computeHandle(int32_t i) const
{
    if (i < 0 || i >= pointCount())
        return CRect();
    const CRect area = getValueArea();
    // Outside data may hold positions past the axis.
    const float x = float(std::min<int32_t>(curve->x[i], 127));
    const float y = float(curve->y[i]);
    // This is the left edge of the box, not its centre: the area's own offset of one radius and
    // the half width of the box cancel out. Over an area 192 wide, position 127 gives left 192
    // and, with radius 4, the centre 196 on the area's right edge.
    const int32_t left = xfadeRound(x / kXFadeLastPosition * float(area.width()));
    const int32_t top = xfadeRound((1.0f - y / kXFadeFullLevel) * float(area.height()));
    return CRect(left, top, left + 2 * radius, top + 2 * radius);
}

void XFadeEditor::updateHandles()
{
    for (int32_t i = 0; i < 4; ++i)
        handles[i] = computeHandle(i);
}

// Reads the stored box, so the centre is that of the last updateHandles and does not follow later
// changes to the curve.
UPoint XFadeEditor::centreOf(int32_t i) const
{
    return UPoint(handles[i].left + radius, handles[i].top + radius);
}

// ----- drawing -----------------------------------------------------------------------

void XFadeEditor::drawWithContext(CDrawContext* context)
{
    if (!context)
        return;
    const int32_t w = rect.width();
    const int32_t h = rect.height();
    auto at = [this](int32_t x, int32_t y) { return UPoint(rect.left + x, rect.top + y); };
    auto parentRect = [this](const CRect& r)
    { return CRect(r.left + rect.left, r.top + rect.top, r.right + rect.left, r.bottom + rect.top); };

    if (background)
        background->draw(context, rect, UPoint(0, 0));
    else
    {
        context->setFillColor(fillColour);
        context->fillRect(rect);
    }
    if (!curve)
    {
        CView::drawWithContext(context);
        return;
    }
    context->setFrameColor(gridColour);
    context->frameRect(rect);
    const CRect g = getValueArea();
    if (g.width() <= 0 || g.height() <= 0)
    {
        CView::drawWithContext(context);
        return;
    }
    for (int32_t u = 1; u <= 3; ++u)
    {
        // The lines are counted from the bottom and the right edge; an area 192 high has them 48,
        // 96 and 144 pixels above its bottom.
        const int32_t y = g.bottom - int32_t(float(g.bottom - g.top) * 0.25f * float(u));
        context->moveTo(at(g.left, y));
        context->lineTo(at(g.right - 1, y));
        const int32_t x = g.right - int32_t(float(u) * 0.25f * float(g.right - g.left));
        context->moveTo(at(x, g.top));
        context->lineTo(at(x, g.bottom - 1));
    }
    context->moveTo(at(g.left, g.bottom));
    context->lineTo(at(g.right, g.top));

    // Must come before the curve and the boxes, since both are placed from handles.
    updateHandles();
    drawCurve(context);

    const bool preview = (style & kPreview) != 0;
    for (int32_t i = 0; i < pointCount(); ++i)
    {
        const int32_t inset = preview ? 2 : 1;
        const CRect& hr = handles[i];
        const CRect box = parentRect(CRect(hr.left + inset, hr.top + inset, hr.right - inset, hr.bottom - inset));
        context->setFillColor(fillColour);
        context->fillRect(box);
        // selectedPoint outlives the drag, so the point last pressed stays highlighted; a preview
        // shows no selection.
        context->setFrameColor(!preview && i == selectedPoint ? selectionColour : lineColour);
        context->frameRect(box);
    }

    // Drawn after the curve and the handles so that the read-out lies on top of them.
    if (!preview)
        drawReadout(context);

    // The test for points also keeps the cell width below from dividing by zero. 200 pixels and 3
    // points give cells of 66.
    if (textRowHeight > 0 && pointCount() > 0)
    {
        context->setFont(fontId, 0, 0);
        context->setFontColor(lineColour);
        const int32_t cell = w / pointCount();
        for (int32_t i = 0; i < pointCount(); ++i)
        {
            char text[32];
            getLabel(i, text, sizeof(text));
            context->drawString(text, parentRect(CRect(i * cell, h - textRowHeight, (i + 1) * cell, h)), 0, 0);
        }
    }
    CView::drawWithContext(context);
}

void XFadeEditor::drawCurve(CDrawContext* context)
{
    UDrawDevice* device = context->getDevice();
    // The device's pen is put back at the end, so the colour, width and smoothing set here do not
    // reach later drawing.
    const UPen saved = UPen::UPenCopy(device->getPen());
    UPen pen = UPen::UPenCopy(saved);
    pen.setColor(lineColour.toColor());
    pen.setAlpha(lineColour.alphaFactor());
    pen.setWidth(2);
    pen.setAntialiased(true);
    device->setPen(pen);

    auto at = [this](const UPoint& p) { return UPoint(rect.left + p.x, rect.top + p.y); };
    const CRect area = getValueArea();
    const float height = float(area.height());
    const int32_t count = pointCount();
    // The level of the first point is carried level to the left edge of the area, as that of the
    // last point is to the right edge after the loop.
    context->moveTo(at(UPoint(radius, centreOf(0).y)));
    context->lineTo(at(centreOf(0)));
    for (int32_t i = 1; i < count; ++i)
    {
        const UPoint from = centreOf(i - 1);
        const UPoint to = centreOf(i);
        context->moveTo(at(from));
        if (from.x < 0 && to.x < 0)
            continue;
        const float shape = i == 1 ? curve->curveIn : curve->curveOut;
        const int32_t span = handles[i].left - handles[i - 1].left;
        // Only the segments ending at points 1 and 3 can bend; the middle one is straight.
        // Differences of 3 pixels or less are drawn as a line too. A span above 1 keeps span - 1
        // from being zero and turns away a segment that runs backwards.
        const bool shaped = (i == 1 || i == 3) && std::abs(to.x - from.x) > 3 && std::abs(to.y - from.y) > 3 &&
                            shape != 0.0f && span > 1;
        if (!shaped)
        {
            context->lineTo(at(to));
            continue;
        }
        for (int32_t j = 0; j < span; ++j)
        {
            // One point for each pixel column, with t reaching both ends: a span of 5 gives 0,
            // 0.25, 0.5, 0.75 and 1.
            const float t = float(j) / float(span - 1);
            const float v = float(curve->curveValue(i == 1, t));
            const UPoint p(handles[i - 1].left + j + radius,
                           xfadeRound((1.0f - v / kXFadeFullLevel) * height) + radius);
            context->lineTo(at(p));
        }
    }
    const UPoint last = centreOf(count - 1);
    context->moveTo(at(last));
    context->lineTo(at(UPoint(area.right, last.y)));
    device->setPen(saved);
    context->setLineWidth(1);
}

void XFadeEditor::getLabel(int32_t i, char* text, int32_t size) const
{
    if (!curve || i < 0 || i >= pointCount())
    {
        // A bad index gives an empty string, and a size of 0 leaves the text untouched.
        if (size > 0)
            text[0] = 0;
        return;
    }
    const int32_t position = curve->x[i];
    // Points 0 and 2 begin the two segments that can bend, so their labels carry the shape too,
    // times ten: position 64 with shape 0.35 reads "64 (3.5)".
    if (i == 0 || i == 2)
    {
        const float shape = i == 0 ? curve->curveIn : curve->curveOut;
        std::snprintf(text, size_t(size), "%d (%.1f)", position, double(shape * 10.0f));
    }
    else
        std::snprintf(text, size_t(size), "%d", position);
}

bool XFadeEditor::getReadout(char* text, int32_t size, CRect& box) const
{
    if (!curve || (style & kPreview) != 0)
        return false;
    int32_t base = -1;
    int32_t width = 0;
    // A dragged point goes before a segment. The level is shown on the scale of the positions:
    // 65535 >> 9 is 127 and 32768 >> 9 is 64.
    if (activePoint >= 0 && activePoint < pointCount())
    {
        base = activePoint;
        width = kPointReadoutWidth;
        std::snprintf(text, size_t(size), "%d - %d", int32_t(curve->y[base] >> 9), int32_t(curve->x[base]));
    }
    else if (draggedSegment == 0 || (draggedSegment == 2 && pointCount() == 4))
    {
        base = draggedSegment;
        width = kShapeReadoutWidth;
        const float shape = (base == 0 ? curve->curveIn : curve->curveOut) * 10.0f;
        if (shape >= 10.0f)
            std::snprintf(text, size_t(size), "10");
        else if (shape <= -10.0f)
            std::snprintf(text, size_t(size), "-10");
        else
            std::snprintf(text, size_t(size), "%.1f", double(shape));
    }
    // With no drag under way neither text nor box has been written, so the caller must not use
    // them after false.
    if (base < 0)
        return false;
    // Worked out from the curve itself, so the place is right even if handles has not been updated
    // since the last change.
    const CRect handle = computeHandle(base);
    box = CRect(handle.right, handle.top, handle.right + width, handle.bottom);
    // The box moves to the other side of the handle where it would cross the right edge. In a
    // control 200 wide, a handle from 160 to 168 with a read-out of 50 puts it at 110 to 160.
    if (box.right > rect.width())
        box = CRect(handle.left - width, handle.top, handle.left, handle.bottom);
    if (box.bottom >= rect.height())
    {
        box.top -= 1;
        box.bottom -= 1;
    }
    return true;
}

void XFadeEditor::drawReadout(CDrawContext* context)
{
    char text[32];
    CRect box;
    if (!getReadout(text, sizeof(text), box))
        return;
    box = CRect(box.left + rect.left, box.top + rect.top, box.right + rect.left, box.bottom + rect.top);
    CRgbaColor shade = fillColour;
    // Lets the curve show through the box while the text stays readable.
    shade.alpha = 180;
    context->setFillColor(shade);
    context->fillRect(box);
    context->setFillColor(fillColour);
    context->setFrameColor(lineColour);
    context->frameRect(box);
    context->setFont(fontId, 0, 0);
    context->setFontColor(lineColour);
    context->drawString(text, box, 0, 0);
}

// ----- mouse ------------------------------------------------------------------------

void XFadeEditor::handleMouseDown(CDrawContext* context, UPoint& where)
{
    if (!isMouseEnabled() || (style & kPreview) != 0 || !curve)
        return;
    const CRect area = getValueArea();
    // dragPoint divides by the width and the height of this area.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const UPoint press(where.x - rect.left, where.y - rect.top);
    // The curve may have changed since the last draw, and the hit test must use its present
    // points.
    updateHandles();
    const int32_t buttons = ::getMouseButtons();
    const int32_t count = pointCount();
    // Runs backwards because later handles are drawn over earlier ones: where two overlap, the one
    // on top is taken.
    for (int32_t i = count - 1; i >= 0; --i)
    {
        if (xfadeInside(handles[i], press))
        {
            dragPoint(context, i, press, buttons);
            return;
        }
    }
    // Only the horizontal place counts, so a press far above or below the curve still bends the
    // segment. The middle segment has no shape and does not react.
    if (count >= 2 && press.x > handles[0].left && press.x < handles[1].left)
        dragSegment(context, 0, press, buttons);
    else if (count == 4 && press.x > handles[2].left && press.x < handles[3].left)
        dragSegment(context, 2, press, buttons);
}

void XFadeEditor::dragSegment(CDrawContext* context, int32_t segment, const UPoint& press, int32_t buttons)
{
    // A reference into the curve, written at each move, so the curve must stay alive until the
    // drag ends, including the event rounds.
    float& shape = segment == 0 ? curve->curveIn : curve->curveOut;
    draggedSegment = segment;
    // The reset comes before start is read, so a drag that follows bends from a straight line.
    if ((buttons & kClassicCommand) != 0)
    {
        shape = 0.0f;
        tellListener();
    }
    // A control lower than 2 pixels would otherwise divide by zero.
    int32_t scale = rect.height() / 2;
    // Shift is read at the press only and halves the effect. In a control 100 high, 10 steps
    // change the shape by 10 / 50 = 0.2, or by 0.1 with shift.
    if ((buttons & kClassicShift) != 0)
        scale *= 2;
    scale = std::max(scale, 1);
    const float start = shape;
    // A smaller top is higher on the screen. Moving up raises the shape when the segment falls to
    // the right, and moving down raises it when the segment rises.
    const bool firstHigher = handles[segment].top < handles[segment + 1].top;
    UPoint previous = press;
    markDirty(true);

    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        UPoint pointer(press.x + rect.left, press.y + rect.top);
        queryMouseLocation(context, pointer);
        const UPoint p(pointer.x - rect.left, pointer.y - rect.top);
        if (p.x != previous.x || p.y != previous.y)
        {
            const int32_t vertical = firstHigher ? press.y - p.y : p.y - press.y;
            // Two pixels make one step, both directions added: 6 to the right and 10 the raising
            // way give 8 steps, or 0.16 at a scale of 50. The sum is taken from the press, not
            // from the last round, so rounding does not build up and returning to the press
            // restores the start value.
            const float steps = std::floor(float((p.x - press.x) + vertical) / 2.0f);
            shape = std::clamp(start + steps / float(scale), -1.0f, 1.0f);
            tellListener();
            previous = p;
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    draggedSegment = -1;
    markDirty(true);
}

void XFadeEditor::dragPoint(CDrawContext* context, int32_t point, const UPoint& press, int32_t buttons)
{
    selectedPoint = point;
    const CRect area = getValueArea();
    const UPoint centre = centreOf(point);
    // Keeps the distance between the press and the centre, so a handle caught at its edge does not
    // jump to the mouse.
    const UPoint offset(centre.x - press.x, centre.y - press.y);
    UPoint anchor = centre;
    UPoint previous = centre;
    // Shift held at the press keeps the handle's centre as the anchor; pressed later, it sets the
    // anchor to the point reached by then, so the fine movement starts without a jump.
    bool shiftSeen = (buttons & kClassicShift) != 0;
    bool first = true;
    const bool keepPosition = (style & kKeepEnds) != 0 && (point == 0 || point == pointCount() - 1);

    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        UPoint pointer(press.x + rect.left, press.y + rect.top);
        queryMouseLocation(context, pointer);
        const UPoint mouse(pointer.x - rect.left + offset.x, pointer.y - rect.top + offset.y);
        const bool shift = (buttons & kClassicShift) != 0;
        UPoint p = mouse;
        if ((buttons & kClassicCommand) != 0)
        {
            // Command holds the height and option, below, the horizontal place. Shift divides the
            // movement that remains by five: 20 pixels from the anchor become 4.
            p.y = previous.y;
            if (shift)
                p.x = anchor.x + (mouse.x - anchor.x) / 5;
        }
        else if ((buttons & kClassicOption) != 0)
        {
            p.x = previous.x;
            if (shift)
                p.y = anchor.y + (mouse.y - anchor.y) / 5;
        }
        else if (shift)
        {
            if (!shiftSeen)
                anchor = previous;
            shiftSeen = true;
            p = UPoint(anchor.x + (mouse.x - anchor.x) / 5, anchor.y + (mouse.y - anchor.y) / 5);
        }
        p.x = std::max(p.x, radius);
        p.y = std::clamp(p.y, radius, std::max(radius, area.bottom));
        // Puts up the read-out in the first round, even when the mouse has not moved.
        if (first)
        {
            activePoint = point;
            markDirty(true);
            first = false;
        }
        // Without movement the point is not written, because pixels are coarser than the values.
        // Over an area 192 wide, position 51 is drawn at 77 pixels, which would come back as 50.
        if (p.x != previous.x || p.y != previous.y)
        {
            previous = p;
            const int32_t x = std::clamp(p.x, area.left, area.right);
            const int32_t y = std::clamp(p.y, area.top, area.bottom);
            // The fraction is cut off: 96 of 192 pixels give 63.5 and so position 63. The level
            // runs the other way, from 65535 at the top to 0 at the bottom.
            int32_t position = int32_t(float(x - area.left) / float(area.width()) * kXFadeLastPosition);
            const int32_t level = int32_t((1.0f - float(y - area.top) / float(area.height())) * kXFadeFullLevel);
            // With kKeepEnds the first and the last point move only up and down; the stored
            // position is passed on, held to 127.
            if (keepPosition)
                position = std::min<int32_t>(curve->x[point], 127);
            curve->setPoint(uint32_t(point), position, level, true);
            tellListener();
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    // The read-out stays up while the right button or control is held.
    while ((buttons & (kClassicRightButton | kClassicControl)) != 0 && guard.pass())
    {
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    // Takes the read-out down, while selectedPoint keeps its highlight.
    activePoint = -1;
    markDirty(true);
}
