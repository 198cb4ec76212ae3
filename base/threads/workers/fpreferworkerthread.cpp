/*
 * Runs queued jobs one at a time on a thread that the first accepted job starts. The worker takes
 * a record and its key under the queue lock, runs the job outside it, and clears current and
 * currentKey under it again, so other threads can see what is running. With nothing to do, or
 * while paused, it sleeps on wake; resume, cancelAllJobs and terminate change the flags first and
 * signal afterwards.
 */
#include "base/threads/workers/fpreferworkerthread.h"

#include "base/object/cmobject.h"
#include "base/threads/workers/fjobrecord.h"
#include "base/threads/workers/fthreadreaper.h"
#include "base/threads/workers/fworkclass.h"

FPreferWorkerThread::FPreferWorkerThread(const char* name) : name(name) {}

FPreferWorkerThread::~FPreferWorkerThread() = default;

bool FPreferWorkerThread::addKeyedJob(FWorkClass* job, CmObject* key, int32_t argument)
{
    if (!job)
        return false;
    // The lock spans the key test and the append, so two callers cannot both queue the same key.
    queue.lock();
    if (key && queue.containsKey(key))
    {
        queue.unlock();
        return false;
    }
    if (key)
        key->incrementRefCount();
    queue.addLast(new FJobRecord{job, argument}, key);
    if (notStarted.exchange(false))
    {
        setPriority(0);
        start("ForArbeiter");
    }
    // A busy or paused worker comes back to the queue by itself.
    if (!paused && !current)
        wake.signalAll();
    queue.unlock();
    return true;
}

bool FPreferWorkerThread::addJob(FWorkClass* job, int32_t argument)
{
    return addKeyedJob(job, nullptr, argument);
}

bool FPreferWorkerThread::prefer(const CmObject* key)
{
    queue.lock();
    const bool result = (key && key == currentKey) || queue.moveToFront(key);
    queue.unlock();
    return result;
}

void FPreferWorkerThread::waitForWake()
{
    wake.wait();
    // The reset comes before run tests its state again, so a signal given after that test is not
    // wiped out.
    wake.reset();
}

int32_t FPreferWorkerThread::run()
{
    // Every wake-up leads back to the stop test, so a worker woken by
    // terminate never goes to sleep again.
    for (;;)
    {
        if (stopRequested)
            return 0;
        if (paused)
        {
            waitForWake();
            continue;
        }
        queue.lock();
        CmObject* key = nullptr;
        FJobRecord* record = queue.removeFirst(&key);
        current = record;
        currentKey = key;
        queue.unlock();
        if (!record)
        {
            waitForWake();
            continue;
        }
        record->job->run(record->argument);
        record->job->release();
        queue.lock();
        delete record;
        current = nullptr;
        // dropQueuedJobs may have given this reference back during the run and cleared currentKey;
        // the test keeps it from being given back twice.
        if (currentKey)
            currentKey->decrementRefCount();
        currentKey = nullptr;
        queue.unlock();
    }
}

void FPreferWorkerThread::dropQueuedJobs()
{
    queue.lock();
    if (current)
        current->job->cancel();
    if (currentKey)
    {
        currentKey->decrementRefCount();
        currentKey = nullptr;
    }
    CmObject* key = nullptr;
    while (FJobRecord* record = queue.removeFirst(&key))
    {
        record->job->cancel();
        record->job->release();
        delete record;
        if (key)
            key->decrementRefCount();
    }
    queue.unlock();
}

void FPreferWorkerThread::cancelAllJobs()
{
    paused = false;
    dropQueuedJobs();
    wake.signalAll();
}

void FPreferWorkerThread::terminate()
{
    stopRequested = true;
    cancelAllJobs();
    // A worker that never got a job has no thread, so join answers true at once.
    if (join(1000))
    {
        delete this;
        return;
    }
    destroyWhenEnded(this);
}

void FPreferWorkerThread::pause()
{
    queue.lock();
    if (current)
        current->job->cancel();
    paused = true;
    queue.unlock();
}

void FPreferWorkerThread::resume()
{
    if (paused)
    {
        paused = false;
        wake.signalAll();
    }
}
