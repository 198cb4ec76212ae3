/*
 * Reads the time from the installed source or, without one, from the monotonic clock; the choice
 * is made in getUptimeNanoseconds, which getTimeNow uses too.
 */
#include "plugin/system/uptime.h"

#include <atomic>
#include <ctime>

namespace
{

std::atomic<UptimeSource> installedSource{nullptr};

double monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) * 1e9 + double(now.tv_nsec);
}

}  // namespace

double getUptimeNanoseconds()
{
    // Loaded once, so that another thread's exchange cannot change the pointer between the test
    // and the call.
    const UptimeSource source = installedSource.load(std::memory_order_acquire);
    return source ? source() : monotonicNanoseconds();
}

void getTimeNow(double& now)
{
    now = getUptimeNanoseconds();
}

UptimeSource setUptimeSource(UptimeSource source)
{
    return installedSource.exchange(source, std::memory_order_acq_rel);
}
