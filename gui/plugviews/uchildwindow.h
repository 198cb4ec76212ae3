#pragma once
// UChildWindow: the toolkit window for a view tree that lives inside a
// window somebody else owns (a plug-in host's window). By default the host's
// window is the native window in use: the window's root view goes into the
// host window's content view (a host without compositing takes it into its
// root control, made on demand, and the window gains the style
// kNonCompositing). The host keeps its window: the child window never
// titles, moves, hides or disposes it.
//
// Overlay style: the child window makes a borderless overlay window of its
// own exactly over its frame in the host's content area, puts it and the
// host window into one new window group and mirrors the overlay's
// activation to the host window. External placement: the root view is made
// but not placed; its owner places it, and resizing also resizes the root
// view's parent.
//
// The window's frame is its root view's rectangle on the screen; its size
// is the root view's size. It is visible and in the desktop's top plane
// from construction on. Closing takes the root view out of the host and
// hides only an overlay window; show holds at most one reference of the
// shared idle timer, given back on close or destruction.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "gui/windows/uwindow.h"

class PlatformView;
class PlatformWindow;
class PlatformWindowGroup;

class UChildWindow : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UChildWindow, UWindow)
public:
    // Style bits read here (the others are UWindow's).
    static constexpr uint32_t kOverlay = 0x1000000;
    static constexpr uint32_t kExternalPlacement = 0x2000000;
    // Attributes of the overlay window: compositing, no shadow, standard
    // handler.
    static constexpr uint32_t kOverlayAttributes = 0x2280000;
    // Attributes of the overlay's window group: select as layer, move,
    // layer and activate together, hide on collapse.
    static constexpr uint32_t kOverlayGroupAttributes = 0x1F;

    // frame: in the host window's content coordinates; its origin places
    // an overlay window (in the host's window the root view lies at the
    // content's origin). A null host leaves the window without a native
    // window (and its views unshown).
    UChildWindow(PlatformWindow* host, const FTypes::Rect& frame, uint32_t style, const char* name);
    // The window's settings (UWindow's copy), the last size and the class
    // and attributes of the native window in use; no host, root view or
    // overlay window: the copy stands on no window.
    UChildWindow(const UChildWindow& other);
    ~UChildWindow() override;
    CmObject* clone() const override;

    // Resizes the window and what it occupies (see the source); true.
    bool setContentSize(int32_t width, int32_t height);
    // "WindowInvalidation" invalidates the whole window (1); the rest goes
    // to UWindow.
    int32_t handleMessage(FMessage* message) override;
    // UWindow's show (which changes nothing for a visible window), the
    // overlay window shown, and the idle timer held once.
    bool show() override;
    // UWindow's dispose, then the root view leaves the host and the idle
    // timer is given back.
    void dispose() override;
    // The rectangle is on the screen: the overlay window moves and resizes
    // to it; in the host's window the root view takes its size.
    bool setRect(const FTypes::Rect& frame, bool redraw) override;
    bool updateFromPlatform() override;
    void updateSize() override;

    // The window class and attributes of the native window in use.
    uint32_t getWindowClass() const { return windowClass; }
    uint32_t getWindowAttributes() const { return windowAttributes; }
    const FTypes::Point& getLastSize() const { return lastSize; }
    // The root view as placed into the host (null once closed).
    PlatformView* getEmbeddedView() const { return embeddedView; }
    // The host's window in overlay mode, null otherwise.
    PlatformWindow* getHostWindow() const { return hostWindow; }
    bool holdsIdleTimer() const { return idleTimerHeld; }

private:
    void attachToHost(PlatformWindow* host, const FTypes::Rect& frame);
    bool isCompositing() const;
    void leaveHost();
    void giveBackIdleTimer();
    static int32_t onOverlayActivation(class PlatformHandlerCall& call, class PlatformEvent& event, void* host);

    FTypes::Point lastSize;
    uint32_t windowClass = 0;
    uint32_t windowAttributes = 0;
    PlatformView* embeddedView = nullptr;
    PlatformView* hostContentView = nullptr;
    PlatformWindow* hostWindow = nullptr;
    // Overlay mode: the group of the overlay and the host window (one
    // reference), the host's group before, and the activation handler.
    PlatformWindowGroup* overlayWindowGroup = nullptr;
    PlatformWindowGroup* hostGroupBefore = nullptr;
    uint64_t activationHandler = 0;
    bool idleTimerHeld = false;
};
