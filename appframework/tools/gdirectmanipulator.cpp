/*
 * Runs a press-to-release loop that reads the mouse, adjusts the point and reports it to the hooks
 * and then to the viewer. Each point passes snapping, axis locking, scrolling and limiting in that
 * order, so a later step can override an earlier one. The last reported point is remembered, and
 * it is what the end of the gesture repeats.
 */
#include "appframework/tools/gdirectmanipulator.h"

#include <algorithm>
#include <cstdlib>

#include "appframework/tools/iviewerservices.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(GDirectManipulator, GManipulator, nullptr, 0)

namespace
{

constexpr int32_t kCommandKey = 4;

enum class Axis
{
    none,
    horizontal,
    vertical,
};

}  // namespace

GDirectManipulator::GDirectManipulator(UView* view, const FTypes::Point& point, int32_t directFlags)
    : GManipulator(view, point, nullptr), directFlags(directFlags)
{
}

bool GDirectManipulator::track()
{
    IViewerServices* viewer = getViewer();
    // Read once at the press: with command already down the axis is chosen anew at every step,
    // while command pressed later picks an axis that stays until the key is released.
    const bool lockAll = (directFlags & kAxisLock) && (getModifierFlags() & kCommandKey);
    FTypes::Point last = startPoint;
    FTypes::Rect visible;
    if (view)
        view->getVisibleRect(visible);
    if ((directFlags & kSnap) && viewer)
        viewer->snapPoint(last, this);
    notifyHooks(last, kPhaseBegin, false);
    if (viewer)
        viewer->onDirectManipulation(this, last);
    Axis axis = Axis::none;
    bool inView = true;
    PlatformInputScript::TrackingGuard guard;
    while (view && continueTracking(guard))
    {
        FTypes::Point cur;
        view->getMousePosition(cur);
        if ((directFlags & kSnap) && viewer)
            viewer->snapPoint(cur, this);
        if (directFlags & kAxisLock)
        {
            const bool command = (getModifierFlags() & kCommandKey) != 0;
            if (lockAll || (axis == Axis::none && command))
            {
                const int32_t dx = std::abs(startPoint.x - cur.x);
                const int32_t dy = std::abs(startPoint.y - cur.y);
                // From a start of (10, 10) the mouse at (40, 18) gives dx 30 and dy 8, so the move
                // is horizontal and y returns to 10; a tie counts as vertical.
                axis = dy < dx ? Axis::horizontal : Axis::vertical;
            }
            else if (!command)
                axis = Axis::none;
            if (axis == Axis::horizontal)
                cur.y = startPoint.y;
            else if (axis == Axis::vertical)
                cur.x = startPoint.x;
        }
        // After a scroll that fails, inView stays false and no further scroll is tried until a
        // changed point has been reported.
        if ((directFlags & kAutoScroll) && inView)
        {
            if (!visible.pointInside(cur))
            {
                refreshTextFeedback(false, cur);
                inView = view->scrollPointIntoView(cur);
                if (inView)
                    view->getVisibleRect(visible);
                refreshTextFeedback(true, cur);
            }
            else
                inView = true;
        }
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow.
        if (!(directFlags & kUnlimitedX))
            cur.x = std::clamp(cur.x, visible.left, std::max(visible.left, visible.right));
        if (!(directFlags & kUnlimitedY))
            cur.y = std::clamp(cur.y, visible.top, std::max(visible.top, visible.bottom));
        if (cur.x != last.x || cur.y != last.y)
        {
            notifyHooks(cur, kPhaseMove, false);
            if (viewer)
                viewer->onDirectManipulation(this, cur);
            last = cur;
            inView = true;
        }
    }
    notifyHooks(last, kPhaseEnd, false);
    if (viewer)
        viewer->onDirectManipulation(this, last);
    return true;
}
