// The menu bar: where inserted menus go, the system commands that named
// items stand for, modal disabling, shortcut dispatch, and the window menu
// with its ten entries, overflow list and nested child windows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/menus/uwindowsmenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformscreens.h"

namespace
{

constexpr uint32_t kQuit = 0x71756974;  // 'quit'
constexpr uint32_t kPref = 0x70726566;  // 'pref'

// Sets the name as well as the title, since findMenuByName goes by the name. The caller gets the
// new menu's reference and either hands it to a bar or adopts it.
UMenu* namedMenu(const char* title)
{
    auto* menu = new UMenu(title);
    menu->setName(title);
    return menu;
}

// The window menu's items after its fixed commands.
std::vector<std::string> windowEntries(const UMenuBar& bar)
{
    std::vector<std::string> out;
    UWindowsMenu* menu = bar.getWindowMenu();
    // Starting at the fixed count keeps the separator in the list, so a menu with windows gives
    // "~-~" first and one without gives an empty list.
    for (int32_t i = menu->getFixedCount(); i < menu->countItems(); i++)
        out.push_back(menu->getItem(i)->getTitle());
    return out;
}

// The application menu is included: a bar has it from the start, as its first menu, with the title
// "\x14".
std::vector<std::string> titles(const UMenuBar& bar)
{
    std::vector<std::string> out;
    for (UMenu* menu : bar.getMenus())
        out.push_back(menu->getTitle());
    return out;
}

TEST_F(MenuTest, InsertMenuBeforeTheFirstMenuOrAnUnknownOneAppends)
{
    struct Case
    {
        const char* name;
        // An index counts the application menu as 0, so 1 is File and 2 is Edit. Nothing may go in
        // front of the application menu, which is why index 0 ends in the same order as no index
        // at all.
        int32_t beforeIndex;  // -1: a menu the bar does not hold, -2: none
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"before the application menu", 0, {"\x14", "File", "Edit", "New"}},
        {"before the second menu", 1, {"\x14", "New", "File", "Edit"}},
        {"before the last menu", 2, {"\x14", "File", "New", "Edit"}},
        {"before a stranger", -1, {"\x14", "File", "Edit", "New"}},
        {"without before", -2, {"\x14", "File", "Edit", "New"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
        bar->appendMenu(namedMenu("File"));
        bar->appendMenu(namedMenu("Edit"));
        // Kept by a reference of its own because no bar takes it over, unlike the menus that are
        // passed on directly.
        CmRef<UMenu> stranger = CmRef<UMenu>::adopt(namedMenu("Stranger"));
        UMenu* before = c.beforeIndex >= 0 ? bar->getMenus()[size_t(c.beforeIndex)]
                                           : (c.beforeIndex == -1 ? stranger.get() : nullptr);
        // True in the fallback cases too: a position that can't be used changes where the menu
        // goes, not whether it is taken.
        EXPECT_TRUE(bar->insertMenu(namedMenu("New"), before));
        EXPECT_EQ(titles(*bar), c.expected);
    }
}

TEST_F(MenuTest, RealizeTurnsQuitItemsOfAnyCaseIntoTheSystemCommandAndRealisesEveryMenu)
{
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    UMenu* file = namedMenu("File");
    file->addCommandItem("Open", 2);
    // The item's name decides and the title plays no part: "Exit" further down is named "QUIT
    // ITEM" and is taken out just the same.
    file->addCommandItem("Quit", 7)->setName("Quit Item");
    file->addCommandItem("Quit again", 17)->setName("quit item");
    UMenu* tools = namedMenu("Tools");
    tools->addCommandItem("Exit", 27)->setName("QUIT ITEM");
    bar->appendMenu(file);
    bar->appendMenu(tools);

    // Both commands start out opposite to what realize should leave behind, so each check proves
    // that realize changed the state and did not just find it that way.
    platform::PlatformMenus::setCommandEnabled(kQuit, false);
    platform::PlatformMenus::setCommandEnabled(kPref, true);
    bar->realize(nullptr);

    EXPECT_TRUE(bar->getFlags() & UMenuBar::kAttached);
    EXPECT_TRUE(platform::PlatformMenus::isCommandEnabled(kQuit));
    EXPECT_FALSE(platform::PlatformMenus::isCommandEnabled(kPref)) << "no preferences item";
    // Each menu loses its first such item only.
    ASSERT_EQ(file->countItems(), 2);
    // "Quit" was at index 1 and is gone, so the second match has moved up from index 2 to 1.
    EXPECT_EQ(std::string(file->getItem(1)->getTitle()), "Quit again");
    // Tools had only that one item. It stays in the bar as an empty menu and is still realised
    // with the others.
    EXPECT_EQ(tools->countItems(), 0);
    for (UMenu* menu : bar->getMenus())
        EXPECT_TRUE(menu->isRealized()) << menu->getTitle();
    // The application menu, File and Tools.
    EXPECT_EQ(platform::PlatformMenus::getMenuBar().size(), 3u);

    EXPECT_TRUE(bar->unrealize());
    for (UMenu* menu : bar->getMenus())
        EXPECT_FALSE(menu->isRealized());
    EXPECT_FALSE(bar->getFlags() & UMenuBar::kAttached);
}

TEST_F(MenuTest, ModalDisablingReachesMenusThatRefuseToBeDisabledAndEnablingBringsThemAllBack)
{
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    bar->appendMenu(namedMenu("File"));
    // This flag makes a menu ignore a plain setEnabled(false), so the modal switch has to get past
    // it.
    bar->appendMenu(new UMenu("Sticky", UMenuItem::kEnabled | UMenuItem::kNeverDisabled));
    bar->realize(nullptr);

    bar->setModalDisabled(true);
    for (UMenu* menu : bar->getMenus())
        EXPECT_FALSE(menu->isEnabled()) << menu->getTitle();
    EXPECT_FALSE(platform::PlatformMenus::isCommandEnabled(kQuit));
    bar->setModalDisabled(false);
    for (UMenu* menu : bar->getMenus())
    {
        EXPECT_TRUE(menu->isEnabled()) << menu->getTitle();
        // The flag must not stay behind: an item with both kNeverDisabled and kModalDisabled can
        // be disabled by a plain setEnabled(false), so "Sticky" would lose its protection.
        EXPECT_FALSE(menu->hasFlag(UMenuItem::kModalDisabled));
    }
    EXPECT_TRUE(platform::PlatformMenus::isCommandEnabled(kQuit));
}

// The bar is never realised here, so the match is made on the key codes held by the items and not
// by the native menus.
TEST_F(MenuTest, DispatchKeyMatchesShortcutsIgnoringCaseAndEnabledStatesThroughSubMenus)
{
    CmRef<MenuTarget> target = CmRef<MenuTarget>::adopt(new MenuTarget);
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    UMenu* edit = namedMenu("Edit");
    UCommandMenuItem* redo = edit->addCommandItem("Redo", 9, target.get());
    redo->setKeyCode(UKeyCode('Z', 0, UKeyCode::kCommand | UKeyCode::kShift));
    // Disabled on purpose: the first case still expects the item to fire, so dispatchKey leaves
    // the enabled state to others.
    redo->setEnabled(false);
    UMenu* more = namedMenu("More");
    more->addCommandItem("Deep", 30, target.get())->setKeyCode(UKeyCode('d', 0, UKeyCode::kCommand));
    edit->appendItem(more);
    bar->appendMenu(edit);

    struct Case
    {
        UKeyCode key;
        bool fired;
        const char* logged;
    };
    // Case is ignored in both directions, a stored 'Z' matching 'z' and a stored 'd' matching 'D'.
    // Modifiers have to agree exactly: Command with z but without Shift does not reach Redo.
    const Case cases[] = {
        {UKeyCode('z', 0, UKeyCode::kCommand | UKeyCode::kShift), true, "MenuSelect 9"},
        {UKeyCode('D', 0, UKeyCode::kCommand), true, "MenuSelect 30"},
        {UKeyCode('z', 0, UKeyCode::kCommand), false, nullptr},
        {UKeyCode('q', 0, UKeyCode::kCommand), false, nullptr},
    };
    for (const Case& c : cases)
    {
        // One target serves all the cases, so an entry left from the case before would spoil the
        // check that nothing was sent.
        target->log.clear();
        EXPECT_EQ(bar->dispatchKey(c.key), c.fired) << c.key.character;
        if (c.logged)
            EXPECT_EQ(target->log, std::vector<std::string>{c.logged});
        else
            EXPECT_TRUE(target->log.empty());
    }
}

class WindowMenuTest : public dialogtest::DialogFixture
{
protected:
    void TearDown() override
    {
        // The bar is let go before the windows it lists are disposed, and the base fixture is torn
        // down after both.
        bar = nullptr;
        // Children first: a parent takes its child windows with it.
        for (auto window = windows.rbegin(); window != windows.rend(); ++window)
            (*window)->dispose();
        DialogFixture::TearDown();
    }
    UWindow* open(const std::string& title, UWindow* parent = nullptr)
    {
        auto* window = new UDocWindow(FTypes::Rect(10, 10, 200, 100), 0, title.c_str());
        // The parent link is made before the bar hears of the window, because the place and the
        // indent of its entry depend on the parent.
        if (parent)
            parent->addChildWindow(window);
        // Windows that a test takes off the bar stay in this list, so tests only remove them and
        // TearDown disposes them.
        windows.push_back(window);
        bar->addWindow(window);
        return window;
    }
    std::vector<std::string> entries() const { return windowEntries(*bar); }
    std::vector<std::string> overflow() const
    {
        std::vector<std::string> out;
        for (UWindow* window : bar->getWindowMenu()->getOverflow())
            out.push_back(window->getTitle());
        return out;
    }

    // Declared before the bar, so the clean native records are there when the bar is made.
    platform::PlatformMenus::Scope menus;
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    std::vector<UWindow*> windows;
};

TEST_F(WindowMenuTest, TheEleventhWindowWaitsInTheOverflowAndMovesUpWhenAListedOneCloses)
{
    ASSERT_TRUE(bar->createWindowMenu());
    // A bar has one window menu, and asking for a second is refused.
    EXPECT_FALSE(bar->createWindowMenu());
    EXPECT_EQ(bar->getWindowMenu()->getFixedCount(), 6);
    std::vector<UWindow*> opened;
    for (int i = 1; i <= 11; i++)
        opened.push_back(open("W" + std::to_string(i)));
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"~-~", "W1", "W2", "W3", "W4", "W5", "W6", "W7", "W8", "W9", "W10"}));
    // Ten windows fill the menu, which makes eleven entries with the separator. The eleventh
    // window is remembered but not shown.
    EXPECT_EQ(overflow(), std::vector<std::string>{"W11"});

    // Index 2 is W3. Its place is closed up, W4 to W10 move forward and W11 takes the free tenth
    // place from the overflow.
    bar->removeWindow(opened[2]);
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"~-~", "W1", "W2", "W4", "W5", "W6", "W7", "W8", "W9", "W10", "W11"}));
    EXPECT_TRUE(overflow().empty());

    // Closing every window also takes the separator before the entries.
    for (UWindow* window : opened)
        bar->removeWindow(window);
    EXPECT_TRUE(entries().empty());
}

