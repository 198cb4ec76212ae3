// Top-level windows on the headless window system: lifecycle and closing,
// geometry, the update pass, input and the document window.

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/views/viewhooktesthelpers.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/views/udrawport.h"
#include "gui/windows/udeferdrawingscope.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// A window class that is none of the native kinds.
class PlainWindow : public UWindow
{
public:
    // The tests use this class to see what happens when no native window can be made:
    // createNativeWindow and show both have to answer false. It asks for kSizable alone, so that
    // the size grip found later must come from the constructor.
    PlainWindow() : UWindow(FTypes::Rect(10, 10, 110, 110), UWindow::kSizable, "plain") {}
    CmObject* clone() const override { return nullptr; }
};

// A view that records what it draws, in window coordinates.
class Box : public UView
{
public:
    using UView::UView;
    // Notes the update rectangle of each pass and paints the whole client area, not just the
    // updated part. The length of drawn is thus the number of times the view was drawn, and the
    // clip set by the window's pass is what limits the paint.
    bool draw(const FTypes::Rect& update) override
    {
        UDrawPort port(this);
        port.getBrush().assign(UBrush::UBrushNamed(UColor::kBlack));
        port.fillRect(URect(getClientRect()));
        drawn.push_back(update);
        return true;
    }
    std::vector<FTypes::Rect> drawn;
};

// Fixture for windows that draw inside the call. The hooks are copied before SetUp and put back
// after each test, which matters because several tests install hooks of their own that refer to
// their local or static data.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
    }
    void TearDown() override
    {
        UWindowHooks::get() = savedHooks;
        delete controller;
    }
    // Deferring is switched off after showing, so redraw() reaches the views before it returns and
    // a test can look at the result on the next line. The caller disposes of the window, unless
    // the test closes it.
    static UDocWindow* open(const FTypes::Rect& frame = FTypes::Rect(100, 100, 300, 250), uint32_t style = 0)
    {
        UDocWindow* window = new UDocWindow(frame, style, "doc");
        window->show();
        window->setDeferDrawing(false);
        return window;
    }

    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
};

}  // namespace

TEST_F(WindowTest, LifecycleStyleShowAndMaximise)
{
    PlainWindow plain;
    EXPECT_NE(plain.getStyle() & UWindow::kSizeGrip, 0u);
    EXPECT_FALSE(plain.createNativeWindow());
    EXPECT_FALSE(plain.show());

    UDocWindow* hidden = new UDocWindow(FTypes::Rect(100, 100, 300, 250), UWindow::kMaximizeBox, "hidden");
    const PlatformRect before = hidden->getNativeWindow()->getContentBounds();
    // On a hidden window this just sets the state; the native bounds stay as they were. It is
    // show() that brings the native window to its standard state.
    hidden->maximize(true);
    EXPECT_EQ(hidden->getState() & UWindow::kMaximized, UWindow::kMaximized);
    EXPECT_EQ(hidden->getNativeWindow()->getContentBounds(), before);
    hidden->show();
    EXPECT_TRUE(hidden->getNativeWindow()->isInStandardState());

    UDocWindow* shown = open();
    shown->minimize(true);
    ASSERT_TRUE(shown->isMinimized());
    // Leaving the maximised state must not bring a minimised window back up.
    shown->maximize(false);
    EXPECT_TRUE(shown->isMinimized());
    shown->dispose();
    hidden->dispose();
}

