/*
 * Exercises locks, conditions, semaphores, barriers and threads with real concurrency. Where a
 * thread must be blocked before the next step, a test polls the condition's waiter count or, for
 * the read-write lock, sleeps briefly and checks that nobody got in; too short a sleep can hide an
 * error but not invent one. Results from other threads are atomic or are read only after a join.
 * Real-time scheduling may be refused by the system, so its tests first ask whether it is allowed
 * or force the refusal in a child process.
 */
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/threads/sync/fbarrier.h"
#include "base/threads/sync/fcondition.h"
#include "base/threads/workers/fexception.h"
#include "base/threads/sync/fmutex.h"
#include "base/threads/sync/freadwritelock.h"
#include "base/threads/sync/fsemaphore.h"
#include "base/threads/workers/fthread.h"
#include "platform/threads/platformthread.h"

// Reads the condition's counters under its own mutex, since waiting and signalling threads change
// them concurrently. A value can be out of date as soon as it is returned, so tests rely on it
// only when no other thread is about to change it or when they poll.
struct FConditionInspector
{
    static int32_t signalled(FCondition& condition)
    {
        pthread_mutex_lock(&condition.mutex);
        const int32_t value = condition.signalled;
        pthread_mutex_unlock(&condition.mutex);
        return value;
    }
    static int32_t waiters(FCondition& condition)
    {
        pthread_mutex_lock(&condition.mutex);
        const int32_t value = condition.waiters;
        pthread_mutex_unlock(&condition.mutex);
        return value;
    }
};

