// The key-stroke entry field (captured and passed-on strokes, upper-casing,
// the change notice, the swapped colours while focused) and the key table
// whose typed key selects the first row bound to it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/commandeditor/ukeycodeedit.h"
#include "appframework/commandeditor/umatrixkeyview.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "gui/commands/gkeycommand.h"
#include "gui/tests/controls/controltesthelpers.h"

namespace
{

// Exercises the key-stroke field and the key table as children of a test window, by calling their
// key and focus handlers directly. A counter registered as a dependent of the field records its
// change notices, while the fixture sets up the key names around each test. The field tests
// compare the stored stroke, the shown text and the colours; the table test compares the selected
// rows. Objects on a test's stack that a control points to are detached before the test ends.
class NoticeCounter : public CmObject
{
public:
    void update(CmObject*, int32_t message) override
    {
        // Only message 1 counts as a change notice; other messages from the field are ignored.
        if (message == 1)
            notices++;
    }
    int32_t notices = 0;
};

class KeyEntryTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        UKeyCode::initKeyNames();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order, so the base fixture is the last to go.
        UKeyCode::exitKeyNames();
        ControlWindow::TearDown();
    }
    std::string shown(UKeyCodeEdit& field)
    {
        FString text;
        field.getDisplayText(text);
        // An FString may hand back a null pointer for its text, from which a std::string must not
        // be built.
        return text.text() ? text.text() : "";
    }
};

