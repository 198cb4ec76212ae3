/*
 * Puts a toolkit view tree into a native window owned by a host, either directly or through an
 * overlay window laid over the host's content. Construction runs attachToHost, which settles the
 * native window first, then obtains the root view, places it and reads the resulting geometry
 * back. Later size changes go to the native side first; updateFromPlatform and updateSize then
 * copy the outcome into the toolkit's rectangles. Both dispose and the destructor end in
 * leaveHost, which empties the fields it undoes, so a second run does not give anything back
 * twice.
 */
#include "gui/plugviews/uchildwindow.h"

#include <utility>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowplane.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventtarget.h"
#include "platform/windows/platformactivation.h"
#include "platform/windows/platformsubviews.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

CM_DEFINE_CLASS_RECORD(UChildWindow, UWindow, nullptr, 0)

namespace
{

// Grows or shrinks a native window's content by (dx, dy), keeping its
// origin.
void resizeContentBy(PlatformWindow* window, int32_t dx, int32_t dy)
{
    if (!window || (dx == 0 && dy == 0))
        return;
    PlatformRect bounds = window->getContentBounds();
    // With content (100, 200, 500, 500), a change of (50, -20) gives (100, 200, 550, 480).
    bounds.right += dx;
    bounds.bottom += dy;
    window->setBounds(bounds);
}

// Sets a native view's size, keeping its origin.
void sizeViewTo(PlatformView* view, int32_t width, int32_t height)
{
    if (!view)
        return;
    PlatformRect frame = view->getFrame();
    frame.right = frame.left + width;
    frame.bottom = frame.top + height;
    view->setFrame(frame);
}

}  // namespace

// ----- construction ------------------------------------------------------------------

UChildWindow::UChildWindow(PlatformWindow* host, const FTypes::Rect& frame, uint32_t style, const char* name)
    : UWindow(frame, style, name), lastSize(frame.right - frame.left, frame.bottom - frame.top)
{
    setFlag(kVisible, true);
    // Runs before the top plane is touched, so the native window and root view, if there are any,
    // are in place when the plane takes the window.
    attachToHost(host, frame);
    if (UDesktop* desktop = UDesktop::get())
    {
        UWindowPlane* top = desktop->getTopPlane();
        // A window the plane already holds is only raised, so it is not entered a second time.
        if (top->containsWindow(this))
            top->bringToFront(this);
        else
            top->addChild(this);
    }
}

void UChildWindow::attachToHost(PlatformWindow* host, const FTypes::Rect& frame)
{
    if (!host)
        return;
    // Taken from the host first and replaced below in overlay mode. isCompositing answers from
    // these fields, so they must be right before the root view is placed.
    windowClass = host->getClass();
    windowAttributes = host->getAttributes();
    PlatformWindow* overlay = nullptr;
    if (getStyle() & kOverlay)
    {
        // A non-null hostWindow marks overlay mode for show, setRect and leaveHost, which is why
        // it is cleared again when the overlay cannot be made.
        hostWindow = host;
        const PlatformRect content = host->getContentBounds();
        // The frame is relative to the host's content: with content starting at (100, 200), a
        // frame of (10, 20, 210, 120) puts the overlay at (110, 220, 310, 320).
        const PlatformRect bounds{content.left + frame.left, content.top + frame.top, content.left + frame.right,
                                  content.top + frame.bottom};
        overlay = PlatformWindow::create(PlatformWindow::kOverlayClass, kOverlayAttributes, bounds);
        if (!overlay)
        {
            hostWindow = nullptr;
            return;
        }
        overlay->setActivationScope(PlatformWindow::kActivationAll);
        // The host's current group must be read here, before setGroup below moves the host out of
        // it. It gets a reference of its own so that it still exists when leaveHost puts the host
        // back.
        overlayWindowGroup = PlatformWindowGroup::create(kOverlayGroupAttributes, host->getGroup());
        hostGroupBefore = host->getGroup();
        if (hostGroupBefore)
            hostGroupBefore->retain();
        overlay->setGroup(overlayWindowGroup);
        host->setGroup(overlayWindowGroup);
        windowClass = PlatformWindow::kOverlayClass;
        windowAttributes = kOverlayAttributes;
        adoptNativeWindow(overlay, false);
    }
    else
        borrowNativeWindow(host);

    // The native window in use is known now: the root view is made for it.
    UCarbonEventHandler::get()->installWindowHandlers(this);
    if (!isCompositing())
        addStyleBits(kNonCompositing);
    embeddedView = getRootView();
    // In overlay mode the root view fills the overlay and follows its size;
    // in the host's window it lies at the content's origin, so that window
    // and content coordinates agree.
    if (embeddedView && overlay)
        embeddedView->setBoundToParent(true);
    if (!(getStyle() & kExternalPlacement) && embeddedView)
    {
        // The overlay is tested first because in that mode windowAttributes describe the overlay
        // and say nothing about the host.
        PlatformView* parent = nullptr;
        if (overlay)
            parent = overlay->getContentView();
        else if (isCompositing())
            parent = hostContentView = host->getContentView();
        else
            parent = host->getRootControl(true);
        PlatformSubviews::add(parent, embeddedView);
    }
    // The frame depends on where the root view ended up, so it is read only after the view has its
    // parent.
    updateFromPlatform();
    updateSize();

    // The handler is static, so the host travels along as its data. leaveHost removes the handler
    // before it forgets the host.
    if (overlay)
        activationHandler = overlay->getEventTarget().installHandler(
            &UChildWindow::onOverlayActivation,
            {{PlatformWindow::kEventClassWindow, PlatformActivation::kEventActivated},
             {PlatformWindow::kEventClassWindow, PlatformActivation::kEventDeactivated}},
            host);
}