namespace
{

using Clock = std::chrono::steady_clock;

// The cast drops fractions, so a check for at least 100 passes only after 100 full milliseconds.
int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Returns once at least this many threads are registered as waiting. Without it a signal could
// come first and be stored, and the test would no longer cover the waking of a blocked thread.
// There is no time limit.
void waitForWaiters(FCondition& condition, int32_t count)
{
    while (FConditionInspector::waiters(condition) < count)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// ---------------------------------------------------------------------------
// Mutex functions

TEST(FMutex, IsRecursiveAndExcludesOtherThreadsUntilFullyUnlocked)
{
    pthread_mutex_t mutex;
    initRecursiveMutex(&mutex, "FLock");
    lockMutex(&mutex);
    EXPECT_TRUE(tryLockMutex(&mutex));  // the holder may take it again
    // The attempt needs a thread of its own, because on a recursive mutex the holder's attempt
    // succeeds anyway. A lock obtained here is given back by the same thread, so the probe leaves
    // the mutex as it found it.
    auto otherThreadGetsIt = [&]
    {
        bool got = false;
        std::thread other(
            [&]
            {
                got = tryLockMutex(&mutex);
                if (got)
                    unlockMutex(&mutex);
            });
        other.join();
        return got;
    };
    EXPECT_FALSE(otherThreadGetsIt());
    unlockMutex(&mutex);
    EXPECT_FALSE(otherThreadGetsIt());  // still held once
    unlockMutex(&mutex);
    EXPECT_TRUE(otherThreadGetsIt());
    destroyMutex(&mutex);
}

// ---------------------------------------------------------------------------
// FCondition

TEST(FCondition, ASignalWithNobodyWaitingLetsOnlyTheNextWaitPass)
{
    FCondition condition;
    // With nobody waiting the signal is stored: the count becomes 1, the next wait takes it back
    // to 0 and returns, and the wait after that runs out.
    condition.signal();
    EXPECT_EQ(FConditionInspector::signalled(condition), 1);
    const auto start = Clock::now();
    EXPECT_TRUE(condition.wait(5000));
    EXPECT_LT(millisecondsSince(start), 5000);  // it did not run out
    EXPECT_EQ(FConditionInspector::signalled(condition), 0);
    EXPECT_FALSE(condition.wait(50));

    // -1 is the wait without a time limit.
    condition.signal();
    EXPECT_TRUE(condition.wait(-1));
    condition.signal();
    condition.wait();
    EXPECT_EQ(FConditionInspector::signalled(condition), 0);

    condition.signal();
    // Drops the stored signal, so the following wait has nothing to consume.
    condition.reset();
    EXPECT_FALSE(condition.wait(20));
}

TEST(FCondition, SignalAllFreesEveryWaiterAndLeavesTheCountAtZero)
{
    FCondition condition;
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; i++)
        waiters.emplace_back(
            [&, i]
            {
                // The three threads cover the three forms of wait: without an argument, with -1,
                // and with a limit far longer than the test should take.
                if (i == 0)
                    condition.wait();
                else
                    EXPECT_TRUE(condition.wait(i == 1 ? -1 : 60000));
                passed++;
            });
    waitForWaiters(condition, 3);
    condition.signalAll();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(passed, 3);
    EXPECT_EQ(FConditionInspector::signalled(condition), 0);
    EXPECT_EQ(FConditionInspector::waiters(condition), 0);
    // A signal left over from signalAll would let this wait pass.
    EXPECT_FALSE(condition.wait(20));
}

TEST(FCondition, ASignalLetsOneOfTwoWaitersThrough)
{
    FCondition condition;
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; i++)
        waiters.emplace_back(
            [&]
            {
                condition.wait();
                passed++;
            });
    waitForWaiters(condition, 2);
    condition.signal();
    // First one waiter has to be through; the 30 ms after that give the second one time to slip
    // through on the same signal, which would make the count 2.
    while (passed < 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(passed, 1);
    condition.signal();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(passed, 2);
}

TEST(FCondition, ATimedWaitWithoutASignalRunsOutAndLeavesNoWakeUp)
{
    FCondition condition;
    const auto start = Clock::now();
    // A limit above one second, so that both the whole second and the remaining 500 ms have to be
    // counted.
    EXPECT_FALSE(condition.wait(1500));
    EXPECT_GE(millisecondsSince(start), 1500);
    EXPECT_EQ(FConditionInspector::signalled(condition), 0);
}

TEST(FCondition, AWaiterThatTimesOutBesideAnotherDoesNotStealItsSignal)
{
    FCondition condition;
    std::atomic<bool> longWaiterPassed{false};
    std::thread longWaiter(
        [&]
        {
            condition.wait();
            longWaiterPassed = true;
        });
    waitForWaiters(condition, 1);
    // Times out while the other thread goes on waiting. Leaving must neither store a signal, which
    // would free the long waiter early, nor upset the count of waiters so that the signal below
    // misses it.
    EXPECT_FALSE(condition.wait(30));
    EXPECT_EQ(FConditionInspector::signalled(condition), 0);
    EXPECT_FALSE(longWaiterPassed);
    condition.signal();
    longWaiter.join();
    EXPECT_TRUE(longWaiterPassed);
}

// ---------------------------------------------------------------------------
// FSemaphore, FBarrier, FException

TEST(FSemaphore, CountsAndWakesAndAnInvalidOneRefuses)
{
    // A negative start count makes the semaphore invalid. Its wait fails and its signal does
    // nothing, so it does not become usable later.
    FSemaphore invalid(-1);
    EXPECT_FALSE(invalid.isValid());
    EXPECT_FALSE(invalid.wait(0));
    invalid.signal(3);
    EXPECT_FALSE(invalid.wait(0));

    FSemaphore semaphore(0);
    ASSERT_TRUE(semaphore.isValid());
    // Adds nothing, so the poll with limit 0 still fails; after signal(2) exactly two polls
    // succeed.
    semaphore.signal(0);
    EXPECT_FALSE(semaphore.wait(0));
    semaphore.signal(2);
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_TRUE(semaphore.wait(0));
    EXPECT_FALSE(semaphore.wait(30));

    // The signal may come before or after the wait begins. Because the count is kept, either order
    // lets the wait return.
    std::thread signaller([&] { semaphore.signal(1); });
    EXPECT_TRUE(semaphore.wait(-1));
    signaller.join();
}

TEST(FBarrier, APartyOfOnePassesAtOnceAndLargerPartiesMeetEveryCycle)
{
    FBarrier single(1);
    for (int i = 0; i < 3; i++)
        single.wait();  // never blocks, so the count is back at 0 each time

    constexpr int kParties = 3;
    constexpr int kCycles = 5;
    FBarrier barrier(kParties);
    std::atomic<int> arrivals[kCycles] = {};
    std::atomic<bool> sawAnIncompleteCycle{false};
    std::vector<std::thread> parties;
    for (int p = 0; p < kParties; p++)
        parties.emplace_back(
            [&]
            {
                for (int cycle = 0; cycle < kCycles; cycle++)
                {
                    // Raised before the wait, so whoever leaves the barrier must see all 3
                    // arrivals of this cycle; a smaller number means it opened too early. Each
                    // thread adds one per cycle, so the number cannot go past 3. Running 5 cycles
                    // on one barrier also covers a fast thread that arrives again while others are
                    // still leaving.
                    arrivals[cycle]++;
                    barrier.wait();
                    if (arrivals[cycle] != kParties)
                        sawAnIncompleteCycle = true;
                }
            });
    for (auto& party : parties)
        party.join();
    EXPECT_FALSE(sawAnIncompleteCycle);
}

TEST(FException, KeepsTheCodeAndAtMost254Characters)
{
    // Declared before the table, whose last row points into its buffer: 300 characters go in and
    // 254 are kept.
    const std::string longText(300, 'x');
    struct Case
    {
        const char* text;
        std::string kept;
    } cases[] = {
        {"disk full", "disk full"},
        {"", ""},
        {nullptr, ""},
        {longText.c_str(), std::string(254, 'x')},
    };
    for (const auto& c : cases)
    {
        FException exception(-7, c.text);
        EXPECT_EQ(exception.getCode(), -7);
        EXPECT_EQ(std::string(exception.getText()), c.kept);
    }
}

// ---------------------------------------------------------------------------
// FReadWriteLock

TEST(FReadWriteLock, TheWriterReentersAndOtherReadersWaitForItsLastUnlock)
{
    // One thread collects three holds, two for writing and one for reading, and gives them back
    // one at a time. The other reader may enter only after the last of them.
    FReadWriteLock lock;
    lock.lockWrite();
    lock.lockWrite();
    lock.lockRead();  // none of these block the writing thread

    std::atomic<bool> readerIn{false};
    std::thread reader(
        [&]
        {
            lock.lockRead();
            readerIn = true;
            lock.unlockRead();
        });
    lock.unlockRead();
    lock.unlockWrite();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(readerIn);  // one write lock is still held
    lock.unlockWrite();
    reader.join();
    EXPECT_TRUE(readerIn);
}

TEST(FReadWriteLock, ReadersShareAndAWriterWaitsForThemAll)
{
    FReadWriteLock lock;
    lock.lockRead();
    lock.lockRead();
    std::atomic<bool> writerIn{false};
    std::thread writer(
        [&]
        {
            lock.lockWrite();
            writerIn = true;
            lock.unlockWrite();
        });
    // Joined while this thread still holds its two read locks and the writer may already be
    // queued. If a queued writer kept new readers out, that join would never return.
    std::thread otherReader(
        [&]
        {
            lock.lockRead();  // a waiting writer does not hold readers back
            lock.unlockRead();
        });
    otherReader.join();
    lock.unlockRead();
    // One of the two read locks is still held, so the writer must not get in however long this
    // lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(writerIn);
    lock.unlockRead();
    writer.join();
    EXPECT_TRUE(writerIn);
}

TEST(FReadWriteLock, ReadersQueuedBehindAWriterAllGetInWhenItLeaves)
{
    // Several readers may be between announcing that they wait and starting
    // to wait when the writer leaves; every one of them must get in. A lost
    // wake-up hangs a round, which the watchdog turns into a failure.
    FCondition finished;
    std::thread rounds(
        [&]
        {
            for (int round = 0; round < 500; round++)
            {
                // A new lock for each round gives all 500 the same starting state. The moment in
                // question is short, hence the many repetitions.
                FReadWriteLock lock;
                lock.lockWrite();
                std::vector<std::thread> readers;
                for (int i = 0; i < 4; i++)
                    readers.emplace_back(
                        [&]
                        {
                            lock.lockRead();
                            lock.unlockRead();
                        });
                // Lets some readers reach the lock before it opens without fixing how far each one
                // gets, so the rounds differ in timing.
                std::this_thread::yield();
                lock.unlockWrite();
                for (auto& reader : readers)
                    reader.join();
            }
            finished.signal();
        });
    if (!finished.wait(120000))
    {
        ADD_FAILURE() << "a reader never got in";
        // Leaves the process at once because the rounds thread is stuck: joining it would hang as
        // well, and destroying a joinable std::thread calls terminate.
        std::_Exit(1);
    }
    rounds.join();
}

TEST(FReadWriteLock, WritersExcludeEachOtherAndReaders)
{
    FReadWriteLock lock;
    // A plain int on purpose of the check: two writers inside at once could lose an increment, and
    // the total would miss 2 times 400.
    int shared = 0;  // written only under the write lock
    std::atomic<int> activeWriters{0};
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; t++)
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < 400; i++)
                {
                    // Threads 0 and 1 write, threads 2 to 5 read.
                    if (t < 2)
                    {
                        lock.lockWrite();
                        // fetch_add returns the value before the addition, so anything but 0 means
                        // another writer is inside.
                        if (activeWriters.fetch_add(1) != 0)
                            overlap = true;
                        shared++;
                        // Lowered before the unlock; otherwise the next thread to enter could
                        // still see this writer and report an overlap that never happened.
                        activeWriters--;
                        lock.unlockWrite();
                    }
                    else
                    {
                        lock.lockRead();
                        if (activeWriters != 0)
                            overlap = true;
                        lock.unlockRead();
                    }
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_FALSE(overlap);
    EXPECT_EQ(shared, 800);
}

