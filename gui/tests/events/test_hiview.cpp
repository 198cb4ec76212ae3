// The root view: class names per loaded copy, size answers, the wheel,
// consumed keys and clicks on the hosted window, the native view filling the
// content, its control events, embedded native controls, activation and
// zooming.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/events/hiclassregisterer.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"

namespace
{

// The id is the prefix followed by the object's own address as 16 hexadecimal digits. Both objects
// are alive at once, so their addresses differ and so must their ids, while asking the same object
// again gives the same id.
TEST(HIClassRegisterer, EachCopyHasItsOwnFull64BitClassId)
{
    HIClassRegisterer first;
    HIClassRegisterer second;
    const std::string id = first.getClassId();
    EXPECT_EQ(first.getClassId(), id);
    EXPECT_NE(second.getClassId(), id);
    const std::string prefix = HIClassRegisterer::kPrefix;
    // This is an ASSERT because the rest depends on it: substr throws when the id is shorter than
    // the prefix, and the digits only start where the prefix ends.
    ASSERT_EQ(id.compare(0, prefix.size(), prefix), 0);
    const std::string number = id.substr(prefix.size());
    EXPECT_EQ(number.size(), 16u);
    // Parsing in base 16 must give back the whole address. Together with the length check this
    // requires leading zeros, since an address with fewer significant digits still has to fill 16.
    EXPECT_EQ(std::stoull(number, nullptr, 16), reinterpret_cast<uintptr_t>(&first));
}

// answerSizeLimits reads one rectangle in two ways: kind 81 answers the minimum from its first two
// numbers, kind 82 the maximum from its last two.
TEST(HIViewSizeLimits, MinimumsRaisedAndMaximumsKeptOnTheDesktop)
{
    const FTypes::Rect desktop(0, 0, 1024, 768);
    struct Case
    {
        const char* name;
        FTypes::Rect limits;
        uint32_t kind;
        int16_t width;
        int16_t height;
    };
    // A minimum of 5 by 0 is raised to 10 by 10, while 80 by 20 already passes and stays. A
    // maximum of 10000 by 10000 is cut to the 1024 by 768 desktop. With a maximum width of 0 the
    // height is left alone as well: 10000 comes back, not 768.
    const Case cases[] = {
        {"small minimum", FTypes::Rect(5, 0, 500, 400), 81, 10, 10},
        {"minimum kept", FTypes::Rect(80, 20, 500, 400), 81, 80, 20},
        {"maximum inside", FTypes::Rect(5, 0, 500, 400), 82, 500, 400},
        {"maximum beyond the desktop", FTypes::Rect(80, 20, 10000, 10000), 82, 1024, 768},
        {"maximum width 0 is not clamped", FTypes::Rect(80, 20, 0, 10000), 82, 0, 10000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const UHIView::QDPoint answer = UHIView::answerSizeLimits(c.limits, c.kind, desktop);
        EXPECT_EQ(answer.h, c.width);
        EXPECT_EQ(answer.v, c.height);
    }
}

// Answers wheel messages and logs the clicks and keys it gets.
class WheelView : public UView
{
public:
    using UView::setFlag;
    using UView::UView;
    // Returning 1 marks the wheel message as taken, which ends the search for a receiver. Messages
    // with other names go on to UView, so the view otherwise behaves like a plain one.
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Wheel"))
            return UView::handleMessage(message);
        distances.push_back(int32_t(message->getInt("Distance")));
        axes.push_back(int32_t(message->getInt("Axis")));
        return 1;
    }
    // The point arrives in this view's own coordinates, so the tests expect the window position
    // less the view's origin.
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
    std::vector<int32_t> distances;
    std::vector<int32_t> axes;
    std::vector<FTypes::Point> clicks;
    int keys = 0;
};

// The fixture hosts a 300 by 200 window at (100, 100) with a WheelView from (10, 10) to (110, 110)
// inside it. A point (x, y) in the window is therefore (x - 10, y - 10) in the inner view and (x +
// 100, y + 100) on the screen.
class HIViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen is set up before the controller and the window are made, so both start out
        // with a known desktop of 1024 by 768.
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "doc");
        window->show();
        inner = new WheelView(FTypes::Rect(10, 10, 110, 110));
        window->addChild(inner);
        // Made with the native window; it goes with it.
        rootView = UHIView::fromNativeView(window->getRootView());
    }
    void TearDown() override
    {
        // The window goes first, while the event handler and the controller still exist; the
        // controller is deleted last. rootView goes with the native window and must not be used
        // after this.
        window->dispose();
        UCarbonEventHandler::get()->removeAllHandlers();
        delete controller;
    }
    // Delivers straight to the window's event target without the event loop, so the result is the
    // answer of the handlers found there. The event is passed by reference, and answers written
    // into its parameters can be read afterwards.
    int32_t send(PlatformEvent& event) { return window->getNativeWindow()->getEventTarget().send(event); }
    PlatformEvent mouseAt(uint32_t kind, int32_t localX, int32_t localY)
    {
        return eventtest::eventAt("mous", kind, window, localX, localY);
    }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
    WheelView* inner = nullptr;
    UHIView* rootView = nullptr;
};

