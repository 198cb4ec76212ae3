/*
 * Exercises the two worker threads with jobs that live on each test's stack and record what the
 * worker does to them. A gated job is held inside its run while the test fills the queue, pauses,
 * cancels or terminates, so the results do not depend on timing. Control passes through
 * conditions: `started` tells the test that a run has begun, `gate` lets it go on, and `released`
 * says the worker has finished with the job. A test has to wait for these before it reads counters
 * or lets its jobs go out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "base/object/cmobject.h"
#include "base/threads/sync/fcondition.h"
#include "base/threads/workers/fpreferworkerthread.h"
#include "base/threads/workers/fworkclass.h"
#include "base/threads/workers/fworkerthread.h"

namespace
{

// The order in which jobs ran, shared by the jobs of one test.
struct RunLog
{
    // Guards `names`: jobs append on the worker's thread while the test reads on its own.
    std::mutex mutex;
    std::vector<std::string> names;

    void add(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.push_back(name);
    }
    // Returns a copy, so the test can compare it after the lock has been dropped.
    std::vector<std::string> get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return names;
    }
};

// A job owned by the test: it counts its calls instead of deleting itself.
// With a gate it waits in run until the test opens it; with
// `stopsOnCancel` a cancel opens the gate.
class TestJob : public FWorkClass
{
public:
    // `log` may be null when a test does not care about order; the run then records no name.
    TestJob(const char* name, RunLog* log, bool gated = false, bool stopsOnCancel = true)
        : name(name), log(log), gated(gated), stopsOnCancel(stopsOnCancel)
    {
    }

    // The argument and the count are stored before `started` is signalled, so a test that has
    // waited for it can read both. The name goes into the log only once the gate is open, and thus
    // before the worker can release the job.
    void run(int32_t argument) override
    {
        lastArgument = argument;
        runs++;
        started.signal();
        if (gated)
            gate.wait();
        if (log)
            log->add(name);
    }
    // Counts first and signals second, so whoever wakes on `released` already sees the new count.
    void release() override
    {
        releases++;
        released.signal();
    }
    // With `stopsOnCancel` false the call is only counted and the gate stays shut, which leaves
    // the test to decide when the run ends. The gate may be signalled before run reaches its wait,
    // so the condition must keep that signal.
    void cancel() override
    {
        cancels++;
        if (stopsOnCancel)
            gate.signal();
    }

    std::string name;
    RunLog* log;
    bool gated;
    bool stopsOnCancel;
    // Atomic because the worker's thread writes these while the test's thread reads them.
    std::atomic<int> runs{0};
    std::atomic<int> releases{0};
    std::atomic<int> cancels{0};
    std::atomic<int32_t> lastArgument{0};
    FCondition gate;
    FCondition started;
    FCondition released;
};

constexpr int32_t kLongWait = 30000;  // ms; only a hang comes near it

// ---------------------------------------------------------------------------
// FWorkerThread

TEST(FWorkerThread, RunsJobsInOrderAndAFrontJobNext)
{
    RunLog log;
    TestJob first("first", &log, true);
    TestJob second("second", &log);
    TestJob third("third", &log);
    TestJob urgent("urgent", &log);
    FWorkerThread* worker = new FWorkerThread("Name Server", 0);
    EXPECT_STREQ(worker->getName(), "Name Server");
    EXPECT_TRUE(worker->addJob(&first, 11));
    // The first job must have left the queue before more are added; otherwise `urgent`, put at the
    // front, could overtake it.
    ASSERT_TRUE(first.started.wait(kLongWait));
    EXPECT_EQ(worker->getPriority(), 0u);
    EXPECT_TRUE(worker->addJob(&second, 12));
    EXPECT_TRUE(worker->addJob(&third, 13));
    EXPECT_TRUE(worker->addJobFront(&urgent, 14));
    // A null job is refused and leaves no entry in the queue.
    EXPECT_FALSE(worker->addJob(nullptr, 0));
    first.gate.signal();
    // `third` is last in the queue, so once it is released the other three have been run and
    // released too.
    ASSERT_TRUE(third.released.wait(kLongWait));
    // While `first` was held the queue became second, third, and the front insert made it urgent,
    // second, third.
    EXPECT_EQ(log.get(), (std::vector<std::string>{"first", "urgent", "second", "third"}));
    for (TestJob* job : {&first, &second, &third, &urgent})
    {
        EXPECT_EQ(job->runs, 1);
        EXPECT_EQ(job->releases, 1);
        EXPECT_EQ(job->cancels, 0);
    }
    EXPECT_EQ(third.lastArgument, 13);
    worker->terminate();
}

TEST(FWorkerThread, TerminateDropsQueuedJobsUnrunAndStopsTheRunningOne)
{
    TestJob running("running", nullptr, true);
    TestJob queued1("queued1", nullptr);
    TestJob queued2("queued2", nullptr);
    FWorkerThread* worker = new FWorkerThread("Worker", 2);
    worker->addJob(&running, 0);
    ASSERT_TRUE(running.started.wait(kLongWait));
    worker->addJob(&queued1, 0);
    worker->addJob(&queued2, 0);
    worker->terminate();  // the running job's cancel lets it return
    // No wait is needed here: a queued job has had its cancel and its release by the time
    // terminate returns.
    for (TestJob* job : {&queued1, &queued2})
    {
        EXPECT_EQ(job->runs, 0);
        EXPECT_EQ(job->cancels, 1);
        EXPECT_EQ(job->releases, 1);
    }
    EXPECT_EQ(running.runs, 1);
    EXPECT_EQ(running.cancels, 1);
    EXPECT_EQ(running.releases, 1);
}

TEST(FWorkerThread, APausedWorkerWaitsBeforeTheNextJobAndResumes)
{
    RunLog log;
    TestJob a("a", &log, true);
    TestJob b("b", &log);
    FWorkerThread* worker = new FWorkerThread("Worker", 2);
    worker->addJob(&a, 0);
    ASSERT_TRUE(a.started.wait(kLongWait));
    worker->pause();
    worker->addJob(&b, 0);
    a.gate.signal();
    ASSERT_TRUE(a.released.wait(kLongWait));
    // A wait that is meant to time out: `b` is queued and the worker is free, so only the pause
    // holds it back.
    EXPECT_FALSE(b.started.wait(100));
    worker->resume();
    ASSERT_TRUE(b.released.wait(kLongWait));
    EXPECT_EQ(log.get(), (std::vector<std::string>{"a", "b"}));

    worker->pause();
    worker->terminate();  // returns once the paused thread has ended
}

TEST(FWorkerThread, ARequeuedJobRunsAgainAfterItsRun)
{
    // Ignores cancel, so the first run cannot end until the test has checked the cancel count and
    // opened the gate itself.
    TestJob job("job", nullptr, true, false);
    TestJob next("next", nullptr);
    FWorkerThread* worker = new FWorkerThread("Worker", 2);
    worker->addJob(&job, 5);
    ASSERT_TRUE(job.started.wait(kLongWait));
    worker->addJob(&next, 0);
    // With true the running job is to be run again instead of being released. It goes ahead of
    // `next`, although `next` was queued before this call.
    worker->cancelCurrentJob(true);
    EXPECT_EQ(job.cancels, 1);
    job.gate.signal();
    ASSERT_TRUE(job.started.wait(kLongWait));  // second run, ahead of `next`
    // The second run is held at the gate again, so these two checks cannot race with it. The
    // single release comes only after the last run: two runs, one release.
    EXPECT_EQ(job.releases, 0);
    EXPECT_EQ(next.runs, 0);
    job.gate.signal();
    ASSERT_TRUE(next.released.wait(kLongWait));
    EXPECT_EQ(job.runs, 2);
    EXPECT_EQ(job.releases, 1);
    worker->terminate();
}

// The first worker gets no job at all, the second has finished its only one and has an empty
// queue; terminate must return for both. A null name reads back as an empty string.
TEST(FWorkerThread, TerminatingAnIdleOrNeverStartedWorkerReturns)
{
    (new FWorkerThread("Worker", 2))->terminate();
    TestJob job("job", nullptr);
    FWorkerThread* worker = new FWorkerThread(nullptr, 2);
    EXPECT_STREQ(worker->getName(), "");
    worker->addJob(&job, 0);
    ASSERT_TRUE(job.released.wait(kLongWait));
    worker->terminate();
}

// Tells the test when terminate's hand-over has destroyed it.
template<class Worker>
class WatchedWorker : public Worker
{
public:
    // The arguments are handed on to the constructor of `Worker`, so one wrapper fits both the
    // worker that takes a name and a priority and the one that takes just a name.
    template<class... Args>
    WatchedWorker(FCondition* destroyed, Args... args) : Worker(args...), destroyed(destroyed)
    {
    }
    // Signals a condition on the test's stack, which is why a test waits for `destroyed` before it
    // returns.
    ~WatchedWorker() override { destroyed->signal(); }

private:
    FCondition* destroyed;
};

// A job that ignores cancel and keeps running past terminate's wait.
class OverrunningJob : public TestJob
{
public:
    OverrunningJob() : TestJob("overrunning", nullptr, true, false) {}
    // The flag is set only after the base run is through, so a release that finds it false came
    // while the job was still running.
    void run(int32_t argument) override
    {
        TestJob::run(argument);
        runReturned = true;
    }
    // The flag is checked before the base call signals `released`; a test woken by that signal
    // therefore reads the final result.
    void release() override
    {
        if (!runReturned)
            releasedWhileRunning = true;
        TestJob::release();
    }
    std::atomic<bool> runReturned{false};
    std::atomic<bool> releasedWhileRunning{false};
};

TEST(FWorkerThread, AJobStillRunningAfterTerminateIsReleasedOnceWhenItsRunReturns)
{
    OverrunningJob job;
    TestJob queued("queued", nullptr);
    FCondition destroyed;
    auto* worker = new WatchedWorker<FWorkerThread>(&destroyed, "Worker", 2);
    worker->addJob(&job, 0);
    ASSERT_TRUE(job.started.wait(kLongWait));
    worker->addJob(&queued, 0);
    worker->terminate();  // gives up waiting after 1000 ms
    EXPECT_EQ(job.cancels, 1);
    // A queued job is dropped at once, even though the running one outlasts the wait.
    EXPECT_EQ(queued.releases, 1);
    EXPECT_FALSE(job.released.wait(500));  // 1.5 s after terminate began
    EXPECT_EQ(job.releases, 0);
    job.gate.signal();
    ASSERT_TRUE(job.released.wait(kLongWait));
    ASSERT_TRUE(destroyed.wait(kLongWait));
    EXPECT_EQ(job.releases, 1);
    EXPECT_FALSE(job.releasedWhileRunning);
}

// ---------------------------------------------------------------------------
// FPreferWorkerThread

TEST(FPreferWorkerThread, RefusesAQueuedKeyAndPrefersAKeyToTheFront)
{
    RunLog log;
    CmObject* keys[4] = {new CmObject, new CmObject, new CmObject, new CmObject};
    TestJob running("k0", &log, true);
    TestJob a("k1", &log);
    TestJob b("k2", &log);
    TestJob c("k3", &log);
    TestJob duplicate("dup", &log);
    FPreferWorkerThread* worker = new FPreferWorkerThread("ForArbeiter");
    EXPECT_TRUE(worker->addKeyedJob(&running, keys[0], 0));
    ASSERT_TRUE(running.started.wait(kLongWait));
    EXPECT_EQ(worker->getPriority(), 0u);
    EXPECT_TRUE(worker->addKeyedJob(&a, keys[1], 1));
    EXPECT_TRUE(worker->addKeyedJob(&b, keys[2], 2));
    EXPECT_TRUE(worker->addKeyedJob(&c, keys[3], 3));
    // Two counts for each key, one held by the test and one by the worker, whether the key's job
    // is running or queued.
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(keys[k]->getRefCount(), 2) << k;

    // A refused job is not taken over, so the same `duplicate` can be added under another key
    // next.
    EXPECT_FALSE(worker->addKeyedJob(&duplicate, keys[2], 9));  // k2 is queued
    EXPECT_TRUE(worker->addKeyedJob(&duplicate, keys[0], 9));   // k0's job is running
    // Three counts: the test's, the running job's and the newly queued job's.
    EXPECT_EQ(keys[0]->getRefCount(), 3);

    // The queue k1, k2, k3, dup becomes k3, k1, k2, dup. The two calls that follow leave this
    // order alone.
    EXPECT_TRUE(worker->prefer(keys[3]));
    CmObject stranger;
    EXPECT_FALSE(worker->prefer(&stranger));
    EXPECT_TRUE(worker->prefer(keys[3]));  // already first

    running.gate.signal();
    ASSERT_TRUE(duplicate.released.wait(kLongWait));
    EXPECT_EQ(log.get(), (std::vector<std::string>{"k0", "k3", "k1", "k2", "dup"}));
    worker->terminate();  // the last key is given back after its job's release
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(keys[k]->getRefCount(), 1) << k;  // back where they started
    for (CmObject* key : keys)
        key->release();
}

TEST(FPreferWorkerThread, PreferOfTheRunningKeyIsTrueAndCancelAllGivesEveryKeyBack)
{
    CmObject* running = new CmObject;
    CmObject* queued = new CmObject;
    TestJob job("job", nullptr, true);
    TestJob waiting("waiting", nullptr);
    TestJob unkeyed("unkeyed", nullptr);
    FPreferWorkerThread* worker = new FPreferWorkerThread("ForArbeiter");
    worker->addKeyedJob(&job, running, 0);
    ASSERT_TRUE(job.started.wait(kLongWait));
    worker->addKeyedJob(&waiting, queued, 0);
    worker->addJob(&unkeyed, 0);
    EXPECT_TRUE(worker->prefer(running));

    worker->cancelAllJobs();
    EXPECT_EQ(job.cancels, 1);
    ASSERT_TRUE(job.released.wait(kLongWait));  // the worker releases it after run
    for (TestJob* dropped : {&waiting, &unkeyed})
    {
        EXPECT_EQ(dropped->runs, 0);
        EXPECT_EQ(dropped->cancels, 1);
        EXPECT_EQ(dropped->releases, 1);
    }
    // Both keys are back to the test's own count before terminate is called.
    EXPECT_EQ(running->getRefCount(), 1);
    EXPECT_EQ(queued->getRefCount(), 1);
    // The dropped job's key is forgotten, so it can no longer be preferred.
    EXPECT_FALSE(worker->prefer(queued));
    worker->terminate();
    running->release();
    queued->release();
}

TEST(FPreferWorkerThread, PauseCancelsTheRunningJobAndHoldsTheNextUntilResume)
{
    TestJob first("first", nullptr, true);
    TestJob second("second", nullptr);
    FPreferWorkerThread* worker = new FPreferWorkerThread("ForArbeiter");
    worker->addJob(&first, 0);
    ASSERT_TRUE(first.started.wait(kLongWait));
    worker->addJob(&second, 0);
    worker->pause();  // the cancel opens first's gate
    EXPECT_EQ(first.cancels, 1);
    ASSERT_TRUE(first.released.wait(kLongWait));
    EXPECT_FALSE(second.started.wait(100));
    worker->resume();
    ASSERT_TRUE(second.released.wait(kLongWait));

    worker->pause();
    worker->terminate();  // a paused worker ends too
}

TEST(FPreferWorkerThread, AJobStillRunningAfterTerminateIsReleasedOnceWhenItsRunReturns)
{
    OverrunningJob job;
    CmObject* key = new CmObject;
    FCondition destroyed;
    auto* worker = new WatchedWorker<FPreferWorkerThread>(&destroyed, "ForArbeiter");
    worker->addKeyedJob(&job, key, 0);
    ASSERT_TRUE(job.started.wait(kLongWait));
    worker->terminate();
    EXPECT_EQ(job.releases, 0);
    // The key is given back by terminate although its job is still running; the same check at the
    // end shows that it is not given back a second time when the run returns.
    EXPECT_EQ(key->getRefCount(), 1);
    job.gate.signal();
    ASSERT_TRUE(job.released.wait(kLongWait));
    ASSERT_TRUE(destroyed.wait(kLongWait));
    EXPECT_EQ(job.releases, 1);
    EXPECT_FALSE(job.releasedWhileRunning);
    EXPECT_EQ(key->getRefCount(), 1);
    key->release();
}

}  // namespace
