// The platform controller: the idle pass (throttle, re-entry, mouse-move
// synthesis, idle clients), deferred work, the millisecond clock, the loop
// it stands for (messenger loop, alert shell, deferred-work hook) and a
// second start in one process.

#include <gtest/gtest.h>

#include <pthread.h>

#include <string>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "gui/alerts/ualertshell.h"
#include "gui/shell/imenurebuild.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "io/filesystem/shell/fdeferredworkhook.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platforminput.h"
#include "platform/system/platformactivity.h"

namespace
{

// A manual clock well past 0, live input restored, one controller.
class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is set before the controller is made, so the controller starts on manual time:
        // 600 ticks x 1000 / 60 = 10000 ms.
        PlatformClock::setManualTicks(600);
        controller = new UController;
    }
    // A test that deletes the controller itself must set the pointer to null, which makes this
    // delete do nothing.
    void TearDown() override { delete controller; }

    // Moves the manual clock on by whole ticks (16.7 ms each).
    static void advanceTicks(uint64_t ticks) { PlatformClock::setManualTicks(PlatformClock::tickCount() + ticks); }

    // Both scopes are fixture members, so they outlive TearDown: the controller is destroyed while
    // the manual clock and the test's input are still in place.
    PlatformClock::ManualScope clock;
    PlatformInput::Scope input;
    UController* controller = nullptr;
};

// Counts its idle turns and what they carried.
class IdleView : public UView
{
public:
    void onIdle(uint32_t& time) override { times.push_back(time); }
    std::vector<uint32_t> times;
};

// Logs the time carried by each "Idle" message and can call idle() again from inside its turn. The
// tests keep it on the stack, so they take it off the controller's list before it goes out of
// scope.
class IdleReceiver : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Idle"))
            return 0;
        ticks.push_back(message->getInt("CurrentTicks"));
        // The number reads back as neither a string nor a float, so it was stored as an integer.
        // The float check tells something only because the time is not 0 in these tests.
        isInteger = message->getString("CurrentTicks") == nullptr && message->getFloat("CurrentTicks") == 0.0;
        // The entry is logged before the nested call, so a nested pass that got through would show
        // up as a second entry in ticks.
        if (reenter)
            UController::get()->idle();
        return 1;
    }
    std::vector<int64_t> ticks;
    bool isInteger = false;
    bool reenter = false;
};

// The reference count is a constant 1 and release() deletes nothing, so a test can own the handler
// on the stack and register it more than once.
class CountingHandler : public IIdleHandler
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    void onIdle() override { ++calls; }
    int32_t calls = 0;
};

}  // namespace

// The manual clock stands still between calls, so each pass runs or is skipped purely by the ticks
// the test adds.
TEST_F(ControllerTest, IdlePassIsThrottledAndResetsAfterAClockJump)
{
    IdleReceiver receiver;
    controller->addIdleReceiver(&receiver);
    controller->idle();
    ASSERT_EQ(receiver.ticks.size(), 1u);
    // Same tick: under 5 ms later, nothing happens.
    controller->idle();
    EXPECT_EQ(receiver.ticks.size(), 1u);
    // One tick is about 16.7 ms, more than the 5 ms throttle, so the next pass is due.
    advanceTicks(1);
    controller->idle();
    EXPECT_EQ(receiver.ticks.size(), 2u);

    // Next idle time 20 ms ahead (the clock jumped back): this pass returns
    // and resets it, the following one runs.
    advanceTicks(1);
    // At tick 602 the time is 10033 ms, so the next idle time becomes 10053. The tick added just
    // before rules out the ordinary throttle as the reason for the skipped pass.
    controller->setNextIdleTime(UController::milliseconds() + 20);
    controller->idle();
    EXPECT_EQ(receiver.ticks.size(), 2u);
    EXPECT_EQ(controller->getNextIdleTime(), 0u);
    // The clock has not moved since the skipped pass; this one runs because the next idle time is
    // now 0.
    controller->idle();
    EXPECT_EQ(receiver.ticks.size(), 3u);
    controller->removeIdleReceiver(&receiver);
}

