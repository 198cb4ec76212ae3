/*
 * Runs the thread services against real threads and the steady clock: gated starts, scheduling
 * classes, joins with a timeout, semaphores, timed waits and sleeps. Thread bodies are plain
 * pthread functions that receive the test's own probe or semaphore, so that object has to outlive
 * the join. A created thread stays behind its gate until the test opens it. Measured times are
 * checked only against a lower bound, because a busy machine may take longer.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/threads/platformsemaphore.h"
#include "platform/threads/platformthread.h"
#include "platform/threads/platformtimedwait.h"

namespace
{

using Clock = std::chrono::steady_clock;

// The cast drops the fraction, so 99.9 ms counts as 99 and a check for 100 cannot pass early. The
// start has to be taken before the call being measured.
int64_t millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Only the flag is atomic, because the test reads it while the thread may be running. The plain
// fields rely on order: one is written before the gate opens, the other read after the join.
struct GateProbe
{
    int setBeforeOpening = 0;  // written by the creator before it opens the gate
    std::atomic<bool> ran{false};
    int seen = -1;
};

void* recordWhatTheBodySees(void* argument)
{
    GateProbe* probe = static_cast<GateProbe*>(argument);
    probe->seen = probe->setBeforeOpening;
    probe->ran = true;
    return reinterpret_cast<void*>(intptr_t(42));
}

TEST(PlatformGatedThread, TheBodyWaitsForTheGateAndSeesWhatWasDoneBeforeIt)
{
    GateProbe probe;
    pthread_t handle;
    platform::ThreadGate* gate = nullptr;
    ASSERT_TRUE(platform::createGatedThread(&handle, &gate, recordWhatTheBodySees, &probe));
    // Gives a body that was not held back time to run, which the next check would notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(probe.ran);
    // A body that started too early would have copied 0, and one that never ran would leave -1 in
    // the probe.
    probe.setBeforeOpening = 7;
    platform::openThreadGate(gate);
    void* exitValue = nullptr;
    ASSERT_EQ(pthread_join(handle, &exitValue), 0);
    EXPECT_TRUE(probe.ran);
    EXPECT_EQ(probe.seen, 7);
    EXPECT_EQ(reinterpret_cast<intptr_t>(exitValue), 42);
}

TEST(PlatformGatedThread, RefusesMissingArguments)
{
    pthread_t handle;
    platform::ThreadGate* gate = nullptr;
    // A missing body and a missing place for the handle are each refused.
    EXPECT_FALSE(platform::createGatedThread(&handle, &gate, nullptr, nullptr));
    EXPECT_FALSE(platform::createGatedThread(nullptr, &gate, recordWhatTheBodySees, nullptr));
}

TEST(PlatformScheduling, ClassesMapByMeaning)
{
    const int lowest = sched_get_priority_min(SCHED_RR);
    const int highest = sched_get_priority_max(SCHED_RR);
    // One below the lowest real-time priority, so the first real-time class may sit at the very
    // bottom. Classes 3, 4 and 5 must then rise strictly.
    int previousRealTime = lowest - 1;
    for (uint32_t priorityClass = 0; priorityClass <= 5; priorityClass++)
    {
        SCOPED_TRACE(priorityClass);
        int policy = -1;
        int priority = -1;
        ASSERT_TRUE(platform::schedulingForClass(priorityClass, &policy, &priority));
        // Classes 0 to 2 share the ordinary policy, for which Linux accepts only priority 0.
        if (priorityClass <= 2)
        {
            EXPECT_EQ(policy, SCHED_OTHER);
            EXPECT_EQ(priority, 0);
        }
        else
        {
            EXPECT_EQ(policy, SCHED_RR);
            EXPECT_GT(priority, previousRealTime);
            EXPECT_GE(priority, lowest);
            EXPECT_LE(priority, highest);
            previousRealTime = priority;
        }
    }
    int policy = -1;
    int priority = -1;
    EXPECT_FALSE(platform::schedulingForClass(6, &policy, &priority));
    EXPECT_FALSE(platform::schedulingForClass(0xFFFFFFFFu, &policy, &priority));
}

TEST(PlatformScheduling, ARefusedOrOutOfRangeClassLeavesAWorkingThread)
{
    std::atomic<bool> stop{false};
    std::thread helper(
        [&]
        {
            // Keeps the helper alive until the end, since its scheduling can be queried only while
            // it exists.
            while (!stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    const pthread_t thread = helper.native_handle();
    int before = -1;
    sched_param beforeParam{};
    ASSERT_EQ(pthread_getschedparam(thread, &before, &beforeParam), 0);

    // An unknown class has to fail before anything is changed, so policy and priority are compared
    // with the values from before.
    EXPECT_FALSE(platform::applySchedulingClass(thread, 6));
    int after = -1;
    sched_param afterParam{};
    ASSERT_EQ(pthread_getschedparam(thread, &after, &afterParam), 0);
    EXPECT_EQ(after, before);
    EXPECT_EQ(afterParam.sched_priority, beforeParam.sched_priority);

    // Real-time scheduling may be refused (no permission); either way the
    // thread keeps running and reports what it got.
    const bool applied = platform::applySchedulingClass(thread, 4);
    ASSERT_EQ(pthread_getschedparam(thread, &after, &afterParam), 0);
    if (applied)
    {
        int policy = 0;
        int priority = 0;
        platform::schedulingForClass(4, &policy, &priority);
        EXPECT_EQ(after, SCHED_RR);
        EXPECT_EQ(afterParam.sched_priority, priority);
    }
    else
    {
        EXPECT_EQ(after, before);
    }
    // Class 1 maps to the ordinary policy, so this has to work whether or not the real-time
    // request was granted.
    EXPECT_TRUE(platform::applySchedulingClass(thread, 1));
    ASSERT_EQ(pthread_getschedparam(thread, &after, &afterParam), 0);
    EXPECT_EQ(after, SCHED_OTHER);
    stop = true;
    helper.join();
}

// A timeout of -1 waits without limit, so this thread ends only once the semaphore is signalled.
void* waitOnSemaphore(void* argument)
{
    platform::waitSemaphore(static_cast<platform::Semaphore*>(argument), -1);
    return nullptr;
}

TEST(PlatformJoin, GivesUpAfterTheTimeoutAndCollectsTheThreadOnceItEnds)
{
    platform::Semaphore* semaphore = platform::createSemaphore(0);
    ASSERT_NE(semaphore, nullptr);
    pthread_t handle;
    platform::ThreadGate* gate = nullptr;
    ASSERT_TRUE(platform::createGatedThread(&handle, &gate, waitOnSemaphore, semaphore));
    platform::openThreadGate(gate);
    const auto start = Clock::now();
    // The semaphore starts at 0, so the thread is still waiting. A join that times out must leave
    // the handle joinable, or the second join would have nothing to collect.
    EXPECT_FALSE(platform::joinThread(handle, 100));
    EXPECT_GE(millisecondsSince(start), 100);
    platform::signalSemaphore(semaphore);
    EXPECT_TRUE(platform::joinThread(handle, -1));
    // Only after the join is it certain that the thread no longer uses the semaphore.
    platform::destroySemaphore(semaphore);
}

TEST(PlatformSemaphore, CountsTimesOutAndWakesAWaiter)
{
    EXPECT_EQ(platform::createSemaphore(-1), nullptr);
    EXPECT_FALSE(platform::waitSemaphore(nullptr, 0));
    EXPECT_FALSE(platform::signalSemaphore(nullptr));
    platform::destroySemaphore(nullptr);

    // The count of 2 lets two waits through at once. The third finds 0 and, with no time to wait,
    // fails immediately.
    platform::Semaphore* semaphore = platform::createSemaphore(2);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_TRUE(platform::waitSemaphore(semaphore, 0));
    EXPECT_TRUE(platform::waitSemaphore(semaphore, 0));
    EXPECT_FALSE(platform::waitSemaphore(semaphore, 0));

    auto start = Clock::now();
    EXPECT_FALSE(platform::waitSemaphore(semaphore, 200));
    EXPECT_GE(millisecondsSince(start), 200);

    // The delay makes it likely that the main thread is already waiting. A signal that came first
    // would be kept in the count, so the test passes either way.
    std::thread signaller(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            platform::signalSemaphore(semaphore);
        });
    EXPECT_TRUE(platform::waitSemaphore(semaphore, -1));
    signaller.join();
    platform::destroySemaphore(semaphore);
}

TEST(PlatformTimedWait, AMonotonicDeadlineRunsOutAfterItsTime)
{
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t condition;
    // The condition has to measure time on the same monotonic clock as the deadline.
    ASSERT_EQ(platform::initMonotonicCondition(&condition), 0);
    const auto start = Clock::now();
    const timespec deadline = platform::monotonicDeadline(150);
    pthread_mutex_lock(&mutex);
    int result = 0;
    // Nobody signals, so a result of 0 is a spurious wake-up. The deadline is a fixed point in
    // time, so waiting again does not extend the 150 ms.
    while ((result = platform::waitUntil(&condition, &mutex, deadline)) == 0)
    {
    }
    pthread_mutex_unlock(&mutex);
    EXPECT_EQ(result, ETIMEDOUT);
    EXPECT_GE(millisecondsSince(start), 150);
    pthread_cond_destroy(&condition);
}

TEST(PlatformSleep, ZeroReturnsAtOnceAndATimeIsWaitedOut)
{
    platform::sleepMilliseconds(0);
    const auto start = Clock::now();
    platform::sleepMilliseconds(60);
    EXPECT_GE(millisecondsSince(start), 60);
}

}  // namespace