// ---------------------------------------------------------------------------
// FThread

class BlockingThread : public FThread
{
public:
    int32_t run() override
    {
        // Keeps the body running until the test signals, so a join with a limit is sure to meet an
        // unfinished thread. The wait uses the signal up, so each run needs its own.
        go.wait();
        return 3;
    }
    FCondition go;
};

// Records the scheduling its body sees.
class SchedulingProbe : public FThread
{
public:
    int32_t run() override
    {
        sched_param param{};
        // Asked from inside the body, so it shows the scheduling in force while run executes, not
        // merely what was requested.
        pthread_getschedparam(pthread_self(), &policy, &param);
        priority = param.sched_priority;
        ran = true;
        return 0;
    }
    int policy = -1;
    int priority = -1;
    bool ran = false;
};

bool realTimeSchedulingAllowed()
{
    bool allowed = false;
    // Tried on a throwaway thread so that the test's own scheduling stays as it is. The answer for
    // class 3 is taken to hold for the other real-time classes too.
    std::thread probe([&] { allowed = platform::applySchedulingClass(pthread_self(), 3); });
    probe.join();
    return allowed;
}

TEST(FThread, JoinOfANeverStartedThreadIsTrueAndAStartedOneHonoursItsTimeout)
{
    BlockingThread idle;
    EXPECT_EQ(idle.getPriority(), 2u);
    EXPECT_TRUE(idle.join(0));
    idle.cancel();  // nothing to cancel

    BlockingThread thread;
    thread.start("FThread");
    const auto start = Clock::now();
    // A join that runs out must leave the thread collectable, since the join after the signal
    // still has to succeed.
    EXPECT_FALSE(thread.join(100));
    EXPECT_GE(millisecondsSince(start), 100);
    thread.go.signal();
    EXPECT_TRUE(thread.join(-1));
    EXPECT_TRUE(thread.join(0));  // already collected
}

