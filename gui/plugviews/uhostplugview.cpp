/*
 * Wraps a toolkit view as a plug-in view that a host can attach to its native window. attached
 * builds a UChildWindow on the host's window and puts the view into it; key, focus and size calls
 * are then passed to that window until removed takes the view out and closes it. childWindow is
 * the only record of being attached, and the methods check it before they act.
 */
#include "gui/plugviews/uhostplugview.h"

#include <utility>

#include "gui/keys/ukeycode.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/views/uview.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(UHostPlugView, CmObject, nullptr, 0)

namespace
{

// The low byte of each argument.
UKeyCode keyStroke(int8_t key, int32_t virtualKey, int32_t modifiers)
{
    // Higher bits are dropped: modifiers of 0x102 arrive as 0x02.
    return UKeyCode(char(key), uint8_t(virtualKey & 0xFF), uint8_t(modifiers & 0xFF));
}

}  // namespace

UHostPlugView::UHostPlugView(UView* view) : view(CmRef<UView>::adopt(view)) {}

// childWindow is left out of the list and so starts as null, which lets the copy be attached on
// its own.
UHostPlugView::UHostPlugView(const UHostPlugView& other)
    : IPlugView2(), CmObject(other), view(other.view), frame(other.frame)
{
}

UHostPlugView::~UHostPlugView() = default;

UView* UHostPlugView::takeView()
{
    return view.detach();
}

int32_t UHostPlugView::queryInterface(const FUID& iid, void** object)
{
    if ((iid == IPlugView::iid || iid == IPlugView2::iid) && object)
    {
        addRef();
        *object = static_cast<IPlugView2*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- IPlugView ------------------------------------------------------------------------------

int32_t UHostPlugView::attached(void* parent)
{
    // The state is checked before the argument, so a second call reports kWrongState even with a
    // null parent.
    if (childWindow || !view)
        return kWrongState;
    if (!parent)
        return kInvalidArgument;
    // Set before the view joins the window, so that it follows the window's size from the start.
    view->setAttachment(UView::kAttachMask);
    childWindow = new UChildWindow(static_cast<PlatformWindow*>(parent), view->getRect(), 0, nullptr);
    // The window takes a reference of its own; this object keeps its own.
    view->addRef();
    childWindow->addChild(view.get());
    childWindow->show();
    return kResultOk;
}

int32_t UHostPlugView::removed()
{
    if (!childWindow)
        return kWrongState;
    // The field is cleared before the teardown, so a call that comes back in meanwhile finds the
    // object detached.
    UChildWindow* window = std::exchange(childWindow, nullptr);
    // The release happens only when removeChild gave the view up; otherwise the reference still
    // belongs to the window.
    if (view && window->removeChild(view.get()))
        // The window's reference comes back.
        view->release();
    // A window that may not close now (a modal window runs) goes anyway:
    // its host is taking the native window away.
    if (!window->close())
        window->dispose();
    return kResultOk;
}

int32_t UHostPlugView::onKeyDown(int8_t key, int32_t virtualKey, int32_t modifiers)
{
    if (!childWindow)
        return kResultFalse;
    // A host cannot tell an unhandled key from a detached view: both give kResultFalse.
    return childWindow->onKeyDown(keyStroke(key, virtualKey, modifiers)) ? kResultOk : kResultFalse;
}

int32_t UHostPlugView::onSize(FTypes::Rect* newSize)
{
    if (!childWindow)
        return kWrongState;
    if (!newSize)
        return kInvalidArgument;
    // The rectangle is in the parent's content coordinates; the window's
    // frame is on the screen.
    FTypes::Rect rect = *newSize;
    // With the parent's content at (100, 200), a rectangle of (0, 0, 400, 300) becomes (100, 200,
    // 500, 500). The shift is made on a copy, so the caller's rectangle is unchanged.
    if (PlatformWindow* native = childWindow->getNativeWindow())
        rect.offset(native->getContentBounds().left, native->getContentBounds().top);
    childWindow->setRect(rect, true);
    return kResultOk;
}

// ----- IPlugView2 -----------------------------------------------------------------------------

int32_t UHostPlugView::onFocus(bool state)
{
    if (!childWindow)
        return kWrongState;
    if (state)
        childWindow->onFocus();
    else
        childWindow->onLostFocus();
    return kResultOk;
}

int32_t UHostPlugView::getSize(FTypes::Rect* size)
{
    if (!size)
        return kInvalidArgument;
    // While attached the window's frame counts, as it follows onSize. A frame of (100, 200, 500,
    // 500) is reported as (0, 0, 400, 300).
    UView* source = childWindow ? static_cast<UView*>(childWindow) : view.get();
    if (!source)
        return kWrongState;
    const FTypes::Rect& frame = source->getRect();
    *size = FTypes::Rect(0, 0, frame.right - frame.left, frame.bottom - frame.top);
    return kResultOk;
}

int32_t UHostPlugView::setFrame(IPlugFrame* newFrame)
{
    // The frame may be set before or after attaching; assigning over the field gives up the
    // reference held until now.
    frame = CmRef<IPlugFrame>::retain(newFrame);
    return kResultOk;
}

int32_t UHostPlugView::onKeyUp(int8_t key, int32_t virtualKey, int32_t modifiers)
{
    if (!childWindow)
        return kResultFalse;
    return childWindow->onKeyUp(keyStroke(key, virtualKey, modifiers)) ? kResultOk : kResultFalse;
}
