/*
 * Follows the mouse with a rubber band and turns the final rectangle into a selection change. The
 * constructor makes the band, track moves it until release or cancel, and perform reads it back
 * through getSelectionRect, so perform belongs after a track that answered true. The selection
 * that changes is the viewer's, not the one given to the constructor.
 */
#include "appframework/tools/gselectmanipulator.h"

#include <algorithm>

#include "appframework/application/gselection.h"
#include "appframework/tools/iviewerservices.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "gui/overlays/urubberband.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(GSelectManipulator, GManipulator, nullptr, 0)

GSelectManipulator::GSelectManipulator(UView* view, const FTypes::Point& point, GSelection* selection)
    : GManipulator(view, point, selection)
{
    if (view)
        band = CmRef<URubberBand>::adopt(
            new URubberBand(view, FTypes::Rect(point.x, point.y, point.x, point.y), point, kBandMode));
}

// The band is left null, so track on a copy answers false at once.
GSelectManipulator::GSelectManipulator(const GSelectManipulator& other) : GManipulator(other) {}

GSelectManipulator::~GSelectManipulator() = default;

CmObject* GSelectManipulator::clone() const
{
    return new GSelectManipulator(*this);
}

bool GSelectManipulator::track()
{
    if (!band)
        return false;
    FTypes::Point p = startPoint;
    FTypes::Rect visible;
    view->getVisibleRect(visible);
    band->render();
    notifyHooks(p, kPhaseBegin, true);
    bool cancelled = false;
    PlatformInputScript::TrackingGuard guard;
    while (continueTracking(guard))
    {
        if (isUserCancel())
        {
            cancelled = true;
            break;
        }
        view->getMousePosition(p);
        if (!visible.pointInside(p) && view->scrollPointIntoView(p))
            view->getVisibleRect(visible);
        band->track(p);
        notifyHooks(p, kPhaseMove, true);
    }
    band->hide();
    // A cancelled gesture gets its end phase too, so hooks can erase what they drew.
    notifyHooks(p, kPhaseEnd, true);
    return !cancelled;
}

void GSelectManipulator::getSelectionRect(FTypes::Rect& out) const
{
    if (!band)
        return;
    FTypes::Rect r;
    band->getRect(r);
    // A band pulled left past its anchor can have swapped edges: left 100 and right 40 become 40
    // and 100.
    out = FTypes::Rect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                       std::max(r.top, r.bottom));
}

bool GSelectManipulator::perform()
{
    // A handler that answers false leaves the work to the code below.
    if (finishHandler && finishHandler->interpret(this))
        return true;
    IViewerServices* viewer = getViewer();
    GSelection* s = viewer ? viewer->getSelection() : nullptr;
    if (!s)
        return false;
    FTypes::Rect r;
    getSelectionRect(r);
    CmLinkedList found;
    found.setOwnership(CmContainer::kNotOwned);
    if (!viewer->collectObjectsInRect(r, found))
        return false;
    // Bit 4 is command, read now at the end of the gesture rather than at the press.
    if (getModifierFlags() & 4)
    {
        // Toggling: the window draws once, after the whole change.
        UWindow* window = cmCast<UWindow>(view->getWindow());
        const bool wasDeferred = window && window->isDrawingDeferred();
        if (window)
            window->setDeferDrawing(true);
        viewer->selectionWillChange(s);
        for (int32_t i = 0; i < found.getCount(); ++i)
        {
            CmObject* object = found.at(i);
            if (s->contains(object))
                s->remove(object);
            else
                s->add(object);
        }
        viewer->selectionDidChange(s);
        if (window)
        {
            // A deferral that was already on stays on, and then no redraw is asked for here.
            window->setDeferDrawing(wasDeferred);
            if (!wasDeferred)
                window->redraw();
        }
    }
    else
    {
        // Only adds: for a replacing band the tool has emptied the selection at the press.
        s->addAll(found);
        viewer->selectionDidChange(s);
    }
    if (found.getCount() == 1)
        viewer->showObject(found.at(0));
    return true;
}
