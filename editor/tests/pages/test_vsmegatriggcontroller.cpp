// The megatrigger page: the condition source choosing how its bounds show,
// bound drags with and without the option key, the operator and play-if
// writes, the formula for each bracketing, the values without a zone, and
// the presets applied over and stored from the zone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "editor/pages/vsmegatriggcontroller.h"
#include "editor/tests/pages/zonepagefixtures.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/zones/vstsample.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"
#include "plugin/util/numericroutines.h"
#include "product/midicontrollers/midicontrollernames.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"
#include "product/presets/vsmegatriggpreset.h"

namespace
{

using MegaPage = VsMegatriggController;

// Tests here start with one selected zone over keys 0 to 127 and a page loaded from it. The zone
// pointer is borrowed from the sampler and not deleted here, while the controller is a plain
// pointer that TearDown has to delete.
class MegatriggPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tableWasModified = PresetTable::instance().isModified();
        sampler.createEngine();
        controller = new UController;
        editor = std::make_unique<zonepagetest::PageEditor>(&sampler);
        sampler.editorInterface = editor.get();
        zone = sampler.addZone(sampler.getCurrentPatch(), 0, 127);
        sampler.setSelectedSample(zone);
        page = CmRef<MegaPage>::adopt(new MegaPage(editor.get()));
        // Makes the page read the zone selected above. What this records is cleared in the next
        // lines, so a test that counts writes sees just its own.
        editor->update(IVsEditor::kSelectedZoneChanged);
        sampler.clearRecords();
        editor->updates.clear();
    }
    void TearDown() override
    {
        // The page was built on the raw editor pointer, so it is released first; the sampler's
        // pointer to the editor is cleared before the editor goes.
        page = CmRef<MegaPage>();
        sampler.editorInterface = nullptr;
        editor.reset();
        delete controller;
        // The presets stored and removed leave the process-wide table as it
        // was: its flag decides whether the last instance writes it.
        PresetTable::instance().setModified(tableWasModified);
    }

    void set(const char* name, int32_t value, int32_t modifiers = 0)
    {
        controller->setKeyModifiers(modifiers);
        UValue* edited = page->getValue(name);
        ASSERT_NE(edited, nullptr) << name;
        edited->setValueAndNotify(value);
        controller->setKeyModifiers(0);
    }
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }
    std::string textOf(const char* name)
    {
        FString text;
        page->getValue(name)->toString(text);
        return text.text() ? text.text() : "";
    }
    // Zone parameters are floats from 0 to 1. The maximum has to be the parameter's own top value:
    // 123 for a condition source, 127 for a bound, 2 for an operator, 7 for a play-if choice and 4
    // for the bracketing. With another one the integer comes out wrong.
    int32_t zoneValue(int32_t id, int32_t maximum) { return normalizedToRange(zone->getParameter(id), 0, maximum); }
    void setZone(int32_t id, int32_t value, int32_t maximum)
    {
        zone->setParameter(id, rangeToNormalized(value, 0, maximum));
    }

    zonepagetest::RecordingSampler sampler;
    UController* controller = nullptr;
    std::unique_ptr<zonepagetest::PageEditor> editor;
    VstSample* zone = nullptr;
    CmRef<MegaPage> page;
    bool tableWasModified = false;
};

}  // namespace

TEST_F(MegatriggPageTest, KeySourcesShowTheirBoundsAsNotesAndRefreshTheKeySwitchMarks)
{
    set("condition2", MegaPage::kKeySwitchSource);
    EXPECT_EQ(zoneValue(219, 123), 122);
    EXPECT_EQ(textOf("minCond2"), "C -2");
    // Note 0 reads C -2, so 127, ten octaves and seven semitones higher, reads G 8.
    EXPECT_EQ(textOf("maxCond2"), "G  8");
    EXPECT_EQ(textOf("condition2"), "Key Switch");
    EXPECT_EQ(editor->updates, (std::vector<int32_t>{IVsEditor::kKeyMarksChanged}));

    set("condition2", 7);
    EXPECT_EQ(textOf("minCond2"), "0");
    EXPECT_EQ(textOf("maxCond2"), "127");
    // An rfind from position 0 that returns 0 is a starts-with test, so the controller's name
    // after the number is left open.
    EXPECT_EQ(textOf("condition2").rfind("7. ", 0), 0u) << textOf("condition2");

    // A reload shows the zone's key range source as notes too.
    setZone(218, MegaPage::kKeyRangeSource, 123);
    editor->update(IVsEditor::kSelectedZoneChanged);
    EXPECT_EQ(textOf("condition1"), "Keyboard Range");
    EXPECT_EQ(textOf("minCond1"), "C -2");
    EXPECT_EQ(textOf("minCond2"), "0");
}

