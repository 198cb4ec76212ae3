/*
 * Thin wrappers over POSIX mutexes, created recursive so that a holder can lock again.
 */
#include "base/threads/sync/fmutex.h"

void initRecursiveMutex(pthread_mutex_t* mutex, const char* /*name*/)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(mutex, &attributes);
    // The attributes are needed only during initialisation; destroying them leaves the mutex
    // unaffected.
    pthread_mutexattr_destroy(&attributes);
}

void destroyMutex(pthread_mutex_t* mutex)
{
    pthread_mutex_destroy(mutex);
}

void lockMutex(pthread_mutex_t* mutex)
{
    pthread_mutex_lock(mutex);
}

void unlockMutex(pthread_mutex_t* mutex)
{
    pthread_mutex_unlock(mutex);
}

bool tryLockMutex(pthread_mutex_t* mutex)
{
    return pthread_mutex_trylock(mutex) == 0;
}
