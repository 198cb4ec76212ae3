/*
 * Feeds jobs from a locked list to one background thread, started by the first job. Each round of
 * run takes a record, runs it outside the lock and lets finishCurrent release it, then waits at
 * pauseGate if a pause was asked for. The pointers current and running part only when
 * cancelCurrentJob requeues a job during its run: current then becomes null, while running still
 * names the record in use.
 */
#include "base/threads/workers/fworkerthread.h"

#include <new>

#include "base/threads/workers/fjobrecord.h"
#include "base/threads/workers/fthreadreaper.h"
#include "base/threads/workers/fworkclass.h"

FWorkerThread::FWorkerThread(const char* name, int32_t priorityClass) : priorityClass(priorityClass), name(name) {}

FWorkerThread::~FWorkerThread() = default;

bool FWorkerThread::queue(FWorkClass* job, int32_t argument, bool first)
{
    if (!job)
        return false;
    FJobRecord* record = new FJobRecord{job, argument};
    if (first)
        jobs.addFirst(record);
    else
        jobs.addLast(record);
    // The exchange lets exactly one caller start the thread, even when several add their first
    // jobs together.
    if (notStarted.exchange(false))
    {
        // The class is in place before the body runs.
        setPriority(static_cast<uint32_t>(priorityClass));
        start("Worker Thread");
    }
    wake.signalAll();
    return true;
}

bool FWorkerThread::addJob(FWorkClass* job, int32_t argument)
{
    return queue(job, argument, false);
}

bool FWorkerThread::addJobFront(FWorkClass* job, int32_t argument)
{
    return queue(job, argument, true);
}

FJobRecord* FWorkerThread::takeNext()
{
    jobs.lock();
    current = static_cast<FJobRecord*>(jobs.removeFirst());
    running = current;
    FJobRecord* record = current;
    jobs.unlock();
    return record;
}

void FWorkerThread::finishCurrent()
{
    jobs.lock();
    // Null here means the job was requeued during its run and must survive for the next one.
    // Releasing under the lock keeps cancelCurrentJob and terminate from calling cancel on a
    // released job.
    if (current)
    {
        current->job->release();
        delete current;
        current = nullptr;
    }
    running = nullptr;
    jobs.unlock();
}

int32_t FWorkerThread::run()
{
    for (;;)
    {
        if (stopRequested)
            return 0;
        FJobRecord* record = takeNext();
        if (!record)
        {
            wake.wait();
            continue;
        }
        record->job->run(record->argument);
        finishCurrent();
        if (paused)
        {
            pauseGate.wait();
            if (stopRequested)
                return 0;
        }
    }
}

void FWorkerThread::terminate()
{
    stopRequested = true;
    paused = false;
    jobs.lock();
    if (current)
        current->job->cancel();
    while (FJobRecord* record = static_cast<FJobRecord*>(jobs.removeFirst()))
    {
        record->job->cancel();
        if (record == running)
        {
            // Requeued while its run still executes: the worker releases it
            // when that run returns.
            current = record;
            continue;
        }
        record->job->release();
        delete record;
    }
    jobs.unlock();
    wake.signalAll();
    // The worker may be asleep on either condition, so both are signalled, after stopRequested is
    // set.
    pauseGate.signalAll();
    if (join(1000))
    {
        delete this;
        return;
    }
    destroyWhenEnded(this);
}

void FWorkerThread::pause()
{
    if (!paused)
    {
        // Reset before the flag is raised: in the other order, a resume between the two steps
        // would have its signal erased and the worker would stay at the gate.
        pauseGate.reset();
        paused = true;
    }
}

void FWorkerThread::resume()
{
    if (paused)
    {
        paused = false;
        pauseGate.signalAll();
    }
}

void FWorkerThread::cancelCurrentJob(bool requeue)
{
    jobs.lock();
    if (current)
    {
        current->job->cancel();
        if (requeue)
        {
            jobs.addFirst(current);
            current = nullptr;
        }
    }
    jobs.unlock();
}
