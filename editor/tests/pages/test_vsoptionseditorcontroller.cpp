// The options page: the deferred stream settings on the manual clock, the
// buffer size rounding, what each value writes to the engine and the
// defaults, the memory read-outs on a fixture statistics file, MIDI learn
// through the controller list, the controller-map presets, and the tuning
// editor flow with its export.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/dialogs/usertuningexport.h"
#include "editor/dialogs/vsttuningdialog.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/controllers/vsmidicontrollerpreset.h"
#include "engine/sampler/vsmidicontrollerreceiver.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsbufferpool.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/kinds/valueboxmousemode.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/shell/ffileselector.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformclock.h"
#include "product/presets/presetcontroller.h"
#include "product/presets/presettable.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace
{

using OptionsPageClass = VsOptionsEditorController;

// The least that the MIDI learn test needs: building this template with the page as its controller
// gives the page its controller list.
constexpr const char* kOptionsSkin = "<skin><templates>"
                                     "<template name=\"optionsPage\" size=\"0,0,300,300\">"
                                     "<view name=\"midiControllers\" size=\"0,0,300,300\"/>"
                                     "</template>"
                                     "</templates></skin>";

// Every defaults key the page writes, removed after each test.
constexpr const char* kOptionsTouchedKeys[][2] = {
    {"General", "Midi Volume Curve"},
    {"General", "Ignore Midi Program Change"},
    {"General", "Knob Mode"},
    {"General", "Slider Mode"},
    {"General", "ValueBox Mode"},
    {"General", "ShowToolTips"},
    {"General", "displayVirtualMemory"},
    {"General", "Route automatically to Prog-FX"},
    {"Disk Streaming", "Voice Buffer Size"},
    {"Midi", "midiLearn"},
    {"keyzone", "PatternFill"},
    {"import", "DontAskForSearch"},
    {"import", "DontAskForBankLoading"},
    {"browser", "DontAskForMove"},
    {"edit", "DontAskForDelete"},
    {"search", "DontAskForExtensionSwap"},
};

// An editor that records what the page asks of it. It knows one value name and one condition,
// which lets a test tell the editor's answers from the page's own.
class OptionsEditor : public VstSamplerEditor
{
public:
    explicit OptionsEditor(CPlugIn* plugin) : VstSamplerEditor(plugin) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char* name) override { return std::string(name) == "editorOnly" ? &editorValue : nullptr; }
    bool checkCondition(const char* name) override { return std::string(name) == "isEditorCondition"; }
    using VstSamplerEditor::update;
    // Hands the code straight to changed(). The using declaration above keeps the inherited
    // overloads visible, which this override would otherwise hide.
    void update(int32_t code) override { changed(code); }
    bool getShowSampleRange() const override { return showRange; }
    void setShowSampleRange(bool show) override { showRange = show; }
    // Each request is recorded and then refused. The false result is what drives the page to show
    // the engine's counts again.
    bool configureOutputs(int32_t mono, int32_t stereo, int32_t surround) override
    {
        outputRequests.push_back({mono, stereo, surround});
        return false;
    }

    UValue editorValue;
    // Starts as true, so a test that switches it off can see that the page's write arrived.
    bool showRange = true;
    std::vector<std::vector<int32_t>> outputRequests;
};

// The page with scripted tuning dialog edits: each step acts on the running
// dialog.
class ScriptedTuningOptionsPage : public OptionsPageClass
{
public:
    using VsOptionsEditorController::VsOptionsEditorController;
    // Steps run in order on the same dialog. They are kept after a run, so a test replaces the
    // list before it opens the dialog again.
    std::vector<std::function<void(VstTuningDialog&)>> dialogSteps;
    int32_t dialogRuns = 0;

protected:
    // Returns as soon as the steps are done, so the page goes on within the same call and the test
    // can check the outcome right after its edit.
    void runTuningDialog(VstTuningDialog& dialog) override
    {
        ++dialogRuns;
        for (auto& step : dialogSteps)
            step(dialog);
    }
};

// The save selector's scripted answer: the path given, or none.
class ScriptedSaveSelector : public FFileSelector
{
public:
    // Static, because the page creates the selector through a plain factory function and the test
    // never holds the object. The contents outlast a test, so each user has to set the answer and
    // clear the titles first.
    static inline std::string answer;
    static inline std::vector<std::string> titles;

