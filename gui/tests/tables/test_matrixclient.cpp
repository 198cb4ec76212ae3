// The matrix cell view by script: clicks, Command toggles and Shift ranges
// with drag selection, clicks beside the rows, keys in select and cell-focus
// mode and with an editor open, the in-place editor's closing, dialog
// answers, type-ahead, context menus and the select-all companion.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/geometry/upoint.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/uselectallnoneview.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/matrixtesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"

namespace
{

using tabletest::AnswerWindow;

// The clock's milliseconds at each new position of a scroll value.
class ScrollTimes : public CmObject
{
public:
    // Called for announcements of the scroll value it is attached to. Other subjects, other
    // messages and repeats of the same position are ignored, so each entry in at stands for one
    // real scroll step.
    void update(CmObject* subject, int32_t message) override
    {
        UValue* value = cmCast<UValue>(subject);
        if (!value || message != UValue::kChanged || value->getValue() == last)
            return;
        last = value->getValue();
        at.push_back(UController::milliseconds());
    }
    // Starts at 0, the unscrolled position, so an announcement that leaves the table at the top is
    // not counted as a step.
    int32_t last = 0;
    // One clock reading for each accepted change, in order; the differences between neighbours are
    // the scroll intervals.
    std::vector<uint32_t> at;
};
using tabletest::RecordingDef;

constexpr uint32_t kCommandKey = 4;
// Used both as a mouse modifier in click() and as a key modifier in key().
constexpr uint32_t kShiftKey = 1;

// The character is 0, so the client can act only on the virtual key. Tests that type letters build
// their UKeyCode directly with a character.
UKeyCode key(uint8_t virtualKey, uint8_t modifiers = 0)
{
    return UKeyCode(0, virtualKey, modifiers);
}

// Fixture for a UMatrixView inside an AnswerWindow. make() builds the table and sets def, view and
// client; the tests call the client's handlers directly and read the outcome from the view's
// selection, the client's focus or the calls noted in def. make() overwrites these pointers
// without freeing anything, so a test that wants a second table calls drop() first. drop() leaves
// def as it was, so what def recorded has to be read before it.
class MatrixClientTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, because the answering window is
        // created on top of what it sets up.
        ControlWindow::SetUp();
        answers = new AnswerWindow(FTypes::Rect(100, 100, 500, 460));
        answers->show();
        answers->setDeferDrawing(false);
    }
    void TearDown() override
    {
        // The window goes before the queue is emptied, so that messages posted while it closes are
        // still delivered before the base fixture is torn down.
        if (answers)
            answers->dispose();
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
        ControlWindow::TearDown();
    }

    // A 300 x 300 table of rows 20 pixels high, three 60-pixel columns, in
    // the answering window.
    UMatrixView* make(uint32_t options, int32_t rows)
    {
        // Definition and column list are handed to the view with the references they were created
        // with; nothing in this fixture releases them.
        def = new RecordingDef;
        UColumnList* columns = new UColumnList(0x3);
        for (const char* name : {"a", "b", "c"})
            columns->addColumn(60, name);
        view = new UMatrixView(FTypes::Rect(0, 0, 300, 300), options, def, columns, 16);
        answers->addChild(view);
        // The rows are set after the view has joined the window. Before this the table is empty
        // and no row can be selected.
        view->setRowCount(rows);
        client = view->getMatrixClient();
        return view;
    }
    std::vector<int32_t> selected() const
    {
        // Asks the view row by row, so the result is in ascending order and can be compared with a
        // plain list.
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < view->getRowCount(); row++)
            if (view->isRowSelected(row))
                rows.push_back(row);
        return rows;
    }
    // A press on a row (column 0) that goes to the rows of path, 20 ms a
    // step, and is let go there; modifiers held throughout.
    bool click(int32_t row, std::vector<int32_t> path = {}, uint32_t modifiers = 0, uint32_t button = 1)
    {
        // x = 30 is the middle of the first 60-pixel column. For y, row * 20 + 10 gives the middle
        // of a row, for example 150 for row 7; this holds only while the table is not scrolled.
        // Rows past the last one give a point below the rows.
        const int32_t x = 30;
        // The whole gesture is queued before onMouseDown runs, because a handler that tracks the
        // mouse reads moves and release from the script before it returns.
        PlatformInputScript::push(at(client, 0, button, x, row * 20 + 10, modifiers));
        uint64_t time = 0;
        // The release lands on the last row of the path, or on the pressed row when the path is
        // empty.
        int32_t last = row;
        for (int32_t step : path)
        {
            PlatformInputScript::push(at(client, time += 20, button, x, step * 20 + 10, modifiers));
            last = step;
        }
        // Button 0 marks the release, 20 ms after the last step.
        PlatformInputScript::push(at(client, time + 20, 0, x, last * 20 + 10, modifiers));
        press();
        const bool answer = client->onMouseDown(FTypes::Point(x, row * 20 + 10));
        // A handler that does not track leaves the release to the event loop.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        return answer;
    }
    // Takes the table out of the window and destroys it.
    void drop()
    {
        // removeChild leaves the view's reference with the caller, so release() is what ends the
        // table. Both pointers are cleared because the client goes with its view.
        answers->removeChild(view);
        view->release();
        view = nullptr;
        client = nullptr;
    }
    // Column first, row second, the same order as the pairs in def->refused and def->accepted.
    std::pair<int32_t, int32_t> focus() const { return {client->getFocusColumn(), client->getAnchorRow()}; }

    tabletest::TableScheme scheme;
    texttest::FixedMeasurer measurer;
    // Created in SetUp and disposed in TearDown; it records the answers that a table with kClose
    // gives to its dialog.
    AnswerWindow* answers = nullptr;
    RecordingDef* def = nullptr;
    UMatrixView* view = nullptr;
    UMatrixClient* client = nullptr;
};

