// The editing half of MPEEditor: presses, point and segment drags, the view
// drag, the keys, filling and grid snapping.

#include <algorithm>
#include <cctype>
#include <cmath>

#include "editor/controls/coffsetzoomcontrol.h"
#include "editor/controls/ctrackinground.h"
#include "editor/envelope/mpeeditor.h"
#include "engine/modulation/multipointenvelope.h"
#include "gui/tooltips/utooltipcollection.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cviewhelpers.h"

namespace
{

// Virtual key codes of the adapter's key record.
constexpr uint8_t kMpeKeyBackspace = 1;
constexpr uint8_t kMpeKeyClear = 3;
constexpr uint8_t kMpeKeyLeft = 11;
constexpr uint8_t kMpeKeyRight = 13;
constexpr uint8_t kMpeKeyDelete = 22;
// One press of g or h changes zoom or offset by a twentieth of the 0 to 1 range, so twenty presses
// cross it.
constexpr double kMpeHookStep = 0.05;

// The right and bottom edges are excluded, so of two rectangles that share an edge only one
// contains a point on it.
bool mpeInside(const CRect& r, const UPoint& p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The pointer relative to the control, through the context's view.
UPoint mpeMouse(CDrawContext* context, const CRect& rect, const UPoint& fallback)
{
    // The pointer is preset with the fallback in the coordinates the query works in. If the query
    // leaves it unchanged, the caller gets its previous position back and sees no movement.
    UPoint pointer(fallback.x + rect.left, fallback.y + rect.top);
    CView::queryMouseLocation(context, pointer);
    return UPoint(pointer.x - rect.left, pointer.y - rect.top);
}

}  // namespace

// ----- presses ------------------------------------------------------------------------------

void MPEEditor::handleMouseDown(CDrawContext* context, UPoint& where)
{
    if (!envelope || !isMouseEnabled())
        return;
    // An empty envelope gets one point first, because the hit test and segment code work from
    // existing points.
    if (envelope->pointCount <= 0)
        envelope->insertPoint(0);
    // From here on positions are relative to the control, as are the handle and marker rectangles
    // they are compared with.
    const UPoint local(where.x - rect.left, where.y - rect.top);
    // The loop markers get the press before the points do. A true result means the press is used
    // up, even when no marker was hit but it fell in the strip along the bottom.
    if (isLooping() && trackLoopMarker(context, local))
        return;
    editWithMouse(context, local);
}

// Sorts one press into its action. On a handle it deletes (double click), drags or selects; beside
// the handles it inserts a point (double click), bends the segment under the pointer or drags the
// view. The drag methods run their own loops and return only when the button is released or the
// tracking guard stops them.
void MPEEditor::editWithMouse(CDrawContext* context, const UPoint& where)
{
    const int32_t n = shownPoints();
    if (n == 0)
        return;
    // The handle rectangles have to match the current envelope and view before the hit test reads
    // them.
    layoutHandles();
    const int32_t buttons = ::getMouseButtons();

    bool doubleClick = false;
    // Only a plain left press counts towards a double click. A press with a modifier neither
    // completes a pair nor starts one.
    if (mode == 0 && buttons == kClassicLeftButton)
    {
        // Milliseconds of the platform clock itself: the toolkit's clock
        // counts in 60 Hz ticks, too coarse for a 299 ms limit.
        const uint32_t now = uint32_t(PlatformClock::nowNanos() / 1000000u);
        // The unsigned subtraction still gives the right distance when the millisecond counter
        // wraps round to zero between two clicks.
        doubleClick = hasLastClick && now - lastClickTime <= kDoubleClickMs;
        // A completed double click forgets the pair, so a quick third click starts a new one
        // instead of deleting or inserting again.
        hasLastClick = !doubleClick;
        lastClickTime = doubleClick ? 0 : now;
    }

    int32_t hit = -1;
    // The search runs from the last point down, so where handles overlap the later point is taken.
    for (int32_t i = n - 1; i >= 0; --i)
    {
        // In mode 1 the first point can't be grabbed; dragPoint refuses it as well.
        if (mode == 1 && i == 0)
            continue;
        if (!mpeInside(handles[i], where))
            continue;
        // The end of the widened sustain handle belongs to the release
        // segment that starts there.
        if (mode == 0 && i == envelope->sustainIndex && where.x > handles[i].right - kHandleSize)
            continue;
        hit = i;
        break;
    }

    // The double click ends here even if deletePoint refuses, so a protected point is neither
    // dragged nor reselected by the second click.
    if (hit >= 0 && doubleClick)
    {
        deletePoint(hit);
        return;
    }
    if (hit < 0)
    {
        // A press beside the handles reduces a multiple selection to the current point.
        if ((style & kMultiSelect) != 0)
            selectOnly(selectedPoint);
        // With the envelope full, or as many points shown as there are handles, a double click
        // doesn't insert but goes on to the next branch and bends the segment like a single press.
        if (doubleClick && n < kMaxHandles && n < envelope->maxPoints)
            insertAt(where);
        else if ((buttons & (kClassicMiddleButton | kClassicOption)) == 0)
            bendSegment(context, where, buttons);
        else if (offsetZoom)
            dragView(context, where);
        if (listener)
        {
            // Set before the call so that the listener can tell the closing notification from
            // those sent during the drag.
            dragEnded = true;
            tellListener();
        }
        return;
    }

    selectedPoint = hit;
    if ((style & kMultiSelect) == 0)
    {
        dragPoint(context, hit, where, buttons);
        return;
    }
    const bool shift = (buttons & kClassicShift) != 0;
    if (!shift)
    {
        // A press on a point that is already flagged keeps the group, since the press may turn
        // into a drag of all of them. Only a plain click without a drag reduces the selection to
        // this point, further down.
        if (!isFlagged(hit))
            selectOnly(hit);
        hoveredPoint = hit;
        markDirty(true);
    }
    // Waits until the press proves to be a drag or a click. The buttons are read again for the
    // drag, because they may have changed in the meantime.
    if (::waitForDrag())
    {
        // A shift press skips the selection above, so the grabbed point is flagged here to make it
        // part of the group it moves.
        setFlagged(hit, true);
        dragPoint(context, hit, where, ::getMouseButtons());
        return;
    }
    // A click: select, or with shift add or take away.
    if (!shift)
        selectOnly(hit);
    else
    {
        // Shift toggles the point, and the current point becomes the first one still flagged. If
        // the toggle cleared the last flag, the clicked point is selected again, so the selection
        // doesn't end up empty.
        setFlagged(hit, !isFlagged(hit));
        int32_t first = -1;
        for (int32_t i = 0; i < n && first < 0; ++i)
            if (isFlagged(i))
                first = i;
        if (first < 0)
            selectOnly(selectedPoint);
        else
            selectedPoint = first;
    }
    markDirty(true);
    hoveredPoint = -1;
    dragEnded = true;
    tellListener();
}

// Removes an inner point and returns whether it did. The first and last points stay, at least
// three points remain, and point 1 is kept while it is the sustain point.
bool MPEEditor::deletePoint(int32_t i)
{
    const int32_t n = shownPoints();
    if (n < 4 || i < 1 || i > n - 2 || (i == 1 && envelope->sustainIndex == 1))
        return false;
    // Removing a point can change the total time. The scale is read before and written back after,
    // so the remaining points are drawn at the same pixels per unit.
    const double p = getPixelsPerUnit();
    envelope->removePoint(i);
    if (selectedPoint >= shownPoints())
        selectedPoint = shownPoints() - 1;
    setPixelsPerUnit(p);
    tellListener();
    markDirty(true);
    return true;
}

// Adds a point at the press, in front of the first handle lying to its right, or at the end if
// there is none.
void MPEEditor::insertAt(const UPoint& press)
{
    const int32_t n = shownPoints();
    const int32_t sustain = envelope->sustainIndex;
    int32_t index = n;
    for (int32_t j = 0; j < n; ++j)
    {
        if (handleCentre(j).x > press.x)
        {
            index = j == 0 ? 1 : j;
            break;
        }
    }
    if (index == 1 && sustain == 0)
        index = 0;
    const double u = std::clamp(levelPosition(press.y), 0.0, 1.0);
    // The flag says on which side of the sustain point the new index falls, which timeAt needs to
    // turn the pixel into a time.
    const double t = timeAt(press.x, index > sustain);
    const double p = getPixelsPerUnit();
    const int32_t k = envelope->insertPoint(index);
    EnvelopePoint point;
    // Screen height is the cube root of the level, so a position is cubed to store it: halfway up,
    // u = 0.5, gives the level 0.125. This spreads low levels over more of the height.
    point.level = u * u * u;
    if (k > 0)
    {
        // The new point splits the segment before it: the two durations add
        // up to the old one, so the following points keep their times.
        const double old = envelope->points[k - 1].duration;
        // For example, a segment starting at 1.0 with duration 0.4 and a press at 1.1 gives 0.1
        // before the new point and 0.3 after it.
        const double before = std::clamp(t - envelope->getTimeAt(k - 1), 0.0, 1.0);
        point.duration = std::clamp(old - before, 0.0, 1.0);
        envelope->setPoint(k, &point);
        storeDuration(k - 1, before);
        if (isSynced())
        {
            // The left part has to be snapped first, because the snap of the right part starts
            // from the time at which the left one ends.
            snapDuration(k - 1);
            snapDuration(k);
        }
    }
    else
        envelope->setPoint(k, &point);
    setPixelsPerUnit(p);
    tellListener();
    markDirty(true);
}

// Changes the bend of the segment under the press, found as the one that ends at the first handle
// to the right of it. Right of the last handle there is no segment and nothing happens.
void MPEEditor::bendSegment(CDrawContext* context, const UPoint& press, int32_t buttons)
{
    const int32_t n = shownPoints();
    int32_t end = -1;
    for (int32_t k = 1; k < n; ++k)
    {
        if (handleCentre(k).x > press.x)
        {
            end = k;
            break;
        }
    }
    if (end < 0)
        return;
    const int32_t segment = end - 1;
    // The change kind stays set for the whole drag, so each notification below carries it; both
    // ways out set it back.
    lastChange = kCurvesChanged;
    // A command click straightens the segment and doesn't start a drag.
    if ((buttons & kClassicCommand) != 0)
    {
        envelope->setBend(segment, 0);
        tellListener();
        markDirty(true);
        lastChange = kNoChange;
        return;
    }
    setCursorId(kVerticalCursor);
    const UPoint from = handleCentre(segment);
    const UPoint to = handleCentre(end);
    // The drag length: the segment's width, at least a handle, twice that
    // with shift for finer steps.
    double length = std::max(to.x - from.x, kHandleSize);
    if ((buttons & kClassicShift) != 0)
        length *= 2;
    const double start = envelope->points[segment].bend;
    // y grows downwards, so a smaller y is higher. On a falling segment moving up raises the bend,
    // on others moving down does.
    const bool startHigher = from.y < to.y;
    UPoint previous = press;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        const UPoint p = mpeMouse(context, rect, previous);
        if (p.x != previous.x || p.y != previous.y)
        {
            const int32_t vertical = startHigher ? press.y - p.y : p.y - press.y;
            // Both directions add up, two pixels to a step. On a segment 100 pixels wide, 20
            // pixels to the right make 10 steps and change the bend by 0.1, or by 0.05 with shift.
            const double steps = std::floor(double((p.x - press.x) + vertical) / 2.0);
            // Computed from the bend at the press, not from the last value, so rounding doesn't
            // accumulate and returning to the press restores the start.
            envelope->setBend(segment, std::clamp(start + steps / length, -1.0, 1.0));
            tellListener();
            markDirty(true);
            previous = p;
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    setCursorId(kArrowCursor);
    lastChange = kNoChange;
}

// Scrolls with horizontal and zooms with vertical movement. The caller has made sure that
// offsetZoom is set.
void MPEEditor::dragView(CDrawContext* context, const UPoint& press)
{
    const double offset0 = offsetZoom->getOffset();
    const double zoom0 = offsetZoom->getZoom();
    // At least 1, because both sizes are divisors below.
    const double width = std::max(1, rect.width());
    const double height = std::max(1, rect.height());
    setCursorId(kArrowCursor);
    UPoint previous = press;
    int32_t buttons = ::getMouseButtons();
    PlatformInputScript::TrackingGuard guard;
    // Option alone (the button let go) is no drag.
    while (((buttons & kClassicMiddleButton) != 0 ||
            ((buttons & kClassicLeftButton) != 0 && (buttons & kClassicOption) != 0)) &&
           guard.pass())
    {
        const UPoint p = mpeMouse(context, rect, previous);
        if (p.x != previous.x || p.y != previous.y)
        {
            // Dragging across the full width covers the full offset range: in a control 200 pixels
            // wide, 50 pixels to the right lower the offset by 0.25. Moving down lowers the zoom
            // in the same way.
            offsetZoom->setOffset(float(std::clamp(offset0 - double(p.x - press.x) / width, 0.0, 1.0)));
            offsetZoom->setZoom(float(std::clamp(zoom0 - double(p.y - press.y) / height, 0.0, 1.0)));
            previous = p;
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
}

// Drags one point, or the flagged group, until the left button is released. Each round turns the
// pointer into a wanted handle centre, applies the modifiers and limits, then stores a horizontal
// change as segment durations and a vertical one as levels.
void MPEEditor::dragPoint(CDrawContext* context, int32_t point, const UPoint& press, int32_t buttons)
{
    hoveredPoint = -1;
    if (mode == 1 && point == 0)
        return;
    const bool multi = (style & kMultiSelect) != 0;
    // In mode 1 point 1 moves only in time; it is treated as if command were held.
    const bool timeOnly = mode == 1 && point == 1;
    const UPoint centre = handleCentre(point);
    // The distance from the pointer to the handle's centre is kept through the drag, so the handle
    // doesn't jump to the pointer when grabbed off centre.
    const UPoint grab(centre.x - press.x, centre.y - press.y);
    lastChange = kDragBegins;
    tellListener();
    lastChange = kNoChange;

    const int32_t n = shownPoints();
    const int32_t sustain = envelope->sustainIndex;
    UPoint anchor = centre;
    // Starting at the centre means that a pointer which hasn't moved yields no change in the first
    // round, unless the limits below move the point.
    UPoint previous = centre;
    int32_t remembered = buttons;
    bool first = true;
    bool havePreviousTime = false;
    double previousTime = 0;
    double stepTime = 0;
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        const UPoint mouse = mpeMouse(context, rect, UPoint(previous.x - grab.x, previous.y - grab.y));
        const UPoint wanted(mouse.x + grab.x, mouse.y + grab.y);
        const bool command = timeOnly || (buttons & kClassicCommand) != 0;
        const bool option = (buttons & kClassicOption) != 0;
        const bool shift = (buttons & kClassicShift) != 0;
        UPoint p = wanted;
        if (command)
        {
            p.y = previous.y;
            // With shift the point covers a fifth of the pointer's way from the anchor: 25 pixels
            // of pointer movement move it by 5.
            if (shift)
                p.x = anchor.x + (wanted.x - anchor.x) / 5;
            setCursorId(kHorizontalCursor);
        }
        else if (option)
        {
            p.x = previous.x;
            if (shift)
                p.y = anchor.y + (wanted.y - anchor.y) / 5;
            setCursorId(kVerticalCursor);
        }
        else if (shift)
        {
            if ((remembered & kClassicShift) == 0)
                anchor = previous;
            remembered = buttons;
            p = UPoint(anchor.x + (wanted.x - anchor.x) / 5, anchor.y + (wanted.y - anchor.y) / 5);
            setCursorId(kArrowCursor);
        }
        else
            setCursorId(kArrowCursor);
        const CRect area = getTimeArea();
        // There is no limit on the right; a duration stored from this position is clamped to 1
        // instead.
        p.x = std::max(p.x, kMargin);
        p.y = std::clamp(p.y, kMargin, std::max(kMargin, area.bottom));
        if (first)
        {
            hoveredPoint = point;
            markDirty(true);
            first = false;
        }
        // A point's time is the sum of the durations before it, so moving it means changing the
        // segment in front. Point 0 has none and stays at its time.
        if (p.x != previous.x && point > 0)
        {
            const double t = timeAt(p.x, point > sustain);
            // A multiple selection moves in time as a group only with command. Without it, just
            // the grabbed point changes its time, though the levels still move together.
            if (!multi || !command)
            {
                // The new duration runs from the previous point to the pointer: with that point at
                // 0.5 and the pointer at 0.8 it is 0.3.
                double duration = t - envelope->getTimeAt(point - 1);
                if (mode == 1 && point <= 2)
                    duration = std::min(duration, firstSegmentLimit);
                if (mode == 1 && point > sustain)
                    duration = std::min(duration, releaseLimit);
                duration = std::clamp(duration, 0.0, 1.0);
                if (keepFollowingTimes == 0)
                {
                    // Only this duration changes, so the points after it shift along. The other
                    // branch uses moveDuration, which takes the difference from the next segment
                    // to hold them in place.
                    storeDuration(point - 1, duration);
                    if (isSynced())
                        snapDuration(point - 1);
                }
                else
                    moveDuration(point - 1, t - envelope->getTimeAt(point));
            }
            else
            {
                double delta = 0;
                if (!isSynced())
                    delta = havePreviousTime ? t - previousTime : 0;
                else
                {
                    // The first round only records where the drag started, as there is no earlier
                    // time to compare with.
                    if (!havePreviousTime)
                        stepTime = t;
                    const double step = 1.0 / grid.stepsPerUnit;
                    // In sync the group waits until the pointer is a whole grid step away. With 4
                    // steps per unit and a start at 0.5, nothing moves until the pointer reaches
                    // 0.75 or 0.25.
                    if (havePreviousTime && std::abs(t - stepTime) >= step && t != previousTime)
                    {
                        delta = t > previousTime ? step : -step;
                        stepTime = t;
                    }
                }
                if (delta != 0)
                {
                    for (int32_t j = 1; j < shownPoints(); ++j)
                        if (isFlagged(j))
                            moveDuration(j - 1, j < point ? -delta : delta);
                }
            }
            previousTime = t;
            havePreviousTime = true;
            // Tells the listener which duration was dragged, then is cleared so that the next
            // notification doesn't repeat it.
            lastChange = point == 1       ? kFirstDurationChanged
                         : point == 2     ? kSecondDurationChanged
                         : point == n - 1 ? kLastDurationChanged
                                          : kNoChange;
            tellListener();
            lastChange = kNoChange;
            hoveredPoint = point;
            markDirty(true);
        }
        if (p.y != previous.y)
        {
            // The last point is held at level zero whatever the height of the pointer.
            const double u = point == n - 1 ? 0.0 : levelPosition(p.y);
            if (!multi)
            {
                const double v = std::clamp(u, 0.0, 1.0);
                storeLevel(point, v * v * v);
            }
            else
            {
                // Read before the loop, because the loop also rewrites the grabbed point and the
                // later ones would otherwise get a different shift.
                const double own = std::cbrt(envelope->points[point].level);
                for (int32_t j = 0; j < shownPoints(); ++j)
                {
                    if (!isFlagged(j))
                        continue;
                    // The shift is added to cube roots, so the group moves by equal distances on
                    // screen. If the grabbed point goes from 0.5 to 0.6, one at 0.2 goes to 0.3
                    // and its level from 0.008 to 0.027.
                    const double v = std::cbrt(envelope->points[j].level) + u - own;
                    storeLevel(j, std::clamp(v * v * v, 0.0, 1.0));
                }
            }
            if (point == sustain)
                lastChange = kSustainLevelChanged;
            tellListener();
            hoveredPoint = point;
            lastChange = kNoChange;
            markDirty(true);
        }
        // Keeps the limited position, not the raw pointer, so that the next round compares with
        // where the handle really is.
        previous = p;
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    setCursorId(kArrowCursor);
    // The read-out stays while the right button or control is held.
    while ((buttons & (kClassicRightButton | kClassicControl)) != 0 && guard.pass())
    {
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    hoveredPoint = -1;
    markDirty(true);
}

// Handles presses on the two loop markers and returns whether the press is used up. A dragged
// marker jumps from point to point and doesn't rest between them.
bool MPEEditor::trackLoopMarker(CDrawContext* context, const UPoint& where)
{
    layoutLoopMarkers();
    int32_t hit = -1;
    for (int32_t m = 0; m < 2 && hit < 0; ++m)
    {
        const CRect& r = loopMarkers[m];
        // The area is 5 pixels larger on each side than the marker, to make it easier to catch.
        // Where the two overlap, the start marker is taken.
        if (mpeInside(CRect(r.left - 5, r.top - 5, r.right + 5, r.bottom + 5), where))
            hit = m;
    }
    if (hit < 0)
    {
        const int32_t strip = ((style & kTimeRuler) != 0 || isSynced()) ? 18 : 10;
        // A press in the bottom strip that misses both markers is still used up, so it can't bend
        // a segment or grab a point there. The strip is taller when a ruler or the sync grid is
        // shown.
        return where.y >= rect.height() - strip + kMargin;
    }
    setCursorId(kHorizontalCursor);
    int32_t buttons = ::getMouseButtons();
    UPoint previous = where;
    const double p = getPixelsPerUnit();
    PlatformInputScript::TrackingGuard guard;
    while ((buttons & kClassicLeftButton) != 0 && guard.pass())
    {
        const UPoint mouse = mpeMouse(context, rect, previous);
        if (mouse.x != previous.x)
        {
            const double t = std::max(0.0, offset + double(mouse.x - getLeftEdge()) / p);
            const int32_t sustain = envelope->sustainIndex;
            int32_t index = std::max(1, sustain);
            double time = 0;
            // Finds the first point at or after the pointer's time, up to the sustain point. With
            // durations 0.2 and 0.3, a time of 0.35 lies past point 1 and picks point 2, at 0.5.
            // Beyond the sustain point the sustain index is kept.
            for (int32_t k = 1; k <= sustain; ++k)
            {
                time += envelope->points[k - 1].duration;
                if (time >= t)
                {
                    index = k;
                    break;
                }
            }
            if (hit == 0)
            {
                // The start stays at least one point before the loop end and doesn't go below
                // point 1: with the end at 3 it can reach 2 at most.
                index = std::min(index, envelope->loopEnd - 1);
                if (index >= 1 && index != envelope->loopStart)
                {
                    envelope->setLoopStart(int16_t(index));
                    lastChange = kLoopStartMoved;
                    tellListener();
                    lastChange = kNoChange;
                    markDirty(true);
                }
            }
            else
            {
                // The end stays after the start and doesn't pass the sustain point.
                index = std::min(std::max(index, envelope->loopStart + 1), sustain);
                if (index != envelope->loopEnd)
                {
                    envelope->setLoopEnd(int16_t(index));
                    lastChange = kLoopEndMoved;
                    tellListener();
                    lastChange = kNoChange;
                    markDirty(true);
                }
            }
            previous = mouse;
        }
        classicTrackingRound(*this);
        buttons = ::getMouseButtons();
    }
    setCursorId(kArrowCursor);
    return true;
}

// ----- keys ---------------------------------------------------------------------------------

int32_t MPEEditor::handleKey(const CKeyCode& key)
{
    const int32_t n = shownPoints();
    // The return value is 1 for a key that was used and -1 for one that is left to others.
    if (!envelope || n == 0)
        return -1;
    const bool shift = (key.modifier & CKeyCode::kShift) != 0;
    const bool command = (key.modifier & CKeyCode::kCommand) != 0;
    const bool multi = (style & kMultiSelect) != 0;
    // The mask keeps the value in the range of an unsigned char, which tolower requires.
    const int32_t character = std::tolower(key.character & 0xFF);
    bool changed = false;
    if (key.virt == kMpeKeyBackspace || key.virt == kMpeKeyClear || key.virt == kMpeKeyDelete)
    {
        const double p = getPixelsPerUnit();
        bool removed = false;
        // Runs from the back, so removing a point doesn't shift the indexes still to be visited.
        // The ends and the sustain point are passed over, and removal stops when three points are
        // left.
        for (int32_t i = shownPoints() - 2; i >= 1; --i)
        {
            const int32_t count = shownPoints();
            if (count < 4 || i > count - 2 || i == envelope->sustainIndex || !isPointSelected(i))
                continue;
            envelope->removePoint(i);
            removed = true;
        }
        // The key counts as used even if no selected point could be removed.
        if (!removed)
            return 1;
        selectedPoint = std::min(selectedPoint, shownPoints() - 1);
        setPixelsPerUnit(p);
        if (multi)
            selectOnly(selectedPoint);
        tellListener();
        changed = true;
    }
    else if (key.virt == kMpeKeyLeft || key.virt == kMpeKeyRight)
    {
        selectedPoint = key.virt == kMpeKeyLeft ? std::max(selectedPoint - 1, 0) : std::min(selectedPoint + 1, n - 1);
        if (multi)
        {
            // Shift extends the selection to the new point; without it the selection moves there.
            if (shift)
                setFlagged(selectedPoint, true);
            else
                selectOnly(selectedPoint);
        }
        changed = true;
    }
    else if (character == 'a' && command)
    {
        if (shift)
        {
            // With shift, command-a clears the flags and goes back to the first point instead of
            // selecting all.
            selectedPoint = 0;
            std::fill(std::begin(selection), std::end(selection), uint8_t(0));
        }
        else if (multi)
        {
            for (int32_t i = 0; i < n; ++i)
                setFlagged(i, true);
        }
        changed = true;
    }
    else if ((character == 'g' || character == 'h') && !command && (key.modifier & CKeyCode::kControl) == 0)
    {
        if (offsetZoom)
        {
            // g lowers and h raises the zoom, or the offset with shift. The keys count as used
            // even without an offsetZoom control.
            const float delta = float(character == 'g' ? -kMpeHookStep : kMpeHookStep);
            if (shift)
                offsetZoom->setOffset(std::clamp(offsetZoom->getOffset() + delta, 0.0f, 1.0f));
            else
                offsetZoom->setZoom(std::clamp(offsetZoom->getZoom() + delta, 0.0f, 1.0f));
        }
        return 1;
    }
    else
        return -1;
    if (changed)
    {
        markDirty(true);
        if (UView* window = getWindow())
            UToolTipCollection::get().updateDisplays(window);
    }
    return 1;
}

// ----- fill, snap, move ---------------------------------------------------------------------

void MPEEditor::fillPoints(int32_t count)
{
    const int32_t n = shownPoints();
    if (!envelope || n == 0 || count <= 0)
        return;
    // The fill position is the selected point, kept off both ends. With only two points it becomes
    // 1, the last point, and the new points get level 1.0 instead of a copied one.
    const int32_t s = std::max(1, std::min(selectedPoint, n - 2));
    const bool exists = s <= n - 2;
    EnvelopePoint point;
    point.level = exists ? envelope->points[s].level : 1.0;
    if (isSynced())
    {
        // Puts the start of the fill on the grid, so that the added points, one step each, fall on
        // it too.
        snapDuration(s - 1);
        point.duration = 1.0 / grid.stepsPerUnit;
    }
    else
    {
        const double before = envelope->points[s - 1].duration;
        // A previous segment of almost no length would stack the new points on top of each other,
        // so 0.5 is used in its place.
        point.duration = before >= 0.001 ? before : 0.5;
    }
    const double p = getPixelsPerUnit();
    for (int32_t k = 0; k < count; ++k)
    {
        if (envelope->pointCount >= envelope->maxPoints)
            break;
        // Inserting at the same index each time is enough, as the added points are all alike. The
        // loop ends early when the envelope is full.
        const int32_t at = envelope->insertPoint(s);
        envelope->setPoint(at, &point);
    }
    setPixelsPerUnit(p);
    markDirty(true);
}

// Changes duration i so that the segment ends on the nearest grid line. The start stays where it
// is, so segments have to be snapped from left to right.
void MPEEditor::snapDuration(int32_t i)
{
    if (!envelope || i < 0 || i >= shownPoints() || grid.stepsPerUnit <= 0)
        return;
    const double step = 1.0 / grid.stepsPerUnit;
    const double duration = envelope->points[i].duration;
    double end = envelope->getTimeAt(i) + duration;
    // From the sustain point on, the grid is counted from that point and not from the start of the
    // envelope.
    if (i >= envelope->sustainIndex)
        end -= envelope->getTimeAt(envelope->sustainIndex);
    // With 4 steps per unit, a start of 0.3 and a duration of 0.33 the end is 0.63. The nearest
    // line is 0.75, so off is -0.12 and the duration becomes 0.45.
    const double off = end - step * std::trunc(end / step + 0.5);
    storeDuration(i, std::max(0.0, duration - off));
}

// Moves the end of segment i by delta and takes the difference from the next segment, so that the
// points after that one keep their times.
void MPEEditor::moveDuration(int32_t i, double delta)
{
    const int32_t n = shownPoints();
    if (!envelope || i < 0 || i >= n)
        return;
    const bool synced = isSynced() && grid.stepsPerUnit > 0;
    const double duration = envelope->points[i].duration;
    if (synced)
    {
        const double step = 1.0 / grid.stepsPerUnit;
        double end = envelope->getTimeAt(i) + duration + delta;
        if (i >= envelope->sustainIndex)
            end -= envelope->getTimeAt(envelope->sustainIndex);
        // In sync delta is corrected so that the moved end, and not just the distance moved, falls
        // on a grid line.
        delta -= end - step * std::trunc(end / step + 0.5);
    }
    // The segment before the last point has no following one to take from, so changing it changes
    // the total length.
    const bool compensate = i + 1 < n - 1;
    if (compensate)
    {
        double room = envelope->points[i + 1].duration;
        if (room < 0.001)
            room = 0;
        // The next segment must stay between 0 and 1. If it lasts 0.3, delta may run from -0.7 to
        // 0.3. Beyond that it is cut to the limit, but in sync the move is dropped, since a
        // shortened one would leave the grid.
        if (delta > room)
            delta = synced ? 0 : room;
        else if (delta < -(1.0 - room))
            delta = synced ? 0 : -(1.0 - room);
    }
    const double moved = std::clamp(duration + delta, 0.0, 1.0);
    // Uses what was really added after clamping. With a duration of 0.1 and a delta of -0.3 only
    // 0.1 can be taken away, so the next segment grows by 0.1 and not by 0.3.
    const double added = moved - duration;
    storeDuration(i, moved);
    if (compensate)
        storeDuration(i + 1, std::clamp(envelope->points[i + 1].duration - added, 0.0, 1.0));
}
