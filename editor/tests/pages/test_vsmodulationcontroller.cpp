// The modulation matrix page: row edits written into the zone, the amount
// slot aliases and their semitone display, the edit buttons, the adjust area
// and its title, the wheel flags, the slot views, and the presets: plain
// apply, store and apply again, and the incremental load with its slot
// remapping, its questions and "Cancel".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/pages/vsmodadjustcontroller.h"
#include "editor/pages/vsmodulationcontroller.h"
#include "editor/tests/pages/modulationpagefixture.h"
#include "engine/modulation/xfadeenvelope.h"
#include "gui/scroll/uscrollview.h"
#include "editor/tests/startup/vexoratexttesthelpers.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/tests/shell/scriptedalerts.h"
#include "gui/controls/ucontrol.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "plugin/util/numericroutines.h"
#include "product/presets/presettable.h"
#include "product/presets/vsmodulationpreset.h"

namespace
{

using ModPage = VsModulationController;

class ModulationPageTest : public modulationtest::ModulationFixture
{
protected:
    void SetUp() override
    {
        ModulationFixture::SetUp();
        page = CmRef<ModPage>::adopt(new ModPage(editor.get()));
    }
    void TearDown() override
    {
        page = CmRef<ModPage>();
        ModulationFixture::TearDown();
    }
    void edit(const char* name, int32_t value, int32_t modifiers = 0)
    {
        ModulationFixture::edit(page.get(), name, value, modifiers);
    }
    bool enabled(const char* name) { return page->getValue(name)->isEnabled(); }
    std::string text(const char* name)
    {
        FString out;
        page->getTextByName(name, out);
        return out.text() ? out.text() : "";
    }
    UValue* aliasTarget(const char* name) { return cmCast<UAliasValue>(page->getValue(name))->getTarget(); }
    // The modifier is held while the preset is handled and released at once, so a test can mix
    // plain and shift applies. The result is the one handlePreset gives: false means refused or
    // cancelled.
    bool apply(PresetEntry& entry, int32_t modifiers = 0)
    {
        controller->setKeyModifiers(modifiers);
        const bool applied = page->handlePreset(IPresetTarget::kApply, &entry, 0);
        controller->setKeyModifiers(0);
        return applied;
    }
    // Every zone value a modulation preset holds, for comparing states.
    std::vector<float> matrixState() const
    {
        // The snapshot holds 106 + 24 + 3 + 12 = 145 parameters, then five numbers for each of 13
        // curves, 210 in all. An index from a failed comparison can be traced back through this
        // order: below 106 it is parameter 32 + index, and from 145 on it belongs to curve (index
        // - 145) / 5.
        std::vector<float> state;
        for (uint32_t id = 32; id < 138; ++id)
            state.push_back(zone->getParameter(id));
        for (uint32_t id = 170; id < 194; ++id)
            state.push_back(zone->getParameter(id));
        for (uint32_t id = 235; id < 238; ++id)
            state.push_back(zone->getParameter(id));
        for (uint32_t id = 243; id < 255; ++id)
            state.push_back(zone->getParameter(id));
        // A curve not made yet counts as the default one.
        const XFadeEnvelope standard(4);
        for (uint32_t i = 0; i < 13; ++i)
        {
            const XFadeEnvelope* made = zone->getModifierCurve(i, false);
            const XFadeEnvelope* curve = made ? made : &standard;
            // Whether a curve is in use is recorded apart from its shape, because a curve can
            // exist without being used.
            state.push_back(zone->hasModifierCurveTable(i) ? 1.0f : 0.0f);
            for (uint32_t p = 0; p < 4; ++p)
                state.push_back(float(curve->x[p] * 65536 + curve->y[p]));
        }
        return state;
    }

