/*
 * Connects the platform's object, control and window events to calls on a hosted UWindow.
 * createForWindow makes a native view through create, which puts the window into the initialize
 * event; the construct event builds the UHIView, and initialize then stores the window and
 * installs a second handler on the window's event target. Both handlers enter at dispatchEvent,
 * which deals with object events itself and sends the rest to onEvent, where the event class
 * selects the control or the window path. Until initialize has stored a window, those events go
 * unanswered. Returning kPlatformEventNoErr claims an event; kPlatformEventNotHandled leaves it to
 * the next handler.
 */
#include "gui/events/uhiview.h"

#include <algorithm>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/events/hiclassregisterer.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/geometry/urect.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/uscreen.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(UHIView, CmObject, nullptr, 0)

namespace
{

// The array bound of 5 accepts a literal of exactly four characters plus its terminator, so a
// class code of the wrong length fails to compile.
constexpr PlatformEventType type(const char (&eventClass)[5], uint32_t kind)
{
    return {platformFourCC(eventClass), kind};
}

PlatformEventType control(uint32_t kind)
{
    return {PlatformView::kEventClassControl, kind};
}

// The control events the root-view class answers. The two click kinds are
// among them: without them no click would ever reach the view.
std::vector<PlatformEventType> classEventTypes()
{
    return {control(PlatformView::kControlDragEnter),       control(PlatformView::kControlDragWithin),
            control(PlatformView::kControlDragLeave),       control(PlatformView::kControlDragReceive),
            control(PlatformView::kControlInitialize),      control(PlatformView::kControlDraw),
            control(PlatformView::kControlHitTest),         control(PlatformView::kControlGetPartRegion),
            control(PlatformView::kControlBoundsChanged),   control(PlatformView::kControlGetClickActivation),
            control(PlatformView::kControlContextualClick), control(PlatformView::kControlClick)};
}

FTypes::Rect sizeRectOf(UWindow* window)
{
    return FTypes::Rect(0, 0, window->getWidth(), window->getHeight());
}

}  // namespace

// ----- creation ------------------------------------------------------------------------------

PlatformView* UHIView::createForWindow(UWindow* window)
{
    PlatformWindow* native = window != nullptr ? window->getNativeWindow() : nullptr;
    if (native == nullptr)
        return nullptr;
    // The compositing attribute decides where the hierarchy is rooted. The parent is required for
    // a child window too, although the branch for child windows does not attach the view to it.
    PlatformView* parent = (native->getAttributes() & PlatformWindow::kCompositingAttribute) != 0
                               ? native->getContentView()
                               : native->getRootControl(true);
    if (parent == nullptr)
        return nullptr;
    PlatformView* view = nullptr;
    // The status and the pointer are both tested, because the lines below use the view at once.
    if (create(view, window) != kPlatformEventNoErr || view == nullptr)
        return nullptr;
    if (window->isKindOf("UChildWindow"))
    {
        // Placed by its owner, at the window's size.
        const FTypes::Rect size = sizeRectOf(window);
        view->setFrame(PlatformRect{0, 0, size.right, size.bottom});
    }
    else
    {
        // Only the parent's size is taken, as the view's frame is relative to the parent: a parent
        // spanning 10,20 to 410,320 gives the view 0,0 to 400,300.
        const PlatformRect& frame = parent->getFrame();
        view->setFrame(PlatformRect{0, 0, frame.width(), frame.height()});
        view->setBoundToParent(true);
        parent->addSubview(view);
    }
    view->setVisible(true);
    view->setDragTracking(true);
    return view;
}

// Clears the out parameter first, so callers see null on each failure that returns before the
// platform makes the object. Registration happens on the first call and is skipped once the
// registerer reports it done.
int32_t UHIView::create(PlatformView*& view, UWindow* window)
{
    view = nullptr;
    HIClassRegisterer& registerer = HIClassRegisterer::get();
    if (!registerer.isRegistered() && !registerer.registerClass(&UHIView::dispatchEvent, classEventTypes()))
        return PlatformView::kUnknownClass;
    PlatformEvent initialize(PlatformView::kEventClassObject, PlatformView::kEventInitialize);
    // The constructor receives only the native view, so the window travels as a parameter of the
    // initialize event and is picked up in initialize. Without it the object would exist but
    // ignore its control events.
    initialize.set(kWindowParam, PlatformView::kPointerType, window);
    return PlatformView::createObject(registerer.getClassId().c_str(), initialize, &view);
}

