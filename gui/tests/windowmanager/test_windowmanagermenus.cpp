// The window manager's menus and commands: switching it on registers its
// key commands, the Workspaces menu and the Window menu's title follow the
// workspaces, and "MenuSelect" and "Interpret" reach its operations.

#include <gtest/gtest.h>

#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/menus/uwindowsmenu.h"
#include "gui/tests/windowmanager/windowmanagertesthelpers.h"

namespace
{

// Tests hand messages straight to handleMessage() and read its answer: 1 for handled, 0 for a
// message that is not the manager's, -1 for one it refuses. SetUp needs the base fixture first,
// then a 1024 by 768 desktop for the windows and menus.
class WindowManagerMenusTest : public WindowManagerFixture
{
protected:
    void SetUp() override
    {
        WindowManagerFixture::SetUp();
        startDesktop(1024, 768);
    }
    // Enabled with commands on and count workspaces, the first active.
    static void workspaces(int32_t count)
    {
        UWindowManager::enable();
        manager().enableCommands();
        for (int32_t i = 0; i < count; ++i)
            manager().newWorkspace(false);
        // Activated explicitly once the workspaces exist, so tests start from index 0 whatever
        // newWorkspace() left active.
        manager().activateWorkspace(0);
    }
    // Sends the message a menu item would, with the item's tag under "Tag", and passes the
    // manager's answer back unchanged.
    static int32_t send(const char* name, int32_t tag)
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
        message->setInt("Tag", tag);
        return manager().handleMessage(message.get());
    }
    // Wraps the category and name in a GAction stored under "Action", which is where the manager
    // looks for the command to run.
    static int32_t interpret(const char* category, const char* name)
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Interpret"));
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction(category, name));
        message->setObject("Action", action.get(), 0);
        return manager().handleMessage(message.get());
    }
    // A null item or a null title gives an empty string. A missing item then fails as an ordinary
    // comparison, where building a std::string from null would be undefined.
    static std::string titleOf(UMenuItem* item) { return item && item->getTitle() ? item->getTitle() : ""; }
};

TEST_F(WindowManagerMenusTest, EnableRegistersThePackedKeysAndMessagesAreRefusedBefore)
{
    // Switched off first because the enabled state outlives a test. Both messages must be refused
    // even though the manager object can be reached.
    UWindowManager::setEnabled(false);
    EXPECT_EQ(send("MenuSelect", UWindowManager::kMoreTag), -1);
    EXPECT_EQ(interpret("Workspaces", "New"), -1);

    UWindowManager::enable();
    // UKeyCode takes a character, a virtual key and modifiers. Packed, the virtual key sits above
    // the character byte: 24 is 0x18, giving 0x1800, and the command modifier adds 0x40000 for
    // 0x41800. Workspace n uses virtual key 24 + n, so 1 is on 25 and 9 on 33.
    struct
    {
        const char* name;
        UKeyCode key;
    } const cases[] = {
        {"New", UKeyCode(0, 24, UKeyCode::kCommand)},                          // 0x41800
        {"Lock/Unlock Active Workspace", UKeyCode(0, 24, UKeyCode::kOption)},  // 0x21800
        {"Organize", UKeyCode('W', 0, 0)},                                     // 0x57
        {"Workspace 1", UKeyCode(0, 25, UKeyCode::kOption)},                   // 0x21900
        {"Workspace 9", UKeyCode(0, 33, UKeyCode::kOption)},
    };
    for (const auto& row : cases)
    {
        CmLinkedList bindings;
        // A fatal check, because the next line reads the first entry of bindings.
        ASSERT_TRUE(GCommandManager::instance()->collectKeyCommands("Workspaces", row.name, bindings)) << row.name;
        auto* binding = cmCast<GKeyCommand>(bindings.at(0));
        ASSERT_NE(binding, nullptr);
        EXPECT_TRUE(binding->getKey().equals(row.key)) << row.name;
    }
    // The manager handles the command manager's actions.
    manager().enableCommands();
    manager().newWorkspace(false);
    manager().newWorkspace(false);
    // Command names count from 1 and indices from 0, so "Workspace 1" must activate index 0.
    EXPECT_EQ(interpret("Workspaces", "Workspace 1"), 1);
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 0);

    // With commands off: "MenuSelect" refused, "Interpret" not the manager's;
    // without an action: refused; other messages are not the manager's.
    manager().disableCommands();
    EXPECT_EQ(send("MenuSelect", UWindowManager::kNewWorkspaceTag), -1);
    EXPECT_EQ(interpret("Workspaces", "New"), 0);
    manager().enableCommands();
    CmRef<FMessage> bare = CmRef<FMessage>::adopt(new FMessage("Interpret"));
    EXPECT_EQ(manager().handleMessage(bare.get()), -1);
    EXPECT_EQ(send("Other", 0), 0);
    // Commands are on here, so the 0 comes from the foreign category alone.
    EXPECT_EQ(interpret("Edit", "Copy"), 0);
}

