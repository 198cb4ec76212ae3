// The effect pages: the shared effect menu and its ids, installing and
// removing effects through the slot values, the failed creation, the
// conditions of the three kinds, send levels and the sampler's flags, the
// automatic routing into the program effects, the parameter page (conditions,
// edits, typed text, presets and the shared preset menus), the pages made by
// class name, and the flags read by a fake audio thread while the page writes
// them.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/effects/vseffectparamcontroller.h"
#include "editor/effects/vseffectscontroller.h"
#include "editor/effects/vseffectvalue.h"
#include "editor/effects/vsmenuvalue.h"
#include "editor/main/vexoraeditor.h"
#include "effects/base/vseffectpreset.h"
#include "effects/racks/vseffectslots.h"
#include "effects/tests/base/test_effect_helpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/controllers/fcontroller.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/scroll/uscrollview.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"

namespace
{

using FxPage = VsEffectsController;

// The row of the preset table that holds effect presets. The category, the registry's preset pool
// and addPreset must use the same row, or the menus would not find the presets.
constexpr int32_t kEffectPresetRow = 4;

// A page with a parameter area; the area shows one parameter page whose
// container is taller than its place.
constexpr const char* kEffectPageSkin = "<skin><templates>"
                                        "<template name=\"effectParameterViewInner\" size=\"0,0,200,300\">"
                                        "<text name=\"paramName1\" size=\"0,0,100,20\"/>"
                                        "</template>"
                                        "<template name=\"effectParameterView\" size=\"0,0,200,100\">"
                                        "<view name=\"paramContainer\" size=\"0,0,200,100\"/>"
                                        "</template>"
                                        "<template name=\"fxPage\" size=\"0,0,400,200\">"
                                        "<view name=\"paramView\" size=\"0,0,200,100\"/>"
                                        "</template>"
                                        "</templates></skin>";

// Has the signature of an effect factory but makes nothing. Registered as "Broken", it lets a test
// choose an effect whose creation fails.
VsEffect* createNoEffect(const VsEffectRegistry::Entry*)
{
    return nullptr;
}

// Counts the "effectsChanged" messages the program-effect page hands on.
class QuickControlsProbe : public FController
{
public:
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        // The condition adds 1 or 0. A null message is tested first and counts as 0.
        effectsChanged += message && message->isName("effectsChanged");
        return 1;
    }
    int32_t effectsChanged = 0;
};

// The editor the pages hang on: update codes go to its dependents, and it
// offers "quickControls".
class EffectPageEditor : public VstSamplerEditor
{
public:
    explicit EffectPageEditor(CPlugIn* plugin) : VstSamplerEditor(plugin) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    // The pages look up other controllers through the editor by name, and the list answers with
    // whatever the fixture has added.
    IController* getSubController(const char* name) override { return pages.getSubController(name); }
    using VstSamplerEditor::update;
    // Each code is recorded before it is passed on, so a test can count the updates a page caused
    // while the dependents still receive them.
    void update(int32_t code) override
    {
        codes.push_back(code);
        changed(code);
    }
    FControllerList pages;
    std::vector<int32_t> codes;
};

// Counts a value's announcements.
class EffectValueChangeCounter : public CmObject
{
public:
    // Values send other messages to their dependents as well, and those are not counted.
    void update(CmObject*, int32_t message) override { changes += message == UValue::kChanged; }
    int32_t changes = 0;
};

// Two presets of "Crusher" (registry index 3) hold these values.
constexpr float kSoftValues[] = {0.25f, 0.5f};
// This preset is added second, so its ordinal is 1. In a menu id the ordinal sits above the lower
// 16 bits and the registry index within them, which makes this one (1 << 16) | 3.
constexpr float kHardValues[] = {0.75f, 1.0f};

