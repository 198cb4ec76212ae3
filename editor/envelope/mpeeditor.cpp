/*
 * Draws a multi-point envelope as a zoomable curve with handles, a time ruler or musical grid,
 * loop markers and a readout for the hovered point. drawWithContext goes through paint, which
 * stacks the layers from the background upwards, off screen when there is a buffer. layoutHandles
 * turns the envelope's durations and levels into handle rectangles; the curve, the labels and the
 * mouse test read those, so it must run before they do. Geometry is kept in view-local pixels, and
 * at() adds the origin that paint sets. Zoom and offset decide the scale, and the scale decides
 * the grid.
 */
#include "editor/envelope/mpeeditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "base/object/cmcast.h"
#include "editor/controls/ctrackinground.h"
#include "editor/controls/rulerlabel.h"
#include "engine/modulation/multipointenvelope.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/drawing/upen.h"
#include "gui/tooltips/utooltipcollection.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "plugin/adapters/coffscreencontext.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{

constexpr CRgbaColor kMpeBackground{25, 49, 75, 255};
// The infinity sign in the program's 8-bit text (Mac OS Roman).
constexpr const char* kMpeInfinity = "\xB0";
constexpr int32_t kMpeCoordinateLimit = 32000;
// Font ids of the adapter's table: Helvetica 9 and 11.
constexpr int32_t kMpeSmallFont = 12;
constexpr int32_t kMpeReadoutFont = 10;
// The time ruler's labels, in points, and the room between the level
// scale's labels and its line.
constexpr int32_t kRulerLabelSize = 8;
constexpr int32_t kLevelLabelGap = 7;

// Zooming in can push points far out of view, and converting a double beyond int32_t is undefined;
// the limit also leaves room to add sizes and gaps without overflow.
int32_t mpeClampCoordinate(double value)
{
    return int32_t(std::clamp(value, double(-kMpeCoordinateLimit), double(kMpeCoordinateLimit)));
}

// x 10 (or x 100), rounded away from zero and truncated.
int32_t mpeRoundAway(double value)
{
    return int32_t(value >= 0 ? value + 0.5 : value - 0.5);
}

CRgbaColor mpeDarkened(const CRgbaColor& colour)
{
    return {uint8_t(colour.red * 3 / 4), uint8_t(colour.green * 3 / 4), uint8_t(colour.blue * 3 / 4), colour.alpha};
}

// Sets the pen's antialiasing and answers the state it had.
bool mpeSetAntialiased(CDrawContext* context, bool on)
{
    UPen& pen = context->getDevice()->getPen();
    const bool was = pen.isAntialiased();
    UPen copy = UPen::UPenCopy(pen);
    copy.setAntialiased(on);
    context->getDevice()->setPen(copy);
    return was;
}

}  // namespace

// releaseGap is 15 % of the width given here, truncated: a control 310 wide gets a gap of 46
// pixels after the sustain point. It is a distance on screen only and stands for no time.
MPEEditor::MPEEditor(const CRect& rect, CControlListener* listener, int32_t tag, MultiPointEnvelope* envelope,
                     CBitmap* background, int32_t style)
    : CControl(rect, listener, tag, background), style(style), releaseGap(int32_t(double(rect.width()) * 0.15)),
      envelope(envelope)
{
    UColor frame;
    frame.setNamed(24);
    colours.handleFrame = CRgbaColor::fromColor(frame);
    setWantsFocus(true);
}

MPEEditor::~MPEEditor() = default;

// ----- state ------------------------------------------------------------------------------

bool MPEEditor::isSynced() const
{
    return envelope && (envelope->mode & MultiPointEnvelope::kSync) != 0;
}

bool MPEEditor::isLooping() const
{
    return envelope && (envelope->mode & MultiPointEnvelope::kLoop) != 0;
}

int32_t MPEEditor::getPointCount() const
{
    return shownPoints();
}

// Zero also stands for a missing envelope, so callers that return on it need no null check of
// their own. The upper clamp keeps loops over the handles below kMaxHandles.
int32_t MPEEditor::shownPoints() const
{
    return envelope ? std::clamp(envelope->pointCount, 0, kMaxHandles) : 0;
}

// The value is stored as given. The grid is not recomputed here; a synced view does that in
// drawSyncGrid on the next paint.
void MPEEditor::setZoom(double newZoom)
{
    zoom = newZoom;
    markDirty(true);
}

void MPEEditor::setOffset(double newOffset)
{
    offset = newOffset;
    markDirty(true);
}

// The flags count only in multi-select style; otherwise selectedPoint alone decides, whatever the
// flags hold.
bool MPEEditor::isPointSelected(int32_t i) const
{
    return i == selectedPoint || ((style & kMultiSelect) != 0 && isFlagged(i));
}

void MPEEditor::setFlagged(int32_t i, bool state)
{
    if (i >= 0 && i < kMaxHandles)
        selection[i] = state ? 1 : 0;
}

