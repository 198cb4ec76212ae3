// The event layer's process-wide handler: the use-counted idle timer, the
// application handlers of a stand-alone application and of a plug-in, and
// what they do with activation, quit, menu commands, the mouse and volumes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/fclassregistry.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/tests/events/volumenews.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/imenurebuild.h"
#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/uview.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udocwindow.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace
{

// The handler is one object for the whole process, so what a test leaves in it would reach the
// next one. The clock is set by hand to 600 ticks and moves only when a test or a waiting loop
// moves it. A test that makes a controller stores it in the member, and TearDown deletes it.
class CarbonEventHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override { PlatformClock::setManualTicks(600); }
    void TearDown() override
    {
        // The handlers go first, while the controller they serve still exists. This also brings
        // the idle timer's use count back to 0.
        handler->removeAllHandlers();
        delete controller;
    }

    PlatformClock::ManualScope clock;
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    UController* controller = nullptr;
};

TEST_F(CarbonEventHandlerTest, IdleTimerIsInstalledOnceWhileInUse)
{
    // The event loop is shared, so the test compares with the number of timers found at the start
    // instead of expecting 0.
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
    // This retain shows that the count stopped at 0. Had it gone to -1, one retain would bring it
    // only to 0 and no timer would be installed.
    handler->retainIdleTimer();
    EXPECT_TRUE(handler->isIdleTimerInstalled());
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore + 1);

    handler->retainIdleTimer();
    handler->retainIdleTimer();
    // Three retains are outstanding here, and they are dropped together without matching releases.
    handler->removeAllHandlers();
    EXPECT_EQ(handler->getIdleTimerUseCount(), 0);
    EXPECT_FALSE(handler->isIdleTimerInstalled());
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore);
}

TEST_F(CarbonEventHandlerTest, AControllerGoingAwayTakesTheHandlersAndTheIdleTimerAlong)
{
    controller = new UController(1);
    handler->installApplicationHandlers();
    handler->retainIdleTimer();
    handler->retainIdleTimer();
    // Neither the handlers nor the two retains are undone by the test: deleting the controller has
    // to do it.
    delete controller;
    // TearDown deletes this member, so it must not keep pointing at the deleted object.
    controller = nullptr;
    EXPECT_FALSE(handler->hasApplicationHandler());
    EXPECT_FALSE(handler->hasDispatcherHandler());
    EXPECT_EQ(handler->getIdleTimerUseCount(), 0);
    EXPECT_FALSE(handler->isIdleTimerInstalled());

    // The next controller's first retain installs a timer of its own loop,
    // and that timer drives its idle passes.
    controller = new UController;
    struct Probe : UView
    {
        void onIdle(uint32_t&) override { ++turns; }
        int turns = 0;
    };
    CmRef<Probe> probe = CmRef<Probe>::adopt(new Probe);
    controller->setIdleView(probe.get(), true);
    handler->retainIdleTimer();
    EXPECT_TRUE(handler->isIdleTimerInstalled());
    // This is an absolute count: no timer of the deleted controller may be left beside the new
    // one.
    EXPECT_EQ(PlatformEventLoop::countTimers(), 1);
    PlatformEventLoop::advanceClock(0.2);
    EXPECT_GT(probe->turns, 0);
    // The probe goes away at the end of the test, but the controller lives until TearDown, so the
    // view is taken off its idle list first.
    controller->setIdleView(probe.get(), false);
}

TEST_F(CarbonEventHandlerTest, IdleTimerRunsTheIdlePassEvery40Milliseconds)
{
    controller = new UController;
    struct Probe : UView
    {
        void onIdle(uint32_t&) override
        {
            ++turns;
            // The flag is combined with its earlier value, so a single pass outside the timer is
            // enough to leave it false.
            sawFlag = sawFlag && UCarbonEventHandler::isInIdleTimer();
        }
        int turns = 0;
        bool sawFlag = true;
    };
    CmRef<Probe> probe = CmRef<Probe>::adopt(new Probe);
    controller->setIdleView(probe.get(), true);
    handler->retainIdleTimer();
    // One second holds 1000 / 40 = 25 timer calls, which is what the answer counts.
    EXPECT_EQ(PlatformEventLoop::advanceClock(1.0), 25);
    EXPECT_GT(probe->turns, 0);
    EXPECT_TRUE(probe->sawFlag);
    // The mark holds only while the timer's pass is running and is taken back afterwards.
    EXPECT_FALSE(UCarbonEventHandler::isInIdleTimer());
    controller->setIdleView(probe.get(), false);
}