    // Notes the title even if the selector is then cancelled, so the number of titles equals the
    // number of times a file was asked for.
    static FFileSelector* make(int32_t, const char* title, CmLinkedList*, int16_t, FPath*)
    {
        titles.push_back(title ? title : "");
        return new ScriptedSaveSelector;
    }
    // An empty answer plays the cancelled dialog and returns 0 without a path. Otherwise the path
    // is built before 1 is returned, ready for getResult().
    int32_t run() override
    {
        if (answer.empty())
            return 0;
        path = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(answer.c_str(), FPath::kFile)));
        return 1;
    }
    // The selector keeps its reference to the path, so the pointer holds only while the selector
    // lives. Only index 0 has a result.
    FPath* getResult(int32_t index) override { return index == 0 ? path.get() : nullptr; }

private:
    CmRef<FNPath> path;
};

class OptionsPageTest : public ::testing::Test
{
protected:
    // The order matters: the engine exists before the editor that is given the sampler, and the
    // editor before the page that is given the editor. The statistics file is written before the
    // page can read it.
    void SetUp() override
    {
        // The pool is shared by the whole process, so it is started only if it is closed at this
        // point.
        if (FDefaultPool::get()->isClosed())
            FDefaultPool::startUp();
        savedValueBoxMode = getValueBoxMouseMode();
        sampler.createEngine();
        controller = new UController;
        UIWizard::getInstance()->loadDescriptionText(kOptionsSkin);
        writeMemInfo(1000000, 250000, 500000);
        OptionsPageClass::setMemoryStatisticsPath(folder.at("meminfo").c_str());
        editor = std::make_unique<OptionsEditor>(&sampler);
        page = CmRef<ScriptedTuningOptionsPage>::adopt(new ScriptedTuningOptionsPage(editor.get()));
    }
    // Takes things down against the order of SetUp: the page goes before the editor it points to.
    // Process-wide state, such as the controller map, the value box mode and the stored defaults,
    // is put back so that the next test starts from the same point.
    void TearDown() override
    {
        page = CmRef<ScriptedTuningOptionsPage>();
        editor.reset();
        if (VsMidiControllerMap* map = VstSampler::getControllerMap())
        {
            // The map is reached through a static call and so is shared between tests. Clearing it
            // before the defaults go in removes the assignments a test has added.
            map->reset();
            map->applyDefaults();
        }
        UIWizard::releaseInstance();
        delete controller;
        OptionsPageClass::setMemoryStatisticsPath(nullptr);
        setValueBoxMouseMode(savedValueBoxMode);
        for (const auto& key : kOptionsTouchedKeys)
            if (FDefaults* group = FDefaultPool::get()->getGroup(key[0], 0, false))
                group->remove(key[1]);
    }

    // Figures are in kilobytes, in the layout of the Linux memory statistics. Rewriting the file
    // changes nothing on the page until it next reads it.
    void writeMemInfo(int64_t total, int64_t free, int64_t available)
    {
        testsupport::writeFileBytes(folder.at("meminfo"),
                                    "MemTotal: " + std::to_string(total) + " kB\nMemFree: " + std::to_string(free) +
                                        " kB\nMemAvailable: " + std::to_string(available) + " kB\n");
    }
    // A user's edit.
    void set(const char* name, int32_t value)
    {
        UValue* edited = page->getValue(name);
        // The assertion leaves only this helper, which keeps the null pointer from being used; the
        // calling test goes on with the failure recorded.
        ASSERT_NE(edited, nullptr) << name;
        edited->setValueAndNotify(value);
    }
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }
    // Gives an empty string for an unknown name, for a value that holds no text and for a null
    // text, so callers can compare without checks.
    std::string textOf(const char* name)
    {
        auto* text = dynamic_cast<UStringValue*>(page->getValue(name));
        return text && text->getString().text() ? text->getString().text() : "";
    }
    // Moves the clock and then runs one idle pass, the point at which deferred settings and the
    // memory read-outs are handled. The factor turns milliseconds into nanoseconds and is applied
    // in 64 bits, since 32 bits would overflow from 4295 ms and the tests go beyond that. The pass
    // must return 0 whether or not it had work to do.
    void idleAt(uint32_t milliseconds)
    {
        PlatformClock::setManualNanos(uint64_t(milliseconds) * 1000000u);
        FMessage idle("Idle");
        EXPECT_EQ(page->handleMessage(&idle), 0);
    }
    static int32_t defaultOf(const char* group, const char* key)
    {
        // A start value that no test expects, so a read that stores nothing is not mistaken for a
        // stored 0.
        int32_t value = -99;
        FDefaultPool::get()->getInt(group, key, &value);
        return value;
    }
    VstSamplesPool* pool() { return sampler.getSamplesPool(); }
    VstSamplerVoices* voices() { return sampler.getVoices(); }

    // Declared first, so manual time already holds while the other members are built and still
    // holds while they are destroyed.
    PlatformClock::ManualScope clock{0};
    orvtest::TempFolder folder;
    // Stands before the editor, which is given its address, and so outlives it.
    samplertest::EngineSampler sampler;
    // A plain pointer: SetUp creates the object and TearDown deletes it after the wizard has been
    // released.
    UController* controller = nullptr;
    std::unique_ptr<OptionsEditor> editor;
    CmRef<ScriptedTuningOptionsPage> page;
    int32_t savedValueBoxMode = 0;
};

}  // namespace

