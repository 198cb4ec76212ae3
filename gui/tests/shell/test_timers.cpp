// UI timers: first tick one period after creation, telling timers apart,
// the unhandled message, and killing a timer in its own tick.

#include <gtest/gtest.h>

#include <vector>

#include "base/messaging/fmessage.h"
#include "gui/shell/utimer.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"

namespace
{

// Exercises UI timers on a clock that the tests move by hand. Each test creates timers for a
// TimerTarget and advances the clock; the target's handleMessage records the timer of each "Timer"
// message, so a test can compare both the number and the order of ticks. The target lives on the
// test's stack, so the timers are killed before it goes out of scope. A killed timer's pointer
// stays in the list and must only be compared, not followed.
class TimerTarget : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Timer"))
            return 0;
        UTimer* timer = static_cast<UTimer*>(message->getObject("Timer"));
        ticks.push_back(timer);
        if (timer == killInTick)
        {
            UTimer::kill(timer);
            // Cleared because a timer created later may get the same address and would then be
            // killed in its own tick too.
            killInTick = nullptr;
        }
        return 1;
    }
    std::vector<UTimer*> ticks;
    UTimer* killInTick = nullptr;
};

class TimerTest : public ::testing::Test
{
protected:
    void SetUp() override { PlatformEventLoop::reset(); }
    void TearDown() override { PlatformEventLoop::reset(); }
    // As a member it is set up before SetUp and ends after TearDown, so both resets of the loop
    // run under manual time.
    PlatformClock::ManualScope clock;
};

}  // namespace

TEST_F(TimerTest, FirstTickComesOnePeriodAfterCreationThenEveryPeriod)
{
    TimerTarget target;
    UTimer* timer = UTimer::create(&target, 666, 100);
    EXPECT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->getId(), 666);
    // Steps (seconds advanced, ticks so far).
    const struct
    {
        double advance;
        size_t ticks;
    } steps[] = {{0.0, 0}, {0.099, 0}, {0.001, 1}, {0.099, 1}, {0.001, 2}, {0.3, 5}};
    for (const auto& step : steps)
    {
        // The steps add up: 0 + 0.099 + 0.001 reaches 0.1 s and the first tick, and the last 0.3 s
        // goes from 0.2 to 0.5 s and adds three ticks at once.
        PlatformEventLoop::advanceClock(step.advance);
        PlatformEventLoop::pump();
        EXPECT_EQ(target.ticks.size(), step.ticks) << PlatformClock::nowSeconds();
    }
    UTimer::kill(timer);
    PlatformEventLoop::advanceClock(1.0);
    EXPECT_EQ(target.ticks.size(), 5u);
}

TEST_F(TimerTest, OneTargetTellsItsTimersApartAndTimersHandleNothing)
{
    TimerTarget target;
    UTimer* fast = UTimer::create(&target, 1, 40);
    UTimer* slow = UTimer::create(&target, 1, 100);
    PlatformEventLoop::advanceClock(0.2);
    // Fast is due at 40, 80, 120, 160 and 200 ms, slow at 100 and 200 ms. At 200 ms both are due
    // and the one created first comes first. Both have the id 1, so the pointer alone tells them
    // apart.
    EXPECT_EQ(target.ticks, (std::vector<UTimer*>{fast, fast, slow, fast, fast, fast, slow}));

    FMessage other("Refresh");
    EXPECT_EQ(fast->handleMessage(&other), 0);
    FMessage tick("Timer");
    EXPECT_EQ(fast->handleMessage(&tick), 0);
    UTimer::kill(fast);
    UTimer::kill(slow);
}

TEST_F(TimerTest, KillingATimerInItsOwnTickStopsIt)
{
    TimerTarget target;
    UTimer* oneShot = UTimer::create(&target, 0, 50);
    target.killInTick = oneShot;
    // Under AddressSanitizer: the loop must not touch the freed timer.
    PlatformEventLoop::advanceClock(1.0);
    // One second holds 20 periods of 50 ms, so a count of 1 shows that the kill also ended the
    // ticks still due within the same advance.
    EXPECT_EQ(target.ticks.size(), 1u);
    EXPECT_EQ(PlatformEventLoop::countTimers(), 0);

    // A period of 0 ticks once.
    UTimer* zero = UTimer::create(&target, 0, 0);
    PlatformEventLoop::pump();
    PlatformEventLoop::advanceClock(1.0);
    PlatformEventLoop::pump();
    EXPECT_EQ(target.ticks.size(), 2u);
    UTimer::kill(zero);
}
