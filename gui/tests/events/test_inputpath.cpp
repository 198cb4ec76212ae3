// Scripted input through the whole path: events queued on the headless
// window system travel the event loop, the root view, the controller and the
// views.

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Black until clicked, then white; takes the focus.
class ToggleView : public UView
{
public:
    // Wanting the focus makes each view a stop for Tab, which the second half of the script
    // depends on.
    explicit ToggleView(const FTypes::Rect& frame) : UView(frame) { setWantsFocus(true); }
    bool draw(const FTypes::Rect&) override
    {
        UDrawPort port(this);
        port.getBrush().assign(UBrush::UBrushNamed(on ? UColor::kWhite : UColor::kBlack));
        port.fillRect(URect(getClientRect()));
        return true;
    }
    bool onMouseDown(const FTypes::Point&) override
    {
        on = !on;
        invalidate();
        return true;
    }
    bool on = false;
};

using eventtest::pixelAt;

TEST(InputPath, ScriptedClickAndTabReachTheViews)
{
    // The two scopes are locals, so they end only after the window, the handlers and the
    // controller have been taken down at the bottom of the test.
    PlatformClock::ManualScope clock;
    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    UController* controller = new UController(1);
    UCarbonEventHandler* handler = UCarbonEventHandler::get();
    handler->installApplicationHandlers();
    UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "input");
    window->show();
    window->setDeferDrawing(false);
    ToggleView* left = new ToggleView(FTypes::Rect(10, 10, 60, 60));
    ToggleView* right = new ToggleView(FTypes::Rect(80, 10, 130, 60));
    window->addChild(left);
    window->addChild(right);
    // A window made with flags 0 has a root view, and the events below are meant to travel through
    // it, so the test stops here without one.
    ASSERT_NE(window->getRootView(), nullptr);
    PlatformWindow* native = window->getNativeWindow();

    // The script: a click on the right view, then Tab twice.
    FTypes::Point click(100, 30);
    // The point (100, 30) lies inside the right view's frame (80 to 130 across, 10 to 60 down) and
    // outside the left one's, which ends at 60. It is turned into screen coordinates in place,
    // because the event carries the mouse location that way.
    window->localToScreen(click);
    PlatformEvent down(platformFourCC("mous"), 1);
    // The target names the native window as receiver, so the dispatched event goes to this window.
    down.setTarget(&native->getEventTarget());
    down.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
             UCarbonEventHandler::HIPoint{float(click.x), float(click.y)});
    down.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
    PlatformEventLoop::postEvent(down);
    PlatformEvent tab(platformFourCC("keyb"), 1);
    tab.setTarget(&native->getEventTarget());
    tab.set(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType, uint8_t('\t'));
    tab.set(UCarbonEventHandler::kKeyCodeParam, UCarbonEventHandler::kUInt32Type, uint32_t(48));
    // The same event object is posted twice to queue two separate key presses.
    PlatformEventLoop::postEvent(tab);
    PlatformEventLoop::postEvent(tab);

    // Each call takes one event off the queue in the order of posting: the click, the first Tab,
    // the second Tab. The checks in between therefore see the state after exactly one event.
    handler->dispatchNextEvent();
    EXPECT_TRUE(right->on);
    EXPECT_FALSE(left->on);
    handler->dispatchNextEvent();
    EXPECT_EQ(controller->getFocusView(), left);
    handler->dispatchNextEvent();
    EXPECT_EQ(controller->getFocusView(), right);
    // Three dispatches must have used up the three posted events.
    EXPECT_FALSE(handler->hasPendingEvents());

    window->redraw();
    FTypes::Point leftPixel(30, 30);
    FTypes::Point rightPixel(100, 30);
    // pixelAt reads the native window's pixels, so both points are first converted in place from
    // the window's local coordinates.
    window->localToWindow(leftPixel);
    window->localToWindow(rightPixel);
    // 0xFF000000 is opaque black, the colour of a view whose flag is still false.
    EXPECT_EQ(pixelAt(native, leftPixel.x, leftPixel.y), 0xFF000000u);
    EXPECT_NE(pixelAt(native, rightPixel.x, rightPixel.y), 0xFF000000u);  // toggled

    // The window goes first, while the handler and the controller it works with still exist.
    window->dispose();
    handler->removeAllHandlers();
    delete controller;
}

}  // namespace
