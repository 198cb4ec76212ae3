// The window mover and size handle with scripted input: resizing frameless
// windows by their edges (limits, cancel, a release without a move), moving
// "clientmovable" windows by their background, and the clicks that start
// nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/overlays/uwindowmover.h"
#include "gui/shell/iplatform.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Sizable but without a frame: the style whose edges the mover itself has to handle in these
// tests.
constexpr uint32_t kBorderless = UWindow::kSizable | UWindow::kNoFrame;

// Each test works on real windows, with the pointer driven by a script instead of a user. Every
// window opened here has log as its controller, so it must be disposed of before the test ends and
// the fixture's members go away.
class WindowMoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        mover = new UWindowMover;
    }
    void TearDown() override
    {
        mover->release();
        // Puts back the hooks whatever a test did to them, such as clearing the mover entry.
        UWindowHooks::get() = savedHooks;
        delete controller;
    }
    // The frame is 200 wide and 150 high with its origin at (100, 100), which the expected
    // rectangles build on. The log is connected after show, so it does not hear what show itself
    // sends. The caller disposes of the window.
    UDocWindow* open(uint32_t style)
    {
        UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 300, 250), style, "w");
        window->show();
        window->setController(&log);
        return window;
    }
    int32_t count(const char* name) const { return int32_t(std::count(log.names.begin(), log.names.end(), name)); }
    // Presses at the screen point (the first step applies now), then the
    // rest of the steps follow on the event pumps of the tracking loop.
    static void press(int32_t x, int32_t y, uint32_t buttons, std::initializer_list<PlatformInputStep> then)
    {
        // The step at time 0 is due at once, so the button is already down when the code under
        // test looks. The later steps stay queued until its loop pumps events.
        PlatformInputScript::push({0, buttons, x, y, 0});
        PlatformInputScript::push(then);
        PlatformInputScript::advance();
    }

    PlatformScreens::Scope screens;
    // Copied while the fixture is constructed, before SetUp creates a mover.
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
    UWindowMover* mover = nullptr;
    TestController log;
};

// Asks for a cancel once the pointer has left its starting point.
class CancelOnMove : public IIdleHandler
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    // The test keeps this handler on the stack, so the count is a constant and nothing is deleted.
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    void onIdle() override
    {
        // This is a copy of the input state, so the cancel takes effect only after it is set back.
        PlatformInputState state = PlatformInput::get();
        if (state.x != startX)
        {
            state.userCancel = true;
            PlatformInput::set(state);
        }
    }
    int32_t startX = 0;
};

}  // namespace

