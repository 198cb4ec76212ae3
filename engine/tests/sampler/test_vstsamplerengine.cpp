// The sampler's engine: creation and destruction, the block road with the
// editor's queue and pending pedal, clearAndProcess, host tempo, the main
// road from MIDI to sound through the plug-in interface, and no allocation
// on the audio thread (mapped MIDI controllers included).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "io/settings/defaults/fdefaultpool.h"
#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/samplervoices/engineconstants.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "plugin/memory/countedallocators.h"
#include "testsupport/allocationcounter.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplertest::EngineSampler;
using samplertest::RecordingEditor;

struct LiveCounts
{
    int32_t objects, blocks, arrays, byteArrays;
    static LiveCounts now()
    {
        return {countedmemory::liveObjects.load(), countedmemory::liveBlocks.load(), countedmemory::liveArrays.load(),
                countedmemory::liveByteArrays.load()};
    }
    bool operator==(const LiveCounts&) const = default;
};

// Sets General keys of the defaults store for a test and removes the group
// afterwards.
class GeneralDefaults
{
public:
    GeneralDefaults(int32_t curve, int32_t ignore)
    {
        FDefaultPool::get()->setInt("General", "Midi Volume Curve", curve);
        FDefaultPool::get()->setInt("General", "Ignore Midi Program Change", ignore);
    }
    ~GeneralDefaults() { FDefaultPool::get()->removeGroup("General", 0); }
};

TEST(SamplerEngine, CreationBuildsTheTreeAndTakesTheDefaultsStoreSettings)
{
    const GeneralDefaults defaults(2, 1);
    EngineSampler sampler;
    RecordingEditor editor;
    sampler.editorInterface = &editor;
    sampler.createEngine();

    ASSERT_NE(sampler.getRootPatch(), nullptr);
    EXPECT_STREQ(sampler.getRootPatch()->getNameText(), "ROOT PATCH");
    ASSERT_EQ(sampler.getRootPatch()->getChildCount(), VstSampler::kProgramCount);
    for (int32_t i = 0; i < VstSampler::kProgramCount; ++i)
    {
        VstSamplerPatch* program = sampler.getProgramPatch(i);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program, sampler.getRootPatch()->getChild(i));
        EXPECT_EQ(program->getProgram(), program) << "slot " << i << " is a program";
        EXPECT_EQ(std::string(program->getNameText()), "Program " + std::to_string(i + 1));
    }
    EXPECT_EQ(sampler.getCurrentPatch(), sampler.getProgramPatch(0));
    EXPECT_STREQ(sampler.getBankName(), "Orvelune");
    EXPECT_FALSE(sampler.takeNameChangedFlag());
    ASSERT_NE(sampler.getVoices(), nullptr);
    EXPECT_EQ(sampler.getVoices()->voiceCount, VstSampler::kVoiceCount);
    EXPECT_EQ(sampler.getVoices()->volumeCurveType, 2);
    EXPECT_EQ(sampler.getVoices()->ignoreProgramChange, 1);
    EXPECT_EQ(sampler.getVoices()->getChannelPatch(false), sampler.getProgramPatch(0));
    // Default options: editor, full-quality export and controllers on.
    EXPECT_EQ(sampler.getOptionBits(), VstSampler::kOptionEditor | VstSampler::kOptionFullQualityExport |
                                           VstSampler::kOptionReceiveMidiController |
                                           VstSampler::kOptionIgnoreProgramChange);
    // The editor hears of the channel and then of the program.
    ASSERT_GE(editor.updates.size(), 2u);
    EXPECT_EQ(editor.updates[editor.updates.size() - 2], IVsEditor::kSelectedChannelChanged);
    EXPECT_EQ(editor.updates.back(), IVsEditor::kCurrentProgramChanged);
    // Equal temperament until a table is chosen.
    EXPECT_EQ(sampler.getTuningValue(60), 0.0);
}

TEST(SamplerEngine, WithoutStoredSettingsTheVolumeCurveIsCubic)
{
    FDefaultPool::get()->removeGroup("General", 0);
    EngineSampler sampler;
    sampler.createEngine();
    EXPECT_EQ(sampler.getVoices()->volumeCurveType, 3);
    EXPECT_EQ(sampler.getVoices()->ignoreProgramChange, 0);
}

