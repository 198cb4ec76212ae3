// Custom view settings built from the skin's "customsettings" resources, the
// "Customize View" menu they make, its commands and the rebuild of the
// custom view they lead to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomsettingsgroup.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/customviews/uextcustomviewsettings.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/skinoptions.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/tests/language/translatorscope.h"
#include "gui/tests/skin/skintesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/views/uview.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"

using customviewtest::arrangement;

namespace
{

// The named settings feed different cases. "panel" is plain: a, b, f and c are arranged, while
// wide and tall, styled "variant", become its two variants. Templates exist for a and wide but not
// for b, f, c or tall, so b has to fall back on its alternative a, and tall builds nothing.
// "pinned" has fixed items and nothing else, and "tools" carries the "extended" style, which
// yields the extended classes. Renaming a template or moving an item shifts the command ids and
// sizes the cases expect.
const char* const kSkin = "<skin><templates>"
                          "<template name=\"a\" size=\"0,0,40,20\"/>"
                          "<template name=\"wide\" size=\"0,0,200,50\"/>"
                          "<template name=\"CustomViewSetup\" size=\"0,0,10,10\"/>"
                          "</templates><resources>"
                          "<customsettings name=\"panel\" title=\"Panel\" style=\"vertical\">"
                          "<customitem name=\"a\" title=\"Alpha\" group=\"3rd\"/>"
                          "<customitem name=\"b\" title=\"Beta\" style=\"hidden\" alternative=\"a\"/>"
                          "<customitem name=\"f\" title=\"Fixed\" style=\"fixed\"/>"
                          "<customitem name=\"c\" title=\"Gamma\" condition=\"never\"/>"
                          "<customgroup name=\"ignored\"/>"
                          "<customitem name=\"wide\" title=\"Wide\" style=\"variant\"/>"
                          "<customitem name=\"tall\" title=\"Tall\" style=\"variant\"/>"
                          "</customsettings>"
                          "<customsettings name=\"pinned\" title=\"Pinned\">"
                          "<customitem name=\"p\" title=\"P\" style=\"fixed\"/>"
                          "<customitem name=\"q\" title=\"Q\" style=\"fixed\"/>"
                          "</customsettings>"
                          "<customsettings name=\"tools\" style=\"extended|sizewindow\" category=\"Tools\">"
                          "<customitem name=\"a\" title=\"Alpha\" group=\"left\" command=\"Show Alpha\" "
                          "shortcut=\"Command+A\" style=\"sizable\"/>"
                          "<customgroup name=\"left\" parent=\"top\" style=\"vertical\" attach=\"all\"/>"
                          "</customsettings>"
                          "</resources></skin>";

// Loads the test skin into a wizard of its own, made current for the test.
class CustomViewMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current wizard is a static shared by the whole process, so the old pointer is kept
        // before it is replaced.
        previousWizard = UIWizard::currentWizard;
        UIWizard::currentWizard = &wizard;
        wizard.loadDescriptionText(kSkin);
        // Without the hooks a start-up run earlier in the process installed
        // (the setup dialog among them); the cases install their own.
        setCustomViewHooks(CustomViewHooks());
    }
    // Runs before the fixture and its wizard are destroyed, so the static pointer does not outlive
    // the wizard it was set to.
    void TearDown() override
    {
        setCustomViewHooks(savedHooks);
        UIWizard::currentWizard = previousWizard;
    }
    // Takes over the reference the description hands out, so each case frees its settings when the
    // ref goes out of scope. The settings come from the fixture's own wizard, whichever wizard is
    // current.
    CmRef<UCustomViewSettings> build(const char* name)
    {
        return CmRef<UCustomViewSettings>::adopt(wizard.getDescription()->createCustomViewSettings(name));
    }

    UIWizard wizard;
    UIWizard* previousWizard = nullptr;
    // Filled in when the fixture is constructed, which is before SetUp clears the hooks; reading
    // them any later would save the cleared set.
    CustomViewHooks savedHooks = getCustomViewHooks();
};