TEST_F(MegatriggPageTest, ABoundDraggedPastTheOtherStopsThereUnlessOptionPushesTheOther)
{
    set("maxCond1", 90);
    set("minCond1", 100);
    // Asked for 100 with the maximum at 90, the minimum ends at 90, on the page as well as in the
    // zone, where 212 is the minimum and 215 the maximum.
    EXPECT_EQ(valueOf("minCond1"), 90);
    EXPECT_EQ(valueOf("maxCond1"), 90);
    EXPECT_EQ(zoneValue(212, 127), 90);
    EXPECT_EQ(zoneValue(215, 127), 90);

    set("minCond1", 100, MegaPage::kOptionModifier);
    EXPECT_EQ(valueOf("minCond1"), 100);
    EXPECT_EQ(valueOf("maxCond1"), 100);
    EXPECT_EQ(zoneValue(212, 127), 100);
    EXPECT_EQ(zoneValue(215, 127), 100);

    // The mirror: a maximum below the minimum.
    set("maxCond1", 80);
    EXPECT_EQ(valueOf("maxCond1"), 100);
    set("maxCond1", 80, MegaPage::kOptionModifier);
    EXPECT_EQ(valueOf("minCond1"), 80);
    EXPECT_EQ(zoneValue(212, 127), 80);
    EXPECT_EQ(zoneValue(215, 127), 80);

    // An unchanged bound writes nothing.
    sampler.clearRecords();
    set("maxCond1", 80);
    EXPECT_TRUE(sampler.writes.empty());
}

TEST_F(MegatriggPageTest, RuleValuesWriteTheirOwnZoneParameters)
{
    // Here value is what the page is given and stored the integer expected in the zone. Two names
    // are shifted: playif1 is one lower on the page than in the zone, so 2 is stored as 3, and
    // logic counts from 124, so 127 is stored as 3. The others are stored as they are.
    const struct
    {
        const char* name;
        int32_t value;
        int32_t id;
        int32_t stored;
        int32_t maximum;
    } cases[] = {
        {"bool1", 1, 225, 1, 2},   {"bool2", 2, 226, 2, 2},   {"bool3", 2, 230, 2, 2},
        {"playif1", 2, 221, 3, 7}, {"playif3", 6, 223, 6, 7}, {"logic", 127, 255, 3, 4},
    };
    for (const auto& c : cases)
    {
        sampler.clearRecords();
        set(c.name, c.value);
        ASSERT_EQ(sampler.writes.size(), 1u) << c.name;
        EXPECT_EQ(sampler.writes[0].id, c.id) << c.name;
        EXPECT_EQ(zoneValue(c.id, c.maximum), c.stored) << c.name;
    }
    // The third operator lives at 230, away from 225 and 226, so the next number in line, 227,
    // must stay untouched.
    EXPECT_EQ(zone->getParameter(227), 0.0f);
}

