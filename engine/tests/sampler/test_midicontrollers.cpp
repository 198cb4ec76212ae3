// MIDI controllers through the plug-in's event road: the process-wide
// controller map drives channel parameters and quick controls, unmapped
// controllers and a switched-off reception change nothing, MIDI learn
// reports to the editor instead, a quick control that sends a mapped
// controller does not re-enter the map, a range edit leaves the zone
// tables to the main thread, and the editor's zone and quick-control edits
// run beside blocks that apply mapped controllers.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/controllers/vsmidicontrollermap.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/util/numericroutines.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplertest::EngineSampler;
using samplertest::OneEvent;
using samplertest::RecordingEditor;

constexpr int32_t kCutoff = 7;
constexpr int32_t kVolume = 0;

class LearningEditor : public RecordingEditor
{
public:
    struct Learned
    {
        int32_t channel, controller;
        float value;
    };
    void midiLearnController(int32_t channel, int32_t controller, float value) override
    {
        learned.push_back({channel, controller, value});
    }
    std::vector<Learned> learned;
};

class MidiControllers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sampler.editorInterface = &editor;
        sampler.createEngine();
        map = VstSampler::getControllerMap();
        ASSERT_NE(map, nullptr);
        program = sampler.getProgramPatch(0);
        zone = sampler.addZone(program, 0, 127);
        sampler.setSampleSelected(zone, true, false);
        zone->setParameter(kCutoff, 0.25f);
        zone->setParameter(kVolume, 0.25f);
    }
    // A control change on MIDI channel 1 as the host delivers it.
    void sendController(int32_t controller, int32_t value)
    {
        OneEvent cc(0xB0, uint8_t(controller), uint8_t(value));
        sampler.processEvents(&cc.list);
    }
    // Quick control 1 of the program drives target with slot kind.
    void bindQuickControl(int32_t target, int16_t slot)
    {
        VsUserParam* entry = program->getUserParamSet(true)->getEntry(0);
        entry->target = target;
        entry->slot = slot;
        entry->patch = nullptr;
    }

    EngineSampler sampler;
    LearningEditor editor;
    VsMidiControllerMap* map = nullptr;
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
};

TEST_F(MidiControllers, MappedControllersSetTheirTargetsAndOthersNothing)
{
    // The default assignments: 74 drives Cutoff, 20 Volume.
    ASSERT_EQ(map->getTarget(74), kCutoff);
    ASSERT_EQ(map->getTarget(20), kVolume);
    map->assignController(VsMidiControllerMap::kDefaultRows[0].target, -1);
    const struct
    {
        int32_t controller, value;
        float cutoff, volume;
        bool told;
    } cases[] = {
        {74, 64, rangeToNormalized(64, 0, 127), 0.25f, true},
        {20, 127, 0.25f, 1.0f, true},
        {3, 100, 0.25f, 0.25f, false},   // unmapped
        {90, 100, 0.25f, 0.25f, false},  // its assignment was removed
    };
    for (const auto& c : cases)
    {
        zone->setParameter(kCutoff, 0.25f);
        zone->setParameter(kVolume, 0.25f);
        editor.parameters.clear();
        sendController(c.controller, c.value);
        EXPECT_EQ(zone->getParameter(kCutoff), c.cutoff) << c.controller;
        EXPECT_EQ(zone->getParameter(kVolume), c.volume) << c.controller;
        ASSERT_EQ(editor.parameters.size(), c.told ? 1u : 0u) << c.controller;
        if (c.told)
        {
            EXPECT_EQ(editor.parameters[0].id, 128 + map->getTarget(c.controller));
            EXPECT_FALSE(editor.parameters[0].fromEditorOnly);
        }
        EXPECT_EQ(sampler.getVoices()->controllerValues[0][c.controller], c.value);
    }
    // A controller is never reported to the host as automation.
    EXPECT_TRUE(sampler.automated.empty());

    // With reception switched off the map is not consulted.
    sampler.setOptionBits(uint8_t(sampler.getOptionBits() & ~VstSampler::kOptionReceiveMidiController));
    sendController(74, 10);
    EXPECT_EQ(zone->getParameter(kCutoff), 0.25f);
}

