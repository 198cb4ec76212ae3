// A note of the on-screen keyboard is heard: the main editor queues it, and
// the engine plays it from its next block on.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "editor/main/vexoraeditor.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "testsupport/tempfolder.h"

namespace
{

// Renders one block of frames into two buses; answers the sum of the
// magnitudes.
double vexoraNoteBlockLevel(samplertest::EngineSampler& sampler, int32_t frames)
{
    std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
    AudioBuffer buffers[2];
    buffers[0].data = left.data();
    buffers[1].data = right.data();
    for (AudioBuffer& buffer : buffers)
        buffer.dataByteSize = uint32_t(frames) * sizeof(float);
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers = buffers;
    sampler.processBufferLists(0, nullptr, &list, uint32_t(frames));
    double level = 0.0;
    for (int32_t i = 0; i < frames; ++i)
        level += std::fabs(double(left[size_t(i)])) + std::fabs(double(right[size_t(i)]));
    return level;
}

// One sampler with a one-zone program and its main editor; the channel
// velocity curve is set before the editor note.
struct VexoraEditorNoteRig
{
    explicit VexoraEditorNoteRig(int32_t velocityCurve)
    {
        zonetest::writeWave(folder.at("a.wav"), 20000, 2);
        sampler.open();
        sampler.setBlockSize(256);
        zone = sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
        sampler.patchChanged(sampler.getProgramPatch(0), true);
        sampler.getVoices()->setChannelVelocityCurve(0, velocityCurve, nullptr);
        editor = new VexoraEditor(&sampler);
        sampler.editorInterface = editor;
    }
    ~VexoraEditorNoteRig()
    {
        sampler.editorInterface = nullptr;
        editor->release();
    }
    orvtest::TempFolder folder;
    samplertest::EngineSampler sampler;
    VstSample* zone = nullptr;
    VexoraEditor* editor = nullptr;
};

}  // namespace

TEST(VexoraEditorNote, AnEditorNoteSoundsFromTheNextBlock)
{
    VexoraEditorNoteRig rig(0);
    ASSERT_TRUE(rig.zone->isLoaded());
    EXPECT_EQ(vexoraNoteBlockLevel(rig.sampler, 256), 0.0);
    rig.editor->playEditorNote(60, 100, true);
    EXPECT_GT(vexoraNoteBlockLevel(rig.sampler, 256), 0.0);
}

TEST(VexoraEditorNote, EditorNotesGoThroughTheChannelVelocityMap)
{
    // Curve 3 plays every velocity at 127: a soft editor note is as loud as
    // a full one without the curve, and louder than the same soft note.
    auto levelOf = [](int32_t curve, int32_t velocity)
    {
        VexoraEditorNoteRig rig(curve);
        rig.editor->playEditorNote(60, velocity, true);
        return vexoraNoteBlockLevel(rig.sampler, 256);
    };
    const double mapped = levelOf(3, 10);
    EXPECT_GT(mapped, 0.0);
    EXPECT_EQ(mapped, levelOf(0, 127));
    EXPECT_GT(mapped, levelOf(0, 10));
}

TEST(VexoraEditorNote, MidiThreadReportsWhileTheMainThreadDrains)
{
    samplertest::EngineSampler sampler;
    sampler.createEngine();
    auto* editor = new VexoraEditor(&sampler);
    sampler.editorInterface = editor;
    std::atomic<bool> done{false};
    std::thread midi(
        [&]
        {
            for (int32_t i = 0; i < 2000; ++i)
            {
                editor->keyPressed(i % 2, 60, 100, true);
                editor->keyReleased(i % 2, 60, 0, false);
                editor->pedalChanged(0, i % 3, (i & 1) != 0);
            }
            done = true;
        });
    while (!done)
    {
        editor->update(IVsEditor::kSelectedChannelChanged);
        editor->drainNotifications();
    }
    midi.join();
    editor->drainNotifications();
    EXPECT_EQ(editor->getLastKey(), 60);
    EXPECT_EQ(editor->getLastChannel(), 0);
    sampler.editorInterface = nullptr;
    editor->release();
}
