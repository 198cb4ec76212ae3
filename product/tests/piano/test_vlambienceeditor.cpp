// The piano's ambience page on a small editor over a hosted piano: the
// locks, mix, time and room values against the reverb's parameters, the
// preset object's elements, the state with its preset match, the cleaning
// view on the manual clock, and the page's switches while the audio thread
// renders four channels.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/effects/vseffectparamcontroller.h"
#include "effects/base/vseffect.h"
#include "engine/presets/ipresetrestorecallback.h"
#include "engine/presets/ipresetstorecallback.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platformclock.h"
#include "plugin/streams/vstpath.h"
#include "product/piano/vlambienceeditor.h"
#include "product/piano/vlambiencepreset.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"
#include "product/tests/piano/hostedvellor.h"
#include "product/tests/piano/pianopageeditor.h"
#include "testsupport/scopedenv.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"

namespace
{

using pianotest::HostedVellor;

// The four numbers of a size are left, top, width and height: the cleaning test expects this view
// to measure 60 by 40 and to stay inside the template's 400 by 300. The view name must match the
// one the page looks for, or getCleaningView() stays null.
constexpr const char* kAmbienceSkin = "<skin><templates>"
                                      "<template name=\"ambiencePage\" size=\"0,0,400,300\">"
                                      "<view name=\"cleaningView\" size=\"10,10,60,40\"/>"
                                      "</template>"
                                      "</templates></skin>";

// The elements a preset object writes, as (element, name, value).
class AmbienceElementRecorder : public IPresetStoreCallback
{
public:
    // Each call becomes one row, the element first and then one "name=value" string per attribute,
    // so a test can compare a whole element, including the order of its attributes, in one
    // expectation.
    void writeElement(const char* element, int32_t count, const char* const* names, const char* const* values) override
    {
        std::vector<std::string> row{element};
        for (int32_t i = 0; i < count; ++i)
            row.push_back(std::string(names[i]) + "=" + values[i]);
        rows.push_back(row);
    }
    std::vector<std::vector<std::string>> rows;
};

// One element handed to a preset object: "Param" with its attributes.
class AmbienceElement : public IPresetRestoreCallback
{
public:
    // The two lists run in parallel and the count comes from names alone, so values needs at least
    // as many entries as names.
    AmbienceElement(std::vector<std::string> names, std::vector<std::string> values)
        : names(std::move(names)), values(std::move(values))
    {
    }
    int32_t getIndex() override { return 0; }
    const char* getName() override { return "Param"; }
    int32_t getAttributeCount() override { return int32_t(names.size()); }
    const char* getAttributeName(int32_t index) override { return names[size_t(index)].c_str(); }
    const char* getAttributeValue(int32_t index) override { return values[size_t(index)].c_str(); }

private:
    std::vector<std::string> names;
    std::vector<std::string> values;
};

// Builds on the shared page fixture, which supplies the piano, the editor and the edit() helper.
// Each test starts with a fresh page whose construction has already written to the hosted reverb.
class VlAmbienceEditorTest : public pianotest::PianoPageTest
{
protected:
    void SetUp() override
    {
        PianoPageTest::SetUp();
        ASSERT_NE(piano->getAmbience(), nullptr);
        // The page is handed to the editor and kept here as a plain pointer, which the fixture
        // does not release. It is set only after the base SetUp() has made the editor.
        page = editor->add("ambience", new VlAmbienceEditor(editor.get()));
    }

    void set(const char* name, int32_t value) { edit(page, name, value); }
    // The reverb's parameter of that name, normalised.
    float reverbParameter(const char* name)
    {
        // Searches by displayed name, so the tests do not depend on the order of the reverb's
        // parameters. The names must match exactly, as in "Pre-delay" or "Room Size".
        VsEffect* reverb = piano->getAmbience();
        for (int32_t index = 0; index < reverb->getParameterCount(); ++index)
        {
            char text[VsEffect::kTextSize] = "";
            reverb->getParameterName(index, text);
            if (std::string(text) == name)
                return reverb->getParameter(index);
        }
        // ADD_FAILURE() marks the test as failed but lets it run on, so a value still has to be
        // returned. -1 lies outside the normalised range and cannot pass for a real reading.
        ADD_FAILURE() << "no parameter " << name;
        return -1.0f;
    }

    VlAmbienceEditor* page = nullptr;
};

}  // namespace

