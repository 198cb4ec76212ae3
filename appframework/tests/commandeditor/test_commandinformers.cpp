// The command tree and the macro tree: the "Keys" cell joined with "; ",
// the "Store" cross and the store-mark click (one category, or with a
// modifier key the whole tree), the columns with the storage filter off and
// on, and the macro tree's names, folders and renaming.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/commandeditor/gcommandeditcontroller.h"
#include "appframework/commandeditor/gcommandinformer.h"
#include "appframework/commandeditor/gmacrocommandinformer.h"
#include "appframework/tests/commandeditor/commandeditortesthelpers.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/tables/ucolumnlist.h"
#include "platform/events/platforminput.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using namespace commandeditortest;

// Checks the two tree informers of the command editor by calling their cell, click, column and
// rename methods directly and comparing what they return, draw or mark. Each test starts from a
// filled command manager, a controller built on it and a fully loaded command tree. The tests
// change the manager or click a cell, then read the result back through the tree's entries or a
// recording draw device. Tests of the macro tree create it themselves, after adding their macros,
// and load it before looking up entries.
class CommandInformerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        informer = editor.createCommandTree();
        informer->getTree()->loadAll();
    }
    // Looks an entry up by the command or category object it stands for, which works for the
    // command tree only; the macro tests ask their own tree.
    GTreeEntry* entryOf(CmObject* object) { return informer->getTree()->findEntry(object); }
    // "name" of every marked entry below the root, in tree order.
    std::vector<std::string> marked()
    {
        std::vector<std::string> names;
        GTreeIterator walk(informer->getTree(), informer->getTree()->getRoot(), GTreeIterator::kRecursive);
        while (GTreeEntry* entry = walk.next())
            if (entry->hasFlag(GTreeEntry::kMarked))
                names.push_back(informer->getTree()->getEntryName(entry));
        return names;
    }

    // Declared before the controller, which is built with a pointer to this manager; members are
    // destroyed in reverse order, so the manager also outlives the controller's reference.
    FilledManager filled;
    PlatformInput::Scope input;
    CmRef<GCommandEditController> controllerRef =
        CmRef<GCommandEditController>::adopt(new GCommandEditController(&filled.manager, "KeyCommands"));
    // Bound to the object held by controllerRef, so it has to stay declared after it.
    GCommandEditController& editor = *controllerRef;
    // Obtained from the controller in SetUp and null until then; the fixture never releases it.
    GCommandInformer* informer = nullptr;
};

TEST_F(CommandInformerTest, TheKeysCellJoinsTheBindingsInOrderAndLeavesACommandWithoutKeysEmpty)
{
    GCommandManager& manager = filled.manager;
    // The bindings are added after SetUp has loaded the tree, so the cell has to show keys newer
    // than its entry. They mix a character with a modifier, a bare virtual key and a character
    // with two modifiers.
    manager.addKeyCommand("Edit", "Redo", UKeyCode('Y', 0, UKeyCode::kCommand));
    manager.addKeyCommand("Edit", "Redo", UKeyCode(0, 42, 0));
    manager.addKeyCommand("Edit", "Redo", UKeyCode('Z', 0, UKeyCode::kCommand | UKeyCode::kShift));
    // The expected cell text is built from these strings, so the test fixes the order and the
    // separator but not how a key is spelled.
    const std::vector<std::string> keys = keysOf("Edit", "Redo");
    ASSERT_EQ(keys.size(), 3u);

    struct Case
    {
        const char* category;
        const char* name;
        int32_t column;
        // What drawCell returns: whether the informer takes care of that column, not whether it
        // drew something.
        bool answered;
        std::vector<std::string> drawn;
    };
    // Pencil has no keys, yet its cell is answered with no text drawn, while columns 0 and 3 are
    // refused outright.
    const Case cases[] = {
        {"Edit", "Redo", 1, true, {keys[0] + "; " + keys[1] + "; " + keys[2]}},
        {"Tools", "Pencil", 1, true, {}},
        {"Edit", "Redo", 0, false, {}},
        {"Edit", "Redo", 3, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " column " + std::to_string(c.column));
        RecordingDrawDevice device;
        EXPECT_EQ(informer->drawCell(commandEntry(editor, c.category, c.name), &device, FTypes::Rect(150, 20, 270, 36),
                                     c.column, 0),
                  c.answered);
        std::vector<std::string> drawn;
        for (const RecordingDrawDevice::Call& call : device.callsNamed("drawText"))
        {
            drawn.push_back(call.text);
            // Stops the test before the next line would read a missing first argument.
            ASSERT_GE(call.arguments.size(), 1u);
            EXPECT_EQ(call.arguments[0], 153);  // 3 pixels into the cell
        }
        EXPECT_EQ(drawn, c.drawn);
    }
    // A category has no keys cell of its own.
    RecordingDrawDevice device;
    EXPECT_FALSE(
        informer->drawCell(entryOf(manager.findCategory("Edit")), &device, FTypes::Rect(150, 0, 270, 16), 1, 0));
}

