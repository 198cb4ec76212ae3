/*
 * Hosts a component's plug-in view inside a toolkit view. Keys, wheel, focus, idle time and size
 * changes are passed on to the component, using IPlugView2 for what only that interface offers. On
 * attachment the component gets this view as its frame, inserts its native view into the window,
 * and has that view recorded and moved into place; detachment undoes this. In the other direction
 * the component calls resizeView(), which enlarges or shrinks this view together with its
 * ancestors.
 */
#include "gui/plugviews/uplugview.h"

#include "base/messaging/fmessage.h"
#include "base/object/casttoclass.h"
#include "base/object/cmcast.h"
#include "gui/keys/uidlereceivers.h"
#include "gui/plugviews/uhostplugview.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventtarget.h"
#include "platform/windows/platformsubviews.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(UPlugView, UView, nullptr, 0)

namespace
{

template<typename T>
CmRef<T> queryFace(FUnknown* object)
{
    void* face = nullptr;
    if (!object || object->queryInterface(T::iid, &face) != kResultOk)
        return nullptr;
    // Adopted, not retained, because queryInterface() has already added the reference that the
    // CmRef will release.
    return CmRef<T>::adopt(static_cast<T*>(face));
}

}  // namespace

// Takes over the caller's reference to the plug-in view, while the IPlugView2 face is a second
// reference obtained by query. Both may be null.
UPlugView::UPlugView(const FTypes::Rect& frame, const char* name, IPlugView* plugView)
    : UView(frame, name), plugView(CmRef<IPlugView>::adopt(plugView)), plugView2(queryFace<IPlugView2>(plugView))
{
    setWantsFocus(true);
}

UPlugView::UPlugView(const UPlugView& other)
    : UView(other), IPlugFrame(), plugView(other.plugView), plugView2(other.plugView2)
{
}

UPlugView::~UPlugView()
{
    // Covers a view destroyed while still attached, so that the idle list keeps no pointer to it.
    UIdleReceivers::remove(this);
}

UView* UPlugView::createFromPlugView(FUnknown* view)
{
    if (!view)
        return nullptr;
    // The caller's reference is consumed on the paths from here on, including those that return
    // null.
    CmRef<FUnknown> given = CmRef<FUnknown>::adopt(view);
    if (UHostPlugView* wrapper = cmCast<UHostPlugView>(castToClass(view, "CmObject")))
        // A wrapped toolkit view is unwrapped, never wrapped twice.
        return wrapper->takeView();
    CmRef<IPlugView> plugView = queryFace<IPlugView>(view);
    if (!plugView)
        return nullptr;
    FTypes::Rect rect;
    if (CmRef<IPlugView2> plugView2 = queryFace<IPlugView2>(view))
    {
        FTypes::Rect size;
        // Only the extent is used, moved to the origin: 10, 20, 210, 120 becomes 0, 0, 200, 100.
        if (plugView2->getSize(&size) == kResultOk)
            rect = FTypes::Rect(0, 0, size.right - size.left, size.bottom - size.top);
    }
    // detach() gives up the reference without releasing it, matching the constructor, which adopts
    // it.
    return new UPlugView(rect, "", plugView.detach());
}