TEST_F(MatrixClientTest, ShiftClickExtendsFromTheOriginAndDraggingBackKeepsEarlierRows)
{
    struct Case
    {
        int32_t dragTo;
        std::vector<int32_t> expected;
    };
    // The range starts at row 2 and not at row 4, which was clicked last. Dragging back to 3
    // selects 2 to 3 and brings back 4 because it was selected before; row 9 lies outside the
    // range and is dropped in all three cases.
    const Case cases[] = {
        {7, {2, 3, 4, 5, 6, 7}}, {5, {2, 3, 4, 5}}, {3, {2, 3, 4}},  // row 4 was selected before the Shift-click
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dragTo);
        make(UMatrixView::kSelect, 12);
        click(2);
        EXPECT_EQ(selected(), (std::vector<int32_t>{2}));
        EXPECT_TRUE(click(9, {}, kCommandKey));
        EXPECT_TRUE(click(4, {}, kCommandKey));
        EXPECT_EQ(selected(), (std::vector<int32_t>{2, 4, 9}));
        // The first step stays on the pressed row and the second goes to dragTo, so the case with
        // 7 never leaves its row.
        EXPECT_TRUE(click(7, {7, c.dragTo}, kShiftKey));
        EXPECT_EQ(selected(), c.expected);
        // Tracking must have ended with the release, or the following click would meet a view that
        // is still following the mouse.
        EXPECT_FALSE(view->isTracking());
        // Command toggles a selected row off again.
        click(2, {}, kCommandKey);
        EXPECT_FALSE(view->isRowSelected(2));
        drop();
    }
}

TEST_F(MatrixClientTest, PlainDragsAndSecondaryClicksOnTheSelection)
{
    make(UMatrixView::kSelect, 12);
    // Without modifiers the drag selects the whole span from the pressed row to the row reached.
    EXPECT_TRUE(click(1, {2, 3, 4})) << "ended on another row";
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3, 4}));
    // The secondary button on a selected row keeps the whole selection.
    click(3, {}, 0, 4);
    EXPECT_EQ(selected(), (std::vector<int32_t>{1, 2, 3, 4}));
    // A plain primary click on one of several selected rows reduces the selection to that row.
    click(3);
    EXPECT_EQ(selected(), (std::vector<int32_t>{3}));

    // Option 0x400000 selects at once, without drag selection.
    drop();
    make(UMatrixView::kSelect | UMatrixView::kClickSelects, 12);
    view->selectRow(1);
    view->selectRow(2);
    // Row 1 is dropped and the move to row 5 adds nothing. The moves and the release left in the
    // script are used up by the loop in click().
    click(2, {5});
    EXPECT_EQ(selected(), (std::vector<int32_t>{2}));
}

