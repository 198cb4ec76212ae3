// Child windows in a host's window: where the root view goes, resizing by
// the difference from the last size, overlay windows grouped with the host
// and mirroring activation, external placement, invalidation, and a close
// that leaves the host's window and the shared idle timer as they were.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "platform/windows/platformactivation.h"
#include "platform/windows/platformview.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

namespace
{

using ChildWindowTest = plugviewtest::HostWindowTest;

// Moves the rectangle to the origin so that a comparison looks at width and height alone. Host
// content at (100, 100, 500, 400) becomes {0, 0, 400, 300}.
PlatformRect sizeOf(const PlatformRect& r)
{
    return PlatformRect{0, 0, r.width(), r.height()};
}

// Style 0 puts the root view straight into the host's window, so both kinds of host have to offer
// a parent for it. Each round makes a host of its own, and both stay alive until TearDown.
TEST_F(ChildWindowTest, RootViewGoesIntoTheContentViewOrTheRootControlMadeForIt)
{
    for (bool compositing : {true, false})
    {
        SCOPED_TRACE(compositing ? "compositing host" : "host without compositing");
        PlatformWindow* host = makeHost(compositing);
        // Null here shows that the root control found further down came into being with the child
        // window.
        ASSERT_EQ(host->getRootControl(false), nullptr);
        UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 200, 100), 0, nullptr);
        // With no overlay asked for, the native window and its class are simply those of the host.
        EXPECT_EQ(window->getNativeWindow(), host);
        EXPECT_EQ(window->getWindowClass(), PlatformWindow::kDocumentClass);
        EXPECT_TRUE(window->isShown());
        PlatformView* root = window->getEmbeddedView();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getParent(), compositing ? host->getContentView() : host->getRootControl(false));
        EXPECT_EQ(root->getFrame(), (PlatformRect{0, 0, 200, 100}));
        // The style passed in was 0, so this bit was set by the child window after looking at the
        // host.
        EXPECT_EQ((window->getStyle() & UWindow::kNonCompositing) != 0, !compositing);
        // The frame is the root view on the screen.
        EXPECT_TRUE(window->getRect().equals(FTypes::Rect(100, 100, 300, 200)));
        EXPECT_EQ(host->getTitle(), "Host");
        window->close();
        // Closing has to take the root view out of its parent, because the host's window lives on
        // and would otherwise keep a stale subview.
        EXPECT_TRUE((compositing ? host->getContentView() : host->getRootControl(false))->getSubviews().empty());
    }
}

// The host is larger than the child, so it cannot just take the child's size: it changes by the
// same amount as the child and keeps the space around it.
TEST_F(ChildWindowTest, SetContentSizeResizesByTheDifferenceFromTheSizeLastApplied)
{
    struct Case
    {
        const char* name;
        bool compositing;
        uint32_t style;
        // The host's content size after (250, 150) and then (230, 150).
        PlatformRect hostAfterFirst;
        // From (250, 150) to (230, 150) is a difference of (-20, 0), so a host that had grown to
        // 450 x 350 ends at 430 x 350.
        PlatformRect hostAfterSecond;
    };
    // The first step from (200, 100) to (250, 150) adds 50 each way, taking 400 x 300 to 450 x 350
    // where the host follows. The external case uses a host without compositing, which would grow
    // under style 0, so it is the placement style that holds it still.
    const Case cases[] = {
        {"compositing host stays", true, 0, {0, 0, 400, 300}, {0, 0, 400, 300}},
        {"host without compositing grows", false, 0, {0, 0, 450, 350}, {0, 0, 430, 350}},
        {"overlay grows the host too", true, UChildWindow::kOverlay, {0, 0, 450, 350}, {0, 0, 430, 350}},
        {"external placement leaves the host",
         false,
         UChildWindow::kExternalPlacement,
         {0, 0, 400, 300},
         {0, 0, 400, 300}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformWindow* host = makeHost(c.compositing);
        UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 200, 100), c.style, nullptr);
        PlatformView* root = window->getEmbeddedView();
        ASSERT_NE(root, nullptr);

        // This is the size given to the constructor. The difference is zero, so nothing moves, yet
        // the call still answers true.
        EXPECT_TRUE(window->setContentSize(200, 100));
        EXPECT_EQ(sizeOf(host->getContentBounds()), (PlatformRect{0, 0, 400, 300}));
        EXPECT_EQ(sizeOf(root->getFrame()), (PlatformRect{0, 0, 200, 100}));

        EXPECT_TRUE(window->setContentSize(250, 150));
        EXPECT_EQ(sizeOf(host->getContentBounds()), c.hostAfterFirst);
        EXPECT_EQ(sizeOf(root->getFrame()), (PlatformRect{0, 0, 250, 150}));
        EXPECT_EQ(window->getWidth(), 250);
        EXPECT_EQ(window->getHeight(), 150);
        EXPECT_TRUE(window->setContentSize(230, 150));
        EXPECT_EQ(sizeOf(host->getContentBounds()), c.hostAfterSecond);
        // The last size is the base of the next difference. If it stayed at 250, the next resize
        // would be off by 20.
        EXPECT_EQ(window->getLastSize().x, 230);
        // The host's window never moves.
        EXPECT_EQ(host->getContentBounds().left, 100);
        EXPECT_EQ(host->getContentBounds().top, 100);
        // The overlay's own window takes the child's size exactly, while the host beneath keeps
        // its extra 200 x 200.
        if (c.style & UChildWindow::kOverlay)
        {
            EXPECT_EQ(sizeOf(window->getNativeWindow()->getContentBounds()), (PlatformRect{0, 0, 230, 150}));
        }
        window->close();
    }
}

