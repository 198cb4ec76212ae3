// Extended custom view settings: the items' visible values, the messages the
// settings post to themselves, the conditions and values they answer as a
// controller, and the item commands they file with the command manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"

using customviewtest::arrangement;

namespace
{

// Answers one value for every name, and the condition word "ready" while
// ready is set; records the value names it is asked for.
class OuterController : public IController
{
public:
    // Every name gets the same value, so tests recognise a forwarded request by comparing the
    // pointer. The caller borrows it; own keeps the reference.
    UValue* getValue(const char* name) override
    {
        // A null name is recorded as "(null)", because building a std::string from a null pointer
        // is undefined.
        asked.push_back(name ? name : "(null)");
        return own.get();
    }
    // While ready is false the && stops early and the word is not looked at.
    bool checkCondition(const char* word) override { return ready && std::string(word) == "ready"; }
    bool ready = false;
    std::vector<std::string> asked;
    // Takes over the reference that new creates, so the value lives as long as the controller.
    CmRef<UValue> own = CmRef<UValue>::adopt(new UValue);
};

// Uses the name as the title too and files the item by its style: kVariant goes to the variants,
// anything else to the ordinary items. The returned pointer is for looking at the item only; no
// test releases it.
UExtCustomSettingsItem* addItem(UExtCustomViewSettings& settings, const char* name, uint16_t style = 0,
                                const char* condition = "")
{
    auto* item = new UExtCustomSettingsItem(name, name, style, condition);
    if (style & UCustomSettingsItem::kVariant)
        settings.addVariant(item);
    else
        settings.addItem(item);
    return item;
}

// Settings "tools" with items shown, hidden (- suffix), unavailable and
// fixed, two variants, and a controller; the wizard is current for the
// conditions.
class ItemValuesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved first so that TearDown can put back whatever was current before this test.
        previousWizard = UIWizard::currentWizard;
        UIWizard::currentWizard = &wizard;
        settings = CmRef<UExtCustomViewSettings>::adopt(new UExtCustomViewSettings("tools", "Tools"));
        shown = addItem(*settings, "shown");
        hidden = addItem(*settings, "hidden", UCustomSettingsItem::kHidden);
        blocked = addItem(*settings, "blocked", UCustomSettingsItem::kHidden, "ready");
        fixed = addItem(*settings, "fixed", UCustomSettingsItem::kFixed);
        wide = addItem(*settings, "wide", UCustomSettingsItem::kVariant);
        tall = addItem(*settings, "tall", UCustomSettingsItem::kVariant);
        // Attached without a view: the tests need only the controller, which answers the names and
        // conditions that the settings do not resolve themselves.
        settings->attachView(nullptr, nullptr, &outer);
    }
    void TearDown() override
    {
        // The settings go first, while the controller and the wizard they were used with still
        // exist. Dispatching afterwards empties the global messenger, so no posted message reaches
        // the next test. The wizard pointer is put back last, before the wizard member it points
        // to is destroyed.
        settings = nullptr;
        FMessenger::getGlobal()->dispatchPosted();
        UIWizard::currentWizard = previousWizard;
    }
    // A user's edit of a value: the controller hears of it at once.
    static void edit(UValue* value, bool on) { value->setValueAndNotify(on ? 1 : 0); }

    UIWizard wizard;
    UIWizard* previousWizard = nullptr;
    OuterController outer;
    CmRef<UExtCustomViewSettings> settings;
    // Borrowed pointers to the items in settings; do not use them once settings has been cleared.
    UExtCustomSettingsItem* shown = nullptr;
    UExtCustomSettingsItem* hidden = nullptr;
    UExtCustomSettingsItem* blocked = nullptr;
    UExtCustomSettingsItem* fixed = nullptr;
    UExtCustomSettingsItem* wide = nullptr;
    UExtCustomSettingsItem* tall = nullptr;
};

}  // namespace

