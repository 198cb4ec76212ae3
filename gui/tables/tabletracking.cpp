/*
 * Forwards the tracking loops' questions to the platform input, the controller and the click
 * handler, keeping no state of its own.
 */
#include "gui/tables/tabletracking.h"

#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"

namespace tabletracking
{

bool isButtonDown()
{
    return PlatformInput::get().buttons != 0;
}

int32_t getModifiers()
{
    return int32_t(PlatformInput::get().modifiers);
}

void pump()
{
    // Without a controller the platform's event loop is pumped directly.
    if (UController* controller = UController::get())
        controller->processEvents();
    else
        PlatformEventLoop::pump();
}

bool isDoubleClick()
{
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    // Further clicks in a row count too; without a handler the answer is false.
    return events && events->getClickCount() >= 2;
}

uint32_t milliseconds()
{
    return UController::milliseconds();
}

}  // namespace tabletracking
