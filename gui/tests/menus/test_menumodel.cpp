// The menu model: the title rule, enabling and checking, mnemonics, flat
// numbering and searches, separator tidying, menu paths, copies and the
// interfaces offered to components.

#include <gtest/gtest.h>

#include <string>

#include "base/hostclasses/fhostclasses.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umacplatformmenu.h"
#include "gui/menus/umenu.h"
#include "gui/menus/upluginmenutarget.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "platform/menus/platformmenus.h"

using platform::NativeMenu;
using platform::PlatformMenus;

namespace
{

constexpr const char* kSeparator = UCommandMenuItem::kSeparatorTitle;

// Reports Japanese for both questions and hands texts back untranslated, so only the rules for
// double-byte text change.
class Japanese : public ILanguageService
{
public:
    int32_t getLanguage() override { return ULanguageInfo::kJapanese; }
    int32_t detectSystemLanguage() override { return ULanguageInfo::kJapanese; }
    const char* lookupTranslation(const char* text) override { return text; }
};

// Null as long as the menu is not realised. The cast counts on the toolkit's native menu being a
// UMacPlatformMenu.
NativeMenu* nativeOf(UMenu& menu)
{
    auto* native = static_cast<UMacPlatformMenu*>(menu.getNativeMenu());
    return native ? native->getNativeMenu() : nullptr;
}

// Builds a menu from a pattern: a letter is an item of that title, '-' a
// separator, '[' ... ']' a sub-menu of the pattern between the brackets.
void fill(UMenu& menu, const std::string& pattern, size_t& at)
{
    while (at < pattern.size())
    {
        // The position is shared by reference through the recursion. In "A[B]-" the inner call
        // takes B and the closing bracket, and the outer one goes on at the '-' without counting.
        const char c = pattern[at++];
        if (c == ']')
            return;
        if (c == '[')
        {
            UMenu* sub = new UMenu("sub");
            fill(*sub, pattern, at);
            menu.appendItem(sub);
        }
        else
        {
            // The temporary string lives until the end of the whole call, so the pointer from
            // c_str() is still good while the item is made.
            menu.addCommandItem(c == '-' ? kSeparator : std::string(1, c).c_str(), 0);
        }
    }
}

CmRef<UMenu> makeMenu(const std::string& pattern, uint32_t flags = 0)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu", flags));
    size_t at = 0;
    fill(*menu, pattern, at);
    return menu;
}

// 'x' for each hidden direct item, '.' for each visible one.
std::string hiddenMask(const UMenu& menu)
{
    // Direct items only: a sub-menu counts as one character, whatever it holds.
    std::string mask;
    for (int32_t i = 0; i < menu.getItemArray().getCount(); i++)
        mask += menu.getItem(i)->isHidden() ? 'x' : '.';
    return mask;
}

class PluginTarget : public IMenuTarget
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    // Counts but never deletes, so the object can live on the stack. The count starts at 1 for the
    // test itself, and what is above that is held by others.
    int32_t release() override { return --count; }
    int32_t onMenuSelect(IMenuItem* item) override
    {
        chosen = item;
        return 0;
    }
    int32_t canSelect(IMenuItem*) override { return answer; }

    int32_t count = 1;
    int32_t answer = 0;
    IMenuItem* chosen = nullptr;
};

}  // namespace

TEST_F(MenuTest, TitlesAreCutAbove100CharactersAndOnlyChangesReachTheNativeMenu)
{
    struct Case
    {
        std::string title;
        std::string expected;
    };
    const std::string hundred(100, 'a');
    // Exactly 100 characters are left alone. With 101 the title keeps its first 96 and gets three
    // dots, so it ends up at 99.
    const Case cases[] = {
        {hundred, hundred},
        {hundred + "b", std::string(96, 'a') + "..."},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        UCommandMenuItem item(c.title.c_str());
        EXPECT_EQ(std::string(item.getTitle()), c.expected) << c.title.size();
    }

    // In a Japanese interface a double-byte character counts once and is
    // never split: 95 letters, one two-byte character, then 5 more letters.
    Japanese japanese;
    // The service lives on the stack, so the previous one has to be back before the test ends. The
    // check in between is an EXPECT, which does not leave the function early.
    ILanguageService* previous = ULanguageInfo::setService(&japanese);
    const std::string wide = std::string(95, 'a') + "\x82\xA0" + "bbbbb";
    UCommandMenuItem item(wide.c_str());
    // The title has 102 bytes but 101 characters, which is one too many. The 96 characters kept
    // are 95 letters and the two-byte one, so 97 bytes stay in front of the dots.
    EXPECT_EQ(std::string(item.getTitle()), std::string(95, 'a') + "\x82\xA0" + "...");
    ULanguageInfo::setService(previous);

    CmRef<UMenu> menu = makeMenu("A");
    menu->realize();
    UMenuItem* a = menu->getItem(0);
    NativeMenu* native = nativeOf(*menu);
    ASSERT_NE(native, nullptr);
    // Written straight into the native record, behind the model's back, so any rewrite of the text
    // would show.
    native->items[0].text = "marker";
    a->setTitle("A");
    EXPECT_EQ(native->items[0].text, "marker") << "the same title reached the native menu";
    a->setTitle("B");
    EXPECT_EQ(native->items[0].text, "B");
}

