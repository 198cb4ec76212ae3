// The desktop: plane order, display geometry, searches, broadcasts and
// closing windows.

#include <gtest/gtest.h>

#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

// A window stand-in: counts the messages it gets and, asked to, closes
// itself (leaves its plane and drops its last reference) while handling one.
class TestWindow : public UView
{
    CM_DECLARE_CLASS_COMMON(TestWindow, UView)
public:
    explicit TestWindow(const char* name = nullptr) : UView(FTypes::Rect(0, 0, 10, 10), name) {}
    int32_t handleMessage(FMessage* message) override
    {
        ++received;
        if (message->isName("ModelCompare"))
            return message->getObject("Model") == model ? 1 : 0;
        if (closeOnMessage)
        {
            UDesktop::get()->findPlaneOf(this)->removeChild(this);
            release();
        }
        return 1;
    }
    int32_t received = 0;
    bool closeOnMessage = false;
    CmObject* model = nullptr;
};

CM_DEFINE_CLASS_RECORD(TestWindow, UView, nullptr, 0)

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override { controller = new UController; }
    void TearDown() override { delete controller; }

    static std::vector<UView*> order(UWindowPlane* plane) { return plane->getWindows(); }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
};

}  // namespace

TEST_F(DesktopTest, PlanesKeepTheirWindowsFrontToBack)
{
    UDesktop* desktop = UDesktop::get();
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(desktop->getChildCount(), UDesktop::kPlaneCount);
    UWindowPlane* plane = desktop->getTopPlane();
    CmRef<TestWindow> a = CmRef<TestWindow>::adopt(new TestWindow("A"));
    CmRef<TestWindow> b = CmRef<TestWindow>::adopt(new TestWindow("B"));
    CmRef<TestWindow> stranger = CmRef<TestWindow>::adopt(new TestWindow);
    plane->addChild(a.get());
    plane->addChild(b.get());
    EXPECT_EQ(order(plane), (std::vector<UView*>{b.get(), a.get()}));
    EXPECT_TRUE(plane->bringToFront(a.get()));
    EXPECT_EQ(order(plane), (std::vector<UView*>{a.get(), b.get()}));
    EXPECT_TRUE(plane->sendToBack(a.get()));
    EXPECT_EQ(order(plane), (std::vector<UView*>{b.get(), a.get()}));
    EXPECT_FALSE(plane->bringToFront(stranger.get()));
    EXPECT_EQ(order(plane), (std::vector<UView*>{b.get(), a.get()}));
    EXPECT_EQ(desktop->getFrontWindowOfTopPlane(), b.get());

    // Searches go plane by plane: a pop-up is found before a document.
    CmRef<TestWindow> popup = CmRef<TestWindow>::adopt(new TestWindow("A"));
    desktop->getPopupPlane()->addChild(popup.get());
    EXPECT_EQ(desktop->findWindowByName("A"), popup.get());
    EXPECT_EQ(desktop->findWindowByName("B"), b.get());
    EXPECT_EQ(desktop->findWindowByName(nullptr), nullptr);
    EXPECT_EQ(desktop->findWindowByModel("TestWindow", nullptr), popup.get());
    a->model = stranger.get();
    EXPECT_EQ(desktop->findWindowByModel("TestWindow", stranger.get()), a.get());
    EXPECT_EQ(desktop->countWindows(), 3);
    desktop->closeAllWindows();
    EXPECT_EQ(desktop->countWindows(), 0);
}

TEST_F(DesktopTest, DesktopRectangleCoversEveryDisplayEverSeen)
{
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}, {{1024, 0, 2304, 1024}, {}}}, 22);
    UDesktop* desktop = UDesktop::get();
    // The default 1920 x 1080 display seen at start-up counts too.
    const FTypes::Rect both(0, 0, 2304, 1080);
    EXPECT_TRUE(desktop->getDesktopRect().equals(both));
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    EXPECT_TRUE(desktop->getDesktopRect().equals(both));

    // With one display every point is on display 0, even outside it.
    EXPECT_EQ(desktop->countDisplays(), 1);
    for (const FTypes::Point& where : {FTypes::Point(10, 10), FTypes::Point(5000, -300)})
        EXPECT_EQ(desktop->getDisplayIndexAt(where), 0);
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}, {{1024, 0, 2304, 1024}, {}}}, 22);
    desktop->countDisplays();
    EXPECT_EQ(desktop->getDisplayIndexAt(FTypes::Point(2000, 10)), 1);
    EXPECT_EQ(desktop->getDisplayIndexAt(FTypes::Point(-5, -5)), 0);

    // Work area: the main display less the menu bar; centring on it.
    EXPECT_TRUE(desktop->getMainWorkArea().equals(FTypes::Rect(0, 22, 1024, 768)));
    FTypes::Rect r(0, 0, 100, 100);
    EXPECT_TRUE(desktop->centerOnMainDisplay(r).equals(FTypes::Rect(462, 334, 562, 434)));
    FTypes::Rect bounds;
    EXPECT_FALSE(desktop->getDisplayBounds(2, bounds, false));
}