TEST(SamplerEngine, DestructionGivesBackEverythingCreationCounted)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 4000, 1);
    EngineSampler sampler;
    const LiveCounts before = LiveCounts::now();
    for (int round = 0; round < 2; ++round)
    {
        sampler.createEngine();
        // Zones, a folder, a playing preview and a prepared one.
        VstSample* zone = sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
        EXPECT_TRUE(zone->openSampleFile(false));
        sampler.addZone(sampler.getProgramPatch(3)->addChildFolder(), 10, 20);
        const float data[4] = {1, 2, 3, 4};
        EXPECT_TRUE(sampler.setPreviewData(data, 2, 0, 0, 2, 1.0f, true));
        ASSERT_NE(sampler.preparePreviewBuffer(8), nullptr);
        sampler.destroyEngine();
        EXPECT_EQ(LiveCounts::now(), before) << "round " << round;
        EXPECT_EQ(sampler.getRootPatch(), nullptr);
        EXPECT_EQ(sampler.getProgramPatch(0), nullptr);
    }
    // Destroying without an engine does nothing.
    sampler.destroyEngine();
    EXPECT_EQ(LiveCounts::now(), before);
}

TEST(SamplerEngine, OpeningAgainKeepsTheEngineAndItsPrograms)
{
    EngineSampler sampler;
    sampler.open();
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    sampler.addZone(program, 0, 127);
    sampler.open();
    EXPECT_EQ(sampler.getProgramPatch(0), program);
    EXPECT_EQ(program->getSampleCount(), 1);
}

}  // namespace

// --- The block road.

// Fills outputs through clearAndProcess and tells the total magnitude.
struct Block
{
    explicit Block(int32_t frames, int32_t channels = 2) : data(size_t(channels), std::vector<float>(size_t(frames)))
    {
        for (auto& channel : data)
            pointers.push_back(channel.data());
    }
    double magnitude(size_t channel) const
    {
        double sum = 0.0;
        for (float v : data[channel])
            sum += std::fabs(double(v));
        return sum;
    }
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
};

// Plays key 60 at velocity 100 on a fresh zone over a file of `channels`
// channels, through the plug-in's MIDI and render calls, at offset 64 of
// the first block of 256 frames.
void playThroughThePlugIn(uint16_t channels)
{
    SCOPED_TRACE(channels == 1 ? "one-channel file" : "two-channel file");
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 20000, channels);
    EngineSampler sampler;
    sampler.open();
    sampler.setBlockSize(256);
    VstSample* zone = sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
    sampler.patchChanged(sampler.getProgramPatch(0), true);
    ASSERT_TRUE(zone->isLoaded());

    // The host's buffers, handed over as an Audio Unit buffer list.
    Block first(256);
    AudioBuffer buffers[2];
    for (size_t i = 0; i < 2; ++i)
    {
        buffers[i].data = first.data[i].data();
        buffers[i].dataByteSize = 256 * sizeof(float);
    }
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers = buffers;
    ASSERT_EQ(sampler.HandleMidiEvent(0x90, 0, 60, 100, 64), 0);
    sampler.processBufferLists(0, nullptr, &list, 256);
    for (size_t bus = 0; bus < 2; ++bus)
    {
        double before = 0.0, after = 0.0;
        for (size_t i = 0; i < 256; ++i)
            (i < 64 ? before : after) += std::fabs(double(first.data[bus][i]));
        EXPECT_EQ(before, 0.0) << "bus " << bus << " sounds before the note's offset";
        EXPECT_GT(after, 0.0) << "bus " << bus;
        EXPECT_TRUE(std::isfinite(after));
    }
    ASSERT_EQ(sampler.HandleMidiEvent(0x80, 0, 60, 0, 0), 0);
    // The release ends within a few seconds.
    Block block(256);
    bool silent = false;
    for (int i = 0; i < 2000 && !silent; ++i)
    {
        for (size_t c = 0; c < 2; ++c)
            buffers[c].data = block.data[c].data();
        sampler.processBufferLists(0, nullptr, &list, 256);
        silent = block.magnitude(0) == 0.0 && block.magnitude(1) == 0.0 && sampler.getVoices()->activeCount == 0;
    }
    EXPECT_TRUE(silent);
}

