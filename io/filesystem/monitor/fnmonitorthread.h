#pragma once
// FNMonitorThread: the thread class of the file-system monitor. The monitor
// receives the native file system's own announcements and polls nothing, so
// no code starts this thread; its body returns at once.

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "base/threads/sync/fcondition.h"
#include "base/threads/workers/fthread.h"

class FNFileSystemMonitor;

class FNMonitorThread : public FThread
{
public:
    explicit FNMonitorThread(FNFileSystemMonitor* owner);
    FNMonitorThread(const FNMonitorThread&) = delete;
    FNMonitorThread& operator=(const FNMonitorThread&) = delete;
    ~FNMonitorThread() override;

    // "File system monitor".
    const char* getName() const override;
    // 0 at once.
    int32_t run() override;
    // Sets the stop flag and wakes the thread.
    void stop();

    bool isStopping() const { return stopFlag.load() != 0; }
    FNFileSystemMonitor* getOwner() const { return owner; }

private:
    FNFileSystemMonitor* owner;
    std::atomic<int32_t> stopFlag{0};
    FCondition wakeUp;
    pthread_mutex_t lock;
};
