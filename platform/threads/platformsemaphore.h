#pragma once

#include <cstdint>

// A counting semaphore on a POSIX unnamed semaphore; timed waits run on the
// monotonic clock.
namespace platform
{

struct Semaphore;

// A new semaphore with the initial count, or null when the count is negative
// or no semaphore can be had.
Semaphore* createSemaphore(int32_t initialCount);
// Null is ignored. No thread may still wait on it.
void destroySemaphore(Semaphore* semaphore);

// Takes one count, waiting for it: for ever when milliseconds is negative,
// else at most that long. False on timeout or for a null semaphore.
bool waitSemaphore(Semaphore* semaphore, int32_t milliseconds);
// Adds one count; false when the count is at its limit or for null.
bool signalSemaphore(Semaphore* semaphore);

}  // namespace platform
