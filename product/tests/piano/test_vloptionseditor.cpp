// The piano's options page on a small editor over a hosted piano: the
// well-tempered tables with the stored user offsets (outside input), the
// scale switch and its option-click tuning dialog, the voice table and the
// voice buffer, disk streaming against the preload, the MIDI channel, the
// velocity curve with its built-in curves, presets and view, the state and
// what the page keeps in the defaults.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "editor/controls/xfadeeditor.h"
#include "editor/dialogs/vsttuningdialog.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/voices/voicegroup.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/zones/vstsample.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/events/platforminput.h"
#include "plugin/adaptor/midievent.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/pianomodels.h"
#include "product/piano/vloptionseditor.h"
#include "product/piano/vlpianosound.h"
#include "product/piano/vlsoundmanager.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"
#include "product/tests/piano/hostedvellor.h"
#include "product/tests/piano/pianocontent.h"
#include "product/tests/piano/pianopageeditor.h"
#include "testsupport/scopedenv.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"

namespace
{

using pianotest::HostedVellor;

// The curve view test builds this template by name with the page as controller, and the page
// supplies the 200 x 100 curve view for the slot named velocityEditor.
constexpr const char* kPianoOptionsSkin = "<skin><templates>"
                                          "<template name=\"pianoOptions\" size=\"0,0,300,200\">"
                                          "<view name=\"velocityEditor\" size=\"10,10,210,110\"/>"
                                          "</template>"
                                          "</templates></skin>";
// These are the groups that the tests fill and the page reads back. A test that stores under a
// further group has to add it here, or its values stay behind for the next test.
constexpr const char* kPianoOptionsGroups[] = {"Piano", "TuningTemperedModel1", "TuningTemperedModel2"};

// The page with the tuning dialog's run replaced by scripted edits.
class ScriptedPianoOptions : public VlOptionsEditor
{
public:
    using VlOptionsEditor::VlOptionsEditor;
    // The steps run in order on the open dialog and stay in place afterwards, so a test that opens
    // a second dialog replaces the list, or the first edits would run again.
    std::vector<std::function<void(VstTuningDialog&)>> dialogSteps;
    // One title is added per dialog run, so the size counts the dialogs opened and an empty list
    // shows that none was.
    std::vector<std::string> dialogTitles;

protected:
    // The page calls this where the dialog would wait for the user. It returns once the steps are
    // done, so a step has to press "ok" or "cancel" itself to choose the outcome.
    void runTemperedDialog(VstTuningDialog& dialog, const char* title) override
    {
        dialogTitles.push_back(title);
        for (auto& step : dialogSteps)
            step(dialog);
    }
};

// Opens the options page on the base fixture's editor and piano. Tests that need stored defaults
// write them first and then call openPage, because the page takes its starting values from there.
class VlOptionsEditorTest : public pianotest::PianoPageTest
{
protected:
    void TearDown() override
    {
        PianoPageTest::TearDown();
        controller.reset();
        // The input state is shared by the whole process, and the option-click test leaves the
        // option modifier down. Without this reset, a plain click in a later test would count as
        // an option-click.
        PlatformInput::set({});
    }

    void clearDefaults() override
    {
        for (const char* group : kPianoOptionsGroups)
            FDefaultPool::get()->removeGroup(group, 0);
    }
    ScriptedPianoOptions* openPage()
    {
        // The page goes with the editor, so this pointer dangles after editor.reset() or a new
        // editor until openPage is called again.
        page = editor->add("options", new ScriptedPianoOptions(editor.get()));
        return page;
    }

    // Goes through the fixture's edit, so the page reacts as to a user's change. Tests that only
    // prepare a value call setValue on it directly.
    void set(const char* name, int32_t value) { edit(page, name, value); }
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }

    // The first program's sub-programs: the main piano and the five layers.
    void buildVoiceTable()
    {
        VstSamplerPatch* program = piano->getProgramPatch(0);
        ASSERT_NE(program, nullptr);
        ASSERT_EQ(program, piano->getCurrentPatch());
        for (int32_t index = 0; index <= piano::kLayerCount; ++index)
        {
            // Child 0 is the piano and child n carries kLayerNames[n - 1]. The names matter
            // because the layers are found by name, not by position.
            VstSamplerPatch* child = program->addChildFolder();
            ASSERT_NE(child, nullptr);
            child->setName(index == 0 ? "Piano" : piano::kLayerNames[index - 1]);
        }
    }
    // Reads voice group 0 of the child, the group whose limit the voice table sets.
    int32_t limitOf(int32_t child) { return piano->getProgramPatch(0)->getChild(child)->getVoiceGroup(0)->maxVoices; }

