// The native counterpart of menus on the headless menu records: what an
// item looks like there, key shortcuts and their glyphs, menu ids inside and
// outside a host, the help menu, the menu bar's object and the menu events.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umacplatformmenu.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "platform/events/platformclock.h"
#include "platform/menus/platformmenus.h"

using platform::NativeMenu;
using platform::NativeMenuItem;
using platform::PlatformMenus;

namespace
{

// Gives null when the menu has no platform object, which is the case until it is realised. The
// cast is unchecked and relies on the platform object being a UMacPlatformMenu.
NativeMenu* nativeOf(UMenu& menu)
{
    auto* native = static_cast<UMacPlatformMenu*>(menu.getNativeMenu());
    return native ? native->getNativeMenu() : nullptr;
}

}  // namespace

TEST_F(MenuTest, ItemsAppearInTheNativeMenuWithTheirState)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
    menu->addCommandItem("A", 1);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    UMenu* sub = new UMenu("sub");
    menu->appendItem(sub);
    UMenuItem* hidden = menu->addCommandItem("hidden", 2);
    // Hidden before realising, so the item never gets a native entry; the menu itself still counts
    // it, at index 3.
    hidden->setHidden(true);
    menu->getItem(0)->setChecked(true);
    menu->realize();

    NativeMenu* native = nativeOf(*menu);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->title, "menu");
    EXPECT_EQ(native->attributes, 0xA4u);
    ASSERT_EQ(native->items.size(), 3u) << "hidden items are left out";
    EXPECT_EQ(native->items[0].text, "A");
    EXPECT_EQ(native->items[0].attributes, 0x100u);
    EXPECT_TRUE(native->items[0].checked);
    EXPECT_EQ(native->items[0].commandId, static_cast<uint32_t>(menu->getItem(0)->getNativeCommandId()));
    EXPECT_EQ(native->items[1].attributes, 0x40u);
    // The entry refers to the sub-menu by id, so realising the parent has to realise the sub-menu
    // as well, or there would be no id to store.
    EXPECT_EQ(native->items[2].subMenuId, sub->getNativeMenuId());
    EXPECT_FALSE(hidden->isRealized());

    // Showing the hidden item puts it back at its realised position;
    // removing an item takes out the entry at that position.
    hidden->setHidden(false);
    // The pointer from before is still good: showing an item edits the existing native menu and
    // does not build a new one.
    ASSERT_EQ(native->items.size(), 4u);
    EXPECT_EQ(native->items[3].text, "hidden");
    // Index 1 is the separator. Taking it out moves the sub-menu's entry from native position 2 to
    // 1, which the check below relies on.
    EXPECT_TRUE(menu->removeItem(menu->getItem(1)));
    ASSERT_EQ(native->items.size(), 3u);
    EXPECT_EQ(native->items[1].subMenuId, sub->getNativeMenuId());

    // A sub-menu's own state goes to its own native menu.
    sub->setTitle("renamed");
    sub->setEnabled(false);
    EXPECT_EQ(nativeOf(*sub)->title, "renamed");
    EXPECT_FALSE(nativeOf(*sub)->enabled);

    menu->unrealize();
    // The count covers the sub-menu too: unrealising the parent takes both native menus away.
    EXPECT_EQ(PlatformMenus::countMenus(), 0);
    EXPECT_FALSE(menu->getItem(0)->isRealized());
}

