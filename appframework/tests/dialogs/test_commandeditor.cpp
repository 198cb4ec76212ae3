// The code-built key-command editor: assigning, removing and taking keys
// with the menus following the last key, the category and command lists,
// macro steps added after the selected step or at the end, the alert texts,
// the list dialog's remembered columns, and the dialog run by the manager
// when the skin has no template (compared with snapshots/keycommands.png).

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "appframework/commandeditor/commandalerttext.h"
#include "appframework/commandeditor/gcommandeditor.h"
#include "appframework/commandeditor/gcommandeditorview.h"
#include "appframework/commandeditor/gmacrocommandview.h"
#include "appframework/commandeditor/keylistcolumns.h"
#include "appframework/commandeditor/ucommandsearchdialog.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "appframework/commandeditor/ulistkeydialog.h"
#include "appframework/commandeditor/umatrixkeyview.h"
#include "appframework/tests/dialogs/keycommanddialogtesthelpers.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/uframe.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/overlays/useparatorview.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/language/translatorscope.h"
#include "gui/tests/shell/scriptedalerts.h"
#include "gui/text/ulabel.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

using namespace dialogtest;

// The four keys share the Command modifier and differ in their character alone, so row texts and
// menu keys tell them apart. In the assignment test Copy starts with C and K, Paste has V, and J
// is bound to nothing.
const UKeyCode kCmdC('c', 0, UKeyCode::kCommand);
const UKeyCode kCmdK('k', 0, UKeyCode::kCommand);
const UKeyCode kCmdJ('j', 0, UKeyCode::kCommand);
const UKeyCode kCmdV('v', 0, UKeyCode::kCommand);

// The collector is a plain function that gets only the container to fill, so the running test's
// menu list has to reach it through this global. SetUp points it at the fixture's list and
// TearDown clears it.
CmLinkedList* gMenus = nullptr;
// Stands in for the application's menu bar when the manager looks for menus whose keys it must
// update. With gMenus null it adds nothing.
void collectMenus(CmContainer& menus)
{
    if (gMenus)
        menus.addAll(*gMenus);
}

// Two categories, four commands and one Edit menu, wired so that key changes made in an editor
// view can be read back from the menu items. No key is bound here; each test binds what it needs
// on the inherited manager.
class CommandEditorTest : public KeyCommandDialogFixture
{
protected:
    void SetUp() override
    {
        KeyCommandDialogFixture::SetUp();
        // The order of registration matters: the tests address categories by row, with Edit as row
        // 0 and View as row 1, and they expect Copy as the first command of Edit.
        manager.addCategory("Edit");
        manager.addCategory("View");
        manager.findOrCreateCommand("Edit", "Copy", "Copy");
        manager.findOrCreateCommand("Edit", "Paste", "Paste");
        manager.findOrCreateCommand("View", "Zoom", "Zoom");
        // Trim gets no menu item. As the third command of Edit it serves the test that disables a
        // command and expects two rows to remain.
        manager.findOrCreateCommand("Edit", "Trim", "Trim");
        menu = CmRef<UMenu>::adopt(new UMenu("Edit"));
        copyItem = menu->addCommand("Edit", "Copy", nullptr, -1, 1);
        pasteItem = menu->addCommand("Edit", "Paste", nullptr, -1, 2);
        menus.append(menu.get());
        // Set before the collector is installed, so the collector has a list to read from its
        // first call.
        gMenus = &menus;
        previousCollector = GCommandManager::setMenuBarCollector(&collectMenus);
    }
    void TearDown() override
    {
        // Undone in reverse: the previous collector goes back before the global is cleared, and
        // the list is emptied while the menu still exists, so neither can lead to a menu that is
        // gone.
        GCommandManager::setMenuBarCollector(previousCollector);
        gMenus = nullptr;
        menus.removeAll();
        menu = nullptr;
        KeyCommandDialogFixture::TearDown();
    }
    // Builds the view alone, without a window or dialog around it. The returned reference keeps it
    // alive, so each loop pass in the tests drops its view at the end of the pass.
    CmRef<GCommandEditorView> makeView()
    {
        return CmRef<GCommandEditorView>::adopt(new GCommandEditorView(FTypes::Rect(0, 0, 500, 300), &manager));
    }
    // Clicks a button without mouse input: setting its value to the maximum with notification runs
    // the handler, and the tests read the outcome right after. The ASSERT leaves this helper, not
    // the calling test, when the tag is not found.
    static void press(UView* view, int32_t tag)
    {
        UControl* button = UModalDialog::findControlByTag(view, tag);
        ASSERT_NE(button, nullptr) << tag;
        button->getValue()->setValueAndNotify(button->getValue()->getMax());
    }
    static std::vector<std::string> keyRows(GCommandEditorView& view)
    {
        std::vector<std::string> rows;
        for (int32_t row = 0; row < view.getKeyList()->getCount(); row++)
            rows.push_back(view.getKeyList()->getString(row).text());
        return rows;
    }
    // Uses the editor's own formatter, so expected rows hold whatever key names the view shows and
    // the tests need no fixed spelling. A null text becomes an empty string, because a std::string
    // must not be built from null.
    static std::string text(const UKeyCode& key)
    {
        FString out;
        GCommandEditorView::keyText(key, out);
        return out.text() ? out.text() : "";
    }
    static std::string labelText(GCommandEditorView& view)
    {
        const char* shown = view.getAssignedLabel()->getName().text();
        return shown ? shown : "";
    }
    // An item without a key is expected to give the same as a default UKeyCode, which is how the
    // tests write "no key".
    static UKeyCode menuKey(UMenuItem* item)
    {
        UKeyCode key;
        item->getKeyCode(key);
        return key;
    }
    // Compares normalized codes rather than the separate fields, so a key that the menu item holds
    // in another form still counts as the same key.
    static bool sameKey(const UKeyCode& a, const UKeyCode& b)
    {
        return GKeyCommand::normalizedCode(a) == GKeyCommand::normalizedCode(b);
    }

