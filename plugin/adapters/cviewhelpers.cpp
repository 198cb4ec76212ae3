/*
 * Answers the classic input, idle and cursor queries from the platform's input state, the toolkit
 * controller and the event handler, keeping no state of its own.
 */
#include "plugin/adapters/cviewhelpers.h"

#include "gui/cursors/ucursor.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "plugin/adapters/cview.h"
#include "platform/events/platforminput.h"

int32_t getMouseButtons()
{
    const PlatformInputState input = PlatformInput::get();
    UController* controller = UController::get();
    const int32_t modifiers = controller ? controller->getKeyModifiers() : 0;
    // The platform's button bits already are 1 primary, 2 third, 4 secondary.
    const int32_t buttons = int32_t(input.buttons & 0x07);
    // Returns at once, so other held modifiers are dropped: primary with control and shift gives
    // 0x04, not 0x0C.
    if ((buttons & 0x01) && (modifiers & UKeyCode::kControl))
        return 0x04;
    // Modifier bits are added to the buttons: primary with shift gives 0x01 | 0x08 = 0x09.
    int32_t word = buttons;
    if (modifiers & UKeyCode::kShift)
        word |= 0x08;
    if (modifiers & UKeyCode::kCommand)
        word |= 0x10;
    if (modifiers & UKeyCode::kOption)
        word |= 0x20;
    if (modifiers & UKeyCode::kControl)
        word |= 0x40;
    return word;
}

uint32_t getMilliseconds()
{
    return UController::milliseconds();
}

int32_t runIdleStuff()
{
    UController* controller = UController::get();
    // Without a controller there is nothing to run, and the answer is 0.
    if (!controller)
        return 0;
    controller->updateModifierFlags();
    return controller->idle();
}

bool waitForDrag()
{
    return UCarbonEventHandler::get()->waitForDrag();
}

bool waitForDoubleClick()
{
    // Checked first so that the call does not wait when no button is down.
    if (PlatformInput::get().buttons == 0)
        return false;
    return UCarbonEventHandler::get()->waitForSecondClick(1) == 2;
}

void setViewCursor(CView* view, int32_t cursorIndex)
{
    if (view)
        view->setCursor(UCursor::createThemeCursor(cursorIndex));
}