TEST_F(MenuTest, ShortcutsBecomeCommandKeysGlyphsAndNativeModifiers)
{
    struct Case
    {
        UKeyCode key;
        uint8_t glyph;
        uint8_t commandKey;
        uint8_t modifiers;
    };
    const uint8_t f5 = 44;
    const uint8_t home = 17;
    // Applied in order to one item: an unlisted key keeps what was there.
    const Case cases[] = {
        {UKeyCode(0, f5, UKeyCode::kCommand | UKeyCode::kShift), 0x73, 0x73, 1},
        {UKeyCode(0, home, UKeyCode::kCommand | UKeyCode::kOption), 0x73, 0x73, 2},
        {UKeyCode(0, f5, UKeyCode::kShift), 0x73, 0x73, 8 | 1},
        {UKeyCode('S', f5, UKeyCode::kCommand | UKeyCode::kControl), 0, 'S', 4},
        {UKeyCode(0, 2, 0), 0x02, 0x02, 8},
        {UKeyCode(0, 51, UKeyCode::kCommand), 0x7A, 0x7A, 0},
        {UKeyCode(), 0, 0, 8},
    };
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
    UMenuItem* item = menu->addCommandItem("A", 1);
    menu->realize();
    // The reference is taken once for all cases, so it relies on setKeyCode changing the entry in
    // place and on no item being added or removed meanwhile.
    const NativeMenuItem& entry = nativeOf(*menu)->items[0];
    for (const Case& c : cases)
    {
        item->setKeyCode(c.key);
        EXPECT_EQ(entry.glyph, c.glyph) << int(c.key.virtualKey);
        EXPECT_EQ(entry.commandKey, c.commandKey) << int(c.key.virtualKey);
        EXPECT_EQ(entry.modifiers, c.modifiers) << int(c.key.virtualKey);
    }
    UKeyCode out;
    // The last case set the empty key, so this check depends on that row staying last.
    EXPECT_FALSE(item->getKeyCode(out)) << "the empty key is no shortcut";
}

TEST_F(MenuTest, MenuIdsComeFromTheSetOutsideAHostAndAreUniqueInside)
{
    PlatformClock::ManualScope clock;
    for (int32_t mode : {0, UController::kPluginMode})
    {
        // The controller decides where ids come from, so it is made before any menu is realised.
        // Being declared first, it also outlives the three menus of its round.
        UController controller(mode);
        CmRef<UMenu> first = CmRef<UMenu>::adopt(new UMenu("first"));
        CmRef<UMenu> second = CmRef<UMenu>::adopt(new UMenu("second"));
        CmRef<UMenu> third = CmRef<UMenu>::adopt(new UMenu("third"));
        first->realize();
        second->realize();
        const int32_t firstId = first->getNativeMenuId();
        const int32_t secondId = second->getNativeMenuId();
        EXPECT_NE(firstId, secondId);
        EXPECT_NE(PlatformMenus::findMenu(firstId), nullptr);
        // Frees the first id while the second stays in use, so the third menu can show whether a
        // freed id is reused without clashing with a live one.
        first->unrealize();
        EXPECT_EQ(PlatformMenus::findMenu(firstId), nullptr);
        third->realize();
        if (mode == 0)
        {
            EXPECT_EQ(firstId, 10);
            EXPECT_EQ(secondId, 11);
            EXPECT_EQ(third->getNativeMenuId(), 10) << "a freed id is taken again";
        }
        else
        {
            EXPECT_GE(firstId, 128) << "ids of a plug-in come from the system";
            // Which id the system hands out next is not fixed, so the test only asks that it
            // differs from the one still in use.
            EXPECT_NE(third->getNativeMenuId(), secondId);
        }
    }
}

TEST_F(MenuTest, TheHelpMenuKeepsTheSystemItemsInFront)
{
    CmRef<UMenu> help = CmRef<UMenu>::adopt(new UMenu("Help"));
    help->setName("Help");
    help->addCommandItem("Manual", 1);
    help->realize();
    EXPECT_EQ(help->getNativeMenuId(), UMacPlatformMenu::kHelpMenuId);
    // One system item sits in front, so item n of the help menu is native item n + 1: "Manual",
    // index 0 in the menu, is entry 1 in the native menu. Each later update or removal has to add
    // this offset, or it would hit the system's item.
    EXPECT_EQ(UMacPlatformMenu::getHelpMenuOffset(), 1);
    NativeMenu* native = PlatformMenus::findMenu(UMacPlatformMenu::kHelpMenuId);
    ASSERT_NE(native, nullptr);
    ASSERT_EQ(native->items.size(), 2u);
    EXPECT_EQ(native->items[1].text, "Manual");
    help->getItem(0)->setEnabled(false);
    EXPECT_FALSE(native->items[1].enabled);
    EXPECT_TRUE(native->items[0].enabled) << "the system's item is not touched";
    help->removeItem(help->getItem(0));
    // What remains is the system's own item; only the entry at the shifted position went.
    EXPECT_EQ(native->items.size(), 1u);
    help->unrealize();
    EXPECT_NE(PlatformMenus::findMenu(UMacPlatformMenu::kHelpMenuId), nullptr) << "the help menu is the system's";
}