TEST(SamplerEngine, NoteThroughThePlugInSoundsFromItsOffsetAndEndsAfterRelease)
{
    playThroughThePlugIn(1);
    playThroughThePlugIn(2);
}

// Gives program 0 a zone (no file) over every key; the voice pool.
VstSamplerVoices* withZoneOnEveryKey(EngineSampler& sampler)
{
    sampler.addZone(sampler.getProgramPatch(0), 0, 127);
    sampler.patchChanged(sampler.getProgramPatch(0), true);
    return sampler.getVoices();
}

TEST(SamplerEngine, QueuedEditorEventsPlayInOrderClampedAndAtMost128)
{
    EngineSampler sampler;
    sampler.createEngine();
    VstSamplerVoices* voices = withZoneOnEveryKey(sampler);

    // Key 200 plays as 127 and velocity 0 as 1.
    sampler.queueNote(0, 200, 0, true);
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), 1);
    Block block(64);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), 0);
    EXPECT_EQ(voices->noteVelocity[0][127], 1);
    // A note on and a note off of one block play in that order; the note
    // off's velocity / 127 is the release velocity.
    sampler.queueNote(0, 5, 100, true);
    sampler.queueNote(0, 5, 90, false);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(voices->keyDown[0][0] & (1u << 5), 0u) << "the note off came last";
    EXPECT_DOUBLE_EQ(voices->releaseVelocity, 90.0 / 127.0);

    // A controller record, clamped.
    sampler.queueController(0, 300, -5);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(voices->controllerValues[0][127], 0);

    // 128 records wait at most; the 129th is dropped.
    for (int32_t i = 0; i < 129; ++i)
        sampler.queueNote(0, i % 128, 100, false);
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), EditorEventQueue::kCapacity);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), 0);
}

TEST(SamplerEngine, PendingPedalPlaysOnceAndANewerOneReplacesIt)
{
    EngineSampler sampler;
    sampler.createEngine();
    VstSamplerVoices* voices = sampler.getVoices();
    Block block(64);
    sampler.queuePedal(0, VstSampler::kSustainPedal, true);
    sampler.queuePedal(0, VstSampler::kSostenutoPedal, true);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(voices->sustainDown[0], 0) << "the sostenuto pedal replaced the sustain pedal";
    EXPECT_EQ(voices->sostenutoDown[0], 1);
    voices->sostenutoDown[0] = 0;
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(voices->sostenutoDown[0], 0) << "played once";
}

namespace
{

// Records the controllers MIDI learn hands to the editor.
class ControllerRecordingEditor : public RecordingEditor
{
public:
    void midiLearnController(int32_t, int32_t controller, float) override { learned.push_back(controller); }
    std::vector<int32_t> learned;
};

}  // namespace

TEST(SamplerEngine, EditorNotesAndPedalsReachTheVoicesAsPlayed)
{
    ControllerRecordingEditor editor;
    EngineSampler sampler;
    sampler.editorInterface = &editor;
    sampler.createEngine();
    VstSamplerVoices* voices = withZoneOnEveryKey(sampler);
    // A square velocity curve and a soft pedal shape the velocities of
    // MIDI input only; MIDI learn listens to controllers only.
    voices->setChannelVelocityCurve(0, 2, nullptr);
    sampler.setMidiLearn(true);
    Block block(64);
    sampler.queuePedal(0, VstSampler::kSoftPedal, true);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(voices->softDown[0], 1);
    sampler.queuePedal(0, VstSampler::kSustainPedal, true);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(voices->sustainDown[0], 1);

    sampler.queueNote(0, 60, 64, true);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(voices->noteVelocity[0][60], 64);
    sampler.queueNote(0, 60, 90, false);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_DOUBLE_EQ(voices->releaseVelocity, 90.0 / 127.0);
    EXPECT_TRUE(editor.learned.empty()) << "learned controller " << editor.learned.front();

    // A controller from the editor is still one; the editor's wheel is the
    // wheel, not controller 1.
    sampler.queueController(0, 20, 100);
    sampler.queueModWheel(0, 90);
    sampler.clearAndProcess(block.pointers.data(), 64);
    EXPECT_EQ(editor.learned, std::vector<int32_t>{20});
    EXPECT_EQ(voices->controllerValues[0][20], 100);
    EXPECT_DOUBLE_EQ(voices->channelModWheel[0], voices->unitTable[90]);
    EXPECT_EQ(voices->controllerValues[0][1], 0);
}