// Builds what a page needs around it: a sampler with its engine, the preset table, the effect
// registry and an editor with the probe. Pages are made by the tests themselves. The order of
// SetUp and TearDown follows who uses whom.
class EffectPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sampler.createEngine();
        controller = new UController;
        UIWizard::getInstance()->loadDescriptionText(kEffectPageSkin);
        table.setCategory(kEffectPresetRow, "Effects", nullptr);
        // Joins the registry to the preset row. This link is what lets the effect menu list the
        // presets under each effect.
        registry.setPresetPool(&table, kEffectPresetRow);
        // Groups: 0 0 1 1 1; the ids are the parameter counts.
        registry.registerEffect("Gain", effecttest::createTestEffect, 3, 0);
        // The order of registration gives the indices used in the menu ids: Gain 0, Echo 1, Chorus
        // 2, Crusher 3, Broken 4. Inserting an effect in between would shift the ids in the tests.
        registry.registerEffect("Echo", effecttest::createTestEffect, 2, 0);
        registry.registerEffect("Chorus", effecttest::createTestEffect, 4, 1);
        registry.registerEffect("Crusher", effecttest::createTestEffect, 2, 1);
        registry.registerEffect("Broken", createNoEffect, 0, 1);
        addPreset("Soft", "Crusher", kSoftValues);
        addPreset("Hard", "Crusher", kHardValues);
        editor = std::make_unique<EffectPageEditor>(&sampler);
        // The program-effect page finds the probe under this name and hands it the
        // "effectsChanged" messages.
        editor->pages.addController("quickControls", quick.get());
    }
    void TearDown() override
    {
        // The pages go first, because they were built on the editor, the registry and the table.
        pages.clear();
        editor.reset();
        // Posted messages that are still waiting are delivered now, while the sampler and the
        // table exist, so they do not turn up in the next test.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
        UIWizard::releaseInstance();
        delete controller;
    }

    // The array reference fixes the length at two, the parameter count of Crusher and Echo.
    // Presets are added at the end of the row, so the order of the calls decides their ordinals.
    void addPreset(const char* name, const char* effectName, const float (&values)[2])
    {
        auto* preset = new VsEffectPreset(effectName, 2);
        preset->values[0] = values[0];
        preset->values[1] = values[1];
        table.addPreset(kEffectPresetRow, name, preset);
    }
    FxPage* makePage(int32_t kind)
    {
        // The fixture's list holds the reference. The plain pointer returned here is valid until
        // pages.clear(), and the list may grow without moving the pages.
        pages.push_back(CmRef<FxPage>::adopt(new FxPage(editor.get(), kind, registry, table)));
        return pages.back().get();
    }
    // The page's parameter area, built from the skin.
    CmRef<UView> buildArea(FxPage* page)
    {
        // The page is passed as the controller of the view, which is how it gets hold of its
        // "paramView". The caller must keep the returned reference for as long as the area is
        // needed.
        return CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("fxPage", page, nullptr));
    }
    // Acts like a choice in the slot's effect menu. Slots count from 0 here but from 1 in the
    // value names, so slot 1 belongs to "fxMenu2".
    static void choose(FxPage* page, int32_t slot, int32_t id)
    {
        page->setValueAndNotifyByTag(FxPage::kMenuTag + slot, id);
    }
    // Null means that there is no such alias, or that the alias has no target at present. The
    // tests use it to see whether a slot's parameters are connected.
    static UValue* aliasTarget(FxPage* page, const char* name)
    {
        auto* alias = cmCast<UAliasValue>(page->getValue(name));
        return alias ? alias->getTarget() : nullptr;
    }
    static std::string text(UValueContainer& values, const char* name)
    {
        FString out;
        values.getTextByName(name, out);
        return out.text() ? out.text() : "";
    }

    samplertest::EngineSampler sampler;
    UController* controller = nullptr;
    PresetTable table;
    VsEffectRegistry registry;
    CmRef<QuickControlsProbe> quick = CmRef<QuickControlsProbe>::adopt(new QuickControlsProbe);
    std::unique_ptr<EffectPageEditor> editor;
    std::vector<CmRef<FxPage>> pages;
};