TEST_F(ChildWindowTest, OverlaySitsOverTheFrameSharesAGroupWithTheHostAndMirrorsActivation)
{
    PlatformWindow* host = makeHost(true);
    // Kept from before the overlay exists, because the host moves into a shared group while the
    // overlay is open and has to return to this one.
    PlatformWindowGroup* hostGroup = host->getGroup();
    UChildWindow* window = new UChildWindow(host, FTypes::Rect(10, 20, 210, 120), UChildWindow::kOverlay, nullptr);
    PlatformWindow* overlay = window->getNativeWindow();
    ASSERT_NE(overlay, nullptr);
    ASSERT_NE(overlay, host);
    EXPECT_EQ(window->getHostWindow(), host);
    EXPECT_EQ(overlay->getClass(), PlatformWindow::kOverlayClass);
    EXPECT_EQ(window->getWindowClass(), PlatformWindow::kOverlayClass);
    EXPECT_EQ(window->getWindowAttributes(), UChildWindow::kOverlayAttributes);
    // The frame is given relative to the host's content, which starts at (100, 100), so (10, 20,
    // 210, 120) lands at (110, 120, 310, 220) on the screen.
    EXPECT_EQ(overlay->getContentBounds(), (PlatformRect{110, 120, 310, 220}));
    EXPECT_EQ(overlay->getActivationScope(), PlatformWindow::kActivationAll);
    ASSERT_NE(overlay->getGroup(), nullptr);
    EXPECT_EQ(overlay->getGroup(), host->getGroup());
    EXPECT_EQ(overlay->getGroup()->getAttributes(), UChildWindow::kOverlayGroupAttributes);
    // The shared group hangs below the host's former group.
    EXPECT_EQ(overlay->getGroup()->getParent(), hostGroup);
    // The root view fills the overlay.
    EXPECT_EQ(window->getEmbeddedView()->getParent(), overlay->getContentView());
    EXPECT_TRUE(window->getRect().equals(FTypes::Rect(110, 120, 310, 220)));

    // Creating the overlay does not show it, unlike a child in the host's own window, which counts
    // as shown from the start.
    EXPECT_FALSE(overlay->isVisible());
    window->show();
    EXPECT_TRUE(overlay->isVisible());
    // The event goes to the overlay alone; the host's highlight has to follow it in both
    // directions.
    PlatformActivation::activate(overlay, true);
    EXPECT_TRUE(host->isHilited());
    PlatformActivation::activate(overlay, false);
    EXPECT_FALSE(host->isHilited());

    // The group goes with the overlay: the host is back in its own.
    window->close();
    EXPECT_EQ(host->getGroup(), hostGroup);
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(host->getContentBounds(), (PlatformRect{100, 100, 500, 400}));
}

