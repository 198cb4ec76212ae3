/*
 * Makes threads wait for each other in repeated rounds, with one mutex guarding the arrival count
 * and the cycle number.
 */
#include "base/threads/sync/fbarrier.h"

FBarrier::FBarrier(int32_t partyCount) : partyCount(partyCount)
{
    pthread_mutex_init(&mutex, nullptr);
    pthread_cond_init(&condition, nullptr);
}

FBarrier::~FBarrier()
{
    pthread_mutex_destroy(&mutex);
    pthread_cond_destroy(&condition);
}

void FBarrier::wait()
{
    pthread_mutex_lock(&mutex);
    arrived += 1;
    if (arrived >= partyCount)
    {
        arrived = 0;
        cycle += 1;
        pthread_cond_broadcast(&condition);
    }
    else
    {
        // Comparing cycles withstands spurious wake-ups and threads that already arrive for the
        // next round, when arrived is counting again.
        const uint32_t myCycle = cycle;
        while (cycle == myCycle)
            pthread_cond_wait(&condition, &mutex);
    }
    pthread_mutex_unlock(&mutex);
}
