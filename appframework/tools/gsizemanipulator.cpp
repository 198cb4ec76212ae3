/*
 * Moves the edges chosen by the size flags and reports the old and new rectangle in one action. On
 * each pass track reads the mouse, scrolls if needed, snaps, limits and updates currentRect, which
 * getRect and the deltas expose to hooks. perform runs after track and compares currentRect with
 * startRect. The bands last only as long as track, and the modifier keys are read afresh in both
 * methods, so the keys held at perform decide what the action says.
 */
#include "appframework/tools/gsizemanipulator.h"

#include <algorithm>

#include "appframework/application/gselection.h"
#include "appframework/preferences/geditmodifierpool.h"
#include "appframework/tools/gcrosshaircursormaniphook.h"
#include "appframework/tools/iviewerservices.h"
#include "appframework/tools/toolmodifiers.h"
#include "gui/commands/gaction.h"
#include "gui/preferences/crosshairsettings.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(GSizeManipulator, GManipulator, nullptr, 0)

namespace
{

// Pixels kept between the mouse and the visible edge before scrolling.
constexpr int32_t kScrollMargin = 10;

}  // namespace

GSizeManipulator::GSizeManipulator(UView* view, const FTypes::Point& point, int32_t sizeFlags,
                                   const FTypes::Rect& objectRect, const FTypes::Rect& limitRect, CmObject* object)
    : GManipulator(view, point, nullptr), sizeFlags(sizeFlags), sizeStart(point), startRect(objectRect),
      limit(limitRect), alternativeLimit(limitRect), object(object)
{
    additionalObjects.setOwnership(CmContainer::kNotOwned);
    if (CrossHairSettings::isEnabled())
        addHook(new GCrossHairCursorManipHook);
}

GSizeManipulator::GSizeManipulator(const GSizeManipulator& other)
    : GManipulator(other), sizeFlags(other.sizeFlags), sizeStart(other.sizeStart), startRect(other.startRect),
      currentRect(other.currentRect), limit(other.limit), alternativeLimit(other.alternativeLimit),
      object(other.object), additionalObjects(other.additionalObjects)
{
}

void GSizeManipulator::showBands()
{
    for (Band& band : bands)
        band.band->render();
}

void GSizeManipulator::hideBands()
{
    for (Band& band : bands)
        band.band->hide();
}

bool GSizeManipulator::getBandRect(int32_t index, FTypes::Rect& out) const
{
    if (index < 0 || index >= getBandCount())
        return false;
    bands[size_t(index)].band->getRect(out);
    return true;
}

// Left wins over right and top over bottom, as in writeEdges and the deltas, so band, rectangle
// and travel agree. Flags 0x5 move just the left edge; 0x9 move left and bottom.
uint16_t GSizeManipulator::getBandMode() const
{
    uint16_t mode = (sizeFlags & kLeft) ? URubberBand::kLeft : (sizeFlags & kRight) ? URubberBand::kRight : 0;
    mode |= (sizeFlags & kTop) ? URubberBand::kTop : (sizeFlags & kBottom) ? URubberBand::kBottom : 0;
    return mode;
}

void GSizeManipulator::writeEdges(const FTypes::Point& point)
{
    if (sizeFlags & kLeft)
        currentRect.left = point.x;
    else if (sizeFlags & kRight)
        currentRect.right = point.x;
    if (sizeFlags & kTop)
        currentRect.top = point.y;
    else if (sizeFlags & kBottom)
        currentRect.bottom = point.y;
}

