/*
 * Spins one nested round after another until end() sets the flag or the guard gives up, with the
 * file-wide depth covering all loops in progress.
 */
#include "platform/events/platformmodalloop.h"

#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"

namespace
{

int32_t depth = 0;

}  // namespace

int32_t PlatformModalLoop::getDepth()
{
    return depth;
}

bool PlatformModalLoop::run(const std::function<void()>& idle)
{
    running = true;
    ++depth;
    PlatformInputScript::TrackingGuard guard;
    while (!ended && guard.pass())
    {
        const int32_t done = PlatformEventLoop::pump();
        if (idle && !ended)
            idle();
        // The pump or idle may have called end(), so the flag is read again before waiting;
        // otherwise closing could stall for kIdleWaitSeconds.
        if (!ended && done == 0 && !PlatformInputScript::isActive())
        {
            PlatformEvent event;
            if (PlatformEventLoop::receiveNextEvent({}, kIdleWaitSeconds, event) == kPlatformEventNoErr)
                PlatformEventLoop::dispatchEvent(event);
        }
    }
    --depth;
    running = false;
    return ended;
}