TEST_F(EffectPageTest, EffectMenuListsEveryEffectWithItsPresetsAndSeparatesTheGroups)
{
    makePage(FxPage::kInsertFx);
    UMenu* menu = FxPage::getEffectMenu();
    ASSERT_NE(menu, nullptr);
    // "No Effect", separator, Gain, Echo, separator, Chorus, Crusher, Broken.
    std::vector<std::string> titles;
    // Separators are written as "-", so one comparison covers titles, order and group borders.
    for (int32_t i = 0; i < menu->countItems(); ++i)
        titles.push_back(menu->getItem(i)->isSeparator() ? "-" : menu->getItem(i)->getTitle());
    // A separator stands where the group changes, here between Echo in group 0 and Chorus in group
    // 1. Separators count as items, which puts Crusher at position 6.
    EXPECT_EQ(titles, (std::vector<std::string>{"No Effect", "-", "Gain", "Echo", "-", "Chorus", "Crusher", "Broken"}));
    EXPECT_EQ(menu->getItem(0)->getTag(), FxPage::kNoEffectId);

    UMenu* gain = menu->getItem(2)->getSubMenu();
    ASSERT_NE(gain, nullptr);
    // Gain has no presets, so its submenu offers a single "(Default)" entry whose tag is the bare
    // registry index 0.
    ASSERT_EQ(gain->countItems(), 1);
    EXPECT_STREQ(gain->getItem(0)->getTitle(), "(Default)");
    EXPECT_EQ(gain->getItem(0)->getTag(), 0);
    UMenu* crusher = menu->getItem(6)->getSubMenu();
    ASSERT_NE(crusher, nullptr);
    ASSERT_EQ(crusher->countItems(), 2);
    EXPECT_STREQ(crusher->getItem(1)->getTitle(), "Hard");
    EXPECT_EQ(crusher->getItem(0)->getTag(), (0 << 16) | 3);
    // The ordinal 1 moved up by 16 bits plus the index 3 gives 65539. The first preset's tag is
    // just 3, the same number as the bare index of Crusher.
    EXPECT_EQ(crusher->getItem(1)->getTag(), (1 << 16) | 3);

    // The menu is the process's: a second page shares it, the last one frees it.
    FxPage* second = makePage(FxPage::kSendFx);
    EXPECT_EQ(FxPage::getEffectMenu(), menu);
    EXPECT_EQ(cmCast<UMenuValue>(second->getValue("fxMenu1"))->getMenuObject(), menu);
    // Both pages go here, and the shared menu must go with the last of them, or it would stay
    // behind for the next test with presets from a table that no longer exists.
    pages.clear();
    EXPECT_EQ(FxPage::getEffectMenu(), nullptr);
}

// Goes through the life of a slot: install, edit through an alias, reselect, install with a
// preset, switch off and on. The steps build on each other, since the selection moves with each
// installation.
TEST_F(EffectPageTest, ChoosingAnEffectInstallsItSwitchedOnSelectedAndShown)
{
    FxPage* page = makePage(FxPage::kInsertFx);
    VsEffectSlots* rack = page->getRack();
    ASSERT_NE(rack, nullptr);
    EXPECT_EQ(text(*page, "fxName2"), "No Effect");
    EXPECT_FALSE(page->getValue("fxActive2")->isEnabled());

    // Slot 1 with id 0 is the plain Gain. The choice alone must install the effect, switch it on,
    // select the slot and connect the aliases, which the checks below go through.
    choose(page, 1, 0);
    VsEffect* gain = rack->getSlot(1);
    ASSERT_NE(gain, nullptr);
    EXPECT_STREQ(gain->getName(), "Gain");
    EXPECT_TRUE(gain->isActive());
    EXPECT_EQ(page->getValueByName("fxActive2"), 1);
    EXPECT_EQ(page->getValueByName("fxSelect2"), 1);
    EXPECT_EQ(page->getValueByName("fxSelect1"), 0);
    EXPECT_EQ(text(*page, "fxName2"), "Gain");
    ASSERT_NE(page->getParamController(1), nullptr);
    EXPECT_TRUE(page->getParamController(1)->checkCondition("hasParam3"));
    EXPECT_NE(aliasTarget(page, "fxSlot2Param3"), nullptr);
    // Gain has three parameters, so the alias for a fourth has nothing to point to.
    EXPECT_EQ(aliasTarget(page, "fxSlot2Param4"), nullptr);
    EXPECT_NE(aliasTarget(page, "fxPreset2"), nullptr);
    // For the insert page this is the sampler flag that goes up once its rack holds an effect.
    EXPECT_TRUE(sampler.areSendEffectsInUse());

    // A slot parameter edited through its alias reaches the effect.
    page->getValue("fxSlot2Param1")->setNormalized(0.5f);
    page->getValue("fxSlot2Param1")->notifyController();
    EXPECT_FLOAT_EQ(gain->getParameter(0), 0.5f);

    // Clicking the selected button again keeps it set.
    page->setValueAndNotifyByName("fxSelect2", 0);
    EXPECT_EQ(page->getValueByName("fxSelect2"), 1);

    // A preset item installs the effect with the preset's values; an ordinal
    // the effect lacks installs it with its defaults.
    choose(page, 2, (1 << 16) | 3);
    ASSERT_NE(rack->getSlot(2), nullptr);
    EXPECT_FLOAT_EQ(rack->getSlot(2)->getParameter(0), kHardValues[0]);
    EXPECT_FLOAT_EQ(rack->getSlot(2)->getParameter(1), kHardValues[1]);
    // Crusher has the ordinals 0 and 1, so 7 names no preset. The effect is still installed and
    // its first parameter stays at 0.
    choose(page, 3, (7 << 16) | 3);
    ASSERT_NE(rack->getSlot(3), nullptr);
    EXPECT_FLOAT_EQ(rack->getSlot(3)->getParameter(0), 0.0f);

    // Switching on in an unselected slot selects it; switching off keeps
    // the selection.
    page->setValueAndNotifyByName("fxActive2", 0);
    EXPECT_FALSE(gain->isActive());
    // Slot 4 was selected by the installation just before, and switching off slot 2 must not move
    // the selection back.
    EXPECT_EQ(page->getValueByName("fxSelect4"), 1);
    page->setValueAndNotifyByName("fxActive2", 1);
    EXPECT_TRUE(gain->isActive());
    EXPECT_EQ(page->getValueByName("fxSelect2"), 1);
    EXPECT_EQ(page->getValueByName("fxSelect4"), 0);
}