// The menu's entries: "-" for a separator, else "id title", with " [x]" for
// a check mark and " (off)" for a disabled entry.
std::vector<std::string> entries(UMenu& menu)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < menu.countItems(); ++i)
    {
        UMenuItem* item = menu.getItem(i);
        if (item->isSeparator())
        {
            out.push_back("-");
            continue;
        }
        // The tag is the command id that choose() looks up, so an expected entry such as "1002
        // Wide" also tells which number triggers it.
        std::string text = std::to_string(item->getTag()) + " " + item->getTitleString().text();
        // The check mark goes in before the disabled mark, so an entry with both reads "4 Gamma
        // [x] (off)".
        if (item->isChecked())
            text += " [x]";
        if (!item->isEnabled())
            text += " (off)";
        out.push_back(text);
    }
    return out;
}

// Builds a fresh menu for each command, as check marks and disabled states are set when the menu
// is made. The menu ref has to live until the command is handled, because the item is found inside
// that menu. A failed assertion leaves this helper but not the calling test.
void choose(UCustomViewSettings& settings, int32_t id)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(settings.createMenu());
    UMenuItem* item = menu->findItemById(id);
    ASSERT_NE(item, nullptr) << id;
    settings.handleMenuCommand(item);
}

// Global because the hook is a plain function pointer that can carry no state of its own; the case
// that uses it sets it to 0 first.
int setupRuns = 0;
void countSetupRun(UCustomViewSettings&)
{
    ++setupRuns;
}

// Stands in for the controller of an attached view. It offers no values and reports each message
// as handled, while noting its name and its "Parent" object at the same index in two lists. The
// parents are bare pointers, good for comparing addresses.
class RecordingController : public IController
{
public:
    UValue* getValue(const char*) override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        messages.push_back(message->getName());
        parents.push_back(message->getObject("Parent"));
        return 1;
    }
    std::vector<std::string> messages;
    std::vector<CmObject*> parents;
};

}  // namespace

// The same attribute is read differently by class: "group" gives plain items a number ("3rd" gives
// 3) and extended items a group name ("left"). The casts tell the classes apart, since a plain
// settings object must not pass as an extended one.
TEST_F(CustomViewMenuTest, TheElementBuildsItemsVariantsAndGroupsOfItsClass)
{
    CmRef<UCustomViewSettings> plain = build("panel");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(cmCast<UExtCustomViewSettings>(plain.get()));
    EXPECT_STREQ(plain->getTitle(), "Panel");
    EXPECT_EQ(plain->getStyle(), UCustomViewSettings::kVertical);
    // In this notation a trailing "-" marks a hidden item. The variants do not appear, and c is
    // listed although its condition is "never".
    EXPECT_EQ(arrangement(*plain), "a b- f c");
    EXPECT_EQ(plain->getVariants().getCount(), 2);
    auto* first = plain->findItem("a");
    EXPECT_EQ(first->getGroupNumber(), 3) << "the leading number of \"group\"";
    // Orders count from 0 over the arranged items: a 0, b 1, f 2, c 3.
    EXPECT_EQ(plain->findItem("c")->getOrder(), 3);
    EXPECT_STREQ(plain->findItem("b")->getAlternative(), "a");
    EXPECT_EQ(plain->findItem("tall"), plain->getVariants().at(1)) << "variants are found after the items";

    CmRef<UCustomViewSettings> tools = build("tools");
    auto* ext = cmCast<UExtCustomViewSettings>(tools.get());
    ASSERT_NE(ext, nullptr);
    EXPECT_STREQ(ext->getCategory(), "Tools");
    ASSERT_EQ(ext->getGroups().getCount(), 1);
    UCustomSettingsGroup* group = ext->findGroup("left");
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->getParentName(), "top");
    EXPECT_TRUE(group->isVertical());
    // The value that attach="all" is read as.
    EXPECT_EQ(group->getAttach(), 0xF00);
    auto* item = cmCast<UExtCustomSettingsItem>(ext->findItem("a"));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->getGroup(), "left");
    EXPECT_STREQ(item->getCommand(), "Show Alpha");
    EXPECT_EQ(item->getShortcut().character, 'A');
    EXPECT_EQ(item->getStyle(), UCustomSettingsItem::kSizable);

    // An unknown name and a null name both give no object, rather than empty settings.
    EXPECT_FALSE(wizard.getDescription()->createCustomViewSettings("missing"));
    EXPECT_FALSE(wizard.getDescription()->createCustomViewSettings(nullptr));
}

