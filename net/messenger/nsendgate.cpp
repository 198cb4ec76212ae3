#include "net/messenger/nsendgate.h"

#include "base/threads/workers/fworkclass.h"
#include "net/threads/nimportantmessagethread.h"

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
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!closed && running < maxThreads)
        {
            startThread(job);
            return;
        }
        if (!closed && queued.size() < maxQueued)
        {
            queued.push_back(job);
            return;
        }
    }
    job->release();
}

void NSendGate::finished()
{
    std::lock_guard<std::mutex> guard(lock);
    running--;
    if (!closed && !queued.empty() && running < maxThreads)
    {
        FWorkClass* next = queued.front();
        queued.pop_front();
        startThread(next);
    }
}

void NSendGate::close()
{
    std::deque<FWorkClass*> dropped;
    {
        std::lock_guard<std::mutex> guard(lock);
        closed = true;
        dropped.swap(queued);
    }
    for (FWorkClass* job : dropped)
        job->release();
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