TEST_F(CommandInformerTest, AStoreClickMarksACategoryWithItsCommandsAndWithAModifierTheWholeTree)
{
    GCommandManager& manager = filled.manager;
    GTreeEntry* file = entryOf(manager.findCategory("File"));
    ASSERT_NE(file, nullptr);

    EXPECT_TRUE(informer->clickCell(file, 0, 2, nullptr, 0));
    EXPECT_EQ(marked(), (std::vector<std::string>{"File", "Open", "Save"}));

    // The mark shows as a cross in the store cell, marked or not answered.
    RecordingDrawDevice device;
    EXPECT_TRUE(
        informer->drawCell(commandEntry(editor, "File", "Open"), &device, FTypes::Rect(270, 20, 310, 36), 2, 0));
    EXPECT_FALSE(device.getCalls().empty());
    RecordingDrawDevice plain;
    // An unmarked store cell is still answered with true, and only the empty call list tells it
    // from a marked one.
    EXPECT_TRUE(informer->drawCell(commandEntry(editor, "Edit", "Undo"), &plain, FTypes::Rect(270, 20, 310, 36), 2, 0));
    EXPECT_TRUE(plain.getCalls().empty());

    // A second click on one command of it unmarks only that command.
    EXPECT_TRUE(informer->clickCell(commandEntry(editor, "File", "Save"), 0, 2, nullptr, 0));
    // File keeps its own mark although one of its commands has lost it: a click on a command does
    // not change its category.
    EXPECT_EQ(marked(), (std::vector<std::string>{"File", "Open"}));

    // Shift held: the clicked entry's new mark goes to every entry.
    PlatformInputState state = PlatformInput::get();
    state.modifiers = UKeyCode::kShift;
    PlatformInput::set(state);
    // Pencil is unmarked here, so its new mark is "on", and File and Open, already marked, must
    // stay marked rather than flip.
    EXPECT_TRUE(informer->clickCell(commandEntry(editor, "Tools", "Pencil"), 0, 2, nullptr, 0));
    std::vector<std::string> everything;
    GTreeIterator walk(informer->getTree(), informer->getTree()->getRoot(), GTreeIterator::kRecursive);
    while (GTreeEntry* entry = walk.next())
        everything.push_back(informer->getTree()->getEntryName(entry));
    EXPECT_EQ(marked(), everything);
    // Shift is still set, so Pencil going from marked to unmarked clears the whole tree.
    EXPECT_TRUE(informer->clickCell(commandEntry(editor, "Tools", "Pencil"), 0, 2, nullptr, 0));
    EXPECT_TRUE(marked().empty());

    // Other columns are not clicks of the informer.
    EXPECT_FALSE(informer->clickCell(file, 0, 1, nullptr, 0));
}