TEST_F(WindowMenuTest, ChildWindowsFollowTheirParentIndentedAndNoWindowIsLostWhenTheMenuIsFull)
{
    ASSERT_TRUE(bar->createWindowMenu());
    UWindow* first = open("First");
    open("Second");
    UWindow* child = open("Child", first);
    open("Grandchild", child);
    // Two spaces for each level below the top, so the grandchild has four. Children stand right
    // after their parent even when opened later, which puts "Child" in front of "Second".
    EXPECT_EQ(entries(), (std::vector<std::string>{"~-~", "First", "  Child", "    Grandchild", "Second"}));

    // A full menu: a child placed among the first ten pushes the last entry
    // out; one that would go below the tenth place waits in the list.
    UWindow* sixth = nullptr;
    // Six more windows on top of the four make ten, so the menu is exactly full when "Early"
    // arrives.
    for (int i = 3; i <= 8; i++)
    {
        UWindow* window = open("W" + std::to_string(i));
        if (i == 6)
            sixth = window;
    }
    // It goes after the last descendant of "First", in fourth place. Everything below moves down
    // by one and W8, the last entry, drops into the overflow.
    open("Early", first);
    EXPECT_EQ(entries(), (std::vector<std::string>{"~-~", "First", "  Child", "    Grandchild", "  Early", "Second",
                                                   "W3", "W4", "W5", "W6", "W7"}));
    EXPECT_EQ(overflow(), std::vector<std::string>{"W8"});
    open("Late", sixth);
    // New arrivals queue behind those already waiting. Twelve windows were opened: ten are listed
    // and two wait, so none is lost.
    EXPECT_EQ(overflow(), (std::vector<std::string>{"W8", "Late"}));
    EXPECT_EQ(entries().size(), 11u);
}

