// Radio groups: the value group that keeps its members and index in step,
// the radio group control whose children are its choices, the radio-group
// control that builds one button per option, and the plain radio button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/controls/radiogroups/uradiogroupcontrol.h"
#include "gui/controls/radiogroups/uradiovaluegroup.h"
#include "gui/controls/ucustomcheckbox.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "platform/theme/platformtheme.h"

namespace
{

using valuetest::deliverDeferred;

// The number is set before the value has a controller, so a test starts from it without a notice
// on the way.
CmRef<UValue> makeSwitchValue(int32_t number = 0)
{
    CmRef<UValue> value = CmRef<UValue>::adopt(new UValue);
    value->setValue(number);
    return value;
}

std::vector<int32_t> edges(const FTypes::Rect& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Looks the members up by their position written as text, "0", "1" and so on, which works whatever
// names they were added under.
std::vector<int32_t> valuesOf(URadioValueGroup& group)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < group.getCount(); i++)
        out.push_back(group.getValue(std::to_string(i).c_str())->getValue());
    return out;
}

TEST(RadioValueGroup, MembersAndIndexStayInStepWhicheverSideChanges)
{
    // Made on the heap, because the test releases the group while its clone lives on.
    URadioValueGroup* group = new URadioValueGroup;
    const char* names[] = {"browseDisc", "browseFiles1", "browseFiles2", "browseFiles3"};
    std::vector<CmRef<UValue>> members;
    for (const char* name : names)
    {
        members.push_back(makeSwitchValue());
        EXPECT_EQ(group->addValue(members.back().get(), name), members.back().get());
    }
    members[0]->setValue(1);
    deliverDeferred();
    UStringListValue* index = group->getIndexValue();
    // The group is the controller of its own index value and knows it by this tag; that is how a
    // change of the index finds its way back to the members.
    EXPECT_EQ(index->getController(), group);
    EXPECT_EQ(index->getTag(), URadioValueGroup::kIndexTag);
    EXPECT_STREQ(index->getStringAt(2), "browseFiles2");

    // A member switched on switches the others off and moves the index.
    members[2]->setValueAndNotify(1);
    // Notices wait until they are delivered, so the checks have to come after this call.
    deliverDeferred();
    EXPECT_EQ(valuesOf(*group), (std::vector<int32_t>{0, 0, 1, 0}));
    EXPECT_EQ(index->getValue(), 2);

    // The index set with notification switches its member on.
    index->setValueAndNotify(1);
    deliverDeferred();
    EXPECT_EQ(valuesOf(*group), (std::vector<int32_t>{0, 1, 0, 0}));
    EXPECT_EQ(index->getValue(), 1);

    // A member switched off changes nothing else.
    members[1]->setValueAndNotify(0);
    deliverDeferred();
    EXPECT_EQ(valuesOf(*group), (std::vector<int32_t>{0, 0, 0, 0}));
    // With no member on, the index keeps the last choice instead of moving to some "none"
    // position.
    EXPECT_EQ(index->getValue(), 1);

    // A clone shares the index and holds the members itself.
    CmRef<URadioValueGroup> copy = CmRef<URadioValueGroup>::adopt(static_cast<URadioValueGroup*>(group->clone()));
    EXPECT_EQ(copy->getIndexValue(), index);
    // The original goes, but the index and the members live on through the clone's references.
    group->release();
    EXPECT_EQ(copy->getValue("index"), copy->getIndexValue());
    copy->getIndexValue()->setValueAndNotify(3);  // the original is gone: no controller is called
    // The index now has no controller, so setting it to 3 no longer switches member 3 on.
    EXPECT_EQ(copy->getValue("3")->getValue(), 0);
}

