// The floating panel: title, style, ideal rectangle, plane, activation and
// the main scheme its controls draw with.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/notification/fdependencies.h"
#include "base/object/cmref.h"
#include "gui/controls/ucheckboxbase.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/schemes/uschemelookup.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/upanel.h"
#include "gui/windows/uwindowhooks.h"
#include "gui/windows/uwindowplane.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Builds panels on a simulated desktop and checks how they take their place among the other
// windows and which colours they draw with. A panel enters the desktop's panel plane when it is
// constructed and leaves it on dispose; activating it reorders that plane and the native windows
// but leaves the active window alone. The scheme tests put up a modal dialog, which makes its own
// scheme the current one, and then read the font colour from a recording device to tell which
// scheme was used. Those tests have to undo the start-up initializer they run.
class PanelTest : public ::testing::Test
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

    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    UController* controller = nullptr;
};

}  // namespace

// A null and an empty title both fall back to "Panel", in the window and in its native window
// alike. The minimise box is added to whatever style was asked for, so style 0 has it too and
// kCloseBox is kept beside it.
TEST_F(PanelTest, TitleStyleIdealRectangleAndPlane)
{
    struct Case
    {
        const char* title;
        uint32_t style;
        const char* expectedTitle;
    };
    const Case cases[] = {
        {nullptr, 0, "Panel"},
        {"", UWindow::kCloseBox, "Panel"},
        {"Colours", 0, "Colours"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expectedTitle);
        UPanel* panel = new UPanel(FTypes::Rect(50, 60, 250, 200), c.style, c.title);
        EXPECT_EQ(std::string(panel->getTitle()), c.expectedTitle);
        EXPECT_EQ(panel->getStyle() & UWindow::kMinimizeBox, UWindow::kMinimizeBox);
        EXPECT_EQ(panel->getStyle() & c.style, c.style);
        ASSERT_NE(panel->getNativeWindow(), nullptr);
        EXPECT_EQ(panel->getNativeWindow()->getClass(), PlatformWindow::kFloatingClass);
        EXPECT_EQ(std::string(panel->getNativeWindow()->getTitle()), c.expectedTitle);
        FTypes::Rect ideal;
        panel->getIdealRect(ideal);
        // The 1024 x 768 screen less 2 at the left, 22 at the top and 3 at the right and bottom:
        // 1024 - 3 = 1021 and 768 - 3 = 765. The panel's own frame plays no part in it.
        EXPECT_TRUE(ideal.equals(FTypes::Rect(2, 22, 1021, 765)))
            << ideal.left << "," << ideal.top << "," << ideal.right << "," << ideal.bottom;
        EXPECT_TRUE(UDesktop::get()->getPanelPlane()->containsWindow(panel));
        EXPECT_TRUE(panel->isKindOf("UPanel"));
        panel->dispose();
        EXPECT_FALSE(UDesktop::get()->getPanelPlane()->containsWindow(panel));
    }
}

// The panel made last starts in front. Activating it again changes nothing, and activating the
// other one swaps the two in the plane.
TEST_F(PanelTest, ActivationBringsThePanelForwardWithoutBecomingTheActiveWindow)
{
    UPanel* back = new UPanel(FTypes::Rect(50, 60, 250, 200), 0, "back");
    UPanel* front = new UPanel(FTypes::Rect(80, 90, 280, 230), 0, "front");
    UWindowPlane* plane = UDesktop::get()->getPanelPlane();
    ASSERT_EQ(plane->getFrontWindow(), front);
    // Whatever is active before, possibly nothing, is the value to compare with. The test claims
    // just that panels do not change it.
    UWindow* active = UWindow::getActiveWindow();

    EXPECT_TRUE(front->makeActive());
    EXPECT_EQ(plane->getFrontWindow(), front);
    EXPECT_EQ(plane->getWindows().back(), back);

    EXPECT_TRUE(back->makeActive());
    EXPECT_EQ(plane->getFrontWindow(), back);
    // The native order has to follow the plane's order, or the panel would be in front in the
    // books but not on the screen.
    EXPECT_EQ(PlatformWindow::all().front(), back->getNativeWindow());
    EXPECT_EQ(UWindow::getActiveWindow(), active);
    EXPECT_TRUE(back->makeInactive());
    EXPECT_EQ(UWindow::getActiveWindow(), active);
    back->dispose();
    front->dispose();
}

namespace
{

class PanelSchemeTest : public dialogtest::DialogFixture
{
};

}  // namespace