TEST_F(MenuTest, EnablingRespectsTheNeverDisabledFlagAndUnrealisedItemsChangeFieldsOnly)
{
    struct Case
    {
        uint32_t flags;
        bool disabled;
    };
    // kNeverDisabled alone refuses the call. Together with kModalDisabled it no longer does, and
    // this is how a modal state gets at menus that are otherwise always on.
    const Case cases[] = {
        {0, true},
        {UMenuItem::kNeverDisabled, false},
        {UMenuItem::kNeverDisabled | UMenuItem::kModalDisabled, true},
        {UMenuItem::kModalDisabled, true},
    };
    for (const Case& c : cases)
    {
        UCommandMenuItem item("A", 0, nullptr, nullptr, c.flags);
        item.setEnabled(false);
        EXPECT_EQ(!item.isEnabled(), c.disabled) << std::hex << c.flags;
        item.setChecked(true);
        EXPECT_TRUE(item.isChecked());
        // Setting fields must not create anything native as a side effect.
        EXPECT_FALSE(item.isRealized());
    }

    CmRef<UMenu> menu = makeMenu("AB");
    menu->realize();
    NativeMenu* native = nativeOf(*menu);
    menu->getItem(1)->setEnabled(false);
    menu->getItem(0)->setChecked(true);
    EXPECT_FALSE(native->items[1].enabled);
    EXPECT_TRUE(native->items[0].checked);
    // Item 0 is already checked at this point. The second call has to clear it as well as check
    // item 1, in the model and in the native menu.
    menu->getItem(0)->checkExclusively();
    menu->getItem(1)->checkExclusively();
    EXPECT_FALSE(native->items[0].checked);
    EXPECT_TRUE(native->items[1].checked);
}

TEST_F(MenuTest, MnemonicsTakeTheFirstFreeLetterAndSubMenusFollowTheNoMnemonicsFlag)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
    for (const char* title : {"File", "Format", "Fill", "fit", "FFF"})
        menu->addCommandItem(title, 0);
    menu->assignMnemonics();
    // Letters are taken with their case. File uses F, Format goes on to o, Fill to i, and "fit"
    // can still have the small f because only the capital is gone. "FFF" has no free letter and
    // gets 0.
    const uint16_t expected[] = {'F', 'o', 'i', 'f', 0};
    for (int32_t i = 0; i < 5; i++)
        EXPECT_EQ(menu->getItem(i)->getMnemonic(), expected[i]) << i;

    CmRef<UMenu> quiet = CmRef<UMenu>::adopt(new UMenu("quiet", UMenuItem::kNoMnemonics));
    CmRef<UMenu> plain = CmRef<UMenu>::adopt(new UMenu("plain"));
    CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu("sub"));
    // Detaching a copy of the reference hands one to the menu while sub keeps its own, so the
    // sub-menu survives being removed and can be put into the second menu.
    quiet->appendItem(CmRef<UMenu>(sub).detach());
    EXPECT_TRUE(sub->hasFlag(UMenuItem::kNoMnemonics));
    ASSERT_TRUE(quiet->removeItem(sub.get()));
    plain->appendItem(CmRef<UMenu>(sub).detach());
    // The flag follows the current parent: entering a menu without it clears what the first parent
    // had set.
    EXPECT_FALSE(sub->hasFlag(UMenuItem::kNoMnemonics));
}

