// The window controller: its named values drive the owner's window (close
// and minimise on release, maximise only with the style, opacity only for a
// transparent window) and follow the window's maximise and title messages.

#include <gtest/gtest.h>

#include <string>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/text/fstring.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwindowcontroller.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowplane.h"
#include "platform/windows/platformscreens.h"

namespace
{

// Runs a window controller against a real document window on one simulated 1024 x 768 screen. A
// test opens a window through open, which ties it to the owner and points the window controller at
// that owner, then changes named values through settle and looks at the window. The other
// direction is tested by handing messages straight to handleMessage and reading the values. The
// fixture's member order matters: the window controller is declared after the owner and so is
// destroyed before it.
class WindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
    }
    void TearDown() override
    {
        // Posted messages are delivered before the controller goes, so none is left over for the
        // next test.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
        delete controller;
    }
    UDocWindow* open(uint32_t style)
    {
        UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), style, "Controlled");
        window->setController(&owner);
        window->show();
        // Set after the window has its controller and is shown, so the owner already has a window
        // when the window controller is attached. A second call in the same test attaches it again
        // for the new window.
        windows.setOwner(&owner);
        return window;
    }
    // A change as the main loop delivers it: the dependents, then what was
    // posted.
    static void settle(UValue* value, int32_t number)
    {
        value->setValue(number);
        valuetest::deliverDeferred();
        FMessenger::getGlobal()->dispatchPosted();
    }
    // Looks the window up by its pointer in the top plane, so a test can ask about a window that
    // has just been closed without calling into it.
    static bool onDesktop(UWindow* window) { return UDesktop::get()->getTopPlane()->containsWindow(window); }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    TestController owner;
    UWindowController windows;
};

TEST_F(WindowControllerTest, CloseAndMinimizeActOnReleaseOnly)
{
    UDocWindow* window = open(UWindow::kMinimizeBox);
    UValue* minimize = windows.getValue("window.minimize");
    settle(minimize, 1);
    EXPECT_FALSE(window->isMinimized());
    settle(minimize, 0);
    EXPECT_TRUE(window->isMinimized());
    // Restores the window so that the close steps below start from a normal, visible one.
    window->minimize(false);

    UValue* close = windows.getValue("window.close");
    settle(close, 1);
    // Fatal on failure, because the release below needs a window that is still open.
    ASSERT_TRUE(onDesktop(window)) << "a press alone closes nothing";
    settle(close, 0);
    EXPECT_FALSE(onDesktop(window));
    EXPECT_EQ(windows.getWindow(), nullptr);
    // Without a window, changes are ignored.
    settle(close, 1);
    settle(close, 0);
}

TEST_F(WindowControllerTest, MaximizeFollowsTheValueOnlyWithTheMaximizeStyle)
{
    struct Case
    {
        uint32_t style;
        bool maximized;
        int32_t valueAfter;
    } cases[] = {
        {UWindow::kMaximizeBox | UWindow::kSizable, true, 1},
        {UWindow::kSizable, false, 0},
    };
    for (const Case& c : cases)
    {
        UDocWindow* window = open(c.style);
        UValue* maximize = windows.getValue("window.maximize");
        settle(maximize, 1);
        EXPECT_EQ(window->isMaximized(), c.maximized) << c.style;
        // Without the maximise box the refused request also sets the value back from 1 to 0, so a
        // control bound to it does not show a state the window lacks.
        EXPECT_EQ(maximize->getValue(), c.valueAfter) << c.style;
        settle(maximize, 0);
        EXPECT_FALSE(window->isMaximized());
        window->dispose();
    }
}

TEST_F(WindowControllerTest, OpacityAppliesToTransparentWindowsAndMessagesUpdateTheValues)
{
    UDocWindow* window = open(UWindow::kTransparent);
    settle(windows.getValue("window.opacity"), 40);
    // The value counts in percent: 40 becomes 0.4.
    EXPECT_FLOAT_EQ(window->getOpacity(), 0.4f);

    FMessage maximized("MsgWindowMaximized");
    maximized.setInt("state", 1);
    EXPECT_EQ(windows.handleMessage(&maximized), 1);
    // The window itself was not maximised; the 1 comes from the message's "state".
    EXPECT_EQ(windows.getValue("window.maximize")->getValue(), 1);
    FMessage sized("MsgWindowSized");
    sized.setObject("Window", window, 0);
    EXPECT_EQ(windows.handleMessage(&sized), 1);
    // The size message carries no state, so the value returns to 0 to match the window, which is
    // not maximised.
    EXPECT_EQ(windows.getValue("window.maximize")->getValue(), 0);
    FMessage titled("MsgWindowTitle");
    // The message carries no text, so the title read below has to come from the window.
    EXPECT_EQ(windows.handleMessage(&titled), 1);
    FString title;
    windows.getValue("window.title")->toString(title);
    EXPECT_STREQ(title.text(), "Controlled");
    FMessage other("MsgOther");
    EXPECT_EQ(windows.handleMessage(&other), 0);
    EXPECT_EQ(windows.getValue("window.other"), nullptr);
    EXPECT_EQ(windows.getValue("Window.close"), nullptr) << "names are exact";
    window->dispose();
}

}  // namespace