TEST_F(ItemValuesTest, ValuesFollowTheItemsAndTheCurrentVariant)
{
    CmRef<UView> placed = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 1, 1)));
    shown->setView(placed.get());
    hidden->setView(placed.get());  // a view but hidden: not shown
    // Variants are numbered in the order they were added, so 1 is tall and 0 is wide.
    settings->setVariant(1);
    // The views and the variant were set directly on the items and settings; this call brings the
    // visible values and their enabled states in line with them.
    settings->updateValues();
    EXPECT_EQ(shown->getVisibleValue()->getValue(), 1);
    EXPECT_EQ(hidden->getVisibleValue()->getValue(), 0);
    EXPECT_EQ(fixed->getVisibleValue()->getValue(), 0) << "no view";
    EXPECT_TRUE(shown->getVisibleValue()->isEnabled());
    EXPECT_FALSE(fixed->getVisibleValue()->isEnabled()) << "fixed";
    EXPECT_FALSE(blocked->getVisibleValue()->isEnabled()) << "its condition fails";
    EXPECT_EQ(wide->getVisibleValue()->getValue(), 0);
    EXPECT_EQ(tall->getVisibleValue()->getValue(), 1);
    // The view is local to this test while the items live on until TearDown, so it is taken off
    // them before it goes.
    shown->setView(nullptr);
    hidden->setView(nullptr);
}

TEST_F(ItemValuesTest, ValueNamesReachTheItemsElseTheController)
{
    // The name is a fixed prefix followed by the item's name; variants are reached in the same way
    // as ordinary items.
    UValue* value = settings->asController()->getValue("customview.visible.hidden");
    ASSERT_EQ(value, hidden->getVisibleValue());
    EXPECT_EQ(value->getTag(), UExtCustomSettingsItem::kVisibleValueTag);
    EXPECT_EQ(settings->asController()->getValue("customview.visible.wide"), wide->getVisibleValue());
    EXPECT_EQ(settings->getVisibleValue("shown"), shown->getVisibleValue());
    EXPECT_EQ(settings->getVisibleValue("nothing"), nullptr);

    // Three ways to miss: the prefix with no item name, the prefix with an unknown name, and a
    // name without the prefix. The controller gets the full name, prefix included.
    for (const char* forwarded : {"customview.visible.", "customview.visible.nothing", "volume"})
        EXPECT_EQ(settings->asController()->getValue(forwarded), outer.own.get()) << forwarded;
    // An exact list, so it also proves that the lookups above which found an item, and the direct
    // getVisibleValue("nothing"), did not ask the controller.
    EXPECT_EQ(outer.asked, (std::vector<std::string>{"customview.visible.", "customview.visible.nothing", "volume"}));

    // An item's name works as a condition word that holds while the item is not hidden. The
    // controller knows only "ready", so this true comes from the settings.
    EXPECT_TRUE(settings->asController()->checkCondition("shown"));
    EXPECT_FALSE(settings->asController()->checkCondition("hidden"));
    EXPECT_FALSE(settings->asController()->checkCondition("ready"));
    outer.ready = true;
    EXPECT_TRUE(settings->asController()->checkCondition("ready")) << "forwarded";
    EXPECT_FALSE(settings->asController()->checkCondition("other"));
    EXPECT_EQ(settings->asController()->getObject(), settings.get());
}

TEST_F(ItemValuesTest, SwitchingAnItemOnPostsShowItemUnlessItsConditionFails)
{
    // Both items start hidden, but only hidden is without a condition. The blocked item needs
    // "ready", which the controller still denies.
    edit(settings->getVisibleValue("hidden"), true);
    edit(settings->getVisibleValue("blocked"), true);
    EXPECT_TRUE(hidden->isHidden()) << "nothing happens before the idle pass";
    EXPECT_TRUE(FMessenger::getGlobal()->hasPosted(settings.get()));
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_FALSE(hidden->isHidden());
    EXPECT_TRUE(blocked->isHidden()) << "its condition is false: nothing was posted";

    // Once the controller answers "ready" the item shows; switching a value
    // off always hides its item.
    outer.ready = true;
    // The same edit as before, now with the condition holding, so this time the dispatch shows the
    // item.
    edit(settings->getVisibleValue("blocked"), true);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_FALSE(blocked->isHidden());
    edit(settings->getVisibleValue("shown"), false);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_TRUE(shown->isHidden());
}