TEST_F(CarbonEventHandlerTest, ApplicationHandlersDependOnTheMode)
{
    // The order matters: the answers in each case below stand at the same positions. A plug-in
    // sees only the dragged mouse and the two volume events from this list, and a stand-alone
    // application sees all seven.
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
            // An event that nobody took leaves an earlier one as the handler's current event, so
            // comparing addresses tells whether this one arrived. The vector is complete before
            // the first send, and the addresses therefore stay put.
            PlatformEventTarget::application().send(events[i]);
            EXPECT_EQ(handler->getCurrentEvent() == &events[i], bool(c.seen[i]));
        }
        if (c.mode != UController::kPluginMode)
        {
            PlatformEvent menuKey(platformFourCC("menu"), 7);
            EXPECT_EQ(PlatformEventTarget::application().send(menuKey), UCarbonEventHandler::kMenuItemNotFound);
        }
        // Each mode starts from an empty handler. The controller may go only after its handlers
        // are off, and the member is cleared for the next round and for TearDown.
        handler->removeAllHandlers();
        EXPECT_FALSE(handler->hasApplicationHandler());
        EXPECT_FALSE(handler->hasDispatcherHandler());
        delete controller;
        controller = nullptr;
    }
}

}  // namespace

namespace
{

// Records the key strokes it gets as focus view.
class KeyLog : public UView
{
public:
    // The focus is given only to views that want it, so the log asks for it itself.
    KeyLog() : UView(FTypes::Rect(10, 10, 50, 50)) { setWantsFocus(true); }
    bool onKeyDown(const UKeyCode& key) override { return note('D', key); }
    bool onKeyUp(const UKeyCode& key) override { return note('U', key); }
    struct Stroke
    {
        char what;
        int character;
        int virtualKey;
        int modifiers;
        bool operator==(const Stroke&) const = default;
    };
    std::vector<Stroke> strokes;

private:
    bool note(char what, const UKeyCode& key)
    {
        // Converting to an unsigned byte first keeps characters above 127 from turning negative in
        // the record.
        strokes.push_back({what, uint8_t(key.character), key.virtualKey, key.modifiers});
        // Answering true reports the key as used, which is what makes the dispatcher answer that
        // the event was handled.
        return true;
    }
};

// Kind 1 is a key going down, 3 a key going up and 4 a change of the modifier keys, for which
// character and key code are 0.
PlatformEvent keyEvent(uint32_t kind, uint8_t character, uint32_t keyCode, uint32_t modifiers)
{
    PlatformEvent event(platformFourCC("keyb"), kind);
    event.set(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType, character);
    event.set(UCarbonEventHandler::kKeyCodeParam, UCarbonEventHandler::kUInt32Type, keyCode);
    event.set(UCarbonEventHandler::kKeyModifiersParam, UCarbonEventHandler::kUInt32Type, modifiers);
    return event;
}

}  // namespace

TEST_F(CarbonEventHandlerTest, DispatcherKeysReachTheFocusViewAsStrokes)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    controller = new UController(1);
    UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), 0, "doc");
    window->show();
    KeyLog* view = new KeyLog;
    window->addChild(view);
    // The strokes go to the focus view, so it must be set before the first event is sent.
    controller->setFocusView(view);
    handler->installApplicationHandlers();

    // Seven events give seven strokes, but not one for one. Control alone gives none and is
    // answered as not handled, though its bits are still noted. The last event gives two, one for
    // option and one for command.
    PlatformEvent events[] = {
        keyEvent(1, 1, 0, 0x1000),  // Control-A
        keyEvent(1, 0x10, 96, 0),   // F5
        keyEvent(3, ',', 43, 0),    // comma released
        keyEvent(4, 0, 0, 0x0200),  // shift pressed alone
        keyEvent(4, 0, 0, 0),       // and released
        keyEvent(4, 0, 0, 0x1000),  // control changes only the bits
        keyEvent(4, 0, 0, 0x0900),  // command and option together
    };
    const int32_t answers[] = {kPlatformEventNoErr, kPlatformEventNoErr,      kPlatformEventNoErr, kPlatformEventNoErr,
                               kPlatformEventNoErr, kPlatformEventNotHandled, kPlatformEventNoErr};
    for (size_t i = 0; i < std::size(events); ++i)
        EXPECT_EQ(PlatformEventTarget::dispatcher().send(events[i]), answers[i]) << i;
    // Control-A arrives as character 1 and is turned back into 'a' with the modifier bit 8. In the
    // last two strokes both carry 6, because the bits describe the state after the whole change,
    // not key by key.
    const std::vector<KeyLog::Stroke> expected = {
        {'D', 'a', 0x91, 8}, {'D', 0, 44, 0}, {'U', ',', 0, 0}, {'D', 0, 54, 1},
        {'U', 0, 54, 0},     {'D', 0, 56, 6}, {'D', 0, 55, 6},
    };
    EXPECT_EQ(view->strokes, expected);
    // The controller keeps the bits of the last event, command and option together.
    EXPECT_EQ(controller->getKeyModifiers(), 6);

    // A front window that is not the toolkit's keeps its keys.
    view->strokes.clear();
    PlatformWindow* foreign = PlatformWindow::create(PlatformWindow::kDocumentClass, 0, {400, 400, 500, 500});
    foreign->setVisible(true);
    PlatformEvent key = keyEvent(1, 'a', 0, 0);
    // The event is the same in both sends. Only the front window decides: with the foreign one in
    // front the key is left alone, and once that is gone the view gets it.
    EXPECT_EQ(PlatformEventTarget::dispatcher().send(key), kPlatformEventNotHandled);
    EXPECT_TRUE(view->strokes.empty());
    PlatformWindow::dispose(foreign);
    EXPECT_EQ(PlatformEventTarget::dispatcher().send(key), kPlatformEventNoErr);
    EXPECT_EQ(view->strokes.size(), 1u);
    window->dispose();
}

