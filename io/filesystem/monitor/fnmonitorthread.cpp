/*
 * Sets up the mutex with the object and destroys it with it. stop stores the flag before it
 * signals, so a waiter woken by the signal already finds isStopping true.
 */
#include "io/filesystem/monitor/fnmonitorthread.h"

#include "base/threads/sync/fmutex.h"

FNMonitorThread::FNMonitorThread(FNFileSystemMonitor* owner) : owner(owner)
{
    initRecursiveMutex(&lock, "FNMonitorThread");
}

FNMonitorThread::~FNMonitorThread()
{
    destroyMutex(&lock);
}

const char* FNMonitorThread::getName() const
{
    return "File system monitor";
}

int32_t FNMonitorThread::run()
{
    return 0;
}

void FNMonitorThread::stop()
{
    stopFlag.store(1);
    wakeUp.signal();
}
