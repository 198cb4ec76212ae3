#pragma once
// UTransparentWindow: a window with a transparent background that lies over a
// view (its owner) or at a fixed screen rectangle. An overlay over an owner
// view is click-through, never activates and, once the owner is in a window,
// joins the window group that all overlays of that window share (attributes
// 0x1F, parent: the owner window's former group), so it moves, layers and
// hides with the window. It follows the owner's size changes at once and once
// more on a posted size check, and hides while the owner window is collapsed.
//
// The owner view is kept without a reference: the overlay depends on it and
// detaches (stops following, leaves the group count) when the view goes, and
// likewise when the owner window goes first. Every overlay that joined a
// group leaves it when it goes; the last one puts the owner window back into
// its former group.
//
// GUI thread only.

#include <cstdint>

#include "gui/windows/uwindow.h"

class UDrawPort;

class UTransparentWindow : public UWindow
{
    CM_DECLARE_CLASS_COMMON(UTransparentWindow, UWindow)
public:
    // The group attributes of an overlay group: select as layer, move
    // together, layer together, shared activation, hide on collapse.
    static constexpr uint32_t kOverlayGroupAttributes = 0x1F;

    // A window at a fixed frame (global pixels), no owner.
    UTransparentWindow(const FTypes::Rect& frame, uint32_t style, bool overlayMode);
    // An overlay over the visible part of the owner view.
    static UTransparentWindow* UTransparentWindowOver(UView* owner, uint32_t style);
    ~UTransparentWindow() override;
    // A copy would share the native window and the group: not cloned.
    CmObject* clone() const override { return nullptr; }

    // Size changes of the owner (or its scroll view) move the overlay now and
    // post a size check; the owner going away detaches the overlay.
    void update(CmObject* subject, int32_t message) override;
    // "Idle": retries the attachment (stops the retries once attached);
    // "TransparentWindow needs size check": follows the owner. 1 for those,
    // 0 for anything else.
    int32_t handleMessage(FMessage* message) override;
    // Clears the rectangle to full transparency.
    bool drawBackground(const FTypes::Rect& rect) override;
    bool invalidateRect(const FTypes::Rect& rect) override;
    bool updateRect(const FTypes::Rect& rect) override;
    // An overlay with an owner that is not in a window yet retries the
    // attachment on the idle passes; the native window shows.
    bool show() override;
    bool createNativeWindow() override;

    // Follows the owner's visible frame on the screen; with moveTogether the
    // group's move-together attribute is off while the overlay moves.
    void updateBounds(bool moveTogether);
    // Joins the owner window's overlay group; false while the owner is in
    // no window.
    bool tryAttach();
    // Clears the rectangle (the port's coordinates) to full transparency.
    static void clearRect(UDrawPort& port, const FTypes::Rect& rect);

    UView* getOwnerView() const { return ownerView; }
    UView* getOverlayOwner() override { return ownerView; }
    bool isOverlayMode() const { return overlayMode; }
    PlatformWindowGroup* getGroup() const { return group; }

protected:
    void onOwnerWindowGone(UWindow* owner) override;

private:
    UTransparentWindow(UView* owner, const FTypes::Rect& frame, uint32_t style);
    // Stops following the owner and leaves the owner window's group.
    void detach();
    static int32_t onOwnerEvent(class PlatformHandlerCall& call, class PlatformEvent& event, void* overlay);

    UView* ownerView = nullptr;
    bool overlayMode = false;
    PlatformWindowGroup* group = nullptr;
    // The window whose group the overlay joined and the scroll view it
    // depends on, both without a reference.
    UWindow* ownerWindow = nullptr;
    UView* scrollView = nullptr;
    uint64_t ownerHandler = 0;
    bool attached = false;
    bool retrying = false;
};