// Leaves selectedPoint as it is. An index out of range, such as -1, just clears all flags, because
// setFlagged ignores it.
void MPEEditor::selectOnly(int32_t i)
{
    std::fill(std::begin(selection), std::end(selection), uint8_t(0));
    setFlagged(i, true);
}

void MPEEditor::notifyParent(const char* message)
{
    if (auto* parent = cmCast<CView>(getParent()))
        parent->sendNotification(this, message);
}

void MPEEditor::tellListener()
{
    if (listener)
        listener->valueChanged(this);
}

void MPEEditor::setCursorId(int32_t id)
{
    setViewCursor(this, id);
}

// Works on a copy and writes the whole point back through setPoint, so the other fields go back as
// they were read. The envelope must not be null.
void MPEEditor::storeDuration(int32_t i, double duration)
{
    EnvelopePoint point = envelope->getPoint(i);
    point.duration = duration;
    envelope->setPoint(i, &point);
}

void MPEEditor::storeLevel(int32_t i, double level)
{
    EnvelopePoint point = envelope->getPoint(i);
    point.level = level;
    envelope->setPoint(i, &point);
}

// ----- scale and geometry ------------------------------------------------------------------

double MPEEditor::getScale() const
{
    const int32_t n = shownPoints();
    if (n == 0)
        return 100;
    const double units = double(n - 1);
    // The cube gives finer control near full magnification. Zoom 1 shows all the units and zoom 0
    // only kMinimumSpan; with 10 units and a minimum span of 1, zoom 0.5 would show 0.125 x 9 + 1
    // = 2.125 units.
    const double span = zoom * zoom * zoom * (units - kMinimumSpan) + kMinimumSpan;
    // A single point has no length to show (and 1 / 0 units would be
    // infinite): the narrowest view.
    if (span < kMinimumSpan || units <= 0)
        return 100;
    return units < span ? 1.0 / units : 1.0 / span;
}

double MPEEditor::getPixelsPerUnit() const
{
    // The release gap is taken off the width because layoutHandles shifts the points after the
    // sustain point by it. A full view of four units over 400 remaining pixels gives 100 pixels
    // per unit.
    return double(rect.width() - getLeftEdge() - kMargin - releaseGap) * getScale();
}

void MPEEditor::setPixelsPerUnit(double p)
{
    const int32_t n = shownPoints();
    if (p > 0 && n > 0)
    {
        const double width = double(rect.width() - getLeftEdge() - kMargin - releaseGap);
        // The inverse of getScale: width / p is the wanted span in units, and the cube root undoes
        // the cubed zoom. A scale out of reach ends at the nearest zoom limit, so the result can
        // differ from p.
        const double ratio = (width / p - kMinimumSpan) / (double(n - 1) - kMinimumSpan);
        zoom = std::clamp(std::cbrt(ratio), 0.0, 1.0);
    }
    updateGrid();
    markDirty(true);
}

// The x of time 0, where the level scale stands; once that has scrolled past the left border, the
// answer stays at 0.
int32_t MPEEditor::getStartX() const
{
    return std::max(0, getLeftEdge() - int32_t(offset * getPixelsPerUnit() + 0.5));
}

CRect MPEEditor::getTimeArea() const
{
    CRect area(getLeftEdge(), margin, rect.width() - margin, rect.height() - margin);
    if (isLooping())
        area.bottom -= kLoopStrip;
    return area;
}

// Answers a fraction of the height, 1 at the top margin and 0 at the area's lower edge, not a
// level: handles are placed by cube root, so the level is the cube of this. It is not clamped for
// y outside the area.
double MPEEditor::levelPosition(int32_t y) const
{
    const CRect area = getTimeArea();
    const double height = std::max(1, area.height());
    return (height + double(margin) - double(y)) / height;
}

// x is held inside the time area first, so a position beyond the border gives the border's time.
// With afterSustain the gap is taken out again: at 100 pixels per unit, a gap of 30 makes the
// result 0.3 units earlier.
double MPEEditor::timeAt(int32_t x, bool afterSustain) const
{
    const CRect area = getTimeArea();
    const double p = getPixelsPerUnit();
    double t = double(std::clamp(x, area.left, std::max(area.left, area.right)) - area.left) / p + offset;
    if (afterSustain)
        t -= double(releaseGap) / p;
    return t;
}

void MPEEditor::layoutHandles()
{
    for (CRect& handle : handles)
        handle = CRect();
    const int32_t n = shownPoints();
    if (n == 0)
        return;
    const CRect area = getTimeArea();
    const double h = area.height();
    const double p = getPixelsPerUnit();
    double t = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        const EnvelopePoint& point = envelope->points[i];
        double x = double(area.left - kMargin) + p * (t - offset);
        // Points after the sustain point move right by the gap, and the sustain handle itself is
        // widened below to fill it.
        if (i > envelope->sustainIndex)
            x += releaseGap;
        // The cube root gives quiet levels more room: level 0.125 sits at half the height, 0.001
        // at a tenth. Levels outside 0 .. 1 are drawn at the edge.
        const double y = h - h * std::cbrt(std::clamp(point.level, 0.0, 1.0));
        const int32_t left = mpeClampCoordinate(x);
        const int32_t top = mpeClampCoordinate(y);
        handles[i] = CRect(left, top, left + kHandleSize, top + kHandleSize);
        if (i == envelope->sustainIndex)
            handles[i].right += releaseGap;
        // A point's duration is the time to the next point, so it counts only after this handle is
        // placed.
        t += point.duration;
    }
}

