#pragma once

#include <pthread.h>
#include <time.h>

#include <cstdint>

// Timed waits measured on CLOCK_MONOTONIC, so a change of the wall clock
// neither shortens nor lengthens them.
namespace platform
{

// Initialises a condition variable whose timed waits use the monotonic clock.
// Returns the pthread result (0 on success).
int initMonotonicCondition(pthread_cond_t* condition);

// The monotonic time `milliseconds` from now (a negative value counts as 0).
timespec monotonicDeadline(int32_t milliseconds);

// One wait on a condition made by initMonotonicCondition, with `mutex` held,
// until the absolute monotonic deadline. Returns 0 when woken (possibly
// spuriously) and ETIMEDOUT when the deadline has passed.
int waitUntil(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec& deadline);

}  // namespace platform
