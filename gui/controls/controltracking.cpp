/*
 * Keeps no state of its own: each call asks the platform afresh, so a tracking loop has to call
 * pump() between its checks for new events to be processed.
 */
#include "gui/controls/controltracking.h"

#include "gui/shell/ucontroller.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"

namespace ControlTracking
{

bool isMouseDown()
{
    return PlatformInput::get().buttons != 0;
}

bool pump()
{
    if (UController* controller = UController::get())
        return controller->processEvents() != 0;
    PlatformEventLoop::pump();
    return true;
}

uint64_t milliseconds()
{
    return PlatformClock::nowNanos() / 1000000u;
}

}  // namespace ControlTracking