    CmRef<ModPage> page;
};

TEST_F(ModulationPageTest, AnAmountSourceAliasesItsSlotValueAndPitchShowsSemitones)
{
    edit("Source5", 24);  // "Amount 3"
    // Sources 22 to 33 are the twelve amount slots, and their values sit in zone parameters 32 to
    // 43, ten higher: 24 is slot 3 and parameter 34. Control names count rows from 1 and the zone
    // from 0, so Source5 is rows[4].
    EXPECT_EQ(zone->rows[4].source, 24);
    EXPECT_EQ(aliasTarget("Source Value5"), editor->getParameterValue(128 + 34));
    EXPECT_TRUE(enabled("editSource5"));
    EXPECT_EQ(aliasTarget("Source Value4"), nullptr);

    // The amount alias shows semitones while the row goes to "Pitch".
    edit("Amount5", 23);
    auto* amount = dynamic_cast<VstAmountParameter*>(editor->getParameterValue(128 + 33));
    ASSERT_NE(amount, nullptr);
    ASSERT_EQ(aliasTarget("Amount Value5"), amount);
    edit("Destination5", 5);
    EXPECT_EQ(zone->rows[4].destination, 5);
    // Destination 5 is not pitch, so the slot shows a plain amount; destination 1 is, and the same
    // value object switches to semitones. The flag sits on the slot's value, not on the row.
    EXPECT_TRUE(amount->showAsAmount);
    edit("Destination5", 1);
    EXPECT_FALSE(amount->showAsAmount);

    // A slot value written through the alias lands in the zone's slot.
    cmCast<UAliasValue>(page->getValue("Source Value5"))->setNormalized(0.25f);
    EXPECT_FLOAT_EQ(zone->getParameter(34), 0.25f);

    // Leaving the amount slots drops the alias.
    edit("Source5", 3);
    EXPECT_EQ(aliasTarget("Source Value5"), nullptr);
}

TEST_F(ModulationPageTest, EditButtonsFollowWhetherTheSourceHasAdjustments)
{
    struct Case
    {
        int32_t source;
        bool adjustable;
    };
    // 22 and 33 are the first and last amount slots and 34 is the number just past them. The
    // others sample both sides of the split: 7 is a MIDI controller source, which has adjustments,
    // while 1 is LFO 1, which has none.
    const Case cases[] = {{0, false},  {1, false},  {2, false},  {3, true},  {6, false},
                          {7, true},   {11, false}, {13, false}, {15, true}, {16, false},
                          {17, false}, {21, true},  {22, true},  {33, true}, {34, false}};
    for (const Case& c : cases)
    {
        edit("Source2", c.source);
        edit("Amount2", c.source);
        EXPECT_EQ(enabled("editSource2"), c.adjustable) << c.source;
        EXPECT_EQ(enabled("editAmount2"), c.adjustable) << c.source;
    }
    // Without a zone to edit nothing is editable.
    sampler.setSelectedSample(nullptr);
    editor->update(IVsEditor::kSelectedZoneChanged);
    EXPECT_FALSE(enabled("editSource2"));
    EXPECT_FALSE(enabled("Source2"));
    EXPECT_FALSE(enabled("Destination12"));
    EXPECT_EQ(page->getValue("Source2")->getValue(), 0);
}

TEST_F(ModulationPageTest, TheAdjustAreaShowsTheChosenSource)
{
    // The page comes to know its adjust and slots views while this view is built with it as
    // controller. The reference has to stay alive for the whole test, as the page forgets both
    // when the view goes.
    CmRef<UView> view =
        CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("modulation", page.get(), nullptr));
    ASSERT_NE(page->getAdjustView(), nullptr);
    ASSERT_NE(page->getSlotsView(), nullptr);

    edit("Source3", 8);  // "Midi Contr. 2"
    EXPECT_EQ(text("adjustTitle"), "Midi Contr. 2");
    EXPECT_EQ(page->getAdjustView()->getChildCount(), 1);
    const VsModAdjustController::SourceDesc& shown = page->getAdjustController()->getSource();
    // Source 8 is the second of four controller sources: its controller number is in 68 + 1, its
    // offset in 243 + 3 * 1 = 246, its function two further on, and its curve is 1.
    EXPECT_EQ(shown.controllerParam, 69);
    EXPECT_EQ(shown.offsetParam, 246);
    EXPECT_EQ(shown.functionParam, 248);
    EXPECT_EQ(shown.curve, 1);

    edit("Source3", 1);  // "LFO 1" has no adjust view
    EXPECT_FALSE(enabled("editSource3"));
    EXPECT_EQ(text("adjustTitle"), "LFO 1");
    EXPECT_EQ(page->getAdjustView()->getChildCount(), 0);

    // An edit button brings its source back; a note source takes its
    // description from the table.
    edit("Amount3", 19);
    edit("editSource3", 0);
    // The source of row 3 is still LFO 1; the area shows 19, the amount source edited just before.
    EXPECT_EQ(page->getAdjustSource(), 19);
    EXPECT_EQ(page->getAdjustController()->getSource().offsetParam, 179);
    EXPECT_EQ(text("adjustTitle"), "NoteOn Velo.^2");