TEST(MegatriggFormula, EachBracketingJoinsThePresentRules)
{
    const std::string operands[] = {"A", "B", "C", "D"};
    const std::string ops[] = {"op1", "op2", "op3"};
    // The flags in present stand for B, C and D; A is there in all cases. In form 3 without B the
    // result is A op1 (C op3 D): op1 still joins A to the bracket, op3 stays in front of D, and
    // op2 is left out. Forms outside 0 to 4 give an empty text.
    const struct
    {
        int32_t form;
        bool present[3];
        const char* text;
    } cases[] = {
        {0, {false, false, false}, "A"},
        {1, {false, false, false}, "A"},
        {2, {false, false, false}, "A"},
        {3, {false, false, false}, "A"},
        {4, {false, false, false}, "A"},
        {1, {false, false, true}, "(A) op3 D"},
        {0, {true, true, true}, "((A op1 B) op2 C) op3 D"},
        {4, {true, true, true}, "(A op1 B) op2 (C op3 D)"},
        {2, {true, false, true}, "A op1 (B op3 D)"},
        {3, {false, true, true}, "A op1 (C op3 D)"},
        {0, {true, false, false}, "(A op1 B)"},
        {5, {true, true, true}, ""},
        {-1, {true, true, true}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MegaPage::formatFormula(c.form, operands, ops, c.present), c.text) << c.form;
}

TEST_F(MegatriggPageTest, FormulaShowsTheChosenTextsAndStaysEmptyOutsideTheForms)
{
    set("playif1", 0);
    set("playif4", 5);
    set("bool3", 1);
    set("logic", 125);
    // 125 is form 1, since logic counts from 124. Play-if 1 is A and play-if 4 is D; the two
    // between are still unset, so the text follows the pattern (A) op3 D, with bool3 at 1 reading
    // OR.
    EXPECT_EQ(textOf("megaFormula"), "(Note On) OR Condition 1");
    set("playif2", 4);
    set("logic", 128);
    // 128 is form 4, (A op1 B) op2 (C op3 D). With C absent the second bracket shrinks to D and
    // op2 joins it, so the OR in bool3 no longer shows.
    EXPECT_EQ(textOf("megaFormula"), "(Note On AND Pedal Off) AND Condition 1");
    EXPECT_EQ(textOf("logic"), " (A %  B) % (C  % D)");
    set("logic", 130);
    EXPECT_EQ(textOf("megaFormula"), "");
}

TEST_F(MegatriggPageTest, WithoutAZoneEveryValueReadsZeroAndPresetsAreRefused)
{
    setZone(219, 7, 123);
    setZone(221, 3, 7);
    editor->update(IVsEditor::kSelectedZoneChanged);
    ASSERT_EQ(valueOf("condition2"), 7);

    sampler.setSelectedSample(nullptr);
    editor->update(IVsEditor::kSelectedZoneChanged);
    for (const char* name :
         {"condition1", "condition2", "condition3", "minCond1", "maxCond3", "playif2", "playif4", "bool1", "bool3"})
        EXPECT_EQ(valueOf(name), 0) << name;
    // These two show a stored 0 as -1 and 124 because of their shifts against the zone's numbers.
    EXPECT_EQ(valueOf("playif1"), -1);
    EXPECT_EQ(valueOf("logic"), 124);

    PresetEntry entry("rule", new VsMegatriggPreset, 0);
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kApply, &entry, 0));
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kStore, &entry, 0));
}

TEST_F(MegatriggPageTest, PresetAppliesOverTheOldBoundsAndStoresWhatItApplied)
{
    // The new minimum 110 lies above the old maximum 100. A minimum dragged there would stop at
    // 100, so applying must not go by the rule for drags: both bounds have to arrive as the preset
    // gives them.
    setZone(212, 10, 127);
    setZone(215, 100, 127);
    auto* rule = new VsMegatriggPreset;
    rule->conditions[0] = {MegaPage::kKeySwitchSource, 110, 120};
    rule->conditions[2] = {64, 5, 6};
    rule->playIf[0] = 2;
    rule->playIf[3] = 7;
    rule->links[2] = 2;
    rule->logic = 4;
    PresetEntry entry("rule", rule, 0);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kApply, &entry, 0));
    EXPECT_EQ(zoneValue(212, 127), 110);
    EXPECT_EQ(zoneValue(215, 127), 120);
    EXPECT_EQ(valueOf("minCond1"), 110);
    EXPECT_EQ(valueOf("maxCond1"), 120);
    // 110 is nine octaves and two semitones above C -2. That it reads as a note also shows that
    // the source was loaded along with the bounds.
    EXPECT_EQ(textOf("minCond1"), "D  7");
    EXPECT_EQ(valueOf("playif1"), 1);
    EXPECT_EQ(valueOf("logic"), 128);

    // The zone parameters compared after the round trip: minimums from 212, maximums from 215,
    // condition sources from 218, play-if choices from 221, then the three operators and the
    // bracketing.
    const std::vector<int32_t> ids = {212, 213, 214, 215, 216, 217, 218, 219, 220,
                                      221, 222, 223, 224, 225, 226, 230, 255};
    std::vector<float> applied;
    for (int32_t id : ids)
        applied.push_back(zone->getParameter(id));

    PresetEntry stored("stored", nullptr, 0);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kStore, &stored, 0));
    ASSERT_NE(dynamic_cast<VsMegatriggPreset*>(stored.getObject()), nullptr);
    for (int32_t id : ids)
        zone->setParameter(id, 0.0f);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kApply, &stored, 0));
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(zone->getParameter(ids[i]), applied[i]) << ids[i];

    // An entry without a preset and other actions change nothing.
    PresetEntry empty("empty", nullptr, 0);
    sampler.clearRecords();
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kApply, &empty, 0));
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kAboutToRemove, &stored, 0));
    EXPECT_TRUE(sampler.writes.empty());
}