TEST(FThread, AJoinedThreadStartsAgainAndMustBeJoinedAgain)
{
    BlockingThread thread;
    for (int32_t run = 0; run < 2; ++run)
    {
        thread.start("FThread");
        // The first run used up its signal, so the second blocks again. A join that still went by
        // the earlier run would answer true here.
        EXPECT_FALSE(thread.join(20)) << run;  // the new run is waited for, not the old one
        thread.go.signal();
        EXPECT_TRUE(thread.join(-1)) << run;
    }
}

TEST(FThread, TheBodySeesTheSchedulingOfItsClass)
{
    const bool allowed = realTimeSchedulingAllowed();
    for (uint32_t priorityClass : {0u, 2u, 4u, 5u})
    {
        SCOPED_TRACE(priorityClass);
        SchedulingProbe probe;
        probe.setPriority(priorityClass);
        probe.start("FThread");
        // The join comes before the probe's plain fields are read, which makes the body's writes
        // visible here.
        ASSERT_TRUE(probe.join(-1));
        EXPECT_TRUE(probe.ran);
        int policy = 0;
        int priority = 0;
        // The expected values come from the platform's own mapping, so this checks that the thread
        // received them, not which values the mapping holds.
        platform::schedulingForClass(priorityClass, &policy, &priority);
        // Without the right to real-time scheduling the thread is expected to run under
        // SCHED_OTHER, so the mapped priority is not compared.
        if (policy == SCHED_RR && !allowed)
        {
            EXPECT_EQ(probe.policy, SCHED_OTHER);
        }
        else
        {
            EXPECT_EQ(probe.policy, policy);
            EXPECT_EQ(probe.priority, priority);
        }
    }
}

