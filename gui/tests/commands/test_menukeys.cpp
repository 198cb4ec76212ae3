// Menu key equivalents: command-bound menu items take the key of their
// command's last binding, the walks over menus and sub-menus set keys on
// command items only, and a renamed command's items keep their key.

#include <gtest/gtest.h>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/shell/imenurebuild.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/commands/commandmanagertesthelpers.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformclock.h"

namespace
{

// Fills menus with command-bound items, binds keys through the manager and checks which key each
// item shows afterwards. The helpers at the top read an item's key back and compare it with the
// expected one. The menus reach the manager in three ways: as a list passed in, through a
// collector function that reads barMenus, or as menu bars held by a controller and a window. The
// last test swaps the real bars for a stub whose state word shows which bar was asked to rebuild.
// Collector, list pointer and bars are process-wide or borrowed, so the tests that set them take
// them back at the end.
UKeyCode keyOf(UMenuItem* item)
{
    UKeyCode key;
    // The result is dropped, so this helper cannot tell "no key" from an empty key; the first test
    // calls getKeyCode itself where that matters.
    item->getKeyCode(key);
    return key;
}

// Compares the three fields one by one and adds the item's title, so a failure tells which part of
// which item's key is off.
void expectKey(UMenuItem* item, const UKeyCode& expected)
{
    const UKeyCode key = keyOf(item);
    EXPECT_EQ(key.character, expected.character) << item->getTitle();
    EXPECT_EQ(key.virtualKey, expected.virtualKey) << item->getTitle();
    EXPECT_EQ(key.modifiers, expected.modifiers) << item->getTitle();
}

// Borrowed pointer to a list that lives on a test's stack. It has to be null again before that
// list goes out of scope.
CmLinkedList* barMenus = nullptr;

// Installed as a plain function pointer, which leaves no way to pass the list in, hence the
// file-level pointer. With barMenus null it adds nothing.
void collectTestMenus(CmContainer& menus)
{
    if (barMenus)
        menus.addAll(*barMenus);
}

// A window class that is none of the native kinds.
class PlainWindow : public UWindow
{
public:
    PlainWindow() : UWindow(FTypes::Rect(0, 0, 100, 100), 0, "plain") {}
    CmObject* clone() const override { return nullptr; }
};

// A menu bar as the controller and windows see it.
class Bar : public IMenuBar, public IMenuRebuild
{
public:
    bool handleKeyEquivalent(const UKeyCode&) override { return false; }
    bool dispatchCommand(int32_t, uint32_t) override { return false; }
    uint32_t getMenuState() const override { return state; }
    void setMenuState(uint32_t value) override { state = value; }
    // Clears the queued bit and leaves the others, so queued() turning false proves that the
    // rebuild really ran.
    void rebuildNative() override { state &= ~kQueued; }
    bool queued() const { return (state & kQueued) != 0; }

    uint32_t state = 0;
};

}  // namespace

TEST_F(CommandManagerTest, CommandBoundItemsTakeTheLaterBindingsKeyUpperCased)
{
    manager.addKeyCommand("Edit", "Copy", UKeyCode('c', 0, UKeyCode::kCommand));
    // A second binding for the same command, with a virtual key and no character. Being the later
    // one, it is the key the Copy item must show.
    manager.addKeyCommand("Edit", "Copy", UKeyCode(0, 44, 0));
    manager.addKeyCommand("Edit", "Paste", UKeyCode('v', 0, UKeyCode::kCommand));

    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("Edit"));
    UCommandMenuItem* copy = menu->addCommand("Edit", "Copy", nullptr, -1, 3);
    // An explicit title replaces the command's own, and position 0 puts the item ahead of Copy,
    // which was appended with -1.
    UCommandMenuItem* paste = menu->addCommand("Edit", "Paste", "Insert", 0, 4);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(copy->getTarget(), manager.findCommand("Edit", "Copy"));
    // The item points at the manager's command without owning it, so dropping the menu must leave
    // the command alone.
    EXPECT_FALSE(copy->hasFlag(UMenuItem::kOwnsTarget));
    EXPECT_TRUE(copy->hasFlag(UMenuItem::kNeverHidden));
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_STREQ(paste->getTitle(), "Insert");
    EXPECT_EQ(menu->indexOf(paste), 0);
    expectKey(copy, UKeyCode(0, 44, 0));
    // The binding was made with 'v' and the item shows 'V': the character is upper-cased on its
    // way to the item, while the binding itself is entered in lower case.
    expectKey(paste, UKeyCode('V', 0, UKeyCode::kCommand));

    // A command made on the way carries its display text and no key.
    IMenuItem* created = menu->addCommandByName("Tools", "Tune", -1);
    ASSERT_NE(created, nullptr);
    EXPECT_NE(manager.findCommand("Tools", "Tune"), nullptr);
    EXPECT_STREQ(created->getTitle(), manager.findCommand("Tools", "Tune")->getTitle().text());
    UKeyCode none;
    EXPECT_FALSE(static_cast<UCommandMenuItem*>(created)->getKeyCode(none));

    // While locked, the manager creates no command for an unknown name, so there is nothing to
    // bind and no item comes back. The flag is or-ed in and masked out again to keep the other
    // flags as they were.
    manager.setFlags(manager.getFlags() | GCommandManager::kLocked);
    EXPECT_EQ(menu->addCommand("Tools", "Missing", nullptr, -1, 0), nullptr);
    manager.setFlags(manager.getFlags() & ~GCommandManager::kLocked);
}

