// The preference manager: its tree, the defaults store round trip through
// the defaults hooks, presets and the "Preferences" step commands.

#include <gtest/gtest.h>

#include <string>

#include "appframework/preferences/gpathpreference.h"
#include "appframework/preferences/gprefboolvalue.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/tests/preferences/preferencetesthelpers.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/attributes/fattributes.h"
#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/language/utranslator.h"
#include "gui/tests/language/translatorscope.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/numbers/ufloatvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

// The group in the process-wide defaults pool under which these tests keep their keys.
constexpr const char* kGroup = "PreferenceTests";

class PreferenceManagerTest : public ::testing::Test
{
protected:
    // Runs before the manager member is destroyed. Without it, stored keys would stay for the next
    // test and seeding would keep them instead of writing new ones.
    void TearDown() override { FDefaultPool::get()->removeGroup(kGroup, 0); }

    // Looked up anew on each call instead of being kept, since one test writes the whole pool to
    // attributes and reads it back.
    FDefaults* defaults() { return FDefaultPool::get()->getGroup(kGroup, 0, true); }

    // With a null value the item makes one that fits its type. The path ends with a null pointer,
    // and a null path means the root. EXPECT_TRUE is used because the ASSERT forms cannot stand in
    // a function that returns a value.
    GPreferenceValue* addValue(int32_t type, const char* name, UValue* value, const char** path)
    {
        auto* item = new GPreferenceValue(type, name, value);
        EXPECT_TRUE(manager->addPreference(item, path, nullptr));
        return item;
    }

    ScopedPreferenceManager manager;
};

// Finds the tree entry that holds this very object, which tells apart two items of the same name.
GTreeEntry* entryOf(GPreferenceManager& manager, CmObject* item)
{
    return manager.getTree()->findEntry(item);
}

// ----- the tree ------------------------------------------------------------------------------

TEST_F(PreferenceManagerTest, GroupsItemsAndNodes)
{
    const char* none[] = {nullptr};
    const char* tools[] = {"Editing", "Tools", nullptr};
    GPreferenceValue* atRoot = addValue(GPreferenceValue::kCheckBox, "Root Item", nullptr, none);
    GPreferenceValue* first = addValue(GPreferenceValue::kCheckBox, "Same", nullptr, tools);
    GPreferenceValue* second = addValue(GPreferenceValue::kValueBox, "Same", nullptr, tools);
    auto* page = new GPreference("Page");
    // The third argument becomes the item's sort key, as checked further down.
    ASSERT_TRUE(manager->addPreference(page, tools, "b"));

    // An empty path adds below "Preferences"; a null path too.
    GTreeEntry* root = manager->getTree()->getRoot();
    EXPECT_STREQ(root->getName(), "Preferences");
    EXPECT_EQ(entryOf(*manager, atRoot)->getParentEntry(), root);
    EXPECT_TRUE(manager->addPreference(new GPreference("Null Path"), nullptr, nullptr));
    EXPECT_EQ(manager->findGroup(nullptr, false), root);

    // Both items of one name stay; the first in tree order is found.
    const char* same[] = {"Editing", "Tools", "Same", nullptr};
    GTreeEntry* firstSame = nullptr;
    // Walks the children in tree order and stops at the first of the two items. The test does not
    // assume which one that is, only that findItem agrees with the tree.
    for (GTreeEntry* child = manager->findGroup(tools, false)->firstChild(); child && !firstSame;
         child = static_cast<GTreeEntry*>(child->getNext()))
        if (child->getDataObject() == first || child->getDataObject() == second)
            firstSame = child;
    ASSERT_NE(entryOf(*manager, first), nullptr);
    ASSERT_NE(entryOf(*manager, second), nullptr);
    EXPECT_EQ(manager->findItem(same), firstSame->getDataObject());
    const char* missing[] = {"Editing", "Missing", nullptr};
    EXPECT_EQ(manager->findItem(missing), nullptr);
    // False asks for a lookup without creating, so the missing group gives null.
    EXPECT_EQ(manager->findGroup(missing, false), nullptr);

    // Value items are not nodes; page items and groups are.
    EXPECT_FALSE(entryOf(*manager, first)->hasFlag(GTreeEntry::kFolder));
    EXPECT_TRUE(entryOf(*manager, page)->hasFlag(GTreeEntry::kFolder));
    EXPECT_TRUE(manager->findGroup(tools, false)->hasFlag(GTreeEntry::kFolder));
    EXPECT_STREQ(page->getSortKey().text(), "b");

    // Only direct children are collected.
    CmArray items;
    const char* editing[] = {"Editing", nullptr};
    // "Editing" holds just the group "Tools", and a group is no item, so nothing is collected and
    // the answer is false.
    EXPECT_FALSE(manager->collectItems(editing, items));
    EXPECT_TRUE(manager->collectItems(tools, items));
    // The two items named "Same" and the page.
    EXPECT_EQ(items.getCount(), 3);
    items.removeAll();
}

