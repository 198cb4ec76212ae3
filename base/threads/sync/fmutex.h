#pragma once

#include <pthread.h>

// The locks of the framework: every lock that an object holds around its own
// state is a recursive POSIX mutex made by initRecursiveMutex, so the thread
// that holds it may take it again (and must release it as often). The mutex
// belongs to the caller.

// `name` says what the lock guards ("FLock" for the framework's own locks);
// it is not given to the system.
void initRecursiveMutex(pthread_mutex_t* mutex, const char* name);
void destroyMutex(pthread_mutex_t* mutex);
void lockMutex(pthread_mutex_t* mutex);
void unlockMutex(pthread_mutex_t* mutex);
// True when the mutex was free (or already held by the calling thread) and is
// now held.
bool tryLockMutex(pthread_mutex_t* mutex);

// Holds a mutex for the life of a scope.
class FMutexLock
{
public:
    explicit FMutexLock(pthread_mutex_t* mutex) : mutex(mutex) { lockMutex(mutex); }
    FMutexLock(const FMutexLock&) = delete;
    FMutexLock& operator=(const FMutexLock&) = delete;
    ~FMutexLock() { unlockMutex(mutex); }

private:
    pthread_mutex_t* mutex;
};