TEST_F(HIViewTest, WheelReachesTheDeepestViewWithDistanceAndAxis)
{
    ASSERT_NE(rootView, nullptr);
    ASSERT_TRUE(rootView->hasWindowHandler());
    struct Case
    {
        uint16_t axis;
        int32_t delta;
        int32_t distance;
        int32_t axisOut;
    };
    // Axis 0 turns the sign round and is reported as 2, so a delta of 3 becomes a distance of -3.
    // Axis 1 keeps the sign and is reported as 1, so 3 stays 3 and -2 stays -2.
    const Case cases[] = {{0, 3, -3, 2}, {1, 3, 3, 1}, {1, -2, -2, 1}};
    for (const Case& c : cases)
    {
        PlatformEvent wheel = mouseAt(10, 20, 20);
        // The axis parameter uses one constant for both its name and its type, whereas the delta
        // has a separate type. The value must also be a uint16_t here, as c.axis is.
        wheel.set(UHIView::kWheelAxisParam, UHIView::kWheelAxisParam, c.axis);
        wheel.set(UHIView::kWheelDeltaParam, UHIView::kLongType, c.delta);
        EXPECT_EQ(send(wheel), kPlatformEventNoErr);
        EXPECT_EQ(inner->distances.back(), c.distance);
        EXPECT_EQ(inner->axes.back(), c.axisOut);
    }
    // Outside every view that answers: not handled.
    PlatformEvent outside = mouseAt(10, 200, 150);
    // The point (200, 150) is inside the 300 by 200 window but beyond the inner view, which ends
    // at 110. The count below stays at the three wheels from the loop.
    EXPECT_EQ(send(outside), kPlatformEventNotHandled);
    EXPECT_EQ(inner->distances.size(), 3u);
}