namespace
{

// The content view of a window that counts as the window browser's.
class BrowserContent : public UView
{
public:
    BrowserContent() : UView(FTypes::Rect(0, 0, 50, 50)) {}
    bool isKindOf(const char* name) const override
    {
        // Other names are passed on, so the view still answers to the kinds it inherits.
        return CmObject::isSameName("GWindowsBrowserWindow", name) || UView::isKindOf(name);
    }
};

// Sends the bar the message of a chosen item with nothing but the tag in it, so the commands can
// be tested without popping up a menu. The result 1 means that the bar handled the tag.
int32_t selectTag(UMenuBar& bar, int32_t tag)
{
    FMessage message("MenuSelect");
    message.setInt("Tag", tag);
    return bar.handleMessage(&message);
}

}  // namespace

TEST_F(WindowMenuTest, TheWindowCommandsArrangeMinimiseAndRestoreTheTopPlanesWindows)
{
    ASSERT_TRUE(bar->createWindowMenu());
    constexpr uint32_t kBoxes = UWindow::kMinimizeBox | UWindow::kMaximizeBox;
    using Points = std::vector<std::vector<int32_t>>;
    struct Case
    {
        const char* what;
        std::vector<int32_t> tags;
        // The cascade worked through: W0 would go to 12, 24 and is moved down to top 44; the
        // zoomed W1 starts again at 24, 24 and also ends at top 44; W2 follows that start at 24 +
        // 12 and 24 + 24, so 36, 48, which is low enough to stay. In the tile rows W0, W2 and the
        // browser are still at their starting 300, 320 and 600.
        Points positions;  // W0, W1 (zoomed first), W2, the browser
        bool zoomedAfter;  // W1
    };
    // Cascading starts at the desktop's corner with the back window and
    // leaves the browser where it is: each window 12 right and 24 down of
    // the previous place, a window that would pass the desktop's bottom less
    // 100 (the zoomed W1) starts again at 24, 24, and every window is kept
    // below the menu bar.
    const Case cases[] = {
        {"cascade", {UMenuBar::kCascadeTag}, {{12, 44}, {24, 44}, {36, 48}, {600, 300}}, true},
        {"tile: a window arranges nothing this way",
         {UMenuBar::kTileTag},
         {{300, 300}, {0, 44}, {320, 300}, {600, 300}},
         true},
        {"tile the other way", {UMenuBar::kTileOtherTag}, {{300, 300}, {0, 44}, {320, 300}, {600, 300}}, true},
        // Unzoomed, W1 takes its ideal size (the desktop's, inset by 2 and
        // below the title bar) before it is minimised.
        {"minimise all, restore all: unzoomed",
         {UMenuBar::kMinimizeAllTag, UMenuBar::kRestoreAllTag},
         {{300, 300}, {2, 22}, {320, 300}, {600, 300}},
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case makes its own windows, because the commands move them and the next case
        // counts on the starting places.
        std::vector<UWindow*> shown;
        for (int32_t index = 0; index < 3; index++)
        {
            // The lefts are 300, 310 and 320, so a window that was not moved can be told from its
            // neighbours.
            const int32_t left = 300 + 10 * index;
            shown.push_back(new UDocWindow(FTypes::Rect(left, 300, left + 200, 400), kBoxes, "W"));
            bar->addWindow(shown.back());
            // Showing them in turn puts W0 at the back and W2 in front of it, and this is the
            // order in which the cascade places them.
            shown.back()->show();
        }
        // The browser shows last, in front of the three, and is not listed.
        auto* browser = new UDocWindow(FTypes::Rect(600, 300, 700, 400), kBoxes, "Windows");
        browser->addChild(new BrowserContent);
        browser->show();
        // Zoomed only once all the windows are up, so W1 is the one window whose size and zoom
        // state the commands have to deal with.
        shown[1]->maximize(true);
        ASSERT_TRUE(shown[1]->isMaximized());

        for (int32_t tag : c.tags)
            EXPECT_EQ(selectTag(*bar, tag), 1) << tag;
        Points positions;
        // The cast gives the list one element type; without it the UDocWindow pointer would keep
        // the braces from being deduced.
        for (UWindow* window : {shown[0], shown[1], shown[2], static_cast<UWindow*>(browser)})
            positions.push_back({window->getRect().left, window->getRect().top});
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(shown[1]->isMaximized(), c.zoomedAfter);
        for (UWindow* window : shown)
        {
            EXPECT_FALSE(window->isMinimized());
            // Taken off the bar before it is disposed, so the bar, which lives on into the next
            // case, keeps no entry for it.
            bar->removeWindow(window);
            window->dispose();
        }
        browser->dispose();
    }
}

TEST_F(WindowMenuTest, MnemonicsRunAcrossTheMenusOfTheBarAlsoForAMenuShownLater)
{
    bar->appendMenu(namedMenu("File"));
    bar->appendMenu(namedMenu("Format"));
    bar->appendMenu(namedMenu("Fill"));
    bar->realize(nullptr);
    // Added after realize on purpose: it has to get a letter that fits in with those already given
    // out.
    bar->appendMenu(namedMenu("Font"));
    std::string letters;
    for (UMenu* menu : bar->getMenus())
        letters += menu->getMnemonic() ? char(menu->getMnemonic()) : '-';
    // The application menu gets none. File takes F; Format finds F taken and uses o; Fill goes on
    // to i; Font finds both F and o taken and ends at n.
    EXPECT_EQ(letters, "-Foin");
}

TEST_F(WindowMenuTest, ACloneHoldsDetachedCopiesOfTheMenusAndNoWindowEntries)
{
    UMenu* file = namedMenu("File");
    file->addCommandItem("Open", 2);
    bar->appendMenu(file);
    UMenu* tools = namedMenu("Tools");
    bar->appendFixedMenu(tools);
    ASSERT_TRUE(bar->createWindowMenu());
    UWindow* first = open("First");
    open("Second");
    // The original is realised before it is copied, so the checks for a detached copy mean
    // something.
    bar->realize(nullptr);

    CmRef<UMenuBar> copy = CmRef<UMenuBar>::adopt(cmCast<UMenuBar>(bar->clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(titles(*copy), titles(*bar));
    for (size_t i = 0; i < copy->getMenus().size(); i++)
    {
        EXPECT_NE(copy->getMenus()[i], bar->getMenus()[i]) << i;
        EXPECT_FALSE(copy->getMenus()[i]->isRealized()) << i;
    }
    // The copy's pointers to its special menus must lead to its own menus and not back into the
    // original bar.
    EXPECT_EQ(copy->getApplicationMenu(), copy->getMenus()[0]);
    EXPECT_EQ(copy->getFixedMenu(), copy->findMenuByName("Tools"));
    ASSERT_NE(copy->getWindowMenu(), nullptr);
    EXPECT_EQ(copy->getWindowMenu(), copy->getMenus().back());
    // Only the fixed commands are left, so neither the separator nor a window entry was copied.
    EXPECT_EQ(copy->getWindowMenu()->countItems(), copy->getWindowMenu()->getFixedCount());
    EXPECT_EQ(copy->getNativeBar(), nullptr);
    EXPECT_EQ(copy->getFlags() & UMenuBar::kAttached, 0u);
    EXPECT_EQ(copy->findMenuByName("File")->countItems(), 1);

    // The windows stay the original's.
    EXPECT_EQ(entries(), (std::vector<std::string>{"~-~", "First", "Second"}));
    bar->removeWindow(first);
    // Removing a window from the original must leave the copy's menu as it was.
    EXPECT_EQ(copy->getWindowMenu()->countItems(), copy->getWindowMenu()->getFixedCount());
}

}  // namespace

namespace
{

// The window menu as the windows keep it themselves, under a controller of
// the mode given.
class WindowItemsTest : public ::testing::Test
{
protected:
    void SetUp() override { PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22); }
    // The hooks are global. The copy was taken when the fixture was built, before a test could
    // make a controller, and is put back so that later tests find the hooks unchanged.
    void TearDown() override { UWindowHooks::get() = savedHooks; }
    std::vector<std::string> entries() const { return windowEntries(*bar); }

    PlatformScreens::Scope screens;
    platform::PlatformMenus::Scope menus;
    UWindowHooks savedHooks = UWindowHooks::get();
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
};

}  // namespace

TEST_F(WindowItemsTest, AWindowIsListedRetitledAndDroppedByItself)
{
    // Both modes use this one window menu, so each pass has to leave it without entries for the
    // next.
    ASSERT_TRUE(bar->createWindowMenu());
    // Mode 0 lists the desktop's windows in the application's bar, mode 1
    // a window's children in that window's own bar.
    for (int32_t mode : {0, 1})
    {
        SCOPED_TRACE(mode);
        auto controller = std::make_unique<UController>(mode);
        UDocWindow* main = new UDocWindow(FTypes::Rect(10, 10, 300, 200), 0, "Main");
        UDocWindow* document = new UDocWindow(FTypes::Rect(40, 40, 300, 200), 0, "Document");
        if (mode == 0)
        {
            controller->setMenuBar(bar.get());
            // Attaching is enough to get the window listed, as the test never calls addWindow.
            // "Main" is not attached in this mode and so does not appear.
            document->attachToDesktop();
        }
        else
        {
            main->setMenuBar(bar.get());
            EXPECT_EQ(bar->getOwnerWindow(), main);
            // In this mode becoming a child is what lists the window; the owner of the bar is not
            // an entry itself.
            main->addChildWindow(document);
        }
        EXPECT_EQ(entries(), (std::vector<std::string>{"~-~", "Document"}));
        document->setName("Renamed");
        EXPECT_EQ(entries(), (std::vector<std::string>{"~-~", "Renamed"}));
        document->dispose();
        EXPECT_TRUE(entries().empty());
        main->dispose();
        // Matters in mode 1, where the bar pointed at "Main" and must not keep a pointer to a
        // disposed window.
        EXPECT_EQ(bar->getOwnerWindow(), nullptr);
        // The bar outlives the controller of each pass, so the controller lets go of it before it
        // is destroyed.
        controller->setMenuBar(nullptr);
    }
}
