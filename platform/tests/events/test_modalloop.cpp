// The nested modal loop: it pumps timers and the idle work until end(),
// nests, and stops at the guard when a script never ends it.

#include <gtest/gtest.h>

#include <vector>

#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/events/platformmodalloop.h"

namespace
{

struct Nesting
{
    PlatformModalLoop outer;
    PlatformModalLoop inner;
    std::vector<int> log;
    int outerIdle = 0;
};

TEST(ModalLoop, TimersAndIdleWorkRunUntilEndAndInnerLoopsLeaveOuterOnesRunning)
{
    PlatformEventLoop::reset();
    PlatformInputScript::Scope script;
    Nesting nesting;
    // At 5 ms the outer loop's timer opens an inner loop, ended by a timer
    // at 10 ms; the outer loop ends in its own idle work afterwards.
    PlatformEventLoop::installTimer(
        0.005, 0,
        [](uint64_t, void* data)
        {
            Nesting& n = *static_cast<Nesting*>(data);
            n.log.push_back(PlatformModalLoop::getDepth());
            PlatformEventLoop::installTimer(
                0.005, 0, [](uint64_t, void* d) { static_cast<Nesting*>(d)->inner.end(); }, data);
            EXPECT_TRUE(n.inner.run({}));
            n.log.push_back(PlatformModalLoop::getDepth());
        },
        &nesting);
    EXPECT_TRUE(nesting.outer.run(
        [&]
        {
            ++nesting.outerIdle;
            if (nesting.log.size() == 2)
                nesting.outer.end();
        }));
    EXPECT_EQ(nesting.log, (std::vector<int>{1, 1}));
    EXPECT_EQ(PlatformModalLoop::getDepth(), 0);
    EXPECT_FALSE(nesting.outer.isRunning());
    EXPECT_GE(nesting.outerIdle, 5);
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);

    // Ended before it runs: no round at all.
    PlatformModalLoop ended;
    ended.end();
    int rounds = 0;
    EXPECT_TRUE(ended.run([&] { ++rounds; }));
    EXPECT_EQ(rounds, 0);
}

TEST(ModalLoop, ALoopThatRunsOutOfScriptStopsAtTheGuard)
{
    PlatformEventLoop::reset();
    PlatformInputScript::Scope script;
    PlatformModalLoop loop;
    int rounds = 0;
    EXPECT_FALSE(loop.run([&] { ++rounds; }));
    EXPECT_EQ(rounds, PlatformInputScript::kTrackingIterationLimit);
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 1);
    EXPECT_EQ(PlatformModalLoop::getDepth(), 0);
}

}  // namespace