UHIView* UHIView::fromNativeView(PlatformView* view)
{
    // The class id comparison is what makes the cast below valid: the instance pointer of a view
    // of another class would not be a UHIView.
    if (view == nullptr || !HIClassRegisterer::get().isRegistered() ||
        view->getClassId() != HIClassRegisterer::get().getClassId())
        return nullptr;
    return static_cast<UHIView*>(view->getInstance());
}

UHIView::~UHIView()
{
    // Has to run while windowTarget is still valid, since the drag handler is removed through that
    // same target. Both handlers carry this object as user data, so neither may outlive it.
    removeDragHandler();
    if (windowHandler != 0 && windowTarget != nullptr)
        windowTarget->removeHandler(windowHandler);
}

// Serves as the class handler and as the window handler. Object events steer the lifetime of the
// instance; every other class needs an instance and is reported as not handled without one.
int32_t UHIView::dispatchEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData)
{
    auto* self = static_cast<UHIView*>(userData);
    if (event.getClass() != PlatformView::kEventClassObject)
        return self != nullptr ? self->onEvent(call, event) : kPlatformEventNotHandled;
    switch (event.getKind())
    {
        case PlatformView::kEventConstruct:
        {
            auto* view = event.get<PlatformView*>(PlatformView::kViewParam, PlatformView::kPointerType, nullptr);
            if (view == nullptr)
                return PlatformView::kParamError;
            // The new object's first reference belongs to the native view. The pointer goes back
            // in the event's instance parameter, and the destruct case gives that reference up
            // with release.
            void* made = new UHIView(view);
            event.set(PlatformView::kInstanceParam, PlatformView::kPointerType, made);
            return kPlatformEventNoErr;
        }
        case PlatformView::kEventInitialize:
        {
            // The next handler initializes its part first; a failure there is returned unchanged
            // and skips our own setup, so no window handler is installed for a view that did not
            // come up.
            const int32_t answer = call.callNext(event);
            if (answer == kPlatformEventNoErr && self != nullptr)
                self->initialize(event);
            return answer;
        }
        case PlatformView::kEventDestruct:
            if (self != nullptr)
                self->release();
            return kPlatformEventNotHandled;
        default:
            return kPlatformEventNotHandled;
    }
}

// Second half of construction. With no window or no native window it installs nothing, leaving
// windowHandler at 0 and windowTarget null, which the destructor checks before removing anything.
void UHIView::initialize(const PlatformEvent& event)
{
    window = event.get<UWindow*>(kWindowParam, PlatformView::kPointerType, nullptr);
    PlatformWindow* native = window != nullptr ? window->getNativeWindow() : nullptr;
    if (native != nullptr)
    {
        // A child window listens to three window kinds only; resizing, closing, minimising,
        // zooming and size limit requests are left out for it. A kind handled in onWindowEvent has
        // to be listed here as well, or it will not arrive.
        std::vector<PlatformEventType> types;
        if (window->isKindOf("UChildWindow"))
            types = {type("wind", 27), type("wind", 5), type("wind", 6)};
        else
            types = {type("wind", 27), type("wind", 5),  type("wind", 6),  type("wind", 81),
                     type("wind", 82), type("wind", 72), type("wind", 28), type("wind", 29),
                     type("wind", 67), type("wind", 76), type("wind", 70)};
        for (uint32_t kind : {1u, 2u, 3u, 4u})
            types.push_back(type("keyb", kind));
        for (uint32_t kind : {1u, 2u, 5u, 6u, 10u})
            types.push_back(type("mous", kind));
        // Stored before the handlers are installed because both removals go through it. The drag
        // handler is put on this same target by installDragHandler.
        windowTarget = &native->getEventTarget();
        windowHandler = windowTarget->installHandler(&UHIView::dispatchEvent, types, this);
        installDragHandler(native);
    }
    nativeView->changeFeatures(kFeatures, 0);
}