    // An amount slot is shown by its own template, built for that slot.
    edit("Source4", 30);
    EXPECT_EQ(text("adjustTitle"), "Amount 9");
    ASSERT_EQ(page->getAdjustView()->getChildCount(), 1);

    // A new zone shows its first row's source unless the shown one is
    // still used.
    setRow(0, 15, 0, 1);
    editor->update(IVsEditor::kSelectedZoneChanged);
    // Row 1 now has source 15, but row 4 still uses 30, so the area stays where it is.
    EXPECT_EQ(page->getAdjustSource(), 30);
    setRow(3, 0, 0, 0);
    editor->update(IVsEditor::kSelectedZoneChanged);
    // With row 4 emptied no row uses 30 any more, and the area falls back to row 1.
    EXPECT_EQ(page->getAdjustSource(), 15);
    EXPECT_EQ(text("adjustTitle"), "NoteOff Velocity");
}

TEST_F(ModulationPageTest, TheSlotListHoldsTwelveRowsBoundToTheirNumbers)
{
    CmRef<UView> view =
        CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("modulation", page.get(), nullptr));
    UScrollView* slots = page->getSlotsView();
    ASSERT_NE(slots, nullptr);
    UView* list = slots->getTargetView();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getChildCount(), 12);
    int32_t n = 1;
    for (UView* row = list->getFirstChild(); row; row = list->getNextSibling(row), ++n)
    {
        // Row n's controls are bound to the values of its number.
        std::vector<UValue*> bound;
        for (UView* child = row->getFirstChild(); child; child = row->getNextSibling(child))
            if (auto* control = cmCast<UControl>(child))
                bound.push_back(control->getValue());
        const std::string number = std::to_string(n);
        ASSERT_FALSE(bound.empty()) << n;
        // This compares pointers: the control must hold the page's own value object, not another
        // one with the same content.
        EXPECT_EQ(bound.front(), page->getValue(("Index" + number).c_str())) << n;
        EXPECT_EQ(text(("Index" + number).c_str()), number);
    }
    EXPECT_EQ(page->getValue("Index%d"), nullptr) << "outside a row build";
    EXPECT_EQ(page->getValue(""), nullptr);

    // A second slot list is refused; the page forgets both views with the
    // list.
    CmRef<UView> second =
        CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("modulation", page.get(), nullptr));
    EXPECT_EQ(page->getSlotsView(), slots);
    second = CmRef<UView>();
    // Destroying the refused second view must not make the page forget the first.
    EXPECT_EQ(page->getSlotsView(), slots);
    view = CmRef<UView>();
    EXPECT_EQ(page->getSlotsView(), nullptr);
    EXPECT_EQ(page->getAdjustView(), nullptr);
    EXPECT_EQ(page->getAdjustSource(), -1);
}

TEST_F(ModulationPageTest, WheelFlagsNeedARowWithADestination)
{
    struct Case
    {
        int32_t source, amount, destination;
        bool mod, pitch;
    };
    // Source 5 and amount 21 raise the mod wheel flag, source 4 and amount 20 the pitch wheel
    // flag. The first case has source 5 but destination 0, which leaves the row without effect;
    // the third has no source at all, yet its amount counts.
    const Case cases[] = {
        {5, 0, 0, false, false}, {5, 0, 1, true, false},  {0, 21, 3, true, false},
        {4, 0, 2, false, true},  {3, 20, 4, false, true}, {7, 6, 1, false, false},
    };
    for (const Case& c : cases)
    {
        edit("Source7", c.source);
        edit("Amount7", c.amount);
        edit("Destination7", c.destination);
        EXPECT_EQ(page->getValueByName("modWheelUsed"), c.mod ? 1 : 0) << c.source << " " << c.amount;
        EXPECT_EQ(page->getValueByName("pitchWheelUsed"), c.pitch ? 1 : 0) << c.source << " " << c.amount;
    }
}

// ----- presets --------------------------------------------------------------------------

class ModulationPresetTest : public ModulationPageTest
{
protected:
    // A preset whose rows are given as (source, amount, destination); the
    // others are off.
    static VsModulationPreset* presetWith(const std::vector<std::vector<int32_t>>& rows)
    {
        auto* preset = new VsModulationPreset;
        for (size_t r = 0; r < rows.size(); ++r)
        {
            preset->rows[r].source = rows[r][0];
            preset->rows[r].modifier = rows[r][1];
            preset->rows[r].destination = rows[r][2];
        }
        return preset;
    }
    // The zone's rows as (source, amount, destination).
    std::vector<std::vector<int32_t>> rows() const
    {
        std::vector<std::vector<int32_t>> all;
        for (const auto& row : zone->rows)
            all.push_back({row.source, row.amountSource, row.destination});
        return all;
    }
};

