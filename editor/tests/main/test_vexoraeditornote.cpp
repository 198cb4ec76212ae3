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

}  // namespace

TEST(VexoraEditorNote, AnEditorNoteSoundsFromTheNextBlock)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 20000, 2);
    samplertest::EngineSampler sampler;
    sampler.open();
    sampler.setBlockSize(256);
    VstSample* zone = sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
    sampler.patchChanged(sampler.getProgramPatch(0), true);
    ASSERT_TRUE(zone->isLoaded());
    auto* editor = new VexoraEditor(&sampler);
    sampler.editorInterface = editor;

    EXPECT_EQ(vexoraNoteBlockLevel(sampler, 256), 0.0);
    editor->playEditorNote(60, 100, true);
    EXPECT_GT(vexoraNoteBlockLevel(sampler, 256), 0.0);

    sampler.editorInterface = nullptr;
    editor->release();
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