TEST_F(DesktopTest, FindWindowAtAnswersNullOverTheMenuBarAndTheDesk)
{
    PlatformScreens::set({{{0, 0, 800, 600}, {}}}, 22);
    CmRef<TestWindow> window = CmRef<TestWindow>::adopt(new TestWindow);
    PlatformWindow* native = PlatformWindow::create(PlatformWindow::kPlainClass, 0, {0, 0, 400, 400});
    native->setUserData(window.get());
    native->setVisible(true);
    UDesktop* desktop = UDesktop::get();
    desktop->getTopPlane()->addChild(window.get());
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 100)), window.get());
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 10)), nullptr);   // the menu bar
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(700, 500)), nullptr);  // the desk
    desktop->getTopPlane()->removeChild(window.get());
    EXPECT_EQ(desktop->findWindowAt(FTypes::Point(100, 100)), nullptr);
    PlatformWindow::dispose(native);
}

TEST_F(DesktopTest, BroadcastSkipsAWindowThatAnEarlierDeliveryClosed)
{
    UDesktop* desktop = UDesktop::get();
    UWindowPlane* plane = desktop->getTopPlane();
    CmRef<TestWindow> back = CmRef<TestWindow>::adopt(new TestWindow);
    TestWindow* closing = new TestWindow;  // released by its own close
    CmRef<TestWindow> front = CmRef<TestWindow>::adopt(new TestWindow);
    CmRef<TestWindow> panel = CmRef<TestWindow>::adopt(new TestWindow);
    plane->addChild(back.get());
    plane->addChild(closing);
    plane->addChild(front.get());
    desktop->getPanelPlane()->addChild(panel.get());
    closing->closeOnMessage = true;

    FMessage message("Anything");
    // Under AddressSanitizer: the closed window is never touched again.
    EXPECT_EQ(desktop->handleMessage(&message), 1);
    EXPECT_EQ(front->received, 1);
    EXPECT_EQ(back->received, 1);
    EXPECT_EQ(panel->received, 1);
    EXPECT_EQ(plane->countWindows(), 2);
    desktop->closeAllWindows();
}

namespace
{

int32_t disposals = 0;
std::vector<CmRef<TestWindow>>* made = nullptr;

// Each disposal brings a new window of the class.
void disposeAndReplace(UView*)
{
    ++disposals;
    made->push_back(CmRef<TestWindow>::adopt(new TestWindow));
    UDesktop::get()->getTopPlane()->addChild(made->back().get());
}

}  // namespace

TEST_F(DesktopTest, CloseWindowsOfClassStopsAfterAThousand)
{
    std::vector<CmRef<TestWindow>> windows;
    made = &windows;
    disposals = 0;
    UDesktop::WindowDispose previous = UDesktop::setWindowDispose(&disposeAndReplace);
    UDesktop* desktop = UDesktop::get();
    EXPECT_FALSE(desktop->closeWindowsOfClass("TestWindow"));
    windows.push_back(CmRef<TestWindow>::adopt(new TestWindow));
    desktop->getTopPlane()->addChild(windows.back().get());
    EXPECT_TRUE(desktop->closeWindowsOfClass("TestWindow"));
    EXPECT_EQ(disposals, UDesktop::kMaxClassDisposals);
    UDesktop::setWindowDispose(previous);
    desktop->getTopPlane()->clear();
    made = nullptr;
}

TEST(DesktopLifetime, ARedrawPostedToAGoneDesktopIsNeverDelivered)
{
    FMessenger* messenger = FMessenger::getGlobal();
    ASSERT_NE(messenger, nullptr);
    auto* desktop = new UDesktop;
    messenger->post(static_cast<CmObject*>(desktop), new FMessage("redrawWindow"), true);
    ASSERT_TRUE(messenger->hasPosted(static_cast<CmObject*>(desktop)));
    desktop->release();
    // Delivering to the freed desktop would be a use after free (caught by
    // AddressSanitizer).
    messenger->dispatchPosted();
}