// ----- defaults ---------------------------------------------------------------------------

TEST_F(PreferenceManagerTest, PresetKeysAndItemsOutsideTheDefaultsStore)
{
    GPreference item("Drag Delay");
    FString key;
    // An item has no preset key until it gets a place in the defaults store or a key of its own.
    // From a place the key is the group and the name joined without a separator, "GApplication"
    // and "Drag Delay".
    EXPECT_FALSE(item.getPresetKey(key));
    item.setDefaultsLocation("GApplication", "Drag Delay");
    ASSERT_TRUE(item.getPresetKey(key));
    EXPECT_STREQ(key.text(), "GApplicationDrag Delay");

    // A preset-key item never touches the defaults store.
    CmRef<GPreferenceValue> autosave =
        CmRef<GPreferenceValue>::adopt(new GPreferenceValue(GPreferenceValue::kCheckBox, "Autosave", nullptr));
    autosave->setPresetKey("GApplication - AutosaveOnOff");
    ASSERT_TRUE(autosave->getPresetKey(key));
    EXPECT_STREQ(key.text(), "GApplication - AutosaveOnOff");
    const int32_t groups = FDefaultPool::get()->getGroupCount();
    autosave->saveToFile();
    // Changed between saving and loading: if the save had reached the store, the load would bring
    // the old value back and the 1 would be lost.
    autosave->getValue()->setValue(1);
    autosave->loadFromFile();
    EXPECT_EQ(FDefaultPool::get()->getGroupCount(), groups);
    EXPECT_EQ(autosave->getValue()->getValue(), 1);
}

