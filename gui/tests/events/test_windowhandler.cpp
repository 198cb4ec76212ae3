// The event layer's own handler on a non-compositing window: activation,
// click activation, collapse and close asked of the window's controller,
// resizing with the idle timer, size answers, content clicks, drawing, keys
// and the mouse-dragged events of a window move.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platformclock.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Answers each message by name from a table and logs the names.
class MessageLog : public IController
{
public:
    // The name is logged before the lookup, so messages without a prepared answer are recorded
    // too; those get 0.
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message->getName());
        auto found = answers.find(message->getName());
        return found != answers.end() ? found->second : 0;
    }
    UValue* getValue(const char*) override { return nullptr; }
    std::vector<std::string> names;
    std::map<std::string, int32_t> answers;
};

// A focusable view that accepts every click and key, keeping the click points as it receives them
// and counting the keys.
class Target : public UView
{
public:
    explicit Target(const FTypes::Rect& frame) : UView(frame) { setWantsFocus(true); }
    bool onMouseDown(const FTypes::Point& where) override
    {
        clicks.push_back(where);
        return true;
    }
    bool onKeyDown(const UKeyCode&) override
    {
        ++keys;
        return true;
    }
    std::vector<FTypes::Point> clicks;
    int keys = 0;
};

// Stands in for the global window mover and counts the begin, step and end calls that the event
// layer makes on it.
class Mover : public IWindowMoverHook
{
public:
    bool onMouseDown(UWindow*) override { return false; }
    void beginMove(UWindow*) override { ++begins; }
    void moveStep(UWindow*) override { ++steps; }
    void endMove(UWindow*) override { ++ends; }
    bool isInResizeZone(UWindow*) override { return false; }
    int begins = 0;
    int steps = 0;
    int ends = 0;
};

class OwnHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        // The non-compositing flag is what gives this window its own handler and no root view,
        // which the first test checks.
        window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), UWindow::kNonCompositing, "own");
        window->setController(&messages);
        window->show();
        target = new Target(FTypes::Rect(10, 10, 110, 110));
        window->addChild(target);
        // The hook is global, so the previous mover is kept and put back in TearDown.
        previousMover = std::exchange(UWindowHooks::get().mover, &mover);
    }
    void TearDown() override
    {
        // The mover and the message log are members of the fixture, so the hook and the window
        // must let go of them before they are destroyed. The controller is deleted last, after the
        // window is disposed of.
        UWindowHooks::get().mover = previousMover;
        window->setController(nullptr);
        window->dispose();
        delete controller;
    }
    // Sending goes straight to the native window's target without the event queue, so the result
    // is known on return and answers can be read from the same event object.
    int32_t send(PlatformEvent& event) { return window->getNativeWindow()->getEventTarget().send(event); }
    // The class is a literal of exactly four characters plus its terminator, and the position is
    // given in the window's local coordinates.
    PlatformEvent event(const char (&eventClass)[5], uint32_t kind, int32_t localX = 0, int32_t localY = 0)
    {
        return eventtest::eventAt(eventClass, kind, window, localX, localY);
    }

    // The clock and screen scopes are declared first, so they are in place before SetUp runs and
    // are destroyed after the other members.
    PlatformClock::ManualScope clock;
    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
    Target* target = nullptr;
    MessageLog messages;
    Mover mover;
    IWindowMoverHook* previousMover = nullptr;
};