TEST(SamplerEngine, ClearAndProcessZeroesOnlyTheOutputsItIsGiven)
{
    EngineSampler sampler;
    sampler.setNumOutputs(3);
    sampler.createEngine();
    std::vector<float> first(32, 7.0f), third(32, 7.0f), kept(32, 7.0f);
    float* outputs[3] = {first.data(), nullptr, third.data()};
    sampler.clearAndProcess(outputs, 32);
    EXPECT_EQ(first, std::vector<float>(32, 0.0f));
    EXPECT_EQ(third, std::vector<float>(32, 0.0f));
    EXPECT_EQ(kept, std::vector<float>(32, 7.0f));
}

// A chord through the plug-in's MIDI and render calls: three keys struck at
// frame 37 of a stereo zone and held, rendered in calls of at most `call`
// frames with `announced` as the block size. As the host does, a call also
// ends where an event falls, and the event opens the next one. Every call's
// buffers run on past its frames with a pattern that must survive the call.
std::vector<float> renderChord(const std::string& wave, int32_t announced, int32_t call, int32_t total)
{
    EngineSampler sampler;
    // Offline: every block waits for the disk streamer, as a bounce does.
    sampler.level = VstSampler::kOfflineLevel;
    sampler.open();
    sampler.setBlockSize(announced);
    VstSample* zone = sampler.addFileZone(sampler.getProgramPatch(0), wave);
    // Key 60 plays the file at its own pitch: every key sounds to the end.
    zone->rootKey = 60;
    sampler.patchChanged(sampler.getProgramPatch(0), true);
    EXPECT_TRUE(zone->isLoaded());
    const struct
    {
        int32_t frame;
        uint8_t status, key, velocity;
    } events[] = {{37, 0x90, 60, 100}, {37, 0x90, 64, 90}, {37, 0x90, 67, 80}};
    constexpr int32_t kGuard = 64;
    constexpr float kPattern = -1234.5f;
    std::vector<float> left(size_t(call + kGuard)), right(size_t(call + kGuard));
    AudioBuffer buffers[2] = {{1, uint32_t(call * sizeof(float)), left.data()},
                              {1, uint32_t(call * sizeof(float)), right.data()}};
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers = buffers;
    std::vector<float> rendered;
    for (int32_t start = 0, n = 0; start < total; start += n)
    {
        n = std::min(call, total - start);
        for (const auto& e : events)
            if (e.frame == start)
            {
                EXPECT_EQ(sampler.HandleMidiEvent(e.status, 0, e.key, e.velocity, 0), 0);
            }
            else if (e.frame > start)
                n = std::min(n, e.frame - start);
        std::fill(left.begin(), left.end(), kPattern);
        std::fill(right.begin(), right.end(), kPattern);
        sampler.processBufferLists(0, nullptr, &list, n);
        for (int32_t i = n; i < call + kGuard; ++i)
            if (left[size_t(i)] != kPattern || right[size_t(i)] != kPattern)
            {
                ADD_FAILURE() << "a call of " << n << " frames wrote frame " << i;
                return {};
            }
        for (int32_t i = 0; i < n; ++i)
            rendered.insert(rendered.end(), {left[size_t(i)], right[size_t(i)]});
    }
    return rendered;
}