TEST_F(PreferenceManagerTest, ItemsRoundTripThroughTheDefaultsHooks)
{
    // Other load hooks may look for their files: they find none.
    orvtest::TempFolder config;
    // Declared after the folder, so the variable is restored before the folder is removed.
    orvtest::ScopedEnv home("XDG_CONFIG_HOME", config.path().c_str());
    bool flag = true;
    // The path preference works on this object itself, so the load at the end is checked by
    // reading the folder's name here.
    CmRef<FNPath> folder = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative("/tmp/Samples", FPath::kFolder)));
    auto* integer = new GPreferenceValue(GPreferenceValue::kValueBox, "Integer", nullptr);
    auto* real = new GPreferenceValue(GPreferenceValue::kFramedSlider, "Float", new UFloatValue(0.0f, 10.0f));
    auto* text = new GPreferenceValue(GPreferenceValue::kTextField, "Text", nullptr);
    auto* boolean = new GPrefBoolValue("Flag", &flag);
    auto* path = new GPathPreference("Folder", folder.get());
    integer->getValue()->setValue(42);
    static_cast<UFloatValue*>(real->getValue())->setFloat(2.5f);
    // A text item made without a value starts with its own name as the text.
    EXPECT_STREQ(static_cast<UStringValue*>(text->getValue())->getString().text(), "Text");
    const char* keys[] = {"Integer", "Float", "Text", "Flag", "Folder"};
    GPreference* items[] = {integer, real, text, boolean, path};
    // The values were set before this loop because giving an item its defaults location writes the
    // present value under an absent key. That is how 42 and "Text" get into the store without a
    // save.
    for (int i = 0; i < 5; i++)
    {
        items[i]->setDefaultsLocation(kGroup, keys[i]);
        ASSERT_TRUE(manager->addPreference(items[i], nullptr, nullptr));
    }
    // Seeding keeps a present key and writes an absent one.
    EXPECT_EQ(defaults()->getInt("Integer"), 42);
    EXPECT_STREQ(defaults()->getString("Text"), "Text");

    // Changed after seeding, so the "Hall" expected at the end proves that saveAllToFile replaced
    // the seeded "Text".
    static_cast<UStringValue*>(text->getValue())->setString("Hall");
    manager->saveAllToFile();

    // Every live value now differs from the stored one, so an item that the load skips fails its
    // check below.
    integer->getValue()->setValue(1);
    static_cast<UFloatValue*>(real->getValue())->setFloat(9.0f);
    static_cast<UStringValue*>(text->getValue())->setString("Room");
    flag = false;
    folder->assign(FNPath::FNPathFromNative("/tmp/Other", FPath::kFolder));

    // The pool goes through its attribute form and back in this process (the
    // tree borrows the pool's texts and objects), then the load hook loads
    // every item.
    {
        FAttributes stored;
        ASSERT_TRUE(FDefaultPool::get()->writeToAttributes(stored));
        ASSERT_TRUE(FDefaultPool::get()->readFromAttributes(stored));
    }
    ASSERT_TRUE(FDefaultPool::get()->load());
    EXPECT_EQ(integer->getValue()->getValue(), 42);
    EXPECT_FLOAT_EQ(static_cast<UFloatValue*>(real->getValue())->getFloat(), 2.5f);
    EXPECT_STREQ(static_cast<UStringValue*>(text->getValue())->getString().text(), "Hall");
    // Loading reaches both sides of the link: the program's own bool and the item's value.
    EXPECT_TRUE(flag);
    EXPECT_EQ(boolean->getValue()->getValue(), 1);
    EXPECT_STREQ(folder->getName(), "Samples");
}

TEST_F(PreferenceManagerTest, AMissingTextKeyEmptiesTheTextUnlessSeeded)
{
    CmRef<GPreferenceValue> text =
        CmRef<GPreferenceValue>::adopt(new GPreferenceValue(GPreferenceValue::kTextField, "Name", nullptr));
    text->setDefaultsLocation(kGroup, "Name");  // seeds the fresh file
    text->loadFromFile();
    EXPECT_STREQ(static_cast<UStringValue*>(text->getValue())->getString().text(), "Name");

    // An absent key is read as an empty text, so the load clears "Name" instead of leaving it. The
    // first load kept the text because setting the location had seeded the key.
    defaults()->remove("Name");
    text->loadFromFile();
    EXPECT_TRUE(static_cast<UStringValue*>(text->getValue())->getString().isEmpty());
}

// A program setting kept outside the item, linked by tag.
int32_t gProgramSetting = 0;
// Direction 0 copies the program's setting into the value; the other way stores the value in the
// program, at most 5, so 9 becomes 5. Values with another tag are ignored, which would let one
// function serve several settings.
void linkSetting(UValue* value, int32_t direction)
{
    if (value->getTag() != 7)
        return;
    if (direction == 0)
        value->setValue(gProgramSetting);
    else
        gProgramSetting = value->getValue() > 5 ? 5 : value->getValue();  // the program caps it
}