TEST_F(WindowMoverTest, ScriptedDragOnTheEdgesResizesABorderlessWindow)
{
    struct Case
    {
        const char* name;
        FTypes::Point at;  // window-local
        FTypes::Point by;
        FTypes::Rect expected;
    };
    // The window-local x of 197 lies 3 inside the right edge. Dragging by (30, 40) moves the right
    // side from 300 to 330, and the vertical part is ignored because only that edge was caught.
    // For the last left-edge case, 100 + 170 would be 270, so the minimum width holds it at 300 -
    // 80 = 220.
    const Case cases[] = {
        {"right edge", {197, 75}, {30, 40}, {100, 100, 330, 250}},
        {"top-left corner", {3, 3}, {-10, -20}, {90, 80, 300, 250}},
        {"bottom edge", {100, 148}, {5, 12}, {100, 100, 300, 262}},
        // The minimum width is 80: the left edge stops at right - 80.
        {"left edge past the minimum", {2, 75}, {170, 0}, {220, 100, 300, 250}},
        {"release without a move", {197, 75}, {0, 0}, {100, 100, 300, 250}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new script for each case, so that its steps and its guard count start afresh.
        PlatformInputScript::Scope script;
        UDocWindow* window = open(kBorderless);
        log.names.clear();
        const int32_t x = 100 + c.at.x, y = 100 + c.at.y;
        // The first queued step drags and the second lets go at the same point, which ends the
        // tracking loop.
        press(x, y, 1, {{5, 1, x + c.by.x, y + c.by.y, 0}, {10, 0, x + c.by.x, y + c.by.y, 0}});
        EXPECT_TRUE(mover->isInResizeZone(window));
        // The whole drag runs inside this call, so the final frame can be checked as soon as it
        // returns.
        EXPECT_TRUE(window->onMouseDown(FTypes::Point(c.at.x, c.at.y)));
        EXPECT_TRUE(window->getRect().equals(c.expected))
            << window->getRect().left << "," << window->getRect().top << "," << window->getRect().right << ","
            << window->getRect().bottom;
        // Start and end come exactly once each, even when the button is released without a move.
        EXPECT_EQ(count("MsgWindowSizeStart"), 1);
        EXPECT_EQ(count("MsgWindowSizeEnd"), 1);
        EXPECT_EQ(PlatformWindow::getScreenUpdatesDisabled(), 0);
        // No guard trip shows that the loop ended through the scripted release.
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        window->dispose();
    }
}

TEST_F(WindowMoverTest, CancelOrAScriptThatNeverReleasesRestoresTheStartingFrame)
{
    {
        PlatformInputScript::Scope script;
        UDocWindow* window = open(kBorderless);
        CancelOnMove cancel;
        cancel.startX = 297;
        controller->addIdleHandler(&cancel);
        // The press is at window-local (197, 75), on the right edge. The step to 320 makes the
        // handler ask for a cancel; had that been ignored, the release at 340 would have left a
        // wider window.
        press(297, 175, 1, {{5, 1, 320, 175, 0}, {200, 1, 340, 175, 0}, {400, 0, 340, 175, 0}});
        // The directions 1 and 0 mean the right edge and no vertical sizing.
        EXPECT_TRUE(mover->resizeTrack(window, 1, 0));
        // The handler is a local object, so it has to be taken off the controller before the block
        // ends.
        controller->removeIdleHandler(&cancel);
        EXPECT_TRUE(window->getRect().equals(FTypes::Rect(100, 100, 300, 250)));
        EXPECT_EQ(count("MsgWindowSizeEnd"), 1);
        window->dispose();
    }
    {
        PlatformInputScript::Scope script;
        UDocWindow* window = open(kBorderless);
        // The button stays down for good, so the script's guard has to end the loop. That counts
        // as one trip and must restore the frame just as a cancel does.
        press(297, 175, 1, {{5, 1, 320, 175, 0}});
        EXPECT_TRUE(mover->resizeTrack(window, 1, 0));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 1);
        EXPECT_TRUE(window->getRect().equals(FTypes::Rect(100, 100, 300, 250)));
        window->dispose();
    }
}

