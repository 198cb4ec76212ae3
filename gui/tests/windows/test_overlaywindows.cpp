// Window shapes and transparent overlay windows: pinned shape areas, the
// shared overlay group and its bookkeeping, following the owner view's size
// and the owner window's collapsing.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/object/objectcount.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/views/utransform2d.h"
#include "gui/windows/ucomplexwindowshape.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/utransparentwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "gui/windows/uwindowshape.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformwindowgroup.h"

namespace
{

// Drives document windows and the overlays laid over their views on a simulated screen, and checks
// that both sides keep matching records. An overlay made over a view joins a window group that the
// view's window holds and counts; each release lowers that count, and the last one gives the
// window its old group back. Work that normally waits for the event loop is run by hand, through
// idle() or by dispatching the posted messages, so a test decides when it happens. The controller
// is made before any window is opened and deleted after the test body has disposed of its windows.
class OverlayWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
    }
    void TearDown() override
    {
        // The hooks return to the copy taken when the fixture was built, while the controller
        // still exists. The members are initialised before SetUp runs, so that copy predates
        // anything a test changes.
        UWindowHooks::get() = savedHooks;
        delete controller;
    }
    // A shown document window with two child views side by side.
    UDocWindow* open()
    {
        UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "doc");
        window->show();
        left = new UView(FTypes::Rect(10, 10, 60, 60));
        right = new UView(FTypes::Rect(100, 20, 180, 90));
        window->addChild(left);
        window->addChild(right);
        return window;
    }

    // One idle pass now, whatever the pass before.
    void idle()
    {
        // A zero time makes the next pass due at once. Without it, a second call shortly after the
        // first could fall before the due time and do nothing.
        controller->setNextIdleTime(UController::milliseconds());
        controller->idle();
    }

    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
    UView* left = nullptr;
    UView* right = nullptr;
};

// A part shape that counts what the complex shape does with it.
class CountingShape : public UWindowShape
{
public:
    // The test puts this shape straight on a window, so the two counters show what setShape and
    // setSize pass on: one apply when the shape is set, one onResized for a size change.
    void apply(UWindow*) override { ++applied; }
    void onResized(UWindow*) override { ++resized; }
    int32_t applied = 0;
    int32_t resized = 0;
};

}  // namespace

// An area is placed by an offset from the edges it is pinned to, and the area view's size decides
// where those edges are. With kAttachRight and x -20, a width of 100 gives 80 and a width of 300
// gives 280, while y stays 5 because it is not pinned to the bottom.
TEST_F(OverlayWindowTest, ComplexShapeAreasKeepTheirDistanceToThePinnedEdges)
{
    struct Case
    {
        uint32_t attachment;
        bool hasPosition;
        FTypes::Point position;
        // The area expected before the area view is resized. The numbers fit a view that starts at
        // 100 x 100: bottom offset -30 gives 70, and later 200 - 30 = 170.
        FTypes::Rect at100;
        FTypes::Rect at300x200;
    };
    const Case cases[] = {
        {UView::kAttachRight, false, {}, {100, 0, 100, 0}, {300, 0, 300, 0}},
        {UView::kAttachRight, true, {-20, 5}, {80, 5, 80, 5}, {280, 5, 280, 5}},
        {UView::kAttachBottom, true, {10, -30}, {10, 70, 10, 70}, {10, 170, 10, 170}},
        {UView::kAttachLeft | UView::kAttachTop, true, {7, 8}, {7, 8, 7, 8}, {7, 8, 7, 8}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.attachment);
        CmRef<UComplexWindowShape> shape = CmRef<UComplexWindowShape>::adopt(new UComplexWindowShape);
        // A null position stands for no offset, so the area lies exactly on the pinned edge, at x
        // 100 and then at 300.
        UShapeArea* area = shape->addArea(new UWindowShape, c.attachment, c.hasPosition ? &c.position : nullptr);
        EXPECT_TRUE(area->getRect().equals(c.at100));
        EXPECT_EQ(area->getAttachment(), c.attachment);
        shape->getAreaView()->setRect(FTypes::Rect(0, 0, 300, 200), true);
        EXPECT_TRUE(area->getRect().equals(c.at300x200));
    }
}

