// Pop-up windows: the default frame, the window group and plane, closing on
// an outside click (and not on the click that opened it), the auto-close
// timer, notices replacing each other and the modal loop ending by any path.

#include <gtest/gtest.h>

#include <string>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/shell/ucontroller.h"
#include "gui/text/ulabel.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "gui/windows/uwindowplane.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

namespace
{

// The window `other` covers the point (450, 350), where the tests post their outside clicks. Time
// comes from a manual clock starting at 0, so timers move on just when a test advances it.
class PopupWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        other = new UDocWindow(FTypes::Rect(400, 300, 600, 450), 0, "other");
        other->show();
    }
    void TearDown() override
    {
        // The order matters: the window is disposed, an idle pass releases what was closed, and
        // then the hooks are restored and the controller deleted. The event loop is reset last so
        // that no queued event reaches the next test.
        other->dispose();
        idle();
        UWindowHooks::get() = savedHooks;
        delete controller;
        PlatformEventLoop::reset();
    }
    // One idle pass now, whatever the pass before.
    void idle()
    {
        // Moving the next idle time to now keeps idle() from waiting for its usual interval.
        controller->setNextIdleTime(UController::milliseconds());
        controller->idle();
    }
    UWindowPlane* popups() const { return UDesktop::get()->getPopupPlane(); }
    // The click is merely queued. Nothing reacts until processDeferred() or a modal loop takes it
    // from the queue.
    static void postClick(int32_t x, int32_t y)
    {
        PlatformEvent click(platformFourCC("mous"), 1);
        click.set(UCarbonEventHandler::kMouseLocationParam, UCarbonEventHandler::kPointType,
                  UCarbonEventHandler::HIPoint{float(x), float(y)});
        PlatformEventLoop::postEvent(click);
    }

    PlatformScreens::Scope screens;
    PlatformClock::ManualScope clock{0};
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
    UDocWindow* other = nullptr;
};

// Shows a notice when it gets any message.
class NoticeSender : public CmObject
{
public:
    int32_t handleMessage(FMessage*) override
    {
        UPopupWindow::showMessage("second", 0);
        return 1;
    }
    CmObject* clone() const override { return nullptr; }
};

}  // namespace

TEST_F(PopupWindowTest, EmptyRectangleUtilityGroupAndPlane)
{
    // Remembered so that the check after show() can tell that a pop-up does not become the active
    // window.
    UWindow* active = UWindow::getActiveWindow();
    UPopupWindow* popup = new UPopupWindow(FTypes::Rect(), 0, "tip");
    EXPECT_TRUE(popup->getRect().equals(FTypes::Rect(50, 50, 100, 100)));
    PlatformWindow* native = popup->getNativeWindow();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->getClass(), PlatformWindow::kSimpleClass);
    EXPECT_EQ(native->getActivationScope(), PlatformWindow::kActivationNone);
    // The native class is the simple one, but the window is put in the utility class's group, so
    // the two have to be checked apart.
    EXPECT_EQ(native->getGroup(), PlatformWindowGroup::getClassGroup(PlatformWindow::kUtilityClass));
    EXPECT_TRUE(popups()->containsWindow(popup));
    EXPECT_TRUE(popup->canClose());
    popup->show();
    EXPECT_EQ(UWindow::getActiveWindow(), active);
    popup->dispose();

    // The sizable style selects the floating class instead, and a rectangle that is not empty is
    // used as given.
    UPopupWindow* sizable = new UPopupWindow(FTypes::Rect(10, 10, 60, 40), UWindow::kSizable, nullptr);
    EXPECT_EQ(sizable->getNativeWindow()->getClass(), PlatformWindow::kFloatingClass);
    EXPECT_TRUE(sizable->getRect().equals(FTypes::Rect(10, 10, 60, 40)));
    sizable->dispose();
}