TEST_F(KeyEntryTest, TheFieldCapturesStrokesUpperCasedAndPassesOnTheDialogsNavigation)
{
    UKeyCodeEdit* field = new UKeyCodeEdit(FTypes::Rect(10, 10, 150, 30), 0);
    window->addChild(field);
    EXPECT_TRUE(field->wantsFocus());
    NoticeCounter counter;
    field->addDependent(&counter);

    // A captured key first, so that every refused stroke can be seen to
    // leave it alone.
    ASSERT_TRUE(field->onKeyDown(UKeyCode('q', 0, 0)));
    struct Case
    {
        const char* what;
        UKeyCode stroke;
        // What onKeyDown returns, and also whether exactly one change notice is expected.
        bool handled;
        UKeyCode stored;  // what the field holds afterwards
    };
    const UKeyCode q('Q', 0, 0);
    // Modifiers decide whether a navigation key is captured. Plain Tab, Page Up and F1 are passed
    // on, but Command+Tab, Shift+Page Up and Option+F1 are stored. Shift+Tab is the exception that
    // stays passed on.
    const Case cases[] = {
        {"Shift alone", UKeyCode(0, 54, UKeyCode::kShift), false, q},
        {"Command alone", UKeyCode(0, 55, UKeyCode::kCommand), false, q},
        {"Option alone", UKeyCode(0, 56, 0), false, q},
        {"Tab", UKeyCode(0, 2, 0), false, q},
        {"Shift+Tab", UKeyCode(0, 2, UKeyCode::kShift), false, q},
        {"Page Up", UKeyCode(0, 15, 0), false, q},
        {"Page Down", UKeyCode(0, 16, 0), false, q},
        {"F1", UKeyCode(0, 40, 0), false, q},
        {"Shift+A", UKeyCode('A', 0, UKeyCode::kShift), true, UKeyCode('A', 0, UKeyCode::kShift)},
        {"a", UKeyCode('a', 0, 0), true, UKeyCode('A', 0, 0)},
        {"Command+Tab", UKeyCode(0, 2, UKeyCode::kCommand), true, UKeyCode(0, 2, UKeyCode::kCommand)},
        {"Shift+Page Up", UKeyCode(0, 15, UKeyCode::kShift), true, UKeyCode(0, 15, UKeyCode::kShift)},
        {"Option+F1", UKeyCode(0, 40, UKeyCode::kOption), true, UKeyCode(0, 40, UKeyCode::kOption)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Puts the field back to Q, so a stroke captured in the previous case cannot pass for the
        // result of this one.
        field->onKeyDown(UKeyCode('q', 0, 0));
        // Taken after the reset, so a notice caused by the reset is not counted.
        const int32_t before = counter.notices;
        EXPECT_EQ(field->onKeyDown(c.stroke), c.handled);
        const UKeyCode& held = field->getKeyCode();
        EXPECT_EQ(held.character, c.stored.character);
        EXPECT_EQ(held.virtualKey, c.stored.virtualKey);
        EXPECT_EQ(held.modifiers, c.stored.modifiers);
        EXPECT_EQ(counter.notices - before, c.handled ? 1 : 0);
        FString expected;
        c.stored.toString(expected, true);
        EXPECT_EQ(shown(*field), expected.text() ? expected.text() : "");
    }
    // The counter lives on this test's stack, so the field must drop it before the function
    // returns.
    field->removeDependent(&counter);
}

TEST_F(KeyEntryTest, FocusSwapsTextAndBackgroundColoursAndLosingItSwapsThemBack)
{
    UKeyCodeEdit* field = new UKeyCodeEdit(FTypes::Rect(10, 10, 150, 30), 0);
    window->addChild(field);
    // The font is copied, changed and set again, so the colour goes through setFont rather than
    // into the field's own font.
    UFont font = *field->getTextFont();
    font.setColor(UColor::UColorNamed(UColor::kBlack));
    field->setFont(font);
    field->setBrush(UBrush::UBrushFromColor(UColor::UColorNamed(UColor::kWhite)));
    // Both colours are kept as copies, because the field's own font and brush change on focus.
    const UColor text = field->getTextFont()->getColor();
    const UColor back = field->getBackgroundBrush()->getColor();
    // With equal colours a swap could not be seen and the checks below would prove nothing.
    ASSERT_FALSE(text.equals(back));

    field->onFocus();
    EXPECT_TRUE(field->getTextFont()->getColor().equals(back));
    EXPECT_TRUE(field->getBackgroundBrush()->getColor().equals(text));
    field->onLostFocus();
    EXPECT_TRUE(field->getTextFont()->getColor().equals(text));
    EXPECT_TRUE(field->getBackgroundBrush()->getColor().equals(back));
}

TEST_F(KeyEntryTest, TypingAKeySelectsTheFirstRowBoundToItInAnyCase)
{
    CmLinkedList bindings;
    bindings.setOwnership(CmContainer::kOwned);
    bindings.append(new GKeyCommand("Edit", "Undo", UKeyCode('Z', 0, UKeyCode::kCommand)));
    bindings.append(new GKeyCommand("Edit", "Bold", UKeyCode('b', 0, 0)));  // stored lower case
    // Rows 1 and 2 are the same key in different case, so typing either b or B has to select row
    // 1, the first match.
    bindings.append(new GKeyCommand("Edit", "Back", UKeyCode('B', 0, 0)));  // the same key again
    bindings.append(new GKeyCommand("Edit", "Find", UKeyCode('F', 0, 0)));
    UMatrixKeyView* table = new UMatrixKeyView(FTypes::Rect(10, 10, 200, 120), 0x40000, nullptr, nullptr);
    window->addChild(table);
    table->setKeyCommands(&bindings);
    // The test sets the row count itself; row n then stands for binding n, from 0 to 3.
    table->setRowCount(bindings.getCount());

    struct Case
    {
        UKeyCode typed;
        bool handled;
        int32_t selected;
    };
    // The order matters: Command+z leaves row 0 selected, and the unbound x in the last case must
    // find it still selected.
    const Case cases[] = {
        {UKeyCode('b', 0, 0), true, 1},  {UKeyCode('B', 0, 0), true, 1},
        {UKeyCode('f', 0, 0), true, 3},  {UKeyCode('z', 0, UKeyCode::kCommand), true, 0},
        {UKeyCode('x', 0, 0), false, 0},  // nobody's key: the selection stays
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(1, c.typed.character));
        EXPECT_EQ(table->onKeyDown(c.typed), c.handled);
        // Collecting every selected row shows that a new match replaces the old selection instead
        // of adding to it.
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < table->getRowCount(); row++)
            if (table->isRowSelected(row))
                rows.push_back(row);
        EXPECT_EQ(rows, std::vector<int32_t>{c.selected});
    }
    // The list is a local object, so the table must let go of it before it is destroyed.
    table->setKeyCommands(nullptr);
}

}  // namespace