TEST_F(MenuTest, SeparatorTidyingHidesLeadingTrailingDoubledAndEmptyEntries)
{
    struct Case
    {
        const char* pattern;
        const char* hidden;
    };
    // Of two separators in a row the second is hidden. A sub-menu that is empty or holds only
    // separators counts as nothing, so in "A-[-]-B" it is hidden and the separator behind it then
    // doubles the first. In "--[]-" nothing is left to separate and all four go.
    const Case cases[] = {
        {"A--B", "..x."}, {"-A-", "x.x"}, {"--[]-", "xxxx"}, {"A-[-]-B", "..xx."}, {"A[B]-", "..x"},
    };
    for (const Case& c : cases)
    {
        CmRef<UMenu> menu = makeMenu(c.pattern);
        EXPECT_TRUE(menu->updateSeparators());
        EXPECT_EQ(hiddenMask(*menu), c.hidden) << c.pattern;
    }

    // A separator hidden as doubled shows again once an item comes between.
    CmRef<UMenu> menu = makeMenu("A--B");
    menu->realize();
    menu->updateSeparators();
    NativeMenu* native = nativeOf(*menu);
    // Hiding does not take an item out: the native menu keeps all four, and the hidden one is
    // marked by the attribute bit 0x20.
    EXPECT_EQ(native->items.size(), 4u);
    EXPECT_TRUE(native->items[2].attributes & 0x20);
    // The new item goes in at index 2 and pushes the hidden separator to index 3, which is where
    // its bit is looked up below.
    menu->insertCommandItem(2, "C", 0);
    menu->updateSeparators();
    EXPECT_EQ(hiddenMask(*menu), ".....");
    EXPECT_FALSE(native->items[3].attributes & 0x20);

    CmRef<UMenu> untouched = makeMenu("--A", UMenuItem::kNoTidying);
    // With kNoTidying the call reports false and leaves even leading separators in view.
    EXPECT_FALSE(untouched->updateSeparators());
    EXPECT_EQ(hiddenMask(*untouched), "...");
}

TEST_F(MenuTest, FlatNumberingAndSearchesWalkSubMenusInOrder)
{
    CmRef<UMenu> menu = makeMenu("A[BC]-[]D");
    // Tags: A 1, B 2, C 3, separator 2, D 5; a sub-menu item shares tag 5.
    const int32_t tags[] = {1, 2, 3, 2, 5};
    for (int32_t i = 0; i < 5; i++)
        menu->getItemAtFlatIndexFlat(i)->setTag(tags[i]);
    // Moves B from tag 2 to 5. The separator is then the only holder of 2, and 5 is shared by B
    // inside the sub-menu and D outside it.
    menu->getItemAtFlatIndexFlat(1)->setTag(5);

    // The leaves in order are A, B, C, the separator and D. An empty sub-menu adds none, while
    // countEntries also counts the two sub-menus and gets 7.
    EXPECT_EQ(menu->countAllItemsFlat(), 5);
    EXPECT_EQ(menu->countEntries(), 5 + 2);
    for (int32_t i = 0; i < 5; i++)
        EXPECT_EQ(menu->getFlatIndexOf(menu->getItemAtFlatIndexFlat(i)), i);
    // One past the end and one before the start both give null.
    EXPECT_EQ(menu->getItemAtFlatIndexFlat(5), nullptr);
    EXPECT_EQ(menu->getItemAtFlatIndexFlat(-1), nullptr);
    EXPECT_EQ(menu->getFlatIndexOf(menu->getItem(1)), -1) << "a sub-menu is no leaf";

    struct Case
    {
        int32_t tag;
        const char* title;
    };
    const Case cases[] = {
        {5, "D"},      // the direct item before the sub-menu's
        {2, nullptr},  // only the separator carries it
        {3, "C"},
        {9, nullptr},
    };
    for (const Case& c : cases)
    {
        // Separators are never found by tag, so 2 gives null although an item carries it. For 5
        // the direct items win, even though B comes earlier in the flat order.
        UMenuItem* found = menu->findItemById(c.tag);
        EXPECT_STREQ(found ? found->getTitle() : nullptr, c.title) << c.tag;
    }

    EXPECT_EQ(menu->findItemByTitle("D"), menu->getItem(4));
    EXPECT_EQ(menu->findItemByTitleNoCase("d"), menu->getItem(4));
    UMenuItem* c = menu->getItemAtFlatIndexFlat(2);
    EXPECT_EQ(menu->findItemByNativeCommandId(c->getNativeCommandId()), c);

    FString path;
    // False here means that the path did not start at a menu bar. It is still filled in, from the
    // topmost menu down.
    EXPECT_FALSE(c->getMenuPath(path)) << "no menu bar above";
    EXPECT_STREQ(path.text(), "menu/sub/C");
    // No name was ever set on this item, so the title stands in for it.
    EXPECT_STREQ(c->getName().text(), "C");
}