int32_t UChildWindow::onOverlayActivation(PlatformHandlerCall&, PlatformEvent& event, void* host)
{
    // A kind other than kEventActivated counts as a deactivation, which holds because the handler
    // is installed for just these two kinds.
    PlatformActivation::activate(static_cast<PlatformWindow*>(host),
                                 event.getKind() == PlatformActivation::kEventActivated);
    // The standard handling still runs.
    return kPlatformEventNotHandled;
}

bool UChildWindow::isCompositing() const
{
    return (windowAttributes & PlatformWindow::kCompositingAttribute) != 0;
}

// ----- leaving the host ----------------------------------------------------------------

UChildWindow::UChildWindow(const UChildWindow& other)
    : UWindow(other), lastSize(other.lastSize), windowClass(other.windowClass), windowAttributes(other.windowAttributes)
{
}

CmObject* UChildWindow::clone() const
{
    // The copy would be a plain UChildWindow, so an object that copiesOwnClass turns down yields
    // null instead.
    if (!copiesOwnClass(this))
        return nullptr;
    return new UChildWindow(*this);
}

UChildWindow::~UChildWindow()
{
    giveBackIdleTimer();
    // Comes before leaveHost, so the views hear of the detachment while the root view and the
    // native window are still there.
    if (isShown())
        onDetached(this);
    if (UDesktop* desktop = UDesktop::get())
        if (desktop->getTopPlane()->containsWindow(this))
            desktop->getTopPlane()->removeChild(this);
    leaveHost();
}

void UChildWindow::leaveHost()
{
    // The field is emptied and the window's root view reset before the native view is destroyed,
    // so neither is left pointing at it.
    if (PlatformView* root = std::exchange(embeddedView, nullptr))
    {
        if (getRootView() == root)
            setRootView(nullptr);
        PlatformView::destroy(root);
    }
    hostContentView = nullptr;
    // Null unless in overlay mode: without an overlay the native window is the host's own, and its
    // group was not changed.
    if (PlatformWindow* overlay = hostWindow ? getNativeWindow() : nullptr)
    {
        if (activationHandler)
            overlay->getEventTarget().removeHandler(std::exchange(activationHandler, 0));
        // The group made for the overlay goes with it: the host returns to
        // the group it was in.
        overlay->setGroup(nullptr);
        // The host goes back only if it is still in the overlay's group; a group it was given
        // since then stays. This needs both group pointers, so they are released afterwards.
        if (hostWindow->getGroup() == overlayWindowGroup)
            hostWindow->setGroup(hostGroupBefore);
    }
    if (PlatformWindowGroup* group = std::exchange(overlayWindowGroup, nullptr))
        group->release();
    if (PlatformWindowGroup* group = std::exchange(hostGroupBefore, nullptr))
        group->release();
    hostWindow = nullptr;
    releaseBorrowedNativeWindow();
}

void UChildWindow::dispose()
{
    // UWindow's dispose may drop the last other reference, and leaveHost still needs the members
    // after it.
    CmRef<UChildWindow> hold = CmRef<UChildWindow>::retain(this);
    giveBackIdleTimer();
    UWindow::dispose();
    // The host's window stays as it is; only what the window put into it
    // goes. An overlay window of its own was hidden by the dispose.
    leaveHost();
}

