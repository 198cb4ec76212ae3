// The modulation adjust page: offset, range and response function of the
// shown source with the drawn curve that replaces the function, the MIDI
// controller number with its named options, the curve bank (option-click
// stores, a plain click brings back), the curve editor and its preview
// reaching the engine after every change, and the curve dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/controls/xfadeeditor.h"
#include "editor/pages/vsmodadjustcontroller.h"
#include "editor/tests/pages/modulationpagefixture.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/modulation/xfadeenvelope.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/values/proxies/ualiasvalue.h"
#include "plugin/effectbase/vstparameterproxy.h"
#include "plugin/util/numericroutines.h"
#include "product/midicontrollers/midicontrollernames.h"

namespace
{

using ModAdjust = VsModAdjustController;

// "NoteOn Velocity": offset 176, range 177, function 178, curve 6.
constexpr uint32_t kAdjustVelocityOffset = 176;
constexpr uint32_t kAdjustVelocityRange = 177;
constexpr uint32_t kAdjustVelocityFunction = 178;
// This is an index for the zone's curve calls, not a parameter number like the three above.
constexpr uint32_t kAdjustVelocityCurve = 6;

// The last template the dialog was asked to run, and its controller.
std::string adjustDialogTemplate;
IController* adjustDialogController = nullptr;

// Takes the place of the dialog's view builder and returns no view, so a test learns which
// template and controller were asked for without a dialog being built.
UView* recordAdjustDialog(const char* templateName, UIWizard*, IController* controller)
{
    adjustDialogTemplate = templateName ? templateName : "";
    adjustDialogController = controller;
    return nullptr;
}

class ModAdjustPageTest : public modulationtest::ModulationFixture
{
protected:
    void SetUp() override
    {
        ModulationFixture::SetUp();
        page = CmRef<ModAdjust>::adopt(new ModAdjust(editor.get()));
        // Source 3 is the velocity source whose numbers are given above; findSource must know it,
        // as its result is dereferenced.
        page->setSource(*ModAdjust::findSource(3));
    }
    void TearDown() override
    {
        // The page was built on the fixture's editor, so it is released before the base class
        // tears down.
        page = CmRef<ModAdjust>();
        ModulationFixture::TearDown();
    }
    void edit(const char* name, int32_t value, int32_t modifiers = 0)
    {
        ModulationFixture::edit(page.get(), name, value, modifiers);
    }
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }
    bool enabled(const char* name) { return page->getValue(name)->isEnabled(); }
    // Describes MIDI controller source c, 0 to 3, by arithmetic: the source number, the parameter
    // with the controller number, then offset, range and function, and last the curve. For c = 2
    // this gives 9, 70, 249, 250, 251 and 2.
    static ModAdjust::SourceDesc controllerSource(int32_t c)
    {
        return {7 + c, 68 + c, 243 + 3 * c, 244 + 3 * c, 245 + 3 * c, c};
    }
    // The zone's table for curve i is the one the curve renders.
    bool tableFollows(uint32_t i)
    {
        const uint16_t* table = zone->getModifierCurveTable(i);
        // Passing false asks for the curve without making one, so a missing curve comes back as
        // null and counts as not following.
        const XFadeEnvelope* curve = zone->getModifierCurve(i, false);
        if (!table || !curve)
            return false;
        uint16_t expected[XFadeEnvelope::kTableSize];
        curve->fillLevelTable(expected);
        return std::equal(expected, expected + XFadeEnvelope::kTableSize, table);
    }

    CmRef<ModAdjust> page;
};