TEST_F(MenuTest, InsertingRefusesHeldItemsAndMenusIntoThemselves)
{
    CmRef<UMenu> first = makeMenu("A");
    CmRef<UMenu> second = makeMenu("");
    UMenuItem* a = first->getItem(0);
    // An item has one parent at a time: it must be removed from its menu before another will take
    // it, and the refused call leaves it where it was.
    EXPECT_EQ(second->insertItem(a, -1), nullptr);
    EXPECT_EQ(a->getParentAsMenu(), first.get());

    UMenu* sub = new UMenu("sub");
    first->appendItem(sub);
    // The first menu already holds sub, so taking it in would close a circle that the walks
    // through sub-menus could never leave.
    EXPECT_EQ(sub->insertItem(first.get(), -1), nullptr);
    EXPECT_EQ(sub->insertItem(sub, -1), nullptr);

    // The same through the interface: the caller's reference stays its own.
    EXPECT_EQ(second->addItem(static_cast<IMenuItem*>(a), -1), kInvalidArgument);
    // An object that is no menu item is turned down by all three calls, with an error code or with
    // -1 for the index.
    CmObject plain;
    EXPECT_EQ(second->addItem(&plain, -1), kInvalidArgument);
    EXPECT_EQ(second->removeItemInterface(&plain), kInvalidArgument);
    EXPECT_EQ(second->getFlatIndex(&plain), -1);

    // This reference stays with the test, so the item is still alive after its removal and its
    // parent can be checked.
    CmRef<UCommandMenuItem> free = CmRef<UCommandMenuItem>::adopt(new UCommandMenuItem("free"));
    EXPECT_EQ(second->addItem(static_cast<IMenuItem*>(free.get()), 0), kResultOk);
    EXPECT_EQ(free->getParentMenu(), static_cast<IMenu*>(second.get()));
    EXPECT_EQ(second->getFlatIndex(static_cast<IMenuItem*>(free.get())), 0);
    EXPECT_EQ(second->removeItemInterface(static_cast<IMenuItem*>(free.get())), kResultOk);
    EXPECT_EQ(free->getParent(), nullptr);
}

TEST_F(MenuTest, CopiesHoldTheirOwnIdsItemsAndReferences)
{
    CmRef<UMenu> menu = makeMenu("A[B]");
    auto* a = static_cast<UCommandMenuItem*>(menu->getItem(0));
    // The second argument gives the target to the item; the shared one below is only pointed to.
    // The copy may therefore keep the shared target but not the owned one.
    a->setTarget(new MenuTarget, true);
    MenuTarget shared;
    menu->getItem(1)->getSubMenu()->getItem(0)->setTarget(&shared, false);
    // The original has native records when it is cloned, so the checks that the copy has none are
    // worth something.
    menu->realize();

    CmRef<UMenu> copy = CmRef<UMenu>::adopt(cmCast<UMenu>(menu->clone()));
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->isRealizedMenu());
    EXPECT_EQ(copy->countAllItemsFlat(), 2);
    EXPECT_NE(copy->getNativeCommandId(), menu->getNativeCommandId());
    UMenuItem* copiedA = copy->getItem(0);
    EXPECT_NE(copiedA, a);
    EXPECT_NE(copiedA->getNativeCommandId(), a->getNativeCommandId());
    EXPECT_FALSE(copiedA->isRealized());
    EXPECT_EQ(copiedA->getParentAsMenu(), copy.get());
    EXPECT_EQ(copiedA->getTarget(), nullptr) << "an owned target stays with its item";
    EXPECT_EQ(copy->getItemAtFlatIndexFlat(1)->getTarget(), &shared);

    PluginTarget plugin;
    {
        UPluginMenuTarget wrapper(&plugin);
        CmRef<CmObject> copied = CmRef<CmObject>::adopt(wrapper.clone());
        // One for the test, one for the wrapper and one for its clone. Both let go at the end of
        // the block, which brings the count back to 1.
        EXPECT_EQ(plugin.count, 3);
    }
    EXPECT_EQ(plugin.count, 1);
}