// With the screen saver disabled each idle pass that runs reports user
// activity to the system; a throttled pass does not, and enabling it again
// stops the reports.
TEST_F(ControllerTest, ADisabledScreenSaverMakesEachRunningIdlePassReportActivity)
{
    // The count comes from a static call and not from this controller, so the test compares with
    // the value at its start instead of assuming 0.
    const uint64_t start = PlatformActivity::userActivityReports();
    controller->idle();
    EXPECT_EQ(PlatformActivity::userActivityReports(), start);

    controller->setScreenSaverEnabled(false);
    // Without this tick the pass would be throttled, since one has just run at the current time,
    // and no report would be made whatever the setting.
    advanceTicks(1);
    controller->idle();
    EXPECT_EQ(PlatformActivity::userActivityReports(), start + 1);
    controller->idle();  // throttled: the same tick
    EXPECT_EQ(PlatformActivity::userActivityReports(), start + 1);
    advanceTicks(1);
    controller->idle();
    EXPECT_EQ(PlatformActivity::userActivityReports(), start + 2);

    controller->setScreenSaverEnabled(true);
    advanceTicks(1);
    controller->idle();
    EXPECT_EQ(PlatformActivity::userActivityReports(), start + 2);
}

// The receiver re-enters idle() while a view and two handlers are also registered, so a nested
// pass that ran would raise their counts too.
TEST_F(ControllerTest, IdleClientsShareTheTicksAndCannotReenter)
{
    CmRef<IdleView> view = CmRef<IdleView>::adopt(new IdleView);
    IdleReceiver receiver;
    receiver.reenter = true;
    CountingHandler first, second;
    controller->setIdleView(view.get(), true);
    controller->addIdleReceiver(&receiver);
    EXPECT_EQ(controller->addIdleHandler(&first), kResultOk);
    EXPECT_EQ(controller->addIdleHandler(&second), kResultOk);
    // The same handler is registered a second time on purpose: the list keeps duplicates, so one
    // pass calls it twice.
    EXPECT_EQ(controller->addIdleHandler(&first), kResultOk);

    controller->idle();
    ASSERT_EQ(view->times.size(), 1u);
    // The nested pass from the receiver returned at once: one turn each.
    ASSERT_EQ(receiver.ticks.size(), 1u);
    // The view and the receiver get the same reading, here 10000 ms, though one takes it as an
    // argument and the other as a message value.
    EXPECT_EQ(receiver.ticks[0], int64_t(view->times[0]));
    EXPECT_EQ(view->times[0], UController::milliseconds());
    EXPECT_TRUE(receiver.isInteger);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 1);

    // The first of two registrations goes; an unknown handler answers 2.
    EXPECT_EQ(controller->removeIdleHandler(&first), kResultOk);
    advanceTicks(1);
    controller->idle();
    // One registration is left, so this pass adds a single call to the two from before: 2 + 1 = 3.
    EXPECT_EQ(first.calls, 3);
    EXPECT_EQ(controller->removeIdleHandler(&first), kResultOk);
    EXPECT_EQ(controller->removeIdleHandler(&first), kInvalidArgument);
    EXPECT_EQ(controller->removeIdleHandler(&second), kResultOk);
    controller->removeIdleReceiver(&receiver);
    controller->setIdleView(view.get(), false);
}

// A view destroyed while it is an idle view, here by another idle view's
// turn, leaves the list: the pass never calls it again.
class DestroyingIdleView : public UView
{
public:
    // The victim is destroyed in the middle of the pass, while the controller is still going
    // through its idle views.
    void onIdle(uint32_t&) override { victim.reset(); }
    CmRef<IdleView> victim;
};

TEST_F(ControllerTest, ADestroyedIdleViewLeavesTheIdleList)
{
    CmRef<DestroyingIdleView> destroyer = CmRef<DestroyingIdleView>::adopt(new DestroyingIdleView);
    // This is the one reference the test holds to the victim. Registering it as an idle view must
    // not keep it alive, or the reset would not destroy it.
    destroyer->victim = CmRef<IdleView>::adopt(new IdleView);
    controller->setIdleView(destroyer.get(), true);
    controller->setIdleView(destroyer->victim.get(), true);
    controller->idle();
    EXPECT_EQ(destroyer->victim.get(), nullptr);
    advanceTicks(1);
    // A second pass goes through the list again after the destruction; an entry left for the
    // victim would be a call into freed memory.
    controller->idle();
    controller->setIdleView(destroyer.get(), false);
}