TEST_F(MegatriggPageTest, EditedZoneChangeClearsThePresetSelectionAndBracketsReachThePlugIn)
{
    ASSERT_NE(page->getSubController("presets"), nullptr);
    EXPECT_EQ(page->getSubController("other"), nullptr);
    // A preset applied through the list becomes current; a new edited zone
    // clears that.
    PresetTable& table = PresetTable::instance();
    auto* rule = new VsMegatriggPreset;
    rule->conditions[1] = {11, 20, 30};
    ASSERT_NE(table.addPreset(MegaPage::kPresetRow, "megatrigg page rule", rule), nullptr);
    const int32_t index = table.getPresetCount(MegaPage::kPresetRow) - 1;
    CPresetController* presets = page->getPresetController();
    EXPECT_TRUE(presets->applyPreset(index));
    EXPECT_EQ(presets->getCurrentIndex(), index);
    EXPECT_EQ(valueOf("minCond2"), 20);
    editor->update(IVsEditor::kSelectedZoneChanged);
    EXPECT_EQ(presets->getCurrentIndex(), -1);
    // The table is shared by the whole process, so a preset left in it would still be there for
    // later tests.
    table.removePreset(MegaPage::kPresetRow, index);
    sampler.clearRecords();

    UValue* bound = page->getValue("maxCond3");
    bound->beginEdit();
    bound->setValueAndNotify(40);
    bound->endEdit();
    // The plug-in sees the edit as begin, write, end. Begin and end carry 0, while the write names
    // parameter 217, the maximum of condition 3.
    EXPECT_EQ(sampler.log, (std::vector<std::string>{"begin 0", "set 217", "end 0"}));
}

TEST_F(MegatriggPageTest, ConditionMenuNamesTheTargetOfAMappedController)
{
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    ASSERT_NE(map, nullptr);
    VsMidiControllerReceiver receiver(&sampler);
    const int32_t target = receiver.getTarget(0);
    const std::string targetName = receiver.getTargetName(target);
    map->assignController(target, 20);
    // The page is built while controller 20 is mapped, and the map is put back at once. The title
    // checked below still names the target, so the menu texts must have been made by the time the
    // constructor returned.
    auto mapped = CmRef<MegaPage>::adopt(new MegaPage(editor.get()));
    map->reset();
    map->applyDefaults();

    auto* condition = dynamic_cast<UMenuValue*>(mapped->getValue("condition1"));
    ASSERT_NE(condition, nullptr);
    UMenu* menu = condition->getMenuObject();
    EXPECT_EQ(std::string(menu->findItemById(20)->getTitle()), formatMidiController(20) + " (" + targetName + ")");
    EXPECT_EQ(std::string(menu->findItemById(122)->getTitle()), "Key Switch");
    // Source numbers run from 0 to 123, the maximum used for parameter 219.
    EXPECT_EQ(menu->countAllItemsFlat(), 124);
}