TEST_F(EffectPageTest, NoEffectInTheShownSlotEmptiesTheAreaAndDisablesTheSlot)
{
    FxPage* page = makePage(FxPage::kInsertFx);
    // The area is built before the choice, because the page puts the parameter view into it when
    // an effect is shown. The reference keeps the view alive during the test.
    CmRef<UView> area = buildArea(page);
    ASSERT_NE(page->getParamView(), nullptr);
    // Id 3 is ordinal 0 of index 3, so Crusher is installed with its first preset.
    choose(page, 0, 3);
    ASSERT_EQ(page->getParamView()->getChildCount(), 1);
    // The parameter container is taller than its place: it scrolls.
    UView* shown = page->getParamView()->getFirstChild();
    // The inner template is 300 high and its place is 100, so the page has to put a scroll view in
    // between.
    EXPECT_NE(cmCast<UScrollView>(shown->getFirstChild()), nullptr);

    choose(page, 0, FxPage::kNoEffectId);
    EXPECT_EQ(page->getRack()->getSlot(0), nullptr);
    // The removed effect's parameter view must go too, since its values belonged to that effect.
    EXPECT_EQ(page->getParamView()->getChildCount(), 0);
    EXPECT_EQ(text(*page, "fxName1"), "No Effect");
    for (const char* name : {"fxSelect1", "fxActive1", "fxName1"})
        EXPECT_FALSE(page->getValue(name)->isEnabled()) << name;
    EXPECT_EQ(aliasTarget(page, "fxPreset1"), nullptr);
    EXPECT_EQ(aliasTarget(page, "fxSlot1Param1"), nullptr);
    // The rack is empty again, so the flag that an installed effect raises has to fall.
    EXPECT_FALSE(sampler.areSendEffectsInUse());
}

TEST_F(EffectPageTest, FailedCreationLeavesTheSlotAndTheMenuShowingWhatItHolds)
{
    FxPage* page = makePage(FxPage::kSendFx);
    // Id 4 is "Broken", whose factory returns null. The menu already shows the chosen id at that
    // moment and must be set back to what the slot really holds.
    choose(page, 0, 4);
    EXPECT_EQ(page->getRack()->getSlot(0), nullptr);
    EXPECT_EQ(page->getValueByName("fxMenu1"), FxPage::kNoEffectId);

    choose(page, 0, 1);
    VsEffect* echo = page->getRack()->getSlot(0);
    ASSERT_NE(echo, nullptr);
    choose(page, 0, 4);
    // The same pointer is expected: the new effect has to exist before the old one is given up, so
    // a failure leaves Echo where it was.
    EXPECT_EQ(page->getRack()->getSlot(0), echo);
    EXPECT_EQ(page->getValueByName("fxMenu1"), 1);
    EXPECT_EQ(page->getValueByName("fxSelect1"), 1);
}

