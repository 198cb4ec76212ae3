#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "base/object/cmref.h"

class FWorkClass;

// Bounds the messenger's "Send Message" threads: a job submitted while the
// limit is reached waits in a queue (itself bounded; a job beyond it is
// dropped) and starts when a running job reports that it finished. Shared by
// the messenger and its jobs, so a job may finish after the messenger is
// gone.
class NSendGate
{
public:
    NSendGate(int32_t maxThreads, size_t maxQueued);
    NSendGate(const NSendGate&) = delete;
    NSendGate& operator=(const NSendGate&) = delete;
    // Releases the jobs still queued.
    ~NSendGate();

    // Runs the job on a thread of its own, or queues it; a closed gate or a
    // full queue releases it unrun. The gate owns the job from here on.
    void submit(FWorkClass* job);
    // Called by each job at the end of its run: starts the next queued job.
    void finished();
    // Releases the queued jobs; later jobs are released unrun.
    void close();

    int32_t getRunning() const;
    size_t getQueued() const;

private:
    // Under the lock.
    void startThread(FWorkClass* job);

    mutable std::mutex lock;
    std::deque<CmRef<FWorkClass>> queued;
    int32_t running = 0;
    int32_t maxThreads;
    size_t maxQueued;
    bool closed = false;
};
