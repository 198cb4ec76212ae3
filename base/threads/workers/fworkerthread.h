#pragma once

#include <atomic>
#include <cstdint>

#include "base/text/fstring.h"
#include "base/threads/sync/fcondition.h"
#include "base/threads/sync/flockedlist.h"
#include "base/threads/workers/fthread.h"
#include "base/threads/workers/iworkerthread.h"

struct FJobRecord;

// Runs jobs one after another, first in first out, on a background thread of
// its own that starts with the first job. addJobFront puts a job first.
//
// A worker ends only through terminate(), which also destroys it; it is
// created with new and never destroyed otherwise while its thread runs.
class FWorkerThread : public FThread, public IWorkerThread
{
public:
    // The thread does not start yet; it gets `priorityClass` when it does.
    FWorkerThread(const char* name, int32_t priorityClass);
    // Frees the list and the conditions; it neither ends the thread nor
    // releases queued jobs (terminate does both).
    ~FWorkerThread() override;

    int32_t run() override;
    const char* getName() const override { return name.text() ? name.text() : ""; }

    // Queues the job last (first) and starts the thread with the first job.
    // True; false only for a null job, which is not queued.
    bool addJob(FWorkClass* job, int32_t argument) override;
    virtual bool addJobFront(FWorkClass* job, int32_t argument);
    // Asks the running job to stop, drops every queued job (cancel, then
    // release), wakes the worker wherever it waits and waits up to 1000 ms
    // for its thread to end; then the object destroys itself. A job still
    // running then is never freed under its run: the worker releases it when
    // run returns, and the object is destroyed after its thread has ended.
    void terminate() override;
    // The job in hand is finished; the next waits until resume.
    void pause() override;
    void resume() override;

    // Asks the running job to stop. With `requeue` its record goes back to
    // the front of the list, so it runs again after its present run returns;
    // without, it is released as usual when its run returns.
    void cancelCurrentJob(bool requeue);

private:
    bool queue(FWorkClass* job, int32_t argument, bool first);
    // Takes the first record and makes it current, as one step under the
    // list lock.
    FJobRecord* takeNext();
    // Releases the current job, unless it was requeued meanwhile.
    void finishCurrent();

    FCondition wake;       // signalled when a job arrives and at termination
    FCondition pauseGate;  // a paused worker waits here
    FLockedList jobs;      // FJobRecord*
    std::atomic<bool> notStarted{true};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};
    int32_t priorityClass;
    // Both guarded by the list lock. `current` is the record the worker
    // releases after its run; `running` the record whose run executes, which
    // differs from current once the job was requeued.
    FJobRecord* current = nullptr;
    FJobRecord* running = nullptr;
    FString name;
};