TEST(SamplerEngine, EveryCallSizeRendersTheSamplesOfSmallCalls)
{
    // Voices that play side by side split their blocks where their
    // anti-denormal sign changes, every 4096 frames of their own: calls
    // longer than that split them twice. Calls above the block size the
    // engine was made for are rendered in pieces of it.
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("long.wav"), 60000, 2);
    constexpr int32_t kTotal = 30000;
    const std::vector<float> reference = renderChord(folder.at("long.wav"), 512, 512, kTotal);
    ASSERT_EQ(reference.size(), size_t(2 * kTotal));
    const struct
    {
        int32_t announced, call;
    } cases[] = {{8192, 8192}, {8192, 8000}, {8192, 4500}, {8192, 1}, {4096, 4096}, {256, 6000}, {512, 8192}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "block size " << c.announced << ", calls of " << c.call);
        const std::vector<float> rendered = renderChord(folder.at("long.wav"), c.announced, c.call, kTotal);
        ASSERT_EQ(rendered.size(), reference.size());
        const auto differs = std::mismatch(rendered.begin(), rendered.end(), reference.begin(),
                                           [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        EXPECT_TRUE(differs.first == rendered.end())
            << "first different frame " << (differs.first - rendered.begin()) / 2;
    }
}

TEST(SamplerEngine, PerformancePeakIsTheHighestBlockLoadSinceTheLastTake)
{
    static_assert(std::atomic<double>::is_always_lock_free);
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("long.wav"), 200000, 2);
    EngineSampler sampler;
    sampler.openWithFileZone(folder.at("long.wav"), 256);
    // 50 us per voice against a block of 256 / 44100 s.
    samplertest::VoiceCostClock clock(&sampler, 50e3);
    const double blockNanoseconds = 256.0 / 44100.0 * 1e9;
    Block block(256);
    auto render = [&](int32_t blocks)
    {
        for (int32_t b = 0; b < blocks; ++b)
            sampler.clearAndProcess(block.pointers.data(), 256);
    };

    EXPECT_EQ(sampler.takePerformancePeak(), 0.0);
    render(3);
    EXPECT_EQ(sampler.takePerformancePeak(), 0.0) << "a silent engine costs nothing here";

    // A chord: 12 voices from the second block on.
    for (int32_t key = 60; key < 72; ++key)
        sampler.queueNote(0, key, 100, true);
    render(4);
    ASSERT_EQ(sampler.getVoices()->activeCount, 12);
    EXPECT_NEAR(sampler.takePerformancePeak(), 12 * 50e3 / blockNanoseconds, 1e-9);
    EXPECT_EQ(sampler.takePerformancePeak(), 0.0) << "taking the peak resets it";

    // More voices than a block's time can carry: held at 1.
    clock.setCostPerVoice(blockNanoseconds);
    render(1);
    EXPECT_EQ(sampler.takePerformancePeak(), 1.0);
}

TEST(SamplerEngine, TempoComesFromTheHostOnlyWhenItHasOne)
{
    EngineSampler sampler;
    sampler.createEngine();
    double position = -1.0;
    EXPECT_EQ(sampler.getTempo(&position), 120.0) << "before any event delivery";
    EXPECT_EQ(position, 0.0);
    MidiEventList none;
    const struct
    {
        double tempo;
        double ppq;
        bool ignoreHost;
        double expectedTempo;
        double expectedPosition;
    } cases[] = {
        {0.0, 8.0, false, 120.0, 0.0},
        {96.0, 8.0, false, 96.0, 8.0},
        {96.0, 8.0, true, 120.0, 0.0},
    };
    for (const auto& c : cases)
    {
        sampler.hostTimeRecord.tempo = c.tempo;
        sampler.hostTimeRecord.ppqPos = c.ppq;
        sampler.forceInternalTempo = c.ignoreHost ? 1 : 0;
        EXPECT_EQ(sampler.processEvents(&none), 1);
        position = -1.0;
        EXPECT_EQ(sampler.getTempo(&position), c.expectedTempo) << c.tempo;
        EXPECT_EQ(position, c.expectedPosition) << c.tempo;
    }
}

// --- The preview player.

