// The engine's value reports off the main thread: a mapped MIDI controller
// and host automation reach the main editor's values only on its idle
// pass, in order, each tag once; the queue under them coalesces and counts
// what it lost; the editor's load display follows the engine's peak; and
// start buffers refused for want of memory are told once.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/notification/fdependencies.h"
#include "editor/base/editorvaluechangequeue.h"
#include "editor/main/vexoraeditor.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/controls/ucontrol.h"
#include "gui/values/uvalue.h"
#include "plugin/memory/countedallocators.h"
#include "plugin/util/numericroutines.h"
#include "testsupport/allocationcounter.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplertest::EngineSampler;
using samplertest::OneEvent;

constexpr int32_t kCutoff = 7;
constexpr int32_t kCutoffTag = zoneparam::kHostIndexOffset + kCutoff;
constexpr int32_t kVolumeTag = zoneparam::kHostIndexOffset + 0;

EditorValueChange valueChange(EditorValueChange::Kind kind, int32_t tag, float value)
{
    EditorValueChange made;
    made.kind = kind;
    made.tag = tag;
    made.value = value;
    return made;
}

// A plain control bound to a value: what it read at each announcement and
// on which thread, the messages it was told and how often it asked to be
// drawn again.
class WatchingControl : public UControl
{
public:
    explicit WatchingControl(UValue* value) : UControl(FTypes::Rect(0, 0, 60, 20), "watch", value) {}
    CmObject* clone() const override { return nullptr; }
    void update(CmObject* subject, int32_t message) override
    {
        if (subject == getValue())
        {
            ++announced;
            shown = getValue()->getNormalized();
            offThread = offThread || std::this_thread::get_id() != owner;
            messages.push_back(message);
        }
        UControl::update(subject, message);
    }
    bool redrawRect(const FTypes::Rect& rect) override
    {
        ++redraws;
        return UControl::redrawRect(rect);
    }
    bool wasTold(int32_t message) const
    {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }
    int32_t announced = 0;
    float shown = -1.0f;
    bool offThread = false;
    std::thread::id owner = std::this_thread::get_id();
    std::vector<int32_t> messages;
    int32_t redraws = 0;
};

// A sampler with one selected zone and its main editor; a control watches
// the zone's cutoff proxy.
class VexoraEditorValueChanges : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sampler.createEngine();
        sampler.setBlockSize(64);
        program = sampler.getProgramPatch(0);
        zone = sampler.addZone(program, 0, 127);
        sampler.patchChanged(program, true);
        sampler.setSelectedSample(zone);
        editor = new VexoraEditor(&sampler);
        sampler.editorInterface = editor;
        control = new WatchingControl(editor->getParameterValue(kCutoffTag));
        ASSERT_NE(control->getValue(), nullptr);
    }
    void TearDown() override
    {
        control->release();
        sampler.editorInterface = nullptr;
        editor->release();
    }
    // The toolkit's idle pass to the editor, then the value changes it
    // announced delivered to the controls, as the main loop does.
    void idle()
    {
        FMessage message("Idle");
        editor->handleMessage(&message);
        FDependencies::getInstance()->deliverDeferred(nullptr);
    }
    // drainValueChanges and the delivery of what it announced.
    int32_t drain()
    {
        const int32_t applied = editor->drainValueChanges();
        FDependencies::getInstance()->deliverDeferred(nullptr);
        return applied;
    }
    // Runs body on a thread of its own while the main thread idles and, as
    // a skin being built does, makes the proxies of more zone parameters;
    // then one last pass.
    template<class Body>
    void runBesideIdle(Body body)
    {
        std::atomic<bool> done{false};
        std::thread other(
            [&]
            {
                body();
                done.store(true);
            });
        for (int32_t pass = 0; !done.load(); ++pass)
        {
            idle();
            editor->getParameterValue(zoneparam::kHostIndexOffset + 20 + pass % 200);
        }
        other.join();
        idle();
    }

    EngineSampler sampler;
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
    VexoraEditor* editor = nullptr;
    WatchingControl* control = nullptr;
};

}  // namespace