int32_t UPlugView::queryInterface(const FUID& iid, void** object)
{
    // Lets the component reach the frame interface from any face of this view; other identifiers
    // are left to CmObject.
    if (iid == IPlugFrame::iid && object)
    {
        addRef();
        *object = static_cast<IPlugFrame*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- events ------------------------------------------------------------------------------

int32_t UPlugView::handleMessage(FMessage* message)
{
    if (!message || !plugView)
        return 0;
    // Arrives while the view is in the idle list, which is from onAttached() to onDetached().
    if (message->isName("Idle"))
    {
        plugView->idle();
        return 1;
    }
    if (message->isName("Wheel"))
    {
        plugView->onWheel(float(message->getInt("Distance")));
        return 1;
    }
    return 0;
}

bool UPlugView::onKeyDown(const UKeyCode& key)
{
    // The key counts as handled only when the component answers kResultOk; otherwise false lets it
    // be offered elsewhere. The character is narrowed to the 8 bits the interface takes.
    return plugView && plugView->onKeyDown(int8_t(key.character), key.virtualKey, key.modifiers) == kResultOk;
}

bool UPlugView::onKeyUp(const UKeyCode& key)
{
    return plugView2 && plugView2->onKeyUp(int8_t(key.character), key.virtualKey, key.modifiers) == kResultOk;
}

void UPlugView::onFocus()
{
    if (plugView2)
        plugView2->onFocus(true);
}

void UPlugView::onLostFocus()
{
    if (plugView2)
        plugView2->onFocus(false);
}

bool UPlugView::onSizeChanged(const FTypes::Rect& oldSize)
{
    UView::onSizeChanged(oldSize);
    // The native view is moved first, so it already has its new frame when the component hears of
    // the size.
    if (platformView && plugView2)
        placePlatformView();
    if (plugView)
    {
        // A copy, because onSize() takes a pointer it could write through; the view's own
        // rectangle stays untouched.
        FTypes::Rect frame = getRect();
        plugView->onSize(&frame);
    }
    return true;
}

void UPlugView::placePlatformView()
{
    // The native view is placed in window coordinates, so the view's own corner is converted and
    // its width and height are added. A 100 by 50 view whose corner lies at 30, 40 gets 30, 40,
    // 130, 90. The caller makes sure that platformView is set.
    FTypes::Point origin(0, 0);
    localToWindow(origin);
    const FTypes::Rect& frame = getRect();
    platformView->setFrame(
        PlatformRect{origin.x, origin.y, origin.x + frame.right - frame.left, origin.y + frame.bottom - frame.top});
}

// ----- attachment ----------------------------------------------------------------------------

int32_t UPlugView::onSubviewAdded(PlatformHandlerCall&, PlatformEvent& event, void* self)
{
    // If the component inserts several subviews while attaching, the last one stays recorded.
    static_cast<UPlugView*>(self)->platformView =
        event.get<PlatformView*>(PlatformSubviews::kSubviewParam, PlatformSubviews::kSubviewType, nullptr);
    return kPlatformEventNoErr;
}

bool UPlugView::onAttached(UView* parent)
{
    UWindow* window = cmCast<UWindow>(getWindow());
    PlatformWindow* native = window ? window->getNativeWindow() : nullptr;
    if (plugView)
    {
        // Set before attached(), so that the component already has a frame if it asks for a new
        // size while attaching.
        if (plugView2)
            plugView2->setFrame(this);
        // Takes the keyboard only when no other view in the window has it.
        if (window && !window->getKeyView())
            window->setKeyView(this);
        if (plugView2)
        {
            FTypes::Point origin(0, 0);
            localToWindow(origin);
            // The component inserts its native view while it is attached:
            // the content view tells which one.
            PlatformView* content = native ? native->getContentView() : nullptr;
            // The handler lives just for the attached() call below, so subviews added later by
            // others are not mistaken for the component's. Without a content view the listener is
            // 0 and nothing is recorded.
            const uint64_t listener =
                content ? content->getEventTarget().installHandler(
                              &UPlugView::onSubviewAdded,
                              {{PlatformView::kEventClassControl, PlatformSubviews::kControlAddedSubview}}, this)
                        : 0;
            plugView->attached(native);
            if (listener)
                content->getEventTarget().removeHandler(listener);
            // Moves by the difference between the two corners: a native view inserted at 0, 0 for
            // a view at 30, 40 is moved by 30 and 40.
            if (platformView)
                PlatformSubviews::moveBy(platformView, origin.x - platformView->getFrame().left,
                                         origin.y - platformView->getFrame().top);
            FTypes::Rect size;
            // The component's size wins over the one from the skin, while the corner stays. The
            // parent does the placing when there is one.
            if (plugView2->getSize(&size) == kResultOk)
            {
                const FTypes::Rect& frame = getRect();
                const FTypes::Rect placed(frame.left, frame.top, frame.left + size.right - size.left,
                                          frame.top + size.bottom - size.top);
                if (UView* owner = getParent())
                    owner->placeChild(this, placed, true);
                else
                    setRect(placed, true);
            }
        }
        else
            plugView->attached(native);
        // Added only after the component is attached, so no idle call reaches it before that.
        UIdleReceivers::add(this);
    }
    return UView::onAttached(parent);
}

bool UPlugView::onDetached(UView* parent)
{
    if (plugView)
    {
        // The reverse of attaching: idle calls stop before the component is removed, and its frame
        // is taken away only afterwards, so removed() can still use it.
        UIdleReceivers::remove(this);
        plugView->removed();
        if (plugView2)
            plugView2->setFrame(nullptr);
    }
    // The native view belonged to this attachment; a later onSizeChanged() must not try to place
    // it.
    platformView = nullptr;
    return UView::onDetached(parent);
}

// ----- IPlugFrame ----------------------------------------------------------------------------

int32_t UPlugView::resizeView(IPlugView* view, FTypes::Rect* newSize)
{
    // Answers only for the view hosted here.
    if (!view || view != plugView.get() || !newSize)
        return kResultFalse;
    const FTypes::Rect frame = getRect();
    // Only the extent of newSize counts, not its position. With a frame of 10, 10, 110, 60 and a
    // new size of 120 by 80, dx is 20 and dy is 30, giving 10, 10, 130, 90. Negative differences
    // shrink the view.
    const int32_t dx = (newSize->right - newSize->left) - (frame.right - frame.left);
    const int32_t dy = (newSize->bottom - newSize->top) - (frame.bottom - frame.top);
    const FTypes::Rect resized(frame.left, frame.top, frame.right + dx, frame.bottom + dy);
    if (resized.differs(frame))
    {
        setRect(resized, true);
        // Room for it: every ancestor grows at its right and bottom edges,
        // leaving its other children where they are.
        for (UView* ancestor = getParent(); ancestor; ancestor = ancestor->getParent())
        {
            FTypes::Rect grown = ancestor->getRect();
            grown.right += dx;
            grown.bottom += dy;
            // Held just around setRect(): with child layout on, the ancestor could resize its
            // children in response, this view among them, and undo the size just set.
            ancestor->setNoChildLayout(true);
            ancestor->setRect(grown, true);
            ancestor->setNoChildLayout(false);
        }
    }
    return kResultOk;
}
