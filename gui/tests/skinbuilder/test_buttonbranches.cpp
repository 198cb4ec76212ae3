// The clickable control elements built from a skin: each element's control
// class, its frame with the scheme's default sizes, the value it is bound
// to, and a radio group stacking its skin-built buttons.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/controls/ucheckboxbase.h"
#include "gui/controls/ucrossbox.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/uview.h"

namespace
{

// One 0..1 value per name asked for; none for capitalised names (titles).
class ValueController : public IController
{
public:
    UValue* getValue(const char* name) override
    {
        if (name[0] >= 'A' && name[0] <= 'Z')
            return nullptr;
        CmRef<UIntValue>& value = values[name];
        if (!value)
            value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        return value.get();
    }
    std::map<std::string, CmRef<UIntValue>> values;
};

class ButtonBranchTest : public ::testing::Test
{
protected:
    ButtonBranchTest()
    {
        scheme->setMetric(1, 18);
        scheme->setMetric(2, 70);
        scheme->setMetric(8, 16);
        scheme->setMetric(9, 15);
        saved = UScheme::setCurrentScheme(scheme.get());
        // The scheme's text button, check box and radio button makers.
        for (int32_t kind : {0, 2, 3})
            savedCreators[kind] = UScheme::setControlCreator(kind, nullptr);
        UTextButton::registerControlCreator();
        UCheckBox::registerControlCreator();
        URadioButton::registerControlCreator();
    }
    ~ButtonBranchTest() override
    {
        for (const auto& [kind, creator] : savedCreators)
            UScheme::setControlCreator(kind, creator);
        UScheme::setCurrentScheme(saved);
    }

    UView* build(const std::string& content)
    {
        root = CmRef<UView>();
        wizard = std::make_unique<UIWizard>();
        wizard->loadDescriptionText(
            ("<skin><templates><template name=\"t\" size=\"0,0,400,300\">" + content + "</template></templates></skin>")
                .c_str());
        root = CmRef<UView>::adopt(wizard->createViewByName("t", &controller, nullptr));
        return root.get();
    }

    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    UScheme* saved = nullptr;
    std::map<int32_t, UScheme::ControlCreator> savedCreators;
    std::unique_ptr<UIWizard> wizard;
    ValueController controller;
    CmRef<UView> root;
};

std::string frameOf(UView* view)
{
    const URect& r = view->getRect();
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

}  // namespace

TEST_F(ButtonBranchTest, EachElementBuildsItsControlBoundToItsValue)
{
    UView* view = build("<button name=\"ok\" title=\"OK\" size=\"10,10,0,0\"/>"
                        "<radiobutton name=\"pick\" title=\"A\" size=\"10,40,0,0\"/>"
                        "<bitmapradiobutton name=\"pick2\" size=\"10,60,20,20\"/>"
                        "<checkbox name=\"cross\" title=\"X\" style=\"cross|push|radio\" size=\"10,90,40,0\"/>"
                        "<checkbox name=\"plain\" title=\"Y\" size=\"10,120,40,20\"/>"
                        "<switch name=\"power\" size=\"10,150,20,20\"/>"
                        "<switch name=\"go\" title=\"Go\" style=\"push\" size=\"10,180,60,0\"/>"
                        "<switch name=\"held\" title=\"Held\" style=\"onoff\" size=\"10,210,60,0\"/>");
    ASSERT_NE(view, nullptr);
    const struct
    {
        const char* name;  // the bound value's name
        bool (*isClass)(UView*);
        const char* frame;
    } expected[] = {
        {"ok", [](UView* v) { return cmCast<UTextButton>(v) != nullptr; }, "10,10,80,28"},
        {"pick", [](UView* v) { return cmCast<URadioButton>(v) != nullptr; }, nullptr},
        {"pick2", [](UView* v) { return cmCast<URadioButton>(v) != nullptr; }, nullptr},
        {"cross", [](UView* v) { return dynamic_cast<UCrossBox*>(v) != nullptr; }, nullptr},
        {"plain", [](UView* v) { return cmCast<UCheckBox>(v) != nullptr; }, nullptr},
        {"power", [](UView* v) { return cmCast<USwitch>(v) != nullptr; }, "10,150,30,170"},
        // A titled push switch of the scheme's button height is the scheme's
        // text button; an on/off one stays a switch.
        {"go", [](UView* v) { return cmCast<UTextButton>(v) != nullptr; }, "10,180,70,198"},
        {"held", [](UView* v) { return cmCast<USwitch>(v) != nullptr; }, "10,210,70,228"},
    };
    UView* child = view->getFirstChild();
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.name);
        ASSERT_NE(child, nullptr);
        EXPECT_TRUE(e.isClass(child));
        if (e.frame)
        {
            EXPECT_EQ(frameOf(child), e.frame);
        }
        ASSERT_TRUE(controller.values.count(e.name));
        UControl* control = cmCast<UControl>(child);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getValue(), controller.values[e.name].get());
        child = view->getNextSibling(child);
    }
    EXPECT_EQ(child, nullptr);

    UCheckBoxBase* cross = nullptr;
    for (UView* c = view->getFirstChild(); c; c = view->getNextSibling(c))
        if (UCrossBox* box = dynamic_cast<UCrossBox*>(c))
            cross = box;
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->getCheckFlags() & (UCheckBoxBase::kPush | UCheckBoxBase::kRadio),
              UCheckBoxBase::kPush | UCheckBoxBase::kRadio);
}

TEST_F(ButtonBranchTest, RadioGroupsStackOrKeepTheirSkinBuiltButtons)
{
    const struct
    {
        const char* group;
        std::vector<std::string> frames;
    } cases[] = {
        {"align=\"vert\" spacing=\"4\"", {"0,0,26,10", "0,14,26,26", "0,30,26,40"}},
        {"align=\"horiz\" spacing=\"2\"", {"0,0,26,10", "28,0,54,12", "56,0,82,10"}},
        {"", {"5,7,31,17", "0,0,26,12", "0,3,26,13"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.group);
        UView* view = build(std::string("<radiogroup name=\"r\" ") + c.group +
                            " size=\"100,0,200,100\">"
                            "<radiobutton title=\"one\" size=\"5,7,50,10\"/>"
                            "<radiobutton title=\"two\" size=\"0,0,50,12\"/>"
                            "<radiobutton title=\"three\" size=\"0,3,50,10\"/>"
                            "</radiogroup>");
        ASSERT_NE(view, nullptr);
        URadioGroup* group = cmCast<URadioGroup>(view->getFirstChild());
        ASSERT_NE(group, nullptr);
        std::vector<std::string> frames;
        for (UView* button = group->getFirstChild(); button; button = group->getNextSibling(button))
            frames.push_back(frameOf(button));
        EXPECT_EQ(frames, c.frames);
    }
}