TEST_F(EffectPageTest, ConditionsFollowTheKind)
{
    // The order is insert, program, send. The columns of the expected table follow it, and so does
    // the kind number in the loop.
    FxPage* kinds[] = {makePage(FxPage::kInsertFx), makePage(FxPage::kProgramFx), makePage(FxPage::kSendFx)};
    struct Case
    {
        const char* name;
        bool expected[3];
    };
    const Case cases[] = {
        {"hasOutput1", {false, true, true}},   {"hasOutput2", {false, false, true}},
        {"hasOutput", {false, false, true}},   {"isInsertFx", {true, false, false}},
        {"isProgramFx", {false, true, false}}, {"isSendFx", {false, false, true}},
    };
    for (const Case& c : cases)
        for (int32_t kind = 0; kind < 3; ++kind)
            EXPECT_EQ(kinds[kind]->checkCondition(c.name), c.expected[kind]) << c.name << " kind " << kind;
    // The values follow the conditions: send levels exist on the program page, four outputs on the
    // send page, and the program page stops at one output.
    EXPECT_NE(kinds[1]->getValue("sendLevel4"), nullptr);
    EXPECT_EQ(kinds[0]->getValue("sendLevel1"), nullptr);
    EXPECT_NE(kinds[2]->getValue("fxOutput4"), nullptr);
    EXPECT_EQ(kinds[1]->getValue("fxOutput2"), nullptr);

    FMessage other("somethingElse");
    // 0 tells the sender that the message was not handled, 1 that it was.
    EXPECT_EQ(kinds[0]->handleMessage(&other), 0);
    FMessage preset("presetChanged");
    EXPECT_EQ(kinds[0]->handleMessage(&preset), 1);
}

// A level above 0 is enough to raise the sampler's flag. Going back to 0 is not enough to clear
// it, since another rack may still use the sends, so the flag is worked out again.
TEST_F(EffectPageTest, SendLevelsSetOrRecomputeTheGlobalSendFlag)
{
    FxPage* page = makePage(FxPage::kProgramFx);
    VsEffectSlots* rack = page->getRack();
    ASSERT_NE(rack, nullptr);
    ASSERT_EQ(rack->getSendCount(), 4);
    ASSERT_FALSE(sampler.areInsertEffectsInUse());

    page->setValueAndNotifyByName("sendLevel2", 50);
    // The page shows percent and the rack keeps a factor, so 50 becomes 0.5. "sendLevel2" is send
    // 1 of the rack, which counts from 0.
    EXPECT_FLOAT_EQ(rack->getSendLevel(1), 0.5f);
    EXPECT_TRUE(rack->areSendsInUse());
    EXPECT_TRUE(sampler.areInsertEffectsInUse());

    // Back to 0: the sampler recomputes from an empty global rack.
    page->setValueAndNotifyByName("sendLevel2", 0);
    EXPECT_FLOAT_EQ(rack->getSendLevel(1), 0.0f);
    EXPECT_FALSE(rack->areSendsInUse());
    EXPECT_FALSE(sampler.areInsertEffectsInUse());
}