// A close first asks the child windows. An answer of -1 stops it and both windows stay, while 0
// lets it go on. The content then decides the way: a single base view is handed to the
// closeContent hook, while no view or two plain views close the parent without the hook.
TEST_F(WindowTest, CloseProtocolWithVetoesAndContent)
{
    struct Case
    {
        const char* name;
        int32_t childAnswer;
        int32_t contentViews;  // 1: one base view, 2: two plain views
        bool closes;
    };
    const Case cases[] = {
        {"child vetoes", -1, 0, false},
        {"child agrees", 0, 0, true},
        {"base view closes", 0, 1, true},
        {"two children dispose", 0, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t contentCloses = 0;
        // The hook's lambda captures nothing, so it reaches the round's local count through this
        // static pointer. The pointer is set again in each round, because the count it points at
        // ends with the round.
        static int32_t* counter;
        counter = &contentCloses;
        UWindowHooks::get().closeContent = [](UView* content)
        {
            ++*counter;
            // The hook disposes of the window itself and reports true. The close that called it
            // therefore has to cope with a window that is already closed when the hook returns.
            cmCast<UWindow>(content->getWindow())->dispose();
            return true;
        };
        UDocWindow* parent = open();
        UDocWindow* child = open();
        parent->addChildWindow(child);
        TestController childController;
        childController.answers = {{"MsgCloseRequest", c.childAnswer}};
        child->setController(&childController);
        if (c.contentViews == 1)
            parent->addChild(new BaseView);
        for (int32_t i = 0; c.contentViews == 2 && i < 2; ++i)
            parent->addChild(new UView(FTypes::Rect(0, 0, 10, 10)));
        UDesktop* desktop = UDesktop::get();
        EXPECT_EQ(parent->close(), c.closes);
        EXPECT_EQ(contentCloses, c.contentViews == 1 ? 1 : 0);
        // Parent and child go together or stay together: 0 windows after a close, 2 after a veto.
        EXPECT_EQ(desktop->countWindows(), c.closes ? 0 : 2);
        if (!c.closes)
        {
            // The controller is a local of this round, so the child must let go of it before it
            // ends. Disposing of the parent then takes the child along and does not ask it again.
            child->setController(nullptr);
            parent->dispose();
        }
        EXPECT_EQ(desktop->countWindows(), 0);
        UWindowHooks::get().closeContent = nullptr;
    }
}

TEST_F(WindowTest, DisposeTellsListenersOnceCancelsPostsAndSurvivesItsOwnHandler)
{
    struct Listener : ICloseWindowNotification
    {
        void windowClosed(IWindow* window) override
        {
            ++count;
            // Asks for another close from inside the notification. The window is already closing,
            // so this must neither notify again nor start over; the count stays at 1.
            window->closeWindow();
        }
        int32_t count = 0;
    } listener;
    UDocWindow* window = open();
    window->addCloseListener(&listener);
    // Leaves a close message waiting in the queue. The window is gone by the time the queue is
    // dispatched below, so disposing has to withdraw the message or it would reach a dead object.
    window->postClose();
    // Closes from inside its own message handler: the window stays alive
    // until the delivery returns (checked by AddressSanitizer).
    FMessage close("closeWindow");
    EXPECT_EQ(window->handleMessage(&close), 1);
    EXPECT_EQ(listener.count, 1);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(UDesktop::get()->countWindows(), 0);
}

// When the focus controller is the window's own controller, it is told that it has the focus but
// is not kept as a separate one, so getFocusController gives null. The former one is told first
// that it lost the focus.
TEST_F(WindowTest, FocusControllerAndKeyView)
{
    TestController own, other;
    UDocWindow* window = open();
    window->setController(&own);
    window->setFocusController(&other);
    // Setting the controllers up has already sent messages. Clearing both lists leaves just those
    // of the switch back to own.
    own.names.clear();
    other.names.clear();
    window->setFocusController(&own);
    EXPECT_EQ(other.names, std::vector<std::string>{"ResetControllerFocus"});
    EXPECT_EQ(own.names, std::vector<std::string>{"SetControllerFocus"});
    EXPECT_EQ(window->getFocusController(), nullptr);

    UView* view = new UView(FTypes::Rect(0, 0, 10, 10));
    window->addChild(view);
    window->setKeyView(view);
    EXPECT_EQ(window->getKeyView(), view);
    // A removed view must not stay the key view, or the window would send keys to a view it no
    // longer holds. The test owns the view after this and releases it.
    window->removeChild(view);
    EXPECT_EQ(window->getKeyView(), nullptr);
    view->release();
    window->setController(nullptr);
    window->dispose();
}

TEST_F(WindowTest, PositionIsKeptOnTheDesktop)
{
    // Desktop 0, 0, 1024, 768; the window is 200 x 150, its title bar 22.
    struct Case
    {
        FTypes::Point request;
        bool noConstrain;
        FTypes::Point expected;
    };
    // The position is that of the content, so the smallest y is 44: 22 for the menu bar and 22 for
    // the title bar. The largest x is 974, which leaves 50 of the window's 200 on the 1024 wide
    // desktop.
    const Case cases[] = {
        {{300, 300}, false, {300, 300}},
        {{2000, 300}, false, {974, 300}},  // pulled back until it meets the inset area
        {{-900, -900}, false, {0, 44}},    // never above or left of the desktop; title bar below the menu bar
        {{-900, 300}, true, {-900, 300}},  // anything goes while not constrained ...
        {{100, 5}, true, {100, 44}},       // ... except under the menu bar
    };
    for (const Case& c : cases)
    {
        UDocWindow* window = open();
        // A setting of the class and not of one window, so it is switched off again right after
        // the move and does not leak into the next case.
        UWindow::setNoConstrain(c.noConstrain);
        window->setPosition(c.request);
        UWindow::setNoConstrain(false);
        FTypes::Point at;
        window->getPosition(at);
        EXPECT_EQ(at.x, c.expected.x) << c.request.x << "," << c.request.y;
        EXPECT_EQ(at.y, c.expected.y) << c.request.x << "," << c.request.y;
        window->dispose();
    }
}

// A requested size is first fitted into the limits and then to the desktop: width 5 becomes 80,
// and 5000 becomes 1024 although the limit would allow more.
TEST_F(WindowTest, SizeLimitsRectAndCascade)
{
    UDocWindow* window = open(FTypes::Rect(100, 100, 300, 250), UWindow::kSizable);
    window->setSize(FTypes::Point(5, 100));
    EXPECT_EQ(window->getWidth(), 80);
    window->setSize(FTypes::Point(5000, 100));
    EXPECT_EQ(window->getWidth(), 1024);  // the desktop wins

    // Zeros do not mean a size of nothing; they bring back the default limits. The rectangle holds
    // the smallest width and height in left and top and the largest ones in right and bottom.
    window->setSizeLimits(FTypes::Rect(0, 0, 0, 0));
    FTypes::Rect limits;
    window->getSizeLimits(limits);
    EXPECT_TRUE(limits.equals(FTypes::Rect(80, 20, 10000, 10000)));
    EXPECT_NE(window->getNativeWindow()->getAttributes() & PlatformWindow::kResizableAttribute, 0u);
    // With smallest and largest alike there is nothing left to resize, so the native window loses
    // that attribute. The window takes the size 200 x 100 at once, without waiting for a resize.
    window->setSizeLimits(FTypes::Rect(200, 100, 200, 100));
    EXPECT_EQ(window->getNativeWindow()->getAttributes() & PlatformWindow::kResizableAttribute, 0u);
    EXPECT_EQ(window->getWidth(), 200);
    EXPECT_EQ(window->getHeight(), 100);

    TestController sized;
    window->setController(&sized);
    // The rectangle is the one it has already, so the controller must hear nothing, even though
    // the call asks for an update.
    window->setRect(window->getRect(), true);
    EXPECT_TRUE(sized.names.empty());
    window->setController(nullptr);

    window->setPosition(FTypes::Point(100, 100));
    UDocWindow* a = open();
    UDocWindow* b = open();
    std::vector<UWindow*> list{b, a};
    // The list is walked from its end: a, the last entry, takes the first step and b the second.
    // Each step is 12 across and 24 down from this window's 100, 100, so a lands at 112, 124 and b
    // at 124, 148.
    window->cascadeWindows(&list, nullptr);
    FTypes::Point pa, pb;
    a->getPosition(pa);
    b->getPosition(pb);
    EXPECT_EQ(pa.x, 112);
    EXPECT_EQ(pa.y, 124);
    EXPECT_EQ(pb.x, 124);
    EXPECT_EQ(pb.y, 148);
    a->dispose();
    b->dispose();
    window->dispose();
}

TEST_F(WindowTest, UpdatePassAndExclusiveDrawWindow)
{
    UDocWindow* window = open();
    UDocWindow* other = open();
    Box* box = new Box(FTypes::Rect(10, 10, 60, 60));
    window->addChild(box);
    RecordingDrawDevice* device = new RecordingDrawDevice;
    window->setDrawDevice(device);
    // Uses up the area that became invalid when the window opened and the box was added. What is
    // recorded afterwards comes from the small rectangle alone.
    window->redraw();
    box->drawn.clear();
    device->clearCalls();

    window->invalidateRect(FTypes::Rect(20, 20, 30, 30));
    window->redraw();
    ASSERT_EQ(box->drawn.size(), 1u);
    const std::vector<RecordingDrawDevice::Call> clips = device->callsNamed("setClipRect");
    ASSERT_FALSE(clips.empty());
    // The invalid 20, 20, 30, 30 lies inside the box, so the box is drawn once and the first clip
    // is exactly that rectangle, not the box's own frame.
    EXPECT_EQ(clips.front().arguments, (std::vector<int32_t>{20, 20, 30, 30}));

    // Nothing invalid: the pass only marks the window drawn.
    box->drawn.clear();
    window->redraw();
    EXPECT_TRUE(box->drawn.empty());
    EXPECT_NE(window->getState() & UWindow::kDrawn, 0u);

    // Clears the other window's invalid area first, so that anything found later was put there by
    // the calls below.
    other->getNativeWindow()->validate();
    UWindow::setExclusiveDrawWindow(window);
    EXPECT_FALSE(other->invalidateRect(FTypes::Rect(0, 0, 10, 10)));
    EXPECT_TRUE(other->getNativeWindow()->getInvalidBounds().isEmpty());
    // While one window draws exclusively, requests to the others are refused. Ending that mode
    // makes up for them: the other window becomes invalid again and the desktop has a message
    // waiting.
    UWindow::setExclusiveDrawWindow(nullptr);
    EXPECT_FALSE(other->getNativeWindow()->getInvalidBounds().isEmpty());
    EXPECT_TRUE(FMessenger::getGlobal()->hasPosted(static_cast<CmObject*>(UDesktop::get())));
    // The window lets go of the device before the test gives up the reference it has held since
    // new.
    window->setDrawDevice(nullptr);
    device->release();
    window->dispose();
    other->dispose();
}

// A scope made for a view defers the whole window that holds it. Neither invalidate nor a direct
// redraw paints inside the braces, and the end of the scope draws once for both.
TEST_F(WindowTest, DeferDrawingScopeRedrawsAtTheEnd)
{
    UDocWindow* window = open();
    Box* box = new Box(FTypes::Rect(0, 0, 20, 20));
    window->addChild(box);
    window->redraw();
    box->drawn.clear();
    {
        UDeferDrawingScope scope(static_cast<UView*>(box));
        EXPECT_TRUE(window->isDrawingDeferred());
        box->invalidate();
        window->redraw();
        EXPECT_TRUE(box->drawn.empty());
    }
    EXPECT_FALSE(window->isDrawingDeferred());
    EXPECT_EQ(box->drawn.size(), 1u);
    window->dispose();
}

TEST_F(WindowTest, HelpKeyAndSecondaryClick)
{
    // Static, so the lambda can use it without a capture. It therefore has to be cleared before
    // use, and again for each case.
    static std::vector<std::string> shown;
    shown.clear();
    UWindowHooks::get().showHelp = [](const char* topic)
    {
        shown.push_back(topic);
        return true;
    };
    UDocWindow* window = open();
    window->setHelpTopic("Mixer");
    struct Case
    {
        uint8_t modifiers;
        bool help;
    };
    // The help key counts with modifiers 0 and 7, but not with 1 or 2 alone. In the latter cases
    // the hook must not be called at all.
    for (const Case& c : {Case{0, true}, Case{7, true}, Case{2, false}, Case{1, false}})
    {
        shown.clear();
        window->onKeyDown(UKeyCode(0, UWindow::kHelpKey, c.modifiers));
        EXPECT_EQ(shown.size(), c.help ? 1u : 0u) << int(c.modifiers);
    }

    static std::vector<std::string> menus;
    menus.clear();
    UWindowHooks::get().contextMenu = [](UWindow*, UView*, const char* name)
    {
        menus.push_back(name);
        return true;
    };
    viewtest::FakePlatform platform;
    platform.buttons = 4;
    EXPECT_TRUE(window->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(menus, std::vector<std::string>{"Popup Menu"});
    TestController taker;
    // An answer of 1 says that the controller has dealt with the click. The window still reports
    // it as handled but must not open its own menu on top.
    taker.answers = {{"RightMouseClick", 1}};
    window->setController(&taker);
    menus.clear();
    EXPECT_TRUE(window->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_TRUE(menus.empty());
    window->setController(nullptr);
    window->dispose();
}

TEST_F(WindowTest, DocumentWindowFrameAndActivation)
{
    // A frame without height is as good as no frame: both the empty one and 0, 0, 10, 0 give way
    // to the default of 50, 50, 500, 400.
    for (const FTypes::Rect& frame : {FTypes::Rect(), FTypes::Rect(0, 0, 10, 0)})
    {
        UDocWindow* window = new UDocWindow(frame, 0, "doc");
        EXPECT_TRUE(window->getRect().equals(FTypes::Rect(50, 50, 500, 400)));
        window->dispose();
    }
    FTypes::Rect margins;
    UDocWindow::getFrameMargins(margins);
    EXPECT_TRUE(margins.equals(FTypes::Rect(2, 25, 2, 2)));

    UDocWindow* back = open();
    UDocWindow* front = open();
    TestController log;
    front->setController(&log);
    // The window opened last is in front already. Activating it has to send one message and make
    // it the active window without touching the order of the plane.
    const std::vector<UView*> order = UDesktop::get()->getTopPlane()->getWindows();
    front->makeActive();
    EXPECT_EQ(UDesktop::get()->getTopPlane()->getWindows(), order);
    EXPECT_EQ(log.names, std::vector<std::string>{"MsgWindowOnActivate"});
    EXPECT_EQ(UWindow::getActiveWindow(), front);
    // The log is a local of the test and must not be left on the window, whose dispose could
    // otherwise still send to it.
    front->setController(nullptr);
    front->dispose();
    back->dispose();
}

TEST_F(WindowTest, DocumentWindowDrawsItsTreeToASnapshot)
{
    UDocWindow* window = open(FTypes::Rect(40, 60, 240, 160));
    window->addChild(new Box(FTypes::Rect(20, 20, 80, 60)));
    window->invalidate();
    window->redraw();
    PlatformWindow* native = window->getNativeWindow();
    cairo_surface_t* surface = native->getSurface();
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    // Cairo gives the row length in bytes, and a pixel takes four of them. The row can be longer
    // than the window is wide, so the width would not do here.
    const int32_t stride = cairo_image_surface_get_stride(surface) / 4;
    // Pixel 30, 30 lies in the box, which covers 20, 20 to 80, 60, and must be opaque black. Pixel
    // 5, 5 below lies outside it and shows the window's background.
    EXPECT_EQ(pixels[30 * stride + 30], 0xFF000000u);
    // Compared as one number, so this asks for full opacity and a red of at least F0. A nearly
    // white background passes as well as pure white.
    EXPECT_GE(pixels[5 * stride + 5], 0xFFF0F0F0u);  // the white background
    window->dispose();
}
