// The worker thread's life: one thread however often it is started, the job
// hand-shake, and a stop that wakes a run waiting for work.

#include <gtest/gtest.h>

#include <atomic>

#include "plugin/system/athread.h"

namespace
{

// Counts the runs and the jobs; every job is answered with signalDone.
class CountingThread : public AThread
{
public:
    ~CountingThread() override { stop(); }

    void run() override
    {
        ++runs;
        waiting = true;
        while (waitStart())
        {
            ++jobs;
            sleep(1);
            signalDone();
        }
        ended = true;
    }

    std::atomic<int> runs{0};
    std::atomic<int> jobs{0};
    std::atomic<bool> waiting{false};
    std::atomic<bool> ended{false};
};

TEST(AThread, StartingTwiceMakesOneThreadThatDoesEachJob)
{
    CountingThread thread;
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(thread.start());
    EXPECT_TRUE(thread.isRunning());
    for (int job = 1; job <= 3; ++job)
    {
        thread.signalStart();
        thread.waitDone();
        EXPECT_EQ(thread.jobs.load(), job);
    }
    thread.stop();
    EXPECT_EQ(thread.runs.load(), 1);
    EXPECT_FALSE(thread.isRunning());

    // A stopped thread starts again with fresh semaphores.
    ASSERT_TRUE(thread.start());
    thread.signalStart();
    thread.waitDone();
    thread.stop();
    EXPECT_EQ(thread.runs.load(), 2);
    EXPECT_EQ(thread.jobs.load(), 4);
}

TEST(AThread, StopWakesARunWaitingForWork)
{
    CountingThread thread;
    ASSERT_TRUE(thread.start());
    while (!thread.waiting)
        thread.sleep(1);
    // Without the wake-up stop would wait for ever; the test's time limit
    // would end it.
    thread.stop();
    EXPECT_TRUE(thread.ended);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_EQ(thread.jobs.load(), 0);
    thread.stop();  // a second stop does nothing
}

}  // namespace
