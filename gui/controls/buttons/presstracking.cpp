/*
 * Follows a held mouse button, switching the pressed look as the pointer crosses the control's
 * edge, and answers whether it was last inside.
 */
#include "gui/controls/buttons/presstracking.h"

#include "gui/controls/ucontrol.h"
#include "platform/events/platforminputscript.h"

namespace PressTracking
{

bool track(UControl& control, const Loop& loop)
{
    loop.setPressed(true);
    bool inside = true;
    PlatformInputScript::TrackingGuard guard;
    while (loop.isMouseDown() && guard.pass())
    {
        FTypes::Point where;
        control.getMousePosition(where);
        const bool now = control.hitTest(where);
        if (now != inside)
            loop.setPressed(now);
        inside = now;
        loop.pump();
    }
    // If the pointer ended outside, the loop has already cleared the pressed look.
    if (inside)
        loop.setPressed(false);
    return inside;
}

}  // namespace PressTracking
