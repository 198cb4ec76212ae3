#pragma once
// AThread: the engine's worker thread with a semaphore hand-shake. A derived
// class supplies run(); the owner hands out jobs with signalStart, and run
// loops on waitStart, which answers false once the thread is stopping:
//
//     void run() override
//     {
//         while (waitStart())
//             doOneJob();
//     }
//
// start makes the three semaphores (count 0) and the thread, which calls run
// and then signalDone. stop clears the running flag, wakes a run that waits
// for a job, waits until run has returned and collects the thread; run must
// therefore return by itself once isRunning answers false. A derived class
// whose run uses its own members calls stop in its own destructor (the base
// destructor stops too, but by then the derived part is gone).
//
// lock and unlock guard what the owner and the thread share. start, stop
// and the destructor belong to the owner's thread.

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace platform
{
struct Semaphore;
}

class AThread
{
public:
    // The longest sleep in milliseconds; the wait is given to the platform
    // as nanoseconds within one second.
    static constexpr int32_t kMaxSleepMilliseconds = 999;

    AThread() = default;
    // Stops the thread when it runs.
    virtual ~AThread();
    AThread(const AThread&) = delete;
    AThread& operator=(const AThread&) = delete;

    // True when running afterwards: at once when already running, else when
    // the semaphores and the thread were made (on a failure everything made
    // is destroyed again and the flag cleared).
    virtual bool start();
    // Only when running: clears the flag, signals startSignal so that a run
    // waiting for a job wakes, waits for doneSignal, collects the thread and
    // destroys the semaphores.
    virtual void stop();
    virtual bool isRunning() const;

    // Signals startSignal (when it exists).
    virtual void signalStart();
    // Waits on startSignal (when it exists), then answers isRunning.
    virtual bool waitStart();
    virtual void signalDone();
    virtual void waitDone();

    virtual void lock();
    virtual void unlock();
    // Waits on sleepSignal for milliseconds (clamped to 1 ... 999); 0 or less
    // returns at once.
    virtual void sleep(int32_t milliseconds);

    // The thread's work.
    virtual void run() = 0;

private:
    static void* threadEntry(void* argument);
    void destroySemaphores();

    pthread_t handle{};
    std::mutex mutex;
    platform::Semaphore* startSignal = nullptr;
    platform::Semaphore* doneSignal = nullptr;
    platform::Semaphore* sleepSignal = nullptr;
    std::atomic<uint8_t> running{0};
};
