#pragma once
// USprite: a rectangle drawn above a window's contents for drag feedback. It
// owns a transparent overlay window over the window of its view; showing it
// clears the overlay over the view's visible area and lets the draw routine
// paint the rectangle there; moving it repaints the overlay at the new place.
// The views underneath are never redrawn while a sprite moves. After hide
// the overlay keeps its last picture until the next show or the sprite's
// end.
//
// The rectangle is in the view's coordinates. The view is not owned. A clone
// shares the overlay, taking its own reference. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class UDrawPort;
class UTransparentWindow;
class UView;

class USprite : public CmObject
{
    CM_DECLARE_CLASS_COMMON(USprite, CmObject)
public:
    // Paints the sprite through the port (the sprite's getRect gives where).
    using DrawRoutine = void (*)(UDrawPort& port, USprite& sprite);

    // An empty sprite without overlay.
    USprite() = default;
    // The anchor offset is anchor minus the rectangle's top-left; the overlay
    // is made over the view's window and shown, nothing drawn.
    USprite(UView* view, const URect& rect, int32_t value, DrawRoutine draw, const UPoint& anchor, void* userData);
    USprite(const USprite& other);
    USprite& operator=(const USprite&) = delete;
    ~USprite() override;
    CmObject* clone() const override { return new USprite(*this); }

    // Nothing when the point is the current position; else the rectangle
    // moves so that its top-left is point - anchor offset, hidden and shown
    // again around the move when shown.
    virtual void moveTo(UDrawPort* port, const UPoint& point);
    // Clears the overlay over the view's visible area and draws. The
    // arguments are not used: the sprite draws on its overlay.
    virtual void show(UDrawPort* port, const URect& rect);
    // Clears the shown flag only.
    virtual void hide(UDrawPort* port);

    const URect& getRect() const { return rect; }
    void setSize(const UPoint& size);
    void setBounds(const URect& value) { bounds = value; }
    const URect& getBounds() const { return bounds; }
    // moveTo without drawing.
    void setPosition(const UPoint& point);
    const UPoint& getPosition() const { return position; }
    const UPoint& getAnchorOffset() const { return anchorOffset; }
    bool isShown() const { return shown; }
    UTransparentWindow* getOverlay() const { return overlay; }
    UView* getView() const { return view; }
    void* getUserData() const { return userData; }
    int32_t getValue() const { return value; }

    // The parts of a that b does not cover, for restoring what a moved
    // rectangle leaves: up to three rectangles (the unused ones empty).
    // Without an overlap, or when b's top-left equals a's, out3 is a.
    static void splitUncovered(const URect& a, const URect& b, URect& out1, URect& out2, URect& out3);

private:
    DrawRoutine draw = nullptr;
    URect rect;
    URect bounds{-1000000, -1000000, 1000000, 1000000};
    UPoint anchorOffset;
    UPoint position;
    bool shown = false;
    UTransparentWindow* overlay = nullptr;
    UView* view = nullptr;
    void* userData = nullptr;
    int32_t value = 0;
};
