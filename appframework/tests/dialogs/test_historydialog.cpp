// The undo history dialog: the rows, their shading and the line drawn on a
// recording device; the line moved by keys and by a scripted drag, undoing
// and redoing exactly the rows it passes; a busy processor; the dialog
// opened by the processor by class name, closed by the history command and
// by OK; and its picture compared with snapshots/history.png.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/actionhistory/gactionstackdef.h"
#include "appframework/actionhistory/gactionstackdialog.h"
#include "appframework/actionhistory/gactionstackview.h"
#include "appframework/actionhistory/ustackview.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/controls/ucontrol.h"
#include "gui/keys/ukeycode.h"
#include "gui/scroll/uscale.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tests/commands/commandtesthelpers.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

using namespace dialogtest;

// Actions performed on the processor write to a shared log when they are undone or redone: "ub" is
// the undo of b and "rb" its redo. The tests move the dialog's line and read from the log which
// actions ran, and in what order.
class HistoryDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        processor = CmRef<GActionProcessor>::adopt(new GActionProcessor);
    }
    void TearDown() override
    {
        // Dropped before the base fixture takes down what it set up.
        processor = nullptr;
        DialogFixture::TearDown();
    }

    // Performs the actions "a", "b", ... (n of them), then undoes `undone`.
    void perform(int32_t n, int32_t undone)
    {
        for (int32_t i = 0; i < n; i++)
        {
            const std::string id(1, char('a' + i));
            // The local reference ends with the loop pass; from then on the processor's stacks
            // keep the action alive.
            CmRef<GAction> action = CmRef<GAction>::adopt(newLoggedAction(log, id, "Command"));
            // The title equals the id used in the log, so rows and log entries can be matched by
            // letter.
            action->setTitle(id.c_str());
            processor->performAction(action.get());
        }
        for (int32_t i = 0; i < undone; i++)
            processor->undo();
        // Forgets what the preparation logged, so that the log afterwards holds just what the
        // dialog or its table caused.
        log.clear();
    }
    // The titles of the rows, top to bottom.
    static std::vector<std::string> rowTitles(GActionStackDef& def)
    {
        std::vector<std::string> titles;
        for (int32_t row = 0; row < def.getRowCount(); row++)
            titles.push_back(def.actionAt(row)->getTitle().text());
        return titles;
    }
    // A shown dialog on the processor (not run).
    GActionStackDialog* shownDialog()
    {
        // Returned as a plain pointer; the calling test has to end it with dispose().
        auto* dialog = new GActionStackDialog(processor.get());
        dialog->show();
        dialog->setDeferDrawing(false);
        return dialog;
    }
    // The reference belongs to the dialog's view and must not be kept beyond dispose().
    static GActionStackDef& defOf(GActionStackDialog* dialog) { return *dialog->getStackView()->getStackDef(); }

    CmRef<GActionProcessor> processor;
    Log log;
};

