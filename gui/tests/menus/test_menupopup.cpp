// Pop-up menus over the headless native menus: scripted choices, what the
// chosen item sends, realising for the pop-up only, revealing, and where a
// menu is placed on its display.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/menus/platformmenus.h"

using platform::PlatformMenus;

namespace
{

// Every test here runs with a controller, a clock set by hand and a responder that answers each
// pop-up from a script. The controller is a raw pointer so that SetUp can create it after the
// ticks are set and TearDown can delete it while the clock and input scopes still exist.
class PopupTest : public MenuTest
{
protected:
    void SetUp() override
    {
        PlatformClock::setManualTicks(600);
        controller = new UController(0);
    }
    void TearDown() override { delete controller; }

    PlatformClock::ManualScope clock;
    PlatformInput::Scope input;
    ScriptedMenuResponder responder;
    UController* controller = nullptr;
};

}  // namespace

TEST_F(PopupTest, AnEmptyMenuPopsNothingUp)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("empty"));
    // 42 is a marker: with nothing chosen, the out-parameter must keep what the caller had in it.
    int32_t tag = 42;
    EXPECT_EQ(menu->popupAt(10, 10, 0, &tag, UMenu::kNoTagToReveal), kResultFalse);
    // popup reports the index of the chosen item, so -1 is its "nothing chosen", where popupAt
    // gives a result code.
    EXPECT_EQ(menu->popup(FTypes::Point(10, 10)), -1);
    EXPECT_EQ(tag, 42);
    EXPECT_TRUE(responder.requests.empty());
    EXPECT_EQ(PlatformMenus::countMenus(), 0);
}

TEST_F(PopupTest, TheChosenItemSendsMenuSelectWithItsTagWhileTheMenuStaysAlive)
{
    MenuTarget target;
    UMenu* menu = new UMenu("menu");
    menu->addCommandItem("A", 1, &target);
    UMenu* sub = new UMenu("sub");
    menu->appendItem(sub);
    sub->addCommandItem("B", -7, &target);

    // Outside a host the menu takes id 10 and its sub-menu 11.
    responder.choose(1, 11);
    int32_t tag = 0;
    EXPECT_EQ(menu->popupAt(5, 5, -1, &tag, UMenu::kNoTagToReveal), kResultOk);
    EXPECT_EQ(tag, -7);
    EXPECT_EQ(target.log, std::vector<std::string>{"MenuSelect -7"});
    // The message comes from the sub-menu's own item, not from the entry in the parent that opens
    // it.
    EXPECT_EQ(target.items, std::vector<CmObject*>{sub->getItem(0)});

    // The receiver drops the last reference to the menu while it handles the
    // choice: the pop-up holds its own until it is done.
    target.onSelect = [menu] { menu->release(); };
    // The script counts items from 1 and popup from 0: choosing 1 yields index 0, the item "A".
    // Without a menu id the choice falls in the menu that was popped up.
    responder.choose(1);
    EXPECT_EQ(menu->popup(FTypes::Point(5, 5), -1, &tag), 0);
    EXPECT_EQ(target.log.back(), "MenuSelect 1");
    // From here on menu is a dangling pointer, so only the native records are checked.
    EXPECT_EQ(PlatformMenus::countMenus(), 0);
}

TEST_F(PopupTest, APopupRealisesOnlyForItselfAndCanHandTheChoiceOut)
{
    MenuTarget target;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
    menu->addCommandItem("A", 1, &target);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 2);
    menu->addCommandItem("B", 3, &target);

    // Choosing 0 closes the pop-up without a choice, hence -1 and the untouched 99 below.
    responder.choose(0);
    int32_t tag = 99;
    EXPECT_EQ(menu->popup(FTypes::Point(5, 5), 2, &tag), -1);
    EXPECT_EQ(tag, 99);
    EXPECT_TRUE(menu->getItem(2)->isChecked()) << "indexToCheck checks the item";
    EXPECT_FALSE(menu->isRealizedMenu());
    EXPECT_EQ(PlatformMenus::countMenus(), 0);
    ASSERT_EQ(responder.requests.size(), 1u);
    // The separator counts as an entry, which is also why "B" has index 2 and not 1.
    EXPECT_EQ(responder.requests[0].itemCount, 3);

    menu->realize();
    responder.choose(3);
    UMenuItem* chosen = nullptr;
    // Passing a place for the chosen item turns off the sending: the caller gets the item and must
    // act on it itself.
    EXPECT_EQ(menu->popup(FTypes::Point(5, 5), -1, &tag, 3, &chosen), 2);
    EXPECT_EQ(tag, 3);
    EXPECT_EQ(chosen, menu->getItem(2));
    EXPECT_TRUE(target.log.empty()) << "an item handed out is not selected";
    EXPECT_TRUE(menu->isRealizedMenu()) << "a menu realised before stays realised";
    EXPECT_FALSE(controller->isMenuTracking());
}

TEST_F(PopupTest, PopupsStayAboveTheBottomOfTheirDisplay)
{
    struct Case
    {
        int32_t items;
        int32_t x, y;
        int32_t left, top;
    };
    // One 1920 x 1080 display; items 18 pixels high plus 8 of margin.
    const Case cases[] = {
        {3, 100, 500, 100, 500},  {3, 100, 1050, 100, 1080 - 62 - 6}, {3, -20, 1050, 0, 1080 - 62 - 6},
        {70, 100, 300, 100, 300}, {70, 100, 1050, 100, 1080 - 72},
    };
    for (const Case& c : cases)
    {
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
        for (int32_t i = 0; i < c.items; i++)
            menu->addCommandItem("item", i);
        responder.choose(0);
        menu->popup(FTypes::Point(c.x, c.y));
        const platform::NativePopUpRecord& record = PlatformMenus::getLastPopUp();
        // The record keeps the requested point next to the final one, so a moved menu can be told
        // from a wrong request.
        EXPECT_EQ(record.requestedX, c.x);
        EXPECT_EQ(record.requestedY, c.y);
        EXPECT_EQ(record.left, c.left) << c.items << " at " << c.y;
        EXPECT_EQ(record.top, c.top) << c.items << " at " << c.y;
    }
}