TEST_F(OptionsPageTest, DraggingTheStreamCountAppliesItOnceASecondAfterTheLastStep)
{
    // A sounding voice, which only the applied change may stop.
    zonetest::writeWave(folder.at("a.wav"), 20000, 1);
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    ASSERT_TRUE(sampler.addFileZone(program, folder.at("a.wav"))->openSampleFile(false));
    voices()->setChannelPatch(false, program, true);
    voices()->noteOn(0, 60, 100, 0);
    // Without a sounding voice the count of 0 at the end would prove nothing.
    ASSERT_EQ(voices()->activeCount, 1);

    ASSERT_EQ(pool()->getStreamCount(), 160);
    ASSERT_EQ(valueOf("voiceBuffer"), 160);
    // Ten steps, 200 ms apart, run from 5000 to 6800 ms. The drag thus lasts longer than the
    // one-second wait, and a wait counted from the first step would already apply a count during
    // the loop.
    uint32_t time = 5000;
    for (int32_t count = 164; count <= 200; count += 4)
    {
        // The clock moves before the edit, so the wait is counted from this step's own time.
        PlatformClock::setManualNanos(uint64_t(time) * 1000000u);
        set("voiceBuffer", count);
        idleAt(time + 100);
        EXPECT_EQ(pool()->getStreamCount(), 160) << count;
        time += 200;
    }
    // The loop has added 200 once more after its last edit, so the step lies at 7000 - 200 = 6800
    // ms. The pass at 7799 must do nothing and the one at 7800 must apply the count.
    const uint32_t lastStep = time - 200;
    idleAt(lastStep + 999);
    EXPECT_EQ(pool()->getStreamCount(), 160);
    EXPECT_EQ(voices()->activeCount, 1);
    idleAt(lastStep + 1000);
    EXPECT_EQ(pool()->getStreamCount(), 200);
    // Applying the new count silences the voices, which is why it must not happen at every step of
    // a drag.
    EXPECT_EQ(voices()->activeCount, 0);
    EXPECT_EQ(valueOf("voiceBuffer"), 200);
}

TEST_F(OptionsPageTest, BufferSizeRoundsToSixKilobytesByDirectionAndIsStoredWhenApplied)
{
    pool()->setBufferSize(96 * 1024);
    // No idle pass runs in this loop, so the pool stays at 96 KB. A typed 100 lies above that and
    // goes up to 17 * 6 = 102, while 91 lies below and goes down to 15 * 6 = 90. Multiples of 6
    // stay as they are.
    const std::pair<int32_t, int32_t> cases[] = {{100, 102}, {91, 90}, {96, 96}, {384, 384}};
    for (const auto& [typed, shown] : cases)
    {
        set("voiceBufferSize", typed);
        EXPECT_EQ(valueOf("voiceBufferSize"), shown) << typed;
    }
    set("voiceBufferSize", 100);
    // The clock has stood at 0 since SetUp, so 999 is one millisecond short of the wait. The edit
    // of 100 came after a shown 384 and still becomes 102, so the value last shown does not steer
    // the rounding.
    idleAt(999);
    EXPECT_EQ(pool()->getBufferSize(), 96 * 1024);
    idleAt(1000);
    EXPECT_EQ(pool()->getBufferSize(), 102 * 1024);
    // The stored default is in kilobytes, while the pool counts bytes.
    EXPECT_EQ(defaultOf("Disk Streaming", "Voice Buffer Size"), 102);
}