TEST_F(HistoryDialogTest, RowsShowRedoThenUndoStackNewestFirstShadedAroundOneBlueLine)
{
    // Performing a, b, c and undoing once leaves c on the redo stack and b, a on the undo stack.
    // The position is the lowest undone row, here 0, and would be -1 with nothing undone.
    perform(3, 1);
    GActionStackDef def(processor.get());
    EXPECT_EQ(def.getPosition(), 0);
    EXPECT_EQ(rowTitles(def), (std::vector<std::string>{"c", "b", "a"}));
    // An index past either end gives null instead of an action.
    EXPECT_EQ(def.actionAt(3), nullptr);
    EXPECT_EQ(def.actionAt(-1), nullptr);

    struct Case
    {
        int32_t row;
        int32_t shade;
        // Two cells draw the same line: row 0 at its bottom edge and row 1 at its top edge, both
        // at y 20. Row 2 covers 40 to 60 and does not touch it.
        int32_t lineY;  // -1: no line
    } cases[] = {
        {0, GActionStackDef::kUndoneColor, 20},
        {1, GActionStackDef::kDoneColor, 20},
        {2, GActionStackDef::kDoneColor, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.row);
        for (int32_t column : {0, 1})
        {
            RecordingDrawDevice device;
            const URect cell(column * 100, c.row * 20, column * 100 + 100, c.row * 20 + 20);
            def.drawCell(device, cell, column, c.row);
            const auto fills = device.callsNamed("setBrushNamedColor");
            // Each cell is filled once, in one shade, so that shades cannot overlay each other
            // where the two halves meet.
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_EQ(fills[0].arguments[0], c.shade);
            ASSERT_EQ(device.callsNamed("fillRect").size(), 1u);
            const auto lines = device.callsNamed("lineTo");
            if (c.lineY < 0)
            {
                EXPECT_TRUE(lines.empty());
                // A row away from the line has no pen calls to check.
                continue;
            }
            const auto pens = device.callsNamed("setPen");
            ASSERT_EQ(pens.size(), 1u);
            EXPECT_EQ(pens[0].arguments[1], 2) << "pen width";
            EXPECT_EQ(uint32_t(pens[0].arguments[2]), 0x0000FFu) << "blue";
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(device.callsNamed("moveTo")[0].arguments, (std::vector<int32_t>{column * 100, c.lineY}));
            // The recorded lineTo holds start and end point, four numbers, so this also proves
            // that the line crosses the full width of the cell.
            EXPECT_EQ(lines[0].arguments, (std::vector<int32_t>{column * 100, c.lineY, column * 100 + 100, c.lineY}));
        }
    }
    // The title goes in column 0; a missing row or another column draws nothing.
    RecordingDrawDevice device;
    // Row 1 is b, the newest action not undone.
    def.drawCell(device, URect(0, 0, 100, 20), 0, 1);
    ASSERT_FALSE(device.callsNamed("drawText").empty());
    EXPECT_EQ(device.callsNamed("drawText")[0].text, "b");
    RecordingDrawDevice nothing;
    // Three rows exist, so row 3 is past the end; the next call uses column 2, while the
    // definition draws columns 0 and 1.
    def.drawCell(nothing, URect(0, 60, 100, 80), 0, 3);
    def.drawCell(nothing, URect(200, 0, 300, 20), 2, 0);
    EXPECT_TRUE(nothing.getCalls().empty());
}