TEST_F(MidiControllers, AMappedQuickControlSetsItsTargetWithoutAutomation)
{
    bindQuickControl(kVolume, 0x0001);  // absolute
    map->assignController(10000, 30);
    editor.parameters.clear();
    sendController(30, 127);
    EXPECT_EQ(zone->getParameter(kVolume), 1.0f);
    EXPECT_TRUE(sampler.automated.empty());
    // The quick control tells the editor itself, as a change from the editor.
    ASSERT_EQ(editor.parameters.size(), 1u);
    EXPECT_EQ(editor.parameters[0].id, 128 + kVolume);
    EXPECT_TRUE(editor.parameters[0].fromEditorOnly);
}

TEST_F(MidiControllers, AQuickControlSendingAMappedControllerDoesNotReenterTheMap)
{
    // Controller 30 drives quick control 1, which sends the zone's
    // controller 1: controller 30 itself (a loop) or 74 (Cutoff).
    bindQuickControl(413, 0x0001);
    map->assignController(10000, 30);
    for (int32_t sent : {30, 74})
    {
        zone->controllerNumber[0] = uint8_t(sent);
        sendController(30, 127);
        EXPECT_EQ(sampler.getVoices()->controllerValues[0][sent], 127) << sent;
        EXPECT_EQ(zone->getParameter(kCutoff), 0.25f) << sent;
    }
    // The guard is released: the next message is applied.
    sendController(74, 127);
    EXPECT_EQ(zone->getParameter(kCutoff), 1.0f);
}

TEST_F(MidiControllers, ARangeEditRebuildsTheZoneTablesOnTheMainThreadOnly)
{
    constexpr int32_t kLowVelocity = 74;
    sampler.patchChanged(program, true);
    VstSamplerChannel* channel = sampler.getVoices()->getChannel();
    auto zoneAt = [channel](int32_t velocity)
    {
        const ZoneListNode* node = channel->getList(60, velocity);
        return node ? node->zone : nullptr;
    };
    ASSERT_EQ(zoneAt(100), zone);
    map->assignController(kLowVelocity, 50);
    sendController(50, 127);
    EXPECT_EQ(zone->getParameter(kLowVelocity), 1.0f);
    // The audio thread leaves the tables as they were (rebuilding allocates).
    EXPECT_EQ(zoneAt(100), zone);
    sampler.releaseEditState();
    EXPECT_EQ(zoneAt(100), nullptr);
    EXPECT_EQ(zoneAt(127), zone);
}

TEST_F(MidiControllers, LearnReportsTheControllerAndAnAssignmentThenDrivesIt)
{
    map->assignController(kCutoff, -1);
    sampler.setMidiLearn(true);
    sendController(74, 64);
    ASSERT_EQ(editor.learned.size(), 1u);
    EXPECT_EQ(editor.learned[0].channel, 0);
    EXPECT_EQ(editor.learned[0].controller, 74);
    EXPECT_EQ(editor.learned[0].value, rangeToNormalized(64, 0, 127));
    EXPECT_EQ(zone->getParameter(kVolume), 0.25f);

    // The editor assigns the learned controller; learning ends.
    map->assignController(kCutoff, editor.learned[0].controller);
    sampler.setMidiLearn(false);
    sendController(74, 127);
    EXPECT_EQ(zone->getParameter(kCutoff), 1.0f);
    EXPECT_EQ(editor.learned.size(), 1u);
}

