/*
 * Gives the main thread short, rate-limited turns of event handling from inside a long operation.
 * Each call compares the clock with two file-wide time stamps and runs at most one pass, which
 * renews its own stamp when it ends.
 */
#include "gui/progress/keepeventloopalive.h"

#include <vector>

#include "base/notification/fdependencies.h"
#include "gui/shell/ucontroller.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace
{

uint32_t lastEventPass = 0;
uint32_t lastRedrawPass = 0;

void deliverDeferredChanges()
{
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(nullptr);
}

}  // namespace

bool dispatchOneDrawEvent()
{
    static const std::vector<PlatformEventType> drawing = {
        {PlatformWindow::kEventClassWindow, ProgressEvents::kWindowUpdate},
        {PlatformWindow::kEventClassWindow, ProgressEvents::kWindowDrawContent},
        {PlatformView::kEventClassControl, PlatformView::kControlDraw},
    };
    PlatformEvent event;
    if (PlatformEventLoop::receiveNextEvent(drawing, 0, event) != kPlatformEventNoErr)
        return false;
    PlatformEventLoop::dispatchEvent(event);
    return true;
}

void ProgressEvents::resetTimeStamps()
{
    lastEventPass = 0;
    lastRedrawPass = 0;
}

void keepEventLoopAlive()
{
    UController* controller = UController::get();
    if (!controller)
        return;
    const uint32_t now = UController::milliseconds();
    // The earlier state is kept and put back at the end, so a nested call from a dispatched event
    // does not resume the idle pass too early.
    const bool wasSuspended = controller->setIdleSuspended(true);
    // Unsigned differences: a wrapped clock still measures forward.
    if (now - lastEventPass > ProgressEvents::kEventInterval || controller->getCurrentMouseButtons() != 0)
    {
        // One event when one waits (waiting for none would move the manual
        // clock); the posted messages and deferred changes in any case.
        if (controller->hasPendingEvents())
            controller->processDeferred();
        else
            controller->flushEvents();
        // The clock is read again because the pass itself takes time: stamped with its start, a
        // 300 ms pass would be due again at once. The redraw stamp stays as it is, so a redraw
        // pass may follow on the next call.
        lastEventPass = UController::milliseconds();
    }
    else if (now - lastRedrawPass > ProgressEvents::kRedrawInterval)
    {
        // Changes go first, so that a redraw they ask for can be the event dispatched next.
        deliverDeferredChanges();
        dispatchOneDrawEvent();
        lastRedrawPass = UController::milliseconds();
    }
    controller->setIdleSuspended(wasSuspended);
}
