/*
 * Ties a UTimer to a periodic event-loop timer: the constructor installs it with the object as
 * user data, ticks return through onEventLoopTimer to UController::fireTimer, and the destructor
 * removes it.
 */
#include "gui/shell/utimer.h"

#include "gui/shell/ucontroller.h"
#include "platform/events/platformeventloop.h"

CM_DEFINE_CLASS_RECORD(UTimer, CmObject, nullptr, 0)

UTimer* UTimer::create(CmObject* target, int32_t id, uint32_t periodMs)
{
    return new UTimer(target, id, periodMs);
}

void UTimer::kill(UTimer* timer)
{
    UController::releaseObject(timer);
}

UTimer::UTimer(CmObject* target, int32_t id, uint32_t periodMs) : target(target), id(id), period(periodMs)
{
    // The period is both the delay before the first tick and the interval.
    const double seconds = double(period) * 0.001;
    // A period of 250 ms gives 0.25 for both arguments.
    nativeTimer = PlatformEventLoop::installTimer(seconds, seconds, &UTimer::onEventLoopTimer, this);
}

UTimer::~UTimer()
{
    // 0 means there is no event-loop timer to remove.
    if (nativeTimer)
        PlatformEventLoop::removeTimer(nativeTimer);
}

int32_t UTimer::handleMessage(FMessage* message)
{
    (void)message;
    return 0;
}

void UTimer::onEventLoopTimer(uint64_t timerRef, void* userData)
{
    (void)timerRef;
    UController::fireTimer(static_cast<UTimer*>(userData));
}
