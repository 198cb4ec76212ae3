/*
 * Answers the time from CLOCK_MONOTONIC or from a manually set value, chosen at each reading by an
 * atomic flag. The tick counter derives from the same reading, so it follows whichever clock is
 * on.
 */
#include "platform/events/platformclock.h"

#include <time.h>

#include <atomic>
#include <cmath>

namespace
{

std::atomic<bool> manualOn{false};
std::atomic<uint64_t> manualValue{0};

}  // namespace

uint64_t PlatformClock::nowNanos()
{
    if (manualOn.load(std::memory_order_acquire))
        return manualValue.load(std::memory_order_acquire);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * kNanosPerSecond + uint64_t(now.tv_nsec);
}

uint32_t PlatformClock::tickCount()
{
    // 60 ticks per second, split so that the product cannot overflow.
    const uint64_t nanos = nowNanos();
    // At 1.5 seconds this is 60 + 30 = 90 ticks.
    const uint64_t ticks = nanos / kNanosPerSecond * 60 + nanos % kNanosPerSecond * 60 / kNanosPerSecond;
    return uint32_t(ticks);
}

void PlatformClock::setManual(bool manual)
{
    manualOn.store(manual, std::memory_order_release);
}

bool PlatformClock::isManual()
{
    return manualOn.load(std::memory_order_acquire);
}

void PlatformClock::setManualNanos(uint64_t nanos)
{
    manualValue.store(nanos, std::memory_order_release);
}

// Tick 1 becomes 16666667 ns, which reads back as 1; rounded down, 16666666 ns would read as 0.
void PlatformClock::setManualTicks(uint64_t ticks)
{
    // Rounded up so that the tick counter reads exactly `ticks`.
    setManualNanos((ticks * kNanosPerSecond + 59) / 60);
}

uint64_t PlatformClock::manualNanos()
{
    return manualValue.load(std::memory_order_acquire);
}

uint64_t PlatformClock::secondsToNanos(double seconds)
{
    // Negated so that NaN gives 0 as well.
    if (!(seconds > 0))
        return 0;
    return uint64_t(std::llround(seconds * double(kNanosPerSecond)));
}

PlatformClock::ManualScope::ManualScope(uint64_t startNanos) : wasManual(isManual()), previousNanos(manualNanos())
{
    // The value is set before the flag, so a reading that finds the manual clock on does not get
    // the earlier value.
    setManualNanos(startNanos);
    setManual(true);
}

PlatformClock::ManualScope::~ManualScope()
{
    setManualNanos(previousNanos);
    setManual(wasManual);
}