TEST_F(MenuTest, TheBarObjectInstallsMenusAndDisablesApplicationCommandsWhileModal)
{
    // Built without a menu, the object stands for the menu bar itself and not for one menu's
    // native counterpart.
    UMacPlatformMenu bar(nullptr);
    EXPECT_EQ(bar.getFlags(), static_cast<uint32_t>(UMacPlatformMenu::kBar));
    CmRef<UMenu> file = CmRef<UMenu>::adopt(new UMenu("File"));
    CmRef<UMenu> edit = CmRef<UMenu>::adopt(new UMenu("Edit"));
    CmRef<UMenu> application = CmRef<UMenu>::adopt(new UMenu(UMacPlatformMenu::kApplicationMenuTitle));
    EXPECT_FALSE(bar.insertItem(file.get(), 0, nullptr)) << "a menu without its native menu";
    for (UMenu* menu : {file.get(), edit.get(), application.get()})
        menu->realize();
    // The last argument is the menu to insert in front of. Edit goes into the empty bar, File in
    // front of Edit and the application menu in front of File, which gives the expected order from
    // left to right.
    EXPECT_TRUE(bar.insertItem(edit.get(), 0, nullptr));
    EXPECT_TRUE(bar.insertItem(file.get(), 0, edit.get()));
    EXPECT_TRUE(bar.insertItem(application.get(), 0, file.get()));
    const std::vector<int32_t> expected = {application->getNativeMenuId(), file->getNativeMenuId(),
                                           edit->getNativeMenuId()};
    EXPECT_EQ(PlatformMenus::getMenuBar(), expected);
    // Putting an ordinary menu into the bar installs one event handler on it; the application menu
    // gets none, so its opening is not reported to the items.
    EXPECT_EQ(nativeOf(*file)->eventTarget.countHandlers(), 1);
    EXPECT_EQ(nativeOf(*application)->eventTarget.countHandlers(), 0);
    EXPECT_TRUE(bar.updateItem(file.get(), UPlatformMenu::kHidden)) << "a menu's own aspects";
    // The bar holds menus only, so an update for a command item is refused even when that item
    // belongs to one of its menus.
    EXPECT_FALSE(bar.updateItem(file->addCommandItem("Open", 1), UPlatformMenu::kTitle));

    const uint32_t quit = 0x71756974;
    EXPECT_TRUE(bar.setModal(true));
    EXPECT_FALSE(PlatformMenus::isCommandEnabled(quit));
    // Leaving the modal state has to enable the commands again, or the application could not be
    // quit from its menu afterwards.
    bar.setModal(false);
    EXPECT_TRUE(PlatformMenus::isCommandEnabled(quit));

    bar.enableScreenUpdates(false);
    // The state is a count of disabling calls, so each call with false needs a matching one with
    // true.
    EXPECT_EQ(PlatformMenus::getScreenUpdatesDisabled(), 1);
    bar.enableScreenUpdates(true);
    EXPECT_EQ(PlatformMenus::getScreenUpdatesDisabled(), 0);
}

TEST_F(MenuTest, OpeningAMenuUpdatesItUnlessAPopupIsTrackedAndKeysAreNeverMatched)
{
    PlatformClock::ManualScope clock;
    UController controller(0);
    MenuTarget target;
    // A negative answer means the target refuses the item, so an item that was updated can be told
    // from one left alone by its enabled state.
    target.canSelect = -1;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
    UMenuItem* item = menu->addCommandItem("A", 1, &target);

    controller.setMenuTracking(true);
    // The handler gives the same result whether or not it updated the menu, so that the event goes
    // on to the system in both cases; only the item's state shows the difference.
    EXPECT_EQ(UMacPlatformMenu::menuEventHandler(menu.get(), UMacPlatformMenu::kEventMenuOpening),
              UMacPlatformMenu::kEventNotHandled);
    EXPECT_TRUE(item->isEnabled());
    controller.setMenuTracking(false);
    EXPECT_EQ(UMacPlatformMenu::menuEventHandler(menu.get(), UMacPlatformMenu::kEventMenuOpening),
              UMacPlatformMenu::kEventNotHandled);
    EXPECT_FALSE(item->isEnabled());
    // Answering "not found" keeps the native menu from running a command key by itself.
    EXPECT_EQ(UMacPlatformMenu::menuEventHandler(menu.get(), UMacPlatformMenu::kEventMenuMatchKey),
              UMacPlatformMenu::kMenuItemNotFound);
}