TEST_F(OptionsPageTest, ValuesWriteTheEngineAndTheDefaults)
{
    set("midiVolumeCurve", 0);
    // The menu index is not the curve type: item 0 stands for type 1 and item 1 for type 3. Both
    // the engine and the defaults hold the type.
    EXPECT_EQ(defaultOf("General", "Midi Volume Curve"), 1);
    EXPECT_EQ(voices()->volumeCurveType, 1);
    set("midiVolumeCurve", 1);
    EXPECT_EQ(defaultOf("General", "Midi Volume Curve"), 3);
    EXPECT_EQ(voices()->volumeCurveType, 3);

    set("resamplingQuality", 2);
    EXPECT_EQ(sampler.getInterpolation(), 2);
    set("receiveMidiProgramChange", 0);
    // The page asks whether to receive and the engine whether to ignore, so the sense is reversed:
    // 0 on the page is stored as 1.
    EXPECT_EQ(voices()->ignoreProgramChange, 1);
    EXPECT_EQ(defaultOf("General", "Ignore Midi Program Change"), 1);
    set("quality", 50);
    // The page value is a percentage, so 50 becomes a ratio of 0.5.
    EXPECT_DOUBLE_EQ(voices()->requestedRateRatio, 0.5);
    set("Mixdown", 1);
    EXPECT_EQ(sampler.processLevel, VstSampler::kOfflineLevel);
    set("Mixdown", 0);
    EXPECT_EQ(sampler.processLevel, 0);
    set("keyActivatesSample", 1);
    EXPECT_NE(sampler.getOptionBits() & VstSampler::kOptionKeyActivatesSample, 0);
    set("showSampleKeyboard", 0);
    EXPECT_FALSE(editor->showRange);

    // Every change asks the five questions again, also back to 0.
    for (int32_t press : {1, 0})
    {
        // The answers are first set to 1, since a default that was 0 already would hide a reset
        // that never ran. A search from position 0 that must match at 0 is a test for the prefix,
        // which picks out the five questions.
        for (const auto& key : kOptionsTouchedKeys)
            if (std::string(key[1]).rfind("DontAsk", 0) == 0)
                FDefaultPool::get()->setInt(key[0], key[1], 1);
        set("resetAlertMsg", press);
        for (const auto& key : kOptionsTouchedKeys)
        {
            if (std::string(key[1]).rfind("DontAsk", 0) == 0)
            {
                EXPECT_EQ(defaultOf(key[0], key[1]), 0) << key[1] << " after " << press;
            }
        }
    }
}

TEST_F(OptionsPageTest, HiddenInterpolationModeShowsPastTheItemsAndARefreshKeepsIt)
{
    sampler.setInterpolation(4);
    page->refreshValues();
    // Mode 4 has no item of its own and is shown as 3. The refresh must not write that 3 back, or
    // merely showing the page would change the engine's mode; only a user's edit does so.
    EXPECT_EQ(valueOf("resamplingQuality"), 3);
    EXPECT_EQ(sampler.getInterpolation(), 4);
    set("resamplingQuality", 1);
    EXPECT_EQ(sampler.getInterpolation(), 1);
}

TEST_F(OptionsPageTest, OutputRequestsGoToTheEditorAndARefusalShowsTheEngineAgain)
{
    for (const char* name : {"outputsMono", "outputsApply", "outputsCancel"})
        EXPECT_FALSE(page->getValue(name)->isEnabled()) << name;
    // Plain setValue sends no notification, so the counts only wait on the page. Apply then sends
    // them together, as mono 3, stereo 7 and surround 0.
    page->getValue("outputsStereo")->setValue(7);
    page->getValue("outputsMono")->setValue(3);
    set("outputsApply", 1);
    set("outputsReset", 1);
    ASSERT_EQ(editor->outputRequests.size(), 2u);
    EXPECT_EQ(editor->outputRequests[0], (std::vector<int32_t>{3, 7, 0}));
    EXPECT_EQ(editor->outputRequests[1], (std::vector<int32_t>{0, 2, 0}));
    // The editor refused both requests, so the page shows the engine's real count and not the 7
    // typed or the 2 from the reset.
    EXPECT_EQ(valueOf("outputsStereo"), sampler.getOutputCount(VstSampler::kStereoBuses));
}

