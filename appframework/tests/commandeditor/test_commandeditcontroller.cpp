// The key-command editor's controller on its skin template: binding a typed
// key (asking before taking it from another command), resetting one command,
// macros (one empty macro at a time, refused steps, inserting before the
// focused step), the wildcard search with its wrap, the stored preset with
// the storage filter, and the dialog's open and close messages.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "appframework/commandeditor/gcommandeditcontroller.h"
#include "appframework/commandeditor/gcommandinformer.h"
#include "appframework/commandeditor/gmacrocommandinformer.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "appframework/tests/commandeditor/commandeditortesthelpers.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/values/uvalue.h"

namespace
{

using namespace commandeditortest;

// Drives the controller through its named values, as the controls of the dialog would, and reads
// the outcome from the manager, the key list and the viewers.
class CommandEditControllerTest : public EditorFixture
{
protected:
    // Sets 1 and then 0, like a button that springs back. An unknown name fails the test with that
    // name in the message.
    void press(const char* name)
    {
        UValue* value = controller->getValues().getValue(name);
        ASSERT_NE(value, nullptr) << name;
        value->setValueAndNotify(1);
        value->setValueAndNotify(0);
    }
    std::string text(const char* name)
    {
        FString out;
        controller->getValues().getValue(name)->toString(out);
        return out.text() ? out.text() : "";
    }
    // Reads the rows the user sees, to be compared with keysOf, which reads the manager.
    std::vector<std::string> keyRows()
    {
        std::vector<std::string> rows;
        for (int32_t row = 0; row < controller->getKeyList()->getCount(); row++)
            rows.push_back(controller->getKeyList()->getString(row).text());
        return rows;
    }
    std::string focusName(FakeViewer& viewer, GTree* tree)
    {
        return viewer.focus ? tree->getEntryName(viewer.focus) : "";
    }
    // A command that is not a macro casts to null and gives an empty list.
    std::vector<std::string> stepsOf(GCommand* macro)
    {
        std::vector<std::string> steps;
        GMacroCommand* commands = cmCast<GMacroCommand>(macro);
        for (int32_t index = 0; commands && index < commands->getStepCount(); index++)
            steps.push_back(commands->getStep(index)->getName().text());
        return steps;
    }

