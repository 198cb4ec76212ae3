/*
 * Rounds monotonic time down to whole ticks before converting to milliseconds, so one tick reads
 * 16 and two read 33.
 */
#include "plugin/util/tickcount.h"

#include <ctime>

uint32_t getTickMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint64_t ticks = uint64_t(now.tv_sec) * 60u + uint64_t(now.tv_nsec) * 60u / 1000000000u;
    return uint32_t(ticks * 1000u / 60u);
}