// The panel is drawn while the dialog's scheme is current. It has to switch to the main scheme for
// its own drawing and put the dialog's back afterwards, so both the colour and the current scheme
// are checked.
TEST_F(PanelSchemeTest, APanelDrawsWithTheMainSchemeAlsoWhileADialogIsUp)
{
    // The scheme hooks of the program's start-up.
    ISkinSchemeLookup* skinLookup = getSkinSchemeLookup();
    startuptables::runInitializer("USchemeLookup");
    // The same colour index gets a different value in each scheme, so the recorded colour alone
    // tells which scheme drew the label.
    mainScheme->setColor(UCheckBoxBase::kLabelColor, UColor::UColorFromRGB24(0x102030));
    dialogScheme->setColor(UCheckBoxBase::kLabelColor, UColor::UColorFromRGB24(0x908070));
    UPanel* panel = new UPanel(FTypes::Rect(50, 60, 250, 200), 0, "panel");
    panel->show();
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    UCheckBox* box = new UCheckBox(FTypes::Rect(10, 10, 150, 30), value.get(), "Label");
    panel->addChild(box);
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    box->setDrawDevice(device.get());

    UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "dialog");
    // Makes sure the dialog has really taken over. Without this the colour check could pass simply
    // because the main scheme was still current.
    ASSERT_EQ(UScheme::getCurrentScheme(), dialogScheme.get());
    panel->drawRect(panel->getClientRect());
    // Exactly one text is expected, so the font colour read next belongs to the label.
    ASSERT_EQ(device->callsNamed("drawText").size(), 1u);
    EXPECT_EQ(device->getFont().getColor().getRGB24(), 0x102030u);
    EXPECT_EQ(UScheme::getCurrentScheme(), dialogScheme.get()) << "the dialog's scheme comes back";
    EXPECT_EQ(panel->getScheme(), mainScheme.get());
    dialog->dispose();
    panel->dispose();
    startuptables::runTerminator("USchemeLookup");
    setSkinSchemeLookup(skinLookup);
}

// Here nobody asks the panel to draw. A changed value makes the control redraw itself, so the main
// scheme has to be chosen on that path as well, both through the window and through a control's
// own port.
TEST_F(PanelSchemeTest, AControlChangedInAShownPanelWhileADialogIsUpDrawsWithTheMainScheme)
{
    ISkinSchemeLookup* skinLookup = getSkinSchemeLookup();
    startuptables::runInitializer("USchemeLookup");
    // One index for both controls, so that a single pair of scheme colours serves the two cases.
    constexpr int32_t kLabelColor = 20;
    mainScheme->setColor(kLabelColor, UColor::UColorFromRGB24(0x102030));
    dialogScheme->setColor(kLabelColor, UColor::UColorFromRGB24(0x908070));
    UPanel* panel = new UPanel(FTypes::Rect(50, 60, 250, 200), 0, "panel");
    panel->show();
    // With deferring off, the changes below reach the devices inside the loop. Held-back drawing
    // would leave the recordings empty.
    panel->setDeferDrawing(false);
    // A check box redraws through its window, a text display at once
    // through a port of its own.
    CmRef<UIntValue> flag = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UStringValue> text = CmRef<UStringValue>::adopt(new UStringValue);
    UCheckBox* box = new UCheckBox(FTypes::Rect(10, 10, 150, 30), flag.get(), "Label");
    UTextDisplay* display =
        new UTextDisplay(FTypes::Rect(10, 40, 150, 60), UTextDisplay::kTransparent, text.get(), nullptr, -1);
    panel->addChild(box);
    panel->addChild(display);
    CmRef<RecordingDrawDevice> boxDevice = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    CmRef<RecordingDrawDevice> displayDevice = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    box->setDrawDevice(boxDevice.get());
    display->setDrawDevice(displayDevice.get());

    UModalDialog* dialog = new UModalDialog(FTypes::Rect(0, 0, 200, 100), 0, "dialog");
    ASSERT_EQ(UScheme::getCurrentScheme(), dialogScheme.get());
    const struct
    {
        const char* what;
        RecordingDrawDevice* device;
        std::function<void()> change;
    } cases[] = {
        {"check box", boxDevice.get(), [&] { flag->setValueAndNotify(1); }},
        {"text display", displayDevice.get(), [&] { text->fromString("Changed"); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes what was recorded up to now. Otherwise an earlier drawText could satisfy the
        // check although the change drew nothing.
        c.device->clearCalls();
        c.change();
        // Pushes out change notifications that are still held back, so a control that hears of its
        // value that way has redrawn before the device is read.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        // Some text must have been drawn, however often. The font keeps the last colour set, which
        // is the one compared.
        ASSERT_FALSE(c.device->callsNamed("drawText").empty());
        EXPECT_EQ(c.device->getFont().getColor().getRGB24(), 0x102030u);
    }
    EXPECT_EQ(UScheme::getCurrentScheme(), dialogScheme.get());
    // The dialog goes first, then the panel, and the start-up tables are undone once neither can
    // draw any more.
    dialog->dispose();
    panel->dispose();
    startuptables::runTerminator("USchemeLookup");
    setSkinSchemeLookup(skinLookup);
}
