// The controls of the preference value items, one per type, bound to the
// item's working copy; and the preference tree's "Store" column: the cross
// on marked entries and the clicks that mark a group and the entries shown
// below it, or with a modifier the whole tree.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/preferenceeditor/gtreeprefinformer.h"
#include "appframework/preferenceeditor/preferencecontrols.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/uframe.h"
#include "gui/controls/ucontrol.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "platform/events/platforminput.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using namespace dialogtest;

// Differs from the heights of the rectangles handed in (20 and 40), so a check box that ignored
// the scheme's metric would be noticed.
constexpr int32_t kCheckBoxHeight = 17;

// Runs the controls under a scheme with a known check box height and with a text button standing
// in for the slider. The slider creator is registered through a static call and outlasts a test,
// so TearDown puts the earlier one back.
class PreferenceControlsTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        mainScheme->setMetric(preferencecontrols::kMetricCheckBoxHeight, kCheckBoxHeight);
        UScheme::setCurrentScheme(mainScheme.get());
        // The call hands back the creator registered before, which is kept for TearDown.
        savedSlider = UScheme::setControlCreator(preferencecontrols::kSliderKind, &makeTextButton);
    }
    void TearDown() override
    {
        UScheme::setControlCreator(preferencecontrols::kSliderKind, savedSlider);
        DialogFixture::TearDown();
    }
    // The controls below view (itself included) bound to value.
    static int32_t boundControls(UView* view, UValue* value)
    {
        // Counts by walking the view tree depth first. Values are compared by address, so a
        // control bound to an equal but separate value does not count. view must not be null,
        // because its children are read without a check.
        int32_t count = 0;
        if (UControl* control = cmCast<UControl>(view))
            if (control->getValue() == value)
                count++;
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
            count += boundControls(child, value);
        return count;
    }

    // The creator that SetUp replaced; null until SetUp has run.
    UScheme::ControlCreator savedSlider = nullptr;
};