// In this style the child window makes the root view but gives it no parent, so the owner has to
// insert it before it can appear.
TEST_F(ChildWindowTest, ExternalPlacementLeavesTheRootViewToItsOwnerAndResizesItsParent)
{
    PlatformWindow* host = makeHost(true);
    UChildWindow* window =
        new UChildWindow(host, FTypes::Rect(0, 0, 200, 100), UChildWindow::kExternalPlacement, nullptr);
    PlatformView* root = window->getEmbeddedView();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(host->getContentView()->getSubviews().empty());

    // The owner places it in a pane of its own.
    PlatformView* pane = PlatformView::createPlain({20, 30, 220, 130});
    host->getContentView()->addSubview(pane);
    pane->addSubview(root);
    // The size grows by 100 each way, so the pane goes from 200 x 100 to 300 x 200 with its corner
    // still at (20, 30). The root view fills it, and the host stays as it was.
    EXPECT_TRUE(window->setContentSize(300, 200));
    EXPECT_EQ(pane->getFrame(), (PlatformRect{20, 30, 320, 230}));
    EXPECT_EQ(root->getFrame(), (PlatformRect{0, 0, 300, 200}));
    EXPECT_EQ(host->getContentBounds(), (PlatformRect{100, 100, 500, 400}));
    window->close();
    // The pane belongs to the test, and it is destroyed only after the child window has closed and
    // is done with its root view.
    PlatformView::destroy(pane);
}

TEST_F(ChildWindowTest, WindowInvalidationInvalidatesTheWholeWindowOtherMessagesGoToTheWindow)
{
    PlatformWindow* host = makeHost(true);
    UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 200, 100), 0, nullptr);
    // Empties the invalid area left from creating the windows, so that the bounds read below come
    // from the message alone.
    host->validate();
    FMessage invalidation("WindowInvalidation");
    EXPECT_EQ(window->handleMessage(&invalidation), 1);
    // The whole window means the child's 200 x 100, not the host's 400 x 300.
    EXPECT_EQ(host->getInvalidBounds(), (PlatformRect{0, 0, 200, 100}));
    // "redrawWindow" is the window's own message.
    FMessage redraw("redrawWindow");
    EXPECT_EQ(window->handleMessage(&redraw), 1);
    FMessage other("SomethingElse");
    // An unknown message has to answer 0, which tells the sender that nobody handled it.
    EXPECT_EQ(window->handleMessage(&other), 0);
    window->close();
}

TEST_F(ChildWindowTest, CloseLeavesTheHostsWindowAndGivesTheIdleTimerBack)
{
    PlatformWindow* host = makeHost(true);
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    // The event handler is shared by the process, so uses are compared with this starting count
    // and not with zero.
    const int32_t usesBefore = events->getIdleTimerUseCount();

    UChildWindow* window = new UChildWindow(host, FTypes::Rect(0, 0, 200, 100), 0, "Editor");
    window->show();
    // A second show must not take a second use of the timer, since the single close below gives
    // back just one.
    window->show();
    EXPECT_EQ(events->getIdleTimerUseCount(), usesBefore + 1);
    EXPECT_TRUE(events->isIdleTimerInstalled());
    window->close();
    EXPECT_EQ(events->getIdleTimerUseCount(), usesBefore);
    // The timer stays installed as long as someone else still uses it.
    EXPECT_EQ(events->isIdleTimerInstalled(), usesBefore > 0);
    EXPECT_TRUE(host->isVisible());
    // The child was given the title "Editor", which must not replace the title of a window it does
    // not own.
    EXPECT_EQ(host->getTitle(), "Host");
    EXPECT_EQ(host->getContentBounds(), (PlatformRect{100, 100, 500, 400}));
    EXPECT_EQ(host->getUserData(), nullptr);

    // Many editors opened and closed in one host.
    for (int i = 0; i < 100; ++i)
    {
        // A use or a subview left behind by one round would add up to 100 here, so even a small
        // leak shows in the checks after the loop.
        UChildWindow* next = new UChildWindow(host, FTypes::Rect(0, 0, 200, 100), 0, nullptr);
        next->show();
        next->close();
    }
    EXPECT_EQ(events->getIdleTimerUseCount(), usesBefore);
    EXPECT_TRUE(host->getContentView()->getSubviews().empty());
    EXPECT_TRUE(host->isVisible());

    // A window released without a close gives its reference back too.
    UChildWindow* released = new UChildWindow(host, FTypes::Rect(0, 0, 200, 100), 0, nullptr);
    released->show();
    // This drops the last reference, so the cleanup has to happen on destruction as well as in
    // close.
    released->release();
    EXPECT_EQ(events->getIdleTimerUseCount(), usesBefore);
    EXPECT_TRUE(host->getContentView()->getSubviews().empty());
}

}  // namespace