TEST_F(HIViewTest, TheWheelReachesEveryViewUnderThePointerDeepestFirst)
{
    // A sibling that ignores the wheel covers part of the view that takes
    // it, and one that takes it lies on top of both.
    UView* cover = new UView(FTypes::Rect(0, 0, 60, 60));
    window->addChild(cover);
    WheelView* top = new WheelView(FTypes::Rect(50, 50, 70, 70));
    window->addChild(top);
    struct Case
    {
        const char* name;
        int32_t x, y;
        size_t innerDistances, topDistances;
    };
    // The counts add up from case to case because the views are kept. At (20, 20) the cover
    // declines and the inner view takes the wheel. At (55, 55) all three views lie under the
    // pointer, but the topmost takes it and the inner view stays at 1. At (80, 80) only the inner
    // view is hit and goes to 2.
    const std::vector<Case> cases = {
        {"under the ignoring cover", 20, 20, 1, 0},
        {"under the topmost view", 55, 55, 1, 1},
        {"beside the cover", 80, 80, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformEvent wheel = mouseAt(10, c.x, c.y);
        wheel.set(UHIView::kWheelAxisParam, UHIView::kWheelAxisParam, uint16_t(1));
        wheel.set(UHIView::kWheelDeltaParam, UHIView::kLongType, int32_t(1));
        EXPECT_EQ(send(wheel), kPlatformEventNoErr);
        EXPECT_EQ(inner->distances.size(), c.innerDistances);
        EXPECT_EQ(top->distances.size(), c.topDistances);
    }
}

TEST_F(HIViewTest, ClicksSizesAndConsumedKeys)
{
    PlatformEvent click = mouseAt(1, 20, 30);
    EXPECT_EQ(send(click), kPlatformEventNoErr);
    ASSERT_EQ(inner->clicks.size(), 1u);
    // The click at (20, 30) in the window loses the inner view's origin of (10, 10).
    EXPECT_EQ(inner->clicks[0].x, 10);
    EXPECT_EQ(inner->clicks[0].y, 20);

    PlatformEvent minimum(platformFourCC("wind"), 81);
    EXPECT_EQ(send(minimum), kPlatformEventNoErr);
    // The size comes back as a parameter of the same event that asked for it; the return value
    // only says that the question was answered.
    const UHIView::QDPoint dims = minimum.get<UHIView::QDPoint>(UHIView::kDimensionsParam, UHIView::kQDPointType);
    // Only a lower bound is checked, because the window may have larger limits of its own.
    EXPECT_GE(dims.h, UHIView::kMinimumSide);
    EXPECT_GE(dims.v, UHIView::kMinimumSide);

    // Keys have no position, so the receiver is chosen by the controller's focus view and must be
    // set before the key is sent.
    controller->setFocusView(inner);
    PlatformEvent key(platformFourCC("keyb"), 1);
    key.set(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType, uint8_t('a'));
    EXPECT_EQ(send(key), kPlatformEventNoErr);
    EXPECT_EQ(inner->keys, 1);
    // The same event is sent again with just this parameter added. A key already marked as
    // consumed must be left unhandled and must not reach the focus view a second time, so the
    // count stays at 1.
    key.set(UHIView::kConsumedKeyParam, UHIView::kBooleanType, true);
    EXPECT_EQ(send(key), kPlatformEventNotHandled);
    EXPECT_EQ(inner->keys, 1);
}

}  // namespace

namespace
{

TEST_F(HIViewTest, TheRootViewFillsTheContentAndFollowsItsSize)
{
    PlatformView* native = window->getRootView();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->getClassId(), HIClassRegisterer::get().getClassId());
    EXPECT_EQ(native->getParent(), window->getNativeWindow()->getContentView());
    EXPECT_TRUE(native->isVisible());
    EXPECT_TRUE(native->isDragTracking());
    // Masking first checks that the bits of kFeatures are all set and still lets the native view
    // have further ones.
    EXPECT_EQ(native->getFeatures() & UHIView::kFeatures, UHIView::kFeatures);
    // The frame is relative to the content view: the window's 100 to 400 and 100 to 300 give 300
    // by 200 at the origin, not at (100, 100).
    EXPECT_EQ(native->getFrame(), (PlatformRect{0, 0, 300, 200}));

    // A second window: another object of the same class.
    const int32_t classes = PlatformView::countClasses();
    UDocWindow* other = new UDocWindow(FTypes::Rect(500, 100, 600, 200), 0, "other");
    UHIView* otherRoot = UHIView::fromNativeView(other->getRootView());
    ASSERT_NE(otherRoot, nullptr);
    EXPECT_NE(otherRoot, rootView);
    EXPECT_EQ(otherRoot->getWindow(), other);
    EXPECT_EQ(PlatformView::countClasses(), classes);
    other->dispose();

