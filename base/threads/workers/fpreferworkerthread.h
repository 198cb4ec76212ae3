#pragma once

#include <atomic>
#include <cstdint>

#include "base/text/fstring.h"
#include "base/threads/sync/fcondition.h"
#include "base/threads/workers/fkeyedjoblist.h"
#include "base/threads/workers/fthread.h"
#include "base/threads/workers/iworkerthread.h"

class CmObject;
struct FJobRecord;

// A worker thread whose jobs may carry a key object: at most one queued job
// per key, and the job of a key can be moved to the front ("preferred"). The
// thread starts with the first job and runs in priority class 0.
//
// A queued key holds one reference, taken when its job is added and given
// back when the job has run or is dropped. Like FWorkerThread it ends only
// through terminate(), which destroys it.
class FPreferWorkerThread : public FThread, public IWorkerThread
{
public:
    explicit FPreferWorkerThread(const char* name);
    ~FPreferWorkerThread() override;

    int32_t run() override;
    const char* getName() const override { return name.text() ? name.text() : ""; }

    // False, and nothing added (the caller keeps its job), when a queued job
    // already has the key, or for a null job. A key whose job is running
    // counts as free again.
    bool addKeyedJob(FWorkClass* job, CmObject* key, int32_t argument);
    // A job without key.
    bool addJob(FWorkClass* job, int32_t argument) override;
    // True when the key is the running job's, or its queued job is now first;
    // false when the key is not queued.
    bool prefer(const CmObject* key);
    // Drops every queued job (cancel, release, the key given back) and asks
    // the running job to stop; the worker releases that one when its run
    // returns. Also ends a pause.
    void cancelAllJobs();
    // cancelAllJobs, then waits up to 1000 ms for the thread to end; the
    // object then destroys itself, after its thread has ended.
    void terminate() override;
    // Asks the running job to stop; the worker waits before the next job.
    void pause() override;
    void resume() override;

private:
    void dropQueuedJobs();
    void waitForWake();

    FCondition wake;  // new jobs, resume and termination
    FKeyedJobList queue;
    std::atomic<bool> notStarted{true};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> paused{false};
    // Guarded by the queue lock.
    FJobRecord* current = nullptr;
    CmObject* currentKey = nullptr;
    FString name;
};