TEST_F(EffectPageTest, InstallingInTheFirstProgramSlotRoutesTheZonesUnlessSwitchedOff)
{
    VstSamplerPatch* program = sampler.getCurrentPatch()->getProgram();
    VstSample* zone = sampler.addZone(program, 0, 127);
    FDefaultPool* pool = FDefaultPool::get();
    // The round without routing comes first and shows that installing alone leaves the zone as it
    // was. The second round then differs by the setting.
    for (const bool automatic : {false, true})
    {
        SCOPED_TRACE(automatic);
        // Set again in each round, because a routed zone has 0 here. Starting from 0 would make
        // the two outcomes look the same.
        zone->setParameter(5, 0.5f);
        const float unrouted = zone->getParameter(5);
        ASSERT_GT(unrouted, 0.0f);
        editor->codes.clear();
        pool->setInt("General", "Route automatically to Prog-FX", automatic ? 1 : 0);
        FxPage* page = makePage(FxPage::kProgramFx);
        // The probe lives through both rounds and keeps counting, so the check compares with the
        // count before the choice.
        const int32_t before = quick->effectsChanged;
        choose(page, 0, 0);
        EXPECT_FLOAT_EQ(zone->getParameter(5), automatic ? 0.0f : unrouted);
        // Routing causes exactly one update of the editor, and without it there is none. The
        // message to the quick controls comes in both cases.
        EXPECT_EQ(editor->codes.size(), automatic ? 1u : 0u);
        EXPECT_GT(quick->effectsChanged, before);
        pages.clear();
    }
    // The setting goes again: a fresh process has none.
    if (FDefaults* general = pool->getGroup("General", 0, false))
        general->remove("Route automatically to Prog-FX");
}

TEST_F(EffectPageTest, ClearAllSlotsEmptiesTheRackAndResetsTheValues)
{
    FxPage* page = makePage(FxPage::kProgramFx);
    choose(page, 0, 0);
    choose(page, 3, 1);
    // Set without notification, so the 40 is in the page's value alone. Clearing must therefore
    // reset the values themselves and not just the rack.
    page->setValueByName("sendLevel1", 40);
    page->clearAllSlots();
    EXPECT_EQ(page->getRack()->getOccupiedCount(), 0);
    EXPECT_EQ(page->getValueByName("fxMenu4"), FxPage::kNoEffectId);
    EXPECT_EQ(page->getValueByName("sendLevel1"), 0);
    EXPECT_EQ(page->getValueByName("fxOutput1"), VsEffectSlots::kNoOutput);
}

// ----- the parameter page ---------------------------------------------------------------

TEST_F(EffectPageTest, ParameterPageServesTheEffectsParametersAndItsEdits)
{
    // The test keeps its own reference, so the effect is still there for the last check, after the
    // page has gone.
    CmRef<effecttest::TestEffect> effect = CmRef<effecttest::TestEffect>::adopt(new effecttest::TestEffect(3));
    effect->values = {0.1f, 0.2f, 0.3f};
    auto params = CmRef<VsEffectParamController>::adopt(
        new VsEffectParamController(effect.get(), nullptr, false, table, registry));
    EXPECT_TRUE(params->checkCondition("hasParam3"));
    EXPECT_FALSE(params->checkCondition("hasParam4"));
    EXPECT_EQ(text(*params, "paramName2"), "Parameter 2");
    EXPECT_EQ(effect->editor, static_cast<IVsEffectEditor*>(params.get()));

    // Moving the second re-announces the third.
    CmRef<EffectValueChangeCounter> third = CmRef<EffectValueChangeCounter>::adopt(new EffectValueChangeCounter);
    // Parameter tags start at 100, so 101 is the second parameter and 102 the third.
    params->findValueByTag(102)->addDependent(third.get());
    params->findValueByTag(101)->setNormalized(0.8f);
    params->findValueByTag(101)->notifyController();
    // Runs the work put off until later, so that the count below includes announcements which are
    // not sent at once.
    controller->processDeferred();
    EXPECT_FLOAT_EQ(effect->values[1], 0.8f);
    EXPECT_EQ(third->changes, 1);
    // The counter must leave the value's list before its own reference ends.
    params->findValueByTag(102)->removeDependent(third.get());

    // Typed text without the effect's own conversion is a percentage.
    struct Typed
    {
        const char* text;
        float expected;
    };
    // Text without a number counts as 0, and numbers are cut to the range from 0 to 100 before
    // they are divided by 100. So "150" gives 1.0, "-3" gives 0.0 and "25" gives 0.25.
    for (const Typed& t : {Typed{"abc", 0.0f}, Typed{"150", 1.0f}, Typed{"-3", 0.0f}, Typed{"25", 0.25f}})
    {
        params->getValue("paramValue1")->fromString(t.text);
        EXPECT_FLOAT_EQ(effect->values[0], t.expected) << t.text;
    }
    EXPECT_EQ(text(*params, "paramValue1"), "25");

    // No effect: nothing served.
    auto empty =
        CmRef<VsEffectParamController>::adopt(new VsEffectParamController(nullptr, nullptr, false, table, registry));
    EXPECT_FALSE(empty->checkCondition("hasParam1"));
    EXPECT_EQ(empty->getSubController("presets"), nullptr);
    // False means that there was no effect to take the preset. With an effect the call returns
    // true.
    EXPECT_FALSE(empty->handlePreset(IPresetTarget::kApply, nullptr, 0));
    params = CmRef<VsEffectParamController>();
    // A page that goes must take itself out of the effect, or the effect would keep a pointer to a
    // destroyed editor.
    EXPECT_EQ(effect->editor, nullptr);
}