TEST(SamplerPreview, StartPastTheEndMixesNothingAndALoopRestarts)
{
    EngineSampler sampler;
    sampler.createEngine();
    float* buffer = sampler.preparePreviewBuffer(300);
    ASSERT_NE(buffer, nullptr);
    for (int32_t i = 0; i < 300; ++i)
        buffer[i] = float(i);
    Block block(10);

    sampler.playPreparedPreview(1, 300, 0, 0);
    sampler.clearAndProcess(block.pointers.data(), 10);
    EXPECT_EQ(block.magnitude(0), 0.0);
    EXPECT_EQ(sampler.getPreviewPosition(), 300) << "the position is kept";

    sampler.playPreparedPreview(1, 250, 100, 200);
    sampler.clearAndProcess(block.pointers.data(), 10);
    EXPECT_EQ(block.data[0][0], 100.0f);
    EXPECT_EQ(block.data[1][9], 109.0f);
    EXPECT_EQ(sampler.getPreviewPosition(), 110);

    // The loop end wraps inside a block too.
    sampler.playPreparedPreview(1, 195, 100, 200);
    sampler.clearAndProcess(block.pointers.data(), 10);
    EXPECT_EQ(block.data[0][4], 199.0f);
    EXPECT_EQ(block.data[0][5], 100.0f);

    // Stereo frames: the first value left, the second right.
    const float stereo[4] = {1.0f, -1.0f, 2.0f, -2.0f};
    ASSERT_TRUE(sampler.setPreviewData(stereo, 2, 0, 0, 2, 0.5f, false));
    sampler.clearAndProcess(block.pointers.data(), 10);
    EXPECT_EQ(block.data[0][0], 0.5f);
    EXPECT_EQ(block.data[1][1], -1.0f);
    EXPECT_EQ(block.data[0][2], 0.0f) << "not looping: silence after the end";
    EXPECT_FALSE(sampler.setPreviewData(stereo, 2, 0, 0, 0, 1.0f, false));
    EXPECT_FALSE(sampler.isPreviewPlaying());
}

TEST(SamplerPreview, EveryOrderOfTheBufferOperationsIsSafe)
{
    // 0 prepare, 1 play prepared (stereo), 2 stop, 3 release prepared,
    // 4 a zone-less data preview; a block renders after each step.
    std::vector<int> steps = {0, 1, 2, 3};
    const LiveCounts before = LiveCounts::now();
    do
    {
        for (int extra = 0; extra < 2; ++extra)
        {
            EngineSampler sampler;
            sampler.createEngine();
            Block block(64);
            std::vector<int> order = steps;
            if (extra)
                order.insert(order.begin() + 1, 4);
            for (int step : order)
            {
                switch (step)
                {
                    case 0:
                        if (float* buffer = sampler.preparePreviewBuffer(101))
                            std::fill(buffer, buffer + 101, 0.25f);
                        break;
                    case 1:
                        sampler.playPreparedPreview(2, 0, 0, 0);
                        break;
                    case 2:
                        sampler.stopPreview();
                        break;
                    case 3:
                        sampler.releasePreparedPreview();
                        break;
                    default:
                    {
                        const float data[6] = {1, 2, 3, 4, 5, 6};
                        sampler.setPreviewData(data, 1, 0, 0, 6, 1.0f, true);
                        break;
                    }
                }
                for (int i = 0; i < 3; ++i)
                    sampler.clearAndProcess(block.pointers.data(), 64);
            }
        }
    } while (std::next_permutation(steps.begin(), steps.end()));
    EXPECT_EQ(LiveCounts::now(), before);
}

TEST(SamplerPreview, ZonePreviewReadsTheZonesFileWithItsGain)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 500, 2);
    EngineSampler sampler;
    sampler.createEngine();
    VstSample* zone = sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
    ASSERT_TRUE(zone->openSampleFile(false));
    EXPECT_FALSE(sampler.loadZonePreview(nullptr, 1.0f, false));
    ASSERT_TRUE(sampler.loadZonePreview(zone, 2.0f, false));
    Block block(4);
    sampler.clearAndProcess(block.pointers.data(), 4);
    // The fixture's samples count up from 0, left and right interleaved.
    EXPECT_EQ(block.data[0][0], 0.0f);
    EXPECT_NEAR(block.data[1][0], 2.0f / 32768.0f, 1e-7);
    EXPECT_NEAR(block.data[0][1], 4.0f / 32768.0f, 1e-7);
}

// --- Real time.