// One shape can sit on two windows at once, but its areas have a single rectangle. It follows the
// window that last applied the shape or changed its size: 300 from first, 100 from second, then
// 250 once first is resized.
TEST_F(OverlayWindowTest, ShapeOnWindowsAppliesAndFollowsEachResize)
{
    const int32_t objectsBefore = getObjectCount();
    UDocWindow* first = open();
    UDocWindow* second = new UDocWindow(FTypes::Rect(500, 100, 600, 180), 0, "second");
    second->show();
    CmRef<UComplexWindowShape> shape = CmRef<UComplexWindowShape>::adopt(new UComplexWindowShape);
    // Two windows and two views are open by now, yet the count rose by one. It is the shape that
    // counts here, which makes the final comparison a check that the shape and its parts are gone.
    EXPECT_EQ(getObjectCount(), objectsBefore + 1);
    UShapeArea* area = shape->addArea(nullptr, UView::kAttachRight, nullptr);

    first->setShape(shape.get());
    EXPECT_EQ(area->getRect().right, 300);
    second->setShape(shape.get());
    EXPECT_EQ(area->getRect().right, 100);
    first->setSize(FTypes::Point(250, 150));
    EXPECT_EQ(area->getRect().right, 250);

    // A null shape releases the old one; on a window without one it does nothing.
    CountingShape* counting = new CountingShape;
    second->setShape(counting);
    // Gives up the test's own reference. The window keeps the shape alive from here on, so the
    // counters can still be read below.
    counting->release();
    EXPECT_EQ(counting->applied, 1);
    second->setSize(FTypes::Point(120, 90));
    EXPECT_EQ(counting->resized, 1);
    // A reference taken before the window lets go, so the object outlives setShape(nullptr). The
    // release that follows returns 0 only if the window has really dropped its own reference.
    counting->addRef();
    second->setShape(nullptr);
    EXPECT_EQ(counting->release(), 0);
    second->setShape(nullptr);
    EXPECT_EQ(second->getShape(), nullptr);

    first->dispose();
    second->dispose();
    // Drops the last reference, after both windows have given up theirs. Comparing the count
    // before this line would still find the shape.
    shape = nullptr;
    EXPECT_EQ(getObjectCount(), objectsBefore);
}

TEST_F(OverlayWindowTest, ShapesAnswerOnlyTheirTwoInterfaces)
{
    CmRef<UWindowShape> plain = CmRef<UWindowShape>::adopt(new UWindowShape);
    CmRef<UComplexWindowShape> complex = CmRef<UComplexWindowShape>::adopt(new UComplexWindowShape);
    const FUID other(0x11111111, 0x22222222, 0x33333333, 0x44444444);
    for (FUnknown* shape : {static_cast<FUnknown*>(plain.get()), static_cast<FUnknown*>(complex.get())})
    {
        for (const FUID* iid : {&FUnknown::iid, &IWindowShape::iid})
        {
            void* object = nullptr;
            EXPECT_EQ(shape->queryInterface(*iid, &object), kResultOk);
            EXPECT_NE(object, nullptr);
            // A successful queryInterface hands out a reference of its own, which has to be given
            // back or the shape would outlive its CmRef.
            static_cast<FUnknown*>(object)->release();
        }
        // Starts from a value that is not null, so the check below proves that a refused query
        // clears the pointer and does not merely leave it as it was.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(shape->queryInterface(other, &object), kNoInterface);
        EXPECT_EQ(object, nullptr);
    }
}

