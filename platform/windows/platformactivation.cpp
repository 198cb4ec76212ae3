/*
 * Updates the window's highlight before it sends the matching event, so that handlers run after
 * the highlight has been set.
 */
#include "platform/windows/platformactivation.h"

#include "platform/windows/platformwindow.h"

void PlatformActivation::activate(PlatformWindow* window, bool active)
{
    if (window == nullptr)
        return;
    window->setHilited(active);
    PlatformEvent event(PlatformWindow::kEventClassWindow, active ? kEventActivated : kEventDeactivated);
    event.setTarget(&window->getEventTarget());
    window->getEventTarget().send(event);
}
