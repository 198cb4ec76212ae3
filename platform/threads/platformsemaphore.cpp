/*
 * Wraps a heap-allocated sem_t so that callers hold only an opaque pointer. The caller owns what
 * creation returns, waits and signals then share that one sem_t, and destruction must come last.
 */
#include "platform/threads/platformsemaphore.h"

#include <errno.h>
#include <semaphore.h>

#include <new>

#include "platform/threads/platformtimedwait.h"

namespace platform
{

struct Semaphore
{
    sem_t semaphore;
};

Semaphore* createSemaphore(int32_t initialCount)
{
    // SEM_VALUE_MAX is INT_MAX on Linux, so every non-negative count fits.
    if (initialCount < 0)
        return nullptr;
    Semaphore* semaphore = new (std::nothrow) Semaphore;
    if (!semaphore)
        return nullptr;
    if (sem_init(&semaphore->semaphore, 0, static_cast<unsigned>(initialCount)) != 0)
    {
        delete semaphore;
        return nullptr;
    }
    return semaphore;
}

void destroySemaphore(Semaphore* semaphore)
{
    if (!semaphore)
        return;
    sem_destroy(&semaphore->semaphore);
    delete semaphore;
}

bool waitSemaphore(Semaphore* semaphore, int32_t milliseconds)
{
    if (!semaphore)
        return false;
    if (milliseconds < 0)
    {
        int result;
        // A signal handler can interrupt the wait with no count taken, so EINTR starts it again;
        // any other error ends the loop as false.
        while ((result = sem_wait(&semaphore->semaphore)) != 0 && errno == EINTR)
        {
        }
        return result == 0;
    }
    // One deadline for the whole wait, so an interruption does not extend it.
    const timespec deadline = monotonicDeadline(milliseconds);
    int result;
    // An available count is taken even when the deadline has already passed, so 0 milliseconds
    // polls without blocking.
    while ((result = sem_clockwait(&semaphore->semaphore, CLOCK_MONOTONIC, &deadline)) != 0 && errno == EINTR)
    {
    }
    return result == 0;
}

bool signalSemaphore(Semaphore* semaphore)
{
    return semaphore && sem_post(&semaphore->semaphore) == 0;
}

}  // namespace platform