TEST_F(MidiControllers, EditorEditsAndQuickControlsRunBesideBlocksThatApplyControllers)
{
    // The recording editor is not made for two threads.
    sampler.editorInterface = nullptr;
    sampler.setBlockSize(64);
    orvtest::TempFolder folder;
    const std::string wave = folder.at("tone.wav");
    zonetest::writeWave(wave, 4000, 1);
    std::vector<VstSample*> zones{zone};
    for (int32_t k = 0; k < 4; ++k)
    {
        VstSample* played = sampler.addFileZone(program, wave);
        played->setRange(KeyVelocityRange(40 + 10 * k, 49 + 10 * k, 0, 127));
        zones.push_back(played);
    }
    sampler.patchChanged(program, true);
    sampler.setSelectedSample(zone);
    ASSERT_EQ(sampler.getSelectedSample(), zone);
    // Quick control 1 edits Cutoff relatively, 2 Volume absolutely; the
    // audio thread drives both through controllers 30 and 31, and Cutoff
    // itself through 74.
    bindQuickControl(kCutoff, 0x0201);
    VsUserParam* second = program->getUserParamSet(true)->getEntry(1);
    second->target = kVolume;
    second->slot = 0x0001;
    second->patch = nullptr;
    map->assignController(10000, 30);
    map->assignController(10001, 31);

    std::atomic<bool> stop{false};
    std::atomic<int32_t> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<float> left(64), right(64);
            float* outputs[2] = {left.data(), right.data()};
            OneEvent event(0x90, 40, 100);
            const uint8_t controllers[3] = {30, 31, 74};
            for (int32_t i = 0; !stop.load() || i < 50; ++i)
            {
                if (i % 4 < 2)
                {
                    event.event.midiData[0] = (i & 1) ? 0x80 : 0x90;
                    event.event.midiData[1] = uint8_t(40 + (i * 7) % 40);
                    event.event.midiData[2] = 100;
                }
                else
                {
                    event.event.midiData[0] = 0xB0;
                    event.event.midiData[1] = controllers[i % 3];
                    event.event.midiData[2] = uint8_t((i * 13) % 128);
                }
                sampler.processEvents(&event.list);
                sampler.clearAndProcess(outputs, 64);
                blocks.fetch_add(1);
            }
        });
    for (int32_t round = 0; round < 300; ++round)
    {
        const float v = float(round % 10) / 10.0f;
        sampler.setRelativeEditMode(round % 3 == 0);
        sampler.setSelectedZonesOnly(round % 2 == 0);
        sampler.setEditGesture(true);
        sampler.setEditSampleParameter(kCutoff, v, true);
        sampler.setEditSampleParameter(kCutoff, 1.0f - v, true);
        sampler.setEditGesture(false);
        sampler.setQuickControl(0, VstSampler::kFirstQuickControl + round % 2, v, true);
        sampler.setPatchSampleParameter(program, kVolume, v, round % 4 == 0);
        sampler.setChannelSampleParameter(0, kCutoff, v, true);
        sampler.setParameter(zoneparam::kHostIndexOffset + kVolume, v);
        EXPECT_GE(sampler.getEditSampleParameter(kCutoff), 0.0f);
        map->assignController(10000, round % 2 ? 30 : 32);
    }
    stop.store(true);
    audio.join();
    EXPECT_GE(blocks.load(), 50);

    // The audio thread's quick controls left the editor's modes as set: an
    // absolute edit with the selection option reaches the selected zone only.
    sampler.setRelativeEditMode(false);
    sampler.setSelectedZonesOnly(true);
    for (VstSample* each : zones)
        each->setParameter(kCutoff, 0.5f);
    sampler.setEditSampleParameter(kCutoff, 0.75f, true);
    EXPECT_EQ(zone->getParameter(kCutoff), 0.75f);
    for (size_t i = 1; i < zones.size(); ++i)
        EXPECT_EQ(zones[i]->getParameter(kCutoff), 0.5f) << i;
}

TEST(MidiControllerMapLife, EnginesShareOneMapMadeByTheFirstAndDeletedByTheLast)
{
    ASSERT_EQ(VstSampler::getControllerMap(), nullptr);
    EngineSampler first;
    EngineSampler second;
    first.createEngine();
    VsMidiControllerMap* map = VstSampler::getControllerMap();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->isModified());
    for (const VsMidiControllerMap::DefaultRow& row : VsMidiControllerMap::kDefaultRows)
        EXPECT_EQ(map->getTarget(row.controller), row.target);
    map->assignController(kCutoff, 1);
    second.createEngine();
    EXPECT_EQ(VstSampler::getControllerMap(), map);
    EXPECT_EQ(map->getTarget(1), kCutoff) << "a second engine keeps the assignments";
    first.destroyEngine();
    EXPECT_EQ(VstSampler::getControllerMap(), map);
    second.destroyEngine();
    EXPECT_EQ(VstSampler::getControllerMap(), nullptr);
    // Destroying again does not release another engine's share.
    first.destroyEngine();
    second.createEngine();
    first.createEngine();
    first.destroyEngine();
    EXPECT_NE(VstSampler::getControllerMap(), nullptr);
}

}  // namespace
