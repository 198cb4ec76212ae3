// The event layer's process-wide handler: the use-counted idle timer and
// the application handlers of a stand-alone application and of a plug-in.

#include <gtest/gtest.h>

#include <vector>

#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"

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

TEST_F(CarbonEventHandlerTest, AControllerGoingAwayTakesTheHandlersAndTheIdleTimerAlong)
{
    controller = new UController(1);
    handler->installApplicationHandlers();
    handler->retainIdleTimer();
    handler->retainIdleTimer();
    delete controller;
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
    EXPECT_EQ(PlatformEventLoop::countTimers(), 1);
    PlatformEventLoop::advanceClock(0.2);
    EXPECT_GT(probe->turns, 0);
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

namespace
{

// Records the key strokes it gets as focus view.
class KeyLog : public UView
{
public:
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
        strokes.push_back({what, uint8_t(key.character), key.virtualKey, key.modifiers});
        return true;
    }
};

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
    controller->setFocusView(view);
    handler->installApplicationHandlers();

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
    const std::vector<KeyLog::Stroke> expected = {
        {'D', 'a', 0x91, 8}, {'D', 0, 44, 0}, {'U', ',', 0, 0}, {'D', 0, 54, 1},
        {'U', 0, 54, 0},     {'D', 0, 56, 6}, {'D', 0, 55, 6},
    };
    EXPECT_EQ(view->strokes, expected);
    EXPECT_EQ(controller->getKeyModifiers(), 6);
    window->dispose();
}

namespace
{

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
    };
    const Case cases[] = {
        {"a drag with no delay", {mouseEvent(6), mouseEvent(2)}, 1, 0, true, 2, 2, 2},
        {"the button goes up first", {mouseEvent(2), mouseEvent(6)}, 1, 0, false, 2, 2, 2},
        {"the button is not down", {mouseEvent(6)}, 0, 0, false, 2, 2, 1},
        {"drags within the delay, then never released", {mouseEvent(6), mouseEvent(6)}, 1, 200, false, 2, 2, 0},
        {"up and down again", {mouseEvent(2), mouseEvent(1)}, 0, 0, false, 1, 2, 1},
        {"up and secondary down", {mouseEvent(2), mouseEvent(1, 2)}, 0, 0, false, 1, 1, 2},
        {"no second press in time", {mouseEvent(2)}, 0, 0, false, 1, 1, 1},
        {"moved before the release", {mouseEvent(6), mouseEvent(2), mouseEvent(1)}, 0, 0, false, 1, 1, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformEventLoop::reset();
        PlatformInputState state;
        state.buttons = c.buttons;
        PlatformInput::set(state);
        handler->setDragDelay(c.dragDelay);
        for (const PlatformEvent& event : c.script)
            PlatformEventLoop::postEvent(event);
        if (c.clicksIn == 2)
        {
            EXPECT_EQ(handler->waitForDrag(), c.dragging);
            EXPECT_EQ(handler->waitForSecondClick(2), 2);
        }
        else
            EXPECT_EQ(handler->waitForSecondClick(c.clicksIn), c.clicksOut);
        EXPECT_EQ(PlatformEventLoop::countEvents(), c.left);
    }
    PlatformEventLoop::reset();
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
    EXPECT_EQ(where.x, 12);
    EXPECT_EQ(where.y, -3);
    EXPECT_EQ(controller->getLastMousePosition().x, 12);
    EXPECT_EQ(handler->getEventMouseButtons(), 4);  // control-click: secondary only
    EXPECT_EQ(controller->getKeyModifiers(), 9);
    EXPECT_EQ(handler->getClickCount(), 2);

    PlatformEvent middle = mouseEvent(1, 3);
    handler->readMouseEvent(middle, true, where);
    EXPECT_EQ(handler->getEventMouseButtons(), 2);
    EXPECT_EQ(handler->getClickCount(), 2);  // kept when the event has none
    EXPECT_EQ(where.x, 0);
}