// With the skin's texts translated (skin option 0x10), the settings' title is
// shown translated, as its items' titles are; without it both stay as the
// skin has them.
TEST_F(CustomViewMenuTest, TheSettingsTitleIsTranslatedAsItsItemsAre)
{
    translatortest::TranslatorScope keep;
    // The texts are changed in a copy and put back as a whole, so the dictionary and its flag take
    // effect together.
    UTranslator::Snapshot texts = UTranslator::get().takeSnapshot();
    texts.hasDictionary = true;
    texts.dictionary.push_back({"Panel", "Tafel"});
    texts.dictionary.push_back({"Alpha", "Erste"});
    UTranslator::get().restoreSnapshot(texts);
    for (bool translate : {true, false})
    {
        SCOPED_TRACE(translate);
        // The option is set or cleared explicitly on top of the defaults, so neither pass depends
        // on what the defaults contain.
        ScopedSkinOptions options(translate ? kDefaultSkinOptions | SkinOption::kTranslate
                                            : kDefaultSkinOptions & ~SkinOption::kTranslate);
        // Each pass loads the skin again under its own option. The fixture's wizard would not do,
        // as SetUp loaded it before the dictionary was in place.
        UIWizard own;
        own.loadDescriptionText(kSkin);
        CmRef<UCustomViewSettings> settings =
            CmRef<UCustomViewSettings>::adopt(own.getDescription()->createCustomViewSettings("panel"));
        ASSERT_TRUE(settings);
        EXPECT_STREQ(settings->getTitle(), translate ? "Tafel" : "Panel");
        EXPECT_STREQ(settings->findItem("a")->getTitle(), translate ? "Erste" : "Alpha");
    }
}

// An item's id is its position plus one: a at 0 is 1, b is 2 and c at 3 is 4. The fixed item f at
// 2 gets no entry, yet its number 3 stays unused. Variant ids start at 1002, so index 1 is 1003.
// Gamma is disabled because its condition is not met, but it keeps its check mark as it is not
// hidden.
TEST_F(CustomViewMenuTest, MenuListsItemsByPositionThenShowAllDefaultAndVariants)
{
    CmRef<UCustomViewSettings> settings = build("panel");
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(settings->createMenu());
    EXPECT_STREQ(menu->getTitleString().text(), "Customize View");
    EXPECT_EQ(entries(*menu),
              (std::vector<std::string>{"1 Alpha [x]", "2 Beta", "4 Gamma [x] (off)", "-", "1001 Show All",
                                        "2001 Default", "-", "1002 Wide", "1003 Tall"}));

    // Showing the hidden item leaves nothing for "Show All" to do.
    choose(*settings, 2);
    menu = CmRef<UMenu>::adopt(settings->createMenu());
    // Index 4 follows the three item entries and their separator.
    EXPECT_EQ(entries(*menu)[4], "1001 Show All (off)");

    // A variant is checked and leaves the items unchecked.
    choose(*settings, 1003);
    // The id less 1002 is the variant's index, here 1.
    EXPECT_EQ(settings->getVariant(), 1);
    menu = CmRef<UMenu>::adopt(settings->createMenu());
    EXPECT_EQ(entries(*menu), (std::vector<std::string>{"1 Alpha", "2 Beta", "4 Gamma (off)", "-", "1001 Show All",
                                                        "2001 Default", "-", "1002 Wide", "1003 Tall [x]"}));

    // An item command returns to the arranged items and toggles the item.
    choose(*settings, 1);
    // An index of -1 means that no variant is chosen and the arranged items are on show.
    EXPECT_EQ(settings->getVariant(), -1);
    // Alpha was shown before the variant was chosen, so the toggle hides it, even though the menu
    // listed it unchecked. Beta stays shown from the earlier command.
    EXPECT_EQ(arrangement(*settings), "a- b f c");
}