    // Answers the alerts from a script and records their texts, so tests can check both what was
    // asked and how often.
    filedialogtest::ScriptedDialogs dialogs;
};

TEST_F(CommandEditControllerTest, AssigningAKeyBoundElsewhereAsksAndMovesItOnlyOnAssign)
{
    GCommandEditController& edit = editor();
    ASSERT_NE(edit.getKeyInput(), nullptr);
    ASSERT_NE(edit.getKeyList(), nullptr);
    // Redo starts without a key and, as the selected command, is the one that "assignKeyCommand"
    // works on.
    select("Edit", "Redo");
    const std::vector<std::string> undoKeys = keysOf("Edit", "Undo");
    ASSERT_EQ(undoKeys.size(), 1u);
    const std::string commandZ = undoKeys[0];

    // The command was registered with "Z" and is found with "z", so the letter's case does not
    // matter. Typing the key shows its present owner and changes no binding.
    edit.getKeyInput()->onKeyDown(UKeyCode('z', 0, UKeyCode::kCommand));
    EXPECT_EQ(text("assignedCommand"), "Edit - Undo");

    struct Case
    {
        int32_t answer;  // 1 "Assign", 2 "Cancel"
        std::vector<std::string> undo;
        std::vector<std::string> redo;
        const char* assigned;
        size_t alerts;
    };
    // The cases build on each other. Cancel leaves the key with Undo, Assign moves it to Redo, and
    // the third press finds it already there, so the alert count stays at 2.
    const Case cases[] = {
        {2, {commandZ}, {}, "Edit - Undo", 1},
        {1, {}, {commandZ}, "Edit - Redo", 2},
        // The key is this command's now: nothing is asked or changed.
        {2, {}, {commandZ}, "Edit - Redo", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        dialogs.alertAnswers = {c.answer};
        press("assignKeyCommand");
        EXPECT_EQ(keysOf("Edit", "Undo"), c.undo);
        EXPECT_EQ(keysOf("Edit", "Redo"), c.redo);
        EXPECT_EQ(text("assignedCommand"), c.assigned);
        // Redo is still selected, so the key list must show exactly its bindings after each press.
        EXPECT_EQ(keyRows(), c.redo);
        EXPECT_EQ(dialogs.alerts.size(), c.alerts);
    }
    EXPECT_EQ(dialogs.alerts[0], "\"" + commandZ +
                                     "\" is already used as key command by \"Edit->Undo\".\nDo you want to reassign "
                                     "this existing key command?");
    EXPECT_TRUE(edit.isModified());
}

TEST_F(CommandEditControllerTest, ResetCurrentTakesTheDefaultKeysBackAndLeavesACommandWithoutDefaultsBare)
{
    GCommandEditController& edit = editor();
    const std::vector<std::string> saveKeys = keysOf("File", "Save");
    // The two keys are Command+S from the table and the second default that FilledManager adds.
    ASSERT_EQ(saveKeys.size(), 2u);
    const std::vector<std::string> openKeys = keysOf("File", "Open");

    // Command+S goes to Open, Pencil gets a key of its own.
    select("File", "Open");
    edit.getKeyInput()->onKeyDown(UKeyCode('s', 0, UKeyCode::kCommand));
    dialogs.alertAnswers = {1};
    press("assignKeyCommand");
    select("Tools", "Pencil");
    edit.getKeyInput()->onKeyDown(UKeyCode('p', 0, UKeyCode::kOption));
    // This key has no owner, so it is bound without a question and needs no scripted answer.
    press("assignKeyCommand");
    // Save has lost Command+S to Open and keeps its other key.
    ASSERT_EQ(keysOf("File", "Save").size(), 1u);
    ASSERT_EQ(keysOf("Tools", "Pencil").size(), 1u);

    // Counted after the assignments, so the last check shows that neither reset asked anything,
    // even though one takes a key from Open.
    const size_t asked = dialogs.alerts.size();
    select("File", "Save");
    press("resetCurrent");
    std::vector<std::string> save = keysOf("File", "Save");
    std::vector<std::string> expected = saveKeys;
    // Sorted on both sides, because a key that was taken and given back may return at another
    // position.
    std::sort(save.begin(), save.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(save, expected);
    // Open is back to its own key: resetting Save took Command+S away from it again.
    EXPECT_EQ(keysOf("File", "Open"), openKeys);
    select("Tools", "Pencil");
    press("resetCurrent");
    // With no default keys to restore, the reset just removes Pencil's own key.
    EXPECT_TRUE(keysOf("Tools", "Pencil").empty());
    EXPECT_EQ(dialogs.alerts.size(), asked);
}

TEST_F(CommandEditControllerTest, MacrosStartEmptyOnceRefuseUndoAndTakeStepsBeforeTheFocusedOne)
{
    GCommandEditController& edit = editor();
    GTree* macroTree = edit.getMacroInformer()->getTree();
    // Pressed twice on purpose. The first macro is still empty at the second press, so no second
    // one is made and the name is put up for editing just once.
    press("newMacro");
    press("newMacro");
    const GCommandCategory* macros = filled.manager.findCategory("Macro");
    ASSERT_NE(macros, nullptr);
    ASSERT_EQ(macros->getCommandCount(), 1);
    GCommand* macro = macros->getCommand(0);
    EXPECT_EQ(macroViewer.renamed, 1);
    EXPECT_EQ(focusName(macroViewer, macroTree), macro->getTitle().text());

    // Undo is refused with a note; nothing is added.
    select("Edit", "Undo");
    press("addToMacro");
    // The alert list must hold this one text, so the two presses of "newMacro" were silent as
    // well.
    EXPECT_EQ(dialogs.alerts, std::vector<std::string>{"This command is not allowed to be used in a macro!"});
    EXPECT_TRUE(stepsOf(macro).empty());

    // The macro focused: appended. A step focused: inserted before it.
    select("File", "Save");
    press("addToMacro");
    select("Transport", "Stop");
    press("addToMacro");
    // The macro stays the target after the first addition, so Stop lands behind Save.
    EXPECT_EQ(stepsOf(macro), (std::vector<std::string>{"Save", "Stop"}));
    GTreeEntry* macroEntry = macroTree->findEntry(macro);
    ASSERT_NE(macroEntry, nullptr);
    EXPECT_TRUE(macroEntry->hasFlag(GTreeEntry::kExpanded));
    // Child 1 is Stop. The new step takes its index, which turns Save, Stop into Save, Play, Stop.
    macroViewer.selectEntry(macroEntry->childAt(1));
    select("Transport", "Play");
    press("addToMacro");
    EXPECT_EQ(stepsOf(macro), (std::vector<std::string>{"Save", "Play", "Stop"}));
    ASSERT_NE(macroViewer.focus, nullptr);
    // The focus moves to the step just inserted.
    EXPECT_EQ(macroViewer.focus->getDataObject(), filled.manager.findCommand("Transport", "Play"));

    // A macro with steps is no longer waiting: the next press finds it under
    // its name again. Deleting a step selects its previous sibling.
    press("newMacro");
    EXPECT_EQ(macros->getCommandCount(), 1);
    // Loads the steps as children of the macro's entry, which childAt(1) below relies on.
    macroTree->loadAll();
    // The entry is looked up again and not taken from macroEntry, as the tree may have replaced
    // its entries since then.
    macroViewer.selectEntry(macroTree->findEntry(macro)->childAt(1));
    press("deleteMacro");
    // Play was at index 1. Its previous sibling, Save, becomes the focus.
    EXPECT_EQ(stepsOf(macro), (std::vector<std::string>{"Save", "Stop"}));
    ASSERT_NE(macroViewer.focus, nullptr);
    EXPECT_EQ(macroViewer.focus->getDataObject(), filled.manager.findCommand("File", "Save"));

    // Deleting the macro itself removes the command.
    macroViewer.selectEntry(macroTree->findEntry(macro));
    // The same button works on whatever is focused: a step before, the whole macro now.
    press("deleteMacro");
    EXPECT_EQ(macros->getCommandCount(), 0);
}

TEST_F(CommandEditControllerTest, SearchFindsTitlesInAnyCaseFromTheSelectionAndWrapsOnce)
{
    GCommandEditController& edit = editor();
    GTree* tree = edit.getCommandInformer()->getTree();
    // Cleared directly and without a notice, so the search has no selection to start from and
    // begins at the top.
    commandViewer.focus = nullptr;

    // Typing the text searches at once; each press moves to the next match.
    controller->getValues().getValue("searchText")->fromString("PEN");
    // The text matches inside a title too: "PEN" is found in Open and at the start of Pencil.
    EXPECT_EQ(focusName(commandViewer, tree), "Open");
    // From Open the presses go to Pencil, wrap around to Open and reach Pencil again.
    const char* expected[] = {"Pencil", "Open", "Pencil"};
    for (const char* name : expected)
    {
        press("search");
        EXPECT_EQ(focusName(commandViewer, tree), name);
    }
    // The only match is found again from itself; no match changes nothing.
    controller->getValues().getValue("searchText")->fromString("st*");
    EXPECT_EQ(focusName(commandViewer, tree), "Stop");
    press("search");
    EXPECT_EQ(focusName(commandViewer, tree), "Stop");
    controller->getValues().getValue("searchText")->fromString("nothing like it");
    // A failed search keeps the old focus and does not clear it.
    EXPECT_EQ(focusName(commandViewer, tree), "Stop");
}

TEST_F(CommandEditControllerTest, TheStoredPresetHoldsOnlyMarkedCommandsWhileTheFilterIsOn)
{
    GCommandEditController& edit = editor();
    // Filter off: the whole manager.
    CmRef<FAttributes> whole = CmRef<FAttributes>::adopt(edit.storePreset());
    // The caller owns what storePreset returns, hence the adopt above. It can also be null, as the
    // filtered case below shows.
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->getListCount("Categories"), filled.manager.getCategoryCount());

    controller->getValues().getValue("storageFilter")->setValueAndNotify(1);
    EXPECT_TRUE(edit.isStorageFilterOn());
    // The filter adds a third column to the usual two and turns on the lines between columns and
    // rows.
    EXPECT_EQ(commandViewer.columnNames().size(), 3u);
    EXPECT_EQ(commandViewer.options, ICommandEditViewer::kColumnLines | ICommandEditViewer::kRowLines);
    // With the filter on and nothing marked there is no preset at all, not an empty one.
    EXPECT_EQ(edit.storePreset(), nullptr);

    edit.getCommandInformer()->toggleStoreMark(commandEntry(edit, "File", "Save"), false);
    CmRef<FAttributes> marked = CmRef<FAttributes>::adopt(edit.storePreset());
    ASSERT_TRUE(marked);
    // Save is the one marked command, so File is the one category stored.
    EXPECT_EQ(marked->getListCount("Categories"), 1);

    controller->getValues().getValue("storageFilter")->setValueAndNotify(0);
    // Switching the filter off brings back the two columns with their widths and clears the line
    // options.
    EXPECT_EQ(commandViewer.columnNames(), (std::vector<std::string>{"Commands:150", "Keys:120"}));
    EXPECT_EQ(commandViewer.options, 0u);
}

TEST_F(CommandEditControllerTest, OpeningSelectsTheLastCommandAndClosingRemembersTheSelection)
{
    // Has to come before editor(), which sends the open message that reads the last fired command.
    GCommand::setLastFired(*filled.manager.findCommand("Transport", "Play"));
    GCommandEditController& edit = editor();
    GTree* tree = edit.getCommandInformer()->getTree();
    EXPECT_EQ(focusName(commandViewer, tree), "Play");
    // Selecting on opening also fills the key list; no extra step is needed.
    EXPECT_EQ(keyRows(), keysOf("Transport", "Play"));
    // The macro controls start hidden; the switch shows them.
    ASSERT_NE(edit.getMacroControls(), nullptr);
    // Hidden means taken out of the view tree, so the test looks at the parent and not at a
    // visibility flag.
    EXPECT_EQ(edit.getMacroControls()->getParent(), nullptr);
    controller->getValues().getValue("showMacros")->setValueAndNotify(1);
    EXPECT_NE(edit.getMacroControls()->getParent(), nullptr);
    EXPECT_TRUE(controller->checkCondition("macroCommands"));

    select("Tools", "Pencil");
    FMessage close("Before Close");
    // The result 1 reports the message as handled.
    EXPECT_EQ(controller->handleMessage(&close), 1);
    // Pencil was selected but not run. Closing stores the selection as the last fired command,
    // which is what the next opening selects.
    EXPECT_STREQ(GCommand::getLastFired().getName().text(), "Pencil");
    EXPECT_STREQ(GCommand::getLastFired().getCategory().text(), "Tools");
}

}  // namespace