TEST(RadioValueGroup, LookupByIndexWordOrLeadingNumber)
{
    URadioValueGroup group;
    std::vector<CmRef<UValue>> members;
    for (const char* name : std::vector<const char*>{"a", "", nullptr, "d"})
    {
        members.push_back(makeSwitchValue());
        group.addValue(members.back().get(), name);
    }
    // A null value is refused and takes up no position, so the four members keep 0 to 3.
    EXPECT_EQ(group.addValue(nullptr, "none"), nullptr);
    // Empty and null names become the position.
    EXPECT_STREQ(group.getIndexValue()->getStringAt(1), "1");
    EXPECT_STREQ(group.getIndexValue()->getStringAt(2), "2");
    struct Case
    {
        const char* name;
        UValue* expected;
    };
    // The word "index" is matched exactly, hence "Index" finds nothing. Otherwise the leading
    // number counts: "2a" gives member 2 and " 1" skips the space. Text without a number gives
    // null rather than member 0, as do positions outside 0 to 3.
    const Case cases[] = {
        {"index", group.getIndexValue()},
        {"3", members[3].get()},
        {"0", members[0].get()},
        {"2a", members[2].get()},
        {" 1", members[1].get()},
        {"7", nullptr},
        {"-1", nullptr},
        {"x", nullptr},
        {"Index", nullptr},
        {"", nullptr},
        {nullptr, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(group.getValue(c.name), c.expected) << (c.name ? c.name : "null");
}

class RadioGroupTest : public controltest::ControlWindow
{
};

TEST_F(RadioGroupTest, ChildrenBecomeChoicesThatSwitchEachOtherOff)
{
    struct Case
    {
        const char* what;
        int32_t options;
        bool controlled;
        int32_t groupStart;
        int32_t maxAfterAdding, maxAfterAttaching;
        int32_t valueAfterAdding;
        std::vector<int32_t> choicesAfterAdding;
    };
    // Three choices make 2 the highest index. Without options the maximum of 100 drops to 2 as
    // they are added; with kRespectValue that waits until the group is in the window. A value with
    // a controller keeps both its range and its 2, so the choice that came switched on is switched
    // off again.
    const Case cases[] = {
        {"uncontrolled: the maximum grows, the choice that is on decides", 0, false, 0, 2, 2, 1, {0, 1, 0}},
        {"respectValue keeps the range until attached", URadioGroup::kRespectValue, false, 0, 100, 2, 1, {0, 1, 0}},
        {"controlled: the group value decides", 0, true, 2, 100, 100, 2, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An object that does nothing; its presence as controller is what makes the value a
        // controlled one.
        CmObject controllerObject;
        CmRef<UIntValue> groupValue = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
        groupValue->setValue(c.groupStart);
        if (c.controlled)
            groupValue->setController(&controllerObject, 1, false);
        URadioGroup* group = new URadioGroup(FTypes::Rect(10, 10, 200, 100), "group", groupValue.get(), c.options);
        std::vector<CmRef<UValue>> values;
        for (int32_t i = 0; i < 3; i++)
        {
            // The middle choice comes switched on, so the cases show whether it or the group's
            // value wins.
            values.push_back(makeSwitchValue(i == 1 ? 1 : 0));
            group->addChild(new UCustomCheckBox(FTypes::Rect(0, i * 20, 100, i * 20 + 20), values.back().get(), "c"));
        }
        // A plain view and a control whose value is a choice already add no choice.
        group->addChild(new UView(FTypes::Rect(0, 70, 10, 80)));
        // It shares the first choice's value, so the count stays at 3, but it is still a control
        // of the group and is found at index 3 below.
        group->addChild(new UCustomCheckBox(FTypes::Rect(110, 0, 190, 20), values[0].get(), "again"));
        EXPECT_EQ(group->getChoiceCount(), 3);
        EXPECT_EQ(groupValue->getMax(), c.maxAfterAdding);
        EXPECT_EQ(groupValue->getValue(), c.valueAfterAdding);
        std::vector<int32_t> choices;
        for (const CmRef<UValue>& value : values)
            choices.push_back(value->getValue());
        EXPECT_EQ(choices, c.choicesAfterAdding);
        window->addChild(group);
        EXPECT_EQ(groupValue->getMax(), c.maxAfterAttaching);
        deliverDeferred();

        // A choice switched on: the group's value follows, the others go off.
        values[0]->setValueAndNotify(1);
        // The notice has to be delivered before the group can move its value and switch the others
        // off.
        deliverDeferred();
        EXPECT_EQ(groupValue->getValue(), 0);
        EXPECT_EQ(values[1]->getValue() + values[2]->getValue(), 0);
        // The group's value set: its choice goes on, the others off.
        groupValue->setValueAndNotify(2);
        deliverDeferred();
        EXPECT_EQ(values[2]->getValue(), 1);
        EXPECT_EQ(values[0]->getValue() + values[1]->getValue(), 0);
        // Disabling the group's value disables every choice.
        groupValue->setEnabled(false);
        deliverDeferred();
        for (const CmRef<UValue>& value : values)
            EXPECT_FALSE(value->isEnabled());

        // These indices run over the controls: the plain view is skipped and the repeated check
        // box counts, so 3 is the last valid index and 4 gives null.
        EXPECT_EQ(group->getControlAt(1)->getValue(), values[1].get());
        EXPECT_EQ(group->getControlAt(3)->getValue(), values[0].get());
        EXPECT_EQ(group->getControlAt(4), nullptr);
        // The tag is set on the value, yet the control is found by it: the search goes by the tags
        // of the controls' values.
        values[1]->setTag(77);
        EXPECT_EQ(group->findControlByTag(77), group->getControlAt(1));
        window->removeChild(group);
        // Taking the group out of the window leaves its reference with the test.
        group->release();
        // The value lets go of the controller object before both reach the end of the round.
        groupValue->setController(nullptr, 0, false);
    }
}

TEST_F(RadioGroupTest, GroupControlBuildsOneButtonPerOptionInEqualCells)
{
    struct Case
    {
        const char* what;
        int16_t style;
        FTypes::Rect frame;
        std::vector<FTypes::Rect> cells;
    };
    // The frame is divided evenly among three options: 60 / 3 = 20 high when vertical, 120 / 3 =
    // 40 wide when horizontal.
    const Case cases[] = {
        {"vertical",
         URadioGroupControl::kVertical,
         {0, 0, 100, 60},
         {{0, 0, 100, 20}, {0, 20, 100, 40}, {0, 40, 100, 60}}},
        {"horizontal",
         URadioGroupControl::kHorizontal,
         {0, 0, 120, 20},
         {{0, 0, 40, 20}, {40, 0, 80, 20}, {80, 0, 120, 20}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The null marks the end of the list, so the value has three options.
        const char* texts[] = {"A", "B", "C", nullptr};
        CmRef<UStringListValue> value = CmRef<UStringListValue>::adopt(new UStringListValue(texts));
        value->setValue(1);
        URadioGroupControl* group = new URadioGroupControl(c.frame, c.style, value.get(), nullptr);
        // Building the buttons must not disturb the option that was already selected.
        EXPECT_EQ(value->getValue(), 1);
        ASSERT_EQ(group->getChildCount(), 3);
        int32_t i = 0;
        for (UView* child = group->getFirstChild(); child; child = group->getNextSibling(child), i++)
        {
            // Each radio button's frame is then sized to its title.
            URadioButton* button = cmCast<URadioButton>(child);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(std::string(button->getName().text()), std::string(texts[i]));
            // The right edge is left out of the comparison, because it follows from the title and
            // not from the cell.
            const URect& frame = button->getRect();
            EXPECT_EQ(frame.left, c.cells[size_t(i)].left);
            EXPECT_EQ(frame.top, c.cells[size_t(i)].top);
            EXPECT_EQ(frame.bottom, c.cells[size_t(i)].bottom);
        }
        window->addChild(group);
        deliverDeferred();

        // A click on the third button selects it and switches the others off;
        // the value set from code switches the first one on.
        UControl* first = cmCast<UControl>(group->getFirstChild());
        UControl* third = cmCast<UControl>(group->getLastChild());
        // The click is imitated by switching the button's value on with notification; no mouse
        // event is involved.
        third->getValue()->setValueAndNotify(1);
        deliverDeferred();
        EXPECT_EQ(value->getValue(), 2);
        EXPECT_EQ(first->getValue()->getValue(), 0);
        value->setValueAndNotify(0);
        deliverDeferred();
        // A second round lets notices arrive that were queued while the first was being handled.
        deliverDeferred();
        EXPECT_EQ(first->getValue()->getValue(), 1);
        EXPECT_EQ(third->getValue()->getValue(), 0);
        window->removeChild(group);
        group->release();
    }
}

TEST_F(RadioGroupTest, GroupControlMakesBitmapSwitchesAndBoundsItsOptions)
{
    // Two 12 x 40 "onoff" strips: switches of one 12 x 10 frame.
    CmRef<UBitmapCollection> bitmaps = CmRef<UBitmapCollection>::adopt(new UBitmapCollection);
    bitmaps->add(new UDIBitmap(UPoint(12, 40), 32));
    bitmaps->add(new UDIBitmap(UPoint(12, 40), 32));
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<URadioGroupControl> group = CmRef<URadioGroupControl>::adopt(
        new URadioGroupControl(FTypes::Rect(0, 0, 100, 40), URadioGroupControl::kVertical, value.get(), bitmaps.get()));
    // The range 0 to 1 holds two options, so two switches are made.
    ASSERT_EQ(group->getChildCount(), 2);
    USwitch* second = cmCast<USwitch>(group->getLastChild());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getStyle(), USwitchBase::kOnOff);
    EXPECT_EQ(second->getBitmap(), bitmaps->getAt(1));
    // The cells are 40 / 2 = 20 high, so the second starts at 20; its size is that of a bitmap
    // frame, 12 x 10, not of the cell.
    EXPECT_EQ(edges(second->getRect()), (std::vector<int32_t>{0, 20, 12, 30}));

    // A range far beyond any screen is cut, not walked; no value: no buttons.
    CmRef<UIntValue> huge = CmRef<UIntValue>::adopt(new UIntValue(0, INT32_MAX));
    CmRef<URadioGroupControl> many = CmRef<URadioGroupControl>::adopt(
        new URadioGroupControl(FTypes::Rect(0, 0, 10, 10), URadioGroupControl::kVertical, huge.get(), nullptr));
    EXPECT_EQ(many->getChildCount(), URadioGroupControl::kMaxButtons);
    CmRef<URadioGroupControl> none = CmRef<URadioGroupControl>::adopt(
        new URadioGroupControl(FTypes::Rect(0, 0, 10, 10), URadioGroupControl::kVertical, nullptr, nullptr));
    EXPECT_EQ(none->getChildCount(), 0);
    // Given no value, the control makes a string list of its own; that has no options and so gives
    // no buttons.
    EXPECT_TRUE(cmCast<UStringListValue>(none->getValue()) != nullptr);
}

TEST_F(RadioGroupTest, RadioButtonSizesToItsTitleAndClonesWithItsOwnReference)
{
    // Set up before the buttons, whose widths depend on the size of their titles.
    FixtureFonts fonts;
    CmRef<UValue> value = makeSwitchValue();
    URadioButton narrow(FTypes::Rect(5, 5, 6, 25), value.get(), "Choice");
    URadioButton wide(FTypes::Rect(5, 5, 500, 25), value.get(), "Choice");
    // One starts 1 wide and the other 495 wide; both end at the width their common title needs,
    // with the top left corner kept.
    EXPECT_EQ(edges(narrow.getRect()), edges(wide.getRect()));
    EXPECT_GT(narrow.getWidth(), PlatformTheme::kRadioButtonSize);
    EXPECT_TRUE(narrow.isKindOf("UCustomRadioButton"));
    EXPECT_TRUE(narrow.getCheckFlags() & UCheckBoxBase::kRadio);
    // Taken after both buttons hold the value, so the clone must account for exactly one more.
    const int32_t refs = value->getRefCount();
    CmRef<URadioButton> copy = CmRef<URadioButton>::adopt(cmCast<URadioButton>(narrow.clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getValue(), value.get());
    EXPECT_EQ(edges(copy->getRect()), edges(narrow.getRect()));
    EXPECT_EQ(value->getRefCount(), refs + 1);

    // The creator is cleared first, so the control made below can only come from what the
    // initializer registers.
    const UScheme::ControlCreator previous = UScheme::setControlCreator(URadioButton::kControlKind, nullptr);
    startuptables::runInitializer("URadioButton");
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<UView> made = CmRef<UView>::adopt(
        scheme->createControl(URadioButton::kControlKind, URect(0, 0, 300, 20), 0, nullptr, "Made"));
    // Put back before the ASSERT, which would leave the test early and skip it.
    UScheme::setControlCreator(URadioButton::kControlKind, previous);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->getClassName(), "URadioButton");
}

}  // namespace
