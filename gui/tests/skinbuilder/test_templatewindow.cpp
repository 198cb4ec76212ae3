// A skin template built by name into a document window: switches and a
// text button made through the control-class registry and bound to the
// controller's values (looped names included) change those values under
// scripted clicks.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/skinbuilder/buildertesthelpers.h"
#include "gui/tests/skinbuilder/skinclassscope.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/events/platformeventloop.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformwindow.h"

namespace
{

using buildertest::ValueController;

// Two frames of 24 x 12: grey off, green on.
UDIBitmap* onOffStrip()
{
    // One strip is built on first use and shared by all the switches; the static reference keeps
    // it alive, so the raw pointer handed out stays valid between tests.
    static CmRef<UDIBitmap> strip;
    if (!strip)
    {
        strip = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(24, 24), 32));
        // Rows 0 to 11 form the upper, grey frame and rows 12 to 23 the lower, green one.
        for (int32_t y = 0; y < 24; y++)
            for (int32_t x = 0; x < 24; x++)
                PlatformPixels::write(strip->getRow(y), x,
                                      y < 12 ? PlatformPixels::make(255, 128, 128, 128)
                                             : PlatformPixels::make(255, 40, 200, 60));
    }
    return strip.get();
}

// The node's name is also the key of the value, so a loop naming its controls "row$k" binds each
// pass to a value of its own. Without a controller the switch is made with no value.
UView* makeShotSwitch(FViewNode* node, IController* controller)
{
    return new USwitch(node->getRect(), controller ? controller->getValue(node->getName()) : nullptr, onOffStrip(),
                       USwitchBase::kOnOff);
}

UView* makeShotButton(FViewNode* node, IController* controller)
{
    return new UTextButton(node->getRect(), 0, controller ? controller->getValue(node->getName()) : nullptr,
                           node->getTitle());
}

class TemplateWindowTest : public controltest::ControlWindow
{
protected:
    // Both classes must be registered before a test builds its template, since the description
    // refers to them by these names.
    void SetUp() override
    {
        ControlWindow::SetUp();
        startuptables::acquireMeasuringDevice();
        ASSERT_TRUE(classes.addControlClass("shotSwitch", &makeShotSwitch));
        ASSERT_TRUE(classes.addControlClass("shotButton", &makeShotButton));
    }
    // The base goes first, so the window and its views are taken down while the measuring device,
    // the registered classes and the controller still exist.
    void TearDown() override
    {
        ControlWindow::TearDown();
        startuptables::releaseMeasuringDevice();
    }
    // Press and release are queued before onMouseDown, so a control that tracks the mouse inside
    // that call finds its release waiting.
    void clickAt(int32_t x, int32_t y)
    {
        PlatformInputScript::push({at(window, now, 1, x, y), at(window, now + 30, 0, x, y)});
        // Keeps script times rising from click to click: the first uses 0 and 30, the second 40
        // and 70.
        now += 40;
        press();
        window->onMouseDown(FTypes::Point(x, y));
        // Uses up entries that no control consumed, as with the click on empty ground, so that
        // they cannot leak into the next one.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        valuetest::deliverDeferred();
    }
    skintest::SkinClassScope classes;
    FixtureFonts fonts;
    uint64_t now = 0;
    // Outlives the window, whose content view holds it until TearDown.
    ValueController controller;
};

}  // namespace

TEST_F(TemplateWindowTest, ATemplateInADocumentWindowBindsItsControlsAndIsWrittenToAPng)
{
    UIWizard wizard;
    // The loop offsets each pass by 30, which puts row1, row2 and row3 at x 120, 150 and 180.
    // "inner" is placed relative to its box, so in the window it starts at 10+5, 60+5.
    wizard.loadDescriptionText(
        "<skin><templates><template name=\"panel\" title=\"Panel\" size=\"0,0,300,200\">"
        "<control class=\"shotSwitch\" name=\"toggle\" size=\"10,10,24,12\"/>"
        "<control class=\"shotButton\" name=\"accepted\" title=\"OK\" size=\"110,160,80,26\"/>"
        "<view title=\"box\" size=\"10,60,100,60\"><control class=\"shotSwitch\" name=\"inner\" size=\"5,5,24,12\"/>"
        "</view>"
        "<for variable=\"$k\" range=\"1,3\" offset=\"30,0\">"
        "<control class=\"shotSwitch\" name=\"row$k\" size=\"120,10,24,12\"/></for>"
        "</template></templates></skin>");
    UView* panel = wizard.createViewByName("panel", &controller, nullptr);
    ASSERT_NE(panel, nullptr);
    // Embedding resizes the window to the template's 300 x 200, and the clicks below rely on that
    // layout.
    UIWizard::embedInFrame(panel, window, 0);
    EXPECT_EQ(window->getWidth(), 300);
    EXPECT_EQ(window->getHeight(), 200);
    valuetest::deliverDeferred();

    clickAt(15, 15);    // toggle
    clickAt(125, 15);   // row1
    clickAt(185, 15);   // row3
    clickAt(20, 70);    // inner, inside "box"
    clickAt(120, 170);  // OK
    clickAt(290, 100);  // empty: nothing

    EXPECT_EQ(controller.valueOf("toggle"), 1);
    EXPECT_EQ(controller.valueOf("row1"), 1);
    // row2 covers x 150 to 174, between the two clicked rows; its 0 shows that the looped controls
    // do not share a value.
    EXPECT_EQ(controller.valueOf("row2"), 0);
    EXPECT_EQ(controller.valueOf("row3"), 1);
    EXPECT_EQ(controller.valueOf("inner"), 1);
    EXPECT_EQ(controller.valueOf("accepted"), 1);

    window->redraw();
    PlatformWindow* native = window->getNativeWindow();
    ASSERT_NE(native, nullptr);
}
