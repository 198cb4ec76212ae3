/*
 * An event built from a mutex, a condition variable and two counts: signalled holds the wake-ups
 * still to be taken, waiters the threads inside a wait. Signals set the first count and each
 * departing waiter settles both in leave.
 */
#include "base/threads/sync/fcondition.h"

#include <errno.h>

#include "platform/threads/platformtimedwait.h"

FCondition::FCondition()
{
    pthread_mutex_init(&mutex, nullptr);
    platform::initMonotonicCondition(&condition);
}

FCondition::~FCondition()
{
    pthread_mutex_destroy(&mutex);
    pthread_cond_destroy(&condition);
}

void FCondition::signal()
{
    pthread_mutex_lock(&mutex);
    // Set, not added: two signals before any wait let one waiter through.
    signalled = 1;
    pthread_cond_signal(&condition);
    pthread_mutex_unlock(&mutex);
}

void FCondition::signalAll()
{
    pthread_mutex_lock(&mutex);
    // With two waiters this gives 3; the first to leave makes it 2 and the last clears it. With
    // none it gives 1, kept for the next wait.
    signalled = waiters + 1;
    pthread_cond_broadcast(&condition);
    pthread_mutex_unlock(&mutex);
}

void FCondition::leave(bool tookSignal)
{
    waiters -= 1;
    if (waiters == 0)
        signalled = 0;
    else if (tookSignal)
        signalled -= 1;
}

void FCondition::wait()
{
    pthread_mutex_lock(&mutex);
    waiters += 1;
    while (signalled == 0)
        pthread_cond_wait(&condition, &mutex);
    leave(true);
    pthread_mutex_unlock(&mutex);
}

bool FCondition::wait(int32_t milliseconds)
{
    if (milliseconds < 0)
    {
        wait();
        return true;
    }
    // A fixed end time, computed once, keeps repeated wake-ups from extending the wait.
    const timespec deadline = platform::monotonicDeadline(milliseconds);
    pthread_mutex_lock(&mutex);
    waiters += 1;
    bool result = false;
    for (;;)
    {
        if (signalled != 0)
        {
            result = true;
            break;
        }
        if (platform::waitUntil(&condition, &mutex, deadline) == ETIMEDOUT)
        {
            // A signal given just as the time ran out still counts.
            result = signalled != 0;
            break;
        }
    }
    // A waiter that timed out takes nothing, so it cannot turn the count into
    // a wake-up that nobody gave.
    leave(result);
    pthread_mutex_unlock(&mutex);
    return result;
}

void FCondition::reset()
{
    pthread_mutex_lock(&mutex);
    signalled = 0;
    pthread_mutex_unlock(&mutex);
}
