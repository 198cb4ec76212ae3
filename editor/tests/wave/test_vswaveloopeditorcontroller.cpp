// The wave-loop page over a sox-made stereo file: the empty page, the loop
// constraints, the offsets and the range start, the zoom and the per-program
// scroll, the loop preview as the audio thread plays it, loop modes for the
// selected zones, the context menu, the views coming and going, the page's
// clone, and a snapshot of the page (snapshots/wave-loop-page.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "editor/base/vsnavigation.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/pages/zonepagefixtures.h"
#include "engine/streaming/afilestream.h"
#include "editor/wave/vswaveloopeditorcontroller.h"
#include "editor/wave/vswaveloopview.h"
#include "editor/wave/vswaveoverview.h"
#include "editor/wave/vswavexscaleview.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleloop.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

using WavePage = VsWaveLoopEditorController;

// At 44100 Hz this is about 6.8 seconds. The file is made with exactly this many frames, so the
// expected limits below can be computed from it.
constexpr int32_t kWavePageFrames = 300000;
// Modifier bits as the controller takes them; the two can be combined with |.
constexpr int32_t kWavePageOption = 2;
constexpr int32_t kWavePageCommand = 4;

// The main editor as far as the page uses it: it records the wave menus it
// is asked for and the zone commands, which it leaves to the page.
class WavePageEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    // True tells the page that the menu was shown; no menu opens in the test.
    bool showWaveMenu(VstSample* zone) override
    {
        menuZones.push_back(zone);
        return true;
    }
    bool interpretCommand(const char* category, const char* name) override
    {
        // False means not handled here, so the page carries the command out itself after the
        // editor was asked.
        commands.push_back(std::string(category) + "/" + name);
        return false;
    }
    std::vector<VstSample*> menuZones;
    std::vector<std::string> commands;
};

bool wavePageHasSox()
{
    // The shell's exit status is 0 when sox could be started; its output is thrown away.
    return std::system("sox --version > /dev/null 2>&1") == 0;
}

class WavePageTest : public plugviewtest::FrameWindowTest
{
protected:
    // The order matters: the engine before the zone, the zone with its open stream and loop before
    // the page, and the page before its views, which it makes itself.
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        // TearDown runs after a skip as well, so it has to cope with an empty page and an empty
        // editor.
        if (!wavePageHasSox())
            GTEST_SKIP() << "sox is not installed";
        file = folder.at("loop.wav");
        // A stereo tone that swells, so that loops show in the picture.
        ASSERT_TRUE(samplefiletest::runSox("-r 44100 -n -r 44100 -c 2 -b 16 '" + file + "' synth " +
                                           std::to_string(kWavePageFrames) +
                                           "s sine 220 sine 330 tremolo 3 60 fade 0.05 -0 0.5"));
        sampler.createEngine();
        editor = std::make_unique<WavePageEditor>(&sampler);
        // A plain pointer: TearDown clears it before the editor is destroyed.
        sampler.editorInterface = editor.get();
        program = sampler.getCurrentPatch();
        ASSERT_NE(program, nullptr);
        zone = sampler.addFileZone(program, file);
        ASSERT_TRUE(zone->openSampleFile(false));
        ASSERT_NE(zone->getStream(), nullptr);
        loop(0, 1, 100000, 120000, 500);
        sampler.setSelectedSample(zone);
        page = CmRef<WavePage>::adopt(new WavePage(editor.get()));
        makeViews();
    }
    void TearDown() override
    {
        // The controller is shared by the program, so modifiers left by a failed test would change
        // the next one.
        if (UController* controller = UController::get())
            controller->setKeyModifiers(0);
        // The views go with the window, before the page they follow.
        FrameWindowTest::TearDown();
        // The page works with the editor and has to go before it; the sampler's pointer is cleared
        // in between.
        page = CmRef<WavePage>();
        sampler.editorInterface = nullptr;
        editor.reset();
    }
    // Takes the page's views out of the frame and lets them go.
    void dropViews()
    {
        // The three pointers are read before a view is released, because the page forgets a view
        // as it goes. A view is released just when the frame really held it.
        for (CView* view : {static_cast<CView*>(page->getRuler()), static_cast<CView*>(page->getWaveView()),
                            static_cast<CView*>(page->getOverview())})
            if (view && frame->removeChild(view))
                view->release();
    }
    void makeViews()
    {
        makeView("wavexscaleview", 10, 10, 380, 20);
        makeView("waveloopview", 10, 34, 380, 190);
        makeView("overview", 10, 230, 380, 60);
    }
    UView* makeView(const char* name, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        // The page builds the view for this name; the result is null when it refuses.
        return zonepagetest::makePageView(*page, frame, name, x, y, width, height);
    }
    // Loop k of the zone's active set, written as stored data.
    void loop(int32_t k, int32_t mode, double start, double end, int32_t fade)
    {
        // These calls write to the zone and do not tell the page, so reload has to follow where
        // the page's values must show the new loop.
        zone->setLoopMode(k, mode);
        zone->setLoopStart(k, start);
        zone->setLoopEnd(k, end);
        zone->setLoopFade(k, fade);
    }
    // A zone keeps its loops in one row, two for each set: loop 0 of set 1 is index 2 x 1 + 0 = 2.
    const VstSampleLoop& stored(int32_t k) { return *zone->getLoop(2 * zone->getLoopSet() + k); }
    void set(const char* name, int32_t value)
    {
        // The assertion leaves this helper and not the calling test. The notification is what
        // makes the page act, as for a user's edit.
        UValue* edited = page->getValue(name);
        ASSERT_NE(edited, nullptr) << name;
        edited->setValueAndNotify(value);
    }
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }
    // Sent through the editor, so it reaches the page the way a real change of the selection does.
    void reload() { editor->update(IVsEditor::kSelectedZoneChanged); }
    void modifiers(int32_t bits) { UController::get()->setKeyModifiers(bits); }
    void zoomLevel(int32_t level)
    {
        // The true asks for the notification, without which the page would keep its visible
        // frames.
        page->getNavigation()->getValue(VsNavigation::kHorizontalZoom)->setFloatValue(float(level), true);
    }
    std::pair<int32_t, int32_t> visible() { return {valueOf("waveVisibleLeft"), valueOf("waveVisibleRight")}; }

    orvtest::TempFolder folder;
    std::string file;
    samplertest::EngineSampler sampler;
    std::unique_ptr<WavePageEditor> editor;
    // The sampler hands out both pointers; the fixture does not release them.
    VstSamplerPatch* program = nullptr;
    VstSample* zone = nullptr;
    CmRef<WavePage> page;
};