TEST_F(PreferenceManagerTest, CallbackItemsLetTheProgramDecide)
{
    gProgramSetting = 3;
    CmRef<GPreferenceValue> item = CmRef<GPreferenceValue>::adopt(
        new GPreferenceValue(GPreferenceValue::kValueBox, "Capped", &linkSetting, 7, nullptr));
    // The constructor has already asked the program, so both the value and the default start with
    // its 3.
    EXPECT_EQ(item->getValue()->getValue(), 3);
    EXPECT_EQ(item->getDefaultValue()->getValue(), 3);
    item->setDefaultsLocation(kGroup, "Capped");
    // Written after the location was set, so it replaces whatever seeding stored. The load offers
    // 9 to the program, which keeps 5, and the item then reads that 5 back.
    defaults()->setInt("Capped", 9);
    item->loadFromFile();
    EXPECT_EQ(gProgramSetting, 5);
    EXPECT_EQ(item->getValue()->getValue(), 5);  // shows what the program took

    // A changed default re-seeds the bound value without telling the program.
    item->getDefaultValue()->setValueAndNotify(2);
    EXPECT_EQ(item->getValue()->getValue(), 2);
    EXPECT_EQ(gProgramSetting, 5);
    // The editor's working copy is applied, and reset takes the default.
    item->createEditor(FTypes::Rect(0, 0, 10, 10));
    // The open editor has a value of its own; the program hears of the 4 when it is applied, and
    // takes it whole because it is below the cap.
    item->getEditValue()->setValue(4);
    item->apply();
    EXPECT_EQ(gProgramSetting, 4);
    item->resetToDefaults();
    // The default is the 2 set above, no longer the 3 read when the item was made.
    EXPECT_EQ(item->getEditValue()->getValue(), 2);
    item->closeEditor();
    EXPECT_EQ(item->getEditValue(), nullptr);
}

// ----- presets ----------------------------------------------------------------------------

TEST_F(PreferenceManagerTest, PresetsStoreMarkedGroupsAndTouchRestoredItems)
{
    const char* audio[] = {"Audio", nullptr};
    const char* advanced[] = {"Audio", "Advanced", nullptr};
    GPreferenceValue* own = addValue(GPreferenceValue::kValueBox, "Own", nullptr, audio);
    GPreferenceValue* deeper = addValue(GPreferenceValue::kValueBox, "Deeper", nullptr, advanced);
    GPreferenceValue* unkeyed = addValue(GPreferenceValue::kValueBox, "Unkeyed", nullptr, audio);
    // The preset key names the item's part of the stored attributes. The item "Unkeyed" gets
    // neither a key nor a defaults location, so no preset can restore it.
    own->setPresetKey("Own");
    deeper->setPresetKey("Deeper");
    own->getValue()->setValue(11);
    deeper->getValue()->setValue(22);

    FAttributes all;
    ASSERT_TRUE(manager->writeToAttributes(all));
    EXPECT_NE(all.getSubAttributes("Own"), nullptr);
    EXPECT_NE(all.getSubAttributes("Deeper"), nullptr);

    // A mark on a group covers its direct items and does not reach into subgroups: "Own" is
    // stored, but "Deeper" in "Advanced" is not.
    manager->findGroup(audio, false)->setFlag(GTreeEntry::kMarked, true);
    manager->setStoreMarkedOnly(true);
    FAttributes marked;
    ASSERT_TRUE(manager->writeToAttributes(marked));
    EXPECT_NE(marked.getSubAttributes("Own"), nullptr);
    EXPECT_EQ(marked.getSubAttributes("Deeper"), nullptr);

    // Both are zeroed so that the read shows which item it restores: 11 returns to the one in the
    // preset, while the other keeps 0 and stays untouched.
    own->getValue()->setValue(0);
    deeper->getValue()->setValue(0);
    ASSERT_TRUE(manager->readFromAttributes(marked));
    EXPECT_EQ(own->getValue()->getValue(), 11);
    EXPECT_TRUE(own->isTouched());
    EXPECT_EQ(deeper->getValue()->getValue(), 0);
    EXPECT_FALSE(deeper->isTouched());
    EXPECT_FALSE(unkeyed->isTouched());
}

// ----- commands ---------------------------------------------------------------------------

