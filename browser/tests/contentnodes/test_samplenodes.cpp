// Sample nodes: previews and sample information of audio files and of the
// zones inside a program, through a real sampler and its sample pool, and
// the zone copy of an import.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "browser/contentnodes/audiofilenode.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/contentnodes/vstsamplenode.h"
#include "browser/nodes/sampleinfo.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "base/messaging/fmessage.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "testsupport/tempfolder.h"

using browsertest::nativePath;
using contentnodetest::Bytes;

namespace
{

// The tests play, show and import one generated WAVE of this length, whose sample values equal
// their frame numbers. A rendered value therefore tells which frame was played, and half the
// length, 500, is both the start frame and the value expected there. The count must stay below
// 32768, or the 16-bit values would turn negative.
constexpr int64_t kSampleNodesFrames = 1000;

// A mono 16-bit WAVE whose frame f holds f, with a forward loop
// 100..199 in its "smpl" chunk and root key 60.
void writeLoopedWave(const std::string& path)
{
    using namespace samplefiletest;
    Bytes samples;
    for (int64_t f = 0; f < kSampleNodesFrames; ++f)
        samples.le16(uint16_t(f));
    Bytes smpl;
    // Nine values form the head, with the root key in fourth and the loop count in eighth place,
    // and the next line adds six values for the one loop. A second loop needs a higher count and
    // six more values. The loop end 199 is the last frame inside the loop.
    smpl.le32(0).le32(0).le32(22675).le32(60).le32(0).le32(0).le32(0).le32(1).le32(0);
    smpl.le32(0).le32(0).le32(100).le32(199).le32(0).le32(0);
    Bytes chunks;
    chunks.chunk("fmt ", waveFormat(1, 1, 44100, 2, 16), false);
    chunks.chunk("smpl", smpl, false);
    chunks.chunk("data", samples, false);
    writeFile(path, riff(chunks).data);
}

class SampleNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        writeLoopedWave(folder.at("loop.wav"));
    }

    // Renders frames of the sampler's output (left channel).
    std::vector<float> render(int32_t frames) { return contentnodetest::renderLeft(sampler, frames); }

    orvtest::TempFolder folder;
    contentnodetest::ContentSampler sampler;
    // Takes the sampler's address, so it has to be declared after the sampler. The folder comes
    // first and is thus destroyed last, after everything that may use its files.
    contentnodetest::ImportRoot window{&sampler};
};

// A preview at position 0.5 of 1000 frames starts at frame 500. Volume 0.5 gives a gain of 0.5 *
// 0.5 * 0.5 = 0.125.
TEST_F(SampleNodesTest, AudioFilePreviewStartsAtThePositionWithCubedVolume)
{
    AudioFileNode node(&window.root, nativePath(folder.at("loop.wav"), 0));
    // Not the file type's own name ("Wave File").
    EXPECT_STREQ(node.getTypeName(), "Audio File");
    const int32_t zonesBefore = sampler.getSamplesPool()->getZoneCount();
    ASSERT_TRUE(node.startPreview(&sampler, 1.0, 1.0f, false));
    // Position 1.0 would be frame 1000, where nothing is left to play, so the preview starts at
    // the beginning instead.
    EXPECT_EQ(node.getPreviewZone()->getSampleStart(), 0.0);
    ASSERT_TRUE(node.startPreview(&sampler, 0.5, 0.5f, false));
    EXPECT_EQ(node.getPreviewZone()->getSampleStart(), 500.0);
    const std::vector<float> played = render(4);
    // Frame 502 at this gain gives 62.75 / 32768, about 0.001915. Neighbouring frames differ by
    // about 3.8e-6, far more than the tolerance, so starting a single frame off fails.
    for (int32_t f = 0; f < 4; ++f)
        EXPECT_NEAR(played[size_t(f)], 0.125f * float(500 + f) / 32768.0f, 1e-7f) << f;

    node.endPreview(&sampler);
    // Two previews were started and one was ended. The count is back at its old value, so the
    // second start must not leave the first one's zone behind.
    EXPECT_EQ(sampler.getSamplesPool()->getZoneCount(), zonesBefore);
    // Outside the import window nothing previews.
    RootNode plain(nullptr, "plain");
    AudioFileNode outside(&plain, nativePath(folder.at("loop.wav"), 0));
    SampleInfo info;
    EXPECT_FALSE(outside.startPreview(&sampler, 0.0, 1.0f, false));
    EXPECT_FALSE(outside.getSampleInfo(info));
}