TEST_F(ItemValuesTest, AVariantValueIsReplacedNeverSwitchedOff)
{
    // Makes wide current and brings its value to 1, so the edit below tries to switch off the
    // variant in use.
    settings->setVariant(0);
    settings->updateValues();
    // Switching the current variant off would leave none chosen. The value is back at 1 without
    // any dispatch, unlike the change to tall below, which waits for one.
    edit(settings->getVisibleValue("wide"), false);
    EXPECT_EQ(wide->getVisibleValue()->getValue(), 1) << "set back on at once";

    edit(settings->getVisibleValue("tall"), true);
    EXPECT_EQ(settings->getVariant(), 0);
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(settings->getVariant(), 1) << "through a posted \"SetVariant\"";
}

TEST_F(ItemValuesTest, MessagesAnswerAsDocumented)
{
    struct Case
    {
        // A null objectName means that the message is sent without any object attached.
        const char* name;
        const char* objectName;
        CmObject* object;
        int32_t expected;
    };
    // Names a command in another category, so Interpret must answer 0 for it.
    CmRef<GAction> foreign = CmRef<GAction>::adopt(new GAction("Other", "Show Shown"));
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(settings->createMenu());
    // Belongs to menu, which has to stay alive until the loop has sent it.
    UMenuItem* showAll = menu->findItemById(UExtCustomViewSettings::kShowAllCommand);
    // ShowItem, CanInterpret and Interpret answer -1 when their object is missing, while
    // MenuSelect answers 0, the same as an unknown message. A handled message answers 1.
    const Case cases[] = {
        {"ShowItem", nullptr, nullptr, -1},        {"ShowItem", "Item", hidden, 1},
        {"CanInterpret", nullptr, nullptr, -1},    {"Interpret", nullptr, nullptr, -1},
        {"Interpret", "Action", foreign.get(), 0}, {"MenuSelect", nullptr, nullptr, 0},
        {"MenuSelect", "MenuItem", showAll, 1},    {"Unknown", nullptr, nullptr, 0},
    };
    for (const Case& c : cases)
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(c.name));
        if (c.objectName)
            message->setObject(c.objectName, c.object, 0);
        EXPECT_EQ(settings->handleMessage(message.get()), c.expected)
            << c.name << " " << (c.objectName ? c.objectName : "");
    }
    // No item has the - suffix any more. The blocked item is the telling one: no other case
    // touches it, and Show All reveals it although its condition fails.
    EXPECT_EQ(arrangement(*settings), "shown hidden blocked fixed") << "Show All from the menu entry";
}

// ----- commands ----------------------------------------------------------------------

namespace
{

// Files the "Panels" commands of the test and takes them out again.
class ItemCommandsTest : public ItemValuesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates the settings and items configured below.
        ItemValuesTest::SetUp();
        settings->setCategory("Panels");
        settings->setStyle(UExtCustomViewSettings::kCommands);
        hidden->setCommand("Show Hidden");
        // Given as a lower-case h; the tests read it back as a capital H. It is the only shortcut
        // here, so the other two commands have no key.
        hidden->setShortcut(UKeyCode('h', 0, UKeyCode::kCommand));
        blocked->setCommand("Show Blocked");
        shown->setCommand("Show Shown");
    }
    void TearDown() override
    {
        // The manager is shared by all tests, so commands left in it would be found by the next
        // one. They are taken out before their category.
        GCommandManager* manager = GCommandManager::instance();
        for (const char* name : {"Show Hidden", "Show Blocked", "Show Shown"})
            manager->removeCommand("Panels", name);
        manager->removeCategory("Panels");
        ItemValuesTest::TearDown();
    }
    int32_t send(const char* name, const char* command)
    {
        // The action carries the category and command name the settings match against. The message
        // is handled directly, not posted, so the answer is ready on return and both objects can
        // go.
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction("Panels", command));
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
        message->setObject("Action", action.get(), 0);
        return settings->handleMessage(message.get());
    }
};

}  // namespace

