#pragma once

#include <pthread.h>

#include <cstdint>

#include "base/threads/sync/fcondition.h"

// A reader/writer lock: any number of readers, or one writer. The writing
// thread may take the write lock again and may take read locks while it
// writes. Waiting writers do not hold new readers back; only an active writer
// does. A read lock cannot be turned into a write lock: a thread holding a
// read lock that asks for the write lock waits for all readers, itself
// included, so callers release their read locks first.
class FReadWriteLock
{
public:
    FReadWriteLock();
    FReadWriteLock(const FReadWriteLock&) = delete;
    FReadWriteLock& operator=(const FReadWriteLock&) = delete;
    ~FReadWriteLock();

    void lockRead();
    void unlockRead();
    void lockWrite();
    void unlockWrite();

private:
    bool isWriter() const;

    FCondition readGate;   // readers wait here while a writer is active
    FCondition writeGate;  // writers wait here while others hold the lock
    pthread_mutex_t guard;
    pthread_t writer{};  // meaningful only while writers > 0
    // Changed only with the guard held.
    int32_t readers = 0;
    int32_t writers = 0;
    int32_t readersWaiting = 0;
    int32_t writersWaiting = 0;
};
