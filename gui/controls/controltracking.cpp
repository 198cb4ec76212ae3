#include "gui/controls/controltracking.h"

#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"

namespace ControlTracking
{

bool isMouseDown()
{
    return UView::getMouseButtons() != 0;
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