    // A resize reaches the window through the root view's bounds, and the
    // views attached to the right and bottom follow by the change.
    UView* corner = new UView(FTypes::Rect(250, 150, 290, 190));
    // Attached on all four sides, the view keeps its left and top edges while the right and bottom
    // ones move with the window. Growing from 300 by 200 to 340 by 260 adds 40 and 60, so the 40
    // by 40 view becomes 80 by 100.
    corner->setAttachment(UView::kAttachLeft | UView::kAttachTop | UView::kAttachRight | UView::kAttachBottom);
    window->addChild(corner);
    window->setSize(FTypes::Point(340, 260));
    EXPECT_EQ(native->getFrame(), (PlatformRect{0, 0, 340, 260}));
    EXPECT_EQ(window->getWidth(), 340);
    EXPECT_EQ(window->getHeight(), 260);
    EXPECT_EQ(corner->getWidth(), 80);
    EXPECT_EQ(corner->getHeight(), 100);
}

TEST_F(HIViewTest, ControlEventsOfTheRootView)
{
    PlatformView* native = window->getRootView();
    // Builds a fresh event aimed at the root view's own target. Control events go there directly,
    // not through the window's target that send() uses.
    const auto control = [native](uint32_t kind)
    {
        PlatformEvent event(PlatformView::kEventClassControl, kind);
        event.setTarget(&native->getEventTarget());
        return event;
    };
    struct Case
    {
        uint32_t kind;
        int32_t answer;
    };
    const Case cases[] = {
        {PlatformView::kControlHitTest, kPlatformEventNoErr},
        {PlatformView::kControlInitialize, kPlatformEventNoErr},
        {PlatformView::kControlGetClickActivation, kPlatformEventNoErr},
        {PlatformView::kControlGetPartRegion, kPlatformEventNoErr},
        {PlatformView::kControlBoundsChanged, kPlatformEventNotHandled},
        {PlatformView::kControlDragEnter, kPlatformEventNotHandled},  // without a drag
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        PlatformEvent event = control(c.kind);
        EXPECT_EQ(native->getEventTarget().send(event), c.answer);
        if (c.kind == PlatformView::kControlGetClickActivation)
        {
            // For this kind and the part region the return value only reports success; the actual
            // answer is in a parameter of the event. The region answered is the whole view, 300 by
            // 200.
            EXPECT_EQ(event.get<uint32_t>(PlatformView::kClickActivationParam, PlatformView::kUInt32Type),
                      UHIView::kActivateAndHandleClick);
        }
        if (c.kind == PlatformView::kControlGetPartRegion)
        {
            EXPECT_EQ(event.get<PlatformRect>(PlatformView::kRegionParam, PlatformView::kRectType),
                      (PlatformRect{0, 0, 300, 200}));
        }
    }

    // Clicks and contextual clicks reach the view under the point with the
    // button bits of the click; the pointer is recorded globally.
    struct Click
    {
        uint32_t kind;
        uint16_t button;
        uint32_t modifiers;
        uint16_t bits;
    };
    // The view takes secondary clicks itself: control-clicks and contextual
    // clicks reach it as presses.
    inner->setFlag(UView::kTakesSecondaryClick, true);
    // The expected bits depend on button, modifiers and event kind together: button 1 gives 1 and
    // button 3 gives 2. Button 1 gives 4 both with the modifier 0x1000 and, without any modifier,
    // when the event is a contextual click.
    const Click clicks[] = {
        {PlatformView::kControlClick, 1, 0, 1},
        {PlatformView::kControlClick, 3, 0, 2},
        {PlatformView::kControlClick, 1, 0x1000, 4},  // control-click
        {PlatformView::kControlContextualClick, 1, 0, 4},
    };
    for (const Click& c : clicks)
    {
        SCOPED_TRACE(c.button);
        // This event is not sent. It only supplies the location parameter for the window point
        // (30, 40), which is copied into the control event below.
        PlatformEvent click = mouseAt(1, 30, 40);
        PlatformEvent event = control(c.kind);
        event.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
                  click.get<UCarbonEventHandler::HIPoint>(UCarbonEventHandler::kMouseLocationParam,
                                                          UCarbonEventHandler::kPointType));
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, c.button);
        event.set(UCarbonEventHandler::kKeyModifiersParam, UCarbonEventHandler::kUInt32Type, c.modifiers);
        EXPECT_EQ(native->getEventTarget().send(event), kPlatformEventNoErr);
        EXPECT_EQ(inner->clicks.back().x, 20);
        EXPECT_EQ(inner->clicks.back().y, 30);
        EXPECT_EQ(UCarbonEventHandler::get()->getEventMouseButtons(), c.bits);
        EXPECT_EQ(UCarbonEventHandler::get()->getClickQuery(), -1);
        // The controller keeps the screen position: the window's origin of (100, 100) plus (30,
        // 40). The view got (20, 30) for the same click.
        EXPECT_EQ(controller->getLastMousePosition().x, 130);
        EXPECT_EQ(controller->getLastMousePosition().y, 140);
    }
    // One press for each of the four cases, so no click was delivered twice.
    EXPECT_EQ(inner->clicks.size(), 4u);
}