// Tells the menu commands apart from the method: both ways of showing all keep the current order,
// but the command also leaves the variant, while Default restores the order as well as the hidden
// states.
TEST_F(CustomViewMenuTest, ShowAllAndDefault)
{
    CmRef<UCustomViewSettings> settings = build("panel");
    CmLinkedList moved;
    moved.append(settings->findItem("b"));
    // Moving b in front of a turns "a b- f c" into "b- a f c", which gives Default an order to
    // undo.
    settings->moveItemsBefore(settings->findItem("a"), moved);
    ASSERT_EQ(arrangement(*settings), "b- a f c");
    // Chosen so that a return to -1 after the command can be seen.
    settings->setVariant(0);

    choose(*settings, UCustomViewSettings::kShowAllCommand);
    EXPECT_EQ(arrangement(*settings), "b a f c");
    EXPECT_EQ(settings->getVariant(), -1) << "the menu's Show All returns to the items";

    // Hides an item the skin shows, so Default must both show a and hide b again.
    settings->setItemVisible(settings->findItem("a"), false);
    choose(*settings, UCustomViewSettings::kDefaultCommand);
    EXPECT_EQ(arrangement(*settings), "a b- f c") << "the skin's hidden states and order";

    settings->setVariant(1);
    settings->showAll();
    EXPECT_EQ(arrangement(*settings), "a b f c");
    EXPECT_EQ(settings->getVariant(), 1) << "showAll keeps the variant";
}

// Fixed items make no entries, so the menu starts with the separator that would follow them.
// Nothing is hidden, hence Show All is off, and without variants no second separator is added.
TEST_F(CustomViewMenuTest, AMenuOfFixedItemsStillOffersShowAllAndDefault)
{
    CmRef<UCustomViewSettings> settings = build("pinned");
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(settings->createMenu());
    EXPECT_EQ(entries(*menu), (std::vector<std::string>{"-", "1001 Show All (off)", "2001 Default"}));
}

// Preset i has the id 2002 + i. The list stops at 21 presets, so the last one shown is 2022, just
// below 2023, the id of the Setup command.
TEST_F(CustomViewMenuTest, PresetsAreListedUpToTwentyOneAndRecalled)
{
    // The settings find their presets in the shared pool under their own name, so filling the list
    // for "panel" is enough to reach the settings built below.
    FPresetList* list = FPresetPool::instance().getList("panel", false);
    for (int32_t i = 0; i < 25; ++i)
    {
        // Preset i puts b first and hides it when i is odd.
        auto* tree = new FAttributes;
        // Listed in the order to be stored: b 0, a 1, f 2, c 3. The fixed f has to keep its place
        // at 2, as an order that moves a fixed item is not applied.
        const char* names[] = {"b", "a", "f", "c"};
        for (int32_t position = 0; position < 4; ++position)
        {
            auto* state = new FAttributes;
            state->setInt64("Order", position);
            if (i % 2 == 1 && names[position][0] == 'b')
                state->setInt64("Hidden", 1);
            tree->setObject(names[position], state, 1);
        }
        // The returned index equals i from the first preset on, which also shows that the list was
        // empty at the start.
        ASSERT_EQ(list->add(tree, ("preset " + std::to_string(i)).c_str(), true, -1), i);
    }

    CmRef<UCustomViewSettings> settings = build("panel");
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(settings->createMenu());
    const std::vector<std::string> listed = entries(*menu);
    // Nine entries as without presets, one separator and 21 presets make 31, so index 9 is the
    // separator and index 10 the first preset.
    ASSERT_EQ(listed.size(), 9u + 1u + 21u);
    EXPECT_EQ(listed[9], "-");
    EXPECT_EQ(listed[10], "2002 preset 0");
    EXPECT_EQ(listed.back(), "2022 preset 20");

    // 2003 is preset 1; its number is odd, so b comes first and hidden.
    choose(*settings, 2003);
    EXPECT_EQ(arrangement(*settings), "b- a f c");
    // The list belongs to a shared pool, and presets left in it would turn up in the "panel" menus
    // of other cases.
    list->clear();
}