TEST_F(ModulationPresetTest, APlainApplyReplacesRowsSettingsAndCurves)
{
    // Rows 1 and 12 start occupied, so the test sees that a plain apply also clears a row the
    // preset leaves off.
    setRow(0, 7, 0, 1);
    setRow(11, 4, 5, 3);
    // Curve 12 is in use but has no envelope in the preset. Applying has to switch it off and set
    // it back to the default shape, as checked further down.
    XFadeEnvelope* own = zone->getModifierCurve(12, true);
    own->reset(3);
    zone->enableModifierCurveTable(12, true);
    zone->setParameter(236, 0.3f);

    VsModulationPreset* preset = presetWith({{22, 3, 6}, {14, 23, 2}});
    preset->rows[0].sourceValue = 0.4f;
    preset->rows[1].modifierValue = 0.6f;
    // A range belongs to a slot, not to the preset row it is kept in: rows[3] is off, and its
    // range still arrives for slot 4, at 44 + 3 = 47 and 56 + 3 = 59.
    preset->rows[3].rangeLow = 0.2f;
    preset->rows[3].rangeHigh = 0.7f;
    preset->controllers[2] = 64;
    // The order here is range, offset, function, while the zone has the offset first. Controller 3
    // therefore ends with 0.1 in 249, 0.8 in 250 and 9/9 = 1 in 251. The entry in curves[7]
    // follows the same pattern from 170 + 3 * 7 = 191.
    preset->controllerCurves[2] = {0.8f, 0.1f, 9};
    preset->curves[7] = {0.25f, 0.75f, 3};
    preset->envelopes[5] = new XFadeEnvelope(4);
    preset->envelopes[5]->reset(7);
    PresetEntry entry("p", preset, 0);
    ASSERT_TRUE(apply(entry));

    std::vector<std::vector<int32_t>> expected(12, {0, 0, 0});
    expected[0] = {22, 3, 6};
    expected[1] = {14, 23, 2};
    EXPECT_EQ(rows(), expected);
    EXPECT_FLOAT_EQ(zone->getParameter(32), 0.4f) << "row 1's source value in slot 1";
    EXPECT_FLOAT_EQ(zone->getParameter(33), 0.6f) << "row 2's amount value in slot 2";
    EXPECT_FLOAT_EQ(zone->getParameter(47), 0.2f);
    EXPECT_FLOAT_EQ(zone->getParameter(59), 0.7f);
    EXPECT_EQ(zone->controllerNumber[2], 64);
    EXPECT_FLOAT_EQ(zone->getParameter(249), 0.1f);
    EXPECT_FLOAT_EQ(zone->getParameter(250), 0.8f);
    EXPECT_FLOAT_EQ(zone->getParameter(251), 1.0f);
    EXPECT_FLOAT_EQ(zone->getParameter(191), 0.75f);
    EXPECT_FLOAT_EQ(zone->getParameter(192), 0.25f);
    EXPECT_NEAR(zone->getParameter(193), 3.0f / 9.0f, 1e-6);
    ASSERT_TRUE(zone->hasModifierCurveTable(5));
    EXPECT_TRUE(zone->getModifierCurve(5, false)->isEqual(*preset->envelopes[5]));
    EXPECT_FALSE(zone->hasModifierCurveTable(12));
    EXPECT_TRUE(zone->getModifierCurve(12, false)->isEqual(XFadeEnvelope(4)));
    EXPECT_EQ(page->getValue("Source1")->getValue(), 22) << "rows reloaded";

    // No object: nothing changes; no zone: refused.
    PresetEntry empty("e", nullptr, 0);
    EXPECT_TRUE(apply(empty));
    EXPECT_EQ(rows(), expected);
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kAboutToRemove, &entry, 0));
    sampler.setSelectedSample(nullptr);
    // Without a zone, applying and storing both answer false, whereas the empty entry above was
    // accepted with nothing to do.
    EXPECT_FALSE(apply(entry));
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kStore, &entry, 0));
}

