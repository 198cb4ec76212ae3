// The editor's default command tables as the command manager registers
// them: the commands per category, the default keys with the first binding
// winning, the replacement of what earlier hooks registered, the locked
// manager, and the start-up hook's place in the chain.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/finitializer.h"
#include "editor/commands/vexoracommandtables.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/keys/ukeycode.h"

namespace
{

using VexoraCommands::registerEditorCommands;

// "Category/Name" of the command the stroke is bound to, or "" for none.
std::string boundCommand(const GCommandManager& manager, const UKeyCode& stroke)
{
    GKeyCommand* binding = manager.findKeyCommandByKey(stroke);
    // An unbound stroke becomes an empty string, so a table row can expect "no command" in the
    // same way as it expects a name.
    return binding ? std::string(binding->getCategory().text()) + "/" + binding->getName().text() : "";
}

// Gives -1 for a category that doesn't exist, to tell it from one that is there but empty.
int32_t commandCount(const GCommandManager& manager, const char* category)
{
    GCommandCategory* found = manager.findCategory(category);
    return found ? found->getCommandCount() : -1;
}

TEST(VexoraCommandTablesTest, RegistersEveryCommandOnceInItsCategory)
{
    GCommandManager manager;
    EXPECT_TRUE(registerEditorCommands(manager));
    const struct
    {
        const char* category;
        int32_t commands;
    } expected[] = {{"Page", 12},    {"Edit", 9},    {"Navigate", 25}, {"Global", 19},
                    {"Program", 50}, {"Sample", 21}, {"Loop", 13}};
    // Summed from the expected column, so the total below checks this table against the row counts
    // of the sources: 12 + 9 + 25 + 19 + 50 + 21 + 13 = 149.
    int32_t total = 0;
    for (const auto& row : expected)
    {
        EXPECT_EQ(commandCount(manager, row.category), row.commands) << row.category;
        total += row.commands;
    }
    // 66 + 50 + 34 rows; the second "Edit" "Delete" row only adds a key.
    EXPECT_EQ(total, 66 + 50 + 34 - 1);
    // Together with the rows above this rules out an eighth category that the table doesn't
    // mention.
    EXPECT_EQ(manager.countCategories(), 7);
    GCommandCategory* page = manager.findCategory("Page");
    ASSERT_NE(page, nullptr);
    // Commands keep the order in which they were registered: index 0 is the first of the twelve
    // pages and index 11 the last.
    EXPECT_STREQ(page->getCommand(0)->getName().text(), "Global");
    EXPECT_STREQ(page->getCommand(11)->getName().text(), "QuickControls");
    ASSERT_NE(manager.findCommand("Program", "Create KeySwitches per Folder"), nullptr);
    ASSERT_NE(manager.findCommand("Navigate", "Focus RootKey"), nullptr);
}

TEST(VexoraCommandTablesTest, DefaultKeysGoToTheFirstCommandThatNamesThem)
{
    GCommandManager manager;
    registerEditorCommands(manager);
    using K = VexoraCommands::VirtualKey;
    // A stroke matches with its exact modifiers, so F9 and Shift+F9 lead to different pages. Two
    // strokes may lead to one command, as Delete and Backspace do, but one stroke leads to a
    // single command. The last row is a stroke without a binding.
    const struct
    {
        UKeyCode stroke;
        const char* command;
    } cases[] = {
        {UKeyCode('a', 0, UKeyCode::kCommand), "Edit/Select All"},
        {UKeyCode('A', 0, UKeyCode::kCommand | UKeyCode::kShift), "Edit/Select None"},
        {UKeyCode('A', 0, UKeyCode::kShift | UKeyCode::kOption), "Edit/Key Activate"},
        {UKeyCode(0, K::kDelete, 0), "Edit/Delete"},
        {UKeyCode(0, K::kBackspace, 0), "Edit/Delete"},
        {UKeyCode(0, K::kF6, 0), "Page/Global"},
        {UKeyCode(0, K::kF7, 0), "Page/Keyzone"},
        {UKeyCode(0, K::kF8, 0), "Page/Loop"},
        {UKeyCode(0, K::kF9, 0), "Page/Sound"},
        {UKeyCode(0, K::kF10, 0), "Page/Browser"},
        {UKeyCode(0, K::kF11, 0), "Page/Options"},
        {UKeyCode(0, K::kF12, 0), "Page/Macro"},
        {UKeyCode(0, K::kF9, UKeyCode::kShift), "Page/Envelope"},
        {UKeyCode(0, K::kF12, UKeyCode::kShift), "Page/FX"},
        {UKeyCode(0, K::kUpArrow, 0), "Navigate/Select Left"},
        {UKeyCode(0, K::kDownArrow, 0), "Navigate/Select Right"},
        {UKeyCode(0, K::kLeftArrow, UKeyCode::kOption), "Navigate/Size HiKey Left"},
        {UKeyCode(0, K::kDownArrow, UKeyCode::kCommand), "Navigate/Size LoVel Down"},
        {UKeyCode('h', 0, UKeyCode::kShift), "Navigate/Zoom In Vertical"},
        {UKeyCode('P', 0, 0), "Sample/Play"},
        {UKeyCode('P', 0, UKeyCode::kOption), "Loop/Play Loop"},
        {UKeyCode(0, K::kPageDown, 0), "Loop/Locate End Loop"},
        {UKeyCode('2', 0, 0), "Loop/Select Release Loop"},
        {UKeyCode('F', 0, UKeyCode::kShift), "Loop/Zoom Full"},
        {UKeyCode('B', 0, UKeyCode::kCommand), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundCommand(manager, c.stroke), c.command) << c.command;
    CmLinkedList bindings;
    EXPECT_TRUE(manager.collectKeyCommands("Edit", "Delete", bindings));
    // The two bindings are Delete and Backspace. They are counted before the list is passed on to
    // the calls below.
    EXPECT_EQ(bindings.getCount(), 2);
    // Edit's Select All was registered first and holds Command+A, so Loop's command of the same
    // name is added without its key. Reordering the tables would change who gets the stroke.
    EXPECT_FALSE(manager.collectKeyCommands("Loop", "Select All", bindings)) << "Command+A is taken";
    EXPECT_NE(manager.findCommand("Loop", "Select All"), nullptr) << "the command exists without a key";
    EXPECT_FALSE(manager.collectKeyCommands("Program", "Rename", bindings));
}

TEST(VexoraCommandTablesTest, ReplacesWhatEarlierHooksRegisteredAndRegistersNothingWhileLocked)
{
    GCommandManager manager;
    // Edit/Undo gets a stroke other than the table's, and File is a category the tables don't
    // have, so both kinds of leftover can be told from what registration adds.
    ASSERT_NE(manager.addCommand("Edit", "Undo", UKeyCode('U', 0, UKeyCode::kCommand)), nullptr);
    ASSERT_NE(manager.addCommand("File", "Quit", UKeyCode('Q', 0, UKeyCode::kCommand)), nullptr);
    registerEditorCommands(manager);
    EXPECT_EQ(manager.findCategory("File"), nullptr);
    // Edit/Undo exists again after the registration, but as a new command: the old Command+U went
    // with the old one and Command+Z took its place.
    EXPECT_EQ(boundCommand(manager, UKeyCode('U', 0, UKeyCode::kCommand)), "");
    EXPECT_EQ(boundCommand(manager, UKeyCode('Z', 0, UKeyCode::kCommand)), "Edit/Undo");

    // Or-ing the bit in leaves the manager's other flags as they were.
    manager.setFlags(manager.getFlags() | GCommandManager::kLocked);
    registerEditorCommands(manager);
    // The lock stops the adding but not the clearing before it: a manager that was full a moment
    // ago ends up with no categories and no keys.
    EXPECT_EQ(manager.countCategories(), 0);
    EXPECT_EQ(manager.getKeyCommands().getCount(), 0);
}

// The order matters because registerEditorCommands replaces what the manager holds: the tables
// have to come after the application's own start-up. The hook names its predecessor by string, so
// renaming either hook has to be matched here.
TEST(VexoraCommandTablesTest, TheStartUpHookRunsAfterTheApplicationsHook)
{
    EXPECT_STREQ(VexoraCommands::initializer.getName(), "VexoraInitKeyCommands");
    EXPECT_STREQ(VexoraCommands::initializer.getPredecessor(), "GApplication");
}

}  // namespace
