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
#include "base/text/ulanguageinfo.h"
#include "gui/controls/buttons/ublinkswitch.h"
#include "gui/controls/buttons/uiconswitch.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/controls/buttons/utransparentbutton.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/controls/ucheckboxbase.h"
#include "gui/controls/ucrossbox.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/help/uhelpbutton.h"
#include "gui/help/uonlinehelp.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/skinbuilder/buildertesthelpers.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/views/uview.h"

namespace
{

// A 0..1 value per name asked for; none for capitalised names (titles)
// but "Caption", a text value.
class TitleAwareController : public buildertest::ValueController
{
public:
    // Three answers, tried in order. "Caption" is tested first because it starts with a capital
    // itself and would otherwise fall under the rule below it. Other capitalised names get null,
    // so a title such as "Go" is not taken for the name of a value. The rest, an empty name
    // included, go to the base class, which makes the value on first request. The name must not be
    // null, as a std::string is made from it.
    UValue* getValue(const char* name) override
    {
        if (std::string(name) == "Caption")
            return caption.get();
        if (name[0] >= 'A' && name[0] <= 'Z')
            return nullptr;
        return ValueController::getValue(name);
    }
    CmRef<UStringValue> caption = CmRef<UStringValue>::adopt(new UStringValue("shown"));
};

class ButtonBranchTest : public buildertest::SchemeBuildTest<TitleAwareController>
{
protected:
    ButtonBranchTest()
    {
        // The base class has already made this scheme current, so the metrics are in place before
        // a case builds its views. The first two show up in the frames expected below: metric 1 as
        // the button height 18, metric 2 as the button width 70.
        scheme->setMetric(1, 18);
        scheme->setMetric(2, 70);
        scheme->setMetric(8, 16);
        scheme->setMetric(9, 15);
    }
};

// Gives left, top, right and bottom, whereas a size attribute holds left, top, width and height:
// "10,40,50,20" in the skin becomes "10,40,60,60" here.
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
        // Null where the frame is not checked. A zero in the size takes the scheme's measure for
        // that side alone: "10,10,0,0" becomes 70 by 18, while "10,180,60,0" keeps its width of 60
        // and gets the height 18, ending at 70,198.
        const char* frame;
    } expected[] = {
        {"ok", [](UView* v) { return cmCast<UTextButton>(v) != nullptr; }, "10,10,80,28"},
        {"pick", [](UView* v) { return cmCast<URadioButton>(v) != nullptr; }, nullptr},
        {"pick2", [](UView* v) { return cmCast<URadioButton>(v) != nullptr; }, nullptr},
        {"cross", [](UView* v) { return dynamic_cast<UCrossBox*>(v) != nullptr; }, nullptr},
        {"plain", [](UView* v) { return cmCast<UCheckBox>(v) != nullptr; }, nullptr},
        // Without title and bitmap a switch is a transparent button.
        {"power", [](UView* v) { return cmCast<UTransparentButton>(v) != nullptr; }, "10,150,30,170"},
        // A titled push switch of the scheme's button height is the scheme's
        // text button; an on/off one is a text switch.
        {"go", [](UView* v) { return cmCast<UTextButton>(v) != nullptr; }, "10,180,70,198"},
        {"held", [](UView* v) { return cmCast<UTextSwitch>(v) != nullptr; }, "10,210,70,228"},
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
        // Asked before the lookup below, because operator[] on the map would add an empty entry
        // for a missing name.
        ASSERT_TRUE(controller.values.count(e.name));
        UControl* control = cmCast<UControl>(child);
        ASSERT_NE(control, nullptr);
        // Compares addresses: the control must hold the very value object the controller made for
        // its name, not an equal one.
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

TEST_F(ButtonBranchTest, HelpButtonsShowTheirTitleOrOwnCaptionAndOpenTheLocator)
{
    UView* view = build("<helpbutton locator=\"manual/page\" size=\"10,10,0,0\"/>"
                        "<helpbutton title=\"Guide\" size=\"10,40,50,20\"/>");
    ASSERT_NE(view, nullptr);
    const struct
    {
        // Without a title the button shows the translated help text, and without a locator its
        // topic is empty text and not null.
        const char* caption;
        const char* topic;
        const char* frame;  // an empty size takes the button metrics
    } expected[] = {
        {getTranslatedText(UOnlineHelp::helpText), "manual/page", "10,10,80,28"},
        {"Guide", "", "10,40,60,60"},
    };
    UView* child = view->getFirstChild();
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.caption);
        auto* button = cmCast<UHelpButton>(child);
        ASSERT_NE(button, nullptr);
        EXPECT_STREQ(button->getName().text(), e.caption);
        EXPECT_STREQ(button->getTopic(), e.topic);
        EXPECT_EQ(frameOf(button), e.frame);
        child = view->getNextSibling(child);
    }
    EXPECT_EQ(child, nullptr);
}

