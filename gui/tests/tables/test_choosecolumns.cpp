// The "Choose Columns" dialog: run modally from its built-in template with
// scripted button presses and table selections, and its table drawn and
// clicked directly.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ucolumnscontroller.h"
#include "gui/tables/ucolumnsdef.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace dialogtest;

// Five columns "a".."e" of widths 50..90 and minimum 30; "c" cannot be
// hidden, the others can.
CmRef<UColumnList> makeList()
{
    // The list comes back holding the widths 50, 60, 70, 80 and 90, so a test can tell a column by
    // its width as well as by its name.
    CmRef<UColumnList> list = CmRef<UColumnList>::adopt(new UColumnList);
    const char* names[] = {"a", "b", "c", "d", "e"};
    int32_t width = 50;
    for (const char* name : names)
    {
        UColumn* column = list->addColumn(width, name, 30);
        // The hideable bit is added to whatever flags the column got from the list, so the other
        // flags stay as addColumn set them.
        if (std::string(name) != "c")
            column->setFlags(column->getFlags() | UColumn::kHideable);
        width += 10;
    }
    return list;
}

// The column names in order, hidden ones in brackets.
std::string order(const UColumnList& list)
{
    // One string shows both order and visibility: moving "b" to the front of "abcde" and hiding it
    // gives "(b)acde".
    std::string text;
    for (int32_t index = 0; index < list.getCount(); index++)
    {
        UColumn* column = list.getColumn(index);
        text += column->isVisible() ? column->getName().text() : "(" + std::string(column->getName().text()) + ")";
    }
    return text;
}

// Lets a test drive a modal dialog. runDialog does not return until the dialog closes, so run()
// has to schedule the script and the closing button beforehand; select() and press() are the steps
// that a script is built from.
class ChooseColumnsTest : public DialogFixture
{
protected:
    // Runs the dialog; while it runs, script acts on it (the table exists)
    // and then the button closes it.
    void run(UColumnsController& columns, const std::function<void(UColumnsController&)>& script, const char* button)
    {
        bool ran = false;
        // The clock counts nanoseconds, while the time given here is in milliseconds, hence the
        // division. The 20 ms put the script after the start of the dialog, so that the table has
        // been built when the script asks for it.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [&]
           {
               ran = true;
               ASSERT_NE(columns.getTable(), nullptr);
               script(columns);
               columns.setValueAndNotifyByName(button, 1);
           });
        // The answer is expected to be true for "cancel" as well as for "ok", so it says nothing
        // about which button closed the dialog.
        EXPECT_TRUE(UColumnsController::runDialog(&columns));
        // Catches a dialog that returned without the script having run, in which case none of the
        // script's own checks would have been made.
        EXPECT_TRUE(ran);
    }
    static void select(UColumnsController& columns, int32_t row)
    {
        // The old selection is cleared first so that the given row is the only one selected, and
        // so the one that the buttons act on.
        columns.getTable()->deselectAll();
        columns.getTable()->selectRow(row);
    }
    static void press(UColumnsController& columns, const char* name, int32_t row)
    {
        select(columns, row);
        // Setting the named value to 1 with a notice stands in for a button press; the controller
        // acts on the selected row.
        columns.setValueAndNotifyByName(name, 1);
    }
};

// Three presses that must do nothing: "up" on the first row, "down" on the last, and "hide" on
// "c", the one column without the hideable flag. The selection has to stay on its row too.
TEST_F(ChooseColumnsTest, MovesAtTheEndsAndHidingAFixedColumnChangeNothing)
{
    CmRef<UColumnList> list = makeList();
    UColumnsController columns(list.get(), true);
    std::string after;
    run(
        columns,
        [&](UColumnsController& c)
        {
            EXPECT_EQ(c.getTable()->getRowCount(), 5);
            press(c, "up", 0);
            EXPECT_EQ(c.getTable()->getFirstSelected(), 0);
            press(c, "down", 4);
            EXPECT_EQ(c.getTable()->getFirstSelected(), 4);
            press(c, "hide", 2);
            // The order is taken while the dialog is still open, so that it shows the edited list
            // before "ok" has had its effect.
            after = order(*c.getEdited());
        },
        "ok");
    EXPECT_EQ(after, "abcde");
    EXPECT_EQ(order(*list), "abcde");
}