// The steps share one controller and build on each other, so their order matters.
TEST_F(ControllerTest, MouseMovesAreSynthesisedOnlyWhenNothingHoldsTheMouse)
{
    // The idle pass keeps the pointer it routed as the last mouse position.
    struct Step
    {
        int32_t x, y;
        bool tracking, waitCursor;
        // The x expected after the pass. It stays 0 in the two held steps although the pointer is
        // at 10. The fourth step then routes 10 without a new movement, so the pass compares with
        // the last position routed, not the last one seen.
        int32_t routedX;
    };
    const Step steps[] = {
        {0, 0, false, false, 0},     // not moved
        {10, 20, true, false, 0},    // a view tracks the mouse
        {10, 20, false, true, 0},    // the wait cursor shows
        {10, 20, false, false, 10},  // routed once the conditions end
        {11, 20, false, false, 11},
    };
    for (const Step& step : steps)
    {
        PlatformInputState state;
        state.x = step.x;
        state.y = step.y;
        PlatformInput::set(state);
        controller->setMouseTracking(step.tracking);
        controller->setWaitCursor(step.waitCursor);
        // Each step needs a fresh tick, or the throttle would skip the pass and the position would
        // stay put for the wrong reason.
        advanceTicks(1);
        controller->idle();
        EXPECT_EQ(controller->getLastMousePosition().x, step.routedX) << step.x << (step.tracking ? " tracking" : "");
    }
    EXPECT_EQ(controller->getLastMousePosition().y, 20);
}

TEST_F(ControllerTest, WaitCursorScopesSwitchOnlyWhatDiffersAndRestoreIt)
{
    // Nested scopes: (wanted state, state inside, state after the inner
    // scope ended), below an outer scope that wants the busy cursor.
    struct Case
    {
        // For example {true, false, false}: the cursor is shown at the start, the outer scope
        // finds nothing to change, the inner one hides it and shows it again at its end, and the
        // outer one must leave it shown.
        bool startsShown;
        bool innerWanted;
        bool inside;
    };
    for (const Case& c :
         {Case{false, true, true}, Case{false, false, false}, Case{true, true, true}, Case{true, false, false}})
    {
        SCOPED_TRACE(std::string(c.startsShown ? "shown" : "hidden") + (c.innerWanted ? ", inner on" : ", inner off"));
        controller->setWaitCursor(c.startsShown);
        {
            UWaitCursor outer(true);
            EXPECT_TRUE(controller->isWaitCursor());
            {
                UWaitCursor inner(c.innerWanted);
                EXPECT_EQ(controller->isWaitCursor(), c.inside);
            }
            EXPECT_TRUE(controller->isWaitCursor()) << "the inner scope put back what the outer one set";
        }
        // The outer scope undoes only its own change: it hides the cursor again if it was hidden
        // at the start and leaves it alone if it was shown.
        EXPECT_EQ(controller->isWaitCursor(), c.startsShown);
    }

    // A worker's scope leaves the GUI thread's cursor alone, both ways.
    controller->setWaitCursor(false);
    // Joining at once means the worker's scope has both begun and ended before the check.
    std::thread([] { UWaitCursor busy(true); }).join();
    EXPECT_FALSE(controller->isWaitCursor());
    {
        UWaitCursor busy(true);
        std::thread([] { UWaitCursor idle(false); }).join();
        EXPECT_TRUE(controller->isWaitCursor());
    }
    EXPECT_FALSE(controller->isWaitCursor());
}

// A plain TEST without the fixture, because the fixture would make a controller; the assertion
// first makes sure none is left from another test.
TEST(ControllerWaitCursor, WithoutAControllerAScopeDoesNothing)
{
    ASSERT_EQ(UController::get(), nullptr);
    UWaitCursor busy(true);
    EXPECT_EQ(UController::get(), nullptr);
}

