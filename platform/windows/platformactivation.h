#pragma once
// PlatformActivation: activating and deactivating a native window of the
// headless window system. The window's highlight follows its activation,
// and the window event kEventActivated or kEventDeactivated goes to the
// window's event target on every request, so that handlers there (the
// toolkit's root view, an overlay that mirrors its activation to another
// window) hear of it.
//
// GUI thread only.

#include <cstdint>

class PlatformWindow;

class PlatformActivation
{
public:
    // Window events, class PlatformWindow::kEventClassWindow.
    static constexpr uint32_t kEventActivated = 5;
    static constexpr uint32_t kEventDeactivated = 6;

    // Sets the highlight and sends the event; null is ignored.
    static void activate(PlatformWindow* window, bool active);
};