// Runs the same steps for both orders of release, because the group must not depend on the overlay
// that created it. With two overlays the count goes 2, 1, 0, and the former group comes back only
// at 0.
TEST_F(OverlayWindowTest, OverlaysShareOneGroupAndTheLastOneRestoresTheFormerGroup)
{
    for (const bool firstGoesFirst : {true, false})
    {
        SCOPED_TRACE(firstGoesFirst);
        UDocWindow* window = open();
        PlatformWindow* native = window->getNativeWindow();
        // Remembered before any overlay exists, since it is both the parent expected for the
        // shared group and the group the window has to return to.
        PlatformWindowGroup* former = native->getGroup();
        ASSERT_NE(former, nullptr);

        UTransparentWindow* a = UTransparentWindow::UTransparentWindowOver(left, 0);
        UTransparentWindow* b = UTransparentWindow::UTransparentWindowOver(right, 0);
        a->show();
        b->show();
        PlatformWindowGroup* shared = window->getOverlayGroup();
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->getAttributes(), 0x1Fu);
        EXPECT_EQ(shared->getParent(), former);
        EXPECT_EQ(native->getGroup(), shared);
        EXPECT_EQ(a->getNativeWindow()->getGroup(), shared);
        EXPECT_EQ(b->getNativeWindow()->getGroup(), shared);
        EXPECT_EQ(a->getNativeWindow()->getActivationScope(), PlatformWindow::kActivationNone);
        // Both overlays are counted by the one owner window, although they lie over different
        // views.
        EXPECT_EQ(window->getOverlayCount(), 2);
        // The overlay lies over the owner's visible part on the screen.
        EXPECT_TRUE(b->getRect().equals(FTypes::Rect(200, 120, 280, 190)));

        std::pair<UTransparentWindow*, UTransparentWindow*> order =
            firstGoesFirst ? std::make_pair(a, b) : std::make_pair(b, a);
        order.first->release();
        EXPECT_EQ(native->getGroup(), shared);
        EXPECT_EQ(window->getOverlayCount(), 1);
        order.second->release();
        EXPECT_EQ(native->getGroup(), former);
        EXPECT_EQ(window->getOverlayGroup(), nullptr);
        window->dispose();
    }
}

TEST_F(OverlayWindowTest, OwnerGoingFirstDetachesTheOverlay)
{
    // The owner view goes while its window stays.
    UDocWindow* window = open();
    PlatformWindowGroup* former = window->getNativeWindow()->getGroup();
    UTransparentWindow* overlay = UTransparentWindow::UTransparentWindowOver(left, 0);
    overlay->show();
    // removeChild leaves the view with the caller, so the release on the next line ends it. That
    // is the moment the overlay has to forget its owner and leave the group.
    window->removeChild(left);
    left->release();
    EXPECT_EQ(overlay->getOwnerView(), nullptr);
    EXPECT_EQ(window->getOverlayCount(), 0);
    EXPECT_EQ(window->getNativeWindow()->getGroup(), former);
    // The overlay has no owner view any more. The call has to cope with that; nothing is compared
    // afterwards, it just must not reach for the view that is gone.
    overlay->updateBounds(true);
    overlay->release();
    window->dispose();

    // The whole owner window goes first.
    window = open();
    overlay = UTransparentWindow::UTransparentWindowOver(right, 0);
    overlay->show();
    window->dispose();
    // Delivers what is still waiting once the window is disposed of, so the checks below see the
    // final state and no message is left for the overlay's release.
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(overlay->getOwnerView(), nullptr);
    EXPECT_EQ(overlay->getGroup(), nullptr);
    overlay->release();
}

TEST_F(OverlayWindowTest, PortOnAnOverlaysDevicePlacesTheViewByItsOwnWindow)
{
    // A view of the document window whose drawing goes to the overlay over
    // that window: the port maps by the view's place in its window, not by
    // its place under the view holding the device.
    UDocWindow* window = open();
    UTransparentWindow* overlay = UTransparentWindow::UTransparentWindowOver(window, 0);
    overlay->show();
    FTypes::Point origin(0, 0);
    CmObject* screen = overlay->getDrawDevice(origin);
    ASSERT_NE(screen, nullptr);
    right->setDrawDevice(screen);
    // The reference got from getDrawDevice is given back here. The view keeps the device in use,
    // as the port's getDevice shows below.
    screen->release();
    UView* drawn = new UView(FTypes::Rect(30, 40, 70, 70));
    right->addChild(drawn);
    {
        UDrawPort port(drawn);
        ASSERT_EQ(port.getDevice(), screen);
        // The view's place in its window: 100 + 30 = 130 across and 20 + 40 = 60 down, from the
        // rectangles of right and drawn.
        EXPECT_EQ(port.getTransform().offsetX, 130);
        EXPECT_EQ(port.getTransform().offsetY, 60);
    }
    // The window's own device keeps the offset under the device's holder.
    right->setDrawDevice(nullptr);
    {
        UDrawPort port(drawn);
        FTypes::Point expected(0, 0);
        drawn->getWindowOffset(expected);
        EXPECT_EQ(port.getTransform().offsetX, expected.x);
        EXPECT_EQ(port.getTransform().offsetY, expected.y);
    }
    overlay->release();
    window->dispose();
}

