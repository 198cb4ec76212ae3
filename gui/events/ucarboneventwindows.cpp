// UCarbonEventHandler's side of the windows: hooking a window to the events
// (a root view, or the own handler of a non-compositing window) and the own
// handler itself.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/geometry/umacgeometry.h"
#include "gui/geometry/urect.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/views/uscreen.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/windows/platformwindow.h"

namespace
{

constexpr PlatformEventType type(const char (&eventClass)[5], uint32_t kind)
{
    return {platformFourCC(eventClass), kind};
}

const PlatformEventType kMouseDragged = type("mous", 6);

std::vector<PlatformEventType> ownHandlerTypes()
{
    std::vector<PlatformEventType> types;
    for (uint32_t kind : {24u, 2u, 7u, 5u, 6u, 32u, 27u, 28u, 29u, 30u, 31u, 66u, 75u, 76u, 81u, 82u, 85u})
        types.push_back(type("wind", kind));
    for (uint32_t kind : {1u, 2u, 5u, 10u})
        types.push_back(type("mous", kind));
    for (uint32_t kind : {1u, 2u, 3u})
        types.push_back(type("keyb", kind));
    types.push_back(type("wind", 72));
    return types;
}

// The message to the window's controller; its answer (0 without one).
int32_t tellController(UWindow* window, const char* name)
{
    IController* controller = window->getController();
    if (controller == nullptr)
        return 0;
    FMessage message(name);
    return controller->handleMessage(&message);
}

}  // namespace

void UCarbonEventHandler::installWindowHandlers(UWindow* window)
{
    PlatformWindow* native = window != nullptr ? window->getNativeWindow() : nullptr;
    if (native == nullptr)
        return;
    if (window->getStyle() & UWindow::kNonCompositing)
    {
        if (window->getOwnHandler() == 0)
            window->setOwnHandler(native->getEventTarget().installHandler(onWindowEvent, ownHandlerTypes(), window));
        return;
    }
    if (window->getRootView() == nullptr)
        window->setRootView(UHIView::createForWindow(window));
}

void UCarbonEventHandler::addWindowDragEvents(UWindow* window)
{
    if (window != nullptr && window->getOwnHandler() != 0 && window->getNativeWindow() != nullptr)
        window->getNativeWindow()->getEventTarget().addHandlerTypes(window->getOwnHandler(), {kMouseDragged});
}

void UCarbonEventHandler::removeWindowDragEvents(UWindow* window)
{
    if (window != nullptr && window->getOwnHandler() != 0 && window->getNativeWindow() != nullptr)
        window->getNativeWindow()->getEventTarget().removeHandlerTypes(window->getOwnHandler(), {kMouseDragged});
}

// ----- shared with the root view ---------------------------------------------------------------

void UCarbonEventHandler::activateFromPlatform(UWindow* window, bool ownHandler)
{
    UDesktop* desktop = UDesktop::get();
    const bool planeWindow = window->isKindOf("UDocWindow") || window->isKindOf("UDialog") ||
                             (ownHandler && window->isKindOf("UChildWindow"));
    if (desktop != nullptr && planeWindow && desktop->getFrontWindowOfTopPlane() != window)
    {
        if (UWindow* previous = cmCast<UWindow>(desktop->getFrontWindowOfTopPlane()))
        {
            previous->setHilite(false);
            previous->onLostFocus();
            previous->makeInactive();
        }
        if (PlatformWindow* native = window->getNativeWindow())
            native->bringToFront();
        window->setHilite(true);
        desktop->getTopPlane()->bringToFront(window);
    }
    if (ownHandler || !UWindowHooks::get().isRestoringLayout())
        window->makeActive();
}

bool UCarbonEventHandler::offerWheel(UWindow* window, FMessage& message, const FTypes::Point& screenPoint,
                                     bool everyViewUnderPoint)
{
    UController* controller = UController::get();
    if (controller != nullptr && controller->getCaptureView() != nullptr &&
        controller->getCaptureView()->handleMessage(&message) != 0)
        return true;
    if (controller != nullptr && controller->getModalWindow() != nullptr && controller->getModalWindow() != window)
        return false;
    FTypes::Point local = screenPoint;
    window->screenToLocal(local);
    if (everyViewUnderPoint)
    {
        // Outermost to innermost, topmost sibling last: offered backwards.
        CmArray views(10);
        window->collectViewsAt(local, &views, true);
        for (int32_t index = views.getCount() - 1; index >= 0; --index)
            if (static_cast<UView*>(views.at(index))->handleMessage(&message) != 0)
                return true;
        return false;
    }
    for (UView* view = window->findViewAt(local, true); view != nullptr; view = view->getParent())
    {
        if (view->handleMessage(&message) != 0)
            return true;
        if (view == window)
            break;
    }
    return false;
}

// ----- the own handler ---------------------------------------------------------------------------