TEST_F(EffectPageTest, PresetsOfTheEffectApplyAndThoseOfAnotherTypeDoNot)
{
    VsEffect* crusher = registry.createEffect(3);
    auto params =
        CmRef<VsEffectParamController>::adopt(new VsEffectParamController(crusher, nullptr, false, table, registry));
    // The page holds its own reference to the effect, so the pointer stays valid here for as long
    // as params exists.
    crusher->release();
    CPresetController* presets = params->getPresetController();
    ASSERT_NE(presets, nullptr);
    EXPECT_EQ(presets->getPresetCount(), 2);

    EXPECT_TRUE(presets->applyPreset(0));
    EXPECT_FLOAT_EQ(crusher->getParameter(1), kSoftValues[1]);
    // The page's value runs from 0 to 32767 while the effect's parameter runs from 0 to 1, so 0.5
    // is shown as 16383.5.
    EXPECT_FLOAT_EQ(params->getFloatByName("paramValue2"), kSoftValues[1] * 32767.0f);

    // An Echo preset in the same row: not listed, and not applied.
    addPreset("Other", "Echo", kHardValues);
    EXPECT_EQ(presets->getPresetCount(), 2);
    PresetEntry* other = table.getPreset(kEffectPresetRow, 2);
    // The call reports the preset as handled although it is made for Echo. What counts is that the
    // effect and the page keep the values of "Soft": 0.25 and not 0.75.
    EXPECT_TRUE(params->handlePreset(IPresetTarget::kApply, other, 0));
    EXPECT_FLOAT_EQ(crusher->getParameter(0), kSoftValues[0]);
    EXPECT_FLOAT_EQ(params->getFloatByName("paramValue1"), kSoftValues[0] * 32767.0f);
}

TEST_F(EffectPageTest, StoringAPresetRefillsTheSharedPresetMenuOfBothPages)
{
    FxPage* inserts = makePage(FxPage::kInsertFx);
    FxPage* sends = makePage(FxPage::kSendFx);
    CmRef<UView> insertArea = buildArea(inserts);
    CmRef<UView> sendArea = buildArea(sends);
    choose(inserts, 0, 3);
    choose(sends, 2, 3);
    auto* insertMenu = cmCast<VsMenuValue>(aliasTarget(inserts, "fxPreset1"));
    auto* sendMenu = cmCast<VsMenuValue>(aliasTarget(sends, "fxPreset3"));
    ASSERT_NE(insertMenu, nullptr);
    ASSERT_NE(sendMenu, nullptr);
    // Both slots hold Crusher, so their preset values share one menu object, even across pages of
    // different kinds.
    EXPECT_EQ(insertMenu->getMenuObject(), sendMenu->getMenuObject());
    // The maximum is the highest ordinal, which is 1 for two presets.
    EXPECT_EQ(sendMenu->getMax(), 1);

    // Store under a new name through the insert page's parameter page.
    CPresetController* presets = inserts->getParamController(0)->getPresetController();
    presets->setPresetName("Mine");
    presets->storePreset();
    EXPECT_EQ(presets->getPresetCount(), 3);
    // The news of the stored preset is posted, not delivered at once. The menus are refilled when
    // it is dispatched here, so the checks have to come after this line.
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(insertMenu->getMenuObject()->countItems(), 3);
    EXPECT_EQ(insertMenu->getMax(), 2);
    // The shared menu is refilled once, but each value has its own maximum. The send page's must
    // grow too, or the new preset could not be chosen there.
    EXPECT_EQ(sendMenu->getMax(), 2);
    UMenu* crusher = FxPage::getEffectMenu()->getItem(6)->getSubMenu();
    ASSERT_EQ(crusher->countItems(), 3);
    // The new preset gets the next free ordinal, 2, and the same index 3 in the lower bits.
    EXPECT_EQ(crusher->getItem(2)->getTag(), (2 << 16) | 3);

    // Choosing in the preset menu applies that preset.
    insertMenu->setValueAndNotify(1);
    EXPECT_FLOAT_EQ(inserts->getRack()->getSlot(0)->getParameter(0), kHardValues[0]);
}

