/*
 * Runs an object's run() on a POSIX thread and ends it by a handshake of semaphores. start creates
 * the semaphores before the thread that uses them; stop clears the running flag, wakes a thread
 * blocked in waitStart, waits for the done signal, joins and only then destroys them.
 */
#include "plugin/system/athread.h"

#include "platform/threads/platformsemaphore.h"
#include "platform/threads/platformthread.h"

AThread::~AThread()
{
    if (isRunning())
        stop();
}

void* AThread::threadEntry(void* argument)
{
    auto* thread = static_cast<AThread*>(argument);
    thread->run();
    thread->signalDone();
    return nullptr;
}

bool AThread::start()
{
    if (isRunning())
        return true;
    // Set before the thread exists, so a run() that checks at once does not find the flag still 0;
    // a failed start resets it.
    running.store(1);
    startSignal = platform::createSemaphore(0);
    doneSignal = platform::createSemaphore(0);
    sleepSignal = platform::createSemaphore(0);
    if (startSignal && doneSignal && sleepSignal && pthread_create(&handle, nullptr, &AThread::threadEntry, this) == 0)
        return true;
    destroySemaphores();
    running.store(0);
    return false;
}

void AThread::stop()
{
    if (!isRunning())
        return;
    // Cleared before the signal, so a thread woken in waitStart gets false.
    running.store(0);
    signalStart();
    waitDone();
    // The done signal comes from inside the thread, which may still be in signalDone; joining lets
    // it finish before its semaphore goes.
    platform::joinThread(handle, -1);
    destroySemaphores();
}

bool AThread::isRunning() const
{
    return running.load() != 0;
}

void AThread::signalStart()
{
    if (startSignal)
        platform::signalSemaphore(startSignal);
}

bool AThread::waitStart()
{
    if (startSignal)
        platform::waitSemaphore(startSignal, -1);
    return isRunning();
}

void AThread::signalDone()
{
    platform::signalSemaphore(doneSignal);
}

void AThread::waitDone()
{
    if (doneSignal)
        platform::waitSemaphore(doneSignal, -1);
}

void AThread::lock()
{
    mutex.lock();
}

void AThread::unlock()
{
    mutex.unlock();
}

void AThread::sleep(int32_t milliseconds)
{
    if (milliseconds <= 0 || !sleepSignal)
        return;
    platform::waitSemaphore(sleepSignal, milliseconds < kMaxSleepMilliseconds ? milliseconds : kMaxSleepMilliseconds);
}

void AThread::destroySemaphores()
{
    platform::destroySemaphore(startSignal);
    platform::destroySemaphore(doneSignal);
    platform::destroySemaphore(sleepSignal);
    startSignal = nullptr;
    doneSignal = nullptr;
    sleepSignal = nullptr;
}