TEST_F(HIViewTest, MouseOverAnEmbeddedNativeControlIsPassedOn)
{
    // A native control of the window system's own on top of the root view.
    PlatformView* embedded = PlatformView::createPlain(PlatformRect{0, 0, 40, 60});
    embedded->setVisible(true);
    ASSERT_TRUE(window->getRootView()->addSubview(embedded));
    PlatformEvent over = mouseAt(1, 20, 30);
    EXPECT_EQ(send(over), kPlatformEventNotHandled);
    EXPECT_TRUE(inner->clicks.empty());
    PlatformEvent beside = mouseAt(1, 50, 30);
    EXPECT_EQ(send(beside), kPlatformEventNoErr);
    EXPECT_EQ(inner->clicks.size(), 1u);
}

// While a modal pop-up runs, presses, wheels and contextual clicks aimed at
// any other window are refused; the pop-up itself still gets them.
TEST_F(HIViewTest, AModalPopupElsewhereRefusesTheMouse)
{
    UDocWindow* popup = new UDocWindow(FTypes::Rect(500, 100, 600, 200), 0, "pop-up");
    UCarbonEventHandler::setModalPopupWindow(popup);
    PlatformEvent press = mouseAt(1, 50, 30);
    EXPECT_EQ(send(press), kPlatformEventNotHandled);
    PlatformEvent wheel = mouseAt(10, 20, 20);
    wheel.set(UHIView::kWheelAxisParam, UHIView::kWheelAxisParam, uint16_t(1));
    wheel.set(UHIView::kWheelDeltaParam, UHIView::kLongType, int32_t(3));
    EXPECT_EQ(send(wheel), kPlatformEventNotHandled);
    // A contextual click arrives at the root view's target instead of the window's, so the refusal
    // has to hold on that route too. The location is borrowed from the press above.
    PlatformEvent contextual(PlatformView::kEventClassControl, PlatformView::kControlContextualClick);
    contextual.setTarget(&window->getRootView()->getEventTarget());
    contextual.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
                   press.get<UCarbonEventHandler::HIPoint>(UCarbonEventHandler::kMouseLocationParam,
                                                           UCarbonEventHandler::kPointType));
    EXPECT_EQ(window->getRootView()->getEventTarget().send(contextual), kPlatformEventNotHandled);
    EXPECT_TRUE(inner->clicks.empty());
    EXPECT_TRUE(inner->distances.empty());

    // With the window itself as the modal one, the press at the same point is taken. That shows
    // the refusals came from the modal state and not from the position.
    UCarbonEventHandler::setModalPopupWindow(window);
    PlatformEvent again = mouseAt(1, 50, 30);
    EXPECT_EQ(send(again), kPlatformEventNoErr);
    EXPECT_EQ(inner->clicks.size(), 1u);
    // The modal window is set through a static function and is not tied to the fixture. It has to
    // be cleared before TearDown disposes of the window, or later tests would start with a pointer
    // to it.
    UCarbonEventHandler::setModalPopupWindow(nullptr);
    popup->dispose();
}