    std::unique_ptr<UController> controller;
    ScriptedPianoOptions* page = nullptr;
};

}  // namespace

TEST_F(VlOptionsEditorTest, StoredUserOffsetsReplaceTheFactoryTableWithinItsRange)
{
    FDefaultPool* defaults = FDefaultPool::get();
    // Offsets are stored as whole hundredths, so 250 becomes 2.50 in the table.
    defaults->setInt("TuningTemperedModel1", "key60", 250);
    // 30000 would be 300.00, which is past the upper end of 99, so the table gets 99.
    defaults->setInt("TuningTemperedModel1", "key61", 30000);
    defaults->setString("TuningTemperedModel1", "key62", "not a number");
    // A string holding a whole number counts like a stored integer: "-125" gives -1.25.
    defaults->setString("TuningTemperedModel1", "key63", "-125");
    // The whole text has to be a number. Leading digits are not enough, so this entry does not
    // become 0.12 but falls back to the factory value.
    defaults->setString("TuningTemperedModel1", "key64", "12abc");
    // The lower end is checked with the first piano key: -99999.99 is held to -99.
    defaults->setInt("TuningTemperedModel2", "key21", -9999999);
    openPage();

    const double* model1 = page->getTemperedTable(0);
    const double* model2 = page->getTemperedTable(1);
    EXPECT_DOUBLE_EQ(model1[60], 2.5);
    EXPECT_DOUBLE_EQ(model1[61], 99.0) << "held to the dialog's range";
    EXPECT_DOUBLE_EQ(model1[62], VlOptionsEditor::factoryTuning(0, 62)) << "no number: the factory value";
    EXPECT_DOUBLE_EQ(model1[63], -1.25);
    EXPECT_DOUBLE_EQ(model1[64], VlOptionsEditor::factoryTuning(0, 64));
    EXPECT_DOUBLE_EQ(model2[21], -99.0);
    // Key 59 was not stored, so one stored key in a group replaces just that key and leaves its
    // neighbours alone.
    EXPECT_DOUBLE_EQ(model2[59], -1.0) << "model 2 keeps its factory table";
    // The factory tables: keys outside the piano are 0.
    EXPECT_DOUBLE_EQ(VlOptionsEditor::factoryTuning(0, 21), 9.0);
    EXPECT_DOUBLE_EQ(VlOptionsEditor::factoryTuning(0, 108), -26.0);
    EXPECT_DOUBLE_EQ(VlOptionsEditor::factoryTuning(1, 93), -11.0);
    // The piano runs from key 21 to key 108, so 20 and 109 are the nearest keys outside it on
    // either side.
    EXPECT_DOUBLE_EQ(VlOptionsEditor::factoryTuning(1, 20), 0.0);
    EXPECT_DOUBLE_EQ(VlOptionsEditor::factoryTuning(1, 109), 0.0);
}

TEST_F(VlOptionsEditorTest, ScaleValuesInstallTheCurrentModelsTableOrConcertPitch)
{
    FDefaultPool::get()->setInt("TuningTemperedModel1", "key60", 250);
    openPage();
    // "Tuning Scale" defaults to concert pitch.
    EXPECT_EQ(piano->getTuningType(), VstSampler::kTuningConcert);
    EXPECT_EQ(valueOf("concertScale"), 1);
    EXPECT_EQ(valueOf("temperedScale"), 0);

    // The model is chosen before the scale is switched, because the switch installs the table of
    // the model that is current at that moment.
    editor->pianoModel()->setValue(0);
    set("temperedScale", 1);
    EXPECT_EQ(piano->getTuningType(), VstSampler::kTuningUser);
    // The tables hold cents and the sampler holds fractions of an octave, hence the division by
    // 1200: 2.5 cents become about 0.00208.
    EXPECT_DOUBLE_EQ(piano->getTuningValue(60), 2.5 / 1200.0);
    EXPECT_EQ(valueOf("temperedScale"), 1);
    EXPECT_EQ(valueOf("concertScale"), 0);

    // The scale already stands at tempered, yet setting it to 1 again after the model change has
    // to end with the other model's table installed. Key 59 tells them apart, at -1 cent in model
    // 2.
    editor->pianoModel()->setValue(1);
    set("temperedScale", 1);
    EXPECT_DOUBLE_EQ(piano->getTuningValue(59), -1.0 / 1200.0) << "model 2's table";

    set("concertScale", 1);
    EXPECT_EQ(piano->getTuningType(), VstSampler::kTuningConcert);
    EXPECT_DOUBLE_EQ(piano->getTuningValue(60), 0.0);
    EXPECT_EQ(valueOf("temperedScale"), 0);

    // Switching the tempered scale off keeps it: the two are a choice.
    set("temperedScale", 1);
    set("temperedScale", 0);
    // Setting the value to 0 is not a change to concert pitch. The page puts the switch back to 1,
    // and only "concertScale" leaves the tempered tuning.
    EXPECT_EQ(piano->getTuningType(), VstSampler::kTuningUser);
    EXPECT_EQ(valueOf("temperedScale"), 1);
}

