// The scripted input source: steps applied by the event loop's pumps on the
// manual clock, and the guard that ends a tracking loop left without a
// release.

#include <gtest/gtest.h>

#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"

namespace
{

constexpr uint64_t kNanosPerMs = 1000000;

TEST(InputScript, PumpsApplyStepsInOrderAndDriveTheManualClock)
{
    PlatformEventLoop::reset();
    {
        PlatformInputScript::Scope scope(100);
        EXPECT_TRUE(PlatformInputScript::isActive());
        PlatformInputScript::push({{100, 1, 10, 20, 4}, {103, 1, 12, 22, 4}, {103, 0, 12, 22, 0}});

        // A due step applies at once without moving the clock.
        PlatformEventLoop::pump();
        PlatformInputState input = PlatformInput::get();
        EXPECT_EQ(input.buttons, 1u);
        EXPECT_EQ(input.x, 10);
        EXPECT_EQ(input.y, 20);
        EXPECT_EQ(input.modifiers, 4u);
        EXPECT_EQ(PlatformClock::nowNanos(), 100 * kNanosPerMs);

        // A later step waits: one millisecond per pump, applied on arrival.
        PlatformEventLoop::pump();
        PlatformEventLoop::pump();
        EXPECT_EQ(PlatformInput::get().x, 10);
        PlatformEventLoop::pump();
        EXPECT_EQ(PlatformClock::nowNanos(), 103 * kNanosPerMs);
        EXPECT_EQ(PlatformInput::get().x, 12);
        // Two steps at one time still take one pump each.
        EXPECT_EQ(PlatformInputScript::remaining(), 1);
        PlatformEventLoop::pump();
        EXPECT_EQ(PlatformInput::get().buttons, 0u);

        // An empty script holds the input still while time goes by.
        PlatformEventLoop::pump();
        EXPECT_EQ(PlatformClock::nowNanos(), 104 * kNanosPerMs);
        EXPECT_EQ(PlatformInput::get().x, 12);
    }
    EXPECT_FALSE(PlatformInputScript::isActive());
    EXPECT_FALSE(PlatformClock::isManual());
    EXPECT_EQ(PlatformInput::get().buttons, 0u);
}

TEST(InputScript, TimersFireAtTheTimesTheScriptReaches)
{
    PlatformEventLoop::reset();
    PlatformInputScript::Scope scope;
    int fired = 0;
    PlatformEventLoop::installTimer(
        0.005, 0, [](uint64_t, void* data) { ++*static_cast<int*>(data); }, &fired);
    for (int i = 0; i < 4; ++i)
        PlatformEventLoop::pump();
    EXPECT_EQ(fired, 0);
    PlatformEventLoop::pump();
    EXPECT_EQ(fired, 1);
    PlatformEventLoop::reset();
}

TEST(InputScript, GuardEndsALoopOnlyWhileAScriptRuns)
{
    int32_t rounds = 0;
    {
        PlatformInputScript::Scope scope;
        PlatformInputScript::push({0, 1, 0, 0, 0});
        PlatformInputScript::TrackingGuard guard;
        // A press with no release: the loop would never end by itself.
        while (guard.pass())
        {
            PlatformEventLoop::pump();
            if (PlatformInput::get().buttons == 0)
                break;
            ++rounds;
        }
        EXPECT_EQ(rounds, PlatformInputScript::kTrackingIterationLimit);
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 1);
    }
    PlatformInputScript::TrackingGuard unguarded;
    for (int32_t i = 0; i <= PlatformInputScript::kTrackingIterationLimit; ++i)
        ASSERT_TRUE(unguarded.pass());
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
}

}  // namespace