// Each lock disables the room value of its own axis, and setting one clears the other. Both axes
// are enabled again only once neither lock is set.
TEST_F(VlAmbienceEditorTest, LocksAreExclusiveAndDisableTheirAxis)
{
    set("lockY", 1);
    EXPECT_TRUE(page->getValue("roomX")->isEnabled());
    EXPECT_FALSE(page->getValue("roomY")->isEnabled());
    set("lockX", 1);
    EXPECT_EQ(page->getValue("lockY")->getValue(), 0);
    EXPECT_FALSE(page->getValue("roomX")->isEnabled());
    EXPECT_TRUE(page->getValue("roomY")->isEnabled());

    // A copy of the page keeps the locks, with controllers of its own.
    auto* copy = cmCast<VlAmbienceEditor>(page->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getValue("lockX")->getValue(), 1);
    EXPECT_FALSE(copy->getValue("roomX")->isEnabled());
    EXPECT_NE(copy->getPresetController(), page->getPresetController());
    EXPECT_NE(copy->getParamController(), page->getParamController());
    // No view has been built in this test, and cloning by itself starts no timer.
    EXPECT_EQ(copy->getTimer(), nullptr);
    // The clone comes with a reference that belongs to the caller, so the test drops it itself.
    copy->decrementRefCount();

    set("lockX", 0);
    EXPECT_TRUE(page->getValue("roomX")->isEnabled());
    EXPECT_TRUE(page->getValue("roomY")->isEnabled());
}