int32_t UCarbonEventHandler::onWindowEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData)
{
    UCarbonEventHandler* self = get();
    self->currentEvent = &event;
    auto* window = static_cast<UWindow*>(userData);
    // The window may go away while it handles the event.
    CmRef<UWindow> hold = CmRef<UWindow>::retain(window);
    const uint32_t kind = event.getKind();
    if (event.getClass() == platformFourCC("mous"))
        return self->onWindowMouse(call, event, window);
    if (event.getClass() == platformFourCC("keyb"))
    {
        // A native text control took the key already: whatever comes next.
        if (event.hasParameter(UHIView::kConsumedKeyParam))
            return call.callNext(event);
        int32_t answer = kPlatformEventNotHandled;
        self->handleKeyboardEvent(event, kind, answer);
        return answer;
    }
    IWindowMoverHook* mover = UWindowHooks::get().mover;
    switch (kind)
    {
        case 2:
        {
            // The whole content, through a screen for this pass.
            window->setDeferDrawing(false);
            const FTypes::Rect update(0, 0, window->getWidth(), window->getHeight());
            CmRef<UScreen> screen = CmRef<UScreen>::adopt(new UScreen(window, nullptr));
            screen->setClipRect(URect(update));
            window->drawRect(update);
            return kPlatformEventNoErr;
        }
        case 5:
            activateFromPlatform(window, true);
            return kPlatformEventNotHandled;
        case 6:
            if (!window->isKindOf("UPopupWindow"))
                window->makeInactive();
            return kPlatformEventNotHandled;
        case 7:
            window->makeActive();
            tellController(window, "WindowClickActivation");
            event.set(kClickActivationParam, kUInt32Type, uint32_t(UHIView::kActivateAndHandleClick));
            return kPlatformEventNoErr;
        case 27:
            return self->onWindowBoundsChanged(event, window);
        case 28:
            if (mover != nullptr)
                mover->beginMove(window);
            self->resizing = true;
            window->onSizeStart();
            self->retainIdleTimer();
            return kPlatformEventNotHandled;
        case 29:
            if (mover != nullptr)
                mover->endMove(window);
            window->onSizeEnd();
            self->resizing = false;
            self->releaseIdleTimer();
            return kPlatformEventNotHandled;
        case 30:
            if (mover != nullptr)
                mover->beginMove(window);
            self->retainIdleTimer();
            return kPlatformEventNotHandled;
        case 31:
            if (mover != nullptr)
                mover->endMove(window);
            self->releaseIdleTimer();
            return kPlatformEventNotHandled;
        case 66:
        {
            const int32_t answer = tellController(window, "MinimizeWindow");
            window->onMinimized(true);
            return answer == 1 ? kPlatformEventNoErr : kPlatformEventNotHandled;
        }
        case 72:
            // Handled only to refuse: the window stays.
            return window->close() ? kPlatformEventNotHandled : kPlatformEventNoErr;
        case 75:
        {
            const int32_t answer = tellController(window, "MaximizeWindow");
            window->onMaximized(!window->isMaximized());
            return answer == 1 ? kPlatformEventNoErr : kPlatformEventNotHandled;
        }
        case 76:
        {
            const URect before(window->UView::getSize());
            window->updateFromPlatform();
            window->onSizeChanged(before);
            return kPlatformEventNotHandled;
        }
        case 81:
        case 82:
        {
            FTypes::Rect limits;
            window->getSizeLimits(limits);
            // No desktop limit here: the window system keeps windows on it.
            const FTypes::Rect unlimited(0, 0, INT16_MAX, INT16_MAX);
            event.set(UHIView::kDimensionsParam, UHIView::kQDPointType,
                      UHIView::answerSizeLimits(limits, kind, unlimited));
            return kPlatformEventNoErr;
        }
        case 85:
        {
            if (refusesMouseFor(window))
                return kPlatformEventNotHandled;
            UToolTipCollection::get().hide();
            self->resetClickQuery();
            FTypes::Point where;
            self->readMouseEvent(event, true, where);
            window->screenToLocal(where);
            return window->onMouseDown(where) ? kPlatformEventNoErr : kPlatformEventNotHandled;
        }
        default:
            return kPlatformEventNotHandled;
    }
}

int32_t UCarbonEventHandler::onWindowBoundsChanged(PlatformEvent& event, UWindow* window)
{
    const uint32_t change = event.get<uint32_t>(PlatformWindow::kParamBoundsChange, PlatformWindow::kTypeUInt32);
    if (resizing && (change & PlatformWindow::kBoundsSizeChanged))
        window->onSizeChanged(URect(window->UView::getSize()));
    if (change & PlatformWindow::kBoundsOriginChanged)
    {
        UController* controller = UController::get();
        if (window->isKindOf("UChildWindow") && controller != nullptr && controller->getCaptureView() != nullptr)
            controller->releaseCapture(window);
        window->onMoved();
    }
    return kPlatformEventNotHandled;
}

int32_t UCarbonEventHandler::onWindowMouse(PlatformHandlerCall& call, PlatformEvent& event, UWindow* window)
{
    if (refusesMouseFor(window))
        return kPlatformEventNotHandled;
    switch (event.getKind())
    {
        case 5:
        {
            FTypes::Point where;
            readMouseEvent(event, false, where);
            window->screenToLocal(where);
            return window->onMouseMove(where) ? kPlatformEventNoErr : kPlatformEventNotHandled;
        }
        case 6:
            if (IWindowMoverHook* mover = UWindowHooks::get().mover)
                mover->moveStep(window);
            return kPlatformEventNoErr;
        case 10:
        {
            const int32_t answer = call.callNext(event);
            if (answer != kPlatformEventNotHandled)
                return answer;
            const HIPoint location = event.get<HIPoint>(kMouseLocationParam, kPointType, HIPoint{0.0f, 0.0f});
            const FTypes::Point where = UMacPoint::fromHIPoint(location);
            FMessage message("Wheel");
            message.setInt("Distance", event.get<int32_t>(UHIView::kWheelDeltaParam, UHIView::kLongType));
            return offerWheel(window, message, where, false) ? kPlatformEventNoErr : kPlatformEventNotHandled;
        }
        default:
            // Presses and releases stay with the window system and the
            // application handler.
            return kPlatformEventNotHandled;
    }
}
