// The editor in windows: the document window's and the panel's messages, a
// scripted edit, undo and find in an editor window (with a snapshot), the
// modal text dialog's size limits and buttons, and the find controller's
// history and settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/keys/ukeycode.h"
#include "gui/combobox/ucombobox.h"
#include "gui/controls/ucontrol.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/text/textsnapshothelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/texteditor/utexteditorbuffer.h"
#include "gui/texteditor/utexteditordialog.h"
#include "gui/texteditor/utexteditorpanel.h"
#include "gui/texteditor/utexteditorview.h"
#include "gui/texteditor/utexteditorwindow.h"
#include "gui/texteditor/utextfindconroller.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/textedit/platformmultitextedit.h"

namespace
{

// Sends a message of the given name to the view and returns its answer. Without a model the
// message carries no "Model" object at all; with one, it is lent for the length of the call.
int32_t send(UView* target, const char* name, CmObject* model = nullptr)
{
    FMessage message(name);
    if (model)
        message.setObject("Model", model, 0);
    return target->handleMessage(&message);
}

// Gives the editor a menu command directly, by tag, without opening a menu.
int32_t menu(UTextEditorView* editor, int64_t tag)
{
    FMessage message("MenuSelect");
    message.setInt("Tag", tag);
    return editor->handleMessage(&message);
}

// The returned reference keeps the buffer alive. The tests pass plain pointers to the windows, so
// they hold it in a local that outlasts them.
CmRef<UTextEditorBuffer> bufferOf(const char* text)
{
    CmRef<UTextEditorBuffer> buffer = CmRef<UTextEditorBuffer>::adopt(new UTextEditorBuffer);
    buffer->setText(text);
    return buffer;
}

// Adds nothing to its base, which supplies the window, the controller and the drawing helpers; it
// gives these tests a suite of their own.
class EditorWindowTest : public texttest::SnapshotWindow
{
};

// Uses one buffer for each window, so that the model which matches one window can serve as the
// mismatch for the other.
TEST_F(EditorWindowTest, WindowsAnswerModelCompareAndThePanelDropsTheFocus)
{
    CmRef<UTextEditorBuffer> shown = bufferOf("shown");
    CmRef<UTextEditorBuffer> other = bufferOf("other");
    UTextEditorWindow* editorWindow =
        new UTextEditorWindow(FTypes::Rect(50, 50, 350, 250), "Notes", shown.get(), 0, nullptr);
    UTextEditorPanel* panel = new UTextEditorPanel(FTypes::Rect(400, 50, 700, 250), "Panel", other.get(),
                                                   UTextEditorView::kSyncOnFocus, nullptr);
    // The casts give both list elements one type, which the loop needs to deduce its list.
    for (UWindow* w : {static_cast<UWindow*>(editorWindow), static_cast<UWindow*>(panel)})
    {
        ASSERT_NE(cmCast<UTextEditorView>(w->getFirstChild()), nullptr);
        EXPECT_EQ(w->getKeyView(), w->getFirstChild());
        // All attachment bits are set, not just some of them.
        EXPECT_EQ(w->getFirstChild()->getAttachment(), UView::kAttachMask);
    }
    // The question is answered by which buffer object is meant: 1 for the window's own, 0 for
    // another one.
    EXPECT_EQ(send(editorWindow, "ModelCompare", shown.get()), 1);
    EXPECT_EQ(send(editorWindow, "ModelCompare", other.get()), 0);
    EXPECT_EQ(send(panel, "ModelCompare", other.get()), 1);

    // The panel takes the focus from its editor on request; the document window does not.
    panel->show();
    UTextEditorView* editor = panel->getEditor();
    // The editor must hold the keys before the request; otherwise finding it without them
    // afterwards would prove nothing.
    controller->setFocusView(editor);
    ASSERT_TRUE(editor->isHandlingKeys());
    // Changes the text in the view. The buffer, which began with "other", is looked at once the
    // focus has gone.
    editor->setText("typed");
    EXPECT_EQ(send(editorWindow, "MLTEFocusBugWorkaround"), 0);
    EXPECT_EQ(send(panel, "MLTEFocusBugWorkaround"), 1);
    EXPECT_FALSE(editor->isHandlingKeys());
    EXPECT_STREQ(other->getText(), "typed");  // sync-on-focus committed

    // A window whose first child's value is no editor value never matches.
    UDocWindow* plain = new UDocWindow(FTypes::Rect(0, 0, 100, 100), 0, "plain");
    // The child has the class of a real editor, so the value's class alone must decide the answer.
    plain->addChild(new UTextEditorView(FTypes::Rect(0, 0, 10, 10), 0));
    // The temporary reference ends with this statement; after it the value lives by what the view
    // holds.
    cmCast<UTextEditorView>(plain->getFirstChild())->setValue(CmRef<UValue>::adopt(new UStringValue("x")).get());
    // The model is null here. A failed cast of the child's value also gives null, and comparing
    // the two directly would report a match, so the answer 0 shows that the class is checked
    // first.
    EXPECT_EQ(UTextEditorWindow::compareModel(plain, nullptr), 0);
    // The windows go before the two buffers, whose references end with the test.
    plain->dispose();
    panel->dispose();
    editorWindow->dispose();
}

// Drives the editor by keys, a menu command and two searches, and reads the result from the
// buffer.
TEST_F(EditorWindowTest, ScriptedEditUndoAndFindChangeTheBuffer)
{
    CmRef<UTextEditorBuffer> buffer = bufferOf("The quick fox\rjumps over the fox");
    UFont font = schemeFont(1, 13, UColor::UColorRGB16(0, 0, 0));
    UTextEditorWindow* editorWindow =
        new UTextEditorWindow(FTypes::Rect(60, 60, 360, 200), "Notes", buffer.get(), UTextEditorView::kWordWrap, &font);
    editorWindow->show();
    editorWindow->setDeferDrawing(false);
    UTextEditorView* editor = editorWindow->getEditor();
    controller->setFocusView(editor);
    // The caret goes to the start so that the typed characters land in front of the text.
    editor->setCaret(0);
    // The keys go through the controller to its focus view, the path of real key presses, instead
    // of being set in the editor.
    for (char c : std::string("A "))
        controller->routeKeyDown(UKeyCode(c));
    controller->routeKeyDown(UKeyCode('x'));
    // Undo takes back the last key alone: "A " is still at the front of the buffer's text below.
    EXPECT_EQ(menu(editor, UTextEditorView::kUndoTag), 1);  // the x goes again
    // The first search starts at 0 and finds the first "fox" at 12; find() repeats it from there
    // and reaches the second.
    EXPECT_TRUE(editor->findText("fox", 0));
    EXPECT_TRUE(editor->find());
    // The buffer has to fetch text and selection from the view before they are read, as this
    // editor is made without sync-on-focus.
    buffer->pullFromView();
    EXPECT_STREQ(buffer->getText(), "A The quick fox\rjumps over the fox");
    // Counted in the edited text: "A " takes 2 places, "The quick fox" 13, the line break 1 and
    // "jumps over the " 15, so the second "fox" starts at 31.
    EXPECT_EQ(buffer->getCursor(), 31);  // the second fox is selected
    EXPECT_TRUE(drawWhole(editorWindow));
    editorWindow->dispose();
}

// The find controller keeps its history and options in a group of the process-wide default pool.
// This fixture fills and reads that group directly, so that the tests can check what was loaded
// and what was stored.
class FindControllerTest : public texttest::SnapshotWindow
{
protected:
    void TearDown() override
    {
        // The pool outlives the test; a group left behind would hand its history and options to
        // the next one.
        FDefaultPool::get()->removeGroup(kGroup, 0);
        texttest::SnapshotWindow::TearDown();
    }
    // Stores a history of count texts, "entry 0" first, as an earlier session would have left it.
    // It must run before the controller that is to load it is made.
    static void storeHistory(int32_t count)
    {
        CmLinkedList* list = new CmLinkedList;
        // Nothing here keeps the strings appended below, so the list has to own them.
        list->setOwnership(CmContainer::kOwned);
        for (int32_t i = 0; i < count; ++i)
            list->append(new CmString(("entry " + std::to_string(i)).c_str()));
        FDefaultPool::get()->getGroup(kGroup, 0, true)->setObject("FindHistory", list);
    }
    // Reads the stored history in its order. A missing list gives the same empty result as an
    // empty one.
    static std::vector<std::string> stored()
    {
        std::vector<std::string> texts;
        CmLinkedList* list = cmCast<CmLinkedList>(
            FDefaultPool::get()->getGroup(kGroup, 0, true)->getObject("FindHistory", "CmLinkedList"));
        // With no list the node starts as null and the loop does not run.
        for (const CmLinkedList::Node* node = list ? list->getHead() : nullptr; node; node = node->next)
            texts.push_back(cmCast<CmString>(node->element)->text());
        return texts;
    }
    static constexpr const char* kGroup = "Find Test";
};

// Starts from 40 stored entries, searches twice and closes, following the history's order and
// length through each step.
TEST_F(FindControllerTest, HistoryOffersAtMost31AndClosingStoresTheList)
{
    storeHistory(40);
    // Stored before the controller is made, which takes it over as matchCase; the whole-word
    // option is not stored and so starts at 0.
    FDefaultPool::get()->setInt64(kGroup, "Match Case", 1);
    CmRef<UTextEditorBuffer> buffer = bufferOf("entry 5 and Entry 5");
    UTextEditorWindow* editorWindow =
        new UTextEditorWindow(FTypes::Rect(60, 60, 360, 200), "Notes", buffer.get(), 0, nullptr);
    // The search needs a view that shows the buffer, so the editor window is opened before the
    // controller searches.
    editorWindow->show();
    CmRef<UTextFindConroller> find = CmRef<UTextFindConroller>::adopt(new UTextFindConroller(buffer.get(), kGroup));
    UStringListValue* history = cmCast<UStringListValue>(find->getValue("history"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->getCount(), 31);
    FString text;
    find->getValue("findText")->toString(text);
    EXPECT_STREQ(text.text(), "entry 0");
    EXPECT_EQ(find->getValue("matchCase")->getValue(), 1);
    EXPECT_EQ(find->getValue("matchWholeWord")->getValue(), 0);

    // Searching a text of the history moves it to the front.
    find->getValue("findText")->fromString("entry 5");
    // Tells the controller of the change directly, so the search has run when this call returns.
    find->update(find->getValue("findText"), UValue::kChanged);
    // The entry is moved, not added a second time: 5, 0, 1, 2, 3, 4, 6 and so on to 30, still 31
    // in all.
    EXPECT_EQ(history->getCount(), 31);
    EXPECT_STREQ(history->getStringAt(0), "entry 5");
    EXPECT_STREQ(history->getStringAt(1), "entry 0");
    // Starting values that no selection has, so that an untouched result would fail the checks.
    int32_t start = -1, end = -1;
    // The first match is at the start of the text, and "entry 5" is 7 characters long: 0 to 7.
    editorWindow->getEditor()->getSelection(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 7);
    // "Find Next" with match case: the capitalised one is skipped.
    find->getValue("findNext")->setValue(1);
    find->update(find->getValue("findNext"), UValue::kChanged);
    editorWindow->getEditor()->getSelection(start, end);
    // "Entry 5" starts at 12. A search blind to case would have gone there; the selection still
    // starts at 0.
    EXPECT_EQ(start, 0);

    // Closing stores the list as it is then, and the options.
    UDocWindow* dialogWindow = new UDocWindow(FTypes::Rect(0, 0, 320, 90), 0, "Find");
    // Gives the controller a window to close. Without one, close() stores nothing.
    dialogWindow->setController(find.get());
    dialogWindow->show();
    find->getValue("matchWholeWord")->setValue(1);
    find->getValue("close")->setValue(1);
    find->update(find->getValue("close"), UValue::kChanged);
    // Read before the events are processed, so the list must have been stored during the close
    // call itself.
    const std::vector<std::string> kept = stored();
    ASSERT_EQ(kept.size(), 31u);
    EXPECT_EQ(kept[0], "entry 5");
    // Moving entry 5 to the front shifts just the entries before it, so entry 30 still stands at
    // index 30.
    EXPECT_EQ(kept[30], "entry 30");
    int64_t wholeWord = 0;
    EXPECT_TRUE(FDefaultPool::get()->getInt64(kGroup, "Match Whole Word", &wholeWord));
    EXPECT_EQ(wholeWord, 1);
    controller->processEvents();  // the posted close releases the window
    editorWindow->dispose();
}

// Covers a controller without stored settings, without a view on its buffer and without a window.
TEST_F(FindControllerTest, AnswersModelCompareAndNeedsAViewToSearch)
{
    CmRef<UTextEditorBuffer> buffer = bufferOf("text");
    CmRef<UTextEditorBuffer> other = bufferOf("other");
    CmRef<UTextFindConroller> find = CmRef<UTextFindConroller>::adopt(new UTextFindConroller(buffer.get(), kGroup));
    EXPECT_TRUE(stored().empty());  // a new list was stored
    FMessage compare("ModelCompare");
    compare.setObject("Model", buffer.get(), 0);
    EXPECT_EQ(find->handleMessage(&compare), 1);
    // The same message is used again; the new object takes the place of the old one under "Model".
    compare.setObject("Model", other.get(), 0);
    EXPECT_EQ(find->handleMessage(&compare), 0);
    find->getValue("findText")->fromString("text");
    EXPECT_FALSE(find->find(true));  // no view shows the buffer
    // A search that could not run leaves its text out of the history.
    EXPECT_EQ(cmCast<UStringListValue>(find->getValue("history"))->getCount(), 0);
    find->close();  // no window: nothing stored
    EXPECT_TRUE(stored().empty());
}

// The find dialog opens in a window of its own, a child window of the given
// parent or else of the desktop, with the find text's field as the window's
// key view, which takes the focus as the window is activated.
TEST_F(FindControllerTest, TheFindDialogOpensAsAChildWindowWithTheFindFieldAsKeyView)
{
    // The find text's field is a combo box, whose skin class the start-up
    // hook registers.
    startuptables::runInitializer("UComboBox");
    CmRef<UTextEditorBuffer> buffer = bufferOf("text");
    CmRef<UTextFindConroller> find = CmRef<UTextFindConroller>::adopt(new UTextFindConroller(buffer.get(), kGroup));
    // Runs once without a parent and once with the fixture's window; the casts give null and
    // window one type.
    for (UWindow* parent : {static_cast<UWindow*>(nullptr), static_cast<UWindow*>(window)})
    {
        SCOPED_TRACE(parent ? "with a parent" : "without a parent");
        auto* dialog = cmCast<UWindow>(UTextFindConroller::showFindDialog(find.get(), parent, nullptr));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getParentWindow(), parent ? parent : UDesktop::get());
        auto* field = cmCast<UControl>(dialog->getKeyView());
        ASSERT_NE(field, nullptr);
        // Field and controller share one value object, so what is typed is the controller's find
        // text without copying.
        EXPECT_EQ(field->getValue(), find->getValue("findText"));
        EXPECT_EQ(controller->getFocusView(), field) << "the window was activated on its key view";
        dialog->close();
        // The close is posted. Processing it here lets the first dialog go before the same
        // controller opens the second.
        controller->processEvents();
    }
}

// The measurer is a member, so it exists before the test body makes a dialog and lasts until the
// body is done.
class TextEditorDialogTest : public dialogtest::DialogFixture
{
protected:
    texttest::FixedMeasurer measurer;
};

TEST_F(TextEditorDialogTest, OkCommitsCancelKeepsAndTheSizeHasAFloor)
{
    // The same dialog runs twice, left by OK the first time and by Cancel the second.
    for (bool accept : {true, false})
    {
        UTextEditorDialog* dialog = new UTextEditorDialog(FTypes::Rect(0, 0, 300, 200), "Edit", 0);
        FTypes::Rect limits;
        // The smallest size comes back in left and top: 200 wide and 150 high.
        dialog->getSizeLimits(limits);
        EXPECT_EQ(limits.left, 200);
        EXPECT_EQ(limits.top, 150);
        // The dialog was made with options 0, so it adds the border itself. The mask leaves other
        // options out of the comparison.
        EXPECT_EQ(dialog->getEditor()->getOptions() & UTextEditorView::kBorder, UTextEditorView::kBorder);
        dialog->setText("before");
        const uint64_t now = PlatformClock::nowNanos() / 1000000;
        // runModal returns only when the dialog is closed, so the typing and the button press are
        // queued beforehand and run inside its event loop, 50 ms on.
        at(now + 50,
           [&]
           {
               dialog->getEditor()->setText("after");
               UControl* button = UModalDialog::findControlByTag(dialog, accept ? 1 : -1);
               ASSERT_NE(button, nullptr);
               button->getValue()->setValueAndNotify(1);
           });
        dialog->runModal();
        EXPECT_EQ(dialog->isCancelled(), !accept);
        // Both rounds give "after": cancelling does not bring back "before". What tells the two
        // apart is isCancelled, which a caller has to ask before using the text.
        EXPECT_STREQ(dialog->getText(), "after");
        dialog->dispose();
        // Empties the event loop and the queued actions, so that nothing of this round reaches the
        // next dialog.
        PlatformEventLoop::reset();
        actions.clear();
    }
}

}  // namespace
