/*
 * Carries a mouse gesture from press to effect for the subclasses that define it. track is where a
 * subclass runs its loop, using continueTracking to keep events flowing and notifyHooks to report
 * each phase; perform turns the finished gesture into an effect, which subclasses can send with
 * handOverAction. The current phase is shared state: hooks receive just the manipulator and a
 * point, and read the phase from the manipulator.
 */
#include "appframework/tools/gmanipulator.h"

#include "gui/commands/gaction.h"
#include "appframework/tools/gmanipulationhook.h"
#include "appframework/tools/gstringfeedbackmaniphook.h"
#include "appframework/tools/iviewerservices.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/views/udrawport.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(GManipulator, CmObject, nullptr, 0)

GManipulator::GManipulator()
{
    // Owned hooks are released along with the list, so a hook passed to addHook belongs to the
    // manipulator.
    hooks.setOwnership(CmContainer::kOwned);
}

GManipulator::GManipulator(UView* view, const FTypes::Point& point, GSelection* selection)
    : view(view), selection(selection), startPoint(point), phase(kPhaseBegin), flags(kBracketTracking)
{
    hooks.setOwnership(CmContainer::kOwned);
}

GManipulator::GManipulator(const GManipulator& other)
    : CmObject(other), FNameAttributeList(), view(other.view), finishHandler(other.finishHandler),
      selection(other.selection), startPoint(other.startPoint), hooks(other.hooks), phase(other.phase),
      flags(other.flags)
{
    copyFrom(other);
}

GManipulator::~GManipulator()
{
    // The hooks go first: a hook may still erase through the overlay.
    hooks.removeAll();
}

bool GManipulator::track()
{
    return true;
}

bool GManipulator::perform()
{
    return finishHandler && finishHandler->interpret(this);
}

UView* GManipulator::getView() const
{
    return view;
}

void GManipulator::setView(UView* newView)
{
    view = newView;
}

bool GManipulator::isSnappingEnabled() const
{
    return true;
}

void GManipulator::addHook(GManipulationHook* hook)
{
    if (hook)
        hooks.add(hook);
}

void GManipulator::notifyHooks(const FTypes::Point& point, int32_t newPhase, bool notifyView)
{
    // Set before anyone is called, since hooks ask the manipulator for the phase.
    phase = newPhase;
    if (notifyView)
        if (IViewerServices* viewer = IViewerServices::fromView(getView()))
        {
            // The viewer gets a copy through a pointer, so whatever it does to it the hooks still
            // receive the original point.
            UPoint where(point);
            viewer->manipulatorMoved(this, &where);
        }
    for (int32_t i = 0; i < hooks.getCount(); ++i)
        if (auto* hook = static_cast<GManipulationHook*>(hooks.at(i)))
            hook->onManipulation(this, point);
}

void GManipulator::refreshTextFeedback(bool show, const FTypes::Point& point)
{
    // The phase is changed just for the text hooks and put back, so the gesture itself does not
    // appear to end.
    const int32_t saved = phase;
    phase = show ? kPhaseMove : kPhaseEnd;
    for (int32_t i = 0; i < hooks.getCount(); ++i)
        if (auto* hook = cmCast<GStringFeedbackManipHook>(hooks.at(i)))
            hook->onManipulation(this, point);
    phase = saved;
}

UDrawPort* GManipulator::getFeedbackPort(UView* forView)
{
    return feedback.getPort(forView ? forView : getView());
}

void GManipulator::eraseFeedback(const FTypes::Rect& rect, UView* forView)
{
    feedback.erase(URect(rect), forView ? forView : getView(), true);
}

int32_t GManipulator::handOverAction(GAction* action, std::initializer_list<const char*> borrowedKeys)
{
    // Adopted before the checks, so the action is released even when there is no view to take it.
    CmRef<GAction> held = CmRef<GAction>::adopt(action);
    UView* target = getView();
    if (!held || !target)
        return 0;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Interpret"));
    message->setObject("Action", held.get(), 0);
    const int32_t answer = target->handleMessage(message.get());
    message = nullptr;
    // The caller's values may be locals, as in GLineManipulator, so a receiver that keeps the
    // action loses these keys here and must copy the values while handling the message.
    for (const char* key : borrowedKeys)
        held->removeAttribute(key);
    return answer;
}

bool GManipulator::continueTracking(PlatformInputScript::TrackingGuard& guard)
{
    if (UView::getMouseButtons() == 0 || !guard.pass())
        return false;
    // The tracking loop holds up the normal event loop, so events are handled here; otherwise the
    // release of the button might go unseen.
    if (UController* controller = UController::get())
        controller->processEvents();
    else
        PlatformEventLoop::pump();
    return true;
}

int32_t GManipulator::getModifierFlags()
{
    return int32_t(PlatformInput::get().modifiers);
}

bool GManipulator::isUserCancel()
{
    return PlatformInput::get().userCancel;
}

IViewerServices* GManipulator::getViewer() const
{
    return IViewerServices::fromView(getView());
}