// Each case makes the same two edits: "up" on row 1 turns "abcde" into "bacde" and takes the
// selection along to row 0, then "hide" on row 0 gives "(b)acde". Only the mode and the closing
// button differ.
TEST_F(ChooseColumnsTest, OkAndCancelApplyOrDropTheEditsByMode)
{
    struct Case
    {
        bool inPlace;
        const char* button;
        const char* callerAfter;
    };
    const Case cases[] = {
        {false, "cancel", "abcde"},
        {false, "ok", "(b)acde"},
        {true, "cancel", "abcde"},
        {true, "ok", "(b)acde"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.button) + (c.inPlace ? " in place" : " on a copy"));
        CmRef<UColumnList> list = makeList();
        UColumnsController columns(list.get(), c.inPlace);
        std::string edited;
        run(
            columns,
            [&](UColumnsController& dialog)
            {
                press(dialog, "up", 1);
                EXPECT_EQ(dialog.getTable()->getFirstSelected(), 0);
                press(dialog, "hide", 0);
                edited = order(*dialog.getEdited());
                // In place, the caller's list shows the edits while the dialog is open, so
                // "cancel" has to undo them afterwards; on a copy, the caller sees nothing before
                // "ok".
                EXPECT_EQ(order(*list), c.inPlace ? edited : "abcde");
            },
            c.button);
        EXPECT_EQ(edited, "(b)acde");
        EXPECT_EQ(order(*list), c.callerAfter);
    }
}

// Column "b" starts at width 60 with a minimum of 30. The entries 120 and 30 are taken as they
// are, while 29 and 0 both end up as 30.
TEST_F(ChooseColumnsTest, TheWidthFieldSizesTheSelectedColumnDownToItsMinimum)
{
    CmRef<UColumnList> list = makeList();
    UColumnsController columns(list.get(), true);
    std::vector<int32_t> widths;
    run(
        columns,
        [&](UColumnsController& c)
        {
            select(c, 1);
            EXPECT_EQ(c.getValueByName("width"), 60);
            for (int32_t width : {120, 30, 29, 0})
            {
                c.setValueAndNotifyByName("width", width);
                // The width can be read from the caller's list at once because the controller
                // edits in place.
                widths.push_back(list->getColumn(1)->getWidth());
            }
        },
        "ok");
    EXPECT_EQ(widths, (std::vector<int32_t>{120, 30, 30, 30}));
}

TEST_F(ChooseColumnsTest, TheButtonsFollowTheSelectedColumn)
{
    CmRef<UColumnList> list = makeList();
    // Column "d" is hidden before the dialog opens; it still has its row in the table, which is
    // how it can be selected and shown again.
    list->getColumn(3)->setFlags(list->getColumn(3)->getFlags() & ~UColumn::kVisible);
    UColumnsController columns(list.get(), true);
    struct Seen
    {
        bool up, down, show, hide;
    };
    std::vector<Seen> seen;
    run(
        columns,
        [&](UColumnsController& c)
        {
            // The rows stand for the first column, a hidden one in the middle and the last: "up"
            // is off at the top, "down" at the bottom, and only one of "show" and "hide" is on for
            // each.
            for (int32_t row : {0, 3, 4})
            {
                select(c, row);
                seen.push_back({c.getValue("up")->isEnabled(), c.getValue("down")->isEnabled(),
                                c.getValue("show")->isEnabled(), c.getValue("hide")->isEnabled()});
            }
        },
        "cancel");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(!seen[0].up && seen[0].down && !seen[0].show && seen[0].hide);
    EXPECT_TRUE(seen[1].up && seen[1].down && seen[1].show && !seen[1].hide);
    EXPECT_TRUE(seen[2].up && !seen[2].down && !seen[2].show && seen[2].hide);
}

TEST_F(ChooseColumnsTest, AClickOnTheBoxTogglesAHideableColumnOnly)
{
    CmRef<UColumnList> list = makeList();
    UColumnsController columns(list.get(), true);
    run(
        columns,
        [&](UColumnsController& c)
        {
            // The definition is called directly, without mouse events: cell column 0 is the box
            // and 1 the title, and the table row is the column's index in the list.
            UMatrixDef* def = c.getTable()->getDefinition();
            const URect cell(0, 0, 20, 16);
            EXPECT_TRUE(def->activateCell(cell, 0, 0, false));
            // Row 2 is "c", which cannot be hidden: the click is still answered with true but
            // changes nothing. Row 5 lies past the last column and is answered with false.
            EXPECT_TRUE(def->activateCell(cell, 0, 2, false));
            EXPECT_FALSE(def->activateCell(cell, 0, 5, false));
            // A single click on the title leaves the column as it is.
            EXPECT_TRUE(def->activateCell(cell, 1, 1, false));
        },
        "ok");
    EXPECT_EQ(order(*list), "(a)bcde");
}

TEST_F(ChooseColumnsTest, OnlyTheFirstColumnsViewIsBuilt)
{
    CmRef<UColumnList> list = makeList();
    UColumnsController columns(list.get(), false);
    run(
        columns, [&](UColumnsController& c) { EXPECT_EQ(c.createView(nullptr, nullptr), nullptr); }, "cancel");
    // A controller without a list or a running dialog has nothing to edit, and the button notices
    // must pass without a table to act on.
    UColumnsController fresh(nullptr, false);
    EXPECT_EQ(fresh.getEdited(), nullptr);
    fresh.setValueAndNotifyByName("up", 1);
    fresh.setValueAndNotifyByName("ok", 1);
}

}  // namespace