TEST_F(PreferenceControlsTest, EachTypeGetsItsControlBoundToTheWorkingCopy)
{
    struct Case
    {
        int32_t type;
        const char* className;  // null: no control
        // The framed slider expects two controls on the same working copy, the plain slider one.
        // Both report the class UView for the outer view, so their bound controls are found among
        // the children.
        int32_t bound;          // controls bound to the working copy
    } cases[] = {
        {GPreferenceValue::kCheckBox, "UCheckBox", 1},
        {GPreferenceValue::kTextField, "UTextEdit", 1},
        {GPreferenceValue::kOptionMenu, "UOptionMenu", 1},
        {GPreferenceValue::kValueBox, "UValueBox", 1},
        {GPreferenceValue::kSlider, "UView", 1},
        {GPreferenceValue::kFramedSlider, "UView", 2},
        {GPreferenceValue::kPushButton, "UTextButton", 1},
        {GPreferenceValue::kPasswordField, "UPasswordDisplay", 1},
        {8, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        UValue* value = nullptr;
        // The option menu is given a list of choices, ended by a null pointer because no count is
        // passed. The other types pass a null value and are still expected to end up with a
        // working copy.
        if (c.type == GPreferenceValue::kOptionMenu)
        {
            const char* const choices[] = {"Fast", "Exact", nullptr};
            value = new UStringListValue(choices);
        }
        CmRef<GPreferenceValue> item = CmRef<GPreferenceValue>::adopt(new GPreferenceValue(c.type, "Grid", value));
        CmRef<UView> control =
            CmRef<UView>::adopt(preferencecontrols::createControl(*item, FTypes::Rect(10, 20, 410, 40)));
        // Checked ahead of the branch on the class name, so it also holds for type 8, for which
        // createControl returns null.
        ASSERT_NE(item->getEditValue(), nullptr) << "the working copy exists while the control does";
        if (!c.className)
        {
            EXPECT_EQ(control.get(), nullptr);
            // The edit is ended on this path too, although there is no control to release first.
            item->closeEditor();
            continue;
        }
        ASSERT_NE(control.get(), nullptr);
        EXPECT_STREQ(control->getClassName(), c.className);
        EXPECT_EQ(boundControls(control.get(), item->getEditValue()), c.bound);
        EXPECT_EQ(boundControls(control.get(), item->getValue()), 0) << "the program's value is not edited";
        // Drop the control before closeEditor: it is bound to the working copy whose edit that
        // call ends.
        control = nullptr;
        item->closeEditor();
    }
}

TEST_F(PreferenceControlsTest, CheckBoxHeightUnitsAndTheSliderRowFollowTheSchemeAndTheItem)
{
    CmRef<GPreferenceValue> check = CmRef<GPreferenceValue>::adopt(new GPreferenceValue(0, "Grid", nullptr));
    // The rectangle is 40 high, from 20 to 60. The box is to keep the top at 20 and take its
    // height of 17 from the scheme, not from the rectangle.
    CmRef<UView> box = CmRef<UView>::adopt(preferencecontrols::createControl(*check, FTypes::Rect(10, 20, 410, 60)));
    EXPECT_EQ(box->getRect().top, 20);
    EXPECT_EQ(box->getHeight(), kCheckBoxHeight);

    for (int32_t type : {GPreferenceValue::kTextField, GPreferenceValue::kValueBox, GPreferenceValue::kPasswordField})
    {
        SCOPED_TRACE(type);
        CmRef<GPreferenceValue> item = CmRef<GPreferenceValue>::adopt(new GPreferenceValue(type, "Delay", nullptr));
        // Set before the control is created, since the display is expected to carry the item's
        // unit and name from the start.
        item->setUnitText("ms");
        CmRef<UView> field = CmRef<UView>::adopt(preferencecontrols::createControl(*item, FTypes::Rect(0, 0, 400, 20)));
        auto* display = cmCast<UTextDisplay>(field.get());
        ASSERT_NE(display, nullptr);
        EXPECT_STREQ(display->getUnit().text(), "ms");
        EXPECT_STREQ(display->getName().text(), "Delay");
    }

    // min label, slider, max label and the name, left to right.
    CmRef<GPreferenceValue> slider = CmRef<GPreferenceValue>::adopt(new GPreferenceValue(4, "Level", nullptr));
    CmRef<UView> row = CmRef<UView>::adopt(preferencecontrols::createControl(*slider, FTypes::Rect(0, 0, 400, 20)));
    // Read from the class instead of written as a number, so the expected positions follow a
    // change of the label width.
    const int32_t labelWidth = GPreferenceValue::getLabelWidth();
    std::vector<std::vector<int32_t>> lefts;
    for (UView* child = row->getFirstChild(); child; child = row->getNextSibling(child))
        lefts.push_back({child->getRect().left, child->getRect().right});
    // The min label takes 20, the slider 2 * labelWidth - 46, and a gap of 3 follows. With a label
    // width of 100 the slider would span 20 to 174, the max label 177 to 197, and the name 207 to
    // 400, the right edge of the row.
    const int32_t maxLeft = 20 + 2 * labelWidth - 46 + 3;
    EXPECT_EQ(lefts, (std::vector<std::vector<int32_t>>{
                         {0, 20}, {20, 20 + 2 * labelWidth - 46}, {maxLeft, maxLeft + 20}, {maxLeft + 30, 400}}));
    // Too narrow for the name: no name label.
    CmRef<UView> narrow =
        CmRef<UView>::adopt(preferencecontrols::createControl(*slider, FTypes::Rect(0, 0, maxLeft + 25, 20)));
    // The row ends at maxLeft + 25, but the name would start at maxLeft + 30, which leaves it a
    // width of -5. The two labels and the slider remain.
    EXPECT_EQ(narrow->getChildCount(), 3);
}

// Drives the informer directly on a small tree, without a view. The modifier keys come from the
// platform input state, and the result is read from the kMarked flag of the entries.
class PreferenceStoreColumnTest : public ::testing::Test
{
protected:
    // Root
    //   A (group)
    //     A1 (group)
    //       v1 (value item)
    //     v2 (value item)
    //   B (group)
    //     B1 (group)
    void SetUp() override
    {
        tree = CmRef<GTree>::adopt(new GTree("Preferences", nullptr, 0));
        GTreeEntry* root = tree->getRoot();
        a = tree->insertFolder(root, "A", -1);
        a1 = tree->insertFolder(a, "A1", -1);
        v1 = tree->insertFolder(a1, "v1", -1);
        v2 = tree->insertFolder(a, "v2", -1);
        b = tree->insertFolder(root, "B", -1);
        b1 = tree->insertFolder(b, "B1", -1);
        // Every entry is inserted as a folder; clearing the flag turns v1 and v2 into value items,
        // which a click on the column has to pass over.
        for (GTreeEntry* value : {v1, v2})
            value->setFlag(GTreeEntry::kFolder, false);
        informer = CmRef<GTreePrefInformer>::adopt(new GTreePrefInformer(tree.get()));
    }
    static void setModifiers(uint32_t bits)
    {
        // Reads the whole state and changes the modifiers alone, so the rest of the input stays as
        // it was.
        PlatformInputState state = PlatformInput::get();
        state.modifiers = bits;
        PlatformInput::set(state);
    }
    std::vector<bool> marks() const
    {
        // The order A, A1, v1, v2, B, B1 has to match the expected lists in the cases.
        std::vector<bool> out;
        for (GTreeEntry* entry : {a, a1, v1, v2, b, b1})
            out.push_back(entry->hasFlag(GTreeEntry::kMarked));
        return out;
    }

    PlatformInput::Scope input;
    CmRef<GTree> tree;
    // Declared after the tree it was given a plain pointer to, so it is destroyed first.
    CmRef<GTreePrefInformer> informer;
    GTreeEntry *a = nullptr, *a1 = nullptr, *v1 = nullptr, *v2 = nullptr, *b = nullptr, *b1 = nullptr;
};

TEST_F(PreferenceStoreColumnTest, AStoreClickMarksTheGroupAndShownEntriesBelowOrWithAModifierTheWholeTree)
{
    // The cases build on each other: the tree is not reset, and each click starts from the marks
    // the previous one left. Case three leaves B1 marked and A1 clear, so the modified click on A1
    // turns A, A1, B and B1 on; the next click finds A1 marked and turns all four off. Reordering
    // the rows changes the results.
    struct Case
    {
        const char* name;
        const char* clicked;
        uint32_t modifiers;
        std::vector<bool> marks;  // A, A1, v1, v2, B, B1
    } cases[] = {
        {"a group and the groups below it", "A", 0, {true, true, false, false, false, false}},
        {"a second click clears them again", "A", 0, {false, false, false, false, false, false}},
        {"a leaf group alone", "B1", 0, {false, false, false, false, false, true}},
        {"with a modifier every shown entry", "A1", 4, {true, true, false, false, true, true}},
        {"with a modifier the clicked mark goes everywhere", "A1", 1, {false, false, false, false, false, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Any name other than "A" and "B1" selects A1.
        GTreeEntry* clicked = std::string(c.clicked) == "A" ? a : std::string(c.clicked) == "B1" ? b1 : a1;
        // Has to come before the click, since the modifier state decides between one group and the
        // whole tree.
        setModifiers(c.modifiers);
        EXPECT_TRUE(informer->clickCell(clicked, 0, GTreePrefInformer::kStoreColumn, nullptr, 0));
        EXPECT_EQ(marks(), c.marks);
    }
    setModifiers(0);
    // Value items keep their own marks.
    v2->setFlag(GTreeEntry::kMarked, true);
    informer->clickCell(a, 0, GTreePrefInformer::kStoreColumn, nullptr, 0);
    EXPECT_TRUE(v2->hasFlag(GTreeEntry::kMarked));
    EXPECT_TRUE(a->hasFlag(GTreeEntry::kMarked));
}

TEST_F(PreferenceStoreColumnTest, TheStoreColumnDrawsACrossOnMarkedEntriesOnly)
{
    a->setFlag(GTreeEntry::kMarked, true);
    struct Case
    {
        GTreeEntry* entry;
        bool cross;
    } cases[] = {{a, true}, {b, false}};
    for (const Case& c : cases)
    {
        // A new device for each case, so the calls recorded for A do not count for B.
        RecordingDrawDevice device;
        EXPECT_TRUE(
            informer->drawCell(c.entry, &device, FTypes::Rect(200, 40, 235, 60), GTreePrefInformer::kStoreColumn, 0));
        // An unmarked entry must cause no drawing call at all, not merely no cross.
        EXPECT_EQ(device.getCalls().empty(), !c.cross);
        if (!c.cross)
            continue;
        // Two strokes inside the 30 x 8 box centred in the row.
        int32_t top = 1000, bottom = -1000, left = 1000, right = -1000;
        // The extremes start far outside the row, so the first point replaces them. Argument 0 is
        // taken as x and argument 1 as y.
        for (const auto& call : device.getCalls())
            if (call.name == "moveTo" || call.name == "lineTo")
            {
                left = std::min(left, call.arguments[0]);
                right = std::max(right, call.arguments[0]);
                top = std::min(top, call.arguments[1]);
                bottom = std::max(bottom, call.arguments[1]);
            }
        // The row spans 40 to 60, so its middle is 50 and a box 8 high reaches from 46 to 54.
        // Across, the 30 wide box starts at the cell's left edge, 200, and ends at 230.
        EXPECT_GE(left, 200);
        EXPECT_LE(right, 230);
        EXPECT_GE(top, 46);
        EXPECT_LE(bottom, 54);
    }
}

}  // namespace
