/*
 * Builds a small native window and takes it away again when the user or the clock calls for it.
 * Construction makes the native window and installs one platform handler, which sends application
 * events and outside clicks to makeInactive; that closes the window when kCloseOnDeactivate is
 * set. The auto-close timer reaches the same closing path through onIdle. close and dispose clear
 * the static pointer current, and that ends the loop in runModal.
 */
#include "gui/overlays/upopupwindow.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/text/ulabel.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowplane.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

CM_DEFINE_CLASS_RECORD(UPopupWindow, UWindow, nullptr, 0)

UPopupWindow* UPopupWindow::current = nullptr;

namespace
{

constexpr uint32_t kMouseClass = platformFourCC("mous");
constexpr uint32_t kApplicationClass = platformFourCC("appl");
constexpr uint32_t kMouseDown = 1;
constexpr uint32_t kApplicationDeactivated = 2;
constexpr uint32_t kApplicationHidden = 107;
constexpr uint32_t kActiveWindowChanged = 111;
constexpr uint32_t kWindowDeactivated = 6;

// The events that may close a pop-up, in the order they are asked for.
const std::vector<PlatformEventType>& closingEvents()
{
    static const std::vector<PlatformEventType> types = {{kMouseClass, kMouseDown},
                                                         {kApplicationClass, kApplicationDeactivated},
                                                         {kApplicationClass, kApplicationHidden},
                                                         {kApplicationClass, kActiveWindowChanged},
                                                         {PlatformWindow::kEventClassWindow, kWindowDeactivated}};
    return types;
}

FTypes::Rect withDefault(const FTypes::Rect& frame)
{
    // One zero dimension is enough to replace the whole frame, position included: (200, 200, 200,
    // 300) has no width and becomes (50, 50, 100, 100).
    if (frame.right - frame.left == 0 || frame.bottom - frame.top == 0)
        return UPopupWindow::kDefaultFrame;
    return frame;
}

PlatformRect toNative(const FTypes::Rect& r)
{
    return PlatformRect{r.left, r.top, r.right, r.bottom};
}

}  // namespace

UPopupWindow::UPopupWindow(const FTypes::Rect& frame, uint32_t style, const char* name)
    : UWindow(withDefault(frame), style, name)
{
    createNativeWindow();
    updateFromPlatform();
    updateSize();
    if (UDesktop* desktop = UDesktop::get())
        desktop->getPopupPlane()->addChild(this);
    setBackgroundBrush(kPanelBackBrush);
}

UPopupWindow::UPopupWindow() : UWindow(kDefaultFrame, 0, nullptr) {}

UPopupWindow::~UPopupWindow()
{
    // current is a plain pointer without a reference, so it must not outlive the window.
    if (current == this)
        current = nullptr;
    if (UCarbonEventHandler::getModalPopupWindow() == this)
        UCarbonEventHandler::setModalPopupWindow(nullptr);
    onDetached(this);
    // The handler was given this window as plain data and would be called on a dead object if it
    // stayed installed. Zero means that none was installed.
    if (eventHandler)
        PlatformEventTarget::dispatcher().removeHandler(eventHandler);
    if (group)
        group->release();
}

void UPopupWindow::setBackgroundBrush(int32_t index)
{
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UBrush* brush = scheme->getBrush(index))
            setBackground(*brush);
}

bool UPopupWindow::createNativeWindow()
{
    eventHandler = 0;
    const uint32_t style = getStyle();
    const uint32_t windowClass = style & kSizable ? PlatformWindow::kFloatingClass : PlatformWindow::kSimpleClass;
    uint32_t attributes = PlatformWindow::kAsyncDragAttribute;
    if (!(style & kNonCompositing))
        attributes |= PlatformWindow::kCompositingAttribute;
    if (style & kSizable)
        attributes |= PlatformWindow::kResizableAttribute | PlatformWindow::kNoTitleBarAttribute |
                      PlatformWindow::kLiveResizeAttribute;
    PlatformWindow* made = PlatformWindow::create(windowClass, attributes, toNative(getRect()));
    if (!made)
        return false;
    made->setActivationScope(PlatformWindow::kActivationNone);
    if (PlatformWindowGroup* utility = PlatformWindowGroup::getClassGroup(PlatformWindow::kUtilityClass))
    {
        utility->retain();
        group = utility;
        made->setGroup(utility);
    }
    // The native window is adopted before the handler goes in, because the handler compares
    // clicked windows with it.
    adoptNativeWindow(made, true);
    eventHandler =
        PlatformEventTarget::dispatcher().installHandler(&UPopupWindow::onPlatformEvent, closingEvents(), this);
    // The click that opened the pop-up must not close it.
    PlatformEvent waiting;
    (void)PlatformEventLoop::receiveNextEvent(closingEvents(), 0, waiting, true);
    updateSize();
    return true;
}

int32_t UPopupWindow::onPlatformEvent(PlatformHandlerCall& call, PlatformEvent& event, void* data)
{
    UPopupWindow* window = static_cast<UPopupWindow*>(data);
    // The application events of closingEvents all take this path, whatever their kind, and they
    // are passed on so that other handlers can see them too.
    if (event.getClass() == kApplicationClass)
    {
        window->makeInactive();
        return call.callNext(event);
    }
    if (event.getClass() != kMouseClass || event.getKind() != kMouseDown)
        return call.callNext(event);
    UCarbonEventHandler::HIPoint where{};
    uint32_t size = 0;
    if (event.getParameter(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType, &where,
                           sizeof(where), &size) != kPlatformEventNoErr ||
        size != sizeof(where))
        return call.callNext(event);
    PlatformWindow* under = nullptr;
    // If under is null, both tests below fail and the click counts as one outside the pop-up.
    PlatformWindow::findWindowAt(int32_t(where.x), int32_t(where.y), &under);
    if (under && window->isNativeWindow(under))
        return call.callNext(event);
    if (under && under->getClass() == kExemptWindowClass)
        return call.callNext(event);
    // The click is consumed: it reaches no other window.
    window->makeInactive();
    return kPlatformEventNoErr;
}