int32_t UHIView::onEvent(PlatformHandlerCall& call, PlatformEvent& event)
{
    if (window == nullptr)
        return kPlatformEventNotHandled;
    // The window may go away while it handles the event.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    // The reference held above lasts until this function returns, so the handlers below may keep
    // using the window after a call that closes it.
    if (event.getClass() == PlatformView::kEventClassControl)
        return onControlEvent(call, event);
    return onWindowEvent(call, event);
}

// Limits hold minimum width, minimum height, maximum width and maximum height in left, top, right
// and bottom. With limits 0, 200, 4000, 3000 and a 1920 by 1080 desktop, kind 81 answers height
// 200 and width 10, and kind 82 answers height 1080 and width 1920. The pair is built height
// first.
UHIView::QDPoint UHIView::answerSizeLimits(const FTypes::Rect& limits, uint32_t kind, const FTypes::Rect& desktop)
{
    int32_t minWidth = std::max<int32_t>(limits.left, kMinimumSide);
    int32_t minHeight = std::max<int32_t>(limits.top, kMinimumSide);
    int32_t maxWidth = limits.right;
    int32_t maxHeight = limits.bottom;
    // The maximum width alone decides whether the desktop caps both sides; at 0 or below, both
    // maximums pass through as given.
    if (maxWidth > 0)
    {
        maxWidth = std::min(maxWidth, desktop.right - desktop.left);
        maxHeight = std::min(maxHeight, desktop.bottom - desktop.top);
    }
    // The answer has 16-bit fields, so a larger value is pinned to the nearest end of the range:
    // 40000 becomes 32767, where a plain cast would wrap to a negative size.
    const auto clamp16 = [](int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); };
    if (kind == 81)
        return {clamp16(minHeight), clamp16(minWidth)};
    return {clamp16(maxHeight), clamp16(maxWidth)};
}

// ----- control events of the native view ---------------------------------------------------

int32_t UHIView::onControlEvent(PlatformHandlerCall& call, PlatformEvent& event)
{
    switch (event.getKind())
    {
        // Claimed with no further work, so these two kinds stop here and are not passed on.
        case PlatformView::kControlHitTest:
        case PlatformView::kControlInitialize:
            return kPlatformEventNoErr;
        case PlatformView::kControlDraw:
            onDraw(event);
            return kPlatformEventNoErr;
        case PlatformView::kControlContextualClick:
            return onClick(event, true);
        case PlatformView::kControlClick:
            return onClick(event, false);
        case PlatformView::kControlGetClickActivation:
            // The next handler runs first so that the answer set below replaces whatever it stored
            // in the event.
            call.callNext(event);
            event.set(PlatformView::kClickActivationParam, PlatformView::kUInt32Type, kActivateAndHandleClick);
            return kPlatformEventNoErr;
        case PlatformView::kControlGetPartRegion:
        {
            // Whatever the part: the whole window.
            const FTypes::Rect size = sizeRectOf(window);
            event.set(PlatformView::kRegionParam, PlatformView::kRectType,
                      PlatformRect{size.left, size.top, size.right, size.bottom});
            return kPlatformEventNoErr;
        }
        case PlatformView::kControlBoundsChanged:
            // The views follow with their drawing deferred, then the window
            // draws once; the old size lets them compute how far to move.
            window->onSizeChanged(URect(window->UView::getSize()));
            return kPlatformEventNotHandled;
        default:
            return kPlatformEventNotHandled;
    }
}

// Paints the update area through one of two devices: the window's own when it has one, otherwise a
// screen built around the event's context. With no region in the event, the whole window is the
// update area.
void UHIView::onDraw(const PlatformEvent& event)
{
    auto* context =
        event.get<PlatformGraphicsContext*>(PlatformView::kContextParam, PlatformView::kPointerType, nullptr);
    FTypes::Rect update = sizeRectOf(window);
    if (event.hasParameter(PlatformView::kRegionParam))
    {
        const PlatformRect region = event.get<PlatformRect>(PlatformView::kRegionParam, PlatformView::kRectType);
        update = FTypes::Rect(region.left, region.top, region.right, region.bottom);
    }
    window->setDeferDrawing(false);
    // A window with the kNoErase style has the update area cleared before it draws, which keeps
    // earlier pixels from showing through where it paints nothing.
    if (context != nullptr && (window->getStyle() & UWindow::kNoErase) != 0)
        context->clearRect(float(update.left), float(update.top), float(update.right - update.left),
                           float(update.bottom - update.top));
    // The window's own device outlives this pass, so its clip is saved and put back; otherwise
    // later drawing would stay confined to this update area.
    if (UDrawDevice* device = cmCast<UDrawDevice>(window->getOwnDrawDevice()))
    {
        URect previousClip;
        device->getClipRect(previousClip);
        device->setClipRect(URect(update));
        window->drawRect(update);
        device->setClipRect(previousClip);
        return;
    }
    // A screen for this pass only; it is the window's device while it
    // lives.
    CmRef<UScreen> screen = CmRef<UScreen>::adopt(new UScreen(window, context));
    // No clip needs restoring on this path, because the screen is given up when the reference
    // leaves scope, after drawRect has returned.
    screen->setClipRect(URect(update));
    window->drawRect(update);
}