TEST_F(PopupWindowTest, OutsideClickClosesButNotTheOpeningClickOrAClickInside)
{
    // The click that opened it is still queued: it is taken away.
    postClick(450, 350);
    UPopupWindow* notice = UPopupWindow::showMessage("Loaded", 0);
    // Counted before any event is processed, so it was showMessage() itself that removed the
    // waiting click.
    EXPECT_EQ(PlatformEventLoop::countEvents(), 0);
    controller->processDeferred();
    ASSERT_TRUE(popups()->containsWindow(notice));

    const URect inside = notice->getRect();
    postClick(inside.left + 2, inside.top + 2);
    controller->processDeferred();
    ASSERT_TRUE(popups()->containsWindow(notice));
    EXPECT_TRUE(notice->getNativeWindow()->isVisible());

    // A click on the other window closes it; it lives on until the idle pass.
    postClick(450, 350);
    controller->processDeferred();
    // A closed notice leaves the plane at once, but its object is released later. The pointer is
    // just compared here and must not be used after the idle pass.
    EXPECT_FALSE(popups()->containsWindow(notice));
    idle();
    EXPECT_EQ(popups()->countWindows(), 0);
}

TEST_F(PopupWindowTest, AutoCloseTimerArmedAndDisarmed)
{
    for (const bool disarm : {false, true})
    {
        SCOPED_TRACE(disarm);
        UPopupWindow* notice = UPopupWindow::showMessage("Key Commands Loaded", 1400);
        EXPECT_EQ(notice->getState() & UPopupWindow::kAutoCloseArmed, UPopupWindow::kAutoCloseArmed);
        if (disarm)
            notice->setAutoClose(0);
        // The timer was set to 1400 milliseconds. After 1.0 second the notice must still be there,
        // and after another 0.5 the 1.5 seconds are past the limit.
        PlatformClock::setManualNanos(PlatformClock::manualNanos() + PlatformClock::secondsToNanos(1.0));
        idle();
        EXPECT_TRUE(popups()->containsWindow(notice));
        PlatformClock::setManualNanos(PlatformClock::manualNanos() + PlatformClock::secondsToNanos(0.5));
        idle();
        idle();
        // The notice is expected to remain exactly when it was disarmed, which is also the one
        // case where the test has to dispose of it.
        EXPECT_EQ(popups()->containsWindow(notice), disarm);
        if (disarm)
            notice->dispose();
    }
}

TEST_F(PopupWindowTest, SecondNoticeReplacesTheFirst)
{
    UPopupWindow::showMessage("first", 0);
    // The pointer to the first notice is not kept, because this call closes that one.
    UPopupWindow* second = UPopupWindow::showMessage("second", 0);
    ASSERT_EQ(popups()->countWindows(), 1);
    EXPECT_EQ(popups()->getFrontWindow(), second);
    ULabel* label = cmCast<ULabel>(second->getFirstChild());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getName().text()), "second");
    second->dispose();
}

TEST_F(PopupWindowTest, ModalLoopEndsWhenThePopupClosesByAnyPath)
{
    // An outside click.
    UPopupWindow* popup = new UPopupWindow(FTypes::Rect(20, 20, 120, 80), 0, nullptr);
    popup->show();
    postClick(450, 350);
    // The loop may change the mouse tracking state while it runs, so the state from before is kept
    // to check that it is put back.
    const bool tracking = controller->isMouseTracking();
    // Does not return until the pop-up closes, so the click that closes it must already be in the
    // queue.
    popup->runModal();
    EXPECT_EQ(UPopupWindow::getCurrent(), nullptr);
    EXPECT_EQ(UPopupWindow::getModalPopup(), nullptr);
    EXPECT_EQ(controller->isMouseTracking(), tracking);
    EXPECT_FALSE(popups()->containsWindow(popup));
    idle();

    // A notice replacing it while the loop runs.
    popup = new UPopupWindow(FTypes::Rect(20, 20, 120, 80), 0, nullptr);
    popup->show();
    CmRef<NoticeSender> sender = CmRef<NoticeSender>::adopt(new NoticeSender);
    // The message is delivered by the loop below. Its handler shows a notice, which closes the
    // modal pop-up and so ends runModal().
    FMessenger::getGlobal()->post(sender.get(), new FMessage("show"));
    popup->runModal();
    ASSERT_EQ(popups()->countWindows(), 1);
    UView* notice = popups()->getFrontWindow();
    EXPECT_NE(notice, popup);
    // This notice has an auto-close time of 0 and no click is waiting, so the test closes it
    // itself.
    static_cast<UPopupWindow*>(notice)->dispose();
}