TEST(EditorValueChangeQueue, TakeKeepsEachTagsLastValueInTheOrderTagsLastChanged)
{
    using K = EditorValueChange::Kind;
    EditorValueChangeQueue queue;
    std::vector<EditorValueChange> taken{valueChange(K::kParameter, 1, 0.0f)};
    EXPECT_FALSE(queue.take(taken));
    EXPECT_TRUE(taken.empty());

    // A parameter and a quick control of the same number are two tags; a
    // negative tag survives the packing.
    for (const EditorValueChange& pushed :
         {valueChange(K::kParameter, 135, 0.1f), valueChange(K::kParameter, 128, 0.2f),
          valueChange(K::kQuickControl, 135, 0.3f), valueChange(K::kParameter, 135, 0.4f),
          valueChange(K::kParameter, -5, 0.5f), valueChange(K::kParameter, 3919, 0.6f),
          valueChange(K::kParameter, 128, 0.7f)})
        queue.push(pushed);
    ASSERT_TRUE(queue.take(taken));
    const std::vector<EditorValueChange> expected{
        valueChange(K::kQuickControl, 135, 0.3f), valueChange(K::kParameter, 135, 0.4f),
        valueChange(K::kParameter, -5, 0.5f), valueChange(K::kParameter, 3919, 0.6f),
        valueChange(K::kParameter, 128, 0.7f)};
    EXPECT_EQ(taken, expected);
    EXPECT_FALSE(queue.take(taken));
    EXPECT_EQ(queue.getDroppedCount(), 0u);
}

TEST(EditorValueChangeQueue, AnOverfullRingKeepsTheNewestAndCountsTheRest)
{
    EditorValueChangeQueue queue;
    const int32_t pushed = int32_t(EditorValueChangeQueue::kCapacity) + 10;
    {
        orvtest::AllocationCounter counter;
        for (int32_t i = 0; i < pushed; ++i)
            queue.push(valueChange(EditorValueChange::kParameter, i, float(i)));
        EXPECT_EQ(counter.stop(), 0u) << "pushing allocates nothing";
    }
    std::vector<EditorValueChange> taken;
    ASSERT_TRUE(queue.take(taken));
    ASSERT_EQ(taken.size(), size_t(EditorValueChangeQueue::kCapacity));
    EXPECT_EQ(taken.front().tag, 10);
    EXPECT_EQ(taken.back().tag, pushed - 1);
    EXPECT_EQ(queue.getDroppedCount(), 10u);
}

TEST_F(VexoraEditorValueChanges, OffThreadReportsWaitForTheIdlePassAndApplyOncePerTag)
{
    // Reports from another thread touch nothing until the idle pass.
    std::thread other(
        [&]
        {
            editor->parameterChanged(kCutoffTag, 0.1f, 0.1f, false);
            editor->parameterChanged(kVolumeTag, 0.2f, 0.2f, false);
            editor->parameterChanged(kCutoffTag, 0.3f, 0.3f, false);
        });
    other.join();
    EXPECT_EQ(control->announced, 0);
    EXPECT_EQ(drain(), 2) << "cutoff once, volume once";
    EXPECT_EQ(control->announced, 1);
    EXPECT_EQ(drain(), 0);

    // On the main thread a report applies at once, after what waited.
    std::thread([&] { editor->parameterChanged(kCutoffTag, 0.5f, 0.5f, false); }).join();
    editor->parameterChanged(kCutoffTag, 0.6f, 0.6f, false);
    FDependencies::getInstance()->deliverDeferred(nullptr);
    EXPECT_GE(control->announced, 2) << "deferred announcements of one value may merge";
    EXPECT_FALSE(control->offThread);

    // Lost reports: every proxy reads the engine again.
    std::thread(
        [&]
        {
            for (uint32_t i = 0; i < EditorValueChangeQueue::kCapacity + 1; ++i)
                editor->parameterChanged(kVolumeTag, 0.5f, 0.5f, false);
        })
        .join();
    const int32_t before = control->announced;
    editor->drainNotifications();
    FDependencies::getInstance()->deliverDeferred(nullptr);
    EXPECT_EQ(editor->getDroppedValueChangeCount(), 1u);
    EXPECT_EQ(control->announced, before + 1);
}