void UChildWindow::giveBackIdleTimer()
{
    // The flag is cleared as it is read, so dispose followed by the destructor releases the timer
    // once.
    if (std::exchange(idleTimerHeld, false))
        UCarbonEventHandler::get()->releaseIdleTimer();
}

// ----- operations ------------------------------------------------------------------------

bool UChildWindow::show()
{
    const bool shown = UWindow::show();
    // The constructor already set kVisible, so the base show cannot be relied on to bring up the
    // overlay.
    if (hostWindow)
        if (PlatformWindow* overlay = getNativeWindow())
            overlay->setVisible(true);
    // Repeated shows must not stack up references, as giveBackIdleTimer returns just one.
    if (!idleTimerHeld)
    {
        idleTimerHeld = true;
        UCarbonEventHandler::get()->retainIdleTimer();
    }
    return shown;
}

int32_t UChildWindow::handleMessage(FMessage* message)
{
    if (message && message->isName("WindowInvalidation"))
    {
        invalidate();
        return 1;
    }
    return UWindow::handleMessage(message);
}

bool UChildWindow::setContentSize(int32_t width, int32_t height)
{
    if (width == lastSize.x && height == lastSize.y)
        return true;
    // Keeps the window alive through the native resizing and invalidation until lastSize is
    // written.
    CmRef<UChildWindow> hold = CmRef<UChildWindow>::retain(this);
    // The native windows grow or shrink by what the content does, measured
    // from the size last applied.
    const int32_t dx = width - lastSize.x;
    const int32_t dy = height - lastSize.y;
    const uint32_t style = getStyle();
    // The native window follows in overlay mode, or when the root view sits in a host without
    // compositing. A compositing host keeps its size, and with external placement alone the root
    // view's parent is sized instead.
    if ((style & kOverlay) || (!(style & kExternalPlacement) && !isCompositing()))
        resizeContentBy(getNativeWindow(), dx, dy);
    if ((style & kExternalPlacement) && embeddedView)
        sizeViewTo(embeddedView->getParent(), width, height);
    sizeViewTo(embeddedView, width, height);
    updateFromPlatform();
    updateSize();
    invalidate();
    // Acts in overlay mode only, where the host grows along with the overlay; otherwise hostWindow
    // is null, so a host resized above is not resized twice. Going from 400 by 300 to 500 by 350
    // adds 100 and 50 to a host of 800 by 600, giving 900 by 650.
    resizeContentBy(hostWindow, dx, dy);
    lastSize = FTypes::Point(width, height);
    return true;
}

bool UChildWindow::setRect(const FTypes::Rect& rect, bool)
{
    PlatformWindow* native = getNativeWindow();
    if (!native || !embeddedView)
        return UWindow::setRect(rect, false);
    const FTypes::Rect& frame = getRect();
    if (rect.equals(frame))
        return true;
    if (hostWindow)
        native->setBounds(PlatformRect{rect.left, rect.top, rect.right, rect.bottom});
    else
        // The root view stays at the content's origin: only the size
        // changes.
        sizeViewTo(embeddedView, rect.right - rect.left, rect.bottom - rect.top);
    // The frame is read back instead of copied from rect, so it shows what the native side made of
    // the request.
    updateFromPlatform();
    updateSize();
    return true;
}

bool UChildWindow::updateFromPlatform()
{
    PlatformWindow* native = getNativeWindow();
    PlatformView* root = getRootView();
    if (!native || !root)
        return UWindow::updateFromPlatform();
    // The root view's origin is converted to window coordinates and then shifted by the content's
    // place on the screen. With content at (100, 200), the view at its origin and a size of 400 by
    // 300, the frame is (100, 200, 500, 500).
    int32_t x = 0;
    int32_t y = 0;
    root->viewToWindow(x, y);
    const PlatformRect& content = native->getContentBounds();
    const PlatformRect& placed = root->getFrame();
    setFrameRect(FTypes::Rect(content.left + x, content.top + y, content.left + x + placed.width(),
                              content.top + y + placed.height()));
    return true;
}

void UChildWindow::updateSize()
{
    PlatformView* root = getRootView();
    if (!root)
    {
        UWindow::updateSize();
        return;
    }
    // Calls UView's version directly, passing over UWindow's, which serves only a window without a
    // root view.
    UView::updateSize();
    setSizeRect(FTypes::Rect(0, 0, root->getFrame().width(), root->getFrame().height()));
}
