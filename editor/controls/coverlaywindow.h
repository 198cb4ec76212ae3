#pragma once
// COverlayWindow: a borderless native overlay window that floats over a
// view's window and can be put over any rectangle of the view; draw() runs
// on every update of the overlay window. The view's screen position is
// taken once, at construction: a view that moves needs a new overlay.
//
// CRubberband fills its overlay with a translucent colour inside a white
// border.
//
// Without a view in a native window (or when the overlay window cannot be
// made) every operation does nothing. GUI thread only.

#include <cstdint>

#include "gui/geometry/upoint.h"
#include "plugin/adapters/crect.h"

class PlatformEvent;
class PlatformHandlerCall;
class PlatformWindow;
class UView;

class COverlayWindow
{
public:
    // The window-update event the overlay draws on, and the parameter that
    // names the window to update.
    static constexpr uint32_t kEventWindowUpdate = 1;
    static constexpr uint32_t kDirectObjectParam = 0x2D2D2D2D;  // '----'
    static constexpr uint32_t kWindowRefType = 0x77696E64;      // 'wind'

    explicit COverlayWindow(UView* view);
    // Hides and frees the overlay window.
    virtual ~COverlayWindow();
    COverlayWindow(const COverlayWindow&) = delete;
    COverlayWindow& operator=(const COverlayWindow&) = delete;

    // Puts the overlay over rect (the view's coordinates; stored with left <=
    // right and top <= bottom), invalidates it and shows it. The same
    // rectangle again changes nothing.
    virtual void setRect(const CRect& rect);
    // Runs inside the window's update; nothing here.
    virtual void draw() {}

    const CRect& getRect() const { return rect; }
    const UPoint& getOrigin() const { return origin; }
    PlatformWindow* getNativeWindow() const { return window; }

protected:
    static int32_t onWindowUpdate(PlatformHandlerCall& call, PlatformEvent& event, void* overlay);

    CRect rect;
    UPoint origin;
    PlatformWindow* window = nullptr;
    UView* view;  // not owned
    uint64_t updateHandler = 0;
};

class CRubberband : public COverlayWindow
{
public:
    // colour: red in the lowest byte, then green, then blue; alpha 0..1.
    CRubberband(UView* view, uint32_t colour, float alpha);

    void draw() override;

    uint32_t getColour() const { return colour; }
    float getAlpha() const { return alpha; }

private:
    uint32_t colour;
    float alpha;
};
