// The panel controller on the test skin: values found by name, toggling a
// panel open and closed, the exclusive rule, the default window style and a
// panel whose window went by other means.

#include <gtest/gtest.h>

#include "base/object/cmcast.h"
#include "gui/controllers/fcontroller.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "platform/windows/platformscreens.h"
#include "plugin/panels/vstpanelcontroller.h"

namespace
{

class PanelControllerTest : public skinload::SkinLoadTest
{
protected:
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        FNPath skin = nativeFile(std::string(ORV_SOURCE_DIR) + "/plugin/tests/data/skins/editor/skin.xml");
        ASSERT_TRUE(UIWizard::getInstance()->loadFromPath(&skin)) << UIWizard::getInstance()->getErrorText();
        panels = CmRef<VstPanelController>::adopt(new VstPanelController);
        panels->addPanel("panelA", nullptr, 0);
        panels->addPanel("panelB", nullptr, 300);
        panels->addPanel("missing", nullptr, 0);
    }
    void TearDown() override
    {
        panels = nullptr;
        UIWizard::releaseInstance();
        delete controller;
        SkinLoadTest::TearDown();
    }
    // Sets the value to 0, then to 1, as an edit does: one press of a toggle
    // button.
    void press(const char* name)
    {
        UValue* value = panels->getValue(name);
        ASSERT_NE(value, nullptr);
        value->setValueAndNotify(0);
        value->setValueAndNotify(1);
    }
    UView* openView(int32_t index) { return panels->getPanel(index)->getOpenView(); }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    CmRef<VstPanelController> panels;
};

TEST_F(PanelControllerTest, AnUnknownNameHasNoValueAndSettingAValueToZeroDoesNothing)
{
    EXPECT_EQ(panels->getValue("nowhere"), nullptr);
    EXPECT_EQ(panels->getPanelCount(), 3);

    panels->getValue("panelA")->setValueAndNotify(0);
    EXPECT_EQ(openView(0), nullptr);
}

TEST_F(PanelControllerTest, EachPressTogglesThePanelAndAReopenedPanelIsBuiltAnew)
{
    press("panelA");
    UView* first = openView(0);
    ASSERT_NE(first, nullptr);
    auto* window = cmCast<UWindow>(first->getWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(panels->getPanel(0)->getStyle(), 8402u);
    EXPECT_EQ(window->getStyle() & 8402u, 8402u) << "style 0 opens with 8402";
    EXPECT_STREQ(first->getName().text(), "Panel A");

    press("panelA");
    EXPECT_EQ(openView(0), nullptr);
    press("panelA");
    ASSERT_NE(openView(0), nullptr);
    EXPECT_NE(openView(0)->getWindow(), nullptr);
}

TEST_F(PanelControllerTest, WithTheExclusiveFlagOpeningBClosesAAndNamesBsViewVstFloatingPanel)
{
    panels->setExclusive(true);
    press("panelA");
    ASSERT_NE(openView(0), nullptr);
    press("panelB");
    EXPECT_EQ(openView(0), nullptr);
    ASSERT_NE(openView(1), nullptr);
    EXPECT_STREQ(openView(1)->getName().text(), "VstFloatingPanel");
    press("missing");
    EXPECT_EQ(openView(2), nullptr) << "a template that builds nothing stays closed";
    EXPECT_EQ(openView(1), nullptr) << "the exclusive rule closed the others first";
    EXPECT_TRUE(panels->openPanelByName("missing"));
    EXPECT_FALSE(panels->openPanelByName("nowhere"));
}

TEST_F(PanelControllerTest, APanelWhoseWindowWentIsClosedAndTheNextPressOpensIt)
{
    press("panelA");
    ASSERT_NE(openView(0), nullptr);
    cmCast<UWindow>(openView(0)->getWindow())->close();
    EXPECT_EQ(openView(0), nullptr);
    press("panelA");
    EXPECT_NE(openView(0), nullptr);
}

TEST_F(PanelControllerTest, AClonedControllerKeepsTheFlagAndHasNoItems)
{
    panels->setExclusive(true);
    CmRef<VstPanelController> copy =
        CmRef<VstPanelController>::adopt(static_cast<VstPanelController*>(panels->clone()));
    EXPECT_TRUE(copy->isExclusive());
    EXPECT_EQ(copy->getPanelCount(), 0);
}

}  // namespace