TEST_F(VexoraEditorValueChanges, WhatTheEngineChangesRedrawsTheControlsOfTheValue)
{
    VstSample* other = sampler.addZone(program, 0, 127);
    sampler.patchChanged(program, true);
    sampler.setSelectedSample(zone);
    const struct
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"the engine sets the zone parameter", [&] { sampler.setParameter(kCutoffTag, 0.25f); }},
        {"reports were lost",
         [&]
         {
             std::thread(
                 [&]
                 {
                     for (uint32_t i = 0; i < EditorValueChangeQueue::kCapacity + 1; ++i)
                         editor->parameterChanged(kVolumeTag, 0.5f, 0.5f, false);
                 })
                 .join();
             editor->drainNotifications();
         }},
        {"another zone is selected for editing", [&] { ASSERT_TRUE(sampler.setSelectedSample(other)); }},
    };
    for (const auto& c : cases)
    {
        CmRef<WatchingControl> plain =
            CmRef<WatchingControl>::adopt(new WatchingControl(editor->getParameterValue(kCutoffTag)));
        c.change();
        FDependencies::getInstance()->deliverDeferred(nullptr);
        EXPECT_TRUE(plain->wasTold(UValue::kChanged)) << c.what;
        EXPECT_GT(plain->redraws, 0) << c.what;
    }
}

TEST_F(VexoraEditorValueChanges, ControllerSweepsOnTheAudioThreadShowTheLastValueSent)
{
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getTarget(74), kCutoff);
    constexpr int32_t kSweeps = 6;
    int32_t last = -1;
    runBesideIdle(
        [&]
        {
            std::vector<float> left(64), right(64);
            float* outputs[2] = {left.data(), right.data()};
            OneEvent cc(0xB0, 74, 0);
            for (int32_t sweep = 0; sweep < kSweeps; ++sweep)
                for (int32_t step = 0; step < 128; ++step)
                {
                    // Up, then down, ending on 37.
                    const int32_t value = sweep % 2 == 0 ? step : 127 - step;
                    last = sweep == kSweeps - 1 && step == 127 ? 37 : value;
                    cc.event.midiData[2] = uint8_t(last);
                    sampler.processEvents(&cc.list);
                    sampler.clearAndProcess(outputs, 64);
                }
        });
    EXPECT_GT(control->announced, 0);
    EXPECT_FALSE(control->offThread);
    EXPECT_FLOAT_EQ(control->shown, rangeToNormalized(last, 0, 127));
    EXPECT_FLOAT_EQ(zone->getParameter(kCutoff), rangeToNormalized(last, 0, 127));
}

TEST_F(VexoraEditorValueChanges, HostAutomationFromASecondThreadShowsTheLastValueSet)
{
    float last = 0.0f;
    runBesideIdle(
        [&]
        {
            for (int32_t i = 0; i <= 3000; ++i)
            {
                last = float(i % 1000) / 1000.0f;
                sampler.setParameter(kCutoffTag, last);
            }
        });
    EXPECT_GT(control->announced, 0);
    EXPECT_FALSE(control->offThread);
    EXPECT_FLOAT_EQ(control->shown, last);
}

