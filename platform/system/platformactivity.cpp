/*
 * Counts activity reports in one process-wide atomic; relaxed order is enough because the count
 * guards no other data.
 */
#include "platform/system/platformactivity.h"

#include <atomic>

namespace
{

std::atomic<uint64_t> reports{0};

}  // namespace

void PlatformActivity::reportUserActivity()
{
    reports.fetch_add(1, std::memory_order_relaxed);
}

uint64_t PlatformActivity::userActivityReports()
{
    return reports.load(std::memory_order_relaxed);
}