// The entry needs two things at once, a registered dialog hook and a "CustomViewSetup" template in
// the current wizard. The case starts without the hook, adds it, then takes the template away
// while the hook stays.
TEST_F(CustomViewMenuTest, SetupIsOfferedWithTheDialogAndItsTemplate)
{
    CmRef<UCustomViewSettings> settings = build("panel");
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(settings->createMenu());
    EXPECT_EQ(menu->findItemById(UCustomViewSettings::kSetupCommand), nullptr) << "no dialog registered";

    CustomViewHooks hooks;
    hooks.runSetupDialog = &countSetupRun;
    setCustomViewHooks(hooks);
    setupRuns = 0;
    // Made anew because the first menu was built before the hook was set.
    menu = CmRef<UMenu>::adopt(settings->createMenu());
    ASSERT_EQ(entries(*menu).back(), "2023 Setup...");
    EXPECT_EQ(entries(*menu)[entries(*menu).size() - 2], "-");
    choose(*settings, UCustomViewSettings::kSetupCommand);
    EXPECT_EQ(setupRuns, 1);

    UIWizard other;
    other.loadDescriptionText("<skin><resources><customsettings name=\"panel\">"
                              "<customitem name=\"a\"/></customsettings></resources></skin>");
    // The settings came from the fixture's wizard, so this shows that the template is looked up in
    // whichever wizard is current when the menu is made.
    UIWizard::currentWizard = &other;
    menu = CmRef<UMenu>::adopt(settings->createMenu());
    EXPECT_EQ(menu->findItemById(UCustomViewSettings::kSetupCommand), nullptr) << "no \"CustomViewSetup\" template";
    // The other wizard is a local that dies at the end of this case, before TearDown, so the
    // pointer must be put back here.
    UIWizard::currentWizard = &wizard;
}

// Choosing a variant from the menu rebuilds the attached view at once: the old children go, and
// the variant's template, if there is one, supplies the new content.
TEST_F(CustomViewMenuTest, RebuildReplacesTheViewContentWithTheVariant)
{
    CmRef<UCustomViewSettings> settings = build("panel");
    CmRef<UView> view = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10)));
    ASSERT_TRUE(view->addChild(new UView(FTypes::Rect(0, 0, 5, 5), "old")));

    // Without a controller the old content goes too.
    settings->attachView(view.get(), nullptr, nullptr);
    choose(*settings, 1002);
    ASSERT_EQ(view->getChildCount(), 1);
    // 200 by 50 is the size of the template "wide", so this is no longer the 5 by 5 child added
    // above.
    EXPECT_EQ(view->getFirstChild()->getWidth(), 200);
    EXPECT_EQ(view->getFirstChild()->getHeight(), 50);

    RecordingController controller;
    settings->attachView(view.get(), nullptr, &controller);
    choose(*settings, 1003);
    // One rebuild sends exactly one message, which names the attached view as its parent.
    EXPECT_EQ(controller.messages, std::vector<std::string>{"Reset State"});
    EXPECT_EQ(controller.parents, std::vector<CmObject*>{view.get()});
    EXPECT_EQ(view->getChildCount(), 0) << "no template \"tall\"";
    // The controller and the view are destroyed before the settings, so the settings let go of
    // them first.
    settings->attachView(nullptr, nullptr, nullptr);
}

// a has a template 40 wide. b has none, but its alternative is a, so it gets the same width. f has
// neither and yields no view.
TEST_F(CustomViewMenuTest, ItemViewsComeFromTheTemplateElseTheAlternative)
{
    CmRef<UCustomViewSettings> settings = build("panel");
    for (const char* name : {"a", "b"})
    {
        CmRef<UView> itemView =
            CmRef<UView>::adopt(settings->createItemView(settings->findItem(name), settings->asController()));
        ASSERT_TRUE(itemView) << name;
        EXPECT_EQ(itemView->getWidth(), 40) << name;
    }
    EXPECT_EQ(settings->createItemView(settings->findItem("f"), nullptr), nullptr);

    // Settings with nothing but variants show the first one.
    UCustomViewSettings variantsOnly("only", "Only");
    variantsOnly.addVariant(new UCustomSettingsItem("wide", "Wide", "", UCustomSettingsItem::kVariant));
    CmRef<UView> view = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 10, 10)));
    variantsOnly.attachView(view.get(), nullptr, nullptr);
    // No variant was chosen and there are no items to show, so the rebuild picks index 0 by
    // itself.
    variantsOnly.rebuild();
    EXPECT_EQ(variantsOnly.getVariant(), 0);
    EXPECT_EQ(view->getChildCount(), 1);
    variantsOnly.attachView(nullptr, nullptr, nullptr);
}