// Runs in a child process: drops the right to real-time scheduling, so the
// refusal happens whoever runs the test, and exits 0 when the body ran anyway.
void runWithRealTimeRefused()
{
    // Root may use real-time scheduling whatever the limit says, so the child gives that identity
    // up first. Exit code 3 marks a failure to do so, apart from the 1 for a wrong result.
    if (geteuid() == 0 && setuid(65534) != 0)
        std::_Exit(3);
    // For a process without privileges a limit of 0 rules out every real-time priority.
    const rlimit none{0, 0};
    setrlimit(RLIMIT_RTPRIO, &none);
    SchedulingProbe probe;
    probe.setPriority(5);
    probe.start("FThread");
    probe.join(-1);
    std::_Exit(probe.ran && probe.policy == SCHED_OTHER ? 0 : 1);
}

TEST(FThread, ARefusedRealTimeClassStillRunsTheBody)
{
    // The exit check runs the function in a child process, so the changed user and limit do not
    // reach the other tests.
    EXPECT_EXIT(runWithRealTimeRefused(), ::testing::ExitedWithCode(0), "");
}

TEST(FThread, AClassOutsideTheRangeKeepsTheSystemsScheduling)
{
    SchedulingProbe probe;
    // The class is accepted although it has no scheduling of its own; the effect shows only in the
    // started thread, which keeps its creator's policy.
    EXPECT_TRUE(probe.setPriority(6));
    probe.start("FThread");
    ASSERT_TRUE(probe.join(-1));
    EXPECT_TRUE(probe.ran);
    int policy = -1;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    EXPECT_EQ(probe.policy, policy);  // inherited from the creating thread
}

TEST(FThread, SleepReturnsAtOnceForZeroAndWaitsOutATime)
{
    FThread::sleep(0);
    const auto start = Clock::now();
    FThread::sleep(40);
    // Only the lower bound is checked, because a busy machine may wake the thread later.
    EXPECT_GE(millisecondsSince(start), 40);
}

}  // namespace