TEST_F(ModulationPresetTest, StoreRecordsTheZoneAndApplyingItAgainIsStable)
{
    setRow(0, 22, 9, 3);
    setRow(4, 8, 25, 17);
    zone->setParameter(114, 0.35f);
    // 44 + 4 and 56 + 4 are the low and high end of slot 5's range, which the preset keeps in
    // rows[4].
    zone->setParameter(44 + 4, 0.1f);
    zone->setParameter(56 + 4, 0.9f);
    zone->setParameter(70, rangeToNormalized(33, 0, 127));
    zone->setParameter(249, 0.2f);
    // 174 is 170 + 3 * 1 + 1, the range of curves[1], and 175 is its function, 6 out of 9.
    zone->setParameter(174, 0.45f);
    zone->setParameter(175, rangeToNormalized(6, 0, 9));
    zone->getModifierCurve(9, true)->reset(4);
    zone->enableModifierCurveTable(9, true);
    zone->getModifierCurve(2, true)->reset(8);  // made, not in use

    PresetEntry stored("s", nullptr, 0);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kStore, &stored, 0));
    const auto* preset = dynamic_cast<const VsModulationPreset*>(stored.getObject());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->rows[4].modifier, 25);
    EXPECT_EQ(preset->rows[4].destination, 17);
    EXPECT_FLOAT_EQ(preset->rows[0].sourceValue, 0.35f);
    EXPECT_FLOAT_EQ(preset->rows[4].rangeLow, 0.1f) << "each slot's own range";
    EXPECT_FLOAT_EQ(preset->rows[4].rangeHigh, 0.9f);
    EXPECT_EQ(preset->controllers[2], 33);
    EXPECT_FLOAT_EQ(preset->controllerCurves[2].offset, 0.2f);
    EXPECT_FLOAT_EQ(preset->curves[1].range, 0.45f);
    EXPECT_EQ(preset->curves[1].function, 6);
    EXPECT_NE(preset->envelopes[9], nullptr);
    // A curve that exists but is not in use is left out of the preset.
    EXPECT_EQ(preset->envelopes[2], nullptr);

    const std::vector<float> before = matrixState();
    setRow(0, 0, 0, 0);
    zone->setParameter(249, 0.9f);
    zone->enableModifierCurveTable(9, false);
    ASSERT_TRUE(apply(stored));
    PresetEntry again("a", nullptr, 0);
    ASSERT_TRUE(page->handlePreset(IPresetTarget::kStore, &again, 0));
    // Stored, applied, stored and applied again: a value that drifted from round to round would
    // show in the exact comparison below.
    ASSERT_TRUE(apply(again));
    // Curve 2 was made but not in use: applying resets it to the default.
    zone->getModifierCurve(2, true)->reset(8);
    const std::vector<float> now = matrixState();
    ASSERT_EQ(now.size(), before.size());
    for (size_t i = 0; i < now.size(); ++i)
        EXPECT_EQ(now[i], before[i]) << i;
}

TEST_F(ModulationPresetTest, ShiftAddsRowsIntoEmptyRowsAndMovesTakenSlots)
{
    // Rows 1, 3 and 4 are taken, so the preset's three rows in use land in 2, 5 and 6; its empty
    // first row is skipped. Slot 1 belongs to the zone, so the preset's slot 1 becomes slot 2
    // wherever it appears: source 22 turns into 23, amount 22 into 23, and destination 6, which
    // writes slot 1, into 7.
    setRow(0, 22, 0, 1);  // "Amount 1" is taken
    setRow(2, 3, 0, 2);
    zone->setParameter(250, 0.3f);  // controller 3's range; the zone uses it
    setRow(3, 9, 0, 4);
    VsModulationPreset* preset = presetWith({{0, 0, 0}, {22, 0, 3}, {7, 22, 6}, {9, 0, 5}});
    preset->rows[0].rangeLow = 0.3f;  // slot 1's range goes to slot 2
    // Two controllers, two outcomes. Source 9 (index 2) is used by the zone, so 0.9 is ignored and
    // 0.3 stays in 250. Source 7 (index 0) is new to the zone, so 0.6 is written to 244.
    preset->controllerCurves[2].range = 0.9f;
    preset->controllerCurves[0].range = 0.6f;
    PresetEntry entry("p", preset, 0);
    alerttest::ScriptedAlerts alerts;
    ASSERT_TRUE(apply(entry, ModPage::kShiftModifier));
    // There are enough free slots and rows for the preset, so no question may come up.
    EXPECT_TRUE(alerts.messages.empty());

    std::vector<std::vector<int32_t>> expected(12, {0, 0, 0});
    expected[0] = {22, 0, 1};
    expected[1] = {23, 0, 3};
    expected[2] = {3, 0, 2};
    expected[3] = {9, 0, 4};
    expected[4] = {7, 23, 7} /* writes slot 2 too */;
    expected[5] = {9, 0, 5};
    EXPECT_EQ(rows(), expected);
    EXPECT_FLOAT_EQ(zone->getParameter(45), 0.3f);
    EXPECT_FLOAT_EQ(zone->getParameter(44), 0.0f) << "the zone's own slot keeps its range";
    EXPECT_FLOAT_EQ(zone->getParameter(250), 0.3f) << "a source the zone uses keeps its settings";
    EXPECT_FLOAT_EQ(zone->getParameter(244), 0.6f);
}