// Measured from the left edge by kHandleSize, not by the rectangle's width, so the widened sustain
// handle still answers the place of its point.
UPoint MPEEditor::handleCentre(int32_t i) const
{
    const CRect& handle = getHandle(i);
    return UPoint(handle.left + kHandleSize / 2, handle.top + kHandleSize / 2);
}

CRect MPEEditor::at(const CRect& local) const
{
    return CRect(local.left + origin.x, local.top + origin.y, local.right + origin.x, local.bottom + origin.y);
}

int32_t MPEEditor::guideBottom() const
{
    return rect.height() - (isLooping() ? kRulerStrip + kLoopStrip : kRulerStrip);
}

int32_t MPEEditor::baseline() const
{
    return rect.height() - (isLooping() ? 19 : 9);
}

// i is the point at the segment's end. The test for 1 comes first, so the first segment keeps the
// attack colour even when sustainIndex is 0.
CRgbaColor MPEEditor::getSegmentColour(int32_t i) const
{
    const MPEColourSet& set = getColourSet();
    if (!set.colourBySegment || !envelope)
        return set.lineColour;
    if (i <= 1)
        return set.attackColour;
    if (i > envelope->sustainIndex)
        return set.releaseColour;
    return set.decayColour;
}

// ----- grid ---------------------------------------------------------------------------------

void MPEEditor::updateGrid()
{
    // Only a new denominator is reported; a change of triplet mode or of the thinning alone sends
    // no message.
    const int32_t before = grid.denominator;
    grid.triplet = envelope && (envelope->mode & MultiPointEnvelope::kTriplet) != 0;
    grid.compute(getPixelsPerUnit());
    if (grid.denominator != before)
        notifyParent("Grid Changed");
}

void MPEEditor::setGridDenominator(int32_t n)
{
    if (n == grid.denominator || n < 1)
        return;
    grid.triplet = envelope && (envelope->mode & MultiPointEnvelope::kTriplet) != 0;
    // Goes through the zoom rather than setting the grid: at base 5 and spacing 10, denominator 4
    // needs 20 steps, hence 200 pixels per unit; 8 would leave only 5 pixels a step, so compute
    // settles on 4. The triplet flag has to be current first, as stepsFor reads it. At a zoom
    // limit another denominator may result.
    setPixelsPerUnit(double(grid.stepsFor(n)) * double(grid.minSpacing));
}

// ----- texts --------------------------------------------------------------------------------

std::string MPEEditor::levelText(double level)
{
    char text[32];
    // Zero is caught because its logarithm is minus infinity. Level 1 reads 0.000 dB and 0.5 reads
    // -6.021 dB.
    if (level <= 0)
        std::snprintf(text, sizeof(text), "-%s dB", kMpeInfinity);
    else
        std::snprintf(text, sizeof(text), "%2.3f dB", 20.0 * std::log10(level));
    return text;
}

std::string MPEEditor::readoutLevelText(int32_t i) const
{
    const int32_t n = shownPoints();
    if (i < 0 || i >= n - 1)
        return std::string();
    return levelText(envelope->points[i].level);
}

std::string MPEEditor::readoutTimeText(int32_t i) const
{
    const int32_t n = shownPoints();
    if (i <= 0 || i >= n)
        return std::string();
    // The segment that leads to point i belongs to the point before it. One unit is ten seconds,
    // so 0.25 reads 2.500 sec.
    const double duration = envelope->points[i - 1].duration;
    char text[40];
    if (!isSynced())
        std::snprintf(text, sizeof(text), "%2.3f sec", 10.0 * duration);
    else
    {
        const int32_t q = grid.denominator == 1 ? 2 : 1;
        // Rounds the length to whole steps of the grid last computed by updateGrid: with
        // denominator 4 and 20 steps per unit, a duration of 0.15 is 3 steps and reads 3/4.
        const double steps = std::round(duration / (1.0 / grid.stepsPerUnit));
        std::snprintf(text, sizeof(text), "%d/%d%s", int32_t(steps * grid.factor / q + 0.5), grid.denominator,
                      grid.triplet ? "T" : "");
    }
    return text;
}