TEST(SamplerEngine, BlocksWithEditorNotesPedalsAndAPreviewAllocateNothing)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 20000, 2);
    EngineSampler sampler;
    sampler.scriptedHostTime = false;
    sampler.open();
    sampler.setBlockSize(128);
    sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
    sampler.patchChanged(sampler.getProgramPatch(0), true);
    float* buffer = sampler.preparePreviewBuffer(2000);
    ASSERT_NE(buffer, nullptr);
    std::fill(buffer, buffer + 2000, 0.1f);
    sampler.playPreparedPreview(2, 0, 0, 1000);
    // Controller 30 drives quick control 1 (the zones' volume); 74 and 90
    // drive Cutoff and Tune Fine by the default map.
    VsUserParam* quick = sampler.getProgramPatch(0)->getUserParamSet(true)->getEntry(0);
    quick->target = 0;
    quick->slot = 0x0001;
    VstSampler::getControllerMap()->assignController(10000, 30);
    Block block(128);
    samplertest::OneEvent note(0x90, 64, 90);
    samplertest::OneEvent controller(0xB0, 74, 0);
    const uint8_t controllers[3] = {74, 90, 30};
    // Warm up.
    sampler.processEvents(&note.list);
    sampler.processEvents(&controller.list);
    sampler.clearAndProcess(block.pointers.data(), 128);

    orvtest::AllocationCounter counter;
    for (int i = 0; i < 1000; ++i)
    {
        sampler.queueNote(0, 40 + i % 40, 100, (i & 1) == 0);
        if (i % 50 == 0)
            sampler.queuePedal(0, VstSampler::kSustainPedal, (i / 50) % 2 == 0);
        note.event.midiData[0] = (i & 1) ? 0x80 : 0x90;
        sampler.processEvents(&note.list);
        controller.event.midiData[1] = controllers[i % 3];
        controller.event.midiData[2] = uint8_t(i % 128);
        sampler.processEvents(&controller.list);
        sampler.clearAndProcess(block.pointers.data(), 128);
    }
    EXPECT_EQ(counter.stop(), 0u);
    EXPECT_TRUE(sampler.isPreviewPlaying());
}

// --- Suspend, resume and the voices' host answers.

TEST(SamplerEngine, SuspendAndResumeStopEverythingAndTellTheEditor)
{
    EngineSampler sampler;
    RecordingEditor editor;
    sampler.editorInterface = &editor;
    sampler.createEngine();
    VstSamplerVoices* voices = withZoneOnEveryKey(sampler);
    voices->noteOn(0, 60, 100, 0);
    editor.updates.clear();

    sampler.suspend();
    EXPECT_EQ(voices->keyDown[0][60 / 32] & (1u << (60 % 32)), 0u);
    sampler.queueNote(0, 61, 100, true);
    sampler.resume();
    EXPECT_EQ(editor.updates, (std::vector<int32_t>{IVsEditor::kEngineReset, IVsEditor::kEngineReset}));
    // Notes queued before the reset are dropped by the next block.
    Block block(32);
    sampler.clearAndProcess(block.pointers.data(), 32);
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), 0);
    EXPECT_EQ(voices->keyDown[0][61 / 32] & (1u << (61 % 32)), 0u);
    sampler.queueNote(0, 62, 100, true);
    sampler.clearAndProcess(block.pointers.data(), 32);
    EXPECT_NE(voices->keyDown[0][62 / 32] & (1u << (62 % 32)), 0u) << "later notes play";
}