TEST_F(CommandInformerTest, TheStoreColumnIsOfferedOnlyWhileTheFilterIsOn)
{
    struct Case
    {
        bool hidden;
        std::vector<std::string> names;
    };
    // Both cases run on the same informer, so the second also shows that the column comes back
    // after being hidden.
    const Case cases[] = {{true, {"Commands:150", "Keys:120"}}, {false, {"Commands:150", "Keys:120", "Store"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hidden);
        informer->setStoreColumnHidden(c.hidden);
        CmRef<UColumnList> columns = CmRef<UColumnList>::adopt(new UColumnList);
        // A leftover column that is absent from the expected names: setupColumns has to replace
        // the list's content, not add to it.
        columns->addColumn(40, "old");
        ASSERT_TRUE(informer->setupColumns(0, columns.get(), 0));
        std::vector<std::string> names;
        for (int32_t position = 0; position < columns->getCount(); position++)
        {
            const UColumn* column = columns->getColumn(position);
            const std::string name = column->getName().text();
            // The width of "Store" is left out of the comparison; the other two are fixed at 150
            // and 120.
            names.push_back(name == "Store" ? name : name + ":" + std::to_string(column->getWidth()));
        }
        EXPECT_EQ(names, c.names);
        // The user must not be able to reorder the columns, since cells are drawn and clicked by
        // fixed column number.
        EXPECT_EQ(columns->getFlags() & UColumnList::kMove, 0);
        EXPECT_FALSE(informer->setupColumns(1, columns.get(), 0));
    }
}

TEST_F(CommandInformerTest, TheMacroTreeShowsStepsByCategoryAndTitleAndMacrosAsFoldersOnlyAtTheTop)
{
    GCommandManager& manager = filled.manager;
    GMacroCommand* inner = cmCast<GMacroCommand>(manager.createMacro("Inner", nullptr));
    GMacroCommand* outer = cmCast<GMacroCommand>(manager.createMacro("Outer", nullptr));
    ASSERT_TRUE(inner && outer);
    inner->addStep(manager.findCommand("Edit", "Undo"));
    outer->addStep(manager.findCommand("File", "Save"));
    outer->addStep(inner);
    // A step whose category has gone.
    CmRef<GCommand> orphan = CmRef<GCommand>::adopt(new GCommand("Gone", "Lost", "Lost Title"));
    outer->addStep(orphan.get());

    GMacroCommandInformer* macros = editor.createMacroTree();
    GTree* tree = macros->getTree();
    tree->loadAll();
    std::vector<std::string> rows;
    // Without a start entry the walk includes the root, which is why "Macros/" heads the rows at
    // depth 0.
    GTreeIterator walk(tree, GTreeIterator::kRecursive);
    while (GTreeEntry* entry = walk.next())
        rows.push_back(std::string(entry->getDepth(), ' ') + tree->getEntryName(entry) +
                       (entry->isFolder() ? "/" : ""));
    const std::string file = manager.findCategory("File")->getTitle().text();
    // Inner appears twice: at depth 1 as a folder holding its step, and at depth 2 inside Outer as
    // a plain row without children or category prefix. Expanding macros used as steps would add
    // rows here.
    EXPECT_EQ(rows, (std::vector<std::string>{"Macros/", " Inner/", "  Edit - Undo", " Outer/", "  " + file + " - Save",
                                              "  Inner", "  Lost Title"}));
    EXPECT_TRUE(macros->canRename(inner));
    EXPECT_FALSE(macros->canRename(manager.findCommand("Edit", "Undo")));
}

TEST_F(CommandInformerTest, RenamingAMacroRenamesItsCommandAndKeepsItsKey)
{
    GCommandManager& manager = filled.manager;
    GCommand* made = manager.createMacro("New Command", nullptr);
    ASSERT_NE(made, nullptr);
    // The key is bound through the category and name, so a rename has to carry the binding over to
    // the new name.
    ASSERT_TRUE(manager.addKeyCommand("Macro", "New Command", UKeyCode('M', 0, UKeyCode::kControl)));
    GMacroCommandInformer* macros = editor.createMacroTree();
    macros->getTree()->loadAll();
    GTreeEntry* entry = macros->getTree()->findEntry(made);
    ASSERT_NE(entry, nullptr);

    EXPECT_TRUE(macros->renameEntry(entry, "Double Save"));
    // Read through the pointer from createMacro: the same command object is renamed, title
    // included, not replaced by a new one.
    EXPECT_STREQ(made->getName().text(), "Double Save");
    EXPECT_STREQ(made->getTitle().text(), "Double Save");
    // The key must be found once under the new name and no longer under the old one.
    EXPECT_EQ(keysOf("Macro", "Double Save").size(), 1u);
    EXPECT_TRUE(keysOf("Macro", "New Command").empty());
    // The root stands for no macro, so renaming it is refused.
    EXPECT_FALSE(macros->renameEntry(macros->getTree()->getRoot(), "Root"));
}

}  // namespace