// A copy of the page leaves the sound and the original as they are: the
// reverb keeps its quality and its editor, and the original its cleaning
// state (the copy has no cleaning view).
TEST_F(VlAmbienceEditorTest, CopyingThePageLeavesTheReverbAndTheOriginalAsTheyAre)
{
    VsEffect* reverb = piano->getAmbience();
    // 0.7 is chosen to differ from the 0.2 that constructing a page writes. If cloning repeated
    // that write, the next reading would show 0.2.
    page->setEffectParameter("Efficiency/Cpu", 0.7f);
    ASSERT_NEAR(reverbParameter("Efficiency/Cpu"), 0.7f, 1e-4);
    page->setValueByTag(VlAmbienceEditor::kCleaningTag, 1);
    IVsEffectEditor* reverbEditor = reverb->editor;
    ASSERT_NE(reverbEditor, nullptr);

    auto* copy = cmCast<VlAmbienceEditor>(page->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(reverbParameter("Efficiency/Cpu"), 0.7f, 1e-4);
    EXPECT_EQ(reverb->editor, reverbEditor);
    EXPECT_EQ(copy->getValue("cleaning")->getValue(), 0);
    copy->decrementRefCount();

    // Checked a second time because destroying the copy could also disturb the reverb, for example
    // by detaching the editor that still belongs to the original.
    EXPECT_NEAR(reverbParameter("Efficiency/Cpu"), 0.7f, 1e-4);
    EXPECT_EQ(reverb->editor, reverbEditor);
    EXPECT_EQ(page->getValue("cleaning")->getValue(), 1);
}

// Follows page values to the reverb parameters they drive, then checks which settings a second
// page picks up from the piano.
TEST_F(VlAmbienceEditorTest, PageValuesDriveTheReverb)
{
    struct MixCase
    {
        int32_t mix;
        float reverb;
    };
    // The page's percentage is scaled so that full mix is 0.6 on the reverb: 100 gives 0.6, 50
    // gives 0.3 and 0 gives 0.
    for (const MixCase& c : {MixCase{100, 0.6f}, MixCase{50, 0.3f}, MixCase{0, 0.0f}})
    {
        set("Mix", c.mix);
        EXPECT_NEAR(reverbParameter("Mix"), c.reverb, 1e-4) << c.mix;
    }
    page->getValue("Time")->setNormalizedValue(0.5f, true);
    EXPECT_NEAR(reverbParameter("Time"), 0.5f, 1e-4);
    // The room size follows the square of the time: 0.5 * 0.5 = 0.25, and below 0.2 * 0.2 = 0.04.
    EXPECT_NEAR(reverbParameter("Room Size"), 0.25f, 1e-4);
    page->getValue("Time")->setNormalized(0.2f);
    EXPECT_NEAR(reverbParameter("Room Size"), 0.04f, 1e-4) << "every setter moves the room size";

    EXPECT_NEAR(reverbParameter("Efficiency/Cpu"), 0.2f, 1e-4) << "set by the page's construction";
    page->getValue("roomY")->setNormalizedValue(0.75f, true);
    EXPECT_NEAR(reverbParameter("Surround Balance"), 0.75f, 1e-4);

    set("ambienceOn", 1);
    EXPECT_TRUE(piano->getAmbience()->isActive());
    set("ambienceOn", 0);
    EXPECT_FALSE(piano->getAmbience()->isActive());
    set("surroundOn", 1);
    EXPECT_TRUE(piano->isAmbienceSurround());

    // The room X position outlives the page.
    page->getValue("roomX")->setNormalizedValue(0.25f, true);
    EXPECT_FLOAT_EQ(piano->getRoomX(), 0.25f);
    // A second page on the same editor has to read its start values from the piano, since nothing
    // is copied from the first page.
    auto* again = editor->add("ambience2", new VlAmbienceEditor(editor.get()));
    EXPECT_FLOAT_EQ(again->getValue("roomX")->getNormalized(), 0.25f);
    EXPECT_EQ(again->getValue("surroundOn")->getValue(), 1);
    EXPECT_NE(again->getSubController("params"), nullptr);
    EXPECT_NE(again->getSubController("presets"), nullptr);
    // An unknown name yields null instead of one of the two known controllers.
    EXPECT_EQ(again->getSubController("other"), nullptr);
}

// Covers both directions of the preset object: the elements store() writes, and which elements
// restore() accepts or refuses.
TEST_F(VlAmbienceEditorTest, PresetObjectWritesNineParamElementsAndReadsThemBack)
{
    VlAmbiencePreset preset;
    // Multiples of 0.125 are exact in binary, so the six-decimal text can be compared literally.
    // The ninth value is 8 * 0.125 = 1.
    for (int32_t index = 0; index < VlAmbiencePreset::kValueCount; ++index)
        preset.values[index] = 0.125f * float(index);
    AmbienceElementRecorder recorder;
    ASSERT_TRUE(preset.store(&recorder));
    ASSERT_EQ(recorder.rows.size(), 9u);
    EXPECT_EQ(recorder.rows[0], (std::vector<std::string>{"Param", "name=ambienceOn", "value=0.000000"}));
    EXPECT_EQ(recorder.rows[8], (std::vector<std::string>{"Param", "name=panY", "value=1.000000"}));

    VlAmbiencePreset read;
    struct Case
    {
        std::vector<std::string> names, values;
        bool taken;
    };
    // The attributes may come in either order. An unknown name, text that is not a number, "nan"
    // and a missing value are each refused.
    const Case cases[] = {
        {{"name", "value"}, {"time", "0.5"}, true},      {{"value", "name"}, {"0.25", "amount"}, true},
        {{"name", "value"}, {"unknown", "0.5"}, false},  {{"name", "value"}, {"predelay", "loud"}, false},
        {{"name", "value"}, {"predelay", "nan"}, false}, {{"name"}, {"quality"}, false},
    };
    for (const Case& c : cases)
    {
        AmbienceElement element(c.names, c.values);
        EXPECT_EQ(read.restore(&element), c.taken) << c.values[0];
    }
    EXPECT_FLOAT_EQ(read.values[VlAmbiencePreset::kTime], 0.5f);
    EXPECT_FLOAT_EQ(read.values[VlAmbiencePreset::kAmount], 0.25f);
    // Both refused predelay elements must leave the value untouched, so a failed restore() has no
    // partial effect.
    EXPECT_FLOAT_EQ(read.values[VlAmbiencePreset::kPredelay], 0.0f);
}

// The switch is a float in the preset but on or off on the page: 1.0 turns the ambience on, and
// 0.999 must not be rounded up.
TEST_F(VlAmbienceEditorTest, ApplyingAPresetSwitchesOnlyOnExactlyOne)
{
    VlAmbiencePreset preset;
    preset.values[VlAmbiencePreset::kAmbienceOn] = 1.0f;
    preset.values[VlAmbiencePreset::kAmount] = 1.0f;
    preset.values[VlAmbiencePreset::kPredelay] = 0.4f;
    preset.values[VlAmbiencePreset::kPanX] = 0.75f;
    page->applyPreset(preset);
    EXPECT_TRUE(piano->getAmbience()->isActive());
    EXPECT_NEAR(reverbParameter("Mix"), 0.6f, 1e-4);
    EXPECT_NEAR(reverbParameter("Pre-delay"), 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(piano->getRoomX(), 0.75f);

    // The ambience is on at this point, so the preset has to switch it off actively; leaving it
    // unchanged would fail.
    preset.values[VlAmbiencePreset::kAmbienceOn] = 0.999f;
    page->applyPreset(preset);
    EXPECT_FALSE(piano->getAmbience()->isActive());
    EXPECT_EQ(page->getValue("ambienceOn")->getValue(), 0);

    VlAmbiencePreset captured;
    page->capturePreset(captured);
    // The captured amount is on the page's scale: 1.0 for a mix of 100, not the 0.6 that reaches
    // the reverb.
    EXPECT_FLOAT_EQ(captured.values[VlAmbiencePreset::kAmount], 1.0f);
    EXPECT_NEAR(captured.values[VlAmbiencePreset::kPredelay], 0.4f, 1e-4);
    EXPECT_FLOAT_EQ(captured.values[VlAmbiencePreset::kPanX], 0.75f);
}

// The saved state holds the values, and reading it back selects a preset whose values agree with
// them. Without a match the index becomes -1 and the name shows as "-".
TEST_F(VlAmbienceEditorTest, RestoreSelectsTheMatchingPresetOrShowsNone)
{
    CPresetController* presets = page->getPresetController();
    ASSERT_NE(presets, nullptr);
    set("Mix", 40);
    set("ambienceOn", 1);
    presets->setPresetName("Hall");
    presets->storePreset();
    ASSERT_GE(presets->getCurrentIndex(), 0);

    CmRef<FAttributes> state = CmRef<FAttributes>::adopt(new FAttributes);
    ASSERT_TRUE(page->writeToAttributes(*state));
    for (const char* key : VlAmbiencePreset::kKeys)
    {
        // Starts at -1 so that a key that is found but never written cannot look like a stored
        // value.
        float stored = -1.0f;
        EXPECT_TRUE(state->getFloat(key, &stored)) << key;
    }
    float amount = 0.0f;
    EXPECT_TRUE(state->getFloat("amount", &amount));
    EXPECT_FLOAT_EQ(amount, 0.4f);

    // Clearing the selection and moving the mix first ensures that the 40 and the name "Hall"
    // below can only come from reading the state.
    presets->selectPreset(-1);
    set("Mix", 90);
    ASSERT_TRUE(page->readFromAttributes(*state));
    EXPECT_EQ(page->getValue("Mix")->getValue(), 40);
    char name[CPresetControllerBase::kNameSize] = "";
    presets->getPresetName(name);
    EXPECT_STREQ(name, "Hall");

    // One changed value is enough to lose the match: the stored preset has an amount of 0.4, the
    // state now 0.41.
    state->setFloat("amount", 0.41f);
    ASSERT_TRUE(page->readFromAttributes(*state));
    EXPECT_EQ(presets->getCurrentIndex(), -1);
    presets->getPresetName(name);
    EXPECT_STREQ(name, "-");
    // Removes the preset stored above, taken to be the last in the list, so that it does not stay
    // behind after the test.
    presets->selectPreset(presets->getPresetCount() - 1);
    EXPECT_TRUE(presets->removeCurrentPreset());
}

// Steps a manual clock across each edge of the cycle, then checks that the page lets go of the
// view and the timer when the view is destroyed.
TEST_F(VlAmbienceEditorTest, CleaningViewShowsEveryTwoMinutesForTwoSeconds)
{
    // The clock has to be under manual control before the view is created, because the first two
    // minutes are counted from time 0.
    PlatformClock::ManualScope clock(0);
    UController controller;
    UIWizard::getInstance()->loadDescriptionText(kAmbienceSkin);
    // The page is passed as the controller, which is how it comes to know the cleaning view and
    // starts its timer.
    CmRef<UView> view = CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("ambiencePage", page, nullptr));
    ASSERT_NE(view, nullptr);
    UView* cleaning = page->getCleaningView();
    ASSERT_NE(cleaning, nullptr);
    ASSERT_NE(page->getTimer(), nullptr);
    EXPECT_EQ(page->getTimer()->getPeriod(), 1000u);
    // A copy has neither the view nor the timer: its own view makes them.
    auto* copy = cmCast<VlAmbienceEditor>(page->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getCleaningView(), nullptr);
    EXPECT_EQ(copy->getTimer(), nullptr);
    copy->decrementRefCount();

    FMessage tick("Timer");
    // Sets the clock and delivers the timer message by hand, so no real time passes. The clock
    // takes nanoseconds, hence the factor of a million, and a result of 1 means the page handled
    // the message.
    const auto tickAt = [&](uint64_t ms)
    {
        PlatformClock::setManualNanos(ms * 1000000ull);
        EXPECT_EQ(page->handleMessage(&tick), 1);
        return page->getValue("cleaning")->getValue();
    };
    EXPECT_EQ(tickAt(119999), 0);
    EXPECT_EQ(tickAt(120000), 1);
    // The view may be placed at a new position when it appears, so only its size and its staying
    // within the 400 by 300 page are checked.
    const URect& placed = cleaning->getRect();
    EXPECT_EQ(placed.right - placed.left, 60);
    EXPECT_EQ(placed.bottom - placed.top, 40);
    EXPECT_GE(placed.left, 0);
    EXPECT_LE(placed.right, 400);
    EXPECT_GE(placed.top, 0);
    EXPECT_LE(placed.bottom, 300);
    EXPECT_EQ(tickAt(121999), 1);
    EXPECT_EQ(tickAt(122000), 0);
    EXPECT_EQ(tickAt(241999), 0);
    // The next two minutes count from the moment the view was hidden, not from when it appeared:
    // 122000 + 120000 = 242000.
    EXPECT_EQ(tickAt(242000), 1);

    // Dropping the last reference destroys the view while cleaning is still showing, so the value
    // has to fall back from 1 to 0 along with the view and the timer.
    view = CmRef<UView>();
    EXPECT_EQ(page->getCleaningView(), nullptr);
    EXPECT_EQ(page->getTimer(), nullptr);
    EXPECT_EQ(page->getValue("cleaning")->getValue(), 0);
    EXPECT_EQ(page->handleMessage(&tick), 0) << "no view: the tick is not the page's";
    UIWizard::releaseInstance();
}

// The page's switches reach the reverb from the main thread while the audio
// thread renders four-channel blocks with a note sounding.
TEST_F(VlAmbienceEditorTest, SwitchingSurroundAndOnOffBesideTheAudioThread)
{
    // A 440 Hz tone matches the note played below, 69, which is the A at 440 Hz.
    testsupport::writeSineWave(scratch.at("a4.wav"), 440.0, 24000);
    const VstPath sample(scratch.at("a4.wav").c_str());
    ASSERT_NE(pianotest::addKeyboardZone(*piano, piano->getCurrentPatch(), sample), nullptr);
    piano->patchChanged(piano->getCurrentPatch(), true);
    // The output count is set before the audio thread starts and must match the four buffers
    // passed to each render call.
    piano->setNumOutputs(4);
    set("ambienceOn", 1);
    // Both flags are shared between the two threads and so are atomic: the main thread sets done,
    // the audio thread clears finite.
    std::atomic<bool> done{false};
    std::atomic<bool> finite{true};
    std::thread audio(
        [&]
        {
            std::vector<std::vector<float>> buffers(4, std::vector<float>(kPageBlock));
            float* outputs[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
            for (int32_t block = 0; !done; ++block)
            {
                // Strikes the note again every 50 blocks, starting with the first, so that the
                // reverb keeps getting input however long the switching takes.
                if (block % 50 == 0)
                    piano->queueNote(0, 69, 100, true);
                piano->clearAndProcess(outputs, kPageBlock);
                for (const std::vector<float>& channel : buffers)
                    for (float x : channel)
                        if (!std::isfinite(x))
                            finite = false;
            }
        });
    for (int32_t round = 0; round < 200; ++round)
    {
        set("surroundOn", round % 2 == 0 ? 1 : 0);
        // Ambience changes every third round, off at 0, 6, 12 and on at 3, 9, 15, while surround
        // flips every round. Rounds 0 to 2 are therefore off with surround 1, 0, 1, and rounds 3
        // to 5 on with 0, 1, 0, so all four combinations occur.
        if (round % 3 == 0)
            set("ambienceOn", round % 6 == 0 ? 0 : 1);
        std::this_thread::yield();
    }
    // Must come before the join, since the audio loop ends only when it sees this flag.
    done = true;
    audio.join();
    EXPECT_TRUE(finite);
}