class PreferenceCommandTest : public PreferenceManagerTest
{
protected:
    // Sends an action to the manager and returns its answer. The name selects the item; the title
    // is the text that appears in the notice, so a test can give the two separately.
    int32_t send(const char* name, const char* title, const char* message = "Interpret",
                 const char* category = "Preferences")
    {
        CmRef<GAction> action = CmRef<GAction>::adopt(new GAction(category, name));
        action->setTitle(title);
        FMessage sent(message);
        sent.setObject("Action", action.get(), 0);
        return manager->handleMessage(&sent);
    }
    // Takes the texts recorded since the last call and clears the list, so each check sees just
    // its own notices. It also checks that every notice is shown for 2200 milliseconds.
    std::vector<std::string> noticeTexts()
    {
        std::vector<std::string> texts;
        for (const auto& notice : ScopedPreferenceManager::notices)
        {
            EXPECT_EQ(notice.ms, 2200);
            texts.push_back(notice.text);
        }
        ScopedPreferenceManager::notices.clear();
        return texts;
    }
    // Texts a case loads into the process-wide translator go again with it.
    translatortest::TranslatorScope translations;
};

TEST_F(PreferenceCommandTest, SteppingItemsReportsTheirNewState)
{
    manager->setCommandsEnabled(true);
    const char* view[] = {"View", nullptr};
    GPreferenceValue* grid = addValue(GPreferenceValue::kCheckBox, "Grid", nullptr, view);
    auto* modes = new UStringListValue;
    modes->addString("Fast");
    // The percent sign would be read as a conversion if the entry's text were used as a format.
    modes->addString("100% Exact");
    GPreferenceValue* mode = addValue(GPreferenceValue::kOptionMenu, "Mode", modes, view);
    GPreferenceValue* level = addValue(GPreferenceValue::kValueBox, "Level", nullptr, view);
    // The command is named after the group and the item. A value box has no command name, so it
    // cannot be stepped by a command.
    EXPECT_STREQ(grid->getCommandName().text(), "View - Grid");
    EXPECT_TRUE(level->getCommandName().isEmpty());
    EXPECT_NE(GCommandManager::instance()->findCommand("Preferences", "View - Mode"), nullptr);

    // The query answers 1 without stepping, and an action of another category is refused. The grid
    // therefore first changes with the third send, from 0 to 1.
    EXPECT_EQ(send("View - Grid", "View - Grid", "CanInterpret"), 1);
    EXPECT_EQ(send("View - Grid", "View - Grid", "Interpret", "Other"), 0);
    EXPECT_EQ(send("View - Grid", "View - Grid"), 1);
    EXPECT_EQ(grid->getValue()->getValue(), 1);
    EXPECT_EQ(send("View - Grid", "View - Grid"), 1);
    EXPECT_EQ(grid->getValue()->getValue(), 0);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"Activated: View - Grid", "Deactivated: View - Grid"}));

    // A choice at its last entry wraps; its text is shown literally.
    EXPECT_EQ(send("View - Mode", "View - Mode"), 1);
    EXPECT_EQ(send("View - Mode", "View - Mode"), 1);
    EXPECT_EQ(mode->getValue()->getValue(), 0);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"View - Mode: 100% Exact", "View - Mode: Fast"}));

    // An open editor refuses the step silently.
    grid->createEditor(FTypes::Rect());
    // -1 means that no step was made. The command still answers 1 below, because the manager knows
    // it, but it leaves the value alone and shows nothing.
    EXPECT_EQ(grid->stepValue(), -1);
    EXPECT_EQ(send("View - Grid", "View - Grid"), 1);
    EXPECT_EQ(grid->getValue()->getValue(), 0);
    EXPECT_TRUE(noticeTexts().empty());

    // An unknown command answers 0 yet still shows a notice with its title. The "%s" in the title
    // must come out unchanged, so the title has to be an argument and not part of the format.
    EXPECT_EQ(send("View - Unknown", "Unknown %s"), 0);
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{"Changed: Unknown %s"});
}

