/*
 * Runs each job on its own thread up to a limit and keeps the excess in a first-in, first-out
 * queue. Every started job must be matched by one finished() call, which frees its place and gives
 * it to the oldest waiting job. Closing drops the waiting jobs but leaves the running ones alone.
 */
#include "net/messenger/nsendgate.h"

#include "base/threads/workers/fworkclass.h"
#include "net/threads/nimportantmessagethread.h"

NSendGate::NSendGate(int32_t maxThreads, size_t maxQueued) : maxThreads(maxThreads), maxQueued(maxQueued) {}

NSendGate::~NSendGate()
{
    close();
}

void NSendGate::startThread(FWorkClass* job)
{
    running++;
    auto* thread = new NImportantMessageThread(job);
    // Normal priority; a refused priority leaves the system's.
    thread->setPriority(1);
    thread->start("Send Message");
}

void NSendGate::submit(FWorkClass* job)
{
    if (!job)
        return;
    // Released unrun, outside the lock, unless it starts or waits.
    CmRef<FWorkClass> held = CmRef<FWorkClass>::adopt(job);
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!closed && running < maxThreads)
        {
            // detach() gives up the reference, so held releases nothing on return.
            startThread(held.detach());
            return;
        }
        if (!closed && queued.size() < maxQueued)
        {
            queued.push_back(std::move(held));
            return;
        }
    }
}

void NSendGate::finished()
{
    std::lock_guard<std::mutex> guard(lock);
    running--;
    if (!closed && !queued.empty() && running < maxThreads)
    {
        FWorkClass* next = queued.front().detach();
        queued.pop_front();
        startThread(next);
    }
}

void NSendGate::close()
{
    std::deque<CmRef<FWorkClass>> dropped;  // released outside the lock
    {
        std::lock_guard<std::mutex> guard(lock);
        closed = true;
        // The swap empties the queue under the lock; the jobs are released when dropped goes out
        // of scope, after the guard has unlocked.
        dropped.swap(queued);
    }
}

int32_t NSendGate::getRunning() const
{
    std::lock_guard<std::mutex> guard(lock);
    return running;
}

size_t NSendGate::getQueued() const
{
    std::lock_guard<std::mutex> guard(lock);
    return queued.size();
}