TEST_F(HIViewTest, ActivationAndZoomFromTheWindowSystem)
{
    UDocWindow* front = new UDocWindow(FTypes::Rect(500, 100, 600, 200), 0, "front");
    front->show();
    // The test needs the other window in front to begin with; otherwise the activation below would
    // have nothing to change.
    ASSERT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), front);
    PlatformEvent activated(platformFourCC("wind"), 5);
    send(activated);
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), window);
    EXPECT_EQ(UWindow::getActiveWindow(), window);
    EXPECT_TRUE(window->getNativeWindow()->isHilited());
    EXPECT_FALSE(front->getNativeWindow()->isHilited());
    // The native window list starts with the frontmost window, so the order in the window system
    // has to follow the toolkit's own order.
    EXPECT_EQ(PlatformWindow::all().front(), window->getNativeWindow());

    PlatformEvent zoomed(platformFourCC("wind"), 76);
    zoomed.set(UHIView::kWindowPartParam, PlatformWindow::kTypeUInt32, UHIView::kZoomOut);
    send(zoomed);
    EXPECT_TRUE(window->isMaximized());
    // The event is reused with its part overwritten. After kZoomOut has maximised the window, part
    // 7 brings it back.
    zoomed.set(UHIView::kWindowPartParam, PlatformWindow::kTypeUInt32, uint32_t(7));
    send(zoomed);
    EXPECT_FALSE(window->isMaximized());
    front->dispose();
}

TEST_F(HIViewTest, ActivationWhileALayoutIsRestoredMakesNoWindowActive)
{
    UDocWindow* front = new UDocWindow(FTypes::Rect(500, 100, 600, 200), 0, "front");
    front->show();
    ASSERT_EQ(UWindow::getActiveWindow(), front);
    // The hooks are shared by the whole program, so the old one is kept and put back directly
    // after the send, before any check runs. Only the activation itself sees a restore in
    // progress.
    const UWindowHooks::IsRestoring savedRestoring = UWindowHooks::get().isRestoring;
    UWindowHooks::get().isRestoring = [] { return true; };
    PlatformEvent activated(platformFourCC("wind"), 5);
    send(activated);
    UWindowHooks::get().isRestoring = savedRestoring;
    // The window still comes forward and the one before goes inactive; the
    // restore decides what becomes active.
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), window);
    // Null is expected rather than the earlier window: front loses its active state, and nothing
    // takes its place while the hook answers true.
    EXPECT_EQ(UWindow::getActiveWindow(), nullptr);
    front->dispose();
}

}  // namespace

namespace
{

// Fills itself black.
class Painter : public UView
{
public:
    using UView::UView;
    bool draw(const FTypes::Rect&) override
    {
        UDrawPort port(this);
        port.getBrush().assign(UBrush::UBrushNamed(UColor::kBlack));
        // The rectangle passed to draw is ignored and the whole client area is filled. Keeping the
        // paint inside the requested region is thus left to the code around this view, which is
        // what the pixel checks below rely on.
        port.fillRect(URect(getClientRect()));
        return true;
    }
};

using eventtest::pixelAt;

TEST_F(HIViewTest, DrawEventsDrawTheWindowInsideTheRegion)
{
    // The painter spans x from 150 to 250, so the region ending at 200 cuts it in two: (160, 30)
    // must be painted and (220, 30) must not.
    window->addChild(new Painter(FTypes::Rect(150, 20, 250, 120)));
    PlatformView* native = window->getRootView();
    PlatformWindow* platform = window->getNativeWindow();
    // A new window holds its drawing back until the first draw event, which is why the pixels
    // outside the region can still be 0 after the partial draw.
    ASSERT_TRUE(window->isDrawingDeferred());

    const PlatformRect left{0, 0, 200, 200};
    EXPECT_EQ(native->draw(&left), kPlatformEventNoErr);
    EXPECT_FALSE(window->isDrawingDeferred());
    EXPECT_TRUE(window->getState() & UWindow::kDrawn);
    const uint32_t painted = pixelAt(platform, 160, 30);
    // Opaque black has its top byte set, so it can be told apart from 0, the value of a pixel that
    // has not been drawn.
    EXPECT_EQ(painted, 0xFF000000u);
    EXPECT_NE(painted, pixelAt(platform, 5, 150));  // the background
    EXPECT_EQ(pixelAt(platform, 220, 30), 0u);      // outside the region
    EXPECT_EQ(pixelAt(platform, 260, 150), 0u);

    // A null region stands for the whole view, so this draw fills in what the first one left out,
    // both the rest of the painter and the background.
    EXPECT_EQ(native->draw(nullptr), kPlatformEventNoErr);
    EXPECT_EQ(pixelAt(platform, 220, 30), painted);
    EXPECT_NE(pixelAt(platform, 260, 150), 0u);
}

}  // namespace