// Shared by plain and contextual clicks, which differ only in the button code handed to
// readMouseEvent. The window's own answer decides whether the click is claimed.
int32_t UHIView::onClick(PlatformEvent& event, bool contextual)
{
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    // A click while the pointer is being read belongs to that reader.
    if (handler->isQueryingMouse() || UCarbonEventHandler::refusesMouseFor(window))
        return kPlatformEventNotHandled;
    UToolTipCollection::get().hide();
    handler->resetClickQuery();
    FTypes::Point where;
    // Fills in the position in screen coordinates, so it has to come before the conversion to the
    // window's coordinates.
    handler->readMouseEvent(event, true, where, contextual ? UCarbonEventHandler::kSecondaryButton : 0);
    window->screenToLocal(where);
    return window->onMouseDown(where) ? kPlatformEventNoErr : kPlatformEventNotHandled;
}

// ----- the window's events ------------------------------------------------------------------

int32_t UHIView::onWindowEvent(PlatformHandlerCall& call, PlatformEvent& event)
{
    const uint32_t kind = event.getKind();
    if (event.getClass() == platformFourCC("mous"))
        return onMouseEvent(call, event);
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    if (event.getClass() == platformFourCC("keyb"))
    {
        // A native text control took the key already.
        if (event.hasParameter(kConsumedKeyParam))
            return kPlatformEventNotHandled;
        // A native control with the keyboard focus gets the key alone
        // first.
        PlatformWindow* native = window->getNativeWindow();
        // The focused control is skipped when it is our own native view, so only foreign controls
        // are offered the key ahead of the toolkit.
        PlatformView* focus = native != nullptr ? native->getFocusControl() : nullptr;
        if (focus != nullptr && focus != nativeView)
        {
            const int32_t answer = focus->getEventTarget().send(event);
            if (answer != kPlatformEventNotHandled)
                return answer;
        }
        // The toolkit comes last: the key reaches handleKeyboardEvent only after the focused
        // control and the next handler have both left it unhandled.
        int32_t answer = call.callNext(event);
        if (answer != kPlatformEventNotHandled)
            return answer;
        handler->handleKeyboardEvent(event, kind, answer);
        return answer;
    }
    switch (kind)
    {
        case 5:
            UCarbonEventHandler::activateFromPlatform(window, false);
            return kPlatformEventNotHandled;
        case 6:
            window->makeInactive();
            return kPlatformEventNotHandled;
        case 27:
            // Size changes arrive as the view's bounds change.
            if (event.get<uint32_t>(PlatformWindow::kParamBoundsChange, PlatformWindow::kTypeUInt32) &
                PlatformWindow::kBoundsOriginChanged)
                window->onMoved();
            return kPlatformEventNotHandled;
        // Start of a resize, paired with kind 29. The idle timer is retained here and released
        // there, so a change to one case must keep the other in step.
        case 28:
            if (IWindowMoverHook* mover = UWindowHooks::get().mover)
                mover->beginMove(window);
            handler->setResizing(true);
            window->onSizeStart();
            handler->retainIdleTimer();
            return kPlatformEventNotHandled;
        case 29:
            if (IWindowMoverHook* mover = UWindowHooks::get().mover)
                mover->endMove(window);
            // The window hears of the end while the resizing flag is still set; the flag and the
            // idle timer hold are dropped afterwards.
            window->onSizeEnd();
            handler->setResizing(false);
            handler->releaseIdleTimer();
            return kPlatformEventNotHandled;
        case 67:
        case 70:
            window->onMinimized(kind == 67);
            return kPlatformEventNotHandled;
        case 72:
            // Handled only to refuse: the window stays.
            return window->close() ? kPlatformEventNotHandled : kPlatformEventNoErr;
        case 76:
            window->onMaximized(event.get<uint32_t>(kWindowPartParam, PlatformWindow::kTypeUInt32) == kZoomOut);
            return kPlatformEventNotHandled;
        // With no desktop object, the largest 16-bit values stand in for its size, so the maximum
        // is bounded only by what the answer can hold.
        case 81:
        case 82:
        {
            FTypes::Rect limits;
            window->getSizeLimits(limits);
            UDesktop* desktop = UDesktop::get();
            const FTypes::Rect screen =
                desktop != nullptr ? desktop->getDesktopRect() : FTypes::Rect(0, 0, INT16_MAX, INT16_MAX);
            event.set(kDimensionsParam, kQDPointType, answerSizeLimits(limits, kind, screen));
            return kPlatformEventNoErr;
        }
        default:
            return kPlatformEventNotHandled;
    }
}

