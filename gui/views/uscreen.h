#pragma once
// UScreen: the draw device of a window, a physical device on a context over
// the window's content pixels, flipped so that y grows downward with the
// origin at the content's top-left corner. While it lives the window's draw
// device is this screen (without a reference).
//
// A screen given a context (from a draw event) only saves and restores that
// context's state and never ends it. A screen that begins its own context
// ends it when it goes; one begun during an idle pass joins the idle-time
// screens, which hold a reference until flushIdleScreens runs after the
// pass. A screen for a view without a platform window (the desktop) has no
// context and draws nothing.
//
// GUI thread only.

#include <cstdint>

#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/drawing/udrawstatecache.h"

class PlatformGraphicsContext;
class PlatformWindow;
class UView;

class UScreen : public UPhysicalDrawDevice
{
    CM_DECLARE_CLASS_COMMON(UScreen, UPhysicalDrawDevice)
public:
    // On the window's content: context, when given, is used as it is (y
    // down, origin at the content's top-left); otherwise one is begun on
    // the window's platform pixels.
    UScreen(UView* window, PlatformGraphicsContext* context);
    // Without a context, for a view that has no platform window.
    explicit UScreen(UView* view);
    ~UScreen() override;
    // A copy would share the context: screens are not cloned.
    CmObject* clone() const override { return nullptr; }

    // Releases every idle-time screen (which ends their contexts).
    static void flushIdleScreens();
    static int32_t getIdleScreenCount();

    bool ownsContext() const { return ownContext != nullptr; }
    // The window is going: the screen no longer names it.
    void forgetWindow()
    {
        window = nullptr;
        setOwner(nullptr);
    }
    UView* getWindow() const { return window; }
    // The platform window is going: the screen ends its drawing on it now
    // and draws nothing afterwards.
    void releasePlatformWindow();

private:
    UView* window;
    PlatformWindow* platformWindow = nullptr;
    PlatformGraphicsContext* ownContext = nullptr;
    UDrawStateCache cache;
};
