// The headless event loop: timers on the manual clock (never fired from
// inside their own callback), handler chains, the typed receive and the
// tick counter.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"

namespace
{

constexpr uint32_t kTestClass = platformFourCC("test");

// A manual clock at 0 and an empty loop, restored afterwards.
class EventLoopTest : public ::testing::Test
{
protected:
    void SetUp() override { PlatformEventLoop::reset(); }
    void TearDown() override { PlatformEventLoop::reset(); }

    PlatformClock::ManualScope clock;
};

struct Ticks
{
    int32_t count = 0;
    uint64_t removeAt = 0;  // remove the timer itself at this firing
    std::vector<uint64_t> times;
};

void countTick(uint64_t timerRef, void* userData)
{
    Ticks* ticks = static_cast<Ticks*>(userData);
    ++ticks->count;
    ticks->times.push_back(PlatformClock::nowNanos());
    if (ticks->removeAt != 0 && uint64_t(ticks->count) == ticks->removeAt)
        PlatformEventLoop::removeTimer(timerRef);
}

}  // namespace

TEST_F(EventLoopTest, TimersFireOnTheManualClock)
{
    struct Case
    {
        double delay;
        double interval;
        double advance;
        int32_t expected;
    };
    const Case cases[] = {
        {0.04, 0.04, 1.0, 25},  // the idle timer's rate: 25 ticks per second
        {0.0, 0.0, 1.0, 1},     // an interval of 0 fires once
        {0.1, 0.1, 0.099, 0},   // never before its delay
        {0.5, 0.1, 1.0, 6},     // 0.5, 0.6, ... 1.0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.delay);
        PlatformEventLoop::reset();
        PlatformClock::setManualNanos(0);
        Ticks ticks;
        PlatformEventLoop::installTimer(c.delay, c.interval, &countTick, &ticks);
        EXPECT_EQ(PlatformEventLoop::advanceClock(c.advance), c.expected);
        EXPECT_EQ(ticks.count, c.expected);
    }
}

TEST_F(EventLoopTest, PumpFiresDueTimersOnceAndATimerMayRemoveItself)
{
    Ticks late;
    PlatformEventLoop::installTimer(0.01, 0.01, &countTick, &late);
    PlatformClock::setManualNanos(PlatformClock::secondsToNanos(0.1));
    // Ten periods missed: one tick, no burst.
    EXPECT_EQ(PlatformEventLoop::pump(), 1);
    EXPECT_EQ(late.count, 1);

    Ticks oneShot;
    oneShot.removeAt = 1;
    const uint64_t ref = PlatformEventLoop::installTimer(0.02, 0.02, &countTick, &oneShot);
    PlatformEventLoop::advanceClock(0.2);
    EXPECT_EQ(oneShot.count, 1);
    EXPECT_FALSE(PlatformEventLoop::isTimerInstalled(ref));
}

namespace
{

struct Chain
{
    std::vector<int> calls;
};

int32_t answerNotHandled(PlatformHandlerCall&, PlatformEvent&, void* data)
{
    static_cast<Chain*>(data)->calls.push_back(1);
    return kPlatformEventNotHandled;
}

int32_t answerSeven(PlatformHandlerCall&, PlatformEvent&, void* data)
{
    static_cast<Chain*>(data)->calls.push_back(2);
    return 7;
}

// Asks the rest of the chain first and keeps its answer.
int32_t callNextAndKeep(PlatformHandlerCall& call, PlatformEvent& event, void* data)
{
    static_cast<Chain*>(data)->calls.push_back(3);
    return call.callNext(event);
}

}  // namespace

TEST_F(EventLoopTest, HandlerChainsWalkNewestFirstAndFallBackToTheApplication)
{
    PlatformEventTarget application;
    PlatformEventTarget window(&application);
    Chain chain;
    PlatformEvent event(kTestClass, 1);

    // Nobody handles it.
    EXPECT_EQ(window.send(event), kPlatformEventNotHandled);
    window.installHandler(&answerNotHandled, {{kTestClass, 1}}, &chain);
    EXPECT_EQ(window.send(event), kPlatformEventNotHandled);

    // The application answers what the window's chain leaves.
    application.installHandler(&answerSeven, {}, &chain);
    chain.calls.clear();
    EXPECT_EQ(window.send(event), 7);
    EXPECT_EQ(chain.calls, (std::vector<int>{1, 2}));

    // A newer handler calls the next and keeps its answer; nobody is asked
    // twice.
    window.installHandler(&callNextAndKeep, {{kTestClass, 1}}, &chain);
    chain.calls.clear();
    EXPECT_EQ(window.send(event), 7);
    EXPECT_EQ(chain.calls, (std::vector<int>{3, 1, 2}));

    // A handler for another kind is not asked.
    window.installHandler(&answerSeven, {{kTestClass, 2}}, &chain);
    chain.calls.clear();
    EXPECT_EQ(window.send(event), 7);
    EXPECT_EQ(chain.calls, (std::vector<int>{3, 1, 2}));
}

