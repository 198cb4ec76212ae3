#pragma once
// PlatformControl: a control of the headless window system, the native view
// that plug-in view components fill. A control is a rectangle in its
// parent's coordinates inside one window, and holds the controls embedded in
// it. Embedding takes a control out of its former parent; disposing one
// takes it out of its parent and disposes what is still embedded in it.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "platform/windows/platformscreens.h"

class PlatformWindow;

class PlatformControl
{
public:
    // A control of the given bounds in window (which may be null for a
    // control not yet placed in a window); embedded nowhere.
    static PlatformControl* create(PlatformWindow* window, const PlatformRect& bounds);
    // Null is ignored.
    static void dispose(PlatformControl* control);

    PlatformWindow* getWindow() const { return window; }
    const PlatformRect& getBounds() const { return bounds; }
    void setBounds(const PlatformRect& rect) { bounds = rect; }
    // Keeps the top-left corner.
    void sizeTo(int32_t width, int32_t height);
    void moveBy(int32_t dx, int32_t dy);

    // Makes child the last embedded control of this one, in this control's
    // window; false for null, this control or one of its ancestors.
    bool embed(PlatformControl* child);
    PlatformControl* getParent() const { return parent; }
    const std::vector<PlatformControl*>& getEmbedded() const { return embedded; }

private:
    PlatformControl(PlatformWindow* window, const PlatformRect& bounds) : window(window), bounds(bounds) {}
    ~PlatformControl() = default;
    void detach();
    void setWindow(PlatformWindow* newWindow);

    PlatformWindow* window;
    PlatformRect bounds;
    PlatformControl* parent = nullptr;
    std::vector<PlatformControl*> embedded;
};

using ControlRef = PlatformControl*;