// Renders a full second, which is longer than the 500 frames left after the middle, and so covers
// the end of the preview as well as its start.
TEST_F(SampleNodesTest, PreviewFromTheMiddleIsWrittenAsAWave)
{
    AudioFileNode node(&window.root, nativePath(folder.at("loop.wav"), 0));
    ASSERT_TRUE(node.startPreview(&sampler, 0.5, 1.0f, false));
    const int32_t second = int32_t(sampler.getSampleRate());
    const std::vector<float> played = render(second);
    using namespace samplefiletest;
    Bytes samples;
    // Frame 500 comes out as 500 / 32768 and is scaled by 32767, which gives about 499.98.
    // Rounding makes it 500 again, where cutting off the fraction would give 499.
    for (float value : played)
        samples.le16(uint16_t(int16_t(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f))));
    Bytes chunks;
    chunks.chunk("fmt ", waveFormat(1, 1, uint32_t(second), 2, 16), false);
    chunks.chunk("data", samples, false);
    writeFile(folder.at("preview.wav"), riff(chunks).data);
    const std::vector<uint8_t> written = readFile(folder.at("preview.wav"));
    ASSERT_GT(written.size(), 46u);
    // The fixture's middle frame holds 500.
    EXPECT_EQ(int32_t(written[44] | written[45] << 8), 500);
    // Frames 500 to 999 fill the places 0 to 499, so place 500 is the first one after the end of
    // the file and must be silent.
    EXPECT_EQ(played[size_t(kSampleNodesFrames / 2)], 0.0f);
}

// The file's own loop and key are shown for an audio file, while a zone inside a program shows the
// values stored with the program.
TEST_F(SampleNodesTest, InformationShowsTheFilesLoopOrTheZonesLoop)
{
    AudioFileNode file(&window.root, nativePath(folder.at("loop.wav"), 0));
    SampleInfo info;
    ASSERT_TRUE(file.getSampleInfo(info));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.bitsPerSample, 16);
    EXPECT_EQ(info.sampleRate, 44100.0f);
    EXPECT_EQ(info.rangeStart, 0u);
    // The last frame shown is one below the zone's stored end.
    EXPECT_EQ(info.rangeEnd, SampleInfo::toFrame(file.getPreviewZone()->getSampleEnd() - 1.0));
    EXPECT_TRUE(info.loopOn);
    EXPECT_EQ(info.loopStart, 100u);
    EXPECT_EQ(info.loopEnd, 199u);
    EXPECT_EQ(info.rootKey, 60);

    // A program with one zone on the file whose loop ends at 300.
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    VstSample* zone = sampler.addFileZone(program, folder.at("loop.wav"));
    zone->setName("looped");
    ASSERT_TRUE(zone->openSampleFile(false));
    // Loop and key differ from those in the file, 100 to 199 and 60, so the values shown later
    // must come from the saved program.
    zone->setLoopStart(0, 20.0);
    zone->setLoopEnd(0, 300.0);
    zone->setLoopMode(0, VstSampleLoop::kLoopUntilRelease);
    zone->rootKey = 48;
    const std::string path = folder.at("prog.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(path.c_str()), program));
    contentnodetest::RecordingEditor editor(&sampler);
    VstProgramNode node(&window.root, nativePath(path, 0));
    CmArray children;
    children.setOwnership(CmContainer::kOwned);
    node.createChildren(children);
    ASSERT_EQ(children.getCount(), 1);
    auto* sample = cmCast<VstSampleNode>(children.at(0));
    ASSERT_NE(sample, nullptr);
    SampleInfo zoneInfo;
    ASSERT_TRUE(sample->getSampleInfo(zoneInfo));
    // Asking for the information once makes the editor look for missing samples once.
    EXPECT_EQ(editor.missingChecks, 1);
    EXPECT_TRUE(zoneInfo.loopOn);
    EXPECT_EQ(zoneInfo.loopStart, 20u);
    // A zone stores its loop end as the frame after the loop, and the information shows the last
    // frame inside it, so 300 becomes 299.
    EXPECT_EQ(zoneInfo.loopEnd, 299u);
    EXPECT_EQ(zoneInfo.rootKey, 48);
    EXPECT_EQ(zoneInfo.rangeEnd, SampleInfo::toFrame(sample->getZone()->getSampleEnd() - 1.0));
    // Its file is there: no missing-sample menu.
    UMenu menu("context");
    sample->buildContextMenu(&menu);
    EXPECT_EQ(menu.countItems(), 0);

    // The zone copy imports it into another program.
    VstSamplerPatch* target = sampler.getProgramPatch(1);
    ImportOptions options(&sampler);
    options.target = target;
    CmArray items;
    items.add(sample);
    CmArray passedOn;
    EXPECT_TRUE(sample->importItems(items, passedOn, options));
    items.removeAll();
    ASSERT_EQ(target->getSampleCount(), 1);
    EXPECT_STREQ(target->getSample(0)->name(), "looped");
    // The import must make a zone of its own. Sharing this one would tie the target to the node's
    // program.
    EXPECT_NE(target->getSample(0), sample->getZone());

    // A full program takes no more: the copy leaves nothing in the pool.
    VstSamplesPool* pool = sampler.getSamplesPool();
    while (target->getSampleCount() < VstSamplerPatch::kMaxSamples)
        target->addSample(pool->createSample(nullptr));
    const int32_t zonesBefore = pool->getZoneCount();
    items.add(sample);
    // The import reports true although the full program takes nothing. Callers cannot read from
    // the result that a zone was added.
    EXPECT_TRUE(sample->importItems(items, passedOn, options));
    items.removeAll();
    EXPECT_EQ(target->getSampleCount(), VstSamplerPatch::kMaxSamples);
    EXPECT_EQ(pool->getZoneCount(), zonesBefore);

    // Without the import window the program cannot be loaded.
    RootNode plain(nullptr, "plain");
    VstProgramNode outside(&plain, nativePath(path, 0));
    // Index 0 is a valid zone of this file, which loaded under the window, so the failures below
    // come from the missing window.
    VstSampleNode orphan(&outside, "looped", 0);
    EXPECT_FALSE(orphan.getSampleInfo(zoneInfo));
    EXPECT_FALSE(orphan.startPreview(&sampler, 0.0, 1.0f, false));
    orphan.buildContextMenu(&menu);
    EXPECT_EQ(menu.countItems(), 0);
}