TEST_F(MatrixClientTest, ClicksBelowTheRows)
{
    struct Case
    {
        uint32_t options;
        std::vector<int32_t> expected;
    };
    // Three rows end at y = 60 and row 8 means y = 170, so the click is inside the table but below
    // its rows. The selection then stays, is cleared, or is held at row 0 by kSelectAlways.
    const Case cases[] = {
        {UMatrixView::kSelect, {1}},
        {UMatrixView::kSelect | UMatrixView::kClickOutsideDeselects, {}},
        {UMatrixView::kSelect | UMatrixView::kClickOutsideDeselects | UMatrixView::kSelectAlways, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        make(c.options, 3);
        view->selectRow(1);
        // With kSelectAlways, setRowCount has already selected row 0 and selectRow(1) added to it.
        // Taking row 1 out again leaves row 0 alone as the starting point.
        if (c.options & UMatrixView::kSelectAlways)
            view->deselectRow(1);
        // The preparation above may have reached the definition too; only what the click reports
        // should be counted.
        def->current.clear();
        def->activated.clear();
        EXPECT_FALSE(click(8));
        EXPECT_EQ(selected(), c.expected);
        ASSERT_EQ(def->current.size(), 1u);
        // The definition hears of the click even though no cell was hit; -1 stands for no column
        // and no row.
        EXPECT_EQ(def->current[0], (std::vector<int32_t>{-1, -1, 0}));
        ASSERT_EQ(def->activated.size(), 1u);
        EXPECT_EQ(def->activated[0].second, -1);
        drop();
    }
}

TEST_F(MatrixClientTest, ArrowKeysWalkAndExtendTheSelection)
{
    make(UMatrixView::kSelect, 5);
    struct Step
    {
        uint8_t key;
        uint8_t modifiers;
        std::vector<int32_t> expected;
        // The row the definition is told the keys moved the selection to;
        // -1: not told (the selection stayed).
        int32_t moved;
    };
    // With nothing selected, the first Down selects row 0. Shift extends from row 1 to {1, 2, 3},
    // and Shift with Up shrinks the range again to {1, 2}. A plain Down then continues from the
    // moving end, row 2, and selects 3. At the last row another Down changes nothing and the
    // definition is not told.
    const Step steps[] = {
        {UMatrixClient::kKeyDown, 0, {0}, 0},
        {UMatrixClient::kKeyDown, 0, {1}, 1},
        {UMatrixClient::kKeyDown, kShiftKey, {1, 2}, 2},
        {UMatrixClient::kKeyDown, kShiftKey, {1, 2, 3}, 3},
        {UMatrixClient::kKeyUp, kShiftKey, {1, 2}, 2},
        {UMatrixClient::kKeyDown, 0, {3}, 3},
        {UMatrixClient::kKeyDown, 0, {4}, 4},
        {UMatrixClient::kKeyDown, 0, {4}, -1},
        {UMatrixClient::kKeyHome, 0, {0}, 0},
        {UMatrixClient::kKeyEnd, 0, {4}, 4},
    };
    int32_t index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(index++);
        def->movedByKey.clear();
        // The key counts as handled even in the step where the selection cannot move further.
        EXPECT_TRUE(client->onKeyDown(key(step.key, step.modifiers)));
        EXPECT_EQ(selected(), step.expected);
        EXPECT_EQ(def->movedByKey, step.moved < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{step.moved});
    }
    EXPECT_EQ(view->getSelectionAnchor(), 4);

    // A table without rows consumes the navigation keys.
    view->setRowCount(0);
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyDown)));
}