TEST_F(HistoryDialogTest, KeysMoveTheLineAndUndoOrRedoOnlyAsFarAsTheRowsGo)
{
    struct Case
    {
        const char* name;
        int32_t performed, undone;
        uint8_t key;
        // The lowest undone row after the key, or -1 when all is done. For PgDown, five actions
        // with one undone put the line at row 0; the four rows below are undone and it ends at 4.
        int32_t position;
        // Entries in the order they happen. With six performed and four undone, PgUp redoes c, d,
        // e, f, the action undone last coming first.
        Log log;
    } cases[] = {
        {"PgDown with four rows below undoes four", 5, 1, UMatrixClient::kKeyPageDown, 4, {"ud", "uc", "ub", "ua"}},
        {"PgUp redoes at most what is undone", 6, 4, UMatrixClient::kKeyPageUp, -1, {"rc", "rd", "re", "rf"}},
        {"End undoes everything", 3, 0, UMatrixClient::kKeyEnd, 2, {"uc", "ub", "ua"}},
        {"Home redoes everything", 3, 2, UMatrixClient::kKeyHome, -1, {"rb", "rc"}},
        {"Down undoes one", 3, 1, UMatrixClient::kKeyDown, 1, {"ub"}},
        {"Up redoes one", 3, 2, UMatrixClient::kKeyUp, 0, {"rb"}},
        {"Down at the last row does nothing", 3, 3, UMatrixClient::kKeyDown, 2, {}},
        {"Home with everything done does nothing", 3, 0, UMatrixClient::kKeyHome, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The processor is shared by the cases, so the stacks of the previous one must be emptied
        // before new actions are performed.
        processor->clear();
        perform(c.performed, c.undone);
        GActionStackDialog* dialog = shownDialog();
        UStackView* table = dialog->getStackView()->getTable();
        // True is expected in the cases that move nothing as well: the key is taken even at the
        // end of the rows.
        EXPECT_TRUE(table->onKeyDown(UKeyCode(0, c.key, UKeyCode::kShift))) << "modifiers are ignored";
        EXPECT_EQ(defOf(dialog).getPosition(), c.position);
        EXPECT_EQ(log, c.log);
        // The rule that ties the line to the processor: rows 0 to position are the undone ones, so
        // the redo stack holds position + 1 actions.
        EXPECT_EQ(processor->getRedoStack().getCount(), c.position + 1) << "the line matches the stacks";
        EXPECT_FALSE(table->onKeyDown(UKeyCode('x', 0, 0))) << "other keys are not taken";
        dialog->dispose();
    }
}

TEST_F(HistoryDialogTest, ADetachedTableTakesTheKeyButMovesNothingAndABusyProcessorKeepsLineAndStacks)
{
    perform(3, 0);
    {
        // The view is not part of a window here, unlike the table in a shown dialog.
        CmRef<GActionStackView> view = CmRef<GActionStackView>::adopt(new GActionStackView(processor.get()));
        EXPECT_TRUE(view->getTable()->onKeyDown(UKeyCode(0, UMatrixClient::kKeyEnd, 0)));
        EXPECT_EQ(view->getStackDef()->getPosition(), -1);
        EXPECT_TRUE(log.empty());
    }
    GActionStackDef def(processor.get());
    // A busy processor refuses to undo. Asking for row 2 would take three undos; as none happens,
    // the position has to stay at -1 and not at the row asked for.
    processor->setBusy(true);
    def.setPosition(2);
    EXPECT_EQ(def.getPosition(), -1) << "a refused undo leaves the line where the stacks are";
    EXPECT_TRUE(log.empty());
    processor->setBusy(false);
    // Far past the three rows, so it ends at row 2, which means undoing c, b and a once the
    // processor is free again.
    def.setPosition(99);
    EXPECT_EQ(def.getPosition(), 2) << "clamped to the last row";
    EXPECT_EQ(log, (Log{"uc", "ub", "ua"}));
}

TEST_F(HistoryDialogTest, DraggingTheLineUndoesOrRedoesExactlyTheRowsPassedInOrder)
{
    struct Case
    {
        const char* name;
        int32_t undone;
        // In the cells, in row heights: 2.75 is the lower part of row 2.
        double pressY, dragY;
        // The line snaps to the nearest row edge, and the position is that edge minus one.
        // Released at 2.75 it goes to edge 3, position 2; at 0.2 to edge 0, position -1; a press
        // at 1.6 goes to edge 2, position 1.
        int32_t position;
        Log log;
    } cases[] = {
        // From below the third row to above the first: three redos.
        {"up over three rows", 3, 2.75, 0.2, -1, {"rb", "rc", "rd"}},
        // From the top of row 0 to the lower half of row 2: undo three.
        {"down over three rows", 0, 0.1, 2.75, 2, {"ud", "uc", "ub"}},
        {"a press without move snaps to the nearer edge", 0, 1.6, 1.6, 1, {"ud", "uc"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        processor->clear();
        perform(4, c.undone);
        GActionStackDialog* dialog = shownDialog();
        UStackView* table = dialog->getStackView()->getTable();
        UMatrixClient* client = table->getMatrixClient();
        const double rowHeight = table->getRowHeight();
        const auto screenOf = [client, rowHeight](double rows)
        {
            // Turns rows into pixels inside the cell area. With rows 20 high, 2.75 would give y
            // 55.
            FTypes::Point point(30, int32_t(rows * rowHeight));
            client->localToScreen(point);
            return point;
        };
        const FTypes::Point start = screenOf(c.pressY);
        const FTypes::Point end = screenOf(c.dragY);
        const uint64_t now = PlatformClock::nowNanos() / 1000000;
        // Press, move with the button still down, and release, spaced in time. The points are
        // screen positions, which is why they were converted above.
        PlatformInputScript::push(
            {{now + 1, 1, start.x, start.y, 0}, {now + 20, 1, end.x, end.y, 0}, {now + 40, 0, end.x, end.y, 0}});
        // Plays the script up to its first event, so the button already counts as pressed when the
        // table is told of the click. The move and the release stay for the table's own tracking.
        while (PlatformInputScript::remaining() == 3)
            PlatformInputScript::advance();
        FTypes::Point local = start;
        // The handler expects the point relative to the table, whereas it was worked out relative
        // to the cell area; the screen position links the two.
        table->screenToLocal(local);
        // Follows the drag until the release before it returns, so position and log can be checked
        // at once.
        table->onMouseDown(local);
        EXPECT_EQ(defOf(dialog).getPosition(), c.position);
        EXPECT_EQ(log, c.log);
        // Nothing may be left over, which shows that the tracking ran through to the release.
        EXPECT_EQ(PlatformInputScript::remaining(), 0);
        dialog->dispose();
    }
}

TEST_F(HistoryDialogTest, AClickOnAnEmptyTableIsTakenAndChangesNothing)
{
    perform(2, 0);
    GActionStackDialog* dialog = shownDialog();
    UStackView* table = dialog->getStackView()->getTable();
    // The processor still has two actions to undo, so a click wrongly turned into a position would
    // show up in the log.
    table->setRowCount(0);
    UMatrixClient* client = table->getMatrixClient();
    FTypes::Point point(30, 5);
    client->localToScreen(point);
    const uint64_t now = PlatformClock::nowNanos() / 1000000;
    // Pushed before the next line converts the point in place, because the script needs the screen
    // position.
    PlatformInputScript::push({{now + 1, 1, point.x, point.y, 0}, {now + 20, 0, point.x, point.y, 0}});
    table->screenToLocal(point);
    EXPECT_TRUE(table->onMouseDown(point));
    EXPECT_TRUE(log.empty());
    dialog->dispose();
}

TEST_F(HistoryDialogTest, TheProcessorOpensTheDialogByNameAndTheHistoryCommandOrOkClosesIt)
{
    // Both stacks empty: no dialog at all (a modal run would trip the guard).
    processor->showHistory();
    // With nothing to show, showHistory() has to return at once.
    EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);

    perform(3, 1);
    struct Case
    {
        const char* name;
        bool byCommand;
    } cases[] = {{"history command", true}, {"OK button", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GActionStackDialog* seen = nullptr;
        // Read inside the scheduled step, since the flag is set only while the dialog is open and
        // is cleared by the time showHistory() returns.
        bool allowedWhileOpen = false;
        at(PlatformClock::nowNanos() / 1000000 + 50,
           [&]
           {
               seen = cmCast<GActionStackDialog>(UDesktop::get()->getFrontModalWindow());
               ASSERT_NE(seen, nullptr);
               allowedWhileOpen = UWindow::getAllowCloseInModal();
               EXPECT_STREQ(seen->getName().text(), "Edit History");
               // The view with a margin on either side; the height adds the button row and a third
               // margin.
               EXPECT_EQ(seen->getWidth(), GActionStackView::kWidth + 2 * kMargin);
               EXPECT_EQ(seen->getHeight(), GActionStackView::kHeight + 3 * kMargin + kButtonHeight);
               // Two actions are done and one is undone, so the line lies below row 0.
               EXPECT_EQ(defOf(seen).getPosition(), 0);
               if (c.byCommand)
               {
                   seen->setDeferDrawing(false);
                   seen->invalidate();
                   seen->redraw();
                   EXPECT_TRUE(testsupport::matchesSnapshot("history", [&](const char* path)
                                                            { return seen->getNativeWindow()->writePng(path); }));
                   // Another command is not taken.
                   CmRef<GAction> other = CmRef<GAction>::adopt(new GAction("Edit", "Undo"));
                   CmRef<FMessage> notOurs = CmRef<FMessage>::adopt(new FMessage("Interpret"));
                   // The command travels as the "Action" object of an Interpret message. Edit/Undo
                   // must leave the dialog running, and only Edit/History is answered with 1 and
                   // closes it.
                   notOurs->setObject("Action", other.get(), 0);
                   EXPECT_NE(seen->handleMessage(notOurs.get()), 1);
                   EXPECT_TRUE(seen->isModalRunning());
                   CmRef<GAction> history = CmRef<GAction>::adopt(new GAction("Edit", "History"));
                   CmRef<FMessage> interpret = CmRef<FMessage>::adopt(new FMessage("Interpret"));
                   interpret->setObject("Action", history.get(), 0);
                   EXPECT_EQ(seen->handleMessage(interpret.get()), 1);
               }
               else
               {
                   UControl* ok = UModalDialog::findControlByTag(seen, GActionStackDialog::kOkTag);
                   ASSERT_NE(ok, nullptr);
                   // Pressing OK by its value is the second way to end the modal run.
                   ok->getValue()->setValueAndNotify(ok->getValue()->getMax());
               }
           });
        // Blocks until the step scheduled above has closed the dialog.
        processor->showHistory();
        EXPECT_NE(seen, nullptr);
        EXPECT_TRUE(allowedWhileOpen);
        EXPECT_FALSE(UWindow::getAllowCloseInModal()) << "cleared when the dialog goes";
        // The event loop and the fixture's list of actions are cleared, so that the OK case starts
        // without anything from the first.
        PlatformEventLoop::reset();
        actions.clear();
    }
}

}  // namespace