bool UPopupWindow::makeInactive()
{
    // Without the bit the base class decides what happens; onPlatformEvent consumes an outside
    // click either way.
    if (getState() & kCloseOnDeactivate)
    {
        closeFromHandler();
        return true;
    }
    return UWindow::makeInactive();
}

void UPopupWindow::closeFromHandler()
{
    // The handler that closes the pop-up may still be running on it: one
    // reference waits for the next idle pass.
    if (UController* controller = UController::get())
    {
        // Taken before close, which may drop the last other reference; the controller gives this
        // one back later.
        addRef();
        controller->deferRelease(this);
    }
    close();
}

bool UPopupWindow::close()
{
    if (current == this)
        current = nullptr;
    return UWindow::close();
}

void UPopupWindow::dispose()
{
    if (current == this)
        current = nullptr;
    UWindow::dispose();
}

void UPopupWindow::onIdle(uint32_t& now)
{
    // The subtraction is unsigned, so it survives the wrap of the millisecond counter: a start of
    // 0xFFFFFF00 and a now of 0x100 give 0x200, or 512 ms.
    if ((getState() & kAutoCloseArmed) && int32_t(now - uint32_t(autoCloseStart)) >= autoCloseTimeout)
    {
        // Disarmed first: the window can outlive close by a deferred release and must not be
        // closed again by a later idle call.
        setAutoClose(0);
        closeFromHandler();
    }
}

void UPopupWindow::setAutoClose(int32_t ms)
{
    UController* controller = UController::get();
    if (ms <= 0)
    {
        setStateBit(kAutoCloseArmed, false);
        if (controller)
            controller->setIdleView(this, false);
        return;
    }
    // Only the first arming registers the idle view; arming again just restarts the time.
    if (controller && !(getState() & kAutoCloseArmed))
        controller->setIdleView(this, true);
    setStateBit(kAutoCloseArmed, true);
    autoCloseTimeout = ms;
    autoCloseStart = int32_t(UController::milliseconds());
}

void UPopupWindow::runModal()
{
    UController* controller = UController::get();
    if (!controller)
        return;
    // The loop holds the window: closing it by any path ends the loop, and
    // nothing here touches a freed window.
    CmRef<UPopupWindow> hold = CmRef<UPopupWindow>::retain(this);
    current = this;
    setStateBit(kCloseOnDeactivate, true);
    const bool tracking = controller->isMouseTracking();
    controller->setMouseTracking(false);
    // Kept so that a modal pop-up opened on top of another hands the event layer back to the outer
    // one.
    UWindow* outerEventModal = UCarbonEventHandler::getModalPopupWindow();
    UCarbonEventHandler::setModalPopupWindow(this);
    PlatformInputScript::TrackingGuard guard;
    // The loop ends when close or dispose clears current, when the guard refuses to go on, or when
    // processDeferred returns false.
    while (current == this && guard.pass())
        if (!controller->processDeferred())
            break;
    // Still set only if the loop stopped while the pop-up was open; the window itself is not
    // closed here.
    if (current == this)
        current = nullptr;
    UCarbonEventHandler::setModalPopupWindow(outerEventModal);
    if (tracking)
        controller->setMouseTracking(true);
}

UPopupWindow* UPopupWindow::getModalPopup()
{
    return cmCast<UPopupWindow>(UCarbonEventHandler::getModalPopupWindow());
}

UPopupWindow* UPopupWindow::showMessage(const char* text, int32_t ms)
{
    if (UDesktop* desktop = UDesktop::get())
        desktop->closeWindowsOfClass("UPopupWindow");

    ULabel* label = new ULabel(FTypes::Rect(0, 0, 10, 10), text, 0, ULabel::kAutoWidth);
    if (UScheme* scheme = UScheme::getCurrentScheme())
        if (UFont* schemeFont = scheme->getFont(kLargeDataFont))
        {
            UFont font(*schemeFont);
            font.setColor(scheme->getColor(kDataFieldForeColor));
            label->setFont(font);
        }
    // Read after the font is set, because the width of an auto-width label depends on it. Five
    // pixels are added at the left and right and the frame is moved to the origin: (0, 0, 120, 16)
    // becomes (-5, 0, 125, 16) and then (0, 0, 130, 16).
    FTypes::Rect frame = label->getRect();
    frame.left -= 5;
    frame.right += 5;
    frame.offset(-frame.left, -frame.top);
    label->setRect(frame, false);

    // Centred on the main display.
    PlatformRect display;
    if (!PlatformScreens::getBounds(0, display))
        display = PlatformRect{0, 0, 1024, 768};
    const int32_t width = frame.right - frame.left;
    const int32_t height = frame.bottom - frame.top;
    // Half of what the notice leaves free: a width of 130 on a 1024 wide display starting at 0
    // gives 447. The display's own origin is added, since it need not be zero.
    const int32_t left = display.left + (display.right - display.left - width) / 2;
    const int32_t top = display.top + (display.bottom - display.top - height) / 2;

    UPopupWindow* window = new UPopupWindow(FTypes::Rect(left, top, left + width, top + height), kNoticeStyle, nullptr);
    window->setBackgroundBrush(kDataFieldBackBrush);
    window->addChild(label);
    window->show();
    window->setStateBit(kCloseOnDeactivate, true);
    if (ms > 0)
        window->setAutoClose(ms);
    // No reference is taken for the caller, and the window can close itself at a later event or
    // idle call, so the pointer must not be kept without one.
    return window;
}