TEST_F(MatrixClientTest, CellFocusMovesSkipRefusedCellsAndStaysWhenAllAreRefused)
{
    make(UMatrixView::kCellFocus, 3);
    EXPECT_EQ(focus(), std::make_pair(0, 0));
    struct Step
    {
        uint8_t key;
        std::pair<int32_t, int32_t> expected;  // column index, row
    };
    // Cell in column 1, row 1. From (2, 0) Right wraps to (0, 1), and the next Right jumps over
    // the refused cell to (2, 1); Left takes the same jump back to (0, 1).
    def->refused = {{1, 1}};
    const Step steps[] = {
        {UMatrixClient::kKeyRight, {1, 0}}, {UMatrixClient::kKeyRight, {2, 0}}, {UMatrixClient::kKeyRight, {0, 1}},
        {UMatrixClient::kKeyRight, {2, 1}}, {UMatrixClient::kKeyLeft, {0, 1}},  {UMatrixClient::kKeyDown, {0, 2}},
        {UMatrixClient::kKeyDown, {0, 2}},  {UMatrixClient::kKeyHome, {0, 0}},
    };
    int32_t index = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(index++);
        EXPECT_TRUE(client->onKeyDown(key(step.key)));
        EXPECT_EQ(focus(), step.expected);
    }
    EXPECT_FALSE(client->onKeyDown(key(UMatrixClient::kKeyTab))) << "Tab needs an editor";

    // Every cell after (0, 2) refused: Right leaves the focus where it was.
    client->onKeyDown(key(UMatrixClient::kKeyEnd));
    // End goes to the last row and keeps the column.
    EXPECT_EQ(focus(), std::make_pair(0, 2));
    // Replaces the earlier list, so the cell at (1, 1) is open again and only the rest of the last
    // row is refused.
    def->refused = {{1, 2}, {2, 2}};
    // The key is consumed although the search for an accepting cell finds none.
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyRight)));
    EXPECT_EQ(focus(), std::make_pair(0, 2));

    // A click on a refused cell leaves the focus too.
    click(2);
    EXPECT_EQ(focus(), std::make_pair(0, 2));
}

TEST_F(MatrixClientTest, InPlaceEditorsFollowTabAndCloseThroughThePostedReset)
{
    make(UMatrixView::kCellFocus, 3);
    // Only these cells take an editor. Tab therefore goes from (0, 0) past (1, 0) to (2, 0), then
    // past (0, 1) to (1, 1); Shift with Tab walks the same way back.
    def->accepted = {{0, 0}, {2, 0}, {1, 1}};
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyReturn)));
    ASSERT_NE(view->getEditView(), nullptr);
    EXPECT_STREQ(view->getEditView()->getClassName(), "UTextEdit");
    // The editor is a child of the cell view and not of the outer view, so it lies in the same
    // coordinates as the cells.
    EXPECT_EQ(view->getEditView()->getParent(), client);

    // Tab closes the editor and opens the next cell that accepts.
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyTab)));
    EXPECT_EQ(focus(), std::make_pair(2, 0));
    ASSERT_NE(view->getEditView(), nullptr);
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyTab)));
    EXPECT_EQ(focus(), std::make_pair(1, 1));
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyTab, kShiftKey)));
    EXPECT_EQ(focus(), std::make_pair(2, 0));

    // Left and Right do not move the focus while editing.
    client->onKeyDown(key(UMatrixClient::kKeyLeft));
    EXPECT_EQ(focus(), std::make_pair(2, 0));

    // A change of the editor closes it only once the posted reset arrives.
    UView* editor = view->getEditView();
    ASSERT_NE(editor, nullptr);
    editor->changed(1);
    // The change only posts a message. The same editor must still be there until the queue is
    // dispatched.
    EXPECT_EQ(view->getEditView(), editor);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(view->getEditView(), nullptr);
    EXPECT_FALSE(client->isEditing());

    // A table that goes with an editor open closes it first.
    client->onKeyDown(key(UMatrixClient::kKeyReturn));
    // The focus is still at (2, 0), which accepts an editor, so Return opens a new one.
    ASSERT_NE(view->getEditView(), nullptr);
    view->getEditView()->changed(1);
    drop();
    // The reset posted for this editor is still waiting when its table is gone. No expectation
    // follows: the test passes if the dispatch runs through.
    FMessenger::getGlobal()->dispatchPosted();
}

// Records the text of every value that announces itself.
class TextRecorder : public CmObject
{
public:
    void update(CmObject* subject, int32_t message) override
    {
        // Only kChanged from a UValue is recorded; other senders and messages are skipped.
        if (UValue* value = cmCast<UValue>(subject); value && message == UValue::kChanged)
        {
            FString text;
            value->toString(text);
            // An empty FString may hand out a null pointer, which std::string cannot be built
            // from, so "" is stored instead.
            texts.push_back(text.text() ? text.text() : "");
        }
    }
    std::vector<std::string> texts;
};