TEST_F(EventLoopTest, TypedReceiveTakesTheFirstMatchAndLeavesTheOthers)
{
    for (uint32_t kind : {1u, 2u, 3u, 2u})
    {
        PlatformEvent event(kTestClass, kind);
        event.set<uint32_t>(platformFourCC("ordr"), platformFourCC("UInt"),
                            kind * 10 + uint32_t(PlatformEventLoop::countEvents()));
        PlatformEventLoop::postEvent(event);
    }
    PlatformEvent got;
    ASSERT_EQ(PlatformEventLoop::receiveNextEvent({{kTestClass, 2}}, 0, got), kPlatformEventNoErr);
    EXPECT_EQ(got.getKind(), 2u);
    EXPECT_EQ(got.get<uint32_t>(platformFourCC("ordr"), platformFourCC("UInt")), 21u);
    EXPECT_EQ(PlatformEventLoop::countEvents(), 3);
    ASSERT_EQ(PlatformEventLoop::receiveNextEvent({}, 0, got), kPlatformEventNoErr);
    EXPECT_EQ(got.getKind(), 1u);

    // A wrong type is refused, a missing kind times out; the manual clock
    // moves to the deadline instead of sleeping.
    uint32_t value = 0;
    EXPECT_EQ(got.getParameter(platformFourCC("ordr"), platformFourCC("SInt"), &value, 4),
              kPlatformEventParameterTypeMismatch);
    const uint64_t before = PlatformClock::nowNanos();
    EXPECT_EQ(PlatformEventLoop::receiveNextEvent({{kTestClass, 9}}, 0.5, got), kPlatformEventLoopTimedOut);
    EXPECT_EQ(PlatformClock::nowNanos() - before, PlatformClock::secondsToNanos(0.5));
    // A wait without deadline for an event that never comes gives up.
    EXPECT_EQ(PlatformEventLoop::receiveNextEvent({{kTestClass, 9}}, PlatformEventLoop::kForever, got),
              kPlatformEventLoopTimedOut);
    EXPECT_EQ(PlatformEventLoop::countEvents(), 2);
}

namespace
{

void postOnTick(uint64_t, void*)
{
    PlatformEventLoop::postEvent(PlatformEvent(kTestClass, 5));
}

}  // namespace

TEST_F(EventLoopTest, AWaitRunsTheTimersThatFallDue)
{
    PlatformEventLoop::installTimer(0.2, 0, &postOnTick, nullptr);
    PlatformEvent got;
    ASSERT_EQ(PlatformEventLoop::receiveNextEvent({{kTestClass, 5}}, 1.0, got), kPlatformEventNoErr);
    EXPECT_EQ(PlatformClock::nowNanos(), PlatformClock::secondsToNanos(0.2));
}

namespace
{

// A callback that waits in the loop on its first tick, as one that runs a
// nested loop does; notes when it runs and how deep it is nested.
struct Waiting
{
    int32_t depth = 0;
    int32_t deepest = 0;
    std::vector<uint64_t> times;
};

void waitOnFirstTick(uint64_t, void* data)
{
    Waiting* waiting = static_cast<Waiting*>(data);
    waiting->times.push_back(PlatformClock::nowNanos());
    waiting->deepest = std::max(waiting->deepest, ++waiting->depth);
    if (waiting->times.size() == 1)
    {
        PlatformEvent never;
        PlatformEventLoop::receiveNextEvent({{kTestClass, 9}}, 0.2, never);
    }
    --waiting->depth;
}

}  // namespace

TEST_F(EventLoopTest, ATimerWaitingInItsCallbackIsNotFiredAgainUntilItReturns)
{
    Waiting waiting;
    Ticks other;
    PlatformEventLoop::installTimer(0.04, 0.04, &waitOnFirstTick, &waiting);
    PlatformEventLoop::installTimer(0.05, 0.05, &countTick, &other);
    PlatformEventLoop::advanceClock(0.3);
    EXPECT_EQ(waiting.deepest, 1);
    // It waits from 0.04 s to 0.24 s; the ticks it missed are skipped and
    // the next comes one interval after its return. The other timer runs on.
    EXPECT_EQ(waiting.times,
              (std::vector<uint64_t>{PlatformClock::secondsToNanos(0.04), PlatformClock::secondsToNanos(0.28)}));
    EXPECT_EQ(other.count, 6);
}

TEST(PlatformClock, TickCounterRunsAtSixtyHertzAndWraps)
{
    PlatformClock::ManualScope clock;
    const struct
    {
        uint64_t ticks;
        uint32_t expected;
    } cases[] = {{0, 0}, {60, 60}, {0xFFFFFFFFull, 0xFFFFFFFFu}, {0x100000000ull, 0}, {0x100000005ull, 5}};
    for (const auto& c : cases)
    {
        PlatformClock::setManualTicks(c.ticks);
        EXPECT_EQ(PlatformClock::tickCount(), c.expected) << c.ticks;
    }
    PlatformClock::setManualNanos(PlatformClock::kNanosPerSecond);
    EXPECT_EQ(PlatformClock::tickCount(), 60u);
}