// Every value the activator governs.
const char* const kWavePageActivated[] = {
    "startOffset",  "selectStartOffset", "endOffset",      "selectEndOffset", "length",           "rangeStart",
    "modeLoop1",    "modeLoop2",         "startLoop1",     "startLoop2",      "selectStartLoop1", "selectStartLoop2",
    "endLoop1",     "endLoop2",          "selectEndLoop1", "selectEndLoop2",  "fadeLoop1",        "fadeLoop2",
    "tuneLoop1",    "tuneLoop2",         "selectedLoopA",  "selectedLoopB",   "showAllChannel",   "showChannel0",
    "showChannel1", "showChannel2",      "showChannel3",   "showChannel4",    "showChannel5",     "selectLoop1",
    "selectLoop2",  "playLoop1",         "playLoop2"};

TEST_F(WavePageTest, WithoutAZoneOrWithoutTheOverviewAndRulerThePageIsEmpty)
{
    EXPECT_TRUE(page->getValue("startLoop1")->isEnabled());
    EXPECT_EQ(valueOf("endOffset"), int32_t(zone->getSampleEnd()));
    EXPECT_NE(page->getDisplayFile(), nullptr);

    const struct
    {
        const char* name;
        // The second case has a zone selected and still gives an empty page, because the ruler and
        // the overview are absent.
        bool withZone;
        bool onlyWaveView;
    } cases[] = {{"no zone", false, false}, {"only the waveform view", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        dropViews();
        // The new page replaces the fixture's, whose views were dropped first. It starts without
        // views, so the case decides which ones it gets.
        page = CmRef<WavePage>::adopt(new WavePage(editor.get()));
        sampler.setSelectedSample(c.withZone ? zone : nullptr);
        if (c.onlyWaveView)
            makeView("waveloopview", 10, 34, 380, 190);
        else
            makeViews();
        // A preview of someone else runs: the empty page stops it.
        const float data[4] = {1, 2, 3, 4};
        // Asserted, so that the check after reload shows a preview that was stopped and not one
        // that never ran.
        ASSERT_TRUE(sampler.setPreviewData(data, 2, 0, 2, 2, 1.0f, true));
        reload();
        EXPECT_FALSE(sampler.isPreviewPlaying());
        for (const char* name : kWavePageActivated)
            EXPECT_FALSE(page->getValue(name)->isEnabled()) << name;
        EXPECT_EQ(valueOf("startOffset"), 0);
        EXPECT_EQ(valueOf("endOffset"), 0);
        EXPECT_EQ(page->getCurrentStream(), nullptr);
        EXPECT_EQ(page->getDisplayFile(), nullptr);
    }
}

TEST_F(WavePageTest, LoopEditsAreKeptInsideTheSample)
{
    const struct
    {
        const char* name;
        double start, end;  // the loop before
        int32_t fade;
        const char* value;
        int32_t typed;
        // Start 3000 moves the end 2000 along to 3000; the loop is then empty and its crossfade of
        // 100 drops to 0. A crossfade of 5000 in a loop of 1000 frames becomes 1000. A crossfade
        // of 1000 needs 500 frames before the start, so 100 is raised to 500; 32767 needs 16383,
        // and 20000 is enough.
        int32_t wantStart, wantEnd, wantFade;
    } cases[] = {
        {"a start above the end moves the end; the crossfade goes", 1000, 2000, 100, "startLoop1", 3000, 3000, 3000, 0},
        {"an end below the start moves the start", 5000, 9000, 0, "endLoop1", 4000, 4000, 4000, 0},
        {"a crossfade above the loop is cut to it", 10000, 11000, 0, "fadeLoop1", 5000, 10000, 11000, 1000},
        {"a start below half the crossfade is raised", 100, 20000, 0, "fadeLoop1", 1000, 500, 20000, 1000},
        {"a crossfade of 32768 is refused", 0, 90000, 10, "fadeLoop1", 32768, 0, 90000, 10},
        {"a crossfade of 32767 is accepted", 20000, 90000, 10, "fadeLoop1", 32767, 20000, 90000, 32767},
        {"a start at the frame count is refused", 100, 200, 0, "startLoop1", kWavePageFrames, 100, 200, 0},
        {"a start past the end offset stops there", 100, 200, 0, "startLoop1", 250000, 249999, 249999, 0},
    };
    // The end offset of 249999 is the limit the last case runs into, short of the file's end.
    zone->setSampleRange(0, 249999, 0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        loop(0, 1, c.start, c.end, c.fade);
        // Lets the page read the loop just written; the edit then starts from the case's values.
        reload();
        set(c.value, c.typed);
        // Loop positions are stored as double and compared here as whole frames.
        EXPECT_EQ(int32_t(stored(0).start), c.wantStart);
        EXPECT_EQ(int32_t(stored(0).end), c.wantEnd);
        EXPECT_EQ(stored(0).fade, c.wantFade);
        // The values show what the zone holds.
        EXPECT_EQ(valueOf("startLoop1"), c.wantStart);
        EXPECT_EQ(valueOf("endLoop1"), c.wantEnd);
        EXPECT_EQ(valueOf("fadeLoop1"), c.wantFade);
    }
}

TEST_F(WavePageTest, EditingTheOtherLoopSelectsItAndZoomsToIt)
{
    loop(1, 1, 200000, 210000, 1000);
    // The first loop is the selected one, so the edit of the second has to switch the selection by
    // itself.
    program->editorLoopIndex = 0;
    reload();
    set("startLoop2", 201000);
    EXPECT_EQ(program->editorLoopIndex, 1);
    EXPECT_EQ(valueOf("selectLoop2"), 1);
    EXPECT_EQ(valueOf("selectLoop1"), 0);
    EXPECT_EQ(int32_t(stored(1).start), 201000);
    // The zoom shows the loop as it was when it was selected, and keeps
    // its width through the refresh after the edit.
    EXPECT_NEAR(visible().first, 200000 - 1400, 2);
    EXPECT_NEAR(visible().second, 210000 + 1400, 2);

    // Tune in cents; a mode outside 1 and 2 disables the loop's numbers.
    set("tuneLoop2", -35);
    EXPECT_EQ(stored(1).tune, -35.0);
    set("modeLoop2", 0);
    EXPECT_EQ(stored(1).mode, 0);
    EXPECT_FALSE(page->getValue("startLoop2")->isEnabled());
    EXPECT_FALSE(page->getValue("playLoop2")->isEnabled());
    // The mode stays enabled, since it is the value that can turn the loop on again.
    EXPECT_TRUE(page->getValue("modeLoop2")->isEnabled());
}

TEST_F(WavePageTest, OffsetsLengthAndRangeStart)
{
    const struct
    {
        const char* name;
        double start, end;
        // The range start counts from the start offset: offset 1000 with range 2000 means frame
        // 3000.
        int32_t range;
        int32_t keys;
        const char* value;
        int32_t typed;
        // The offsets are both inclusive, so length is end - start + 1 and length 2 from 1000 ends
        // at 1001. With option frame 3000 is kept: 3000 - 1500 = 1500. Range 100 means frame 1100,
        // which the new start 1500 has passed, so it becomes 0. The cut of rangeStart is 2000 - 2
        // - 1000 = 998.
        int32_t wantStart, wantEnd, wantRange;
    } cases[] = {
        {"length 0 becomes 2", 1000, 5000, 0, 0, "length", 0, 1000, 1001, 0},
        {"length 1 becomes 2", 1000, 5000, 0, 0, "length", 1, 1000, 1001, 0},
        {"a length past the file ends a frame before its end", 1000, 5000, 0, 0, "length", 10000000, 1000,
         kWavePageFrames - 2, 0},
        {"a start offset at the end becomes end - 1", 1000, 5000, 0, 0, "startOffset", 5000, 4999, 5000, 0},
        {"an end offset at the start becomes start + 1", 1000, 5000, 0, 0, "endOffset", 900, 1000, 1001, 0},
        {"with option the range start keeps its frame", 1000, 50000, 2000, kWavePageOption, "startOffset", 1500, 1500,
         50000, 1500},
        {"with option a start moved past the range start leaves none", 1000, 50000, 100, kWavePageOption, "startOffset",
         1500, 1500, 50000, 0},
        {"without option the range start stays", 1000, 50000, 2000, 0, "startOffset", 1500, 1500, 50000, 2000},
        {"a range start is cut two frames before the end", 1000, 2000, 0, 0, "rangeStart", 5000, 1000, 2000, 998},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        zone->setSampleRange(c.start, c.end, 0);
        zone->setStartRange(c.range);
        reload();
        // The keys are set for the edit alone and cleared right after it, so the next case starts
        // without them.
        modifiers(c.keys);
        set(c.value, c.typed);
        modifiers(0);
        EXPECT_EQ(int32_t(zone->getSampleStart()), c.wantStart);
        EXPECT_EQ(int32_t(zone->getSampleEnd()), c.wantEnd);
        EXPECT_EQ(zone->getStartRange(), c.wantRange);
        EXPECT_EQ(valueOf("startOffset"), c.wantStart);
        EXPECT_EQ(valueOf("endOffset"), c.wantEnd);
        EXPECT_EQ(valueOf("length"), c.wantEnd - c.wantStart + 1);
        EXPECT_EQ(valueOf("rangeStart"), c.wantRange);
    }
    // The loops follow the offsets.
    zone->setSampleRange(0, 250000, 0);
    // Written anew, because the edits above may have pulled the loop in.
    loop(0, 1, 100000, 120000, 500);
    reload();
    set("endOffset", 110000);
    // The end 120000 lies behind the new end offset and is brought back to it; the start is
    // treated the same way below.
    EXPECT_EQ(int32_t(stored(0).end), 110000);
    set("startOffset", 105000);
    EXPECT_EQ(int32_t(stored(0).start), 105000);
}

TEST_F(WavePageTest, ZoomLevelsAndZoomCommandsSetTheVisibleFrames)
{
    // The zoom commands step the navigation's x zoom level by one.
    zoomLevel(50);
    EXPECT_TRUE(page->interpretCommand("Navigate", "Zoom In"));
    EXPECT_EQ(page->getNavigation()->getHorizontalZoomSteps(), 51);
    EXPECT_TRUE(page->interpretCommand("Navigate", "Zoom Out"));
    EXPECT_TRUE(page->interpretCommand("Navigate", "Zoom Out"));
    EXPECT_EQ(page->getNavigation()->getHorizontalZoomSteps(), 49);
    // Level 49 leaves 100 - 49 = 51 percent of the file visible, 153000 frames.
    EXPECT_NEAR(visible().second - visible().first, kWavePageFrames * 0.51, 2);
    // The name and the category both have to match; another pair is left to others with false.
    EXPECT_FALSE(page->interpretCommand("Navigate", "Zoom Sideways"));
    EXPECT_FALSE(page->interpretCommand("Loop", "Zoom In"));

    zoomLevel(100);
    // The highest level shows a ten-thousandth of the file, 30 frames.
    EXPECT_NEAR(visible().second - visible().first, kWavePageFrames / 10000, 1);
    zoomLevel(0);
    // The file is longer than the page can show at once, so even the widest zoom ends at
    // kMaxVisibleFrames.
    EXPECT_EQ(visible(), std::make_pair(0, WavePage::kMaxVisibleFrames));

    // Dragging one edge too far drags the other along.
    set("waveVisibleRight", 290000);
    EXPECT_EQ(visible(), std::make_pair(290000 - WavePage::kMaxVisibleFrames, 290000));
    set("waveVisibleLeft", 1000);
    EXPECT_EQ(visible(), std::make_pair(1000, 1000 + WavePage::kMaxVisibleFrames));

    const struct
    {
        const char* name;
        double start, end;
        int32_t fade;
        // 100000 - 400 - 500 = 99100 and 120000 + 900 = 120900. In the second row 100 - 600 is
        // negative and becomes 0, while the right edge is 5600. The third row expects the window
        // the second one left, so the order of the rows counts.
        std::pair<int32_t, int32_t> want;
    } loops[] = {
        {"margins of 400 frames and the crossfade", 100000, 120000, 500, {99100, 120900}},
        {"the left edge stays at 0", 100, 5000, 200, {0, 5600}},
        {"an empty loop changes nothing", 7000, 7000, 0, {0, 5600}},
    };
    for (const auto& c : loops)
    {
        SCOPED_TRACE(c.name);
        loop(0, 1, c.start, c.end, c.fade);
        // No reload is needed here: the zoom reads the loop from the zone.
        page->zoomToLoop();
        EXPECT_EQ(visible(), c.want);
    }
    zone->setSampleRange(3000, 4000.7, 0);
    page->zoomToOffsets();
    // Five frames of margin on both sides; the fractional end rounds up, 4000.7 + 5 = 4005.7 to
    // 4006.
    EXPECT_EQ(visible(), std::make_pair(2995, 4006));
    page->zoomFull();
    EXPECT_EQ(visible(), std::make_pair(0, WavePage::kMaxVisibleFrames));

    // Locating puts the frame in the middle, inside the file.
    set("waveVisibleRight", 2000);
    set("waveVisibleLeft", 1000);
    zone->setSampleRange(200, 299999, 0);
    // The window is 1000 frames wide. Centred on the start offset 200 it would begin at -300, so
    // it is pushed to 0.
    EXPECT_EQ(page->locate(2), 1);
    EXPECT_EQ(visible(), std::make_pair(0, 1000));
    EXPECT_EQ(page->locate(3), 1);
    // Centred on 299999 the window would pass the end of the file, so it is pushed back to the
    // last 1000 frames.
    EXPECT_EQ(visible(), std::make_pair(kWavePageFrames - 1000, kWavePageFrames));
    // The button asks the editor first, which leaves it to the page.
    set("selectStartOffset", 1);
    // The newest entry is the command the button sent to the editor, which answered false.
    EXPECT_EQ(editor->commands.back(), "Navigate/Left");
    EXPECT_EQ(visible(), std::make_pair(0, 1000));
}

TEST_F(WavePageTest, EachProgramReopensAtItsOwnScrollAndZoom)
{
    VstSamplerPatch* other = sampler.getProgramPatch(1);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, program);
    // Level 90 shows a tenth of the file, 30000 frames, the same width as the window from 120000
    // to 150000 set next.
    zoomLevel(90);
    set("waveVisibleRight", 150000);
    set("waveVisibleLeft", 120000);
    const auto first = visible();
    const ViewState kept = program->viewStates[VstSamplerPatch::kWaveView];
    // The position is kept as a fraction of the file: 120000 / 300000 = 0.4.
    EXPECT_NEAR(kept.positionX, 0.4, 0.001);

    sampler.setCurrentProgramPatch(other);
    // Changing the program in the sampler does not reach the page; this message does, and it makes
    // the page take the window of the new program.
    editor->update(IVsEditor::kCurrentProgramChanged);
    const auto second = visible();
    EXPECT_NE(second, first);
    // A program that was not scrolled before opens at the start of the file.
    EXPECT_EQ(other->viewStates[VstSamplerPatch::kWaveView].positionX, 0.0);

    sampler.setCurrentProgramPatch(program);
    editor->update(IVsEditor::kCurrentProgramChanged);
    // The window is computed again from the stored fraction and zoom level, so rounding may move
    // an edge by a frame or two.
    EXPECT_NEAR(visible().first, first.first, 2);
    EXPECT_NEAR(visible().second, first.second, 2);
}