TEST_F(MatrixClientTest, ReturnInTheEditorCommitsAndTheEditorClosesAfterTheEvent)
{
    make(UMatrixView::kCellFocus, 3);
    // The editor is given this object's address, so it has to outlive the editor. The dispatch
    // further down closes the editor before the recorder goes out of scope.
    TextRecorder recorder;
    URect cell;
    ASSERT_TRUE(view->getCellRect(1, 1, cell));
    view->editCellText(cell, "old", &recorder, 7);
    UView* editor = view->getEditView();
    ASSERT_NE(editor, nullptr);
    // Without the focus the keys sent below would not stand for real typing.
    EXPECT_TRUE(editor->isFocused());
    // The virtual key is the capital letter plus an offset: 'n' gives 'N' + kCharacterKeyOffset.
    // The formula works for lower-case letters only.
    for (char c : std::string("new"))
        editor->onKeyDown(UKeyCode(c, uint8_t(c - 'a' + 'A' + UKeyCode::kCharacterKeyOffset), 0));
    EXPECT_TRUE(editor->onKeyDown(key(UMatrixClient::kKeyReturn)));
    // Still there: the editor is not destroyed inside its own key handler.
    EXPECT_EQ(view->getEditView(), editor);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(view->getEditView(), nullptr);
    ASSERT_FALSE(recorder.texts.empty());
    // Only the last three characters are compared, so the test accepts "new" replacing the old
    // text as well as "oldnew".
    EXPECT_EQ(recorder.texts.back().substr(recorder.texts.back().size() - 3), "new");
}

TEST_F(MatrixClientTest, DragSelectionScrollsAtMostOneStepPerInterval)
{
    // 100 rows of 20 pixels make 2000 pixels in a view 300 high, which leaves plenty to scroll.
    make(UMatrixView::kSelect | UScrollView::kVerticalBar, 100);
    // Held below the visible rows for a second.
    const int32_t below = 20 * 20;
    // The press at y = 50 hits row 2. From 10 ms to 1000 ms the pointer stays at y = 400, below
    // the view, so any scrolling in that time comes from holding still and not from movement.
    PlatformInputScript::push({at(client, 0, 1, 30, 50), at(client, 10, 1, 30, below), at(client, 1000, 1, 30, below),
                               at(client, 1010, 0, 30, below)});
    press();
    ScrollTimes times;
    view->getVerticalScrollValue()->addDependent(&times);
    client->onMouseDown(FTypes::Point(30, 50));
    // times is a local object, so it is detached before it goes out of scope.
    view->getVerticalScrollValue()->removeDependent(&times);
    ASSERT_GE(times.at.size(), 3u);
    // The lower bound shows that scrolling goes on while the pointer rests; the upper one limits
    // how many steps fit into the second.
    EXPECT_LE(times.at.size(), 11u);
    for (size_t i = 1; i < times.at.size(); i++)
        EXPECT_GE(times.at[i] - times.at[i - 1], UMatrixClient::kScrollInterval) << i;
    EXPECT_GT(view->getVerticalPosition(), 0);
    // The selection followed the rows that scrolled in.
    EXPECT_EQ(selected().front(), 2);
    // Rows 0 to 14 fill the 300 pixels at the start, so a row beyond 14 can only have been reached
    // by scrolling.
    EXPECT_GT(selected().back(), 14);
}

TEST_F(MatrixClientTest, CloseListsAnswerTheirDialog)
{
    make(UMatrixView::kSelect | UMatrixView::kClose, 3);
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyReturn)));
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyEscape)));
    EXPECT_TRUE(client->onKeyDown(key(UMatrixClient::kKeyEnter)));
    // Return and Enter both answer 1 and Escape answers -1, in the order the keys were pressed.
    EXPECT_EQ(answers->answers, (std::vector<int32_t>{1, -1, 1}));

    drop();
    make(UMatrixView::kSelect, 3);
    // Without kClose the key is left unhandled for others, and the dialog gets no further answer.
    EXPECT_FALSE(client->onKeyDown(key(UMatrixClient::kKeyReturn)));
    EXPECT_EQ(answers->answers.size(), 3u);
}

