/*
 * Puts condition-variable waits and deadlines on one clock: a deadline computed here is only
 * meaningful to a condition whose attributes chose CLOCK_MONOTONIC.
 */
#include "platform/threads/platformtimedwait.h"

namespace platform
{

int initMonotonicCondition(pthread_cond_t* condition)
{
    pthread_condattr_t attributes;
    int result = pthread_condattr_init(&attributes);
    if (result != 0)
        return result;
    result = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    if (result == 0)
        result = pthread_cond_init(condition, &attributes);
    pthread_condattr_destroy(&attributes);
    return result;
}

timespec monotonicDeadline(int32_t milliseconds)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (milliseconds < 0)
        milliseconds = 0;
    now.tv_sec += milliseconds / 1000;
    now.tv_nsec += long(milliseconds % 1000) * 1000000L;
    // Both parts are below one second, so a single carry is enough: 1500 ms from 10.7 s gives 11 s
    // and 1200000000 ns, which becomes 12.2 s.
    if (now.tv_nsec >= 1000000000L)
    {
        now.tv_sec += 1;
        now.tv_nsec -= 1000000000L;
    }
    return now;
}

int waitUntil(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec& deadline)
{
    return pthread_cond_timedwait(condition, mutex, &deadline);
}

}  // namespace platform
