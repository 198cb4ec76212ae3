/*
 * Lays a window over a view and keeps it on the visible part of that view. Showing an overlay
 * tries to attach it to the owner's window; while that fails, idle messages repeat the attempt.
 * Once attached, size notices from the owner view or its scroll view realign the frame, and
 * collapse or expand events of the owner's native window hide or show the overlay. Detaching
 * clears each pointer it lets go of, so running it again does no harm.
 */
#include "gui/windows/utransparentwindow.h"

#include <utility>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/keys/uidlereceivers.h"
#include "gui/views/udrawport.h"
#include "platform/events/platformevent.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

CM_DEFINE_CLASS_RECORD(UTransparentWindow, UWindow, nullptr, 0)

namespace
{

constexpr const char* kSizeCheck = "TransparentWindow needs size check";

PlatformRect toNative(const FTypes::Rect& r)
{
    return PlatformRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

UTransparentWindow::UTransparentWindow(const FTypes::Rect& frame, uint32_t style, bool overlayMode)
    : UWindow(frame, style, nullptr), overlayMode(overlayMode)
{
    // The mode is already set here, and createNativeWindow needs it to choose the attributes.
    // Called from a constructor, this class's version runs.
    createNativeWindow();
}

UTransparentWindow::UTransparentWindow(UView* owner, const FTypes::Rect& frame, uint32_t style)
    : UWindow(frame, style, nullptr), ownerView(owner), overlayMode(true)
{
    createNativeWindow();
}

UTransparentWindow* UTransparentWindow::UTransparentWindowOver(UView* owner, uint32_t style)
{
    if (!owner)
        return nullptr;
    // The frame covers the owner's visible part on the screen.
    FTypes::Point origin(0, 0);
    // A window starts from (0, 0) of its own coordinates; another view starts from the corner of
    // its visible part, which need not be its own corner.
    if (!cmCast<UWindow>(owner))
    {
        FTypes::Rect visible;
        owner->getVisibleRect(visible);
        origin = FTypes::Point(visible.left, visible.top);
    }
    owner->localToScreen(origin);
    FTypes::Rect visibleFrame;
    owner->getVisibleFrameRect(visibleFrame);
    // Only the size comes from the visible frame. With a screen origin of (300, 200) and a visible
    // frame of 10, 20, 110, 70 the result is 300, 200, 400, 250.
    const FTypes::Rect frame(origin.x, origin.y, origin.x + visibleFrame.right - visibleFrame.left,
                             origin.y + visibleFrame.bottom - visibleFrame.top);
    return new UTransparentWindow(owner, frame, style);
}

UTransparentWindow::~UTransparentWindow()
{
    // Posted size checks and the idle list both refer to this object, so both are withdrawn before
    // it goes.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    UIdleReceivers::remove(this);
    detach();
}

bool UTransparentWindow::createNativeWindow()
{
    const uint32_t attributes = overlayMode
                                    ? PlatformWindow::kIgnoreClicksAttribute | PlatformWindow::kNoActivatesAttribute |
                                          PlatformWindow::kDoesNotCycleAttribute
                                    : PlatformWindow::kAsyncDragAttribute | PlatformWindow::kCompositingAttribute;
    return adoptNativeWindow(PlatformWindow::create(PlatformWindow::kOverlayClass, attributes, toNative(getRect())),
                             !overlayMode);
}

// Each failing test comes before the first registration, so a false answer leaves nothing to undo
// and the call can be repeated.
bool UTransparentWindow::tryAttach()
{
    if (attached)
        return true;
    if (!ownerView)
        return false;
    UWindow* window = cmCast<UWindow>(ownerView->getWindow());
    if (!window || window == this || !window->getNativeWindow())
        return false;
    PlatformWindow* ownerNative = window->getNativeWindow();
    PlatformWindow* native = getNativeWindow();

    scrollView = ownerView->getScrollView();
    if (scrollView)
        scrollView->addDependent(this);
    ownerView->addDependent(this);

    if (native)
        native->setActivationScope(PlatformWindow::kActivationNone);
    if (PlatformWindowGroup* former = ownerNative->getGroup())
    {
        PlatformWindowGroup* shared = window->getOverlayGroup();
        // The first overlay creates the shared group with the former one as parent; later overlays
        // of the same window join it.
        if (!shared)
        {
            // The owner window keeps the reference the group is born with.
            shared = PlatformWindowGroup::create(kOverlayGroupAttributes, former);
            window->setOverlayGroup(shared);
            ownerNative->setGroup(shared);
        }
        // Each overlay holds a reference of its own besides the window's, and detach gives it
        // back.
        shared->retain();
        group = shared;
        if (native)
            native->setGroup(shared);
    }
    window->addOverlay(this);
    ownerWindow = window;
    // The handler receives a bare pointer to this overlay, so it must be removed before the
    // overlay is destroyed.
    ownerHandler = ownerNative->getEventTarget().installHandler(
        &UTransparentWindow::onOwnerEvent,
        {{PlatformWindow::kEventClassWindow, PlatformWindow::kEventCollapsing},
         {PlatformWindow::kEventClassWindow, PlatformWindow::kEventExpanded}},
        this);
    attached = true;
    return true;
}

int32_t UTransparentWindow::onOwnerEvent(PlatformHandlerCall&, PlatformEvent& event, void* data)
{
    UTransparentWindow* overlay = static_cast<UTransparentWindow*>(data);
    if (PlatformWindow* native = overlay->getNativeWindow())
        native->setVisible(event.getKind() == PlatformWindow::kEventExpanded);
    // Reported as not handled so that the owner's window still gets its normal processing of the
    // event.
    return kPlatformEventNotHandled;
}

void UTransparentWindow::detach()
{
    if (scrollView)
        scrollView->removeDependent(this);
    if (ownerView)
        ownerView->removeDependent(this);
    scrollView = nullptr;
    ownerView = nullptr;
    // The member is cleared before the window is called, so a call coming back into this object
    // finds no owner.
    if (UWindow* window = std::exchange(ownerWindow, nullptr))
    {
        PlatformWindow* ownerNative = window->getNativeWindow();
        if (ownerNative && ownerHandler)
            ownerNative->getEventTarget().removeHandler(ownerHandler);
        // Must precede the count below, which otherwise would still include this overlay.
        window->removeOverlay(this);
        PlatformWindowGroup* shared = window->getOverlayGroup();
        if (window->getOverlayCount() == 0 && shared)
        {
            // The last overlay puts the window back into its former group.
            if (ownerNative)
                ownerNative->setGroup(shared->getParent());
            window->setOverlayGroup(nullptr);
        }
    }
    ownerHandler = 0;
    // Released last, so this overlay's reference covers the use of the group above.
    if (PlatformWindowGroup* held = std::exchange(group, nullptr))
        held->release();
}

void UTransparentWindow::onOwnerWindowGone(UWindow* owner)
{
    if (owner != ownerWindow)
        return;
    // The window releases the shared group itself; the overlay only forgets
    // it and stops following its views.
    if (PlatformWindow* ownerNative = owner->getNativeWindow(); ownerNative && ownerHandler)
        ownerNative->getEventTarget().removeHandler(ownerHandler);
    ownerHandler = 0;
    // With the owner cleared first, detach skips its window branch: it neither unregisters from
    // the dying window nor restores its group, but still leaves the views and releases the group
    // reference.
    ownerWindow = nullptr;
    detach();
}

void UTransparentWindow::update(CmObject* subject, int32_t message)
{
    // The null test matters because scrollView may be null, and a null subject would then match
    // it.
    if (subject == nullptr || (subject != ownerView && subject != scrollView))
        return;
    if (message == UView::kDestroyed)
    {
        detach();
        return;
    }
    if (message != UView::kSizeChanged)
        return;
    // The bounds are corrected at once and measured again when the posted message arrives, by
    // which time the layout may have changed further.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(static_cast<CmObject*>(this), new FMessage(kSizeCheck));
    updateBounds(true);
}

int32_t UTransparentWindow::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("Idle"))
    {
        // A failed attempt keeps the overlay on the idle list for the next round.
        if (tryAttach())
        {
            UIdleReceivers::remove(this);
            retrying = false;
        }
        return 1;
    }
    if (message->isName(kSizeCheck))
    {
        updateBounds(true);
        return 1;
    }
    return 0;
}