std::string MPEEditor::getTooltipText() const
{
    const int32_t n = shownPoints();
    const int32_t described = hoveredPoint >= 0 ? hoveredPoint : selectedPoint;
    if (described < 0 || described >= n)
        return std::string();
    char text[160];
    int32_t used = std::snprintf(text, sizeof(text), "Point %d selected\n%s", selectedPoint + 1,
                                 levelText(envelope->points[described].level).c_str());
    if (described > 0)
    {
        used += std::snprintf(text + used, sizeof(text) - size_t(used), "\n%2.3f sec",
                              10.0 * envelope->points[described - 1].duration);
        // Scaled by 100 and divided by 10 again, which leaves one decimal: a bend of 0.256 becomes
        // 26 and reads 2.6. One that rounds to 0 is left out.
        const int32_t curve = mpeRoundAway(envelope->points[described].bend * 100.0);
        if (curve != 0)
            std::snprintf(text + used, sizeof(text) - size_t(used), ", curve %.1f", double(curve) / 10.0);
    }
    return text;
}

bool MPEEditor::getTooltip(FTypes::String& out, const FTypes::Point&)
{
    // Held in a member so that the characters outlive this call, whether or not out copies them.
    tooltipText = getTooltipText();
    out.assignCString(tooltipText.c_str());
    return true;
}

// ----- attach, hover ------------------------------------------------------------------------

bool MPEEditor::onAttachedTo(CView*)
{
    buffer = CmRef<COffscreenContext>::adopt(
        new COffscreenContext(nullptr, std::max(1, rect.width()), std::max(1, rect.height()), kMpeBackground));
    return true;
}

bool MPEEditor::onRemovedFrom(CView*)
{
    buffer = nullptr;
    return true;
}

bool MPEEditor::onMouseMove(const FTypes::Point& where)
{
    const int32_t n = shownPoints();
    int32_t cursor = kArrowCursor;
    if (n > 0)
    {
        layoutHandles();
        const UPoint p(where.x, where.y);
        // Searched from the last point down because drawHandles paints in ascending order, so
        // where handles overlap the one on top wins.
        for (int32_t i = n - 1; i >= 0; --i)
        {
            const CRect& h = handles[i];
            if (p.x >= h.left && p.x < h.right && p.y >= h.top && p.y < h.bottom)
            {
                cursor = i == 0 ? kVerticalCursor : i == n - 1 ? kHorizontalCursor : kArrowCursor;
                setCursorId(cursor);
                return true;
            }
        }
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            if (p.x >= handles[i].right && p.x < handles[i + 1].left)
            {
                cursor = kVerticalCursor;
                break;
            }
        }
    }
    setCursorId(cursor);
    return true;
}

bool MPEEditor::onMouseLeave(const FTypes::Point&)
{
    setCursorId(kArrowCursor);
    return true;
}

// ----- drawing ------------------------------------------------------------------------------

void MPEEditor::drawWithContext(CDrawContext* context)
{
    if (!context || !context->getDevice())
        return;
    if (buffer && buffer->getDevice())
    {
        // The buffer has its own origin at 0, 0; the finished picture is then copied to the view's
        // place in one go, so no half-drawn layers show.
        paint(buffer.get(), UPoint(0, 0));
        buffer->copyFrom(context, rect, UPoint(0, 0));
    }
    else
        paint(context, UPoint(rect.left, rect.top));
    CView::drawWithContext(context);
}

void MPEEditor::paintBackground(CDrawContext* context)
{
    const CRect whole = at(CRect(0, 0, rect.width(), rect.height()));
    if (background)
        background->draw(context, whole, UPoint(0, 0));
    else
    {
        context->setFillColor(kMpeBackground);
        context->fillRect(whole);
    }
}

void MPEEditor::paint(CDrawContext* context, const UPoint& where)
{
    origin = where;
    paintBackground(context);
    // No points can also mean no envelope; the steps below use it without a check.
    if (shownPoints() == 0)
        return;
    if (isLooping())
        drawLoopRegion(context);
    drawBehind(context);
    // A synced envelope shows the musical grid whatever the style says; the style bits for ruler
    // and phase markers matter only when it is unsynced.
    if (isSynced())
        drawSyncGrid(context);
    else
    {
        if ((style & kTimeRuler) != 0)
            drawTimeRuler(context);
        if ((style & kPhaseMarkers) != 0)
            drawMarkers(context);
    }
    drawEnvelopes(context);
    if (isLooping())
        drawLoopMarkers(context);
    if (mode == 0 && hoveredPoint >= 0 && hoveredPoint < shownPoints())
        drawReadout(context);
    drawOverlay(context);
}

void MPEEditor::drawEnvelopes(CDrawContext* context)
{
    drawEnvelope(context, true);
}

