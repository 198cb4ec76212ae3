#pragma once
// PlatformView: a native view of the headless window system: a rectangle in
// its parent's coordinates with subviews (the last one topmost), an event
// target for the control events the window system sends it, and optionally
// an object of a registered view class behind it. Each window has a content
// view covering its content (and, on request, a root control); views added
// to it draw and take clicks inside the window.
//
// View classes are registered by identifier, each with one handler and the
// event types it takes. Making an object of a class sends "hiob"/1
// (construct) with the new view under kViewParam; the handler answers noErr
// and stores its instance data (a pointer) under kInstanceParam. The
// creation event itself, an "hiob"/2 (initialize), follows; from then
// on every event of the class's types reaches the handler with the instance
// data as user data. Destroying the view sends "hiob"/3 (destruct) first.
// Below the class handler sits the base view class, which accepts the
// initialize event and leaves everything else unhandled.
//
// GUI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/events/platformeventtarget.h"
#include "platform/windows/platformscreens.h"

class PlatformGraphicsContext;
class PlatformWindow;

class PlatformView
{
public:
    // The object events of a view class.
    static constexpr uint32_t kEventClassObject = platformFourCC("hiob");
    static constexpr uint32_t kEventConstruct = 1;
    static constexpr uint32_t kEventInitialize = 2;
    static constexpr uint32_t kEventDestruct = 3;
    // The control events sent to a view.
    static constexpr uint32_t kEventClassControl = platformFourCC("cntl");
    static constexpr uint32_t kControlHitTest = 3;
    static constexpr uint32_t kControlDraw = 4;
    static constexpr uint32_t kControlContextualClick = 12;
    static constexpr uint32_t kControlClick = 13;
    static constexpr uint32_t kControlGetClickActivation = 17;
    static constexpr uint32_t kControlDragEnter = 18;
    static constexpr uint32_t kControlDragWithin = 19;
    static constexpr uint32_t kControlDragLeave = 20;
    static constexpr uint32_t kControlDragReceive = 21;
    static constexpr uint32_t kControlGetPartRegion = 101;
    static constexpr uint32_t kControlBoundsChanged = 154;
    static constexpr uint32_t kControlInitialize = 1000;

    // Parameters, all of type kPointerType unless said otherwise: the view
    // being constructed, the instance data its class answers, the drawing
    // context of a draw event.
    static constexpr uint32_t kViewParam = platformFourCC("hiob");
    static constexpr uint32_t kInstanceParam = platformFourCC("hioi");
    static constexpr uint32_t kContextParam = platformFourCC("cnxt");
    static constexpr uint32_t kPointerType = platformFourCC("ptr ");
    // A rectangle (PlatformRect, type kRectType): the area to draw, the
    // part region asked for, the new bounds of a bounds change.
    static constexpr uint32_t kRegionParam = platformFourCC("rgn ");
    static constexpr uint32_t kCurrentBoundsParam = platformFourCC("crct");
    static constexpr uint32_t kRectType = platformFourCC("qdrt");
    // The answer to a click-activation request (uint32_t, type kUInt32Type).
    static constexpr uint32_t kClickActivationParam = platformFourCC("clac");
    static constexpr uint32_t kUInt32Type = platformFourCC("magn");

    // Statuses of createObject.
    static constexpr int32_t kUnknownClass = -30580;
    static constexpr int32_t kParamError = -50;

    // ----- view classes ---------------------------------------------------------
    // 0 when the identifier is empty or taken.
    static uint64_t registerClass(const char* classId, PlatformEventHandler handler,
                                  const std::vector<PlatformEventType>& types);
    // False for an unknown reference or while objects of the class exist.
    static bool unregisterClass(uint64_t classRef);
    static bool isClassRegistered(const char* classId);
    static int32_t countClasses();
    // Makes an object of the class: construct, then initEvent (an
    // initialize event the caller made, carrying its parameters). 0 and the
    // view in out, or null and the failing handler's answer (kParamError
    // when nobody answered, kUnknownClass for an unknown identifier).
    static int32_t createObject(const char* classId, const PlatformEvent& initEvent, PlatformView** out);
    // A view of the base class alone.
    static PlatformView* createPlain(const PlatformRect& frame);
    // Takes the view out of its parent, destroys its subviews and, for an
    // object of a class, sends destruct before it goes (freed once no event
    // is being delivered).
    static void destroy(PlatformView* view);

    // ----- the tree -------------------------------------------------------------
    PlatformView* getParent() const { return parent; }
    const std::vector<PlatformView*>& getSubviews() const { return subviews; }
    // Adds the view on top of the others; false for null, itself or a view
    // that has a parent already.
    bool addSubview(PlatformView* child);
    // The window of the tree's root (null outside any window).
    PlatformWindow* getWindow() const;
    // The deepest visible view at the point (this view's coordinates),
    // subviews topmost first; this view when none of them holds it; null
    // outside this view or when it is hidden.
    PlatformView* findViewAt(int32_t x, int32_t y);
    // From the window's content coordinates into this view's and back.
    void windowToView(int32_t& x, int32_t& y) const;
    void viewToWindow(int32_t& x, int32_t& y) const;

    // ----- geometry and state -----------------------------------------------------
    // The frame in the parent's coordinates.
    const PlatformRect& getFrame() const { return frame; }
    PlatformRect getBounds() const { return PlatformRect{0, 0, frame.width(), frame.height()}; }
    // A changed size sends kControlBoundsChanged (new bounds under
    // kCurrentBoundsParam) and lets the subviews bound to this one follow.
    void setFrame(const PlatformRect& newFrame);
    // Bound: the view's sides keep their distances to the parent's sides
    // when the parent's size changes.
    void setBoundToParent(bool bound) { boundToParent = bound; }
    bool isBoundToParent() const { return boundToParent; }
    bool isVisible() const { return visible; }
    void setVisible(bool state) { visible = state; }
    uint32_t getFeatures() const { return features; }
    void changeFeatures(uint32_t add, uint32_t remove) { features = (features | add) & ~remove; }
    bool isDragTracking() const { return dragTracking; }
    void setDragTracking(bool state) { dragTracking = state; }

    // ----- events ----------------------------------------------------------------
    PlatformEventTarget& getEventTarget() { return target; }
    // Empty for a view of the base class.
    const std::string& getClassId() const { return classId; }
    void* getInstance() const { return instance; }
    // Draws the view: a drawing context on its window's content goes to the
    // view in kControlDraw, with region (content coordinates) when given.
    // The view's answer; kPlatformEventNotHandled outside any window.
    int32_t draw(const PlatformRect* region);

private:
    friend class PlatformWindow;

    explicit PlatformView(const PlatformRect& frame);
    ~PlatformView();
    PlatformView(const PlatformView&) = delete;
    PlatformView& operator=(const PlatformView&) = delete;

    static int32_t onBaseEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData);
    static int32_t onClassEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData);
    void parentResized(int32_t dx, int32_t dy);

    PlatformRect frame;
    PlatformView* parent = nullptr;
    std::vector<PlatformView*> subviews;
    PlatformWindow* window = nullptr;  // set on the roots the window owns
    PlatformEventTarget target;
    std::string classId;
    PlatformEventHandler classHandler = nullptr;
    void* instance = nullptr;
    uint32_t features = 0;
    bool boundToParent = false;
    bool visible = false;
    bool dragTracking = false;
};
