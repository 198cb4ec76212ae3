#pragma once
// GManipulator: one mouse gesture in an editing view. It is made at
// mouse-down (by the viewer or its current tool), tracks the mouse, draws
// feedback on a transparent overlay above the view's window while it runs
// and afterwards turns the gesture into its effect, as a rule an undoable
// action handed to the view.
//
// The viewer drives it: track, then the finish handler's interpret when one
// is set, else the viewer's or the tool's perform; then it releases the
// manipulator and tells the view "ManipulatorFinished".
//
// Phases: 0 none (default constructor), 1 begin (once, at the start of
// tracking), 2 move (each change of position; also redraws text feedback),
// 3 end (once after tracking; also erases text feedback).
//
// The manipulator owns its hooks; view, selection and finish handler are
// borrowed. Views and tools may attach values through the attribute list.
// GUI thread only.

#include <cstdint>
#include <initializer_list>

#include "appframework/tools/ginterpreter.h"
#include "base/attributes/fattributelist.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/overlays/uoverlaydrawing.h"
#include "platform/events/platforminputscript.h"

class GAction;
class GManipulationHook;
class GSelection;
class IViewerServices;
class UDrawPort;
class UView;

class GManipulator : public CmObject, public FNameAttributeList
{
    CM_DECLARE_CLASS_COMMON(GManipulator, CmObject)
public:
    enum Phase : int32_t
    {
        kPhaseNone = 0,
        kPhaseBegin = 1,
        kPhaseMove = 2,
        kPhaseEnd = 3,
    };
    // The viewer brackets tracking with its edit controller's manipulation
    // notice while this flag is set.
    static constexpr uint16_t kBracketTracking = 0x1;

    // No view, no selection, phase 0, no flags.
    GManipulator();
    // Phase 1 and the bracket flag.
    GManipulator(UView* view, const FTypes::Point& point, GSelection* selection);
    // A member-wise copy: the attribute list copied deep, each hook cloned
    // into the copy's own array, view, finish handler and selection shared
    // (they are borrowed), and a feedback overlay of its own that shows
    // nothing yet.
    GManipulator(const GManipulator& other);
    GManipulator& operator=(const GManipulator&) = delete;
    ~GManipulator() override;
    CmObject* clone() const override { return new GManipulator(*this); }

    // ----- the gesture -----------------------------------------------------------
    // Runs the gesture; false when it was cancelled. Base: nothing to track.
    virtual bool track();
    // The finish handler's interpret when there is one, else false.
    virtual bool perform();
    virtual UView* getView() const;
    virtual void setView(UView* newView);
    virtual bool isSnappingEnabled() const;

    // ----- hooks and feedback ---------------------------------------------------
    // The manipulator takes over the caller's reference. Null is ignored.
    void addHook(GManipulationHook* hook);
    int32_t getHookCount() const { return hooks.getCount(); }
    // Stores the phase; with notifyView the viewer hears manipulatorMoved
    // (with the point as a UPoint); then every hook in order.
    void notifyHooks(const FTypes::Point& point, int32_t newPhase, bool notifyView);
    // Shows (phase 2) or erases (phase 3) the text feedback of the
    // string-feedback hooks only, around a scroll of the view; the phase is
    // as before afterwards.
    void refreshTextFeedback(bool show, const FTypes::Point& point);
    // A new port on the feedback overlay for view (own view when null) in
    // that view's coordinates; the caller releases it. Null without a view.
    UDrawPort* getFeedbackPort(UView* forView);
    // Erases rect (coordinates of view, own view when null) from the
    // overlay and updates the screen at once.
    void eraseFeedback(const FTypes::Rect& rect, UView* forView);
    UOverlayDrawing& getFeedbackOverlay() { return feedback; }

    // ----- the effect ------------------------------------------------------------
    // Hands action to the view as "Interpret" with the plain-pointer
    // attribute "Action", then removes from the action the named attributes
    // (those that point into this manipulator or its caller's stack, so the
    // action may outlive them) and releases the caller's reference. Whoever
    // keeps the action took a reference of its own. Answers the view's
    // answer; 0 without view or action.
    int32_t handOverAction(GAction* action, std::initializer_list<const char*> borrowedKeys);

    // ----- accessors -------------------------------------------------------------
    GInterpreter* getFinishHandler() const { return finishHandler; }
    void setFinishHandler(GInterpreter* handler) { finishHandler = handler; }
    GSelection* getSelection() const { return selection; }
    const UPoint& getStartPoint() const { return startPoint; }
    int32_t getPhase() const { return phase; }
    void setPhase(int32_t value) { phase = value; }
    uint16_t getFlags() const { return flags; }
    void setFlags(uint16_t value) { flags = value; }

protected:
    // The loop test of every tracking loop: a mouse button is held and one
    // pass of the event pump (which also moves a scripted user) has run.
    // The guard ends a scripted loop that never sees a release.
    static bool continueTracking(PlatformInputScript::TrackingGuard& guard);
    // Shift 1, option 2, command 4, control 8.
    static int32_t getModifierFlags();
    static bool isUserCancel();
    // The viewer behind the view, or null.
    IViewerServices* getViewer() const;

    UView* view = nullptr;
    GInterpreter* finishHandler = nullptr;
    GSelection* selection = nullptr;
    UPoint startPoint;
    CmArray hooks{0, 10};
    int32_t phase = kPhaseNone;
    uint16_t flags = 0;
    UOverlayDrawing feedback;
};
