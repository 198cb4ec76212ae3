#pragma once
// UHIView: the root view that hosts a window's view tree. It installs one
// handler on the window's native event target and turns the window's events
// into calls on the window: activation, moves, resizing, minimising, close
// requests, size limits, keys (through the event layer's keyboard path) and
// the mouse, including the wheel as a "Wheel" message with "Distance" and
// "Axis" offered from the deepest view under the pointer outwards. Drags
// over the window (control events 18 enter, 19 within, 20 leave, 21
// receive) go through the drag pack; a 10 ms timer keeps tracking a drag
// that rests.

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "platform/events/platformeventtarget.h"

class PlatformWindow;
class UTimer;
class UView;
class UWindow;

class UHIView
{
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
    // The smallest size a window is answered.
    static constexpr int16_t kMinimumSide = 10;

    struct QDPoint
    {
        int16_t v;
        int16_t h;
    };

    // Hooks the root view to the window's native window; the window must
    // outlive it.
    explicit UHIView(UWindow* window);
    ~UHIView();
    UHIView(const UHIView&) = delete;
    UHIView& operator=(const UHIView&) = delete;

    bool isInstalled() const { return windowHandler != 0; }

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

    static int32_t onWindowEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData);
    int32_t onMouseEvent(PlatformHandlerCall& call, PlatformEvent& event);
    int32_t onWheel(PlatformEvent& event, const FTypes::Point& screenPoint);

    UWindow* window;
    uint64_t windowHandler = 0;
    uint64_t dragHandler = 0;
    DragTimerTarget* dragTimerTarget = nullptr;
    UTimer* dragTimer = nullptr;
    bool dragOver = false;
    // The window-system modifier flags of the last drag event; -1: none yet.
    int32_t lastDragModifiers = -1;
};