TEST(VexoraEditorPeak, PerformancePeakFollowsADenseRenderAndFallsBack)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("long.wav"), 200000, 2);
    EngineSampler sampler;
    sampler.openWithFileZone(folder.at("long.wav"), 256);
    auto* editor = new VexoraEditor(&sampler);
    sampler.editorInterface = editor;
    ASSERT_TRUE(editor->createCoreValues());
    // 40 us per voice against a block of 256 / 44100 s.
    samplertest::VoiceCostClock clock(&sampler, 40e3);
    std::vector<float> left(256), right(256);
    float* outputs[2] = {left.data(), right.data()};
    auto render = [&](int32_t blocks)
    {
        for (int32_t b = 0; b < blocks; ++b)
            sampler.clearAndProcess(outputs, 256);
    };
    auto shown = [&]
    {
        editor->updateStatus();
        return editor->getEditorValues().getFloatByName("PerformancePeak");
    };
    const double blockNanoseconds = 256.0 / 44100.0 * 1e9;

    render(2);
    EXPECT_FLOAT_EQ(shown(), 0.0f);
    // Eight voices, then a dense chord of twenty: the display rises.
    for (int32_t key = 60; key < 68; ++key)
        sampler.queueNote(0, key, 100, true);
    render(3);
    const float sparse = shown();
    EXPECT_NEAR(sparse, 100.0 * 8 * 40e3 / blockNanoseconds, 0.01);
    for (int32_t key = 40; key < 52; ++key)
        sampler.queueNote(0, key, 100, true);
    render(3);
    const float dense = shown();
    EXPECT_GT(dense, sparse);
    // Every note let go: once the voices are gone the display falls back,
    // and with no block since the last refresh it shows 0.
    for (int32_t key = 40; key < 68; ++key)
        sampler.queueNote(0, key, 0, false);
    render(400);
    shown();
    render(2);
    EXPECT_LT(shown(), dense);
    EXPECT_FLOAT_EQ(shown(), 0.0f);

    sampler.editorInterface = nullptr;
    editor->release();
}

namespace
{

// A main editor that counts its memory warnings instead of posting them.
class WarningCountingEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    int32_t warnings = 0;

protected:
    void showMemoryWarning() override { ++warnings; }
};

// The host's free memory as the test sets it, and the warning's
// once-per-process mark, put back afterwards.
struct LowMemoryScope
{
    explicit LowMemoryScope(int64_t freeBytes) : shown(VexoraEditor::wasMemoryWarningShown())
    {
        countedmemory::setFreeMemoryOverride(freeBytes);
        VexoraEditor::setMemoryWarningShown(false);
    }
    ~LowMemoryScope()
    {
        countedmemory::setFreeMemoryOverride(-1);
        VexoraEditor::setMemoryWarningShown(shown);
        VstSamplesPool::takeLowMemoryNotice();
    }
    bool shown;
};

}  // namespace

TEST(VexoraEditorStatus, StartBuffersRefusedAfterAPreloadChangeAreToldOnce)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 200000, 2);
    zonetest::writeWave(folder.at("b.wav"), 200000, 2);
    EngineSampler sampler;
    sampler.open();
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSample* zones[] = {sampler.addFileZone(program, folder.at("a.wav")),
                          sampler.addFileZone(program, folder.at("b.wav"))};
    sampler.patchChanged(program, true);
    for (VstSample* zone : zones)
        ASSERT_TRUE(zone->isLoaded());
    auto* editor = new WarningCountingEditor(&sampler);
    sampler.editorInterface = editor;
    ASSERT_TRUE(editor->createCoreValues());
    VstSamplesPool* pool = sampler.getSamplesPool();
    {
        // Less free memory than one zone's start buffer of three seconds.
        LowMemoryScope scope(100000);
        pool->setPreloadTime(3.0, false);
        editor->updateStatus();
        editor->updateStatus();
        EXPECT_EQ(editor->warnings, 1);
        EXPECT_TRUE(VexoraEditor::wasMemoryWarningShown());

        // Each preload change arms the notice again; the editor warns once
        // in the process.
        pool->setPreloadTime(4.0, false);
        EXPECT_TRUE(VstSamplesPool::takeLowMemoryNotice());
        EXPECT_FALSE(VstSamplesPool::takeLowMemoryNotice());
    }
    {
        // Enough memory: nothing to tell.
        LowMemoryScope scope(int64_t(1) << 40);
        pool->setPreloadTime(5.0, false);
        EXPECT_FALSE(VstSamplesPool::takeLowMemoryNotice());
        editor->updateStatus();
        EXPECT_EQ(editor->warnings, 1);
    }
    sampler.editorInterface = nullptr;
    editor->release();
}