TEST_F(ModulationPresetTest, ShiftAsksBeforeOverwritingSlotsOrDroppingRowsAndCancelKeepsTheZone)
{
    struct Case
    {
        const char* label;
        int32_t zoneRows;      // rows 0.. of the zone, each on its own slot
        int32_t presetRows;    // rows of the preset, each on its own slot
        const char* question;  // start of the expected message
    };
    // In the first case nine slots are taken, which leaves three for the four the preset needs. In
    // the second, three rows with slots and eight with source 3 leave one free row for two; the
    // preset there uses no slots, so the question about slots does not come up.
    const Case cases[] = {
        {"nine slots and four more", 9, 4, "Not enough free Amount slots!"},
        {"eleven rows and two more", 3, 0, "Not enough free modulation rows!"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        for (int32_t r = 0; r < 12; ++r)
            setRow(r, 0, 0, 0);
        for (int32_t r = 0; r < c.zoneRows; ++r)
            setRow(r, 22 + r, 0, 1);
        std::vector<std::vector<int32_t>> presetRows;
        for (int32_t r = 0; r < c.presetRows; ++r)
            presetRows.push_back({22 + r, 0, 2});
        if (c.presetRows == 0)
        {
            for (int32_t r = c.zoneRows; r < 11; ++r)
                setRow(r, 3, 0, 1);
            presetRows = {{3, 0, 2}, {4, 0, 3}};
        }
        const std::vector<float> before = matrixState();
        PresetEntry entry("p", presetWith(presetRows), 0);

        // The buttons in the user's language, "Cancel" the shared record.
        vexoratexttest::FreshRecords records;
        // The marker is put in front of translated texts, so the button check below shows that
        // both titles went through the dictionary.
        vexoratexttest::CountingDictionary dictionary;
        dictionary.marker = "de:";
        AlertRecorder alerts;
        // Answers count the buttons from 1: 1 continues, 2 cancels.
        alerts.answer = 2;
        EXPECT_FALSE(apply(entry, ModPage::kShiftModifier));
        // Cancelling the first question ends the matter. In the first case four rows for three
        // free places would otherwise bring up the one about rows as well.
        ASSERT_EQ(alerts.messages.size(), 1u);
        EXPECT_EQ(alerts.messages[0].rfind(c.question, 0), 0u) << alerts.messages[0];
        EXPECT_EQ(alerts.buttons, std::vector<std::string>{"de:Continue|de:Cancel"});
        EXPECT_EQ(matrixState(), before);

        alerts.answer = 1;
        EXPECT_TRUE(apply(entry, ModPage::kShiftModifier));
        EXPECT_NE(matrixState(), before);
    }
}

TEST_F(ModulationPresetTest, TheDroppedRowCountIsNamedAndCollidingSlotsKeepTheirNumbers)
{
    for (int32_t r = 0; r < 10; ++r)
        setRow(r, 22 + r, 0, 1);  // slots 1..10 taken, rows 11 and 12 free
    // Three rows wanting slots 1 to 3 meet two free slots and two free rows, so both questions
    // come up, first the one about slots, then the one about rows.
    PresetEntry entry("p", presetWith({{22, 0, 2}, {23, 0, 2}, {24, 0, 3}}), 0);
    alerttest::ScriptedAlerts alerts;
    alerts.answers = {1, 1};
    ASSERT_TRUE(apply(entry, ModPage::kShiftModifier));
    ASSERT_EQ(alerts.messages.size(), 2u);
    EXPECT_NE(alerts.messages[1].find(" 1 row "), std::string::npos) << alerts.messages[1];
    // Slots 1 and 2 go to the free 11 and 12; slot 3 finds none and keeps
    // its number, but its row is dropped.
    EXPECT_EQ(zone->rows[10].source, 32);
    EXPECT_EQ(zone->rows[11].source, 33);
    // The zone's own first row still reads slot 1; the numbers that moved are the preset's.
    EXPECT_EQ(zone->rows[0].source, 22);
}

}  // namespace