TEST_F(MatrixClientTest, TypeAheadSelectsTheNextMatchingRow)
{
    make(UMatrixView::kSelect | UMatrixView::kTypeAhead, 4);
    // Row texts the search compares with. Two of them begin with "c", so the second letter has to
    // decide.
    def->texts = {"apple", "banana", "cherry", "cranberry"};
    ASSERT_NE(client->getKeySelector(), nullptr);
    EXPECT_TRUE(client->onKeyDown(UKeyCode('c', 'C' + UKeyCode::kCharacterKeyOffset, 0)));
    EXPECT_EQ(selected(), (std::vector<int32_t>{2}));
    // The letter is added to the one before: "cr" matches row 3, whereas "r" alone would begin
    // none of the rows.
    EXPECT_TRUE(client->onKeyDown(UKeyCode('r', 'R' + UKeyCode::kCharacterKeyOffset, 0)));
    EXPECT_EQ(selected(), (std::vector<int32_t>{3}));
}

TEST_F(MatrixClientTest, DropsReachTheDefinitionOnlyWithTheOption)
{
    struct Case
    {
        uint32_t options;
        int32_t y;
        bool accepted;
        std::vector<std::pair<int32_t, int32_t>> asked;
    };
    // x = 70 lies in column 1 (60 to 119) and y = 30 in row 1; y = 200 is below the three rows and
    // is reported as (-1, -1). Three handlers are called, but the definition records two
    // questions. Without the option it is not asked at all.
    const Case cases[] = {
        {UMatrixView::kAcceptDrops, 30, true, {{1, 1}, {1, 1}}},
        {UMatrixView::kAcceptDrops, 200, false, {{-1, -1}, {-1, -1}}},
        {0, 30, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.y);
        make(c.options, 3);
        const FTypes::Point where(70, c.y);
        EXPECT_EQ(client->onDragEnter(where, nullptr), c.accepted);
        EXPECT_EQ(client->onDragOver(where, nullptr), c.accepted);
        EXPECT_EQ(client->onDrop(where, nullptr), c.options != 0 ? UView::kDropTaken : UView::kDropRefused)
            << "taken with the option, in a cell or not";
        EXPECT_EQ(def->drops, c.asked);
        drop();
    }
}

TEST_F(MatrixClientTest, ContextMenusReachTheDefinitionAndTheSelectAllView)
{
    make(UMatrixView::kSelect, 3);
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("ContextMenu"));
    // The new point is handed over with 1, as nobody here keeps it. The menu further down stays
    // with its CmRef and is passed with 0.
    message->setObject("Where", new UPoint(70, 30), 1);
    EXPECT_EQ(client->handleMessage(message.get()), 5);
    EXPECT_EQ(def->lastRow, 1);
    // The client writes the column it found back into the message, so the definition can read it
    // there.
    EXPECT_EQ(message->getInt("Column"), 1);
    message->setObject("Where", new UPoint(70, 200), 1);
    EXPECT_EQ(client->handleMessage(message.get()), 0) << "below the rows";
    // Still one message: the click below the rows did not get as far as the definition.
    EXPECT_EQ(def->messages.size(), 1u);

    USelectAllNoneView* companion = new USelectAllNoneView(view);
    view->addChild(companion);
    // The companion takes its width from the 300-pixel view it was added to.
    EXPECT_EQ(companion->getRect().right, 300);
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("menu", nullptr));
    message->setObject("ContextMenu", menu.get(), 0);
    // The message now carries the menu, to which the companion adds its two entries, one for all
    // rows and one for none.
    EXPECT_EQ(companion->handleMessage(message.get()), 2);
    EXPECT_EQ(menu->countItems(), 2);
    CmRef<FMessage> choose = CmRef<FMessage>::adopt(new FMessage("MenuSelect"));
    // A chosen entry comes back as a MenuSelect message that is told apart only by its tag.
    choose->setInt("Tag", USelectAllNoneView::kSelectAllTag);
    EXPECT_EQ(companion->handleMessage(choose.get()), 1);
    EXPECT_EQ(selected(), (std::vector<int32_t>{0, 1, 2}));
    choose->setInt("Tag", USelectAllNoneView::kSelectNoneTag);
    companion->handleMessage(choose.get());
    EXPECT_TRUE(selected().empty());
    // This message has no menu object to fill, and the companion answers -1 instead of 2.
    CmRef<FMessage> bare = CmRef<FMessage>::adopt(new FMessage("ContextMenu"));
    EXPECT_EQ(companion->handleMessage(bare.get()), -1);
}

}  // namespace