void MPEEditor::strokeSegment(CDrawContext* context, const UPoint& from, const UPoint& to, double curve)
{
    const int32_t width = rect.width();
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    auto piece = [this, context](const UPoint& a, const UPoint& b)
    {
        context->moveTo(at(a.x, a.y));
        context->lineTo(at(b.x, b.y));
    };
    // Flat, steep or very short segments have no room to show a bend. This also keeps zero away
    // from the divisions by dx below.
    if (std::abs(dx) <= 3 || std::abs(dy) <= 3)
    {
        piece(from, to);
        return;
    }
    const double amount = std::abs(curve);
    const float* shape = curve >= 0 ? MultiPointEnvelope::bendUpTable() : MultiPointEnvelope::bendDownTable();
    UPoint previous = from;
    for (int32_t k = 0; k < dx; ++k)
    {
        const int32_t x = from.x + k;
        if (x >= width)
            break;
        const double t = double(k) / double(dx);
        const int32_t entry = int32_t(int64_t(k) * MultiPointEnvelope::kBendTableSize / dx);
        const double s = shape[std::clamp(entry, 0, MultiPointEnvelope::kBendTableSize - 1)];
        // amount blends the straight line with the table's curve: at t = 0.25, with a table value
        // of 0.1 and amount 0.5, y has covered 0.175 of dy.
        const UPoint next(x, from.y + int32_t((t * (1.0 - amount) + s * amount) * double(dy)));
        // Columns left of the view are only followed, not drawn, so the first visible piece starts
        // from the right height.
        if (x >= 0 && k > 0)
            piece(previous, next);
        previous = next;
    }
    if (to.x < width)
        piece(previous, to);
}

void MPEEditor::drawEnvelope(CDrawContext* context, bool withHandles)
{
    const int32_t n = shownPoints();
    if (n == 0)
        return;
    layoutHandles();
    const MPEColourSet& set = getColourSet();
    const bool wasAntialiased = mpeSetAntialiased(context, true);
    context->setLineStyle(0);
    context->setLineWidth(set.lineWidth);
    const int32_t sustain = envelope->sustainIndex;
    for (int32_t i = 1; i < n; ++i)
    {
        const CRgbaColor colour = getSegmentColour(i);
        UPoint from = handleCentre(i - 1);
        const UPoint to = handleCentre(i);
        // handleCentre leaves the gap out, so the release segment must start releaseGap further
        // right.
        if (i == sustain + 1 && releaseGap > 0)
        {
            // When handles are drawn, the widened sustain handle covers the gap; without them the
            // level is carried across it by a line built of one-pixel rows.
            if (!(withHandles && set.handleStyle != 0))
            {
                context->setLineWidth(1);
                context->setLineStyle(1);
                context->setFrameColor(colour);
                for (int32_t k = 0; k < std::max(1, set.lineWidth); ++k)
                {
                    context->moveTo(at(from.x, from.y + k));
                    context->lineTo(at(from.x + releaseGap, from.y + k));
                }
                context->setLineStyle(0);
                context->setLineWidth(set.lineWidth);
            }
            from.x += releaseGap;
        }
        if (from.x < 0 && to.x < 0)
            continue;
        // The bend lies with the segment's start point; beyond 1 the blend in strokeSegment would
        // overshoot the table's curve.
        const double curve = std::clamp(envelope->points[i - 1].bend, -1.0, 1.0);
        // The shadow of the whole segment first, so that its pieces never
        // cover the line's.
        if (set.shadow)
        {
            const int32_t d = set.lineWidth;
            context->setFrameColor(set.shadowColour);
            strokeSegment(context, UPoint(from.x + d, from.y + d), UPoint(to.x + d, to.y + d), curve);
        }
        context->setFrameColor(colour);
        strokeSegment(context, from, to, curve);
    }
    mpeSetAntialiased(context, wasAntialiased);
    context->setLineWidth(1);
    if (withHandles && set.handleStyle != 0)
        drawHandles(context);
}

// Relies on the rectangles placed by drawEnvelope. Handle style 2 gives ellipses, 3 smaller
// rectangles without a number, other values numbered rectangles.
void MPEEditor::drawHandles(CDrawContext* context)
{
    const MPEColourSet& set = getColourSet();
    const int32_t n = shownPoints();
    context->setFont(kMpeSmallFont, 0, 0);
    context->setFontColor(set.textColour);
    context->setLineWidth(1);
    const int32_t inset = set.handleStyle == 3 ? 4 : 1;
    const bool numbered = set.handleStyle != 3;
    char text[32];
    for (int32_t i = 0; i < n; ++i)
    {
        const CRect& h = handles[i];
        const CRect box = at(CRect(h.left + inset, h.top + inset, h.right - inset, h.bottom - inset));
        context->setFrameColor(isPointSelected(i) ? set.selectedFrame : set.handleFrame);
        context->setFillColor(set.handleFill);
        // In mode 0 the sustain handle is a rectangle in each style, since it spans the gap.
        if (mode == 0 && i == envelope->sustainIndex)
        {
            context->fillRect(box);
            context->frameRect(box);
            if (numbered)
            {
                std::snprintf(text, sizeof(text), "%d (Sustain)", i + 1);
                context->drawString(text, box, 0, 0);
            }
            continue;
        }
        if (set.handleStyle == 2)
        {
            context->fillEllipse(box);
            context->frameEllipse(box);
        }
        else
        {
            context->fillRect(box);
            context->frameRect(box);
        }
        if (numbered)
        {
            std::snprintf(text, sizeof(text), "%1d", i + 1);
            context->drawString(text, CRect(box.left + 1, box.top, box.right + 1, box.bottom), 0, 0);
        }
    }
    // The curve of each shaped segment, x 10, beside its start handle. It
    // lies on a plate of the handle fill, so that the text colour chosen to
    // read on the handles reads there too, over the ground and the lines.
    context->setFillColor(set.handleFill);
    UDrawDevice* device = context->getDevice();
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        // Whole tenths: 0.25 becomes 3, while -0.04 becomes 0 and gets no plate.
        const int32_t curve = mpeRoundAway(envelope->points[i].bend * 10.0);
        if (curve == 0)
            continue;
        const CRect& h = handles[i];
        std::snprintf(text, sizeof(text), "%d", curve);
        const int32_t width = std::max(12, (device ? device->getTextWidth(text) : 0) + 2);
        const CRect box(h.right, h.top + 9, h.right + width, std::min(h.top + 19, rect.height()));
        context->fillRect(at(box));
        context->drawString(text, at(box), 0, 0);
    }
}