void UTransparentWindow::updateBounds(bool moveTogether)
{
    if (!ownerView)
        return;
    FTypes::Rect target;
    ownerView->getVisibleFrameRect(target);
    FTypes::Point origin(0, 0);
    ownerView->frameToScreen(origin);
    // A visible frame of 0, 0, 200, 100 with its origin at (40, 60) on the screen gives 40, 60,
    // 240, 160. An unchanged result ends the call, which makes repeated checks cheap.
    target.offset(origin.x, origin.y);
    if (target.equals(getRect()))
        return;
    // Moving the overlay inside a move-together group would carry the owner's window along, so the
    // attribute is lifted around setRect and put back only if it was set.
    const bool together = moveTogether && group && (group->getAttributes() & PlatformWindowGroup::kMoveTogether);
    if (together)
        group->changeAttributes(0, PlatformWindowGroup::kMoveTogether);
    const FTypes::Rect oldSize = UView::getSize();
    setRect(target, false);
    // Without a native window no bounds event tells the window of its size.
    if (!getNativeWindow())
        onSizeChanged(oldSize);
    if (together)
        group->changeAttributes(PlatformWindowGroup::kMoveTogether, 0);
}

bool UTransparentWindow::drawBackground(const FTypes::Rect& rect)
{
    UDrawPort port(this);
    // Clears the pixels instead of painting a background, so that what lies beneath shows through.
    clearRect(port, rect);
    return true;
}

bool UTransparentWindow::invalidateRect(const FTypes::Rect& rect)
{
    if (!overlayMode || !getNativeWindow())
        return UWindow::invalidateRect(rect);
    // An overlay hands the area straight to its native window and bypasses the base class.
    getNativeWindow()->invalidate(toNative(rect));
    return true;
}

bool UTransparentWindow::updateRect(const FTypes::Rect& rect)
{
    if (!overlayMode || !getNativeWindow())
        return UWindow::updateRect(rect);
    // Marks the area as up to date; nothing is drawn here.
    getNativeWindow()->validate(toNative(rect));
    return true;
}

bool UTransparentWindow::show()
{
    PlatformWindow* native = getNativeWindow();
    if (!overlayMode || !native)
        return UWindow::show();
    // The retrying flag keeps the overlay from being added to the idle list twice. It is shown
    // even when attaching has not succeeded yet.
    if (ownerView && !tryAttach() && !retrying)
    {
        UIdleReceivers::add(this);
        retrying = true;
    }
    setFlag(kVisible, true);
    native->setVisible(true);
    return true;
}

void UTransparentWindow::clearRect(UDrawPort& port, const FTypes::Rect& rect)
{
    UPhysicalDrawDevice* device = cmCast<UPhysicalDrawDevice>(port.getDevice());
    PlatformGraphicsContext* context = device ? device->getContext() : nullptr;
    // Without a physical device and its context there is nothing to clear.
    if (!context)
        return;
    // Into device pixels; the port's clip on the context still limits it.
    FTypes::Rect area = rect;
    port.getTransform().forwardRect(area);
    context->clearRect(float(area.left), float(area.top), float(area.right - area.left), float(area.bottom - area.top));
}