TEST_F(ItemCommandsTest, CommandsAreFiledWithTheirTextAndOneKey)
{
    GCommandManager* manager = GCommandManager::instance();
    ASSERT_TRUE(settings->registerCommands());
    // Registering again must change nothing: the checks below still find one key and one handler
    // entry.
    ASSERT_TRUE(settings->registerCommands());
    GCommand* command = manager->findCommand("Panels", "Show Hidden");
    ASSERT_NE(command, nullptr);
    EXPECT_STREQ(command->getTitle().text(), "Show Hidden");
    EXPECT_EQ(command->getKeyCodeCount(), 1) << "a second registration adds no second key";
    EXPECT_NE(manager->findCommand("Panels", "Show Shown"), nullptr);
    EXPECT_EQ(manager->getHandlers().countEqual(settings.get()), 1);

    UKeyCode key;
    ASSERT_TRUE(settings->getItemKey(hidden, key));
    EXPECT_EQ(key.character, 'H');
    EXPECT_EQ(key.modifiers, UKeyCode::kCommand);
    // shown has a command but no shortcut, and fixed has no command at all; both answer false.
    EXPECT_FALSE(settings->getItemKey(shown, key)) << "no binding";
    EXPECT_FALSE(settings->getItemKey(fixed, key)) << "no command";
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(settings->createMenu());
    // The menu entry shows the same key as the item, found here by its id.
    ASSERT_TRUE(menu->findItemById(2)->getKeyCode(key));
    EXPECT_EQ(key.character, 'H');

    // The handler goes with the settings.
    UExtCustomViewSettings* gone = settings.get();
    // Drops the settings while the manager still exists. The old address is kept only to be
    // counted in the handler list, never to be followed.
    settings = nullptr;
    EXPECT_EQ(manager->getHandlers().countEqual(gone), 0);
}

TEST_F(ItemCommandsTest, WithoutTheStyleOrACategoryNothingIsFiled)
{
    // The category from SetUp is still set, so the missing style alone must keep the commands from
    // being filed.
    settings->setStyle(0);
    settings->registerCommands();
    settings->setStyle(UExtCustomViewSettings::kCommands);
    settings->setCategory("");
    settings->registerCommands();
    EXPECT_EQ(GCommandManager::instance()->findCommand("Panels", "Show Hidden"), nullptr);
    UKeyCode key;
    // The item still has its shortcut, so a false answer shows that the key is looked up among the
    // filed commands and not on the item.
    EXPECT_FALSE(settings->getItemKey(hidden, key));
}

TEST_F(ItemCommandsTest, InterpretTogglesTheItemWhenPossible)
{
    // Nothing was registered in this test: the settings match the action against their own
    // category and item commands.
    EXPECT_EQ(send("CanInterpret", "Show Hidden"), 1);
    EXPECT_EQ(send("CanInterpret", "Show Blocked"), 0) << "hidden, and its condition fails";
    EXPECT_EQ(send("CanInterpret", "Show Nothing"), 0);

    // Set without notifying, so the change that follows comes from Interpret and not from an edit.
    // With the value at 0, Interpret shows the item, and does so before any dispatch.
    hidden->getVisibleValue()->setValue(0);
    EXPECT_EQ(send("Interpret", "Show Hidden"), 1);
    EXPECT_FALSE(hidden->isHidden());
    EXPECT_EQ(send("Interpret", "Show Blocked"), 1) << "answered although nothing could be done";
    EXPECT_TRUE(blocked->isHidden());

    // The opposite start: at 1 the same message hides the item.
    shown->getVisibleValue()->setValue(1);
    EXPECT_EQ(send("Interpret", "Show Shown"), 1);
    EXPECT_TRUE(shown->isHidden());
}