TEST_F(VlOptionsEditorTest, OptionClickOnTheTemperedScaleEditsAndStoresTheModelsTable)
{
    controller = std::make_unique<UController>();
    openPage();
    editor->pianoModel()->setValue(1);
    set("temperedScale", 1);
    ASSERT_TRUE(page->dialogTitles.empty()) << "a plain click opens no dialog";

    // The second field holds the modifiers, and 2 is option. The page looks at this state when the
    // scale value changes, so it has to be set before the edit below.
    PlatformInput::set({0, 2, 0, 0});
    // The edit comes first and "ok" last, since the confirmed table is taken from the dialog's
    // values at that point.
    page->dialogSteps = {[](VstTuningDialog& dialog) { dialog.getValue("tune60")->setFloatValue(12.345f, true); },
                         [](VstTuningDialog& dialog) { dialog.getValue("ok")->setValueAndNotify(1); }};
    set("temperedScale", 0);
    EXPECT_EQ(page->dialogTitles, std::vector<std::string>{"Tuning Scale: Well Tempered Model 2"});
    int32_t stored = 0;
    EXPECT_TRUE(FDefaultPool::get()->getInt("TuningTemperedModel2", "key60", &stored));
    EXPECT_EQ(stored, 1235) << "hundredths, halves away from zero";
    // Key 108 was not edited but is stored as well: confirming writes the piano keys' whole table,
    // here the factory value of -10.00 as -1000.
    EXPECT_TRUE(FDefaultPool::get()->getInt("TuningTemperedModel2", "key108", &stored));
    EXPECT_EQ(stored, -1000);
    // Key 20 lies below the piano and is not written, and the other model's group stays untouched.
    EXPECT_FALSE(FDefaultPool::get()->getInt("TuningTemperedModel2", "key20", &stored));
    EXPECT_FALSE(FDefaultPool::get()->getInt("TuningTemperedModel1", "key60", &stored));
    // The tolerance admits both the edited 12.345 and the stored 1235 read back as 12.35, which
    // differ by 0.005.
    EXPECT_NEAR(page->getTemperedTable(1)[60], 12.345, 0.01);
    EXPECT_EQ(piano->getTuningType(), VstSampler::kTuningUser);
    EXPECT_NEAR(piano->getTuningValue(60), 12.345 / 1200.0, 0.01 / 1200.0);
    EXPECT_EQ(valueOf("temperedScale"), 1);

    // Cancelled: nothing is stored, and the tuning is set again from the
    // unchanged table, so the live edit goes.
    page->dialogSteps = {[](VstTuningDialog& dialog) { dialog.getValue("tune59")->setFloatValue(40.0f, true); },
                         [](VstTuningDialog& dialog) { dialog.getValue("cancel")->setValueAndNotify(1); }};
    set("temperedScale", 0);
    EXPECT_EQ(page->dialogTitles.size(), 2u);
    // The entry exists from the earlier "ok", which stored the factory -1.00. Had the cancelled
    // edit been kept, it would read 4000.
    EXPECT_TRUE(FDefaultPool::get()->getInt("TuningTemperedModel2", "key59", &stored));
    EXPECT_EQ(stored, -100);
    EXPECT_DOUBLE_EQ(page->getTemperedTable(1)[59], -1.0);
    EXPECT_DOUBLE_EQ(piano->getTuningValue(59), -1.0 / 1200.0);
}