// The sample gone.wav is never written. The program still loads with its zone, and the menu is
// offered because opening the zone's file fails.
TEST_F(SampleNodesTest, MissingSampleMenuLocatesOrSearchesThroughTheEditor)
{
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    sampler.addFileZone(program, folder.at("gone.wav"))->setName("gone");
    const std::string path = folder.at("missing.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(path.c_str()), program));
    contentnodetest::RecordingEditor editor(&sampler);
    VstProgramNode file(&window.root, nativePath(path, 0));
    VstSampleNode sample(&file, "gone", 0);
    ASSERT_NE(sample.getZone(), nullptr);
    EXPECT_FALSE(sample.getZone()->openSampleFile(false));

    UMenu menu("context");
    sample.buildContextMenu(&menu);
    ASSERT_EQ(menu.countItems(), 2);
    EXPECT_STREQ(menu.getItem(0)->getTitle(), "Locate...");
    EXPECT_STREQ(menu.getItem(1)->getTitle(), "Search in Directories...");
    struct Case
    {
        int32_t tag;
        int32_t result;
        int32_t locates;
        int32_t searches;
    };
    // The editor is shared by the three rounds, so the expected counts are running totals. Tag 100
    // locates, 101 searches and leaves the one locate standing, and the unknown tag 7 returns 0
    // and changes neither.
    for (const Case& test : {Case{100, 1, 1, 0}, Case{101, 1, 1, 1}, Case{7, 0, 1, 1}})
    {
        FMessage message("MenuSelect");
        message.setInt("Tag", test.tag);
        EXPECT_EQ(sample.handleMessage(&message), test.result) << test.tag;
        EXPECT_EQ(editor.locates, test.locates);
        EXPECT_EQ(editor.searches, test.searches);
    }
    // Three messages give two refreshes, since the unknown tag must not cause one.
    EXPECT_EQ(editor.updates, (std::vector<int32_t>{IImportEditor::kRefresh, IImportEditor::kRefresh}));
    EXPECT_EQ(window.host.face.infoRefreshes, 2);
    // Without the zone the commands are refused.
    VstSampleNode pastTheEnd(&file, "none", 5);
    FMessage locate("MenuSelect");
    locate.setInt("Tag", 100);
    EXPECT_EQ(pastTheEnd.handleMessage(&locate), -1);
}

}  // namespace