TEST_F(WindowManagerMenusTest, TheWorkspacesMenuListsNineAndTheWindowMenuTitleFollows)
{
    // A menu bar made before workspaces are on has no Workspaces menu.
    CmRef<UMenuBar> plain = CmRef<UMenuBar>::adopt(new UMenuBar);
    plain->createWindowMenu();
    EXPECT_EQ(plain->getWindowMenu()->countItems(), 6);

    workspaces(10);
    // The test holds its own reference to this bar. It must outlive the controller's use of it and
    // is released by hand at the end.
    UMenuBar* bar = new UMenuBar;
    ASSERT_TRUE(bar->createWindowMenu());
    controller->setMenuBar(bar);
    UWindowsMenu* windowMenu = bar->getWindowMenu();
    // One more item than the plain bar: Workspaces sits at index 5 and pushes "Windows..." to 6.
    ASSERT_EQ(windowMenu->countItems(), 7);
    UMenu* menu = windowMenu->getItem(5)->getSubMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titleOf(menu), "Workspaces");
    EXPECT_EQ(titleOf(windowMenu->getItem(6)), "Windows...");
    // Only the second bar's menu is registered; the plain bar added none.
    ASSERT_EQ(manager().getMenus().size(), 1u);

    manager().setWorkspaceName(0, "Mix");
    // Lock, New, Organize, separator, nine workspaces, "More...".
    ASSERT_EQ(menu->countItems(), 14);
    EXPECT_EQ(titleOf(menu->getItem(0)), "Lock Active Workspace");
    EXPECT_EQ(titleOf(menu->getItem(4)), "(1) - Mix");
    // Masked so that other flags on the item cannot affect the comparison.
    EXPECT_EQ(menu->getItem(4)->getFlags() & UMenuItem::kChecked, uint32_t(UMenuItem::kChecked));
    EXPECT_EQ(titleOf(menu->getItem(12)), "(9) - Workspace 9");
    auto* more = cmCast<UCommandMenuItem>(menu->getItem(13));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(titleOf(more), "More...");
    EXPECT_EQ(more->getTag(), UWindowManager::kMoreTag);

    manager().activateWorkspace(1);
    // The title shows the active position counted from 1, so index 1 reads 2. A lock adds a dot
    // after the number, both here and in the workspace's own item.
    EXPECT_EQ(titleOf(windowMenu), "Window (2)");
    manager().toggleWorkspaceLock(1);
    EXPECT_EQ(titleOf(windowMenu), "Window (2.)");
    EXPECT_EQ(titleOf(menu->getItem(5)), "(2.) - Workspace 2");
    EXPECT_EQ(titleOf(menu->getItem(0)), "Unlock Active Workspace");

    // Commands off: the menu is empty and disabled, the title plain.
    manager().disableCommands();
    EXPECT_EQ(titleOf(windowMenu), "Window");
    EXPECT_EQ(menu->countItems(), 0);
    EXPECT_FALSE(menu->isEnabled());

    // The bar going away takes its menus; the manager forgets them.
    controller->setMenuBar(nullptr);
    // Drops the last use of the bar after the controller has let go of it, so its menus are
    // destroyed before the manager's list is checked.
    bar->release();
    EXPECT_TRUE(manager().getMenus().empty());
}

TEST_F(WindowManagerMenusTest, MenuTagsAndInterpretedCommandsReachTheirOperations)
{
    workspaces(5);
    for (int32_t i = 0; i < 3; ++i)
        ASSERT_GE(manager().captureNewLayout(false), 0);
    // Workspace IDs in reverse: position 1 carries ID 4.
    for (int32_t i = 0; i < manager().getWorkspaceCount(); ++i)
        manager().setWorkspaceId(i, 5 - i);

    // In the expected columns -2 means "not checked". "Workspace 4" is position 4, index 3, with
    // IDs off, but with IDs on it is the workspace carrying ID 4, at index 1. "Layoutx" has no
    // number and leaves the current layout at 2.
    struct
    {
        bool useIds;
        const char* category;
        const char* name;
        int32_t activeWorkspace;
        int32_t currentLayout;
    } const cases[] = {
        {false, "Workspaces", "Workspace 4", 3, -2}, {true, "Workspaces", "Workspace 4", 1, -2},
        {false, "Workspaces", "Workspace 0", 0, -2}, {false, "Window Layout", "Layout 3", -2, 2},
        {false, "Window Layout", "Layout 1", -2, 0}, {false, "Window Layout", "Layoutx", -2, 2},
    };
    for (const auto& row : cases)
    {
        // Each row starts from workspace 0 and layout 2, so a result cannot be carried over from
        // the row before.
        manager().activateWorkspace(0);
        manager().setCurrentLayout(manager().getLayoutAt(2));
        manager().setFlag(UWindowManager::kUseLayoutIds, row.useIds);
        EXPECT_EQ(interpret(row.category, row.name), 1) << row.name;
        if (row.activeWorkspace != -2)
        {
            EXPECT_EQ(manager().getActiveWorkspaceIndex(), row.activeWorkspace) << row.name << " " << row.useIds;
        }
        if (row.currentLayout != -2)
        {
            EXPECT_EQ(manager().getCurrentLayoutIndex(), row.currentLayout) << row.name;
        }
        if (row.currentLayout == 0)
            manager().setCurrentLayout(manager().getLayoutAt(2));
    }
    manager().setFlag(UWindowManager::kUseLayoutIds, false);

    // Menu tags: a workspace item, a layout, the lock; unknown tags are
    // answered too.
    EXPECT_EQ(send("MenuSelect", UWindowManager::kFirstWorkspaceTag + 2), 1);
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 2);
    EXPECT_EQ(send("MenuSelect", UWindowManager::kFirstLayoutTag + 1), 1);
    EXPECT_EQ(manager().getCurrentLayoutIndex(), 1);
    EXPECT_EQ(send("MenuSelect", UWindowManager::kLockTag), 1);
    // The lock command acts on the active workspace, which is index 2 since the first tag above.
    EXPECT_TRUE(manager().getWorkspace(2)->hasFlag(UWindowLayout::kLocked));
    EXPECT_EQ(send("MenuSelect", 5000), 1);
}

}  // namespace
