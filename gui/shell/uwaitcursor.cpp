/*
 * Switches the busy cursor for a scope by comparing the remembered state with the wanted one at
 * both ends.
 */
#include "gui/shell/uwaitcursor.h"

#include "gui/shell/ucontroller.h"

namespace
{

// The controller when called on its GUI thread, else null.
UController* guiController()
{
    UController* controller = UController::get();
    return controller && controller->isGUIThread() ? controller : nullptr;
}

}  // namespace

UWaitCursor::UWaitCursor(bool wanted) : wanted(wanted)
{
    // Without a controller, previous becomes equal to wanted, which makes the destructor return at
    // once.
    if (UController* controller = guiController())
    {
        previous = controller->isWaitCursor();
        if (previous != wanted)
            controller->setWaitCursor(wanted);
    }
    else
        previous = wanted;
}

UWaitCursor::~UWaitCursor()
{
    if (previous == wanted)
        return;
    if (UController* controller = guiController())
        controller->setWaitCursor(previous);
}