TEST_F(PreferenceCommandTest, TranslatedFormatsNeedExactlyOneString)
{
    // One usable translation and two unusable ones: the first has a single %s, the second adds %n,
    // the third has %s twice. Passing the latter two to a formatter with one string would make it
    // use arguments that were never given.
    const std::string table = "<StringTable>"
                              "<String Key=\"Activated: %s\"><us>On: %s</us></String>"
                              "<String Key=\"Deactivated: %s\"><us>Off %n %s</us></String>"
                              "<String Key=\"Changed: %s\"><us>%s and %s</us></String>"
                              "</StringTable>";
    ASSERT_EQ(UTranslator::get().loadTranslations(table.data(), int32_t(table.size()), nullptr), 0);
    manager->setCommandsEnabled(true);
    // The null path puts the item directly below the root, so the root's name becomes the group
    // part of the command.
    addValue(GPreferenceValue::kCheckBox, "Grid", nullptr, nullptr);
    const char* groupName = manager->getTree()->getRoot()->getName();
    const std::string command = std::string(groupName) + " - Grid";
    // The first send switches the grid on, the second off, and the unknown name after them brings
    // the "Changed" text, so all three formats are used.
    send(command.c_str(), "Grid");
    send(command.c_str(), "Grid");
    send("Nothing", "Nothing");
    // The first notice is translated; the other two fall back to the untranslated format.
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"On: Grid", "Deactivated: Grid", "Changed: Nothing"}));
}

// ----- the editor -----------------------------------------------------------------------

TEST_F(PreferenceManagerTest, OpenEditorCountsNodesBelowTheRoot)
{
    const char* tools[] = {"Editing", "Tools", nullptr};
    addValue(GPreferenceValue::kCheckBox, "Hidden", nullptr, tools);
    ASSERT_TRUE(manager->addPreference(new GPreference("Tool Modifiers"), tools, nullptr));
    // The focus text joins the names with "-", and the index counts the nodes in tree order from
    // 0, leaving out the root. "Hidden" is a value item and no node, so it gives -1, as do an
    // empty and a null text.
    const struct
    {
        const char* focus;
        int32_t index;
    } cases[] = {
        {"Editing", 0}, {"Editing-Tools", 1}, {"Editing-Tools-Tool Modifiers", 2}, {"Editing-Tools-Hidden", -1},
        {"", -1},       {nullptr, -1}};
    for (const auto& c : cases)
        manager->openEditor(c.focus);
    // The editor is opened for every case, also when the focus is not found; such a call passes
    // -1.
    ASSERT_EQ(ScopedPreferenceManager::editorIndexes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(ScopedPreferenceManager::editorIndexes[i], cases[i].index) << (cases[i].focus ? cases[i].focus : "");
}

// A language service answering one language.
class OneLanguage : public ILanguageService
{
public:
    // In the initialiser the outer name is the member and the inner one the parameter.
    explicit OneLanguage(int32_t language) : language(language) {}
    int32_t getLanguage() override { return language; }
    int32_t detectSystemLanguage() override { return language; }
    // Returns the text unchanged, so labels stay untranslated while this service is installed.
    const char* lookupTranslation(const char* text) override { return text; }

private:
    int32_t language;
};

TEST(PreferenceLabelWidth, DoubleByteLanguagesGetWiderLabels)
{
    // English stands between the two double-byte languages, so the width has to go down to 80 and
    // up again; a width that was widened once and then kept would fail.
    const struct
    {
        int32_t language;
        int32_t width;
    } cases[] = {{ULanguageInfo::kJapanese, 120}, {ULanguageInfo::kEnglish, 80}, {ULanguageInfo::kKorean, 120}};
    for (const auto& c : cases)
    {
        OneLanguage service(c.language);
        // The service lives on the stack of this round, so the previous one must be back before
        // the round ends.
        ILanguageService* previous = ULanguageInfo::setService(&service);
        // The initializer works out the width from the language, so it has to run after the
        // service is installed.
        startuptables::runInitializer("GPreferenceValue");
        EXPECT_EQ(GPreferenceValue::getLabelWidth(), c.width) << c.language;
        ULanguageInfo::setService(previous);
    }
    // Runs once more with the original service back in place, so later tests do not see the width
    // of the last case.
    startuptables::runInitializer("GPreferenceValue");
}

}  // namespace
