#pragma once
// UOverlayDrawing: draws transient feedback (frames, bars, labels) over a
// view and remembers the area it drew so that it can erase it again. By mode:
//   0  on a transparent overlay window over the view's window, made on the
//      first port request; the dirty rectangle is in window coordinates;
//   1  into the view; erasing invalidates the view (and can redraw the
//      window at once);
//   2  into the view; erasing redraws or invalidates the view; no overlay
//      window is ever made;
//   3  into the view; erasing clears the view's pixels.
// In modes 1 to 3 the dirty rectangle is in the view's coordinates.
//
// The drawing holds one reference of its overlay window and depends on it,
// forgetting it when the window goes. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class UDrawPort;
class UTransparentWindow;
class UView;

class UOverlayDrawing : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UOverlayDrawing, CmObject)
public:
    static constexpr int32_t kOverlayWindow = 0;
    static constexpr int32_t kInvalidateView = 1;
    static constexpr int32_t kRedrawView = 2;
    static constexpr int32_t kEraseInView = 3;

    UOverlayDrawing() = default;
    UOverlayDrawing(const UOverlayDrawing&) = delete;
    UOverlayDrawing& operator=(const UOverlayDrawing&) = delete;
    ~UOverlayDrawing() override;
    // A copy would share the overlay and its dirty area: not cloned.
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* subject, int32_t message) override;

    void setMode(int32_t value) { mode = value; }
    int32_t getMode() const { return mode; }
    // Releases the old window and retains the new one (or null).
    void setOverlayWindow(UTransparentWindow* window);
    UTransparentWindow* getOverlayWindow() const { return overlay; }
    const URect& getDirtyRect() const { return dirty; }

    // A new port (the caller releases it) that draws in the view's own
    // coordinates, over the view; null without a view.
    UDrawPort* getPort(UView* view);
    void erase(const URect& rect, UView* view, bool redraw);
    // Erases what was drawn since the last erase; nothing when nothing was.
    void eraseAll(UView* view, bool redraw);
    // Mode 0 maps the rectangle into window coordinates; the dirty area
    // grows to cover it.
    void addDirty(UDrawPort& port, const URect& rect);

    void drawFrame(UDrawPort& port, const URect& rect);
    // Mode 0: a white bar one pixel wider on each side under the black bar.
    void drawBar(UDrawPort& port, const URect& rect);
    // A framed white box with the text, below and right of the point;
    // answers the box (port coordinates).
    URect drawLabel(UDrawPort& port, const char* text, const UPoint& point);

private:
    int32_t mode = kOverlayWindow;
    UTransparentWindow* overlay = nullptr;
    URect dirty;
};