TEST(SamplerEngine, AnswersTheVoicesFromChannelOptionsAndTuning)
{
    EngineSampler sampler;
    RecordingEditor editor;
    sampler.editorInterface = &editor;
    sampler.createEngine();
    IVoiceHost& host = sampler;
    EXPECT_EQ(host.getChannelOutput(0), -1);
    EXPECT_EQ(host.getChannelVolume(0), 1.0);
    EXPECT_EQ(host.getChannelPan(0), 0.5);
    sampler.setChannelOutput(0, 3);
    EXPECT_EQ(host.getChannelOutput(0), 3);
    sampler.setTuningTable(VstSampler::kTuningWellTempered, nullptr);
    EXPECT_DOUBLE_EQ(host.getTuningValue(60), 3.0 / 1200.0);
    EXPECT_EQ(host.getVelocitySensitivity(), 0.0) << "every velocity at full level by default";
    EXPECT_TRUE(host.isFullQualityExport());
    EXPECT_TRUE(host.receivesMidiControllers());
    EXPECT_FALSE(host.isMidiLearnOn());
    sampler.setOptionBits(VstSampler::kOptionNoteOffVelocityToNoteOn);
    EXPECT_FALSE(host.isFullQualityExport());
    EXPECT_FALSE(host.receivesMidiControllers());
    EXPECT_EQ(sampler.getVoices()->noteOffVelocityToNoteOn, 1);
    EXPECT_EQ(sampler.getOptionBits(), VstSampler::kOptionNoteOffVelocityToNoteOn);
    // MIDI learn sends controllers to the editor, not to the map.
    sampler.setMidiLearn(true);
    EXPECT_TRUE(host.isMidiLearnOn());
    // No meter is ever attached.
    EXPECT_EQ(sampler.takePeakLevel(), 0.0);
    // The voices' reduced rate is the engine's internal rate.
    sampler.setInternalRateRatio(0.5);
    EXPECT_EQ(sampler.getInternalRateRatio(), 0.5);
    EXPECT_EQ(sampler.getInternalSampleRate(), sampler.getSampleRate() / 2.0f);
}

TEST(SamplerEngine, FirstInitialisationFlagClearsOnce)
{
    EngineSampler sampler;
    EXPECT_FALSE(sampler.isInitialised());
    sampler.onInitialize();
    EXPECT_TRUE(sampler.isInitialised());
    ASSERT_NE(sampler.getRootPatch(), nullptr);
    FDefaultPool::get()->removeGroup(sampler.getSettingsGroupName(), 0);
}

TEST(SamplerEngine, SharedConstantsHoldTheirExactDoubles)
{
    EXPECT_EQ(engineconstants::kSemitoneStepUp, 5461.333333333333);
    EXPECT_EQ(engineconstants::kSemitoneStepDown, -engineconstants::kSemitoneStepUp);
    // One step above 23/6, not 23/6 itself.
    EXPECT_EQ(engineconstants::kVoiceCutoffOctaves, std::nextafter(23.0 / 6.0, 4.0));
}

TEST(SamplerEngine, DeletingAPlayingZoneStopsItsVoicesFirst)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 20000, 1);
    const struct
    {
        const char* label;
        bool wholeProgram;
    } cases[] = {{"one zone", false}, {"every zone of the program", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        EngineSampler sampler;
        sampler.createEngine();
        sampler.setBlockSize(128);
        VstSamplerPatch* program = sampler.getProgramPatch(0);
        VstSample* zone = sampler.addFileZone(program, folder.at("a.wav"));
        // A second zone on key 70 only.
        VstSample* kept = sampler.addFileZone(program, folder.at("a.wav"));
        kept->setRange(KeyVelocityRange(70, 70, 0, 127));
        zone->setRange(KeyVelocityRange(0, 69, 0, 127));
        sampler.patchChanged(program, true);
        Block block(128);
        samplertest::OneEvent note(0x90, 60, 100);
        sampler.processEvents(&note.list);
        sampler.clearAndProcess(block.pointers.data(), 128);
        ASSERT_EQ(sampler.getVoices()->activeCount, 1);
        if (c.wholeProgram)
            program->removeAllSamples(false);
        else
            program->removeSample(zone, true);
        EXPECT_EQ(sampler.getVoices()->activeCount, 0);
        // The next blocks and notes find nothing of the zone; what is left
        // plays again once the edit reports the change.
        sampler.processEvents(&note.list);
        sampler.clearAndProcess(block.pointers.data(), 128);
        EXPECT_EQ(block.magnitude(0), 0.0);
        sampler.patchChanged(program, false);
        samplertest::OneEvent other(0x90, 70, 100);
        sampler.processEvents(&other.list);
        EXPECT_EQ(sampler.getVoices()->activeCount, c.wholeProgram ? 0 : 1);
    }
}