namespace
{

TEST_F(HIViewTest, AWindowClosedByItsCloseEventGoesSafely)
{
    // The window's last reference goes while its own event is delivered;
    // the handler walk goes on over its native window, which must outlive
    // the delivery (AddressSanitizer reports any use after it).
    UDocWindow* closing = new UDocWindow(FTypes::Rect(500, 100, 600, 200), 0, "closing");
    closing->show();
    // Kept only to compare addresses at the end. The native window is gone by then, so the pointer
    // must not be followed.
    PlatformWindow* native = closing->getNativeWindow();
    PlatformEvent close(platformFourCC("wind"), 72);
    // dispatchEvent is given only the event, so the target has to be set on it first, unlike with
    // the fixture's send().
    close.setTarget(&native->getEventTarget());
    EXPECT_EQ(PlatformEventLoop::dispatchEvent(close), kPlatformEventNotHandled);
    // The window is looked up by name because the closing pointer is no longer valid after the
    // event.
    EXPECT_EQ(UDesktop::get()->findWindowByName("closing"), nullptr);
    const auto& windows = PlatformWindow::all();
    EXPECT_EQ(std::find(windows.begin(), windows.end(), native), windows.end());
}

}  // namespace

namespace
{

TEST_F(HIViewTest, AKeyGoesFirstToTheNativeControlWithTheFocus)
{
    PlatformView* text = PlatformView::createPlain(PlatformRect{0, 0, 40, 20});
    text->setVisible(true);
    ASSERT_TRUE(window->getRootView()->addSubview(text));
    int taken = 0;
    // The handler takes only 'x' and leaves other keys to the next handler. It captures nothing
    // and reaches the counter through the data pointer, so taken has to live as long as the
    // control, which is destroyed before the test ends.
    text->getEventTarget().installHandler(
        [](PlatformHandlerCall&, PlatformEvent& event, void* data)
        {
            if (event.get<uint8_t>(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType) != 'x')
                return int32_t(kPlatformEventNotHandled);
            ++*static_cast<int*>(data);
            return int32_t(kPlatformEventNoErr);
        },
        {{platformFourCC("keyb"), 1}}, &taken);
    // Two kinds of focus are set side by side: the native window's focus control, which is asked
    // first, and the controller's focus view, which gets what the control leaves.
    window->getNativeWindow()->setFocusControl(text);
    controller->setFocusView(inner);

    const auto key = [this](char character)
    {
        PlatformEvent event(platformFourCC("keyb"), 1);
        event.set(UCarbonEventHandler::kKeyCharParam, UCarbonEventHandler::kCharType, uint8_t(character));
        return send(event);
    };
    EXPECT_EQ(key('x'), kPlatformEventNoErr);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(inner->keys, 0);
    EXPECT_EQ(key('y'), kPlatformEventNoErr);  // the control leaves it: the toolkit's
    EXPECT_EQ(inner->keys, 1);

    // Destroying the control must also clear the window's focus, or the next key would be sent to
    // a deleted object. With the control gone, 'x' reaches the inner view, whose count goes from 1
    // to 2.
    PlatformView::destroy(text);
    EXPECT_EQ(window->getNativeWindow()->getFocusControl(), nullptr);
    EXPECT_EQ(key('x'), kPlatformEventNoErr);
    EXPECT_EQ(inner->keys, 2);
}

}  // namespace