TEST_F(WindowMoverTest, BackgroundClicksMoveOnlyClientMovableWindowsWithThePrimaryButton)
{
    struct Case
    {
        const char* name;
        uint32_t style;
        uint32_t buttons;
        uint32_t modifiers;
        bool moves;
    };
    // The press at (200, 175) is window-local (100, 75), far from every edge, so the borderless
    // movable window moves instead of resizing.
    const Case cases[] = {
        {"client movable", UWindow::kClientMovable, 1, 0, true},
        {"borderless and client movable, middle", kBorderless | UWindow::kClientMovable, 1, 0, true},
        {"borderless only", kBorderless, 1, 0, false},
        {"secondary button", UWindow::kClientMovable, 4, 0, false},
        {"control-click", UWindow::kClientMovable, 1, 8, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformInputScript::Scope script;
        UDocWindow* window = open(c.style);
        PlatformInputScript::push({0, c.buttons, 200, 175, c.modifiers});
        PlatformInputScript::advance();
        // The controller is told the press position by hand, since the test calls the mover
        // directly.
        controller->setLastMousePosition(FTypes::Point(200, 175));
        EXPECT_EQ(mover->onMouseDown(window), c.moves);
        EXPECT_EQ((mover->getFlags() & UWindowMover::kMoving) != 0, c.moves);
        // The pointer moves 30 right and 20 down (a step already due applies
        // at the next pump); the offset is kept.
        PlatformInputScript::push({0, c.buttons, 230, 195, c.modifiers});
        PlatformInputScript::advance();
        // Also called when no move began, to show that the window then stays where it is.
        mover->moveStep(window);
        const FTypes::Rect expected = c.moves ? FTypes::Rect(130, 120, 330, 270) : FTypes::Rect(100, 100, 300, 250);
        EXPECT_TRUE(window->getRect().equals(expected));
        mover->endMove(window);
        EXPECT_EQ(mover->getFlags() & UWindowMover::kMoving, 0u);
        window->dispose();
    }
}

TEST_F(WindowMoverTest, MovingHoldsThePointerInsideTheDesktopAndNeedsTheMoverEnabled)
{
    PlatformInputScript::Scope script;
    UDocWindow* window = open(UWindow::kClientMovable);
    PlatformInputScript::push({0, 1, 200, 175, 0});
    PlatformInputScript::advance();
    controller->setLastMousePosition(FTypes::Point(200, 175));
    EXPECT_TRUE(mover->disable());
    // While the mover is disabled, this must not set the moving flag. The same call is repeated
    // after enable.
    mover->beginMove(window);
    EXPECT_EQ(mover->getFlags() & UWindowMover::kMoving, 0u);
    EXPECT_FALSE(mover->enable());

    mover->beginMove(window);
    // Far beyond the desktop, which ends at 1024. Without the limit the left side would go to 100
    // + 1800 = 1900.
    PlatformInputScript::push({0, 1, 2000, 175, 0});
    PlatformInputScript::advance();
    mover->moveStep(window);
    // The pointer stops at the desktop's right edge: the window is 100 left
    // of it, as when the drag began.
    EXPECT_EQ(window->getRect().left, 1024 - 100);
    mover->endMove(window);
    window->dispose();
}

TEST_F(WindowMoverTest, NoResizeForMaximisedWindowsOrWindowsWithANativeGrowBox)
{
    PlatformInputScript::Scope script;
    UDocWindow* framed = open(UWindow::kSizable);
    UDocWindow* maximised = open(kBorderless | UWindow::kMaximizeBox);
    maximised->maximize(true);
    // If the window were not really maximised, the checks below would prove nothing about that
    // case.
    ASSERT_TRUE(maximised->isMaximized());
    for (UDocWindow* window : {framed, maximised})
    {
        EXPECT_FALSE(mover->isInResizeZone(window));
        const FTypes::Rect before = window->getRect();
        // Two inside the right edge, where a borderless window would resize. The queued drag would
        // change the frame if a resize started by mistake.
        press(before.right - 2, before.top + 40, 1, {{5, 1, before.right + 20, before.top + 40, 0}, {10, 0, 0, 0, 0}});
        EXPECT_FALSE(mover->onMouseDown(window));
        EXPECT_TRUE(window->getRect().equals(before));
    }
    framed->dispose();
    maximised->dispose();
}

TEST_F(WindowMoverTest, SizeHandleResizesItsWindowByItsDirections)
{
    PlatformInputScript::Scope script;
    UDocWindow* window = open(kBorderless);
    // The handle fills the bottom-right 15 by 15 of the window. The press at (290, 240) is (190,
    // 140) in the window and (5, 5) in the handle.
    USizeHandle* handle = new USizeHandle(FTypes::Rect(185, 135, 200, 150), 1, 1);
    window->addChild(handle);
    press(290, 240, 1, {{5, 1, 330, 260, 0}, {10, 0, 330, 260, 0}});
    EXPECT_TRUE(handle->onMouseEnter(FTypes::Point(5, 5)));
    EXPECT_TRUE(handle->onMouseDown(FTypes::Point(5, 5)));
    // Both directions are 1, so the drag by (40, 20) moves the right side to 340 and the bottom to
    // 270.
    EXPECT_TRUE(window->getRect().equals(FTypes::Rect(100, 100, 340, 270)));
    window->dispose();

    // Without a mover the click does nothing but still counts as handled.
    mover->release();
    mover = new UWindowMover;
    // The handle finds its mover through the hooks, so clearing the entry is enough even though a
    // mover object exists.
    UWindowHooks::get().mover = nullptr;
    UDocWindow* other = open(kBorderless);
    USizeHandle* orphan = new USizeHandle(FTypes::Rect(0, 0, 10, 10), 1, 1);
    other->addChild(orphan);
    EXPECT_FALSE(orphan->onMouseEnter(FTypes::Point(1, 1)));
    EXPECT_TRUE(orphan->onMouseDown(FTypes::Point(1, 1)));
    EXPECT_TRUE(other->getRect().equals(FTypes::Rect(100, 100, 300, 250)));
    other->dispose();
}
