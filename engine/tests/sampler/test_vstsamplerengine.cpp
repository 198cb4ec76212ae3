// The sampler's engine: creation and destruction, the block road with the
// editor's queue and pending pedal, clearAndProcess, host tempo, the main
// road from MIDI to sound through the plug-in interface, and no allocation
// on the audio thread.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/settings/defaults/fdefaultpool.h"
#include "engine/kernels/vstsamplervoices.h"
#include "engine/programs/vstsamplerpatch.h"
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
