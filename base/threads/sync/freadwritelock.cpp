#include "base/threads/sync/freadwritelock.h"

#include "base/threads/sync/fmutex.h"

FReadWriteLock::FReadWriteLock()
{
    initRecursiveMutex(&guard, "FLock");
}

FReadWriteLock::~FReadWriteLock()
{
    destroyMutex(&guard);
}

bool FReadWriteLock::isWriter() const
{
    return writers > 0 && pthread_equal(writer, pthread_self());
}

// Waiting happens outside the guard, on a gate whose remembered signal keeps
// a wake-up that comes between releasing the guard and starting the wait.
// That memory holds one signal only; when several threads are between the
// two, the first one through passes the wake-up on to those still counted as
// waiting, so none of them sleeps on while the lock is free.

void FReadWriteLock::lockRead()
{
    lockMutex(&guard);
    while (writers > 0 && !isWriter())
    {
        readersWaiting += 1;
        unlockMutex(&guard);
        readGate.wait();
        lockMutex(&guard);
        readersWaiting -= 1;
    }
    readers += 1;
    if (readersWaiting > 0)
        readGate.signalAll();
    unlockMutex(&guard);
}

void FReadWriteLock::lockWrite()
{
    lockMutex(&guard);
    while (readers > 0 || (writers > 0 && !isWriter()))
    {
        writersWaiting += 1;
        unlockMutex(&guard);
        writeGate.wait();
        lockMutex(&guard);
        writersWaiting -= 1;
    }
    writer = pthread_self();
    writers += 1;
    unlockMutex(&guard);
}

void FReadWriteLock::unlockRead()
{
    lockMutex(&guard);
    readers -= 1;
    if (writersWaiting > 0)
        writeGate.signalAll();
    unlockMutex(&guard);
}

void FReadWriteLock::unlockWrite()
{
    lockMutex(&guard);
    writers -= 1;
    if (writersWaiting > 0)
        writeGate.signalAll();
    if (readersWaiting > 0)
        readGate.signalAll();
    unlockMutex(&guard);
}