// The offset shows -100 to 100 over the stored 0 to 1: 0.75 gives 0.75 * 200 - 100 = 50, and -50
// is written back as 0.25. The range is a plain percentage, and the function is stored as a ninth
// of its index, so 5/9 shows 5.
TEST_F(ModAdjustPageTest, OffsetRangeAndFunctionShowAndWriteTheZone)
{
    zone->setParameter(kAdjustVelocityOffset, 0.75f);
    zone->setParameter(kAdjustVelocityRange, 0.4f);
    zone->setParameter(kAdjustVelocityFunction, 5.0f / 9.0f);
    // The zone was written directly, past the page; setting the same source again makes the page
    // read it.
    page->setSource(*ModAdjust::findSource(3));
    EXPECT_EQ(valueOf("amountOffset"), 50);
    EXPECT_EQ(valueOf("amountRange"), 40);
    EXPECT_EQ(valueOf("function"), 5);
    EXPECT_FALSE(enabled("xfadeEdit"));

    edit("amountOffset", -50);
    edit("amountRange", 100);
    EXPECT_FLOAT_EQ(zone->getParameter(kAdjustVelocityOffset), 0.25f);
    EXPECT_FLOAT_EQ(zone->getParameter(kAdjustVelocityRange), 1.0f);

    // A curve in use shows "User Defined" whatever the function holds.
    zone->getModifierCurve(kAdjustVelocityCurve, true);
    zone->enableModifierCurveTable(kAdjustVelocityCurve, true);
    page->setSource(*ModAdjust::findSource(3));
    EXPECT_EQ(valueOf("function"), ModAdjust::kUserDefinedFunction);
    EXPECT_TRUE(enabled("xfadeEdit"));
    EXPECT_EQ(valueOf("xfadeEnabled"), 1);

    // Without a zone everything is disabled and edits are ignored.
    sampler.setSelectedSample(nullptr);
    page->setSource(*ModAdjust::findSource(3));
    EXPECT_FALSE(enabled("amountOffset"));
    EXPECT_FALSE(enabled("xfadePreset1"));
    edit("amountOffset", 100);
    // Still 0.25 from the edit to -50; an accepted 100 would have stored 1.
    EXPECT_FLOAT_EQ(zone->getParameter(kAdjustVelocityOffset), 0.25f);
}

TEST_F(ModAdjustPageTest, UserDefinedUsesTheCurveAndAFunctionResetsIt)
{
    XFadeEnvelope* curve = zone->getModifierCurve(kAdjustVelocityCurve, true);
    // A shape other than the default 4, so the reset further down has something to undo.
    curve->reset(5);
    edit("function", ModAdjust::kUserDefinedFunction);
    EXPECT_TRUE(enabled("xfadeEdit"));
    EXPECT_EQ(valueOf("xfadeEnabled"), 1);
    EXPECT_TRUE(tableFollows(kAdjustVelocityCurve));

    edit("function", 3);  // "Sine"
    EXPECT_FALSE(enabled("xfadeEdit"));
    EXPECT_EQ(valueOf("xfadeEnabled"), 0);
    EXPECT_FALSE(zone->hasModifierCurveTable(kAdjustVelocityCurve));
    // Choosing a function drops the zone's table but keeps the curve object, which is set back to
    // shape 4.
    EXPECT_TRUE(zone->getModifierCurve(kAdjustVelocityCurve, false)->isEqual(XFadeEnvelope(4)));
    EXPECT_NEAR(zone->getParameter(kAdjustVelocityFunction), 3.0f / 9.0f, 1e-6);
}

TEST_F(ModAdjustPageTest, OnlyMidiControllerSourcesHaveANamedControllerNumber)
{
    for (const ModAdjust::SourceDesc& description : ModAdjust::kSourceTable)
    {
        page->setSource(description);
        EXPECT_FALSE(page->checkCondition("midiCC")) << description.source;
        EXPECT_EQ(cmCast<UAliasValue>(page->getValue("midiCC"))->getTarget(), nullptr);
    }
    // The editor holds the values of zone parameters at 128 plus their number; 70 is the
    // controller number of the third controller source.
    auto* proxy = cmCast<VSTParameterProxy>(editor->getParameterValue(128 + 70));
    ASSERT_NE(proxy, nullptr);
    for (int32_t c = 0; c < 4; ++c)
    {
        page->setSource(controllerSource(c));
        EXPECT_TRUE(page->checkCondition("midiCC")) << c;
        EXPECT_FALSE(page->checkCondition("amountOffset"));
    }
    page->setSource(controllerSource(2));
    // The second call would add another 128 choices if the list were filled again on a change of
    // source.
    page->setSource(controllerSource(2));
    EXPECT_EQ(cmCast<UAliasValue>(page->getValue("midiCC"))->getTarget(), proxy);
    EXPECT_EQ(proxy->getChoiceCount(), 128) << "filled once";

    // Each option names its controller and the target the map gives it.
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    ASSERT_NE(map, nullptr);
    VsMidiControllerReceiver receiver(&sampler);
    for (int32_t i : {0, 74, 127})
    {
        std::string expected = formatMidiController(i);
        // A negative target means that the controller is unmapped; its option then shows the
        // controller's name alone.
        if (map->getTarget(i) >= 0)
            expected += std::string(" (") + receiver.getTargetName(map->getTarget(i)) + ")";
        proxy->setValue(i);
        FString text;
        proxy->toString(text);
        EXPECT_EQ(std::string(text.text()), expected);
        EXPECT_EQ(zone->controllerNumber[2], i);
    }
    // Without this check the loop could pass with the branch for mapped controllers never taken.
    EXPECT_GE(map->getTarget(74), 0) << "a mapped controller is among the cases";
}