TEST(ControllerClock, MillisecondsAreTicksTimesThousandBySixtyInThirtyTwoBits)
{
    PlatformClock::ManualScope clock;
    const struct
    {
        // Held in 64 bits so that the last row can go one past the 32-bit range; cut to 32 bits,
        // 0x100000000 is 0.
        uint64_t ticks;
        uint32_t expected;
    } cases[] = {
        {0, 0},
        {60, 1000},
        {4294967, 71582783},     // 4294967000 still fits 32 bits
        {4294968, 11},           // 4294968000 wraps to 704
        {0xFFFFFFFF, 71582771},  // (2^32 - 1) x 1000 wraps to 2^32 - 1000
        {0x100000000ull, 0},     // the tick counter itself wraps
    };
    // The product is formed and cut to 32 bits before the division. For 4294968 ticks, 4294968000
    // - 4294967296 = 704, and 704 / 60 gives 11.
    for (const auto& c : cases)
    {
        PlatformClock::setManualTicks(c.ticks);
        EXPECT_EQ(UController::milliseconds(), c.expected) << c.ticks;
    }
}

namespace
{

// Reports its own destruction through pointers to the test's variables, because the object is gone
// by the time the test looks.
class Parked : public CmObject
{
public:
    Parked(bool* released, pthread_t* releasedOn) : released(released), releasedOn(releasedOn) {}
    ~Parked() override
    {
        *released = true;
        *releasedOn = pthread_self();
    }
    CmObject* clone() const override { return nullptr; }
    bool* released;
    pthread_t* releasedOn;
};

// Stands in for a native menu: it stores the state bits it is given, and a rebuild counts itself
// and clears kQueued.
class Menu : public IMenuRebuild
{
public:
    uint32_t getMenuState() const override { return state; }
    void setMenuState(uint32_t value) override { state = value; }
    void rebuildNative() override
    {
        ++rebuilds;
        state &= ~kQueued;
    }
    uint32_t state = 0;
    int32_t rebuilds = 0;
};

}  // namespace

TEST_F(ControllerTest, DeferredReleaseHappensOnTheGuiThreadAtTheNextPass)
{
    pthread_t releasedOn{};
    bool released = false;
    Parked* parked = new Parked(&released, &releasedOn);
    // The worker gives up its reference here. It is joined before the first check, so the object
    // being still alive is no matter of timing: the release waits for a pass.
    std::thread worker([&] { controller->deferRelease(parked); });
    worker.join();
    EXPECT_FALSE(released);
    controller->idle();
    EXPECT_TRUE(released);
    // The thread noted by the destructor is the one that ran idle(), not the worker that asked for
    // the release.
    EXPECT_TRUE(pthread_equal(releasedOn, pthread_self()));
}

TEST(ControllerMessages, MessagesPostedToAControllerDieWithIt)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    auto* controller = new UController;
    // The message is posted and looked up under the same CmObject pointer, the address the
    // messenger knows the receiver by.
    messenger->post(static_cast<CmObject*>(controller), new FMessage("Late"));
    EXPECT_TRUE(messenger->hasPostedMessages(static_cast<CmObject*>(controller)));
    delete controller;
    // Under AddressSanitizer a message left queued for the freed controller
    // would be a use after free here.
    messenger->dispatchPosted();
}

TEST_F(ControllerTest, MenusAreRebuiltOnceInProcessDeferred)
{
    Menu menu, bar;
    // Invalidated twice before the pass, the menu is still rebuilt once.
    controller->invalidateMenu(&menu);
    controller->invalidateMenu(&menu);
    // Null means the menu bar; without one nothing is queued.
    controller->invalidateMenu(nullptr);
    controller->setMenuBar(&bar);
    // Now null stands for the bar set above, which accounts for its single rebuild; the earlier
    // null call left nothing behind.
    controller->invalidateMenu(nullptr);
    EXPECT_EQ(menu.rebuilds, 0);
    EXPECT_TRUE(controller->processDeferred());
    EXPECT_EQ(menu.rebuilds, 1);
    EXPECT_EQ(bar.rebuilds, 1);
    EXPECT_EQ(menu.state & IMenuRebuild::kQueued, 0u);
    // Nothing was invalidated since the last pass, so this one must leave the count at 1.
    controller->processDeferred();
    EXPECT_EQ(menu.rebuilds, 1);
    // The bar is a local that dies before TearDown deletes the controller, so the controller must
    // let go of it here.
    controller->setMenuBar(nullptr);
}