namespace
{

// Kind 1 is a press, 2 a release and 6 a drag. The button is 1 for the primary one and 2 for the
// secondary one.
PlatformEvent mouseEvent(uint32_t kind, uint16_t button = 1)
{
    PlatformEvent event(platformFourCC("mous"), kind);
    event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, button);
    return event;
}

}  // namespace

TEST_F(CarbonEventHandlerTest, WaitingLoopsFollowTheScriptedMouse)
{
    PlatformInput::Scope input;
    // The script is posted before the wait begins. An entry with clicksIn of 2 tries the drag
    // wait, and one with 1 tries the wait for a second click. The field left is the number of
    // events that must still be in the queue, which shows what the wait took out and what it only
    // looked at.
    struct Case
    {
        const char* name;
        std::vector<PlatformEvent> script;
        uint32_t buttons;
        int32_t dragDelay;
        bool dragging;
        int32_t clicksIn;
        int32_t clicksOut;
        int32_t left;
        uint32_t waitedMs = 0;  // by the drag wait, on the manual clock
    };
    // With no delay the first drag decides and stays queued. Within a delay of 200 drags are taken
    // out: two of them and no release mean the button is held, so the wait lasts 200 ms and ends
    // as a drag. A release ends it at once and stays queued. The click wait removes the release
    // only when a primary press follows it: then one event is left of two, while a secondary press
    // leaves both.
    const Case cases[] = {
        {"a drag with no delay", {mouseEvent(6), mouseEvent(2)}, 1, 0, true, 2, 2, 2},
        {"the button goes up first", {mouseEvent(2), mouseEvent(6)}, 1, 0, false, 2, 2, 2},
        {"the button is not down", {mouseEvent(6)}, 0, 0, false, 2, 2, 1},
        {"drags within the delay, then held past it", {mouseEvent(6), mouseEvent(6)}, 1, 200, true, 2, 2, 0, 200},
        {"drags within the delay, then released", {mouseEvent(6), mouseEvent(2)}, 1, 200, false, 2, 2, 1},
        {"up and down again", {mouseEvent(2), mouseEvent(1)}, 0, 0, false, 1, 2, 1},
        {"up and secondary down", {mouseEvent(2), mouseEvent(1, 2)}, 0, 0, false, 1, 1, 2},
        {"no second press in time", {mouseEvent(2)}, 0, 0, false, 1, 1, 1},
        {"moved before the release", {mouseEvent(6), mouseEvent(2), mouseEvent(1)}, 0, 0, false, 1, 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The previous case may have left events in the queue on purpose, and they would be read
        // as part of this script.
        PlatformEventLoop::reset();
        PlatformInputState state;
        state.buttons = c.buttons;
        PlatformInput::set(state);
        handler->setDragDelay(c.dragDelay);
        for (const PlatformEvent& event : c.script)
            PlatformEventLoop::postEvent(event);
        if (c.clicksIn == 2)
        {
            const uint32_t start = UController::milliseconds();
            EXPECT_EQ(handler->waitForDrag(), c.dragging);
            EXPECT_EQ(UController::milliseconds() - start, c.waitedMs);
            // A count that is already 2 comes back unchanged and without touching the queue, so
            // the number left is still that of the drag wait.
            EXPECT_EQ(handler->waitForSecondClick(2), 2);
        }
        else
            EXPECT_EQ(handler->waitForSecondClick(c.clicksIn), c.clicksOut);
        EXPECT_EQ(PlatformEventLoop::countEvents(), c.left);
    }
    PlatformEventLoop::reset();
    // The delay is kept in the process-wide handler and would otherwise stay at the last case's
    // value.
    handler->setDragDelay(UCarbonEventHandler::kDefaultDragDelay);
}

TEST_F(CarbonEventHandlerTest, MouseEventsSetPositionButtonsAndClickCount)
{
    controller = new UController;
    PlatformEvent click = mouseEvent(1, 1);
    click.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
              UCarbonEventHandler::HIPoint{12.9f, -3.7f});
    click.set(UCarbonEventHandler::kKeyModifiersParam, UCarbonEventHandler::kUInt32Type, uint32_t(0x1200));
    click.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, uint32_t(2));
    FTypes::Point where;
    handler->readMouseEvent(click, true, where);
    // The fractions are cut toward zero: 12.9 becomes 12 and -3.7 becomes -3, not -4.
    EXPECT_EQ(where.x, 12);
    EXPECT_EQ(where.y, -3);
    EXPECT_EQ(controller->getLastMousePosition().x, 12);
    EXPECT_EQ(handler->getEventMouseButtons(), 4);  // control-click: secondary only
    // 0x1200 holds control and shift, which are 8 and 1 in the toolkit's bits, together 9.
    EXPECT_EQ(controller->getKeyModifiers(), 9);
    EXPECT_EQ(handler->getClickCount(), 2);

    PlatformEvent middle = mouseEvent(1, 3);
    handler->readMouseEvent(middle, true, where);
    // The third button has bit 2, and the secondary one has bit 4.
    EXPECT_EQ(handler->getEventMouseButtons(), 2);
    EXPECT_EQ(handler->getClickCount(), 2);  // kept when the event has none
    // The second event carries no location, so the point is set to 0 and does not keep the 12 of
    // the click before.
    EXPECT_EQ(where.x, 0);
}