// The rendered output of one block of frames on every output the sampler
// may have; the preview plays on the first pair.
struct WavePageBlock
{
    // The sampler is handed this many output pointers; a test checks that it has no more outputs
    // than that before it renders.
    static constexpr int32_t kOutputs = 64;
    explicit WavePageBlock(int32_t frames) : data(kOutputs, std::vector<float>(size_t(frames)))
    {
        // The buffers start as zeros. Their addresses are taken once all of them exist, because a
        // growing outer vector could move them.
        for (auto& output : data)
            pointers.push_back(output.data());
    }
    std::vector<std::vector<float>> data;
    // These point into data: resizing a buffer, or copying the struct and dropping the source,
    // would leave them dangling.
    std::vector<float*> pointers;
};

TEST_F(WavePageTest, PlayLoopPreviewsTheLoopScaledByTheZoneLevelUntilTheOtherIsSelected)
{
    constexpr int32_t n = 100;
    // The end is the first frame no longer played: 150000 to 150100 repeats exactly 100 frames.
    loop(0, 1, 150000, 150000 + n, 0);
    // Other than 1, so a preview that ignored the zone's level would show in the samples.
    zone->gain = 0.5;
    program->editorLoopIndex = 0;
    reload();
    // The command plays the selected loop, here the first, and its button follows.
    page->togglePlayLoop();
    EXPECT_EQ(valueOf("playLoop1"), 1);
    ASSERT_TRUE(sampler.isPreviewPlaying());

    // What the file holds there, read independently.
    std::unique_ptr<VsWaveFileSource> source = VsWaveFileSource::open(file.c_str());
    ASSERT_NE(source, nullptr);
    std::vector<float> expectedLeft(n), expectedRight(n);
    // Each channel is read after a seek of its own, so both arrays hold the same 100 frames.
    ASSERT_TRUE(source->seek(150000));
    ASSERT_EQ(source->readChannel(n, expectedLeft.data(), 0), n);
    ASSERT_TRUE(source->seek(150000));
    ASSERT_EQ(source->readChannel(n, expectedRight.data(), 1), n);

    // 20 frames more than the loop, so the block runs into the second pass: frame 100 has to equal
    // frame 0.
    WavePageBlock block(n + 20);
    // Asserted, because with more outputs the sampler would read past the end of the pointer list.
    ASSERT_LE(sampler.getNumOutputs(), WavePageBlock::kOutputs);
    sampler.clearAndProcess(block.pointers.data(), n + 20);
    for (int32_t i = 0; i < n + 20; ++i)
    {
        ASSERT_FLOAT_EQ(block.data[0][size_t(i)], expectedLeft[size_t(i % n)] * 0.5f) << i;
        ASSERT_FLOAT_EQ(block.data[1][size_t(i)], expectedRight[size_t(i % n)] * 0.5f) << i;
    }

    // The command stops a running preview; selecting the other loop too.
    page->togglePlayLoop();
    EXPECT_FALSE(sampler.isPreviewPlaying());
    set("playLoop1", 1);
    EXPECT_TRUE(sampler.isPreviewPlaying());
    set("selectLoop2", 1);
    // The preview belongs to the loop it was started from and does not carry on with the newly
    // selected one.
    EXPECT_FALSE(sampler.isPreviewPlaying());
    EXPECT_EQ(valueOf("playLoop1"), 0);

    // An empty or reversed loop plays nothing.
    loop(1, 1, 5000, 4000, 0);
    set("playLoop2", 1);
    EXPECT_FALSE(sampler.isPreviewPlaying());
    // The button had been switched on and falls back, so it does not claim a preview that never
    // started.
    EXPECT_EQ(valueOf("playLoop2"), 0);
}