    CmRef<UMenu> menu;
    UCommandMenuItem* copyItem = nullptr;
    UCommandMenuItem* pasteItem = nullptr;
    CmLinkedList menus;
    // What setMenuBarCollector returned in SetUp. It must go back in TearDown, or later code would
    // call a collector that belongs to this fixture.
    GCommandManager::MenuBarCollector previousCollector = nullptr;
};

TEST_F(CommandEditorTest, AssigningMovesAHeldKeyToTheEndAndTakesAnotherCommandsKeyOnlyWhenAgreed)
{
    struct Case
    {
        const char* name;
        UKeyCode typed;
        // Scripted replies to the alerts, in order: 1 agrees and 2 cancels. It is empty where the
        // case expects no alert at all.
        std::deque<int32_t> answers;
        std::vector<UKeyCode> keys;  // of Copy afterwards
        // This is the last entry of keys in each case. For example, typing C with C and K bound
        // gives K, C, and the menu moves from K to C.
        UKeyCode menu;               // Copy's menu key
        bool pasteKeepsV;
        size_t alerts;
    } cases[] = {
        {"a key the command has moves to the end and becomes the menu key", kCmdC, {}, {kCmdK, kCmdC}, kCmdC, true, 0},
        {"a free key is appended", kCmdJ, {}, {kCmdC, kCmdK, kCmdJ}, kCmdJ, true, 0},
        {"another command's key stays with it on Cancel", kCmdV, {2}, {kCmdC, kCmdK}, kCmdK, true, 1},
        {"another command's key is taken when agreed", kCmdV, {1}, {kCmdC, kCmdK, kCmdV}, kCmdV, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The manager is shared by all cases, so the keys left by the previous case have to go
        // before the starting set is bound again.
        manager.removeAllKeyCommands();
        manager.addKeyCommand("Edit", "Copy", kCmdC);
        manager.addKeyCommand("Edit", "Copy", kCmdK);
        manager.addKeyCommand("Edit", "Paste", kCmdV);
        // Brings the menu items in line with the keys just bound. Copy's item then starts at K,
        // its last key, which is also what the Cancel case expects to find afterwards.
        manager.updateMenuKeys();
        alerttest::ScriptedAlerts alerts;
        alerts.answers = c.answers;
        CmRef<GCommandEditorView> view = makeView();
        // A new view has no command selected. Choosing the category selects its first command too,
        // which gives the Assign button its target, Copy.
        view->getCategoryList()->setSelectedIndex(0);
        ASSERT_NE(view->getCommand(), nullptr);
        EXPECT_STREQ(view->getCommand()->getName().text(), "Copy");
        view->getKeyInput()->setKeyCode(c.typed);
        press(view.get(), GCommandEditorView::kAssign);

        std::vector<std::string> expected;
        for (const UKeyCode& key : c.keys)
            expected.push_back(text(key));
        EXPECT_EQ(keyRows(*view), expected);
        // The rows are what the view shows; this asks the manager itself, so a list that was
        // refreshed without a real change of the bindings would be noticed.
        CmLinkedList bindings;
        manager.collectKeyCommands("Edit", "Copy", bindings);
        EXPECT_EQ(bindings.getCount(), int32_t(c.keys.size()));
        EXPECT_TRUE(sameKey(menuKey(copyItem), c.menu)) << text(menuKey(copyItem));
        // V stays bound in each case, and only its owner differs: Paste unless the user agreed to
        // give the key to Copy.
        GKeyCommand* v = manager.findKeyCommandByKey(kCmdV);
        ASSERT_NE(v, nullptr);
        EXPECT_STREQ(v->getName().text(), c.pasteKeepsV ? "Paste" : "Copy");
        if (!c.pasteKeepsV)
        {
            // Paste had V as its one key, so losing it must also clear the key from its menu item
            // instead of leaving the old one on show.
            EXPECT_TRUE(sameKey(menuKey(pasteItem), UKeyCode())) << "Paste is left without a key";
        }
        ASSERT_EQ(alerts.messages.size(), c.alerts);
        if (c.alerts)
        {
            EXPECT_EQ(alerts.messages[0], "\"" + text(kCmdV) +
                                              "\" is already used as key command by \"Edit->Paste\".\nDo you want "
                                              "to reassign this existing key command?");
        }
    }
}

TEST_F(CommandEditorTest, ABarBetweenTheListsMovesTheirFacingEdgesWithinHalfTheirWidths)
{
    CmRef<GCommandEditorView> view = makeView();
    USeparatorView* bar = nullptr;
    // The view offers no accessor for the bar, so its children are searched; cmCast gives null for
    // a child of another class, and the loop ends at the first separator.
    for (UView* child = view->getFirstChild(); child && !bar; child = view->getNextSibling(child))
        bar = cmCast<USeparatorView>(child);
    ASSERT_NE(bar, nullptr);
    UStringList* categories = view->getCategoryList();
    UStringList* commands = view->getCommandList();
    // Half the width the lists were made with (the bar's gap may have taken
    // a few pixels of each since).
    EXPECT_EQ(bar->getFirstLimit(), bar->getSecondLimit());
    EXPECT_NEAR(bar->getFirstLimit(), categories->getWidth() / 2, 3);
    // The bar has to lie in the gap between the lists, overlapping neither of them.
    EXPECT_GE(bar->getRect().left, categories->getRect().right);
    EXPECT_LE(bar->getRect().right, commands->getRect().left);

    // Both edges are read before the move, because moveBy changes the rectangles they come from.
    // Moving by 20 must shift each facing edge by the same 20, so the gap keeps its width.
    const int32_t categoriesRight = categories->getRect().right;
    const int32_t commandsLeft = commands->getRect().left;
    bar->moveBy(20, false);
    EXPECT_EQ(categories->getRect().right, categoriesRight + 20);
    EXPECT_EQ(commands->getRect().left, commandsLeft + 20);
}

TEST_F(CommandEditorTest, RemovingTheLastRowShowsThePreviousKeyAndTheOnlyRowLeavesNoKey)
{
    struct Case
    {
        const char* name;
        std::vector<UKeyCode> bound;
        int32_t row;
        // 1 confirms the removal and 2 cancels it. With C and K bound, row 1 and answer 1, K goes,
        // the list holds C alone, and the menu item falls back to C.
        int32_t answer;
        std::vector<UKeyCode> left;
        UKeyCode menu;
    } cases[] = {
        {"the last of two rows", {kCmdC, kCmdK}, 1, 1, {kCmdC}, kCmdC},
        {"the only row", {kCmdC}, 0, 1, {}, UKeyCode()},
        {"cancelled", {kCmdC, kCmdK}, 1, 2, {kCmdC, kCmdK}, kCmdK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        manager.removeAllKeyCommands();
        for (const UKeyCode& key : c.bound)
            manager.addKeyCommand("Edit", "Copy", key);
        manager.updateMenuKeys();
        alerttest::ScriptedAlerts alerts;
        alerts.answers = {c.answer};
        CmRef<GCommandEditorView> view = makeView();
        view->getCategoryList()->setSelectedIndex(0);
        // The selected row decides which key Remove takes. The category must be chosen first,
        // since the key list belongs to the selected command.
        view->getKeyList()->setSelectedIndex(c.row);
        press(view.get(), GCommandEditorView::kRemove);
        std::vector<std::string> expected;
        for (const UKeyCode& key : c.left)
            expected.push_back(text(key));
        EXPECT_EQ(keyRows(*view), expected);
        EXPECT_TRUE(sameKey(menuKey(copyItem), c.menu)) << text(menuKey(copyItem));
        // One question is asked in each case, the cancelled one included, and it names the key of
        // the selected row and not simply the last one bound.
        ASSERT_EQ(alerts.messages.size(), 1u);
        EXPECT_EQ(alerts.messages[0],
                  "Do you want to remove this key command\n\"" + text(c.bound[size_t(c.row)]) + "\" ?");
    }
}

TEST_F(CommandEditorTest, ACategoryChangeSelectsItsFirstCommandAndSelectCommandFindsRowsByText)
{
    // Gives Zoom one key, so the category change can be seen to fill the key list as well, and the
    // typed-key check below has a command to name.
    manager.addKeyCommand("View", "Zoom", kCmdJ);
    CmRef<GCommandEditorView> view = makeView();
    EXPECT_EQ(view->getCategoryList()->getCount(), 2);
    EXPECT_EQ(view->getCommand(), nullptr) << "no command before a selection";
    view->getCategoryList()->setSelectedIndex(1);
    EXPECT_EQ(view->getCategoryRow(), 1);
    EXPECT_EQ(view->getCommandRow(), 0);
    ASSERT_NE(view->getCommand(), nullptr);
    EXPECT_STREQ(view->getCommand()->getName().text(), "Zoom");
    EXPECT_EQ(keyRows(*view), std::vector<std::string>{text(kCmdJ)});

    // A disabled command is not listed.
    manager.findCommand("Edit", "Trim")->setEnabled(false);
    // Chosen again only after Trim was disabled, so that the command list is built anew from the
    // current state: Copy and Paste remain of the three.
    view->getCategoryList()->setSelectedIndex(0);
    EXPECT_EQ(view->getCommandList()->getCount(), 2);

    // Edit is the selected category at this point, so the message has to change both the category
    // row and the command row. The return value 1 says it was taken, while a message of another
    // name gives 0.
    CmRef<FMessage> select = CmRef<FMessage>::adopt(new FMessage(GCommandEditorView::kSelectCommandMessage));
    select->setString("Category", "View");
    select->setString("Title", "Zoom");
    EXPECT_EQ(view->handleMessage(select.get()), 1);
    EXPECT_STREQ(view->getCommand()->getName().text(), "Zoom");
    CmRef<FMessage> other = CmRef<FMessage>::adopt(new FMessage("Other"));
    EXPECT_EQ(view->handleMessage(other.get()), 0);

    // The typed key names its command.
    view->getKeyInput()->setKeyCode(kCmdJ);
    EXPECT_EQ(labelText(*view), "View - Zoom");
    view->getKeyInput()->setKeyCode(kCmdV);
    // V is not bound in this test. The label has to be emptied and must not keep naming Zoom from
    // the key typed before.
    EXPECT_EQ(labelText(*view), "");
}

TEST_F(CommandEditorTest, AddCommandAppendsWithoutAStepSelectionAndInsertsAfterTheSelectedStep)
{
    manager.setMacrosEnabled(true);
    GMacroCommand* macro = cmCast<GMacroCommand>(manager.createMacro("Twice", "Twice"));
    ASSERT_NE(macro, nullptr);
    struct Case
    {
        const char* name;
        int32_t selectedStep;  // -1 none
        // Both cases start from Copy, Zoom and add Paste. Without a selected step it goes to index
        // 2, the end; with step 0 selected it goes to index 1 and pushes Zoom back.
        std::vector<std::string> steps;
        int32_t selectedAfter;
    } cases[] = {
        {"no step selected: appended", -1, {"Copy", "Zoom", "Paste"}, 2},
        {"first step selected: inserted at 1", 0, {"Copy", "Paste", "Zoom"}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The one macro serves both cases, so the steps of the earlier case are taken out before
        // the two starting steps are added.
        while (macro->getStepCount() > 0)
            macro->removeStepAt(0);
        macro->addStep(manager.findCommand("Edit", "Copy"));
        macro->addStep(manager.findCommand("View", "Zoom"));
        GCommandEditor* editor = new GCommandEditor(&manager);
        editor->showMacros(true);
        ASSERT_TRUE(editor->areMacrosShown());
        // Belongs to the editor, so it is held as a plain pointer and no longer used once the
        // macros are hidden again.
        auto* macroView = cmCast<GMacroCommandView>(editor->getMacroFrame()->getFirstChild());
        ASSERT_NE(macroView, nullptr);
        // The command selected in the editor view is the one that Add Command puts into the macro.
        editor->getEditorView()->selectByText("Edit", "Paste");
        ASSERT_EQ(macroView->getMacroTable()->getRowCount(), 1);
        macroView->getMacroTable()->selectRow(0);
        // No event loop runs here, so the deferred notifications that follow the row selection are
        // delivered by hand before the step rows are counted.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        EXPECT_EQ(macroView->getStepTable()->getRowCount(), 2);
        // Clears whatever selection the step table may have, so that -1 really means no selected
        // step.
        macroView->getStepTable()->deselectAll();
        if (c.selectedStep >= 0)
            macroView->getStepTable()->selectRow(c.selectedStep);
        press(macroView, GMacroCommandView::kAddCommand);
        std::vector<std::string> steps;
        for (int32_t i = 0; i < macro->getStepCount(); i++)
            steps.push_back(macro->getStep(i)->getName().text());
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(macroView->getStepTable()->getRowCount(), 3);
        EXPECT_EQ(macroView->getStepTable()->getFirstSelected(), c.selectedAfter);
        // Taken while the macro part is open. Hiding it must make the editor lower again, back to
        // exactly its plain height.
        const int32_t grown = editor->getHeight();
        editor->showMacros(false);
        EXPECT_LT(editor->getHeight(), grown);
        EXPECT_EQ(editor->getHeight(), GCommandEditor::kHeight);
        // The editor was made with new and is given up through dispose(). Dispatching the posted
        // messages then keeps this case's leftovers out of the next one.
        editor->dispose();
        FMessenger::getGlobal()->dispatchPosted();
    }
}

TEST_F(CommandEditorTest, AlertTextsIgnoreATranslationWhoseConversionsDifferAndHaveNoLengthLimit)
{
    // The first translation keeps both conversions and is used. The second turns one %s into %d
    // and %s, which does not fit the single text argument, so the key itself must serve as the
    // format.
    const std::string table = "<StringTable>"
                              "<String Key=\"Editortest %s of %s\"><us>%s von %s</us></String>"
                              "<String Key=\"Editortest bad %s\"><us>%d %s</us></String>"
                              "</StringTable>";
    translatortest::TranslatorScope translations;
    ASSERT_EQ(UTranslator::get().loadTranslations(table.data(), int32_t(table.size()), nullptr), 0);
    // Long enough to show a fixed buffer cutting the text. The last case also passes "%s" as an
    // argument, which has to come out literally instead of being formatted a second time.
    const std::string longText(600, 'x');
    struct Case
    {
        const char* key;
        std::vector<const char*> arguments;
        std::string expected;
    } cases[] = {
        {"Editortest %s of %s", {"A", "B"}, "A von B"},
        {"Editortest bad %s", {"A"}, "Editortest bad A"},
        {"Editortest %s of %s", {longText.c_str(), "%s"}, longText + " von %s"},
    };
    for (const Case& c : cases)
    {
        const std::vector<const char*>& a = c.arguments;
        const std::string out =
            a.size() == 2 ? commandalerttext::format(c.key, {a[0], a[1]}) : commandalerttext::format(c.key, {a[0]});
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(CommandEditorTest, TheListDialogRemembersItsColumnsForTheNextRunAndTheSearch)
{
    manager.addKeyCommand("Edit", "Copy", kCmdC);
    manager.addKeyCommand("View", "Zoom", kCmdJ);
    CmLinkedList records;
    // The list owns the collected records, and each list dialog below gets a pointer to it, so it
    // has to outlive them all.
    records.setOwnership(CmContainer::kOwned);
    UListKeyDialog::collectRecords(manager, records);
    ASSERT_EQ(records.getCount(), 2);

    // Setting null removes the entry. The group must be empty here, because the default columns
    // are expected from an empty group.
    keylistcolumns::group()->setObject(keylistcolumns::kKey, nullptr);
    FDefaults* group = keylistcolumns::group();
    ASSERT_TRUE(group->isEmpty()) << "the test needs the group empty";
    auto* first = new UListKeyDialog(FTypes::Rect(0, 0, 490, 430), 0, "List", &records);
    ASSERT_NE(first->getTable(), nullptr);
    EXPECT_EQ(first->getTable()->getRowCount(), 2);
    EXPECT_EQ(first->getTable()->getColumns()->getColumn(0)->getWidth(), 100);
    EXPECT_EQ(first->getStyle() & 0x3000u, 0x3000u);
    // Differs from the default 100, so a 140 found later can come only from this change.
    first->getTable()->getColumns()->setColumnWidth(0, 140);
    first->dispose();
    FMessenger::getGlobal()->dispatchPosted();

    // Read after dispose() and the posted messages, when the closed dialog's columns are expected
    // in the group.
    auto* stored = cmCast<UColumnList>(group->getObject(keylistcolumns::kKey));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getColumn(0)->getWidth(), 140);
    auto* second = new UListKeyDialog(FTypes::Rect(0, 0, 490, 430), 0, "List", &records);
    ASSERT_NE(second->getTable(), nullptr);
    EXPECT_EQ(second->getTable()->getColumns()->getColumn(0)->getWidth(), 140);
    // Typing a key selects its row.
    EXPECT_TRUE(second->getTable()->onKeyDown(UKeyCode('J', 0, UKeyCode::kCommand)));
    // Row 1 is Zoom's record. The binding was made with a lower-case j and the typed key has a
    // capital J, so the match must not depend on case.
    EXPECT_EQ(second->getTable()->getFirstSelected(), 1);
    second->dispose();
    auto* search = new UCommandSearchDialog(&manager);
    EXPECT_EQ(search->getTable()->getColumns()->getColumn(0)->getWidth(), 140);
    search->dispose();

    // A group that holds something else but no column list: no table.
    group->setObject(keylistcolumns::kKey, nullptr);
    // The group is now neither empty, which would give default columns, nor does it hold a column
    // list. The dialog then comes up without a table, and getTable() is null.
    group->setInt("Something", 1);
    auto* bare = new UListKeyDialog(FTypes::Rect(0, 0, 490, 430), 0, "List", &records);
    EXPECT_EQ(bare->getTable(), nullptr);
    bare->dispose();
    // Removes the foreign entry, so tests that run later in the same process do not meet it.
    group->setObject("Something", nullptr);
    FMessenger::getGlobal()->dispatchPosted();
}

TEST_F(CommandEditorTest, WithoutTheSkinTemplateTheManagerRunsTheCodeBuiltEditor)
{
    manager.addKeyCommand("Edit", "Copy", kCmdC);
    // Filled by the scheduled step. If the step did not run, it is still null after the editor
    // returns, and the check at the end reports that.
    GCommandEditor* seen = nullptr;
    // Opening the editor blocks in its modal run, so everything done to it has to be scheduled
    // beforehand, here 50 milliseconds from now.
    at(PlatformClock::nowNanos() / 1000000 + 50,
       [&]
       {
           seen = cmCast<GCommandEditor>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(seen, nullptr);
           EXPECT_EQ(seen->getWidth(), GCommandEditor::kWidth);
           EXPECT_EQ(seen->getHeight(), GCommandEditor::kHeight);
           EXPECT_STREQ(seen->getName().text(), "Key Commands");
           seen->getEditorView()->selectByText("Edit", "Copy");
           // Drawing is no longer deferred, and a full redraw is forced, so that the window holds
           // a finished picture when it is written for the comparison.
           seen->setDeferDrawing(false);
           seen->invalidate();
           seen->redraw();
           EXPECT_TRUE(testsupport::matchesSnapshot("keycommands", [&](const char* path)
                                                    { return seen->getNativeWindow()->writePng(path); }));
           // Escape closes without saving; the selection is remembered.
           seen->onKeyDown(UKeyCode(27, UModalDialog::kEscapeKey, 0));
       });
    EXPECT_EQ(GCommandManager::openKeyCommandEditor(&manager, 0), 0);
    EXPECT_NE(seen, nullptr);
    // The selection made inside the dialog outlives it, although Escape closed it: Copy is what
    // the manager's side remembers as the last command.
    EXPECT_STREQ(GCommand::getLastFired().getName().text(), "Copy");
    FMessenger::getGlobal()->dispatchPosted();
}

}  // namespace
