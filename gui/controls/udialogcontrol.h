#pragma once
// UDialogControl: the base of controls whose look and input are a native
// control's (push buttons, native scroll bars, progress bars). It keeps the
// native control's frame (in the window's content-view coordinates), focus,
// title and enabled state in step with the view and draws nothing itself.
//
// The subclass creates the native control when the control is attached to a
// shown window (in onAttached, at the control's window position and size)
// and removes it when detached (onDetached: take it out of its parent,
// clear the member, then UView::onDetached). Every operation here does
// nothing without a native control and reports success.
//
// GUI thread only.

#include "gui/controls/ucontrol.h"

class PlatformGraphicsContext;
class PlatformNativeControl;
class PlatformWindow;

class UDialogControl : public UControl
{
    CM_DECLARE_ABSTRACT_CLASS(UDialogControl, UControl)
public:
    UDialogControl(const FTypes::Rect& frame, const char* name, UValue* value) : UControl(frame, name, value) {}
    UDialogControl(const FTypes::Rect& frame, const char* name, int32_t value, int32_t minimum, int32_t maximum)
        : UControl(frame, name, value, minimum, maximum)
    {
    }
    UDialogControl() = default;

    // The native control draws itself.
    bool draw(const FTypes::Rect& update) override;
    bool invalidateRect(const FTypes::Rect& rect) override;
    bool redrawRect(const FTypes::Rect& rect) override;
    void onFocus() override;
    void onLostFocus() override;
    void setName(const char* text) override;
    bool onMoved() override;
    bool onSizeChanged(const FTypes::Rect& oldSize) override;
    bool onAttached(UView* parent) override = 0;
    bool onDetached(UView* parent) override = 0;
    // The value's and the view's state, then the native control's activation
    // and a redisplay.
    void setEnabled(bool state) override;

    PlatformNativeControl* getNativeControl() const { return nativeControl; }
    // Gives the window's controller focus to the innermost enclosing base
    // view ("UBaseView") that takes it; nothing when none does.
    void activateControllerFocus();

    // For the native control's draw handler: clips the context, in target's
    // coordinates, to the part of view that is visible in its window.
    static void clipToVisibleArea(PlatformGraphicsContext& context, UView* view, PlatformNativeControl* target);

protected:
    // The native window of the control's window, or null.
    PlatformWindow* getNativeWindow();

    PlatformNativeControl* nativeControl = nullptr;
};