// The zone's file was moved after the zone opened it: the page cannot open
// it again, so the views read the zone's own stream and the loop preview
// plays from it.
TEST_F(WavePageTest, AMovedSampleIsShownAndPreviewedFromTheZonesStream)
{
    constexpr int32_t n = 100;
    loop(0, 1, 150000, 150000 + n, 0);
    program->editorLoopIndex = 0;
    // With no zone selected the page lets go of its open file, so that selecting the zone again
    // makes it try the path anew.
    sampler.setSelectedSample(nullptr);
    reload();
    ASSERT_EQ(page->getDisplayFile(), nullptr);
    const std::string moved = folder.at("moved.wav");
    std::filesystem::rename(file, moved);
    // Makes sure the old path no longer opens; otherwise the test would pass without using the
    // zone's stream.
    ASSERT_EQ(VsWaveFileSource::open(file.c_str()), nullptr);
    sampler.setSelectedSample(zone);
    reload();

    VsWaveSource* shown = page->getDisplayFile();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getFrameCount(), zone->getStream()->getFrameCount());
    // The waveform and the overview share the one source the page holds.
    EXPECT_EQ(page->getWaveView()->getSource(), shown);
    EXPECT_EQ(page->getOverview()->getStream(), shown);
    EXPECT_TRUE(page->getOverview()->isValid()) << "peaks from the stream";
    // The range of the loop values has to come from the stream too, as there is no file of the
    // page's own to measure.
    EXPECT_EQ(page->getValue("endLoop1")->getMax(), int32_t(zone->getStream()->getFrameCount()));

    set("playLoop1", 1);
    EXPECT_EQ(valueOf("playLoop1"), 1);
    ASSERT_TRUE(sampler.isPreviewPlaying());
    // The expected samples are read through the new name, independently of the zone's stream.
    std::unique_ptr<VsWaveFileSource> source = VsWaveFileSource::open(moved.c_str());
    ASSERT_NE(source, nullptr);
    std::vector<float> expectedLeft(n);
    ASSERT_TRUE(source->seek(150000));
    ASSERT_EQ(source->readChannel(n, expectedLeft.data(), 0), n);
    WavePageBlock block(n);
    sampler.clearAndProcess(block.pointers.data(), n);
    for (int32_t i = 0; i < n; ++i)
        ASSERT_FLOAT_EQ(block.data[0][size_t(i)], expectedLeft[size_t(i)] * float(zone->gain)) << i;
}