TEST_F(VlOptionsEditorTest, VoiceCountScalesTheSubProgramsAndRaisesTheVoiceBuffer)
{
    // A failed ASSERT inside a helper only leaves the helper. This wrapper also stops the test,
    // which would otherwise go on with missing sub-programs.
    ASSERT_NO_FATAL_FAILURE(buildVoiceTable());
    openPage();
    struct Case
    {
        int32_t voices;
        // In child order: the piano at the full count, then the first three layers at a half, a
        // quarter and the full count. For 32 voices that is 32, 16, 8 and 32.
        int32_t limits[4];
        int32_t buffer;
    };
    const Case cases[] = {
        {32, {32, 16, 8, 32}, 131},
        {8, {8, 4, 2, 8}, 64},
        {128, {128, 64, 32, 128}, 501},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.voices);
        // The page raises the buffer but does not lower it, so each row starts from a small one.
        // Otherwise the 131 of the first row would still stand where the second expects 64.
        page->getValue("voiceBuffer")->setValue(16);
        set("voice", c.voices);
        for (int32_t child = 0; child < 4; ++child)
            EXPECT_EQ(limitOf(child), c.limits[child]) << child;
        EXPECT_EQ(limitOf(4), VstSamplerPatch::kDefaultGroupVoices) << "the fixed entries keep their limits";
        EXPECT_EQ(valueOf("voiceBuffer"), c.buffer);
        // The last two layers add 16 each whatever the choice: 32 voices give 88 + 32 = 120, which
        // still fits the expected buffer of 131.
        EXPECT_EQ(valueOf("voicesAmount"), c.limits[0] + c.limits[1] + c.limits[2] + c.limits[3] + 2 * 16);
    }
    // A larger buffer stays.
    page->getValue("voiceBuffer")->setValue(300);
    set("voice", 32);
    // 32 voices alone would ask for 131, so 300 already suffices and the user's larger choice is
    // kept.
    EXPECT_EQ(valueOf("voiceBuffer"), 300);

    // A missing layer does not count.
    VstSamplerPatch* program = piano->getProgramPatch(0);
    // Renaming the last layer hides it from the lookup by name although the child is still there.
    program->getChild(5)->setName("Something else");
    set("voice", 16);
    // The four scaled entries give 44, and the one fixed layer that is still found adds 16, making
    // 60.
    EXPECT_EQ(valueOf("voicesAmount"), 16 + 8 + 4 + 16 + 16);
}

TEST_F(VlOptionsEditorTest, DiskStreamingIsTheComplementOfThePreload)
{
    FDefaultPool::get()->setFloat("Piano", "Preload", 20.0);
    openPage();
    UValue* preload = page->getValue("ramPreload");
    ASSERT_NE(preload, nullptr);
    EXPECT_FLOAT_EQ(preload->getFloatValue(), 20.0f);
    // The two values add up to 1 on the normalized scale, not in the preload's own units, so the
    // stored 20 has to be compared through getNormalized.
    EXPECT_NEAR(page->getValue("diskStreaming")->getNormalized(), 1.0f - preload->getNormalized(), 1e-6);

    // The notify flag matters: the page moves the preload only when it hears of the change. Both
    // ends are tried, 1 giving 0 and 0 giving 1.
    page->getValue("diskStreaming")->setNormalizedValue(1.0f, true);
    EXPECT_FLOAT_EQ(preload->getNormalized(), 0.0f);
    page->getValue("diskStreaming")->setNormalizedValue(0.0f, true);
    EXPECT_FLOAT_EQ(preload->getNormalized(), 1.0f);
}

TEST_F(VlOptionsEditorTest, MidiChannelChoosesOmniOrOneReceiveChannel)
{
    openPage();
    VstSamplerVoices* voices = piano->getVoices();
    ASSERT_NE(voices, nullptr);
    struct Case
    {
        // 0 means omni, and 1 to 16 mean one channel, which the voices count from 0.
        int32_t channel;
        bool multi;
        int32_t receive;
    };
    // Omni comes right after channel 16, so the page also has to bring the receive channel back
    // from 15 to 0, not just clear the multi-channel flag.
    for (const Case& c : {Case{16, true, 15}, Case{0, false, 0}, Case{1, true, 0}})
    {
        SCOPED_TRACE(c.channel);
        set("midiChannel", c.channel);
        EXPECT_EQ(voices->multiChannel, c.multi);
        EXPECT_EQ(voices->channels[0]->midiChannel, c.receive);
    }

    // A note on MIDI channel 4 sounds in omni and on channel 4, not on 1.
    testsupport::writeSineWave(scratch.at("a4.wav"), 440.0, 24000);
    const VstPath sample(scratch.at("a4.wav").c_str());
    ASSERT_NE(pianotest::addKeyboardZone(*piano, piano->getCurrentPatch(), sample), nullptr);
    // The zone was added after the patch was set up, so the sampler has to be told before a note
    // can find it.
    piano->patchChanged(piano->getCurrentPatch(), true);
    for (const int32_t channel : {1, 0, 4})
    {
        SCOPED_TRACE(channel);
        set("midiChannel", channel);
        MidiEvent on;
        // The low four bits count channels from 0, so 0x93 is a note-on for MIDI channel 4.
        on.midiData[0] = 0x93;
        // Each round plays another key, 61, 60 and then 64, because no note-off is sent and an
        // earlier note may still sound.
        on.midiData[1] = uint8_t(60 + channel);
        on.midiData[2] = 100;
        MidiEvent* list[1] = {&on};
        MidiEventList events;
        events.numEvents = 1;
        events.events = list;
        // Voices of earlier rounds may still be active, so the check looks for an increase rather
        // than for a fixed count.
        const int32_t before = voices->activeCount;
        voices->processEvents(&events);
        EXPECT_EQ(voices->activeCount > before, channel != 1);
    }
}

