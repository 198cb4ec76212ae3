/*
 * Follows the mouse with a rubber band during track and leaves the release point behind in
 * endPoint. perform then reads both ends through the ordering getters and sends them to the view,
 * so track must have run first for the line to have a length.
 */
#include "appframework/tools/glinemanipulator.h"

#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/overlays/urubberband.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(GLineManipulator, GManipulator, nullptr, 0)

GLineManipulator::GLineManipulator(UView* view, const FTypes::Point& point)
    : GManipulator(view, point, nullptr), endPoint(point)
{
}

void GLineManipulator::getStartPoint(FTypes::Point& out) const
{
    // A press at (50, 10) released at (20, 40) gives (20, 40) as the start and (50, 10) as the
    // end.
    out = endPoint.x < startPoint.x ? endPoint : startPoint;
}

void GLineManipulator::getEndPoint(FTypes::Point& out) const
{
    out = endPoint.x < startPoint.x ? startPoint : endPoint;
}

bool GLineManipulator::track()
{
    if (!view)
        return false;
    FTypes::Rect visible;
    view->getVisibleRect(visible);
    notifyHooks(startPoint, kPhaseBegin, true);
    CmRef<URubberBand> band = CmRef<URubberBand>::adopt(
        new URubberBand(view, FTypes::Rect(endPoint.x, endPoint.y, endPoint.x + 2, endPoint.y + 2), FTypes::Point(0, 0),
                        URubberBand::kLine));
    band->render();
    PlatformInputScript::TrackingGuard guard;
    // The body runs at least once, so even a button already released gives one reading of the
    // mouse.
    do
    {
        FTypes::Point end;
        view->getMousePosition(end);
        if (isVerticalOnly())
            end.x = startPoint.x;
        if (!visible.pointInside(end))
        {
            band->hide();
            if (view->scrollPointIntoView(end))
                view->getVisibleRect(visible);
            band->track(end);
        }
        end.constrainToRect(visible);
        endPoint = UPoint(end);
        band->track(end);
        notifyHooks(end, kPhaseMove, true);
    } while (continueTracking(guard));
    band->hide();
    band = nullptr;
    notifyHooks(endPoint, kPhaseEnd, true);
    return true;
}

bool GLineManipulator::perform()
{
    if (finishHandler && finishHandler->interpret(this))
        return true;
    UPoint start;
    UPoint end;
    getStartPoint(start);
    getEndPoint(end);
    if (start.x == end.x && start.y == end.y)
        return true;
    auto* action = new GAction("Edit", "LineManipulation");
    action->setObject("Start", &start, false);
    action->setObject("End", &end, false);
    // Both points live on this stack, so their keys are named here to be taken off the action
    // before they go out of scope.
    handOverAction(action, {"End", "Start"});
    return true;
}