TEST_F(CarbonEventHandlerTest, TheNextControllerStartsWithoutTheButtonsAndClicksOfTheLast)
{
    controller = new UController;
    PlatformEvent click = mouseEvent(1, 1);
    click.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, uint32_t(2));
    FTypes::Point where;
    handler->readMouseEvent(click, true, where);
    // These two make sure there is something to forget, as the checks at the end would pass on a
    // fresh handler as well.
    ASSERT_EQ(handler->getClickCount(), 2);
    ASSERT_NE(handler->getEventMouseButtons(), 0);
    // The handler outlives both controllers. A click count of 2 left in it would make the first
    // press for the next one look like a double click.
    delete controller;
    controller = new UController;
    EXPECT_EQ(handler->getClickCount(), 0) << "its first click is no double click";
    EXPECT_EQ(handler->getEventMouseButtons(), 0);
}

namespace
{

// The application object and a menu bar for the application handler.
struct Application : IShellApplication, IMenuRebuild, IMenuBar
{
    bool handleKey(const UKeyCode&) override { return false; }
    void setActive(bool state) override { activations.push_back(state); }
    bool mayQuit() override { return quitAgreed; }
    uint32_t getMenuState() const override { return 0; }
    void setMenuState(uint32_t) override {}
    void rebuildNative() override {}
    bool handleKeyEquivalent(const UKeyCode&) override { return false; }
    bool dispatchCommand(int32_t menuId, uint32_t commandId) override
    {
        commands.push_back({menuId, int32_t(commandId)});
        // The command is recorded before it is answered, so a refused one, with id 0, still counts
        // as dispatched.
        return commandId != 0;
    }
    std::vector<bool> activations;
    std::vector<std::pair<int32_t, int32_t>> commands;
    bool quitAgreed = false;
};

// A command reaches the menu bar only if its attributes are 1 and the menu context is present. The
// event always names menu 130, which is the number expected back.
PlatformEvent command(uint32_t attributes, uint32_t commandId, bool fromMenu)
{
    PlatformEvent event(platformFourCC("cmds"), 1);
    event.set(UCarbonEventHandler::kDirectObjectParam, UCarbonEventHandler::kCommandType,
              UCarbonEventHandler::HICommand{attributes, commandId, 130, 2});
    if (fromMenu)
        event.set(UCarbonEventHandler::kMenuContextParam, UCarbonEventHandler::kUInt32Type, uint32_t(1));
    return event;
}

}  // namespace