TEST_F(VlOptionsEditorTest, BuiltInCurvesPresetsAndTheCurveView)
{
    openPage();
    VlVelocityCurve& curve = piano->getVelocityCurve();
    set("preset7", 1);
    VlVelocityCurve expected;
    // The value names count from 1 and setPreset from 0, so "preset7" is curve 6.
    expected.setPreset(6);
    float want[VlVelocityCurve::kParameterCount], have[VlVelocityCurve::kParameterCount];
    expected.getParameters(want);
    curve.getParameters(have);
    EXPECT_EQ(std::vector<float>(have, have + 6), std::vector<float>(want, want + 6));
    set("preset7", 0);
    curve.getParameters(have);
    EXPECT_EQ(std::vector<float>(have, have + 6), std::vector<float>(want, want + 6)) << "switching off does nothing";

    // Store the current curve as a preset, change it, apply the preset.
    CPresetController* presets = page->getCurvePresets();
    ASSERT_EQ(static_cast<IController*>(page)->getSubController("velocityPresets"), presets);
    presets->setPresetName("Steep");
    presets->storePreset();
    const int32_t stored = presets->getCurrentIndex();
    ASSERT_GE(stored, 0);
    set("preset1", 1);
    // "preset1" has just changed the curve, so the match below can only come from the stored
    // preset.
    EXPECT_TRUE(presets->applyPreset(stored));
    curve.getParameters(have);
    EXPECT_EQ(std::vector<float>(have, have + 6), std::vector<float>(want, want + 6));
    // Without a preset object there is nothing to apply, and the page reports the call as not
    // handled.
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kApply, nullptr, VlOptionsEditor::curveCategoryId()));
    EXPECT_FALSE(page->handlePreset(IPresetTarget::kAboutToRemove, nullptr, VlOptionsEditor::curveCategoryId()));

    // The view: once, over the piano's curve.
    UIWizard::getInstance()->loadDescriptionText(kPianoOptionsSkin);
    CmRef<UView> view = CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("pianoOptions", page, nullptr));
    ASSERT_NE(page->getCurveView(), nullptr);
    // The addresses are compared, not the contents: the view has to edit the piano's own curve, so
    // that a drag is heard at once.
    EXPECT_EQ(page->getCurveView()->getCurve(), &curve);
    EXPECT_EQ(page->getCurveView()->getStyle(), XFadeEditor::kKeepEnds | XFadeEditor::kNoTextRow);
    XFadeEditor* first = page->getCurveView();
    // The same page builds the template a second time while the first view is alive. It must go on
    // pointing to the first one and not switch to the new view.
    CmRef<UView> second = CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("pianoOptions", page, nullptr));
    EXPECT_EQ(page->getCurveView(), first);
    view = CmRef<UView>();
    second = CmRef<UView>();
    EXPECT_EQ(page->getCurveView(), nullptr) << "the page forgets a view that goes";
    // The skin was loaded into a shared instance. Releasing it keeps this template away from later
    // tests.
    UIWizard::releaseInstance();
    // The preset table outlives the test. Counting down keeps the indices still to be visited
    // valid when a removal moves the later entries.
    for (int32_t index = presets->getPresetCount() - 1; index >= 0; --index)
        if (std::string(presets->getPreset(index)->getName()) == "Steep")
            PresetTable::instance().removePreset(PresetTable::instance().findCategory("VelocityCurves"), index);
}