// ----- made by class name ---------------------------------------------------------------

class EffectPagesMainEditor : public VexoraEditor
{
public:
    using VexoraEditor::createCoreValues;
    using VexoraEditor::VexoraEditor;
};

TEST_F(EffectPageTest, TheMainEditorMakesTheThreePagesByClassName)
{
    auto* main = new EffectPagesMainEditor(&sampler);
    // The using declaration in the class above makes this callable from the test. It runs before
    // the pages are asked for.
    main->createCoreValues();
    const struct
    {
        const char* name;
        int32_t kind;
    } expected[] = {{"insertFx", FxPage::kInsertFx}, {"programFx", FxPage::kProgramFx}, {"sendFx", FxPage::kSendFx}};
    for (const auto& e : expected)
    {
        IController* sub = main->getSubController(e.name);
        ASSERT_NE(sub, nullptr) << e.name;
        auto* page = cmCast<FxPage>(sub->getObject());
        ASSERT_NE(page, nullptr) << e.name;
        EXPECT_EQ(page->getKind(), e.kind) << e.name;
        // The pages must belong to this new editor and not to the fixture's, whose sampler is the
        // same.
        EXPECT_EQ(page->getEditor(), main);
        EXPECT_NE(page->getRack(), nullptr) << e.name;
    }
    main->release();
}

// ----- beside the audio thread ----------------------------------------------------------

// Its own suite, so that the ThreadSanitizer run picks it alone.
class EffectPageAudioTest : public EffectPageTest
{
};

// One thread reads the levels and flags as the audio thread would, while this one changes them
// through the page. The test checks few results itself, since its main use is to let a race
// detector watch these accesses.
TEST_F(EffectPageAudioTest, ReadsFlagsAndLevelsWhileThePageWritesThem)
{
    FxPage* page = makePage(FxPage::kProgramFx);
    VsEffectSlots* rack = page->getRack();
    std::atomic<bool> done{false};
    std::atomic<int32_t> reads{0};
    std::thread audio(
        [&]
        {
            float sum = 0.0f;
            while (!done.load())
            {
                // What is read goes into a sum that is used at the end, so the reads have a
                // purpose and are not dropped.
                for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
                    sum += rack->getSendLevel(i);
                sum += rack->getOutputAssignment(0) + (rack->areSendsInUse() ? 1.0f : 0.0f);
                sum += sampler.areInsertEffectsInUse() + sampler.areSendEffectsInUse() + sampler.isSendRackActive();
                reads.fetch_add(1);
            }
            EXPECT_GE(sum, 0.0f);
        });
    for (int32_t round = 0; round < 200; ++round)
    {
        // The level runs through 0 to 100, so the send flag is both raised and worked out again
        // while the other thread reads it.
        page->setValueAndNotifyByName("sendLevel1", round % 101);
        page->setValueAndNotifyByName("fxOutput1", round % 2 ? 0 : 2);
        // Rounds 0 and 100 install Gain in slot 1, and rounds 50 and 150 remove it, so the rack
        // itself also changes under the reader.
        if (round % 50 == 0)
            choose(page, 1, round % 100 == 0 ? 0 : FxPage::kNoEffectId);
    }
    // The writes could be over before the thread has started. Waiting for a first full pass makes
    // sure that it has read at least once.
    while (reads.load() == 0)
        std::this_thread::yield();
    done = true;
    // The thread uses local variables of this test by reference, so it must have ended before they
    // go.
    audio.join();
    // The last round is 199, and 199 % 101 is 98, so the level ends at 0.98.
    EXPECT_FLOAT_EQ(rack->getSendLevel(0), 0.98f);
}

}  // namespace