TEST_F(ButtonBranchTest, RadioGroupsStackOrKeepTheirSkinBuiltButtons)
{
    const struct
    {
        // Each button comes out 26 wide in place of the 50 in the skin, while its height is kept.
        // Vertical stacking with spacing 4 gives the tops 0, 0+10+4=14 and 14+12+4=30; horizontal
        // stacking with spacing 2 gives the lefts 0, 26+2=28 and 28+26+2=56. The positions in the
        // skin are then ignored. With no align they count: the first button stays at 5,7 and ends
        // at 31,17.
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

TEST_F(ButtonBranchTest, SwitchElementsBuildTheVariantTheirBitmapsTitleAndBlinkValueAsk)
{
    // build is not used, because the bitmaps have to be placed in the description after it is
    // loaded and before the view is made from it.
    wizard = std::make_unique<UIWizard>();
    wizard->loadDescriptionText(
        "<skin><resources><bitmap name=\"strip\" path=\"strip.png\"/><bitmap name=\"icon\" path=\"icon.png\"/>"
        "</resources><templates><template name=\"t\" size=\"0,0,400,300\">"
        "<switch name=\"a\" bitmap=\"strip\" icon=\"icon\" size=\"0,0,20,20\"/>"
        "<switch name=\"b\" bitmap=\"strip\" size=\"0,30,20,20\"/>"
        "<switch name=\"c\" bitmap=\"strip\" blink=\"flash\" size=\"0,60,20,20\"/>"
        "<switch name=\"d\" blink=\"flash\" icon=\"icon\" size=\"0,90,20,20\"/>"
        "<switch name=\"e\" title=\"Icon\" icon=\"icon\" size=\"0,120,60,20\"/>"
        "<font name=\"label\" style=\"bold\"><switch name=\"f\" title=\"Text\" just=\"left|top\" "
        "offset=\"3,4\" size=\"0,150,60,20\"/></font>"
        "<switch name=\"g\" title=\"Caption\" size=\"0,180,60,20\"/>"
        "</template></templates></skin>");
    UIDescription* description = wizard->peekDescription();
    for (const char* name : {"strip", "icon"})
    {
        // Each node gets a bitmap made in memory, under the name the switches refer to.
        CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 40), 32));
        description->replaceNodeBitmap(description->findBitmapNode(name), bitmap.get());
    }
    root = CmRef<UView>::adopt(wizard->createViewByName("t", &controller, nullptr));
    ASSERT_NE(root, nullptr);
    // The class depends on the attributes taken together. With a bitmap, an icon makes an icon
    // switch, a blink value a blink switch, and neither of them a plain switch. Without a bitmap,
    // an icon leads to the transparent button, with or without a title, and the blink value in d
    // does not change that. A title on its own makes a text switch.
    const struct
    {
        const char* name;
        const char* className;  // exact class
    } expected[] = {
        {"a", "UIconSwitch"},        {"b", "USwitch"},     {"c", "UBlinkSwitch"}, {"d", "UTransparentButton"},
        {"e", "UTransparentButton"}, {"f", "UTextSwitch"}, {"g", "UTextSwitch"},
    };
    std::vector<UView*> built;
    // The font element adds no view of its own: the switch inside it turns up directly among the
    // root's children, which is why seven are expected and index 5 is f.
    for (UView* child = root->getFirstChild(); child; child = root->getNextSibling(child))
        built.push_back(child);
    ASSERT_EQ(built.size(), std::size(expected));
    for (size_t index = 0; index < built.size(); ++index)
    {
        SCOPED_TRACE(expected[index].name);
        EXPECT_STREQ(built[index]->getClassName(), expected[index].className);
        UControl* control = cmCast<UControl>(built[index]);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->getValue(), controller.values[expected[index].name].get());
    }
    auto* blink = cmCast<UBlinkSwitch>(built[2]);
    ASSERT_NE(blink, nullptr);
    // The blink value is a second value next to the switch's own, asked from the same controller
    // by the name in the blink attribute.
    EXPECT_EQ(blink->getBlinkValue(), controller.values["flash"].get());
    EXPECT_STREQ(built[4]->getName().text(), "Icon") << "the transparent button takes the title";

    auto* text = cmCast<UTextSwitch>(built[5]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTextOffset().x, 3);
    EXPECT_EQ(text->getTextOffset().y, 4);
    // 0x11 combines left, 0x1, with top, 0x10, the same bits as in a column's just attribute.
    EXPECT_EQ(text->getTextAlignment(), 0x11);
    EXPECT_EQ(text->getFont().getStyle(), UFont::kBold) << "the enclosing font";
    // The controller answers "Caption" with its text value, so the switch is tied to it. For
    // "Text" and "Icon" it returns null, and the title stays plain text.
    EXPECT_EQ(cmCast<UTextSwitch>(built[6])->getTextValue(), controller.caption.get())
        << "a title naming a text value shows that value";
}