TEST_F(OptionsPageTest, MemoryReadOutsFollowTheStatisticsAndTheDisplayChoice)
{
    page->updateMemoryDisplay();
    // In the physical display the meter shows the used share, (1000000 - 250000) / 1000000 = 75
    // percent, and the text the free part, 250000 / 1024 = 244 MB.
    EXPECT_EQ(valueOf("memoryMeter"), 75);
    EXPECT_EQ(textOf("totalMemoryFree"), "244 MB");
    // These are the same figures as in SetUp, so the change from 75 to 50 comes from the display
    // choice alone. The virtual display works on the available memory: 500000 / 1000000 is 50
    // percent, and 500000 / 1024 is 488 MB.
    writeMemInfo(1000000, 250000, 250000 + 250000);
    set("physVirtMemory", 1);
    EXPECT_TRUE(page->isDisplayingVirtualMemory());
    EXPECT_EQ(valueOf("memoryMeter"), 50);
    EXPECT_EQ(textOf("totalMemoryFree"), "488 MB");
    EXPECT_EQ(defaultOf("General", "displayVirtualMemory"), 1);

    // Once a second from the idle pass.
    writeMemInfo(1000000, 900000, 900000);
    // Half a second after the last reading the page still shows the old figure, although the file
    // has changed. At 1000 ms it reads again and gets 900000 / 1000000 = 90 percent.
    idleAt(500);
    EXPECT_EQ(valueOf("memoryMeter"), 50);
    idleAt(1000);
    EXPECT_EQ(valueOf("memoryMeter"), 90);

    AFileStreamer* streamer = pool()->getStreamer();
    ASSERT_NE(streamer, nullptr);
    EXPECT_EQ(textOf("totalBufferUsage"), std::to_string(streamer->getBufferPool()->getAllocatedCount()) + " Buffers");
    EXPECT_EQ(textOf("totalBufferFree"), "");
}

TEST_F(OptionsPageTest, MidiLearnAssignsTheSelectedRowsTargetAndIsConsumedWithoutOne)
{
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    ASSERT_NE(map, nullptr);
    const int32_t before = map->getTarget(40);
    auto learn = [this](int32_t cc, uint32_t time)
    {
        // The editor holds the learned controller until the page's idle pass takes it. Reading -1
        // afterwards shows that the page took it even where it had no row to assign, so an old
        // movement cannot land on a row selected later.
        editor->midiLearnController(0, cc, 1.0f);
        editor->drainNotifications();
        idleAt(time);
        EXPECT_EQ(editor->takeMidiLearnController(), -1) << "not consumed at " << time;
    };
    // Without a list, and with a list without selection.
    learn(40, 10);
    EXPECT_EQ(map->getTarget(40), before);
    CmRef<UView> view =
        CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("optionsPage", page.get(), nullptr));
    UMatrixView* list = page->getControllerList();
    ASSERT_NE(list, nullptr);
    FViewNode* none = nullptr;
    EXPECT_EQ(page->createView(none, nullptr), nullptr);
    // Asks for the first selected row afresh after each removal, so the loop ends with no
    // selection whatever the list started with.
    for (int32_t row = list->getFirstSelected(); row >= 0; row = list->getFirstSelected())
        list->deselectRow(row);
    learn(40, 20);
    EXPECT_EQ(map->getTarget(40), before);

    list->selectRow(3);
    learn(40, 30);
    VsMidiControllerReceiver receiver(&sampler);
    // Rows follow the receiver's order, so row 3 of the list stands for its target 3.
    const int32_t target = receiver.getTarget(3);
    // If the controller already had this target, the checks below would pass without any learning.
    ASSERT_NE(target, before);
    EXPECT_EQ(map->getTarget(40), target);
    EXPECT_EQ(map->findControllerForTarget(target), 40);

    // The list going away is forgotten.
    view = CmRef<UView>();
    // The page must not keep a pointer to the list once the view is gone; the direct call below
    // would otherwise use it.
    EXPECT_EQ(page->getControllerList(), nullptr);
    const int32_t before41 = map->getTarget(41);
    page->applyMidiLearn(41);
    EXPECT_EQ(map->getTarget(41), before41);
}