TEST_F(WavePageTest, LoopModesWithOptionReachEverySelectedZone)
{
    // One selected zone lies in a child folder, so an edit that went through the program's direct
    // zones alone would miss it.
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    VstSample* selectedInFolder = sampler.addZone(folder, 0, 10);
    VstSample* selected = sampler.addZone(program, 20, 30);
    VstSample* unselected = sampler.addZone(program, 40, 50);
    for (VstSample* each : {selectedInFolder, selected, unselected})
    {
        // Loop 10 to 90 differs from the edited zone's loop, so a copy shows which zone it came
        // from.
        each->setLoopStart(0, 10);
        each->setLoopEnd(0, 90);
        each->setLoopMode(0, 1);
    }
    selectedInFolder->zoneFlags |= VstSampleParameters::kSelected;
    selected->zoneFlags |= VstSampleParameters::kSelected;
    program->editorLoopIndex = 0;
    reload();

    const struct
    {
        const char* name;
        int32_t keys;
        // reachesOthers: the mode goes to the other selected zones. copies: the first loop is also
        // copied to the second.
        bool reachesOthers, copies;
    } cases[] = {
        {"alone", 0, false, false},
        {"option", kWavePageOption, true, false},
        {"option and command", kWavePageOption | kWavePageCommand, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (VstSample* each : {zone, selectedInFolder, selected, unselected})
        {
            each->setLoopMode(0, 1);
            // An empty second loop has its end at 0, so a copy made by the previous case cannot
            // pass for one of this case.
            each->getLoop(1)->reset();
        }
        reload();
        modifiers(c.keys);
        set("modeLoop1", VstSampleLoop::kPlayReverse);
        modifiers(0);
        EXPECT_EQ(stored(0).mode, VstSampleLoop::kPlayReverse);
        // With option and command the edited zone's second loop ends where its first does.
        EXPECT_EQ(stored(1).end, c.copies ? stored(0).end : 0.0);
        for (VstSample* each : {selectedInFolder, selected})
        {
            EXPECT_EQ(each->getLoop(0)->mode, c.reachesOthers ? VstSampleLoop::kPlayReverse : 1);
            // 90 and not the edited zone's end: each zone copies its own first loop.
            EXPECT_EQ(each->getLoop(1)->end, c.copies ? 90.0 : 0.0);
        }
        // The unselected zone keeps its mode in all three cases.
        EXPECT_EQ(unselected->getLoop(0)->mode, 1);
    }
}

TEST_F(WavePageTest, ButtonsChannelsLoopSetsAndTheContextMenu)
{
    set("openContextMenu", 1);
    // Asserted, so that the first entry may be read below.
    ASSERT_EQ(editor->menuZones.size(), 1u);
    EXPECT_EQ(editor->menuZones[0], zone);
    // The value works as a push button and returns to 0 after the menu was asked for.
    EXPECT_EQ(valueOf("openContextMenu"), 0);

    // Two channels: only their values can be chosen.
    EXPECT_TRUE(page->getValue("showChannel1")->isEnabled());
    // The channels count from 0, so a stereo file has showChannel0 and showChannel1, and number 2
    // is already too many.
    EXPECT_FALSE(page->getValue("showChannel2")->isEnabled());
    set("showChannel1", 1);
    EXPECT_EQ(page->getWaveView()->getShownChannel(), 1);
    EXPECT_EQ(valueOf("showAllChannel"), 0);
    set("showChannel1", 0);
    // Switching off the chosen channel puts it back on, so that one choice remains; another button
    // has to be pressed to change it.
    EXPECT_EQ(valueOf("showChannel1"), 1);
    set("showAllChannel", 1);
    // -1 stands for all channels.
    EXPECT_EQ(page->getWaveView()->getShownChannel(), -1);
    EXPECT_EQ(valueOf("showChannel1"), 0);

    // The active loop set switches, and clicking it again keeps it on.
    zone->getLoop(2)->start = 777;
    set("selectedLoopB", 1);
    EXPECT_EQ(zone->getLoopSet(), 1);
    // 777 was written to index 2, the first loop of the second set, so the value shows that the
    // page reads the new set.
    EXPECT_EQ(valueOf("startLoop1"), 777);
    EXPECT_EQ(valueOf("selectedLoopA"), 0);
    set("selectedLoopB", 0);
    EXPECT_EQ(valueOf("selectedLoopB"), 1);
    EXPECT_EQ(zone->getLoopSet(), 1);
    set("selectedLoopA", 1);

    // A command-click on a loop selector empties that loop.
    modifiers(kWavePageCommand);
    set("selectLoop1", 1);
    modifiers(0);
    // The first set is active again here, so this is the loop at index 0.
    EXPECT_EQ(stored(0).end, 0.0);
    EXPECT_EQ(stored(0).start, 0.0);

    // Select All: the whole file as offsets and loop.
    EXPECT_TRUE(page->selectAll());
    // The end offset is inclusive: the last of 300000 frames is 299999.
    EXPECT_EQ(int32_t(zone->getSampleEnd()), kWavePageFrames - 1);
    EXPECT_EQ(int32_t(stored(0).end), kWavePageFrames - 1);
    EXPECT_EQ(int32_t(stored(0).start), 0);
}

TEST_F(WavePageTest, APageMadeByClassNameHearsTheEditorItIsGiven)
{
    // The views follow the old page, so they go before it is replaced.
    dropViews();
    // The registry makes the page without an editor; the cast gives an empty reference if another
    // class came back.
    page = CmRef<WavePage>::adopt(
        cmCast<WavePage>(FClassRegistry::getInstance()->createInstance("VsWaveLoopEditorController")));
    ASSERT_TRUE(page);
    makeViews();
    // A zone is selected, but without an editor the page has no way to find it and stays at 0.
    EXPECT_EQ(valueOf("endOffset"), 0);
    page->attachEditor(editor.get(), "waveLoop");
    reload();
    // The message went to the editor, so the page is now among those it tells.
    EXPECT_EQ(valueOf("endOffset"), int32_t(zone->getSampleEnd()));
    EXPECT_TRUE(page->getValue("startLoop1")->isEnabled());
}

TEST_F(WavePageTest, ViewsAreMadeOnceAndForgottenWhenTheyGo)
{
    // A page has one view of each kind; a second request is answered with null while the first
    // view lives.
    EXPECT_EQ(makeView("overview", 0, 0, 10, 10), nullptr);
    EXPECT_EQ(makeView("unknown", 0, 0, 10, 10), nullptr);
    VsWaveLoopView* view = page->getWaveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(page->getSubController("navigation"), &page->getNavigation()->getValues());
    // The name is compared with its case.
    EXPECT_EQ(page->getSubController("Navigation"), nullptr);
    ASSERT_TRUE(frame->removeChild(view));
    view->release();
    // The page learns that the view has gone and clears its pointer, which is also what lets a new
    // view be made below.
    EXPECT_EQ(page->getWaveView(), nullptr);
    EXPECT_NE(makeView("waveloopview", 10, 34, 380, 190), nullptr);
}

// A clone shares the navigation, the views and the open file, has its own
// values under the same activator, and either of the two goes first: the
// views keep reading the file while one of them holds it.
TEST_F(WavePageTest, AClonedPageSharesItsFileAndViewsAndGoesInEitherOrder)
{
    set("startLoop1", 101000);
    // The clone goes first in the first round, so the original is still there to be cloned in the
    // second.
    for (const bool originalFirst : {false, true})
    {
        SCOPED_TRACE(originalFirst ? "the original goes first" : "the clone goes first");
        // The end of each round deselects the zone, so the next one has to select it again to get
        // an open file.
        sampler.setSelectedSample(zone);
        reload();
        // Taken before cloning: the clone holds one more reference, and the count has to return to
        // this number when either page goes.
        const int32_t navigationCount = page->getNavigation()->getRefCount();
        CmRef<WavePage> copy = CmRef<WavePage>::adopt(cmCast<WavePage>(page->clone()));
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->getEditor(), page->getEditor());
        ASSERT_EQ(copy->getCount(), page->getCount());
        for (int32_t i = 0; i < page->getCount(); ++i)
        {
            EXPECT_NE(copy->getValueAt(i), page->getValueAt(i)) << i;
            EXPECT_EQ(copy->getValueAt(i)->getTag(), page->getValueAt(i)->getTag()) << i;
            EXPECT_EQ(copy->getValueAt(i)->getValue(), page->getValueAt(i)->getValue()) << i;
            // The cloned values report to the clone, so an edit on one page does not run through
            // the other.
            EXPECT_EQ(copy->getValueAt(i)->getController(), static_cast<CmObject*>(copy.get())) << i;
        }
        EXPECT_EQ(copy->getNavigation(), page->getNavigation());
        EXPECT_EQ(page->getNavigation()->getRefCount(), navigationCount + 1);
        EXPECT_EQ(copy->getWaveView(), page->getWaveView());
        EXPECT_EQ(copy->getOverview(), page->getOverview());
        EXPECT_EQ(copy->getRuler(), page->getRuler());
        EXPECT_EQ(copy->getCurrentStream(), page->getCurrentStream());
        VsWaveSource* file = page->getDisplayFile();
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(copy->getDisplayFile(), file);

        // References to the two handles, so the same steps serve both orders.
        CmRef<WavePage>& first = originalFirst ? page : copy;
        CmRef<WavePage>& second = originalFirst ? copy : page;
        // Assigning an empty reference drops this page; the checks below then show what the other
        // one still holds.
        first = CmRef<WavePage>();
        EXPECT_EQ(second->getNavigation()->getRefCount(), navigationCount);
        EXPECT_EQ(second->getWaveView()->getSource(), file) << "the views stay on the open file";
        EXPECT_EQ(second->getOverview()->getStream(), file);
        EXPECT_EQ(second->getDisplayFile(), file);
        // The page left hears the editor, and its activator governs its own
        // values.
        sampler.setSelectedSample(nullptr);
        editor->update(IVsEditor::kSelectedZoneChanged);
        for (const char* name : kWavePageActivated)
            EXPECT_FALSE(second->getValue(name)->isEnabled()) << name;
        // With no zone selected the last holder lets the file go, and the views must not keep a
        // pointer to it.
        EXPECT_EQ(second->getDisplayFile(), nullptr);
        EXPECT_EQ(second->getWaveView()->getSource(), nullptr);
        // The fixture's handle is empty after this order, so the surviving clone takes its place
        // for the checks below and for TearDown.
        if (originalFirst)
            page = std::move(copy);
    }
    // The views go: the page forgets them.
    dropViews();
    EXPECT_EQ(page->getWaveView(), nullptr);
}

TEST_F(WavePageTest, SnapshotOfThePageOnALoopedFile)
{
    // Both loops, a crossfade on the first and offsets inside the file; the window from 80000 to
    // 150000 then shows the first loop whole.
    loop(0, 1, 90000, 140000, 4000);
    loop(1, 1, 200000, 230000, 0);
    zone->setSampleRange(20000, 280000, 0);
    reload();
    set("waveVisibleRight", 150000);
    set("waveVisibleLeft", 80000);
    // The views hear their values' changes as the idle pass would deliver them.
    FDependencies::getInstance()->deliverDeferred(nullptr);
    for (CView* view : {static_cast<CView*>(page->getRuler()), static_cast<CView*>(page->getWaveView()),
                        static_cast<CView*>(page->getOverview())})
    {
        // Each view is drawn in a context of its own, after the deferred messages, so the picture
        // has the new window.
        CDrawContext context(view);
        view->drawWithContext(&context);
    }
    // The comparison decides on the path and calls back to have the picture of the whole window
    // written there.
    EXPECT_TRUE(testsupport::matchesSnapshot("wave-loop-page",
                                             [&](const char* path) { return host->writeCompositePng(path); }));
}

}  // namespace
