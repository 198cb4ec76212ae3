#pragma once
// URubberBand: the shape that follows the mouse while the user drags out a
// selection rectangle, resizes or moves something, or draws a connecting
// line. It never draws into its view: it draws into a transparent overlay
// window over the view's window, so that clearing it leaves the view's own
// pixels alone. All bands of one window share that overlay through the
// process-wide list of TransWindowConnection records; every band holds one
// reference of it and the last band to go removes the connection, so the
// overlay closes exactly once.
//
// A band inside a scroll view depends on the scroll values: scrolling marks
// the overlay for a full clear at the next drawing, so no stale band stays.
//
// The view is not owned. GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class UDrawPort;
class UTransparentWindow;
class UValue;
class UView;

// One window and the overlay its bands share; both plain pointers.
class TransWindowConnection : public CmObject
{
    CM_DECLARE_CLASS_COMMON(TransWindowConnection, CmObject)
public:
    TransWindowConnection(UView* window, UTransparentWindow* overlay) : window(window), overlay(overlay) {}
    CmObject* clone() const override { return new TransWindowConnection(window, overlay); }

    UView* getWindow() const { return window; }
    UTransparentWindow* getOverlay() const { return overlay; }

private:
    UView* window;
    UTransparentWindow* overlay;
};

class URubberBand : public CmObject
{
    CM_DECLARE_CLASS_COMMON(URubberBand, CmObject)
public:
    // Mode bits.
    static constexpr uint16_t kLine = 0x1;
    static constexpr uint16_t kMove = 0x2;
    static constexpr uint16_t kLeft = 0x4;
    static constexpr uint16_t kRight = 0x8;
    static constexpr uint16_t kTop = 0x10;
    static constexpr uint16_t kBottom = 0x20;
    static constexpr uint16_t kSwap = 0x8000;
    // A selection from an anchor corner.
    static constexpr uint16_t kSelection = kSwap | kRight | kBottom;
    // The scheme colour of a rectangle band's fill ("listselect").
    static constexpr int32_t kFillColor = 30;

    // A band in the view (rect in its coordinates); point is the grab point.
    URubberBand(UView* view, const FTypes::Rect& rect, const FTypes::Point& point, uint16_t mode);
    // A band over the whole desktop, in global coordinates, on an overlay of
    // its own.
    URubberBand(const FTypes::Rect& rect, const FTypes::Point& point, uint16_t mode);
    // A clone shares the overlay with a reference of its own and watches the
    // same scroll values.
    URubberBand(const URubberBand& other);
    URubberBand& operator=(const URubberBand&) = delete;
    ~URubberBand() override;
    CmObject* clone() const override { return new URubberBand(*this); }

    virtual void setLimits(const FTypes::Rect& rect);
    // With redraw the band is hidden first and drawn afterwards; in move
    // mode the grab offset follows point.
    virtual void setRect(const FTypes::Rect& rect, const FTypes::Point& point, bool redraw);
    // Follows the mouse (the view's coordinates).
    virtual void track(const FTypes::Point& point);
    // Clears the band's area of the overlay and, unless the band is drawn,
    // draws it.
    virtual void render();
    // Clears the band when it is drawn.
    virtual void hide();
    virtual void getRect(FTypes::Rect& out) const { out = rect; }

    // Message 1 from a scroll value: the next drawing clears everything.
    void update(CmObject* subject, int32_t message) override;

    uint16_t getMode() const { return mode; }
    const URect& getLimits() const { return limits; }
    bool isDrawn() const { return drawn; }
    bool isClearAllPending() const { return clearAll; }
    UTransparentWindow* getOverlay() const { return overlay; }

    // The process-wide connections alive.
    static int32_t getConnectionCount();

private:
    // The overlay of the view's window, shared or new, with a reference.
    void attachOverlay();
    // Becomes a dependent of the enclosing scroll view's values.
    void watchScrollValues();
    // A port on the overlay that draws in the band's coordinates.
    UDrawPort* newPort();

    UView* view = nullptr;
    URect rect;
    URect limits{-2147483647, -2147483647, 2147483647, 2147483647};
    UPoint grabOffset;
    UPoint lastPoint;
    uint16_t mode = 0;
    UTransparentWindow* overlay = nullptr;
    // The enclosing scroll view's values the band depends on (held, so
    // that the band can always leave them).
    CmRef<UValue> horizontalValue;
    CmRef<UValue> verticalValue;
    bool clearAll = true;
    bool drawn = false;
};
