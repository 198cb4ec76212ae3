/*
 * Turns view events into calls on a native control. Moves and resizes become frames in window
 * coordinates through getWindowOffset, focus changes go through the native window, and repainting
 * is requested with setNeedsDisplay instead of being done in draw. The nativeControl pointer gates
 * this forwarding and starts out null, so events may arrive before a subclass has set it.
 */
#include "gui/controls/udialogcontrol.h"

#include "base/object/cmcast.h"
#include "base/messaging/fmessage.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "platform/controls/platformnativecontrol.h"
#include "platform/graphics/platformgraphicscontext.h"

CM_DEFINE_ABSTRACT_CLASS(UDialogControl, UControl)

namespace
{

// The keyboard focus goes to the control's next focus part.
constexpr int32_t kNextFocusPart = -1;

}  // namespace

PlatformWindow* UDialogControl::getNativeWindow()
{
    UWindow* window = cmCast<UWindow>(getWindow());
    return window ? window->getNativeWindow() : nullptr;
}

bool UDialogControl::draw(const FTypes::Rect&)
{
    return true;
}

bool UDialogControl::invalidateRect(const FTypes::Rect&)
{
    if (nativeControl)
        nativeControl->setNeedsDisplay(true);
    return true;
}

bool UDialogControl::redrawRect(const FTypes::Rect&)
{
    return true;
}

void UDialogControl::onFocus()
{
    // A control whose value is disabled never asks for the native keyboard focus.
    if (!nativeControl || !getValue()->isEnabled())
        return;
    if (PlatformWindow* window = getNativeWindow())
        PlatformNativeControl::setKeyboardFocus(window, nativeControl, kNextFocusPart);
}

void UDialogControl::onLostFocus()
{
    if (!nativeControl)
        return;
    if (PlatformWindow* window = getNativeWindow())
        PlatformNativeControl::clearKeyboardFocus(window);
}

void UDialogControl::setName(const char* text)
{
    UView::setName(text);
    // The title is read back from the stored name, so the base call has to come first.
    if (nativeControl)
        nativeControl->setTitle(getName().text());
}

bool UDialogControl::onMoved()
{
    if (!nativeControl)
        return true;
    FTypes::Point origin(0, 0);
    getWindowOffset(origin);
    PlatformFloatRect frame = nativeControl->getFrame();
    // Only the position is replaced; width and height stay as the native frame has them. A frame
    // at (10, 20) with a window offset of (10, 25) is moved and redisplayed, an equal offset costs
    // nothing.
    if (frame.x != float(origin.x) || frame.y != float(origin.y))
    {
        frame.x = float(origin.x);
        frame.y = float(origin.y);
        nativeControl->setFrame(frame);
        nativeControl->setNeedsDisplay(true);
    }
    return true;
}

bool UDialogControl::onSizeChanged(const FTypes::Rect& oldSize)
{
    const URect& size = getSize();
    // All four edges are compared, so a size rect that shifts from (0, 0, 100, 20) to (5, 0, 105,
    // 20) still sets the frame although its extent is the same.
    if (!nativeControl || (oldSize.left == size.left && oldSize.top == size.top && oldSize.right == size.right &&
                           oldSize.bottom == size.bottom))
        return true;
    FTypes::Point origin(0, 0);
    getWindowOffset(origin);
    nativeControl->setFrame({float(origin.x), float(origin.y), float(getWidth()), float(getHeight())});
    return true;
}

void UDialogControl::setEnabled(bool state)
{
    // The value and the view take the state even while there is no native control; only the
    // activation needs one.
    getValue()->setEnabled(state);
    enable(state);
    if (!nativeControl)
        return;
    if (state)
        nativeControl->activate();
    else
        nativeControl->deactivate();
    const URect bounds = getFrameBounds();
    draw(bounds);
}

void UDialogControl::clipToVisibleArea(PlatformGraphicsContext& context, UView* view, PlatformNativeControl* target)
{
    if (!view || !target)
        return;
    UWindow* window = cmCast<UWindow>(view->getWindow());
    if (!window || !window->getNativeWindow())
        return;
    FTypes::Rect visible;
    if (!view->getVisibleRect(visible))
        return;
    FTypes::Point origin(visible.left, visible.top);
    view->localToWindow(origin);
    // Window coordinates are the content view's; the target's own space
    // starts at its frame's origin.
    const PlatformFloatRect& frame = target->getFrame();
    // If the visible part is (0, 10, 80, 30), its corner maps to (50, 70) in the window and the
    // target's frame starts at (50, 60), the clip is at (0, 10), 80 wide and 20 high.
    context.clipToRect(float(origin.x) - frame.x, float(origin.y) - frame.y, float(visible.right - visible.left),
                       float(visible.bottom - visible.top));
}

void UDialogControl::activateControllerFocus()
{
    // A base view answers the message by taking the focus when it does so on
    // a click (1), else 0.
    FMessage request("ActivateControllerFocus");
    // The search starts at the parent and stops at the first answer of 1. One message on the stack
    // serves every ancestor asked, so it is gone once this method returns.
    for (UView* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        if (ancestor->isKindOf("UBaseView") && ancestor->handleMessage(&request) == 1)
            return;
}