TEST_F(OwnHandlerTest, WindowEventsReachTheWindowAndItsController)
{
    ASSERT_NE(window->getOwnHandler(), 0u);
    EXPECT_EQ(window->getRootView(), nullptr);
    UCarbonEventHandler* handler = UCarbonEventHandler::get();

    // Size answers: minimums raised, the maximum not limited to the desktop.
    window->setSizeLimits(FTypes::Rect(5, 0, 5000, 4000));
    PlatformEvent minimum = event("wind", 81);
    PlatformEvent maximum = event("wind", 82);
    EXPECT_EQ(send(minimum), kPlatformEventNoErr);
    EXPECT_EQ(send(maximum), kPlatformEventNoErr);
    const auto dims = [](const PlatformEvent& answered)
    { return answered.get<UHIView::QDPoint>(UHIView::kDimensionsParam, UHIView::kQDPointType); };
    // The limits hold the minimum in left and top and the maximum in right and bottom. The minimum
    // of 5 by 0 is raised to 10 by 20, while 5000 by 4000 comes back unchanged although the screen
    // is only 1024 by 768.
    EXPECT_EQ(dims(minimum).h, 10);
    EXPECT_EQ(dims(minimum).v, 20);
    EXPECT_EQ(dims(maximum).h, 5000);
    EXPECT_EQ(dims(maximum).v, 4000);

    // Click activation activates and asks for the click.
    PlatformEvent activation = event("wind", 7);
    EXPECT_EQ(send(activation), kPlatformEventNoErr);
    EXPECT_EQ(activation.get<uint32_t>(UCarbonEventHandler::kClickActivationParam, UCarbonEventHandler::kUInt32Type),
              UHIView::kActivateAndHandleClick);
    EXPECT_EQ(UWindow::getActiveWindow(), window);

    // Collapse and close go by the controller's answers.
    struct Ask
    {
        uint32_t kind;
        const char* message;
        int32_t controllerAnswer;
        int32_t eventAnswer;
    };
    // For collapse, a controller answer of 1 makes the event handled and 0 makes it not handled. A
    // close refused with -1 still counts as handled.
    const Ask asks[] = {
        {66, "MinimizeWindow", 1, kPlatformEventNoErr},
        {66, "MinimizeWindow", 0, kPlatformEventNotHandled},
        {72, "MsgCloseRequest", -1, kPlatformEventNoErr},  // refused: the window stays
    };
    for (const Ask& ask : asks)
    {
        SCOPED_TRACE(ask.message);
        // The answer must be in the table before the send, because the controller is asked during
        // it. The second row replaces the 1 of the first with 0.
        messages.answers[ask.message] = ask.controllerAnswer;
        messages.names.clear();
        PlatformEvent asked = event("wind", ask.kind);
        EXPECT_EQ(send(asked), ask.eventAnswer);
        // Stops here if nothing was asked, since front() on an empty vector is undefined.
        ASSERT_FALSE(messages.names.empty());
        // Only the first message is compared, so others may follow it.
        EXPECT_EQ(messages.names.front(), ask.message);
    }
    // The state was set by the first ask and outlasts the second, which the controller answered
    // with 0.
    EXPECT_TRUE(window->getState() & UWindow::kMinimized);
    EXPECT_NE(window->getNativeWindow(), nullptr);

    // A live resize holds the idle timer.
    PlatformEvent started = event("wind", 28);
    send(started);
    EXPECT_TRUE(handler->isResizing());
    EXPECT_TRUE(handler->isIdleTimerInstalled());
    PlatformEvent completed = event("wind", 29);
    send(completed);
    EXPECT_FALSE(handler->isResizing());
    // Nothing else in this test holds the idle timer, so it goes away when the resize ends.
    EXPECT_FALSE(handler->isIdleTimerInstalled());
    // The mover has seen one begin and one end, although the window was only resized.
    EXPECT_EQ(mover.begins, 1);
    EXPECT_EQ(mover.ends, 1);
}

TEST_F(OwnHandlerTest, ClicksKeysDrawingAndDrags)
{
    PlatformEvent click = event("wind", 85, 30, 40);
    EXPECT_EQ(send(click), kPlatformEventNoErr);
    ASSERT_EQ(target->clicks.size(), 1u);
    // The view gets the click relative to its own origin: its frame starts at (10, 10), so (30,
    // 40) in the window becomes (20, 30).
    EXPECT_EQ(target->clicks[0].x, 20);
    EXPECT_EQ(target->clicks[0].y, 30);

    // Keys go to the focus view, so the target needs the focus before the first key is sent.
    controller->setFocusView(target);
    PlatformEvent key = event("keyb", 1);
    key.set(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType, uint8_t('a'));
    EXPECT_EQ(send(key), kPlatformEventNoErr);
    // The same key is sent again, now marked as already consumed. It is reported as not handled
    // and must not reach the view, so the key count stays at 1.
    key.set(UHIView::kConsumedKeyParam, UHIView::kBooleanType, true);
    EXPECT_EQ(send(key), kPlatformEventNotHandled);
    EXPECT_EQ(target->keys, 1);

    PlatformEvent draw = event("wind", 2);
    EXPECT_EQ(send(draw), kPlatformEventNoErr);
    EXPECT_TRUE(window->getState() & UWindow::kDrawn);

    // Mouse-dragged events come only while the mover tracks the window.
    PlatformEvent dragged = event("mous", 6);
    send(dragged);
    EXPECT_EQ(mover.steps, 0);
    // One event object is sent before the window is registered, while it is and after it is
    // removed. Only the middle send adds a step, so the count goes 0, 1, 1.
    UCarbonEventHandler::get()->addWindowDragEvents(window);
    send(dragged);
    EXPECT_EQ(mover.steps, 1);
    UCarbonEventHandler::get()->removeWindowDragEvents(window);
    send(dragged);
    EXPECT_EQ(mover.steps, 1);
}

}  // namespace