TEST_F(MenuTest, PluginTargetsDecideEnablingAndReceiveChoices)
{
    struct Case
    {
        int32_t answer;
        bool enabled;
    };
    // The plug-in's answer is no plain truth value: 0 and 3 enable the item, 1 and -1 disable it.
    // A MenuTarget is different, since its 1 means yes.
    const Case cases[] = {{0, true}, {3, true}, {1, false}, {-1, false}};
    for (const Case& c : cases)
    {
        PluginTarget plugin;
        plugin.answer = c.answer;
        UCommandMenuItem item("A", 7);
        EXPECT_EQ(item.setTargetInterface(&plugin), kResultOk);
        // One for the test and one for the wrapper that the item made around the interface.
        EXPECT_EQ(plugin.count, 2);
        EXPECT_EQ(item.getTargetInterface(), &plugin);
        EXPECT_EQ(item.updateEnabled(), c.enabled) << c.answer;
        // Runs for the disabled cases too and still delivers the choice, so select does not check
        // the enabled state.
        EXPECT_EQ(item.select(), 1);
        EXPECT_EQ(plugin.chosen, static_cast<IMenuItem*>(&item));
        item.setTargetInterface(nullptr);
        EXPECT_EQ(plugin.count, 1) << "the wrapper let go of the interface";
    }

    UPluginMenuTarget empty(nullptr);
    FMessage question("MenuCanSelect");
    // With no interface behind it the wrapper answers that the item can't be chosen.
    EXPECT_EQ(empty.handleMessage(&question), -1);
    PluginTarget plugin;
    UPluginMenuTarget wrapper(&plugin);
    EXPECT_EQ(wrapper.handleMessage(&question), 0) << "no MenuItem attribute";
    FMessage other("Other");
    EXPECT_EQ(wrapper.handleMessage(&other), 0);
}

TEST_F(MenuTest, UpdatingEnabledStatesAsksTargetsAndLeavesSubMenusTheirOwnAnswer)
{
    MenuTarget yes;
    MenuTarget no;
    no.canSelect = -1;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
    menu->addCommandItem("yes", 1, &yes);
    menu->addCommandItem("no", -2, &no);
    menu->addCommandItem("none", 3);
    // Has no target, like "none" above it, but keeps its state because the flag takes it out of
    // the update.
    menu->addCommandItem("fixed", 4, nullptr, nullptr, UMenuItem::kFixedEnable);
    UMenu* sub = new UMenu("sub");
    menu->appendItem(sub);

    EXPECT_TRUE(menu->updateEnabled());
    EXPECT_EQ(menu->getItem(0)->getState(), 1);
    EXPECT_FALSE(menu->getItem(1)->isEnabled());
    EXPECT_FALSE(menu->getItem(2)->isEnabled());
    EXPECT_TRUE(menu->getItem(3)->isEnabled());
    EXPECT_FALSE(sub->isEnabled()) << "an empty sub-menu disables itself";
    // The negative tag arrives unchanged, and one update asks each target once.
    EXPECT_EQ(no.log, std::vector<std::string>{"MenuCanSelect -2"});
    EXPECT_EQ(no.items, std::vector<CmObject*>{menu->getItem(1)});

    menu->setFlag(UMenuItem::kModalDisabled, true);
    // A modally disabled menu reports false, although nothing about its items has changed.
    EXPECT_FALSE(menu->updateEnabled());
}

TEST(MenuInterfaces, HostClassesMakeAnEmptyMenuAndAnEmptyItem)
{
    // Has to come first, since the classes looked up below are entered by these registrations.
    FHostClasses::runRegistrations();
    FUnknown* made = FHostClasses::findClass(IMenu::iid.getBytes());
    ASSERT_NE(made, nullptr);
    IMenu* menu = nullptr;
    ASSERT_EQ(made->queryInterface(IMenu::iid, reinterpret_cast<void**>(&menu)), kResultOk);
    EXPECT_EQ(menu->countItems(), 0);
    IMenu2* popup = nullptr;
    ASSERT_EQ(menu->queryInterface(IMenu2::iid, reinterpret_cast<void**>(&popup)), kResultOk);
    popup->release();
    // The lookup gave one reference, the first query a second and the popup a third, which is
    // already returned. This call gives back one of the two left, and the last one keeps the menu
    // alive for the rest of the test.
    EXPECT_EQ(menu->release(), 1);

    FUnknown* madeItem = FHostClasses::findClass(IMenuItem::iid.getBytes());
    ASSERT_NE(madeItem, nullptr);
    // A cast and not a query, so it adds no reference and the item still has just the one from the
    // lookup.
    auto* item = static_cast<IMenuItem*>(madeItem);
    EXPECT_STREQ(item->getTitle(), "");
    EXPECT_EQ(item->getType(), 0);
    EXPECT_EQ(menu->addItem(item, -1), kResultOk);
    EXPECT_EQ(item->getParentMenu(), menu);
    EXPECT_EQ(menu->getItemInterface(0), item);
    // The menu took its own reference in addItem, so 1 remains after the test gives up its own.
    EXPECT_EQ(item->release(), 1);
    // The last reference to the menu; the item it still holds goes with it.
    EXPECT_EQ(menu->release(), 0);
}
