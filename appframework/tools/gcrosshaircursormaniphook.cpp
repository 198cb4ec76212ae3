/*
 * Turns the phases of a manipulator into show, move and hide calls on one viewer's cross-hair. The
 * point is first brought into that viewer's coordinates, then the phase stored in the manipulator
 * picks the call. The hook keeps no state, so the viewer is looked up again on every call.
 */
#include "appframework/tools/gcrosshaircursormaniphook.h"

#include "appframework/tools/gmanipulator.h"
#include "appframework/tools/iviewerservices.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS(GCrossHairCursorManipHook, GManipulationHook)

void GCrossHairCursorManipHook::onManipulation(GManipulator* manipulator, const FTypes::Point& point)
{
    UView* view = manipulator ? manipulator->getView() : nullptr;
    if (!view)
        return;
    // A copy, because the conversions below change the point in place.
    FTypes::Point where = point;
    IViewerServices* target = IViewerServices::findEnclosingViewer(view);
    if (target)
    {
        // Through window coordinates into the enclosing viewer's.
        view->localToWindow(where);
        target->getViewerView()->windowToLocal(where);
    }
    else
    {
        target = IViewerServices::fromView(view);
        if (!target)
            return;
    }
    switch (manipulator->getPhase())
    {
        case GManipulator::kPhaseBegin:
            target->showCrossHair(where, nullptr, false, false);
            break;
        case GManipulator::kPhaseMove:
        {
            // Moving needs a cross-hair that is already up; current only serves the question and
            // its value is not used.
            FTypes::Point current;
            if (target->getCrossHairPosition(current))
                target->moveCrossHair(where, nullptr, false);
            else
                target->showCrossHair(where, nullptr, false, false);
            break;
        }
        case GManipulator::kPhaseEnd:
            target->hideCrossHair(false);
            break;
        default:
            break;
    }
}