bool GSizeManipulator::track()
{
    const uint16_t mode = getBandMode();
    const bool horizontal = (mode & (URubberBand::kLeft | URubberBand::kRight)) != 0;
    const bool vertical = (mode & (URubberBand::kTop | URubberBand::kBottom)) != 0;
    const bool bothAxes = horizontal && vertical;

    bands.clear();
    auto addBand = [&](const FTypes::Rect& rect, int32_t offsetX) {
        bands.push_back({CmRef<URubberBand>::adopt(new URubberBand(view, rect, sizeStart, mode)), offsetX});
    };
    IViewerServices* viewer = getViewer();
    if (sizeFlags & kSizeSelection)
    {
        if (GSelection* s = viewer ? viewer->getSelection() : nullptr)
        {
            // The primary object goes first because the front band supplies currentRect and band 0
            // is tracked without an offset.
            if (object)
                addBand(startRect, 0);
            for (int32_t i = 0; i < s->getCount(); ++i)
            {
                CmObject* other = s->at(i);
                FTypes::Rect rect;
                if (other == object || !viewer->getObjectRect(other, rect))
                    continue;
                // With the primary's left edge at 100 and this one's at 130 the offset is 30, so a
                // mouse at 90 puts this edge at 120.
                const int32_t offsetX = (mode & URubberBand::kLeft)    ? rect.left - startRect.left
                                        : (mode & URubberBand::kRight) ? rect.right - startRect.right
                                                                       : 0;
                addBand(rect, offsetX);
            }
        }
    }
    else
        addBand(startRect, 0);
    if (!bands.empty())
    {
        FTypes::Rect first;
        bands.front().band->getRect(first);
        currentRect = first;
    }

    FTypes::Rect visible;
    if (view)
        view->getVisibleRect(visible);
    showBands();
    FTypes::Point cur = sizeStart;
    FTypes::Point last = cur;
    notifyHooks(cur, kPhaseBegin, true);
    bool inView = true;
    bool common = false;
    bool cancelled = false;
    FTypes::Point snap;
    PlatformInputScript::TrackingGuard guard;
    while (view && continueTracking(guard))
    {
        view->getMousePosition(cur);
        const bool commonNow = isCommonPositionHeld();
        const bool changed = commonNow != common;
        common = commonNow;
        if ((sizeFlags & kCancelable) && isUserCancel())
        {
            cancelled = true;
            break;
        }
        // Sizing along one axis pins the other coordinate to the press, so sideways drift does not
        // count as a move.
        if (!bothAxes)
        {
            if (horizontal)
                cur.y = sizeStart.y;
            else if (vertical)
                cur.x = sizeStart.x;
        }
        if (inView)
        {
            FTypes::Rect around(cur.x, cur.y, cur.x, cur.y);
            around.inset(-kScrollMargin);
            if (!visible.contains(around))
            {
                // Text and bands are taken off before the view scrolls, so that they are not left
                // behind at the old place.
                refreshTextFeedback(false, cur);
                hideBands();
                // A false answer stops further attempts until the point moves or the common key
                // changes, so a mouse resting beyond the edge does not hide and show the bands on
                // each pass.
                inView = view->scrollRectIntoView(around);
                if (inView)
                    view->getVisibleRect(visible);
                showBands();
                refreshTextFeedback(true, cur);
            }
            else
                inView = true;
        }
        // Without kWriteAfterSnap currentRect takes the point before snapping and limiting, while
        // the bands below follow the adjusted one. snapPoint receives this manipulator and can
        // then read the new rectangle.
        if (!(sizeFlags & kWriteAfterSnap))
            writeEdges(cur);
        snap.x = cur.x;
        if (vertical)
            snap.y = cur.y;
        if (isSnappingEnabled() && viewer)
            viewer->snapPoint(snap, this);
        if (vertical)
            cur.y = snap.y;
        const URect& bounds = common ? alternativeLimit : limit;
        // std::clamp needs a low bound that is not above the high one, so an inverted limit
        // collapses to its left edge: left 50 and right 0 give 50. Only x is limited.
        cur.x = std::clamp(snap.x, bounds.left, std::max(bounds.left, bounds.right));
        if (sizeFlags & kWriteAfterSnap)
            writeEdges(cur);
        // A change of the common key counts as a move because it shifts the secondary bands even
        // when the mouse rests.
        if (cur.x != last.x || cur.y != last.y || changed)
        {
            hideBands();
            // Hooks run before the bands move, so getBandRect still answers the previous position
            // here.
            notifyHooks(cur, kPhaseMove, true);
            for (size_t i = 0; i < bands.size(); ++i)
            {
                const int32_t dx = (i == 0 || common) ? 0 : bands[i].offsetX;
                bands[i].band->track(FTypes::Point(cur.x + dx, cur.y));
            }
            last = cur;
            inView = true;
        }
    }
    hideBands();
    // Sent before the bands are cleared, so hooks can still ask for their rectangles, and also
    // after a cancel.
    notifyHooks(cur, kPhaseEnd, true);
    bands.clear();
    return !cancelled;
}

bool GSizeManipulator::isSnappingEnabled() const
{
    if (sizeFlags & kNoSnapping)
        return false;
    GEditModifiers* group = GEditModifierPool::getGlobal().find("Size Objects");
    const int32_t flags = group ? group->getModifiers("Disable Snapping") : 0;
    // Exact match: with 2 configured, holding 2 turns snapping off but holding 3 does not. With 0
    // configured no key turns it off.
    return flags == 0 || flags != getModifierFlags();
}

void GSizeManipulator::addAdditionalObject(CmObject* additional)
{
    additionalObjects.add(additional);
}

int32_t GSizeManipulator::getDeltaX() const
{
    if (sizeFlags & kLeft)
        return currentRect.left - startRect.left;
    if (sizeFlags & kRight)
        return currentRect.right - startRect.right;
    return 0;
}

int32_t GSizeManipulator::getDeltaY() const
{
    if (sizeFlags & kTop)
        return currentRect.top - startRect.top;
    if (sizeFlags & kBottom)
        return currentRect.bottom - startRect.bottom;
    return 0;
}

bool GSizeManipulator::perform()
{
    if (finishHandler && finishHandler->interpret(this))
        return true;
    if (currentRect.equals(startRect))
        return true;
    auto* action = new GAction("Edit", "Size");
    // Both rectangles are copies handed to the action, which may be kept after this manipulator is
    // gone.
    action->setObject("NewSize", new URect(currentRect), true);
    action->setObject("OldSize", new URect(startRect), true);
    if (sizeFlags & kAlternative)
        action->setInt("Alternative", 1);
    if (!isSnappingEnabled())
        action->setInt("No Snapping", 1);
    const bool common = isCommonPositionHeld();
    if (common)
        action->setInt("Common Position", 1);
    if (object)
        action->setObject("Object", object, false);
    // Points at a member of this manipulator, so the key is named in the handOverAction call;
    // another such attribute must be listed there too.
    if (additionalObjects.getCount() > 0)
        action->setObject("Additional Objects", &additionalObjects, false);
    if (sizeFlags & kSizeSelection)
        action->setInt("SizeSelection", 1);
    const URect& maxSize = common ? alternativeLimit : limit;
    if (!maxSize.isEmpty())
        action->setObject("MaxSize", new URect(maxSize), true);
    // Releases the reference held here, so action must not be used afterwards.
    handOverAction(action, {"Additional Objects"});
    return true;
}