void MPEEditor::drawReadout(CDrawContext* context)
{
    const int32_t n = shownPoints();
    const int32_t i = hoveredPoint;
    if (i < 0 || i >= n)
        return;
    layoutHandles();
    const MPEColourSet& set = getColourSet();
    const CRect& h = handles[i];
    const UPoint centre = handleCentre(i);
    // Guide lines are for inner points only. In a synced view the grid already has vertical lines,
    // so just the horizontal one to the level scale is drawn.
    if ((style & kTimeRuler) != 0 && i > 0 && i < n - 1)
    {
        context->setFrameColor(set.guideColour);
        context->setLineWidth(1);
        context->setLineStyle(1);
        if (!isSynced())
        {
            const int32_t x = i == envelope->sustainIndex ? h.left + kHandleSize / 2 : centre.x;
            context->moveTo(at(x, centre.y));
            context->lineTo(at(x, guideBottom()));
        }
        context->moveTo(at(getStartX(), centre.y));
        context->lineTo(at(h.left, centre.y));
        context->setLineStyle(0);
    }
    const int32_t boxHeight = h.height();
    CRect box(h.right, h.top, h.right + kReadoutWidth, h.bottom);
    if (box.right > rect.width())
        box = CRect(h.left - kReadoutWidth, h.top, h.left, h.bottom);
    const bool twoBoxes = i > 0 && i < n - 1;
    // The pair moves up together until it ends 2 pixels above the lower border: in a view 100
    // high, a box ending at 90 with another 14 below it would reach 104, so both rise by 6.
    if (twoBoxes && box.bottom + boxHeight > rect.height() - 2)
    {
        const int32_t up = box.bottom + boxHeight - (rect.height() - 2);
        box.top -= up;
        box.bottom -= up;
    }
    box = CRect(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    context->setFont(kMpeReadoutFont, 0, 0);
    context->setFontColor(colorWhite);
    context->setFrameColor(colorWhite);
    auto drawBox = [this, context](const CRect& local, const std::string& text)
    {
        context->setFillColor(colorBlack);
        context->fillRect(at(local));
        context->frameRect(at(local));
        context->drawString(text.c_str(), at(local), 0, 0);
    };
    // The first point has no segment before it and so no time; the last shows no level. Points
    // between show the level above the time.
    if (i < n - 1)
    {
        drawBox(box, readoutLevelText(i));
        box.top += boxHeight;
        box.bottom += boxHeight;
    }
    if (i > 0)
        drawBox(box, readoutTimeText(i));
}

void MPEEditor::drawLevelScale(CDrawContext* context)
{
    // Fixed fractions of the scale's height, near the cube root that places the handles: -20 dB is
    // level 0.1 with a cube root of 0.464, and stands at 0.45.
    static const struct
    {
        double fraction;
        const char* label;
    } mpeLevelTicks[] = {{1.0, "0"}, {0.78, "-5"}, {0.65, "-10"}, {0.45, "-20"}, {0.15, "-50"}, {0.0, "-\xB0"}};
    const int32_t x = getStartX();
    const int32_t bottom = baseline();
    context->moveTo(at(x, 2));
    context->lineTo(at(x, bottom));
    for (const auto& tick : mpeLevelTicks)
    {
        const int32_t y = bottom - int32_t(double(bottom - 2) * tick.fraction);
        context->moveTo(at(x - 2, y));
        context->lineTo(at(x + 3, y));
        // The top and bottom labels stay inside the scale: the bottom one
        // above the time ruler's first label. All end clear of a handle on
        // the scale's line (a point at the start).
        const int32_t labelY = std::clamp(y, 6, bottom - 4);
        context->drawString(tick.label, at(CRect(0, labelY - 4, x - kLevelLabelGap, labelY + 4)), 0,
                            UDrawDevice::kAlignRight);
    }
}

// Leaves the guide colour, font and line width set; the tick and label code of the ruler and the
// grid draws with them.
void MPEEditor::drawGuideBase(CDrawContext* context)
{
    // The ruler's labels give way to the handles: place them first.
    layoutHandles();
    const MPEColourSet& set = getColourSet();
    context->setFrameColor(set.guideColour);
    context->setFontColor(set.guideColour);
    context->setLineWidth(1);
    context->setLineStyle(0);
    context->setFont(kMpeSmallFont, 0, 0);
    if ((style & kLevelScale) != 0)
        drawLevelScale(context);
    context->moveTo(at(getStartX(), baseline()));
    context->lineTo(at(rect.width(), baseline()));
}

void MPEEditor::drawTimeRuler(CDrawContext* context)
{
    drawGuideBase(context);
    const int32_t y = baseline();

    const double p = getPixelsPerUnit();
    // Without a positive scale the loop that raises every would never end.
    if (p <= 0)
        return;
    // One millisecond, then 10 ms ... 10 s until ticks lie more than 4 pixels
    // apart.
    double step = 1.0 / 10000.0;
    int32_t decade = 0;
    // At 200 pixels per unit the step grows to 0.1 unit, which is one second and 20 pixels; labels
    // need 30 pixels, so every second tick gets one: 0, 2, 4.
    while (decade < 4 && int32_t(step * p + 0.5) <= 4)
    {
        step *= 10.0;
        ++decade;
    }
    int32_t every = 1;
    while (double(every) * step * p < 30.0)
        ++every;
    const char* format = decade <= 1 ? "%.3lf" : decade == 2 ? "%.1lf" : "%.0lf";
    char text[32];
    forEachTick(step,
                [&](int32_t x, int64_t k)
                {
                    const bool labelled = k % every == 0;
                    context->moveTo(at(x, y));
                    context->lineTo(at(x, y - (labelled ? 4 : 2)));
                    if (labelled)
                    {
                        std::snprintf(text, sizeof(text), format, double(k) * step * 10.0);
                        drawRulerLabel(context, text, x, y + 1);
                    }
                });
}

void MPEEditor::forEachTick(double step, const std::function<void(int32_t x, int64_t index)>& visit) const
{
    const double p = getPixelsPerUnit();
    if (p <= 0 || step <= 0)
        return;
    const double sustainTime = envelope->getTimeAt(envelope->sustainIndex);
    const double left = double(getLeftEdge());
    const double width = double(rect.width());
    // Up to the sustain point, then again from 0 after the release gap over
    // as many units as the envelope can last.
    const struct
    {
        double zeroX, last;
    } series[] = {{left - offset * p, sustainTime},
                  {left + (sustainTime - offset) * p + double(releaseGap), double(shownPoints() - 1)}};
    for (const auto& s : series)
    {
        // Starts at the last tick at or before the left border instead of counting from 0: with
        // zeroX -45 and ticks 20 apart, first is 2 and its x is -5. Visitors therefore have to
        // cope with a slightly negative x.
        const int64_t first = std::max<int64_t>(0, int64_t(std::floor(-s.zeroX / (step * p))));
        // The tolerance keeps a tick that falls exactly on the end from being lost to rounding.
        for (int64_t k = first; double(k) * step <= s.last + 1e-12; ++k)
        {
            const double fx = s.zeroX + double(k) * step * p;
            if (fx >= width)
                break;
            visit(int32_t(std::floor(fx + 0.5)), k);
        }
    }
}

void MPEEditor::drawSyncGrid(CDrawContext* context)
{
    // The zoom may have changed since the last paint, and both the tick step and the labels read
    // the grid.
    updateGrid();
    drawGuideBase(context);
    if (grid.stepsPerUnit <= 0)
        return;
    forEachTick(1.0 / grid.stepsPerUnit, [&](int32_t x, int64_t k) { drawGridLine(context, x, int32_t(k)); });
}

void MPEEditor::drawGridLine(CDrawContext* context, int32_t x, int32_t index)
{
    if (x < 0 || x >= rect.width())
        return;
    const int32_t q = grid.denominator == 1 ? 2 : 1;
    const int32_t position = int32_t(double(index) * grid.factor / q + 0.5);
    // A solid, labelled line marks each group: 4 steps, 6 for triplets, base steps for
    // denominators 1 and 2. With denominator 8, index 8 is solid and reads 8/8, while index 3 gets
    // neither.
    const int32_t bar = grid.denominator < 3 ? grid.base : grid.triplet ? 6 : 4;
    const bool solid = bar > 0 && position % bar == 0;
    context->setLineStyle(solid ? 0 : 1);
    context->moveTo(at(x, 2));
    context->lineTo(at(x, guideBottom()));
    context->setLineStyle(0);
    if (!solid)
        return;
    char text[32];
    if (index == 0)
        std::snprintf(text, sizeof(text), "0");
    else if (grid.denominator == 1)
        std::snprintf(text, sizeof(text), "%d%s", int32_t(double(index) * grid.factor / 2.0 + 0.5),
                      grid.triplet ? "T" : "");
    else
        std::snprintf(text, sizeof(text), "%d/%d%s", int32_t(double(index) * grid.factor + 0.5), grid.denominator,
                      grid.triplet ? "T" : "");
    drawRulerLabel(context, text, x, rect.height() - kRulerStrip);
}

void MPEEditor::drawRulerLabel(CDrawContext* context, const char* text, int32_t x, int32_t top)
{
    // The ruler's strip holds a label of the small face one point smaller,
    // under its tick and whole inside the view. A label that a point's
    // handle would cover (the first point's at time 0, say) gives way to the
    // handle.
    context->setFont(kMpeSmallFont, kRulerLabelSize, 0);
    // The half width found here decides whether a handle is in the way; the text itself is drawn
    // in a box 40 wide around the same centre. Edges that merely touch do not count as covered.
    const auto [centre, half] = rulerLabelPlace(context, text, x, 0, rect.width());
    const CRect label(centre - half, top, centre + half, top + kRulerStrip);
    bool covered = false;
    for (int32_t i = 0; i < shownPoints() && !covered; ++i)
    {
        const CRect& h = handles[i];
        covered = h.left < label.right && label.left < h.right && h.top < label.bottom && label.top < h.bottom;
    }
    if (!covered)
        context->drawString(text, at(CRect(centre - 20, top, centre + 20, top + kRulerStrip)), 0, 0);
    context->setFont(kMpeSmallFont, 0, 0);
}

void MPEEditor::drawMarkers(CDrawContext* context)
{
    const MPEColourSet& set = getColourSet();
    const double p = getPixelsPerUnit();
    const double left = double(getLeftEdge());
    const double sustainX = left + (envelope->getTimeAt(envelope->sustainIndex) - offset) * p;
    const struct
    {
        double x;
        CRgbaColor colour;
    } markers[] = {{left + (envelope->getTimeAt(1) - offset) * p, set.attackColour},
                   {sustainX, set.decayColour},
                   {sustainX + double(releaseGap), set.releaseColour}};
    context->setLineWidth(1);
    context->setLineStyle(0);
    for (const auto& marker : markers)
    {
        const int32_t x = mpeClampCoordinate(std::floor(marker.x + 0.5));
        if (x <= 0 || x >= rect.width())
            continue;
        context->setFrameColor(mpeDarkened(marker.colour));
        context->moveTo(at(x, margin));
        context->lineTo(at(x, rect.height() - margin));
    }
}

void MPEEditor::layoutLoopMarkers()
{
    if (!envelope)
        return;
    const double p = getPixelsPerUnit();
    const int32_t h = rect.height();
    const int32_t indexes[2] = {envelope->loopStart, envelope->loopEnd};
    for (int32_t m = 0; m < 2; ++m)
    {
        const double t = envelope->getTimeAt(indexes[m]);
        const int32_t x = getLeftEdge() + mpeClampCoordinate(std::floor((t - offset) * p + 0.5));
        // The marker reaches 3 pixels to either side of its x, which is why the drawing code adds
        // 3 to left to find the centre.
        loopMarkers[m] = CRect(x - 3, h - 8, x + 3, h - 2);
    }
}

void MPEEditor::drawLoopRegion(CDrawContext* context)
{
    layoutLoopMarkers();
    const int32_t bottom = rect.height() - (((style & kTimeRuler) != 0 || isSynced()) ? 18 : 10);
    const int32_t left = std::clamp(loopMarkers[0].left + 3, 0, rect.width());
    const int32_t right = std::clamp(loopMarkers[1].left + 3, 0, rect.width());
    // Also covers both markers lying off the same side, where the clamps make the two equal.
    if (right <= left)
        return;
    context->setFillColor(getColourSet().loopRegionColour);
    context->fillRect(at(CRect(left, 2, right, bottom)));
}

void MPEEditor::drawLoopMarkers(CDrawContext* context)
{
    layoutLoopMarkers();
    const MPEColourSet& set = getColourSet();
    const int32_t y = (loopMarkers[0].top + loopMarkers[0].bottom) / 2;
    context->setLineWidth(2);
    context->setLineStyle(0);
    context->setFrameColor(set.loopLineColour);
    // The line goes first so that the marker squares cover its ends.
    context->moveTo(at(loopMarkers[0].left + 3, y));
    context->lineTo(at(loopMarkers[1].left + 3, y));
    context->setLineWidth(1);
    for (const CRect& marker : loopMarkers)
    {
        if (marker.right < 0 || marker.left > rect.width())
            continue;
        context->setFillColor(set.handleFill);
        context->fillRect(at(marker));
        context->setFrameColor(set.selectedFrame);
        context->frameRect(at(marker));
    }
}