// A menu of a realised menu bar hears its own events: when the user opens it
// the items ask their targets, unless the program pops the menu up itself;
// command keys are never matched by the menu.
TEST_F(MenuTest, OpeningAMenuOfTheMenuBarAsksTheItemsTargetsUnlessTheProgramPopsItUp)
{
    // Notes the class of the event dispatcher's current event while the
    // items ask their target.
    struct EventNotingTarget : MenuTarget
    {
        // The event is noted before the base class answers, while the opening is still being
        // handled. A 0 stands for a question asked with no current event.
        int32_t handleMessage(FMessage* message) override
        {
            const PlatformEvent* current = UCarbonEventHandler::get()->getCurrentEvent();
            currentClasses.push_back(current ? current->getClass() : 0);
            return MenuTarget::handleMessage(message);
        }
        std::vector<uint32_t> currentClasses;
    };

    PlatformClock::ManualScope clock;
    UController controller(0);
    ScriptedMenuResponder responder;
    // The dispatcher is shared by the whole process, so its current event is saved here, cleared
    // for a known start and put back at the end.
    const PlatformEvent* previousEvent = UCarbonEventHandler::get()->getCurrentEvent();
    UCarbonEventHandler::get()->setCurrentEvent(nullptr);
    EventNotingTarget target;
    target.canSelect = 1;
    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    UMenu* file = new UMenu("File");
    UMenuItem* item = file->addCommandItem("Open", 1, &target);
    bar->appendMenu(file);
    // Realising the bar creates the native menus and hooks up their events; before this call there
    // is no native File menu to fetch.
    bar->realize(nullptr);
    NativeMenu* native = nativeOf(*file);
    ASSERT_NE(native, nullptr);

    // The order of the rows matters. The first leaves the item disabled, the second enables it
    // again, and the third expects it to be still enabled although the target would now refuse:
    // the pop-up tracking keeps the target from being asked.
    const struct
    {
        const char* how;
        int32_t canSelect;
        bool tracking;
        bool enabled;
    } cases[] = {
        {"the user opens it: the target refuses", -1, false, false},
        {"the user opens it: the target agrees", 1, false, true},
        {"opened while the program tracks a pop-up", -1, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.how);
        target.canSelect = c.canSelect;
        controller.setMenuTracking(c.tracking);
        EXPECT_TRUE(PlatformMenus::openMenuBarMenu(file->getNativeMenuId()));
        UCarbonEventHandler::get()->setCurrentEvent(nullptr);  // the event has gone
        EXPECT_EQ(item->isEnabled(), c.enabled);
        // The state has to reach the native entry as well, since that is what the user sees in the
        // opened menu.
        EXPECT_EQ(native->items[0].enabled, c.enabled);
        controller.setMenuTracking(false);
    }
    // Two entries for three openings: one question each from the first two rows and none from the
    // tracked one.
    EXPECT_EQ(target.currentClasses, std::vector<uint32_t>(2, NativeMenu::kEventClassMenu))
        << "the opening event is the dispatcher's current event while the items ask";

    // A pop-up of the same menu: the program set the states, the opening
    // leaves them.
    target.canSelect = -1;
    responder.choose(0);
    // The target would refuse now, so an item still enabled afterwards proves that popup marked
    // itself as tracked before the menu opened.
    EXPECT_EQ(file->popup(FTypes::Point(10, 10)), -1);
    EXPECT_TRUE(item->isEnabled());

    // Sent through the native menu this time, so it also checks that the installed handler passes
    // its result back to the sender.
    EXPECT_EQ(PlatformMenus::sendMenuEvent(native, NativeMenu::kEventMatchKey), UMacPlatformMenu::kMenuItemNotFound);
    CmRef<UMenu> loose = CmRef<UMenu>::adopt(new UMenu("loose"));
    // Realised but never added to a bar: it has a native menu and an id, yet it cannot be opened
    // from the menu bar.
    loose->realize();
    EXPECT_FALSE(PlatformMenus::openMenuBarMenu(loose->getNativeMenuId())) << "not in the menu bar";
    EXPECT_EQ(PlatformMenus::sendMenuEvent(nativeOf(*loose), NativeMenu::kEventOpening), -9874);
    UCarbonEventHandler::get()->setCurrentEvent(previousEvent);
}