TEST_F(VlOptionsEditorTest, StateCarriesCurveScaleAndValuesAndSelectsTheMatchingPreset)
{
    ScriptedPianoOptions* first = openPage();
    editor->pianoModel()->setValue(0);
    set("preset2", 1);
    set("temperedScale", 1);
    set("midiChannel", 5);
    CmRef<FAttributes> state = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(first->writeToAttributes(*state));
    int32_t scale = 0;
    EXPECT_TRUE(state->getInt32("tuningScale", &scale));
    EXPECT_EQ(scale, VstSampler::kTuningUser);
    int32_t channel = 0;
    EXPECT_TRUE(state->getInt32("midiChannel", &channel));
    EXPECT_EQ(channel, 5);
    ASSERT_NE(state->getSubAttributes("velocityCurve"), nullptr);

    // A factory-like preset equal to built-in curve 1 is selected on restore.
    PresetTable& table = PresetTable::instance();
    const int32_t row = table.findCategory("VelocityCurves");
    ASSERT_GE(row, 0);
    auto* presetCurve = new VlVelocityCurve;
    // This is the same curve that "preset2" put into the saved state, so the restore has a match
    // to select.
    presetCurve->setPreset(1);
    ASSERT_NE(table.addPreset(row, "Built-in two", presetCurve), nullptr);

    // Curve, scale and channel are all moved away from the saved state first, so the values
    // checked after the restore must come from it.
    piano->getVelocityCurve().setPreset(5);
    set("concertScale", 1);
    set("midiChannel", 0);
    ASSERT_TRUE(page->readFromAttributes(*state));
    VlVelocityCurve expected;
    expected.setPreset(1);
    float want[VlVelocityCurve::kParameterCount], have[VlVelocityCurve::kParameterCount];
    expected.getParameters(want);
    piano->getVelocityCurve().getParameters(have);
    EXPECT_EQ(std::vector<float>(have, have + 6), std::vector<float>(want, want + 6));
    // The selection is found by comparing curves, since the state was written before this preset
    // existed.
    const int32_t selected = page->getCurvePresets()->getCurrentIndex();
    ASSERT_GE(selected, 0);
    EXPECT_STREQ(page->getCurvePresets()->getPreset(selected)->getName(), "Built-in two");
    EXPECT_EQ(piano->getTuningType(), VstSampler::kTuningUser);
    EXPECT_EQ(valueOf("midiChannel"), 5);
    // The channel has to reach the voices as well, not just the value shown on the page.
    EXPECT_TRUE(piano->getVoices()->multiChannel);

    // No preset matches: none selected.
    piano->getVelocityCurve().setPoint(1, 30, 1000);
    CmRef<FAttributes> other = CmRef<FAttributes>::adopt(new FAttributes);
    first->writeToAttributes(*other);
    ASSERT_TRUE(page->readFromAttributes(*other));
    EXPECT_EQ(page->getCurvePresets()->getCurrentIndex(), -1);
    table.removePreset(row, table.findPreset(row, "Built-in two"));
}

TEST_F(VlOptionsEditorTest, ThePageKeepsPreloadChannelAndScaleWhenItGoes)
{
    openPage();
    // No notification is sent, so the page has to read the value when it goes and cannot rely on
    // having heard of the change.
    page->getValue("ramPreload")->setFloatValue(3.5f, false);
    set("midiChannel", 7);
    editor->pianoModel()->setValue(0);
    set("temperedScale", 1);
    // Destroying the editor takes the page with it, and that is when the defaults are written. The
    // piano stays alive for the next editor.
    editor.reset();
    FDefaultPool* defaults = FDefaultPool::get();
    double preload = 0.0;
    EXPECT_TRUE(defaults->getFloat("Piano", "Preload", &preload));
    EXPECT_NEAR(preload, 3.5, 1e-6);
    int32_t value = -1;
    EXPECT_TRUE(defaults->getInt("Piano", "MidiChannel", &value));
    EXPECT_EQ(value, 7);
    EXPECT_TRUE(defaults->getInt("Piano", "Tuning Scale", &value));
    EXPECT_EQ(value, 0) << "0: tempered";

    // A new page takes them back.
    editor = std::make_unique<pianotest::PianoPageEditor>(piano.get());
    // The new page installs the tempered scale while it opens, so the model has to be set before
    // that.
    editor->pianoModel()->setValue(0);
    openPage();
    EXPECT_EQ(valueOf("midiChannel"), 7);
    EXPECT_EQ(valueOf("temperedScale"), 1);
    EXPECT_FLOAT_EQ(page->getValue("ramPreload")->getFloatValue(), 3.5f);
}

namespace
{

// The voice option over the content the build converted from the piano's
// sound font, with the sound manager choosing its sound.
class ConvertedPianoVoicesTest : public VlOptionsEditorTest
{
protected:
    void SetUp() override
    {
        VlOptionsEditorTest::SetUp();
        FDefaultPool::get()->removeGroup(Vellor::kSoundGroup, 0);
        fileSystem = std::make_unique<FVstFileSystem>();
        // The flag acts while content is being mounted and therefore has to be set before the
        // mount below.
        fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
        ASSERT_NO_FATAL_FAILURE(pianotest::mountConvertedContent(*fileSystem));
    }
    void TearDown() override
    {
        // Editor and piano go first, while the file system that their content comes from still
        // exists. The global pointers are cleared next, so that nothing reaches the file system
        // after it is destroyed.
        editor.reset();
        piano.reset();
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        FDefaultPool::get()->removeGroup(Vellor::kSoundGroup, 0);
        VlOptionsEditorTest::TearDown();
    }

