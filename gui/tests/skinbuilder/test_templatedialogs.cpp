// Templates run as dialogs: a switch built from the skin and bound to the
// controller's value changes it under a scripted click inside the modal
// loop of the standard dialog (run by template name) and of the builder's
// own template dialog, which also fits itself around the template and
// restores the scheme. A template also opens in a document window of its
// own.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/tests/controls/switchtesthelpers.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/skinbuilder/skinclassscope.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindow.h"
#include "gui/drawing/ucolor.h"
#include "gui/schemes/uscheme.h"

namespace
{

class PowerController : public IController
{
public:
    UValue* getValue(const char* name) override { return std::string(name) == "power" ? power.get() : nullptr; }
    CmRef<UIntValue> power = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
};

// An on/off switch bound to the controller's value of the element's name.
UView* makeSwitch(FViewNode* node, IController* controller)
{
    UValue* value = controller ? controller->getValue(node->getName()) : nullptr;
    return new USwitch(node->getRect(), value, nullptr, USwitchBase::kOnOff);
}

bool isSwitch(UView* view, void*)
{
    return cmCast<USwitch>(view) != nullptr;
}

class TemplateDialogTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        startuptables::acquireSkinBuilder();
        savedSleep = USwitchBase::setSleepHook(&switchtest::manualSleep);
        ASSERT_TRUE(classes.addControlClass("builderDialogSwitch", &makeSwitch));
        wizard.loadDescriptionText("<skin><templates><template name=\"power\" title=\"Power\" size=\"0,0,120,60\">"
                                   "<control class=\"builderDialogSwitch\" name=\"power\" size=\"10,10,40,20\"/>"
                                   "</template></templates></skin>");
    }
    void TearDown() override
    {
        USwitchBase::setSleepHook(savedSleep);
        startuptables::releaseSkinBuilder();
        DialogFixture::TearDown();
    }
    // At ms: clicks the front modal dialog's switch, then closes the dialog
    // with Return; width and height receive the dialog's size.
    void clickSwitchThenReturn(uint64_t ms)
    {
        at(ms,
           [this]
           {
               UView* dialog = UDesktop::get()->getFrontModalWindow();
               ASSERT_NE(dialog, nullptr);
               title = dialog->getName().text() ? dialog->getName().text() : "";
               width = dialog->getWidth();
               height = dialog->getHeight();
               hasTransparency = cmCast<UWindow>(dialog)->getTransparencyColor(transparency);
               UView* control = dialog->findChildView(&isSwitch, nullptr, true);
               ASSERT_NE(control, nullptr);
               click(control);
               cmCast<UModalDialog>(dialog)->close();
           });
    }

    skintest::SkinClassScope classes;
    UIWizard wizard;
    PowerController values;
    USwitchBase::SleepHook savedSleep = nullptr;
    std::string title;
    int32_t width = 0;
    int32_t height = 0;
    bool hasTransparency = false;
    UColor transparency;
};

}  // namespace

TEST_F(TemplateDialogTest, TheStandardDialogRunsATemplateByNameAndClicksReachTheController)
{
    EXPECT_FALSE(UStandardDialog::run("missing", &values, 0, nullptr, &wizard, nullptr, nullptr));
    clickSwitchThenReturn(10);
    UStandardDialog::run("power", &values, 0, nullptr, &wizard, nullptr, nullptr);
    EXPECT_EQ(title, "Power");
    EXPECT_EQ(values.power->getValue(), 1);
}

// A skin-styled dialog hands the main scheme's "windowTransparency" skin
// colour to its window; other dialogs, or a scheme without it, leave none.
TEST_F(TemplateDialogTest, ASkinStyledDialogTakesTheMainSchemesTransparencyColour)
{
    const struct
    {
        int32_t style;
        bool schemeHasColour;
        bool expected;
    } cases[] = {{0, true, false},
                 {0x8000, true, true},
                 {int32_t(UModalDialog::kSkinStyle), true, true},
                 {0x8000, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "style " << c.style << (c.schemeHasColour ? ", colour" : ", no colour"));
        CmRef<UScheme> main = CmRef<UScheme>::adopt(new UScheme);
        if (c.schemeHasColour)
            main->setSkinColor("windowTransparency", UColor::UColorFromRGB24(0x102030));
        UScheme* savedMain = UScheme::getMainScheme();
        UScheme::setMainScheme(main.get());
        hasTransparency = false;
        clickSwitchThenReturn(10);
        UStandardDialog::run("power", &values, c.style, nullptr, &wizard, nullptr, nullptr);
        UScheme::setMainScheme(savedMain);
        EXPECT_EQ(hasTransparency, c.expected);
        if (c.expected)
        {
            EXPECT_EQ(transparency.getRGB24(), 0x102030u);
        }
    }
}

TEST_F(TemplateDialogTest, TheTemplateDialogFitsTheTemplateAndRestoresTheScheme)
{
    UScheme* before = UScheme::getCurrentScheme();
    EXPECT_FALSE(wizard.runTemplateDialog("missing", &values, 0, nullptr, -1));
    EXPECT_EQ(UScheme::getCurrentScheme(), before);
    clickSwitchThenReturn(10);
    EXPECT_TRUE(wizard.runTemplateDialog("power", &values, 0, "Given", -1));
    EXPECT_EQ(title, "Given");
    EXPECT_EQ(values.power->getValue(), 1);
    // The template's 120 x 60 at the dialog's origin, fitted with the
    // dialog scheme's margin on both axes.
    EXPECT_EQ(width, 120 + dialogtest::kMargin);
    EXPECT_EQ(height, 60 + dialogtest::kMargin);
    EXPECT_EQ(UScheme::getCurrentScheme(), before);
}

TEST_F(TemplateDialogTest, TheTemplateDocumentWindowFitsTheTemplateCentredWithTheDefaultScheme)
{
    UScheme::setCurrentScheme(dialogScheme.get());
    EXPECT_FALSE(wizard.openTemplateDocWindow("missing", &values, 0, "Given", 4));
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), nullptr);
    EXPECT_EQ(UScheme::getCurrentScheme(), mainScheme.get()) << "the default scheme, also without a window";

    UScheme::setCurrentScheme(dialogScheme.get());
    ASSERT_TRUE(wizard.openTemplateDocWindow("power", &values, 0x40, nullptr, 4));
    EXPECT_EQ(UScheme::getCurrentScheme(), mainScheme.get());
    auto* window = cmCast<UDocWindow>(UDesktop::get()->getFrontWindowOfTopPlane());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->getTitle(), "Power") << "the template's title when none is given";
    EXPECT_EQ(window->getController(), &values);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getWidth(), 120 + 4);
    EXPECT_EQ(window->getHeight(), 60 + 4);

    // Centred as any window of its size.
    auto* probe = new UDocWindow(window->getRect(), 0x40, "probe");
    probe->center();
    EXPECT_EQ(dialogtest::box(window->getRect()), dialogtest::box(probe->getRect()));
    probe->dispose();

    UView* control = window->findChildView(&isSwitch, nullptr, true);
    ASSERT_NE(control, nullptr);
    click(control);
    EXPECT_EQ(values.power->getValue(), 1);
    window->dispose();
}
