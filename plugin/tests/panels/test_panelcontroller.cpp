// The panel controller on the test skin: values found by name, toggling a
// panel open and closed, the exclusive rule, the default window style and a
// panel whose window went by other means.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/controllers/fcontroller.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/windows/platformscreens.h"
#include "plugin/panels/vstpanelcontroller.h"

namespace
{

// Panels are addressed by the order they were added: 0 is panelA with style 0, 1 is panelB with
// style 300, and 2 is "missing", whose template builds nothing. A panel added by a test becomes 3.
class PanelControllerTest : public skinload::SkinLoadTest
{
protected:
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        FNPath skin = nativeFile(std::string(ORV_SOURCE_DIR) + "/plugin/tests/data/skins/editor/skin.xml");
        // If the skin fails to load, the test body is skipped but TearDown still runs, with panels
        // null.
        ASSERT_TRUE(UIWizard::getInstance()->loadFromPath(&skin)) << UIWizard::getInstance()->getErrorText();
        panels = CmRef<VstPanelController>::adopt(new VstPanelController);
        panels->addPanel("panelA", nullptr, 0);
        panels->addPanel("panelB", nullptr, 300);
        panels->addPanel("missing", nullptr, 0);
    }
    void TearDown() override
    {
        // Teardown runs opposite to SetUp: the panels go before the skin wizard, and the
        // controller after both.
        panels = nullptr;
        UIWizard::releaseInstance();
        delete controller;
        SkinLoadTest::TearDown();
    }
    // Sets the value to 0, then to 1, as an edit does: one press of a toggle
    // button.
    void press(const char* name)
    {
        // A failed assertion here leaves only this helper, and the calling test goes on.
        UValue* value = panels->getValue(name);
        ASSERT_NE(value, nullptr);
        // A previous press may have left the value at 1; going back to 0 makes every press a step
        // from 0 to 1. The 0 itself toggles nothing.
        value->setValueAndNotify(0);
        value->setValueAndNotify(1);
    }
    // Null means the panel is closed, also when its window was closed by other means.
    UView* openView(int32_t index) { return panels->getPanel(index)->getOpenView(); }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    CmRef<VstPanelController> panels;
};

TEST_F(PanelControllerTest, AnUnknownNameHasNoValueAndSettingAValueToZeroDoesNothing)
{
    EXPECT_EQ(panels->getValue("nowhere"), nullptr);
    // The failed lookup added no entry, and "missing" counts although it can never open.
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
    // Only the bits of 8402 are compared, so the window may carry further style bits.
    EXPECT_EQ(window->getStyle() & 8402u, 8402u) << "style 0 opens with 8402";
    EXPECT_STREQ(first->getName().text(), "Panel A");

    // This press closes the panel, so first must not be used from here on; the view is asked for
    // again after reopening.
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
    // The others are closed before the new panel is built, so when the build fails nothing is left
    // open: B is gone and "missing" has no view.
    press("missing");
    EXPECT_EQ(openView(2), nullptr) << "a template that builds nothing stays closed";
    EXPECT_EQ(openView(1), nullptr) << "the exclusive rule closed the others first";
    // True says that the name is registered, not that a view opened, as this template builds none.
    EXPECT_TRUE(panels->openPanelByName("missing"));
    EXPECT_FALSE(panels->openPanelByName("nowhere"));
}

TEST_F(PanelControllerTest, APanelWhoseWindowWentIsClosedAndTheNextPressOpensIt)
{
    press("panelA");
    ASSERT_NE(openView(0), nullptr);
    // Closes the window without going through the panel's value. The controller has to notice, or
    // the next press would count as a close and a second one would be needed to open.
    cmCast<UWindow>(openView(0)->getWindow())->close();
    EXPECT_EQ(openView(0), nullptr);
    press("panelA");
    EXPECT_NE(openView(0), nullptr);
}

// Logs the messages the contents of a panel get.
class ContentsController : public FController
{
public:
    // The panel gets this very object as its contents controller, which the window check below
    // relies on, so no copy is ever provided.
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        // A message may have no name, and building a std::string from null is undefined, so it is
        // logged as an empty string.
        names.push_back(message->getName() ? message->getName() : "");
        return 0;
    }
    std::vector<std::string> names;
};

TEST_F(PanelControllerTest, APanelIsTheBaseViewWindowizedAsAFloatingPanel)
{
    // The test keeps its own reference, so the log stays readable whatever the panel does with the
    // controller.
    CmRef<ContentsController> contents = CmRef<ContentsController>::adopt(new ContentsController);
    panels->addPanel("panelC", contents.get(), 0);
    press("panelC");
    UView* view = openView(3);
    ASSERT_NE(view, nullptr);
    auto* window = cmCast<UWindow>(view->getWindow());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKindOf("UPanel"));
    EXPECT_STREQ(window->getName().text(), "Panel C");
    // The cast makes both sides the same interface pointer, as a base subobject can have another
    // address than the whole object.
    EXPECT_EQ(window->getController(), static_cast<IController*>(contents.get()));
    EXPECT_EQ(std::count(contents->names.begin(), contents->names.end(), "Windowized"), 1);
    // The template's size limits, the view on the window's four edges and
    // the kind remembered as "State" 2 under the view's storage name.
    FTypes::Rect limits;
    window->getSizeLimits(limits);
    EXPECT_TRUE(limits.equals(FTypes::Rect(100, 60, 400, 300)));
    EXPECT_EQ(view->getAttachment(), UView::kAttachMask);
    // Starts at 0 so that the 2 can only come from the pool.
    int32_t kind = 0;
    ASSERT_NE(FDefaultPool::get(), nullptr);
    EXPECT_TRUE(FDefaultPool::get()->getInt("FController", "State", &kind));
    EXPECT_EQ(kind, 2);
    press("panelC");
    EXPECT_EQ(openView(3), nullptr);
}

TEST_F(PanelControllerTest, AClonedControllerKeepsTheFlagAndHasNoItems)
{
    // The source has the flag set and three panels; the copy takes only the flag, so panels must
    // be added to it before it can open one.
    panels->setExclusive(true);
    CmRef<VstPanelController> copy =
        CmRef<VstPanelController>::adopt(static_cast<VstPanelController*>(panels->clone()));
    EXPECT_TRUE(copy->isExclusive());
    EXPECT_EQ(copy->getPanelCount(), 0);
}

}  // namespace