    // The options page and the sound manager on the current editor, the
    // manager's first sound loaded.
    VlSoundManager* openPages()
    {
        openPage();
        VlSoundManager* manager = editor->add("soundManager", new VlSoundManager(editor.get()));
        // A later manager takes over the sound the piano keeps.
        manager->ensureSoundLoaded(false);
        // An EXPECT, because gtest's fatal ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_GT(piano->getCurrentPatch()->getTotalSampleCount(), 0);
        return manager;
    }

    // The limit of the program voice group that the piano's notes play in.
    int32_t notesLimit()
    {
        VstSamplerPatch* notes = piano::findNotesProgram(*piano);
        // -1 equals none of the voice counts, so a missing notes program fails the caller's
        // comparison instead of crashing.
        if (!notes || notes->getSampleCount() == 0)
            return -1;
        // The sample's group number refers to the groups of the program at the root, not to those
        // of the sub-program that holds the sample.
        return piano->getCurrentPatch()->getVoiceGroup(notes->getSample(0)->voiceGroup)->maxVoices;
    }

    void midi(uint8_t status, uint8_t data1, uint8_t data2)
    {
        MidiEvent event;
        event.midiData[0] = status;
        event.midiData[1] = data1;
        event.midiData[2] = data2;
        MidiEvent* list[1] = {&event};
        MidiEventList events;
        events.numEvents = 1;
        events.events = list;
        piano->getVoices()->processEvents(&events);
    }

    // The most voices at once: playing in all, and sounding on in the
    // notes' group (not stolen).
    struct Sounding
    {
        int32_t playing = 0;
        int32_t inGroup = 0;
    };
    // Plays notes across the keyboard with the pedal down, a block after
    // each.
    Sounding playPedalledChord(int32_t count)
    {
        // The engine's outputs: two stereo pairs.
        std::vector<float> left(kPageBlock), right(kPageBlock), spare(2 * kPageBlock);
        float* outputs[4] = {left.data(), right.data(), spare.data(), spare.data() + kPageBlock};
        VstSamplerVoices* voices = piano->getVoices();
        // With the sustain pedal down the note-offs do not end the notes, so voices pile up until
        // the limit forces stealing.
        midi(0xB0, 64, 127);
        VstSamplerPatch* notes = piano::findNotesProgram(*piano);
        const VoiceGroup* group = piano->getCurrentPatch()->getVoiceGroup(notes->getSample(0)->voiceGroup);
        Sounding most;
        for (int32_t note = 0; note < count; ++note)
        {
            // 37 and 88 share no factor, so 88 notes in a row hit 88 different keys between 21 and
            // 108: 21, 58, 95, 44 and so on.
            const auto key = uint8_t(21 + (note * 37) % 88);
            midi(0x90, key, uint8_t(40 + note % 80));
            midi(0x80, key, 0);
            piano->clearAndProcess(outputs, kPageBlock);
            int32_t sounding = 0;
            voices->rewindPlayingVoices();
            while (voices->nextPlayingVoice())
                ++sounding;
            most.playing = std::max(most.playing, sounding);
            // A stolen voice keeps its node while it fades out.
            int32_t unstolen = 0;
            // Counting the fading nodes too would put the group above its limit for a moment after
            // a steal.
            for (const VoiceGroupNode* node = group->head; node; node = node->next)
                unstolen += node->stolen ? 0 : 1;
            most.inGroup = std::max(most.inGroup, unstolen);
        }
        // Pedal up, all notes off and one more block, so that the held notes are released before
        // the next round starts counting.
        midi(0xB0, 64, 0);
        midi(0xB0, 123, 0);
        piano->clearAndProcess(outputs, kPageBlock);
        return most;
    }

    std::unique_ptr<FVstFileSystem> fileSystem;
};

}  // namespace