TEST_F(ModAdjustPageTest, OptionClickStoresTheCurveAndAPlainClickBringsItBack)
{
    XFadeEnvelope* curve = zone->getModifierCurve(kAdjustVelocityCurve, true);
    curve->setPoint(1, 30, 50000, false);
    // A copy, because the curve itself is changed below and the bank entry has to be compared with
    // what was drawn.
    const XFadeEnvelope drawn(*curve);
    edit("xfadePreset4", 1, ModAdjust::kOptionModifier);
    // Buttons count from 1 and bank entries from 0, so xfadePreset4 is entry 3.
    EXPECT_TRUE(page->getBank().getEntry(3)->isEqual(drawn));
    EXPECT_FALSE(zone->hasModifierCurveTable(kAdjustVelocityCurve)) << "storing changes nothing else";

    curve->reset(0);
    edit("xfadePreset2", 1);
    // This test has stored nothing in entry 1; the bank already has a curve there.
    EXPECT_TRUE(curve->isEqual(*page->getBank().getEntry(1)));
    edit("xfadePreset4", 1);
    EXPECT_TRUE(curve->isEqual(drawn));
    EXPECT_TRUE(tableFollows(kAdjustVelocityCurve));
    // A plain click also puts the curve into use, whereas storing left the zone's table off.
    EXPECT_EQ(valueOf("xfadeEnabled"), 1);
    EXPECT_EQ(valueOf("function"), ModAdjust::kUserDefinedFunction);
}

TEST_F(ModAdjustPageTest, TheCurveEditorAppliesEveryChangeAndRedrawsThePreview)
{
    edit("function", ModAdjust::kUserDefinedFunction);
    CmRef<UView> views =
        CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("modulation:curves", page.get(), nullptr));
    XFadeEditor* curveEditor = page->getCurveEditor();
    XFadeEditor* preview = page->getCurvePreview();
    ASSERT_NE(curveEditor, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(curveEditor->getTag(), ModAdjust::kCurveEditorTag);
    EXPECT_EQ(preview->getStyle(), XFadeEditor::kPreview);
    EXPECT_FALSE(preview->isMouseEnabled());
    // The editor works on the zone's curve object itself, which is why the loop below can change
    // the zone's curve through it.
    EXPECT_EQ(curveEditor->getCurve(), zone->getModifierCurve(kAdjustVelocityCurve, false));

    // Two heights, so that a table rendered for the first change and then left alone would fail on
    // the second.
    for (int32_t y : {20000, 60000})
    {
        preview->markDirty(false);
        curveEditor->getCurve()->setPoint(1, 40, y, false);
        page->valueChanged(curveEditor);
        EXPECT_TRUE(preview->isDirty()) << y;
        EXPECT_TRUE(tableFollows(kAdjustVelocityCurve)) << y;
    }
    // Another control is not the curve editor.
    preview->markDirty(false);
    page->valueChanged(preview);
    EXPECT_FALSE(preview->isDirty());

    // Once the views are released the page must not hand out pointers to the controls that were in
    // them.
    views = CmRef<UView>();
    EXPECT_EQ(page->getCurveEditor(), nullptr);
    EXPECT_EQ(page->getCurvePreview(), nullptr);

    // No zone: no curve controls.
    sampler.setSelectedSample(nullptr);
    views = CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("modulation:curves", page.get(), nullptr));
    EXPECT_EQ(page->getCurveEditor(), nullptr);
}

TEST_F(ModAdjustPageTest, EditOpensTheCurveDialogWithThePage)
{
    // The builder is set for the whole dialog class, so the previous one is kept here and put back
    // before the results are checked.
    const UStandardDialog::ViewBuilder saved = UStandardDialog::setViewBuilder(&recordAdjustDialog);
    adjustDialogTemplate.clear();
    edit("xfadeEdit", 0);
    EXPECT_EQ(adjustDialogTemplate, "");
    edit("xfadeEdit", 1);
    UStandardDialog::setViewBuilder(saved);
    EXPECT_EQ(adjustDialogTemplate, ModAdjust::kDialogTemplate);
    EXPECT_EQ(adjustDialogController, static_cast<IController*>(page.get()));
}

}  // namespace