// The overlay is moved twice over: at once when the owner's rectangle changes, and again by a
// posted check. The owner's new 10, 10, 90, 50 plus the window's 100, 100 gives 110, 110, 190,
// 150.
TEST_F(OverlayWindowTest, OverlayFollowsTheOwnerNowAndOnThePostedSizeCheck)
{
    UDocWindow* window = open();
    UTransparentWindow* overlay = UTransparentWindow::UTransparentWindowOver(left, 0);
    overlay->show();
    // Empties the queue of what opening and showing have posted, so the later dispatch runs what
    // the owner's new rectangle posted.
    FMessenger::getGlobal()->dispatchPosted();

    left->setRect(FTypes::Rect(10, 10, 90, 50), true);
    const FTypes::Rect expected(110, 110, 190, 150);
    EXPECT_TRUE(overlay->getRect().equals(expected));
    // Whatever moved the overlay meanwhile, the posted check puts it back.
    overlay->setRect(FTypes::Rect(0, 0, 5, 5), false);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_TRUE(overlay->getRect().equals(expected));
    // The move-together attribute is back after the move.
    EXPECT_EQ(overlay->getGroup()->getAttributes(), 0x1Fu);

    // Collapsing the owner window hides the overlay; expanding shows it.
    PlatformWindow* native = overlay->getNativeWindow();
    EXPECT_TRUE(native->isVisible());
    window->getNativeWindow()->setCollapsed(true);
    EXPECT_FALSE(native->isVisible());
    window->getNativeWindow()->setCollapsed(false);
    EXPECT_TRUE(native->isVisible());
    overlay->release();
    window->dispose();
}

// A view without a window gives the overlay no group to join. The overlay is still shown, and idle
// passes try again: the first finds no window and changes nothing, the one after addChild attaches
// it and the window counts it.
TEST_F(OverlayWindowTest, OverlayOverAViewOutsideAWindowAttachesOnALaterIdlePass)
{
    UView* loose = new UView(FTypes::Rect(0, 0, 40, 30));
    UTransparentWindow* overlay = UTransparentWindow::UTransparentWindowOver(loose, 0);
    overlay->show();
    EXPECT_TRUE(overlay->getNativeWindow()->isVisible());
    EXPECT_EQ(overlay->getGroup(), nullptr);
    idle();
    EXPECT_EQ(overlay->getGroup(), nullptr);

    UDocWindow* window = open();
    window->addChild(loose);
    idle();
    EXPECT_NE(overlay->getGroup(), nullptr);
    EXPECT_EQ(overlay->getGroup(), window->getOverlayGroup());
    EXPECT_EQ(window->getOverlayCount(), 1);
    // The overlay goes before the window. The loose view needs no release of its own, as it now
    // belongs to the window.
    overlay->release();
    window->dispose();
}

TEST_F(OverlayWindowTest, FixedRectangleWindowsAreOverlayClassAndClickThroughOnlyInOverlayMode)
{
    // The last argument is the overlay mode. Both windows get the overlay class, and just the one
    // made with true ignores clicks.
    UTransparentWindow* overlay = new UTransparentWindow(FTypes::Rect(10, 20, 60, 50), 0, true);
    UTransparentWindow* plain = new UTransparentWindow(FTypes::Rect(10, 20, 60, 50), 0, false);
    for (UTransparentWindow* window : {overlay, plain})
    {
        ASSERT_NE(window->getNativeWindow(), nullptr);
        EXPECT_EQ(window->getNativeWindow()->getClass(), PlatformWindow::kOverlayClass);
        EXPECT_TRUE(window->isKindOf("UTransparentWindow"));
    }
    EXPECT_NE(overlay->getNativeWindow()->getAttributes() & PlatformWindow::kIgnoreClicksAttribute, 0u);
    EXPECT_EQ(plain->getNativeWindow()->getAttributes() & PlatformWindow::kIgnoreClicksAttribute, 0u);
    overlay->release();
    plain->release();
}