TEST_F(CarbonEventHandlerTest, ApplicationEventsOfAStandAloneApplication)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    controller = new UController(1);
    Application application;
    controller->setApplication(&application);
    controller->setMenuBar(&application);
    handler->installApplicationHandlers();
    PlatformEventTarget& target = PlatformEventTarget::application();

    // Deactivation and activation reach the application.
    PlatformEvent deactivated(platformFourCC("appl"), 2);
    PlatformEvent activated(platformFourCC("appl"), 1);
    target.send(deactivated);
    // While the application is inactive the controller reports the mouse as tracked, and
    // activation ends that.
    EXPECT_TRUE(controller->isMouseTracking());
    target.send(activated);
    EXPECT_FALSE(controller->isMouseTracking());
    EXPECT_EQ(application.activations, (std::vector<bool>{false, true}));

    // Quit only when the application agrees.
    PlatformEvent quit(platformFourCC("appl"), 3);
    // The same quit event is sent twice, so only the application's answer differs between the two
    // outcomes.
    target.send(quit);
    EXPECT_FALSE(controller->isQuitting());
    application.quitAgreed = true;
    target.send(quit);
    EXPECT_TRUE(controller->isQuitting());

    // Menu commands go to the menu bar; other commands are not ours.
    struct Case
    {
        PlatformEvent event;
        int32_t answer;
        size_t dispatched;
    };
    // The number dispatched is a running total. It goes to 2 with the refused command and stays
    // there for the two that never reach the menu bar.
    Case cases[] = {
        {command(1, 7, true), kPlatformEventNoErr, 1},
        {command(1, 0, true), kPlatformEventNotHandled, 2},  // the menu bar refused it
        {command(1, 7, false), kPlatformEventNotHandled, 2},
        {command(0, 7, true), kPlatformEventNotHandled, 2},
    };
    for (Case& c : cases)
    {
        EXPECT_EQ(target.send(c.event), c.answer);
        EXPECT_EQ(application.commands.size(), c.dispatched);
    }
    EXPECT_EQ(application.commands.front(), (std::pair<int32_t, int32_t>{130, 7}));

    // A press in the menu bar stays there; a release and a move elsewhere
    // are routed.
    const auto at = [](uint32_t kind, float x, float y)
    {
        PlatformEvent event = mouseEvent(kind);
        event.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
                  UCarbonEventHandler::HIPoint{x, y});
        return event;
    };
    // The first point, at y 10, is in the menu bar of the screen set above, and the second is well
    // below it on an empty desk.
    PlatformEvent inMenuBar = at(1, 40, 10);
    PlatformEvent onDesk = at(1, 400, 400);
    // The press in the menu bar is used up by the handler. The one on the desk is handed back, so
    // that others may still take it.
    EXPECT_EQ(target.send(inMenuBar), kPlatformEventNoErr);
    EXPECT_EQ(target.send(onDesk), kPlatformEventNotHandled);
    PlatformEvent released = at(2, 400, 400);
    EXPECT_EQ(target.send(released), kPlatformEventNoErr);  // no window there: the routing takes it
    EXPECT_EQ(controller->getLastMousePosition().x, 400);

    // Volumes are announced to the file system's listeners.
    eventtest::VolumeNews news;
    FNFileSystem* files = FNFileSystem::getNative();
    ASSERT_NE(files, nullptr);
    files->addListener(&news);
    PlatformEvent mounted(platformFourCC("vol "), 1);
    const char root[] = "/media/Stick";
    // The length leaves out the terminating zero, because the parameter holds only the characters
    // of the path.
    mounted.setParameter(UCarbonEventHandler::kDirectObjectParam, UCarbonEventHandler::kUtf8Type, root,
                         sizeof(root) - 1);
    PlatformEvent unmounted(platformFourCC("vol "), 2);
    EXPECT_EQ(target.send(mounted), kPlatformEventNoErr);
    EXPECT_EQ(target.send(unmounted), kPlatformEventNoErr);
    // The announcements are posted, not delivered at once, so they must be dispatched while the
    // listener is still registered.
    FMessenger::getGlobal()->dispatchPosted();
    files->removeListener(&news);
    // The second event carried no path, and its news therefore has only the name.
    EXPECT_EQ(news.received, (std::vector<std::string>{"VolMount /media/Stick", "VolUnmount"}));

    // The application object ends with this test, while the controller lives on until TearDown, so
    // both pointers are taken back first.
    controller->setMenuBar(nullptr);
    controller->setApplication(nullptr);
}