TEST_F(ConvertedPianoVoicesTest, EachVoiceChoiceLimitsThePianoNotesAndTheLayersFollowTheirRows)
{
    openPages();
    VstSamplerPatch* program = piano->getCurrentPatch();
    ASSERT_NE(program, nullptr);
    ASSERT_STREQ(program->getNameText(), "Natural");
    // The notes in the first sub-program, the layers after it.
    ASSERT_EQ(program->getChildCount(), 1 + piano::kLayerCount);
    VstSamplerPatch* notes = piano::findNotesProgram(*piano);
    ASSERT_EQ(notes, program->getChild(0));
    EXPECT_STREQ(notes->getNameText(), piano::kNotesProgramName);
    EXPECT_GT(notes->getSampleCount(), 0);
    for (int32_t layer = 0; layer < piano::kLayerCount; ++layer)
        EXPECT_EQ(piano::findLayerProgram(*piano, layer), program->getChild(layer + 1));

    struct Case
    {
        int32_t voices;
        int32_t noteOff, hammer, resonance;
    };
    const Case cases[] = {{8, 4, 2, 8}, {16, 8, 4, 16}, {32, 16, 8, 32}, {64, 32, 16, 64}, {128, 64, 32, 128}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.voices);
        set("voice", c.voices);
        // The limit has to arrive in two places: the root group that the notes play in, and group
        // 0 of the notes' own sub-program, checked next.
        EXPECT_EQ(notesLimit(), c.voices);
        EXPECT_EQ(notes->getVoiceGroup(0)->maxVoices, c.voices);
        const int32_t rows[] = {c.noteOff, c.hammer, c.resonance};
        for (int32_t layer = 0; layer < 3; ++layer)
            EXPECT_EQ(piano::findLayerProgram(*piano, layer)->getVoiceGroup(0)->maxVoices, rows[layer]) << layer;
        // "KeyNoise" and "Pedalnoise" keep their own limits.
        const int32_t fixed = piano::findLayerProgram(*piano, 3)->getVoiceGroup(0)->maxVoices +
                              piano::findLayerProgram(*piano, 4)->getVoiceGroup(0)->maxVoices;
        EXPECT_EQ(valueOf("voicesAmount"), c.voices + c.noteOff + c.hammer + c.resonance + fixed);
        // 200 notes exceed the largest limit of 128, so every row gets as far as stealing.
        const Sounding most = playPedalledChord(200);
        EXPECT_EQ(most.inGroup, c.voices) << "the limit, not the pool, bounds the notes";
        // A stolen voice fades out beside the new one.
        EXPECT_LE(most.playing, c.voices + 1);
    }
}

TEST_F(ConvertedPianoVoicesTest, NotesAtTheProgramsRootOfOlderContentAreLimitedToo)
{
    openPages();
    // The older layout: the notes at the root, the layers its only children.
    VstSamplerPatch* program = piano->getCurrentPatch();
    VstSamplerPatch* notes = program->getChild(0);
    ASSERT_STREQ(notes->getNameText(), piano::kNotesProgramName);
    {
        // Zones move between programs here, so the guard holds the voices off. Its scope ends
        // before patchChanged is called.
        ZoneEditGuard gate(*piano->getVoices());
        while (notes->getSampleCount() > 0)
        {
            // The first zone is taken each time because the list shrinks. It is passed on to the
            // program afterwards, so the removal must not delete it.
            VstSample* zone = notes->getSample(0);
            notes->removeSample(zone, false);
            program->addSample(zone);
        }
        program->removeChild(notes);
    }
    piano->patchChanged(program, true);
    // With the sub-program gone, the lookup has to fall back to the root program itself, which now
    // holds the notes.
    ASSERT_EQ(piano::findNotesProgram(*piano), program);
    for (const int32_t voices : {8, 32})
    {
        SCOPED_TRACE(voices);
        set("voice", voices);
        EXPECT_EQ(notesLimit(), voices);
        EXPECT_EQ(piano::findLayerProgram(*piano, 0)->getVoiceGroup(0)->maxVoices, voices / 2);
        EXPECT_EQ(playPedalledChord(120).inGroup, voices);
    }
}

TEST_F(ConvertedPianoVoicesTest, AStateSavedInTheOtherModeRestoresItsVoiceCount)
{
    for (const int32_t savedMode : {1, 0})
    {
        SCOPED_TRACE(savedMode);
        VlSoundManager* manager = openPages();
        // Each mode with a count of its own; the state saved in savedMode.
        manager->setEcoMode(1);
        set("voice", 24);
        manager->setEcoMode(0);
        set("voice", 48);
        manager->setEcoMode(savedMode);
        // 24 belongs to mode 1 and 48 to mode 0. The counts differ so that a mix-up of the modes
        // shows.
        const int32_t saved = savedMode == 1 ? 24 : 48;
        ASSERT_EQ(valueOf("voice"), saved);
        CmRef<FAttributes> state = CmRef<FAttributes>::adopt(new FAttributes);
        ASSERT_TRUE(manager->writeToAttributes(*state));

        // A new editor in the other mode with its own count.
        editor = std::make_unique<pianotest::PianoPageEditor>(piano.get());
        manager = openPages();
        // 96 matches neither saved count, so the restore has to bring back both the mode and its
        // number of voices.
        manager->setEcoMode(1 - savedMode);
        set("voice", 96);
        ASSERT_TRUE(manager->readFromAttributes(*state));
        EXPECT_EQ(valueOf("voice"), saved);
        EXPECT_EQ(notesLimit(), saved);
        EXPECT_EQ(page->getValue("voice")->getValue(), saved);
        // The next round adds pages under the same names, so it needs an empty editor.
        editor = std::make_unique<pianotest::PianoPageEditor>(piano.get());
    }
}
