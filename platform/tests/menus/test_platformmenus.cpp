// The headless native menus: menu records and their items, the menu bar,
// unique ids, the screen-update count and scripted pop-ups.

#include <gtest/gtest.h>

#include <vector>

#include "platform/dialogs/platformalerts.h"
#include "platform/menus/platformmenus.h"

using platform::NativeMenu;
using platform::NativeMenuItem;
using platform::PlatformMenus;

namespace
{

class OneChoice final : public platform::DialogResponder
{
public:
    explicit OneChoice(platform::PopUpMenuChoice choice) : choice(choice) {}
    int32_t answerStandardAlert(const platform::StandardAlert&) override { return 0; }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }
    platform::PopUpMenuChoice answerPopUpMenu(const platform::PopUpMenuRequest& request) override
    {
        requests.push_back(request);
        return choice;
    }

    platform::PopUpMenuChoice choice;
    std::vector<platform::PopUpMenuRequest> requests;
};

NativeMenuItem itemCalled(const char* text)
{
    NativeMenuItem item;
    item.text = text;
    return item;
}

}  // namespace

TEST(PlatformMenus, MenusItemsTheBarAndUniqueIds)
{
    PlatformMenus::Scope scope;
    NativeMenu* menu = PlatformMenus::createMenu(10, "File");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(PlatformMenus::createMenu(10, "Again"), nullptr);
    EXPECT_TRUE(PlatformMenus::insertItem(menu, 0, itemCalled("B")));
    // The position is the number of items that stay in front of the new one. B then A, both at 0,
    // gives A, B, and C at 2 goes to the end.
    EXPECT_TRUE(PlatformMenus::insertItem(menu, 0, itemCalled("A")));
    EXPECT_TRUE(PlatformMenus::insertItem(menu, 2, itemCalled("C")));
    // Three items allow positions 0 to 3, so 4 would leave a gap. A refused insert leaves the menu
    // as it was, which the size check below confirms.
    EXPECT_FALSE(PlatformMenus::insertItem(menu, 4, itemCalled("D")));
    EXPECT_FALSE(PlatformMenus::insertItem(menu, -1, itemCalled("D")));
    ASSERT_EQ(menu->items.size(), 3u);
    // Items are read by a number counted from 1, unlike the insert position, so 0 and 4 both lie
    // outside a menu of three.
    EXPECT_EQ(PlatformMenus::getItem(menu, 1)->text, "A");
    EXPECT_EQ(PlatformMenus::getItem(menu, 3)->text, "C");
    EXPECT_EQ(PlatformMenus::getItem(menu, 0), nullptr);
    EXPECT_EQ(PlatformMenus::getItem(menu, 4), nullptr);
    EXPECT_FALSE(PlatformMenus::deleteItem(menu, 4));
    // Deleting also counts from 1: number 2 is B, and C moves down from 3 to 2.
    EXPECT_TRUE(PlatformMenus::deleteItem(menu, 2));
    EXPECT_EQ(PlatformMenus::getItem(menu, 2)->text, "C");

    ASSERT_NE(PlatformMenus::createMenu(11, "Edit"), nullptr);
    EXPECT_TRUE(PlatformMenus::insertIntoMenuBar(11, 0));
    // The second argument is the id of the menu to go in front of, so 10 lands before 11. The 0
    // above names no menu.
    EXPECT_TRUE(PlatformMenus::insertIntoMenuBar(10, 11));
    EXPECT_FALSE(PlatformMenus::insertIntoMenuBar(10, 0)) << "already in the bar";
    EXPECT_FALSE(PlatformMenus::insertIntoMenuBar(12, 0)) << "no such menu";
    EXPECT_EQ(PlatformMenus::getMenuBar(), (std::vector<int32_t>{10, 11}));
    // Deleting a menu takes it out of the bar too, so no dead id stays there.
    PlatformMenus::deleteMenu(10);
    EXPECT_EQ(PlatformMenus::getMenuBar(), std::vector<int32_t>{11});

    const int32_t first = PlatformMenus::uniqueMenuId();
    // The id counts as taken once a menu uses it, which is why the next call must give another
    // one.
    ASSERT_NE(PlatformMenus::createMenu(first, "mine"), nullptr);
    const int32_t second = PlatformMenus::uniqueMenuId();
    EXPECT_NE(first, second);
    EXPECT_EQ(PlatformMenus::findMenu(second), nullptr);

    PlatformMenus::disableScreenUpdates();
    PlatformMenus::disableScreenUpdates();
    PlatformMenus::enableScreenUpdates();
    EXPECT_EQ(PlatformMenus::getScreenUpdatesDisabled(), 1);
    PlatformMenus::enableScreenUpdates();
    // This is one enable more than there were disables. The count stops at 0 instead of going to
    // -1, so a later single disable still takes effect.
    PlatformMenus::enableScreenUpdates();
    EXPECT_EQ(PlatformMenus::getScreenUpdatesDisabled(), 0);
}

TEST(PlatformMenus, PopupsAnswerTheScriptedChoiceOfAnExistingItem)
{
    PlatformMenus::Scope scope;
    NativeMenu* menu = PlatformMenus::createMenu(10, "menu");
    PlatformMenus::insertItem(menu, 0, itemCalled("A"));
    PlatformMenus::insertItem(menu, 1, itemCalled("B"));
    struct Case
    {
        platform::PopUpMenuChoice choice;
        uint32_t result;
    };
    // A valid choice is packed with the menu id in the high 16 bits and the item number in the low
    // 16: menu 10, item 2 gives 655360 + 2 = 655362. Anything else gives 0.
    const Case cases[] = {
        {{10, 2}, (10u << 16) | 2u},
        {{10, 0}, 0},
        {{10, 3}, 0},  // no such item
        {{99, 1}, 0},  // no such menu
    };
    for (const Case& c : cases)
    {
        OneChoice responder(c.choice);
        platform::DialogResponder* previous = platform::setDialogResponder(&responder);
        EXPECT_EQ(PlatformMenus::popUpMenuSelect(menu, 7, 900, 800, 7), c.result);
        // The responder dies at the end of this pass, so the earlier one must be back in place
        // before then.
        platform::setDialogResponder(previous);
        ASSERT_EQ(responder.requests.size(), 1u);
        EXPECT_EQ(responder.requests[0].itemCount, 2);
        EXPECT_EQ(responder.requests[0].top, 800);
    }
    const platform::NativePopUpRecord& record = PlatformMenus::getLastPopUp();
    // The last case answered with menu 99, yet the record holds 10: it describes the menu that was
    // shown, not the choice made.
    EXPECT_EQ(record.menuId, 10);
    EXPECT_EQ(record.requestedY, 900);
    EXPECT_EQ(record.top, 800);
    EXPECT_EQ(record.left, 7);
}