TEST_F(CommandManagerTest, MenuKeyWalksSetKeysOnCommandItemsOnlyThroughSubMenus)
{
    GCommand* open = manager.findOrCreateCommand("File", "Open", nullptr);
    GCommand* close = manager.findOrCreateCommand("File", "Close", nullptr);
    // Stands in as a target that is not a command. It is declared before the menu, so it is
    // destroyed after the item that points at it.
    CmObject other;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("File"));
    UMenuItem* openItem = menu->addCommandItem("Open", 0, open);
    UMenuItem* plainItem = menu->addCommandItem("Plain", 0, &other);
    UMenu* sub = new UMenu("Recent");
    menu->appendItem(sub);
    UMenuItem* closeItem = sub->addCommandItem("Close", 0, close);
    UMenuItem* openAgain = sub->addCommandItem("Open again", 0, open);
    // Both items start with a key so the walk has something to act on: 'P' must survive because
    // its target is no command, and 'X' must be cleared because Close has no binding yet.
    plainItem->setKeyCode(UKeyCode('P', 0, UKeyCode::kCommand));
    closeItem->setKeyCode(UKeyCode('X', 0, 0));

    manager.addKeyCommand("File", "Open", UKeyCode('o', 0, UKeyCode::kCommand));
    CmLinkedList menus;
    menus.append(menu.get());
    manager.updateMenuKeysIn(menus);
    expectKey(openItem, UKeyCode('O', 0, UKeyCode::kCommand));
    expectKey(openAgain, UKeyCode('O', 0, UKeyCode::kCommand));
    expectKey(closeItem, UKeyCode());  // a command without a binding shows no key
    expectKey(plainItem, UKeyCode('P', 0, UKeyCode::kCommand));

    // Close still has no binding, so the 'W' can come from nowhere but the key passed here. The
    // Open items in the same menus must stay untouched.
    manager.updateMenuKeysForCommandIn(menus, close, UKeyCode('w', 0, UKeyCode::kCommand));
    expectKey(closeItem, UKeyCode('W', 0, UKeyCode::kCommand));
    expectKey(openItem, UKeyCode('O', 0, UKeyCode::kCommand));

    // Renaming a command walks the menu bars' menus with its last key.
    barMenus = &menus;
    // The collector outlives the test, and the next test relies on the one installed by default,
    // so the old one is kept and put back below.
    GCommandManager::MenuBarCollector previous = GCommandManager::setMenuBarCollector(&collectTestMenus);
    // Open now has two bindings, 'o' and virtual key 45. The rename must carry over the later one,
    // so the item changes from 'O' to 45.
    manager.addKeyCommand("File", "Open", UKeyCode(0, 45, 0));
    manager.renameCommand("File", "Open", "Load");
    expectKey(openItem, UKeyCode(0, 45, 0));
    closeItem->setKeyCode(UKeyCode());
    manager.addKeyCommand("File", "Close", UKeyCode('q', 0, 0));
    manager.updateMenuKeys();
    expectKey(closeItem, UKeyCode('Q', 0, 0));
    GCommandManager::setMenuBarCollector(previous);
    barMenus = nullptr;
}