namespace
{

// Unlike a responder that installs itself, this one is put in place and taken out by the test. It
// answers with the default button, so no alert waits for a user.
class AlertLog : public platform::DialogResponder
{
public:
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        messages.push_back(alert.message ? alert.message : "");
        return platform::kAlertDefaultItem;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }
    std::vector<std::string> messages;
};

// Throws a plain int, which no catch clause for std::exception matches, so it counts as an unknown
// exception.
int32_t throwUnknown(PlatformHandlerCall&, PlatformEvent&, void*)
{
    throw 42;
}

}  // namespace

TEST_F(ControllerTest, OnlyTheFirstFiveUnknownExceptionsShowAnAlert)
{
    AlertLog log;
    platform::DialogResponder* previous = platform::setDialogResponder(&log);
    const uint64_t handler = PlatformEventTarget::dispatcher().installHandler(&throwUnknown, {}, nullptr);
    // Set once, before the loop: the first exception must end the mouse tracking, and it stays off
    // through the later rounds.
    controller->setMouseTracking(true);
    // Seven rounds go two past the limit of five. In the last two the exception is still caught
    // and processDeferred still answers true, but no further alert is logged.
    for (int i = 0; i < 7; ++i)
    {
        PlatformEventLoop::postEvent(PlatformEvent(platformFourCC("test"), 1));
        EXPECT_TRUE(controller->processDeferred());
        EXPECT_FALSE(controller->isMouseTracking());
    }
    PlatformEventTarget::dispatcher().removeHandler(handler);
    // The log is a local, so the previous responder must be back before the test ends.
    platform::setDialogResponder(previous);
    EXPECT_EQ(log.messages,
              std::vector<std::string>(5, "Unknown exception. You should save your work and relaunch the program."));
    EXPECT_EQ(controller->getUnknownExceptionAlertCount(), 5);
}

namespace
{

class Mailbox : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        received.push_back(message->getName());
        return 1;
    }
    std::vector<std::string> received;
};

}  // namespace

TEST_F(ControllerTest, TheControllerIsTheRunningGuiLoop)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    EXPECT_TRUE(messenger->isLoopRunning());
    EXPECT_TRUE(UAlertShell::get().hasGuiLoop());
    EXPECT_TRUE(UAlertShell::get().isGuiThread());
    // Starts as true, the wrong answer, so the check passes only if the worker really ran and
    // stored false.
    bool workerIsGui = true;
    std::thread worker([&] { workerIsGui = UAlertShell::get().isGuiThread() || controller->isGUIThread(); });
    worker.join();
    EXPECT_FALSE(workerIsGui);

    // The shell's idle switch is the controller's guard, and answers what
    // the guard was.
    EXPECT_FALSE(UAlertShell::get().setIdleSuspended(true));
    EXPECT_TRUE(controller->isIdleSuspended());
    EXPECT_TRUE(UAlertShell::get().setIdleSuspended(false));
    EXPECT_FALSE(controller->isIdleSuspended());

    // Long I/O operations run one pass, which delivers posted messages.
    Mailbox mailbox;
    messenger->post(&mailbox, new FMessage("Hello"));
    FDeferredWorkHook::run();
    EXPECT_EQ(mailbox.received, std::vector<std::string>{"Hello"});

    delete controller;
    // Cleared so that TearDown does not delete the controller a second time.
    controller = nullptr;
    EXPECT_FALSE(messenger->isLoopRunning());
    EXPECT_FALSE(UAlertShell::get().hasGuiLoop());
    // With the controller gone no loop delivers messages, so this one stays queued and the mailbox
    // keeps its single entry.
    messenger->post(&mailbox, new FMessage("Late"));
    FDeferredWorkHook::run();
    EXPECT_EQ(mailbox.received.size(), 1u);
    // The global messenger outlives the local mailbox, so the message still queued for it has to
    // be withdrawn.
    messenger->cancelPostedForObject(&mailbox);
}