int32_t UHIView::onMouseEvent(PlatformHandlerCall& call, PlatformEvent& event)
{
    // Only what lies over this root view is the window's: a native control
    // embedded above it gets its events untouched.
    PlatformWindow* native = window->getNativeWindow();
    const UCarbonEventHandler::HIPoint location = event.get<UCarbonEventHandler::HIPoint>(
        UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType, UCarbonEventHandler::HIPoint{});
    // Climbs to the top of the view hierarchy so that the hit search below covers every view in
    // the window, including ones lying above ours.
    PlatformView* root = nativeView;
    while (root->getParent() != nullptr)
        root = root->getParent();
    if (native == nullptr)
        return call.callNext(event);
    if (UCarbonEventHandler::refusesMouseFor(window))
        return kPlatformEventNotHandled;
    // Screen coordinates become window coordinates by subtracting the content origin: a pointer at
    // 350,240 over content starting at 300,200 gives 50,40. windowToView then adjusts them to the
    // top view before the search.
    int32_t x = int32_t(location.x) - native->getContentBounds().left;
    int32_t y = int32_t(location.y) - native->getContentBounds().top;
    root->windowToView(x, y);
    if (root->findViewAt(x, y) != nativeView)
        return call.callNext(event);

    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    FTypes::Point screenPoint;
    handler->readMouseEvent(event, true, screenPoint);
    handler->resetClickQuery();
    FTypes::Point local = screenPoint;
    window->screenToLocal(local);
    switch (event.getKind())
    {
        // The next handler sees the press before the window does. The press is then claimed
        // whatever onMouseDown returns, unlike releases and moves, which pass the window's answer
        // on.
        case 1:
            call.callNext(event);
            window->onMouseDown(local);
            return kPlatformEventNoErr;
        case 2:
            return window->onMouseUp(local) ? kPlatformEventNoErr : kPlatformEventNotHandled;
        case 5:
        case 6:
            return window->onMouseMove(local) ? kPlatformEventNoErr : kPlatformEventNotHandled;
        case 10:
            return onWheel(event, screenPoint);
        default:
            return kPlatformEventNotHandled;
    }
}

// Works from the screen point, not the local one, because offerWheel is given screen coordinates.
// A horizontal delta changes sign and its axis code becomes 2: axis 0 with delta 3 is sent as
// Distance -3, Axis 2, while axis 1 with delta 3 stays 3 with Axis 1.
int32_t UHIView::onWheel(PlatformEvent& event, const FTypes::Point& screenPoint)
{
    const uint16_t axis = event.get<uint16_t>(kWheelAxisParam, kWheelAxisParam);
    int32_t delta = event.get<int32_t>(kWheelDeltaParam, kLongType);
    if (axis == 0)
        delta = -delta;
    FMessage message("Wheel");
    message.setInt("Distance", delta);
    message.setInt("Axis", axis == 1 ? 1 : 2);
    return UCarbonEventHandler::offerWheel(window, message, screenPoint, true) ? kPlatformEventNoErr
                                                                               : kPlatformEventNotHandled;
}