TEST_F(CommandManagerTest, MenuKeysReachTheApplicationsMenuBarAndEveryWindowsOwn)
{
    // Set up before the controller, so the manual clock is in place for the controller's whole
    // life.
    PlatformClock::ManualScope clock;
    UController controller(0);
    GCommand* copy = manager.findOrCreateCommand("Edit", "Copy", nullptr);
    CmRef<UMenuBar> applicationBar = CmRef<UMenuBar>::adopt(new UMenuBar);
    UMenu* edit = new UMenu("Edit");
    UMenuItem* applicationItem = edit->addCommandItem("Copy", 0, copy);
    applicationBar->appendMenu(edit);
    CmRef<UMenuBar> windowBar = CmRef<UMenuBar>::adopt(new UMenuBar);
    UMenu* tools = new UMenu("Tools");
    UMenu* clipboard = new UMenu("Clipboard");
    tools->appendItem(clipboard);
    // This item sits one level deeper than the application's (Tools, Clipboard, Copy), so the walk
    // has to descend into sub-menus of a window's bar too.
    UMenuItem* windowItem = clipboard->addCommandItem("Copy", 0, copy);
    windowBar->appendMenu(tools);
    controller.setMenuBar(applicationBar.get());
    CmRef<UWindow> window = CmRef<UWindow>::adopt(new PlainWindow);
    window->setMenuBar(windowBar.get());
    // No call hands the window to the manager; its bar has to be found from the window's place in
    // the running application.
    UDesktop::get()->getTopPlane()->addChild(window.get());

    // Bindings read or edited: every menu bar shows the command's last key.
    manager.addKeyCommand("Edit", "Copy", UKeyCode('c', 0, UKeyCode::kCommand));
    manager.updateMenuKeys();
    expectKey(applicationItem, UKeyCode('C', 0, UKeyCode::kCommand));
    expectKey(windowItem, UKeyCode('C', 0, UKeyCode::kCommand));

    // A renamed command takes its key along in both bars.
    manager.removeKeyCommands("Edit", "Copy");
    manager.addKeyCommand("Edit", "Copy", UKeyCode('k', 0, UKeyCode::kCommand));
    manager.renameCommand("Edit", "Copy", "Duplicate");
    expectKey(applicationItem, UKeyCode('K', 0, UKeyCode::kCommand));
    expectKey(windowItem, UKeyCode('K', 0, UKeyCode::kCommand));

    // The controller is declared first and so outlives the local references to bars and window;
    // everything is unhooked before those references go.
    UDesktop::get()->getTopPlane()->removeChild(window.get());
    window->setMenuBar(nullptr);
    controller.setMenuBar(nullptr);
}

TEST_F(CommandManagerTest, InvalidatingTheMenuBarPrefersTheApplicationsBar)
{
    PlatformClock::ManualScope clock;
    UController controller(0);
    CmRef<UWindow> window = CmRef<UWindow>::adopt(new PlainWindow);
    // Both bars are stack objects declared after the controller and the window, so they die first.
    // The setMenuBar(nullptr) calls further down keep either owner from holding a dead pointer.
    Bar applicationBar;
    Bar windowBar;
    window->setMenuBar(&windowBar);

    // Invalidating just marks the bar; the rebuild waits for processDeferred, which is why the bit
    // is checked both before and after it.
    manager.invalidateMenuBar(window.get());
    EXPECT_TRUE(windowBar.queued()) << "without an application bar the window's is rebuilt";
    controller.processDeferred();
    EXPECT_FALSE(windowBar.queued());

    controller.setMenuBar(&applicationBar);
    manager.invalidateMenuBar(window.get());
    EXPECT_TRUE(applicationBar.queued());
    EXPECT_FALSE(windowBar.queued());
    controller.processDeferred();
    controller.setMenuBar(nullptr);
    // Neither an application bar nor a window is given, so there is nothing to mark; the call
    // merely has to return.
    manager.invalidateMenuBar(nullptr);
    window->setMenuBar(nullptr);
}
