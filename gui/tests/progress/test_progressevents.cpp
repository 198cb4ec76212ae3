// keepEventLoopAlive on the manual clock: event passes at most every 250 ms
// (every call while a button is held), redraw passes with the deferred
// changes and one drawing event at most every 30 ms, never both in one call,
// the idle pass suspended meanwhile; and the progress value that calls it.

#include <gtest/gtest.h>

#include "base/notification/fdependencies.h"
#include "base/object/cmref.h"
#include "gui/progress/keepeventloopalive.h"
#include "gui/progress/uprogressintvalue.h"
#include "gui/shell/ucontroller.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Steers the event loop by hand-set time and a hand-filled queue, and tells which pass ran by how
// many events are left. The fixture puts screens, a controller, cleared stamps and a start time in
// place; a case then posts events, moves the clock and calls keepEventLoopAlive, directly or
// through a progress value. The queue, the clock and the stamps outlive a single case, so the
// fixture clears or sets them anew.
constexpr uint32_t kGenericClass = platformFourCC("test");
// Well past the last passes' stamps of 0.
constexpr uint64_t kStartMs = 100000;

// Counts the changes it is told of.
class ChangeCounter : public CmObject
{
public:
    void update(CmObject*, int32_t) override { ++count; }
    int32_t count = 0;
};

class ProgressEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        // The time stamps are process-wide: other cases of this process
        // leave theirs behind.
        ProgressEvents::resetTimeStamps();
        // 100000 ms after the cleared stamps is more than 250 ms, so the first call in a case
        // makes an event pass.
        PlatformClock::setManualNanos(kStartMs * 1000000);
    }
    void TearDown() override
    {
        // Some cases end with events still queued; left there, they would upset the next case's
        // counts.
        PlatformEventLoop::reset();
        // Does nothing when a case has already deleted the controller and set the pointer to null.
        delete controller;
    }
    static void advanceMs(uint64_t ms) { PlatformClock::setManualNanos(PlatformClock::manualNanos() + ms * 1000000); }
    static void post(uint32_t eventClass, uint32_t kind, int32_t count = 1)
    {
        for (int32_t i = 0; i < count; i++)
            PlatformEventLoop::postEvent(PlatformEvent(eventClass, kind));
    }
    static void holdButton(bool held)
    {
        // Starts from the current state, so that only the buttons change.
        PlatformInputState state = PlatformInput::get();
        state.buttons = held ? 1 : 0;
        PlatformInput::set(state);
    }

    // Both scopes are built before SetUp and destroyed after TearDown, so they span the
    // controller's whole life.
    PlatformScreens::Scope screens;
    PlatformInputScript::Scope script{1000};
    UController* controller = nullptr;
};

TEST_F(ProgressEventsTest, EventPassesAtMostEvery250MsUnlessAButtonIsHeld)
{
    // An event pass takes one event off the queue here, so six become five.
    post(kGenericClass, 1, 6);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 5);
    advanceMs(10);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 5) << "10 ms later: no event pass";
    advanceMs(200);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 5) << "210 ms after the pass: still none";
    // 10 + 200 + 60 = 270 ms since the last event pass, the first point beyond 250.
    advanceMs(60);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 4) << "more than 250 ms after the pass";

    // The clock has not moved since the last event pass, yet this call and the one 10 ms later
    // each take an event: 4, 3, 2.
    holdButton(true);
    keepEventLoopAlive();
    advanceMs(10);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 2) << "a held button: every call processes events";
    holdButton(false);
}

TEST_F(ProgressEventsTest, RedrawPassDeliversDeferredChangesAndOneDrawingEventBetweenEventPasses)
{
    keepEventLoopAlive();  // an event pass: both stamps start from here
    // Three drawing events and one plain event: four in the queue.
    post(PlatformWindow::kEventClassWindow, ProgressEvents::kWindowUpdate, 2);
    post(PlatformView::kEventClassControl, PlatformView::kControlDraw);
    post(kGenericClass, 1);
    ChangeCounter subject;
    ChangeCounter dependent;
    subject.addDependent(&dependent);
    subject.deferChanged(1);

    // 50 ms lies between the two limits: long enough for a redraw pass, too short for an event
    // pass.
    advanceMs(50);
    keepEventLoopAlive();
    EXPECT_EQ(dependent.count, 1) << "the deferred change";
    EXPECT_EQ(PlatformEventLoop::countEvents(), 3) << "one drawing event, the plain event left queued";
    advanceMs(10);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 3) << "10 ms after a redraw pass";
    // The two calls from here bring the time since the event pass to 160 ms, still under 250, so
    // both are redraw passes and the count goes 3, 2, 1.
    advanceMs(50);
    keepEventLoopAlive();
    advanceMs(50);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 1);
    // The count alone cannot tell which event stayed, so the last one is taken out and its class
    // read.
    PlatformEvent left;
    ASSERT_EQ(PlatformEventLoop::receiveNextEvent({}, 0, left), kPlatformEventNoErr);
    EXPECT_EQ(left.getClass(), kGenericClass) << "the redraw pass dispatches drawing events only";
    // The dependent, declared later, is destroyed before the subject, so the link is cut while
    // both still exist.
    subject.removeDependent(&dependent);
}

TEST_F(ProgressEventsTest, IdleSuspensionIsRestoredAndNothingHappensWithoutAController)
{
    // Starting with the flag set catches a pass that simply clears it at the end instead of
    // putting the earlier state back.
    controller->setIdleSuspended(true);
    keepEventLoopAlive();
    EXPECT_TRUE(controller->isIdleSuspended());
    controller->setIdleSuspended(false);
    advanceMs(1000);
    keepEventLoopAlive();
    EXPECT_FALSE(controller->isIdleSuspended());

    delete controller;
    // Keeps TearDown from deleting the controller a second time.
    controller = nullptr;
    post(kGenericClass, 1);
    // An event pass is due by time, so the event can only stay queued because there is no
    // controller.
    advanceMs(1000);
    keepEventLoopAlive();
    EXPECT_EQ(PlatformEventLoop::countEvents(), 1);
}

TEST_F(ProgressEventsTest, SettingAProgressValueLetsTheLoopBreathe)
{
    CmRef<UProgressIntValue> value = CmRef<UProgressIntValue>::adopt(new UProgressIntValue(0, 100));
    post(kGenericClass, 1);
    // The first call since the stamps were cleared, so setting the value brings an event pass that
    // takes the one queued event.
    value->setValue(40);
    EXPECT_EQ(value->getValue(), 40);
    EXPECT_EQ(PlatformEventLoop::countEvents(), 0);
    CmRef<UProgressIntValue> copy = CmRef<UProgressIntValue>::adopt(static_cast<UProgressIntValue*>(value->clone()));
    EXPECT_STREQ(copy->getClassName(), "UProgressIntValue");
    EXPECT_EQ(copy->getValue(), 40);
    EXPECT_EQ(copy->getMax(), 100);
}

}  // namespace