TEST_F(OptionsPageTest, PresetsCopyTheControllerMapBothWays)
{
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    ASSERT_NE(map, nullptr);
    // The target comes first and the controller second: controller 70 now drives target 5.
    map->assignController(5, 70);
    PresetEntry entry("mine", nullptr, 0);
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kStore, &entry, OptionsPageClass::kPresetCategory));
    auto* stored = dynamic_cast<VsMidiControllerPreset*>(entry.getObject());
    // Storing has put a preset object with its own copy of the assignments into the entry, which
    // is what lets it survive the reset below.
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->getTarget(70), 5);

    set("resetMidiControllers", 1);
    EXPECT_NE(map->getTarget(70), 5);
    // Clears the mark left by the earlier changes, so the check further down shows that applying
    // the preset sets it.
    map->setModified(false);
    EXPECT_TRUE(page->handlePreset(IPresetTarget::kApply, &entry, OptionsPageClass::kPresetCategory));
    EXPECT_EQ(map->getTarget(70), 5);
    EXPECT_TRUE(map->isModified());
    EXPECT_EQ(page->getSubController("presets"), static_cast<IController*>(page->getPresetController()));
}

TEST_F(OptionsPageTest, FallsBackToTheEditorsValuesAndConditions)
{
    EXPECT_EQ(page->getValue("editorOnly"), &editor->editorValue);
    EXPECT_NE(page->getValue("tuningScale"), nullptr);
    EXPECT_TRUE(page->checkCondition("isEditorCondition"));
    EXPECT_FALSE(page->checkCondition("other"));
}

TEST_F(OptionsPageTest, TuningEditorEditsLiveKeepsTheMenuAndExportsUnlessCancelled)
{
    // The file system and the selector factory are process-wide. Both are put back at the end,
    // since the file system used here is a local object that dies with the test.
    FFileSystem* previous = FFileSystem::instance;
    FNFileSystem native;
    FFileSystem::instance = &native;
    FFileSelector::Factory previousFactory = FFileSelector::setFactory(&ScriptedSaveSelector::make);
    ScriptedSaveSelector::titles.clear();
    ScriptedSaveSelector::answer = folder.at("scale.txt");
    sampler.setTuningTable(VstSampler::kTuningConcert, nullptr);
    set("tuningScale", 1);
    // A pointer to the engine's live table, which the steps read while the dialog is still open.
    double* table = sampler.getTuningTable();

    page->dialogSteps = {[table](VstTuningDialog& dialog)
                         {
                             dialog.getValue("tune60")->setFloatValue(50.0f, true);
                             // The table holds octaves: 50 cents are 50 / 1200. The division is
                             // done in float and then widened, as it must match the stored number
                             // exactly.
                             EXPECT_DOUBLE_EQ(table[60], double(50.0f / 1200.0f));
                         },
                         [](VstTuningDialog& dialog) { dialog.getValue("ok")->setValueAndNotify(1); }};
    set("tuningScale", OptionsPageClass::kOpenTuningEditorItem);
    EXPECT_EQ(page->dialogRuns, 1);
    // The item that opens the dialog is a command and not a scale, so the menu returns to the
    // scale chosen before.
    EXPECT_EQ(valueOf("tuningScale"), 1);
    EXPECT_EQ(ScriptedSaveSelector::titles, std::vector<std::string>{"Save Tuning Scale"});
    // Only key 60 was changed, so the exported text must show 50 cents there and 0 for the other
    // 127 keys.
    double cents[128] = {};
    cents[60] = 50.0;
    EXPECT_EQ(testsupport::readFileBytes(folder.at("scale.txt")), formatUserTuningText(cents));

    // Cancel keeps the live edit and asks for no file.
    page->dialogSteps = {[](VstTuningDialog& dialog) { dialog.getValue("tune61")->setFloatValue(-20.0f, true); },
                         [](VstTuningDialog& dialog) { dialog.getValue("cancel")->setValueAndNotify(1); }};
    set("tuningScale", OptionsPageClass::kOpenTuningEditorItem);
    EXPECT_DOUBLE_EQ(table[61], double(-20.0f / 1200.0f));
    // Still the one title from the first run, so the cancelled dialog never reached the save
    // selector.
    EXPECT_EQ(ScriptedSaveSelector::titles.size(), 1u);
    EXPECT_EQ(sampler.getTuningType(), VstSampler::kTuningConcert);

    FFileSelector::setFactory(previousFactory);
    FFileSystem::instance = previous;
}
