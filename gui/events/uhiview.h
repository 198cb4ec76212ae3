#pragma once
// UHIView: the root view that hosts a window's view tree. It backs one
// native view of the root-view class that this copy of the code registers
// (HIClassRegisterer): the native view fills the window's content (it is
// bound to the content view's sides, or framed at the window's size and
// placed by its owner for a child window) and its object answers the
// view's control events (drawing, hit tests, clicks and contextual clicks,
// click activation, the part region, bounds changes). It also installs one
// handler on the window's native event target and turns the window's events
// into calls on the window: activation, moves, resizing, minimising,
// zooming, close requests, size limits, keys (through the event layer's
// keyboard path) and the mouse, the wheel as a "Wheel" message with
// "Distance" and "Axis" offered from the deepest view under the pointer
// outwards. Drags over the window (control events 18 enter, 19 within,
// 20 leave, 21 receive) go through the drag pack; a 10 ms timer keeps
// tracking a drag that rests.
//
// Lifetime: the native view's construct event makes the object (one
// reference), its destruct event releases it; the native view goes with its
// window. GUI thread only.

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platformgeometry.h"

class PlatformView;
class PlatformWindow;
class UTimer;
class UView;
class UWindow;

class UHIView : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UHIView, CmObject)
public:
    // Size answers: "dims" of type "qdpt", a {v, h} pair of 16-bit values.
    static constexpr uint32_t kDimensionsParam = platformFourCC("dims");
    static constexpr uint32_t kQDPointType = platformFourCC("qdpt");
    // Set by native text controls that already consumed a key.
    static constexpr uint32_t kConsumedKeyParam = platformFourCC("TXKB");
    static constexpr uint32_t kBooleanType = platformFourCC("bool");
    // Wheel: "mwax" (type "mwax", 16-bit; 0 horizontal, 1 vertical) and
    // "mwdl" (type "long", 32-bit) the delta.
    static constexpr uint32_t kWheelAxisParam = platformFourCC("mwax");
    static constexpr uint32_t kWheelDeltaParam = platformFourCC("mwdl");
    static constexpr uint32_t kLongType = platformFourCC("long");
    // The part code of a zoomed window ("wpar", type "magn"); kZoomOut means
    // the window went to its standard (maximised) state.
    static constexpr uint32_t kWindowPartParam = platformFourCC("wpar");
    static constexpr uint32_t kZoomOut = 8;
    // The creation event's private parameter: the hosted window (pointer).
    static constexpr uint32_t kWindowParam = platformFourCC("OrvW");
    // Asked of the platform for the root view: subviews, focus on click,
    // live feedback, opaque.
    static constexpr uint32_t kFeatures = 0x2000502;
    // Click activation answer: activate the window and handle the click.
    static constexpr uint32_t kActivateAndHandleClick = 3;
    // The smallest size a window is answered.
    static constexpr int16_t kMinimumSide = 10;

    using QDPoint = CarbonPoint;

    // Builds the window's root view and embeds it in the window's content
    // view (the root control of a non-compositing window); null when the
    // window has no native window or the view cannot be made.
    static PlatformView* createForWindow(UWindow* window);
    // Registers the root-view class when needed and makes one root view for
    // the window: 0, or the platform's status.
    static int32_t create(PlatformView*& view, UWindow* window);
    // The handler of the class's events and of the window's events.
    static int32_t dispatchEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData);
    // The root view object behind a native view of the class, or null.
    static UHIView* fromNativeView(PlatformView* view);

    // A copy would share the native view and the window handler.
    CmObject* clone() const override { return nullptr; }

    PlatformView* getNativeView() const { return nativeView; }
    UWindow* getWindow() const { return window; }
    bool hasWindowHandler() const { return windowHandler != 0; }

    // The answer to a minimum (81) or maximum (82) size request for limits
    // (min width, min height, max width, max height): minimums are raised to
    // kMinimumSide; a maximum width above 0 is first limited to the desktop.
    static QDPoint answerSizeLimits(const FTypes::Rect& limits, uint32_t kind, const FTypes::Rect& desktop);

    // Period of the drag timer, in milliseconds.
    static constexpr uint32_t kDragTimerPeriod = 10;
    bool isDragOver() const { return dragOver; }

private:
    class DragTimerTarget;

    static int32_t onDragEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData);
    void onDragTimer();
    void killDragTimer();
    void installDragHandler(PlatformWindow* native);
    void removeDragHandler();

    explicit UHIView(PlatformView* nativeView) : nativeView(nativeView) {}
    ~UHIView() override;

    void initialize(const PlatformEvent& event);
    int32_t onEvent(PlatformHandlerCall& call, PlatformEvent& event);
    int32_t onControlEvent(PlatformHandlerCall& call, PlatformEvent& event);
    int32_t onWindowEvent(PlatformHandlerCall& call, PlatformEvent& event);
    int32_t onMouseEvent(PlatformHandlerCall& call, PlatformEvent& event);
    int32_t onClick(PlatformEvent& event, bool contextual);
    void onDraw(const PlatformEvent& event);
    int32_t onWheel(PlatformEvent& event, const FTypes::Point& screenPoint);

    PlatformView* nativeView;
    UWindow* window = nullptr;
    // The hosted window's native event target and the handler on it.
    PlatformEventTarget* windowTarget = nullptr;
    uint64_t windowHandler = 0;
    uint64_t dragHandler = 0;
    DragTimerTarget* dragTimerTarget = nullptr;
    UTimer* dragTimer = nullptr;
    bool dragOver = false;
    // The window-system modifier flags of the last drag event; -1: none yet.
    int32_t lastDragModifiers = -1;
};