// Each case first brings a tooltip to the waiting state, then sends one event and expects nothing
// pending. The two windows are needed because a content click arrives by different ways: at the
// native window's own target for the non-compositing one, and at the root view's target for the
// other.
TEST_F(CarbonEventHandlerTest, ToolTipsHideOnDeactivationMenusMenuBarPressesAndContentClicks)
{
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    controller = new UController(1);
    handler->installApplicationHandlers();
    UDocWindow* own = new UDocWindow(FTypes::Rect(100, 100, 300, 200), UWindow::kNonCompositing, "own");
    own->show();
    UDocWindow* rooted = new UDocWindow(FTypes::Rect(400, 100, 600, 200), 0, "rooted");
    rooted->show();
    for (UDocWindow* window : {own, rooted})
    {
        UView* tipped = new UView(FTypes::Rect(10, 10, 60, 30));
        tipped->setTooltip("A tip");
        window->addChild(tipped);
    }
    const auto at = [](uint32_t eventClassKind, const char(&eventClass)[5], UView* window, int32_t x, int32_t y)
    {
        PlatformEvent event(platformFourCC(eventClass), eventClassKind);
        FTypes::Point point(x, y);
        // Without a window the point is already global, as for the press in the menu bar.
        if (window)
            window->localToScreen(point);
        event.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
                  UCarbonEventHandler::HIPoint{float(point.x), float(point.y)});
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
        return event;
    };
    struct Case
    {
        const char* name;
        PlatformEvent event;
        PlatformEventTarget* target;
        // Deactivation and menu tracking last until their counterpart arrives, which would disturb
        // the following cases.
        PlatformEvent after;  // puts the state back
    };
    // The clicks at (150, 50) lie outside the view with the tip, which ends at (60, 30), so a
    // click anywhere in the content has to hide it.
    Case cases[] = {
        {"the application is deactivated", PlatformEvent(platformFourCC("appl"), 2),
         &PlatformEventTarget::application(), PlatformEvent(platformFourCC("appl"), 1)},
        {"menu tracking begins", PlatformEvent(platformFourCC("menu"), 1), &PlatformEventTarget::application(),
         PlatformEvent(platformFourCC("menu"), 2)},
        {"a press in the menu bar", at(1, "mous", nullptr, 40, 10), &PlatformEventTarget::application(),
         PlatformEvent()},
        {"a content click in a window with its own handler", at(85, "wind", own, 150, 50),
         &own->getNativeWindow()->getEventTarget(), PlatformEvent()},
        {"a click on a window's root view", at(PlatformView::kControlClick, "cntl", rooted, 150, 50),
         &rooted->getRootView()->getEventTarget(), PlatformEvent()},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The tip must be pending in the window that gets the click. The events sent to the
        // application use the first window.
        UDocWindow* window = c.target == &rooted->getRootView()->getEventTarget() ? rooted : own;
        // The pointer rests over the view: its tip is pending.
        UToolTipCollection::get().onMouseMove(window, FTypes::Point(20, 20));
        // Without this check a tip that was never pending would pass the test below.
        ASSERT_EQ(UToolTipCollection::get().getState(), UToolTipCollection::kWaiting);
        c.target->send(c.event);
        EXPECT_EQ(UToolTipCollection::get().getState(), UToolTipCollection::kNothingPending);
        // A default event has class 0 and stands for a case with nothing to put back.
        if (c.after.getClass() != 0)
            c.target->send(c.after);
    }
    own->dispose();
    rooted->dispose();
}

// Making a second handler through the registry replaces the process-wide one, and releasing it
// brings the earlier one back. The fixture took its pointer before that, so it refers to the
// earlier handler throughout.
TEST_F(CarbonEventHandlerTest, AHandlerMadeByNameIsTheProcessWideOneWhileItLives)
{
    UCarbonEventHandler* loaded = UCarbonEventHandler::get();
    CmObject* made = FClassRegistry::getInstance()->createInstance("UCarbonEventHandler");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<CmObject*>(UCarbonEventHandler::get()), made);
    // This is the only reference, so the object goes away here and the test must not use it
    // afterwards.
    made->release();
    EXPECT_EQ(UCarbonEventHandler::get(), loaded);
}
