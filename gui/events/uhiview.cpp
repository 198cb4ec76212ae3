#include "gui/events/uhiview.h"

#include <algorithm>
#include <vector>

#include "base/messaging/fmessage.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "platform/windows/platformwindow.h"

namespace
{

constexpr PlatformEventType type(const char (&eventClass)[5], uint32_t kind)
{
    return {platformFourCC(eventClass), kind};
}

}  // namespace

UHIView::UHIView(UWindow* window) : window(window)
{
    PlatformWindow* native = window != nullptr ? window->getNativeWindow() : nullptr;
    if (native == nullptr)
        return;
    std::vector<PlatformEventType> types;
    if (window->isKindOf("UChildWindow"))
        types = {type("wind", 27), type("wind", 5), type("wind", 6)};
    else
        types = {type("wind", 27), type("wind", 5),  type("wind", 6),  type("wind", 81),
                 type("wind", 82), type("wind", 72), type("wind", 28), type("wind", 29),
                 type("wind", 67), type("wind", 76), type("wind", 70)};
    for (uint32_t kind : {1u, 2u, 3u, 4u})
        types.push_back({platformFourCC("keyb"), kind});
    for (uint32_t kind : {1u, 2u, 5u, 6u, 10u})
        types.push_back({platformFourCC("mous"), kind});
    windowHandler = native->getEventTarget().installHandler(onWindowEvent, types, this);
    installDragHandler(native);
}

UHIView::~UHIView()
{
    removeDragHandler();
    if (windowHandler != 0 && window != nullptr && window->getNativeWindow() != nullptr)
        window->getNativeWindow()->getEventTarget().removeHandler(windowHandler);
}

UHIView::QDPoint UHIView::answerSizeLimits(const FTypes::Rect& limits, uint32_t kind, const FTypes::Rect& desktop)
{
    int32_t minWidth = std::max<int32_t>(limits.left, kMinimumSide);
    int32_t minHeight = std::max<int32_t>(limits.top, kMinimumSide);
    int32_t maxWidth = limits.right;
    int32_t maxHeight = limits.bottom;
    if (maxWidth > 0)
    {
        maxWidth = std::min(maxWidth, desktop.right - desktop.left);
        maxHeight = std::min(maxHeight, desktop.bottom - desktop.top);
    }
    const auto clamp16 = [](int32_t value) { return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); };
    if (kind == 81)
        return {clamp16(minHeight), clamp16(minWidth)};
    return {clamp16(maxHeight), clamp16(maxWidth)};
}

int32_t UHIView::onWindowEvent(PlatformHandlerCall& call, PlatformEvent& event, void* userData)
{
    auto* self = static_cast<UHIView*>(userData);
    UWindow* window = self->window;
    const uint32_t kind = event.getKind();
    if (event.getClass() == platformFourCC("mous"))
        return self->onMouseEvent(call, event);
    if (event.getClass() == platformFourCC("keyb"))
    {
        // A native text control took the key already.
        if (event.hasParameter(kConsumedKeyParam))
            return kPlatformEventNotHandled;
        int32_t answer = call.callNext(event);
        if (answer != kPlatformEventNotHandled)
            return answer;
        UCarbonEventHandler::get()->handleKeyboardEvent(event, kind, answer);
        return answer;
    }
    switch (kind)
    {
        case 5:
            window->makeActive();
            return kPlatformEventNotHandled;
        case 6:
            window->makeInactive();
            return kPlatformEventNotHandled;
        case 27:
            window->onMoved();
            return kPlatformEventNotHandled;
        case 28:
            window->onSizeStart();
            UCarbonEventHandler::get()->retainIdleTimer();
            return kPlatformEventNotHandled;
        case 29:
            window->onSizeEnd();
            UCarbonEventHandler::get()->releaseIdleTimer();
            return kPlatformEventNotHandled;
        case 67:
        case 70:
            window->onMinimized(kind == 67);
            return kPlatformEventNotHandled;
        case 72:
            // Handled only to refuse: the window stays.
            return window->close() ? kPlatformEventNotHandled : kPlatformEventNoErr;
        case 81:
        case 82:
        {
            FTypes::Rect limits;
            window->getSizeLimits(limits);
            UDesktop* desktop = UDesktop::get();
            const FTypes::Rect screen =
                desktop != nullptr ? desktop->getDesktopRect() : FTypes::Rect(0, 0, 32767, 32767);
            event.set(kDimensionsParam, kQDPointType, answerSizeLimits(limits, kind, screen));
            return kPlatformEventNoErr;
        }
        default:
            return kPlatformEventNotHandled;
    }
}

int32_t UHIView::onMouseEvent(PlatformHandlerCall& call, PlatformEvent& event)
{
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    FTypes::Point screenPoint;
    handler->readMouseEvent(event, true, screenPoint);
    FTypes::Point local = screenPoint;
    window->screenToLocal(local);
    switch (event.getKind())
    {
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

int32_t UHIView::onWheel(PlatformEvent& event, const FTypes::Point& screenPoint)
{
    const uint16_t axis = event.get<uint16_t>(kWheelAxisParam, kWheelAxisParam);
    int32_t delta = event.get<int32_t>(kWheelDeltaParam, kLongType);
    if (axis == 0)
        delta = -delta;
    FMessage message("Wheel");
    message.setInt("Distance", delta);
    message.setInt("Axis", axis == 1 ? 1 : 2);
    UController* controller = UController::get();
    if (controller != nullptr && controller->getCaptureView() != nullptr &&
        controller->getCaptureView()->handleMessage(&message) != 0)
        return kPlatformEventNoErr;
    if (controller != nullptr && controller->getModalWindow() != nullptr && controller->getModalWindow() != window)
        return kPlatformEventNotHandled;
    // From the deepest view under the pointer outwards.
    FTypes::Point local = screenPoint;
    window->screenToLocal(local);
    for (UView* view = window->findViewAt(local, true); view != nullptr; view = view->getParent())
    {
        if (view->handleMessage(&message) != 0)
            return kPlatformEventNoErr;
        if (view == window)
            break;
    }
    return kPlatformEventNotHandled;
}