namespace
{

class ShellTimerTarget : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        if (message->isName("Timer"))
            ids.push_back(message->getInt("Timer"));
        return 1;
    }
    std::vector<int64_t> ids;
};

}  // namespace

TEST_F(ControllerTest, AlertShellTimersTickWithTheirNumber)
{
    ShellTimerTarget target;
    const int32_t id = UAlertShell::get().startTimer(100, &target);
    ASSERT_NE(id, 0);
    // A 100 ms timer fires at 0.1 s and 0.2 s within 0.25 s, hence two entries, each with the
    // timer's id. After the kill a further 0.5 s adds none.
    PlatformEventLoop::advanceClock(0.25);
    EXPECT_EQ(target.ids, (std::vector<int64_t>{id, id}));
    UAlertShell::get().killTimer(id);
    PlatformEventLoop::advanceClock(0.5);
    EXPECT_EQ(target.ids.size(), 2u);
}

// Leaves a window and a running timer behind on purpose, then checks that neither carries over to
// the second controller.
TEST_F(ControllerTest, ASecondStartInOneProcessBeginsClean)
{
    UDesktop* first = UDesktop::get();
    ASSERT_NE(first, nullptr);
    CmRef<UView> window = CmRef<UView>::adopt(new UView);
    first->getTopPlane()->addChild(window.get());
    ShellTimerTarget target;
    UTimer* timer = UTimer::create(&target, 0, 100);
    EXPECT_EQ(PlatformEventLoop::countTimers(), 1);

    delete controller;
    controller = nullptr;
    EXPECT_EQ(UController::get(), nullptr);
    EXPECT_EQ(UDesktop::get(), nullptr);
    EXPECT_EQ(PlatformEventLoop::countTimers(), 0);
    // The platform timer has already gone with the controller, but the UTimer object is still
    // there and must be killed separately.
    UTimer::kill(timer);

    controller = new UController;
    ASSERT_NE(UDesktop::get(), nullptr);
    EXPECT_EQ(UDesktop::get()->countWindows(), 0);
    EXPECT_EQ(UController::get(), controller);
    // One second is ten periods of the old 100 ms timer, so an empty list shows that the new
    // controller did not bring it back.
    PlatformEventLoop::advanceClock(1.0);
    EXPECT_TRUE(target.ids.empty());
    IdleReceiver receiver;
    controller->addIdleReceiver(&receiver);
    controller->idle();
    EXPECT_EQ(receiver.ticks.size(), 1u);
    controller->removeIdleReceiver(&receiver);
}

TEST(ControllerModifierTexts, ParseAndFormat)
{
    struct ParseCase
    {
        const char* text;
        int32_t bits;
    };
    // The bits add up: "Control+Shift" is 8 + 1 = 9. "Ctrl" and "Control" differ: "Ctrl+Alt" gives
    // the same 6 as "Option+Command", while "Control" is 8. Names are case-sensitive, and unknown,
    // empty or null text gives 0.
    const ParseCase parses[] = {
        {"Ctrl+Alt", 6}, {"Shift", 1}, {"Option+Command", 6}, {"Meta", 8}, {"Control+Shift", 9},
        {"shift", 0},    {"", 0},      {nullptr, 0},
    };
    // A null text is replaced in the failure message, since a null char pointer must not be
    // streamed.
    for (const ParseCase& c : parses)
        EXPECT_EQ(UController::parseModifiers(c.text), c.bits) << (c.text ? c.text : "(null)");

    struct TextCase
    {
        int32_t bits;
        const char* text;
    };
    // The names come out in a fixed order that is not the bit order: 7 = 1 + 2 + 4 puts "Command"
    // (4) before "Option" (2).
    const TextCase texts[] = {
        {7, "Shift+Command+Option"}, {0, ""}, {8, "Control"}, {15, "Shift+Command+Option+Control"}, {2, "Option"},
    };
    for (const TextCase& c : texts)
        EXPECT_STREQ(UController::modifiersToText(c.bits), c.text) << c.bits;
}
