// The event layer's process-wide handler: the use-counted idle timer and
// the application handlers of a stand-alone application and of a plug-in.

#include <gtest/gtest.h>

#include <vector>

#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"

namespace
{

class CarbonEventHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { PlatformClock::setManualTicks(600); }
    void TearDown() override
    {
        handler->removeAllHandlers();
        delete controller;
    }

    PlatformClock::ManualScope clock;
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    UController* controller = nullptr;
};

TEST_F(CarbonEventHandlerTest, IdleTimerIsInstalledOnceWhileInUse)
{
    const int32_t timersBefore = PlatformEventLoop::countTimers();
    handler->retainIdleTimer();
    handler->retainIdleTimer();
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore + 1);
    handler->releaseIdleTimer();
    EXPECT_TRUE(handler->isIdleTimerInstalled());
    EXPECT_EQ(handler->getIdleTimerUseCount(), 1);
    handler->releaseIdleTimer();
    EXPECT_FALSE(handler->isIdleTimerInstalled());
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore);

    // An unbalanced release does not push the count below 0.
    handler->releaseIdleTimer();
    EXPECT_EQ(handler->getIdleTimerUseCount(), 0);
    handler->retainIdleTimer();
    EXPECT_TRUE(handler->isIdleTimerInstalled());
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore + 1);

    handler->retainIdleTimer();
    handler->retainIdleTimer();
    handler->removeAllHandlers();
    EXPECT_EQ(handler->getIdleTimerUseCount(), 0);
    EXPECT_FALSE(handler->isIdleTimerInstalled());
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore);
}

TEST_F(CarbonEventHandlerTest, IdleTimerRunsTheIdlePassEvery40Milliseconds)
{
    controller = new UController;
    struct Probe : UView
    {
        void onIdle(uint32_t&) override
        {
            ++turns;
            sawFlag = sawFlag && UCarbonEventHandler::isInIdleTimer();
        }
        int turns = 0;
        bool sawFlag = true;
    };
    CmRef<Probe> probe = CmRef<Probe>::adopt(new Probe);
    controller->setIdleView(probe.get(), true);
    handler->retainIdleTimer();
    EXPECT_EQ(PlatformEventLoop::advanceClock(1.0), 25);
    EXPECT_GT(probe->turns, 0);
    EXPECT_TRUE(probe->sawFlag);
    EXPECT_FALSE(UCarbonEventHandler::isInIdleTimer());
    controller->setIdleView(probe.get(), false);
}

TEST_F(CarbonEventHandlerTest, ApplicationHandlersDependOnTheMode)
{
    const PlatformEventType probes[] = {
        {platformFourCC("appl"), 1}, {platformFourCC("menu"), 7}, {platformFourCC("mous"), 1},
        {platformFourCC("mous"), 6}, {platformFourCC("vol "), 1}, {platformFourCC("vol "), 2},
        {platformFourCC("eppc"), 1},
    };
    struct ModeCase
    {
        int32_t mode;
        std::vector<bool> seen;
        bool dispatcher;
    };
    const ModeCase cases[] = {
        {UController::kPluginMode, {false, false, false, true, true, true, false}, false},
        {1, {true, true, true, true, true, true, true}, true},
    };
    for (const ModeCase& c : cases)
    {
        SCOPED_TRACE(c.mode);
        controller = new UController(c.mode);
        handler->installApplicationHandlers();
        EXPECT_TRUE(handler->hasApplicationHandler());
        EXPECT_EQ(handler->hasDispatcherHandler(), c.dispatcher);
        // A second install changes nothing.
        const int32_t installed = PlatformEventTarget::application().countHandlers();
        handler->installApplicationHandlers();
        EXPECT_EQ(PlatformEventTarget::application().countHandlers(), installed);

        // Each probe its own event, so the handler's last event names it.
        std::vector<PlatformEvent> events;
        for (const PlatformEventType& type : probes)
            events.emplace_back(type.eventClass, type.kind);
        for (size_t i = 0; i < events.size(); ++i)
        {
            SCOPED_TRACE(i);
            PlatformEventTarget::application().send(events[i]);
            EXPECT_EQ(handler->getCurrentEvent() == &events[i], bool(c.seen[i]));
        }
        if (c.mode != UController::kPluginMode)
        {
            PlatformEvent menuKey(platformFourCC("menu"), 7);
            EXPECT_EQ(PlatformEventTarget::application().send(menuKey), UCarbonEventHandler::kMenuItemNotFound);
        }
        handler->removeAllHandlers();
        EXPECT_FALSE(handler->hasApplicationHandler());
        EXPECT_FALSE(handler->hasDispatcherHandler());
        delete controller;
        controller = nullptr;
    }
}

}  // namespace
