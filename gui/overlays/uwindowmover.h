#pragma once
// UWindowMover: moves frameless windows by their background ("clientmovable")
// and resizes "sizable" "noframe" windows dragged within 5 pixels of an
// edge. One per process: the application makes it at start-up and it serves
// the windows through the window hooks while it lives. The resize runs its
// own tracking loop on the live input (pumping the platform controller's
// event processing on each round) until the button goes up or the user
// cancels, which restores the starting frame.
//
// USizeHandle: a small view that starts the same resize from a fixed grip.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/geometry/upoint.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindowhooks.h"

class UWindowMover : public CmObject, public IWindowMoverHook
{
public:
    static constexpr uint32_t kEnabled = 0x1;
    static constexpr uint32_t kMoving = 0x2;
    static constexpr int32_t kEdgeSize = 5;

    // Enabled; becomes the window mover of the window hooks when there is
    // none, and leaves them when it goes.
    UWindowMover();
    ~UWindowMover() override;
    UWindowMover(const UWindowMover&) = delete;
    UWindowMover& operator=(const UWindowMover&) = delete;
    // One per process: no copies.
    CmObject* clone() const override { return nullptr; }

    // The mover of the window hooks, or null.
    static UWindowMover* get();

    // ----- IWindowMoverHook -------------------------------------------------------
    // A "sizable" "noframe" window that is not maximised and has no native
    // grow box, whatever the point.
    bool isInResizeZone(UWindow* window) override;
    // A click with the primary button alone: a resize within the edge zones
    // of such a window, else a move of a "clientmovable" one. True when one
    // of them took the click.
    bool onMouseDown(UWindow* window) override;
    void beginMove(UWindow* window) override;
    void moveStep(UWindow* window) override;
    void endMove(UWindow* window) override;

    // Runs the interactive resize: -1 moves the left (top) edge, 1 the right
    // (bottom) edge, 0 neither. False without a direction.
    bool resizeTrack(UWindow* window, int32_t horizontal, int32_t vertical);
    // Which edges a click at the point (window coordinates) would drag.
    void getResizeDirections(UWindow* window, const FTypes::Point& where, int32_t& horizontal, int32_t& vertical) const;
    // Both return the enabled bit before the call; resizing ignores it.
    bool disable();
    bool enable();
    uint32_t getFlags() const { return flags; }
    const UPoint& getDragOffset() const { return dragOffset; }

private:
    bool canResize(UWindow* window) const;

    UPoint dragOffset;
    UPoint edgeSize{kEdgeSize, kEdgeSize};
    uint32_t flags = kEnabled;
};

class USizeHandle : public UView
{
    CM_DECLARE_CLASS_COMMON(USizeHandle, UView)
public:
    USizeHandle(const FTypes::Rect& frame, int32_t horizontal, int32_t vertical);
    // Resizes the handle's window through the mover; true (also without one).
    bool onMouseDown(const FTypes::Point& where) override;
    // True while a mover exists.
    bool onMouseEnter(const FTypes::Point& where) override;

    int32_t getHorizontal() const { return horizontal; }
    int32_t getVertical() const { return vertical; }

private:
    int32_t horizontal;
    int32_t vertical;
};
