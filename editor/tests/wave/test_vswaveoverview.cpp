// The wave overview and the time ruler: the ruler's ticks and labels on a
// recording device, the overview's peak picture from sox files (column
// limits that keep every channel inside the peak arrays), its drawing, and
// window drags, zooms, the menu click, hovering and the wheel by a scripted
// user, with a snapshot (snapshots/wave-overview.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "editor/tests/wave/wavetestfakes.h"
#include "editor/wave/vswaveloopview.h"
#include "editor/wave/vswaveoverview.h"
#include "editor/wave/vswavexscaleview.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/cursors/ucursor.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/coffscreencontext.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

// The shell's exit status gives the answer: zero only if the sox command could be run. Its output
// is thrown away to keep the test log readable. Tests that build real sound files ask this first
// and skip themselves when it is false.
bool waveOverviewHasSox()
{
    return std::system("sox --version > /dev/null 2>&1") == 0;
}

// A 100-frame mono sine (the rate before -n makes sox count the frames at
// 44100 Hz, not at its default rate).
bool waveOverviewMakeTinyFile(const std::string& path)
{
    // The s in 100s makes sox count samples instead of seconds. At 44100 Hz a 441 Hz sine takes
    // exactly 100 frames per cycle, so the file holds one whole cycle with both its crest and its
    // trough. The path goes into single quotes and so must not contain one itself.
    return samplefiletest::runSox("-r 44100 -n -r 44100 -c 1 -b 16 '" + path + "' synth 100s sine 441");
}

// ----- the ruler ---------------------------------------------------------------------------

struct WaveRulerTick
{
    // Since each tick starts at y 0, the y where its line ends is its length.
    int32_t x, length;
};

// The ruler's ticks (each a line down from the top edge, at 0) and its
// labels, in drawing order.
void waveRulerDraw(VsWaveXScaleView& ruler, std::vector<WaveRulerTick>& ticks, std::vector<std::string>& labels)
{
    RecordingDrawDevice recorder;
    WaveLoopRecordingContext context(&recorder);
    ruler.drawWithContext(&context);
    // The vectors are emptied first, so a caller may pass the same ones again without mixing two
    // drawings.
    ticks.clear();
    labels.clear();
    for (const auto& call : recorder.getCalls())
        if (call.name == "lineTo")
        {
            // The arguments of a recorded line are start x, start y, end x and end y. Equal x
            // values prove the tick vertical, and a start y of 0 is what lets the end y be stored
            // as the length.
            EXPECT_EQ(call.arguments[0], call.arguments[2]);
            EXPECT_EQ(call.arguments[1], 0);
            ticks.push_back({call.arguments[0], call.arguments[3]});
        }
        else if (call.name == "drawText")
            labels.push_back(call.text);
}

// The scale is width divided by visible seconds. With 320 pixels for 2 seconds a tenth takes 16
// pixels, so every tenth gets a tick: 5 long on whole seconds, 4 on halves, 2 elsewhere. With 360
// pixels for 6 seconds a tenth would take only 6, so ticks come every 0.3 seconds, 18 pixels
// apart, and labels every 1.5 seconds.
TEST(WaveXScale, TicksAndLabelsFollowThePixelsPerSecond)
{
    constexpr int32_t rate = 44100;
    const struct
    {
        const char* name;
        int32_t width;
        // The first two bound the visible part; start is where the ruler's zero lies. With 3 as
        // start in a view of 10 seconds over 500 pixels, zero falls at x 150 and the right edge
        // reads 7. The labels right of zero are drawn first, then the negative ones from zero
        // leftwards, which is the order the lists below are in.
        double first, end, start;  // seconds
        std::vector<std::string> labels;
        std::vector<int32_t> tickXs;  // the first ones
        // May be shorter than the list of positions or empty, but not longer, because only the
        // number of positions is checked before the ticks are indexed.
        std::vector<int32_t> tickLengths;
    } cases[] = {
        {"160 px/s: every tenth",
         320,
         0,
         2,
         0,
         {"0", "0.5", "1", "1.5", "2"},
         {0, 16, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176},
         {5, 2, 2, 2, 2, 4, 2, 2, 2, 2, 5, 2}},
        {"60 px/s: every third tenth",
         360,
         0,
         6,
         0,
         {"0", "1.5", "3", "4.5", "6"},
         {0, 18, 36, 54, 72, 90, 108},
         {5, 2, 2, 2, 2, 4, 2}},
        {"50 px/s: whole seconds",
         500,
         0,
         10,
         0,
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {0, 50, 100, 150, 200, 250, 300, 350, 400, 450, 500},
         {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {"start offset inside: negative seconds",
         500,
         0,
         10,
         3,
         {"0", "1", "2", "3", "4", "5", "6", "7", "-1", "-2", "-3"},
         {150, 200, 250, 300, 350, 400, 450, 500, 100, 50, 0},
         {}},
        {"10 px/s: forward ticks 15 px apart, every negative second",
         400,
         0,
         40,
         20,
         {"0",  "2",  "4",  "6",  "8",   "10",  "12",  "14",  "16",  "18",  "20",  "-1",  "-2",  "-3",  "-4", "-5",
          "-6", "-7", "-8", "-9", "-10", "-11", "-12", "-13", "-14", "-15", "-16", "-17", "-18", "-19", "-20"},
         {200, 220, 240},
         {}},
        {"start offset right of the view",
         400,
         0,
         8,
         20,
         {"-12", "-13", "-14", "-15", "-16", "-17", "-18", "-19", "-20"},
         {400, 350, 300},
         {}},
        {"past a minute",
         400,
         55,
         65,
         0,
         {"55", "56", "57", "58", "59", "60", "1:01", "1:02", "1:03", "1:04", "1:05"},
         {0, 40, 80},
         {}},
        {"nothing visible", 400, 3, 3, 0, {}, {}, {}},
    };
    for (const auto& c : cases)
    {
        VsWaveXScaleView ruler(CRect(0, 0, c.width, 20), nullptr, nullptr);
        // The ruler takes frames, so the seconds of the table are multiplied by the rate: 55
        // seconds become frame 2425500.
        ruler.setVisible(int32_t(c.first * rate), int32_t(c.end * rate));
        ruler.setSampleStart(int32_t(c.start * rate));
        ruler.setSampleRate(float(rate));
        std::vector<WaveRulerTick> ticks;
        std::vector<std::string> labels;
        waveRulerDraw(ruler, ticks, labels);
        EXPECT_EQ(labels, c.labels) << c.name;
        // Stops the test before the loops below could read past the end of the ticks. More ticks
        // than listed are accepted, as the table names only the first ones.
        ASSERT_GE(ticks.size(), c.tickXs.size()) << c.name;
        for (size_t i = 0; i < c.tickXs.size(); i++)
            EXPECT_EQ(ticks[i].x, c.tickXs[i]) << c.name << " tick " << i;
        for (size_t i = 0; i < c.tickLengths.size(); i++)
            EXPECT_EQ(ticks[i].length, c.tickLengths[i]) << c.name << " tick " << i;
        // An empty list of positions passes the checks above whatever was drawn, so the case with
        // an empty visible range must ask for the absence of ticks itself.
        if (c.labels.empty())
        {
            EXPECT_TRUE(ticks.empty()) << c.name;
        }
    }
}

// Sixty itself still reads as plain seconds; from 61 on the label is minutes, a colon and two
// digits of seconds. There is no hour part: 3661 seconds are 61 minutes and 1 second, hence 61:01.
TEST(WaveXScale, WholeSecondLabelsTurnToMinutesAboveSixty)
{
    const struct
    {
        int32_t seconds;
        const char* label;
    } cases[] = {{0, "0"}, {59, "59"}, {60, "60"}, {61, "1:01"}, {125, "2:05"}, {3600, "60:00"}, {3661, "61:01"}};
    for (const auto& c : cases)
    {
        char text[32];
        VsWaveXScaleView::secondsLabel(c.seconds, text, int32_t(sizeof(text)));
        EXPECT_STREQ(text, c.label) << c.seconds;
    }
}

// ----- the peak picture ----------------------------------------------------------------------

TEST(WaveOverviewPeaks, ColumnsAreLimitedSoThatEveryChannelFitsTheArrays)
{
    if (!waveOverviewHasSox())
        GTEST_SKIP() << "sox is not installed";
    orvtest::TempFolder folder;
    const std::string mono = folder.at("mono.wav");
    // The length is given in seconds here, so the rate sox assumes for its empty input doesn't
    // change how long the file is, and no rate is needed before -n.
    ASSERT_TRUE(samplefiletest::runSox("-n -r 44100 -c 1 -b 16 '" + mono + "' synth 1 sine 441"));
    // Six channels, each one quieter than the one before.
    std::string merge = "-M";
    // In sox a -v applies to the input file that follows it, and -M places the inputs side by side
    // as channels. The same mono file named six times therefore gives six channels that differ
    // only in level.
    for (double volume : {0.9, 0.75, 0.6, 0.45, 0.3, 0.15})
        merge += " -v " + std::to_string(volume) + " '" + mono + "'";
    const std::string six = folder.at("six.wav");
    ASSERT_TRUE(samplefiletest::runSox(merge + " '" + six + "'"));
    const std::string stereo = folder.at("stereo.wav");
    ASSERT_TRUE(samplefiletest::runSox("-n -r 44100 -c 2 -b 16 '" + stereo + "' synth 1 sine 441"));
    const std::string tiny = folder.at("tiny.wav");
    ASSERT_TRUE(waveOverviewMakeTinyFile(tiny));
    // The column count is the smallest of three limits: the width, the frame count, and 16384
    // divided by the channels. Six channels get 2730 columns, as 6 * 2730 = 16380 still fits and 6
    // * 2731 = 16386 would not. Stereo is cut from 10000 to 8192, mono just fits, and the tiny
    // file has no more than 100 frames to show.
    const struct
    {
        std::string file;
        int32_t width, channels, columns;
    } cases[] = {
        {six, 16384, 6, 16384 / 6},
        {stereo, 10000, 2, 8192},
        {mono, 16384, 1, 16384},
        {tiny, 1000, 1, 100},
    };
    WaveLoopFakePage page;
    for (const auto& c : cases)
    {
        // Declared before the overview, so it is destroyed after it; the overview is only handed a
        // plain pointer to the source.
        std::unique_ptr<VsWaveFileSource> source = VsWaveFileSource::open(c.file.c_str());
        ASSERT_NE(source, nullptr) << c.file;
        ASSERT_EQ(source->getChannelCount(), c.channels);
        VsWaveOverview overview(CRect(0, 0, c.width, 60), &page.values, nullptr);
        overview.setStream(source.get());
        ASSERT_TRUE(overview.isValid()) << c.file;
        EXPECT_EQ(overview.getColumnCount(), c.columns) << c.file;
        // The quotient is not rounded: 44100 frames in 2730 columns give about 16.15 frames per
        // column.
        EXPECT_DOUBLE_EQ(overview.getFramesPerColumn(), double(source->getFrameCount()) / c.columns) << c.file;
        // Each channel's block holds its own peaks: the six-channel file's
        // levels fall with the volumes it was mixed at, every other file's
        // channels are alike (sox's sine peaks near 0.7 of full scale).
        std::vector<double> levels;
        for (int32_t channel = 0; channel < c.channels; channel++)
        {
            int32_t highest = 0, deepest = 0;
            for (int32_t k = 0; k < c.columns; k++)
            {
                // The peaks lie channel after channel, each block as long as the column count and
                // not as the view's width. The last index read for the six-channel file is 5 *
                // 2730 + 2729 = 16379.
                highest = std::max<int32_t>(highest, overview.getUpperPeaks()[channel * c.columns + k]);
                deepest = std::max<int32_t>(deepest, overview.getLowerPeaks()[channel * c.columns + k]);
            }
            // A sine swings equally far both ways, so the two arrays must agree but for rounding.
            EXPECT_NEAR(highest, deepest, 2) << c.file << " channel " << channel;
            levels.push_back(highest);
        }
        // Must hold before the ratios below are formed, since this level is their divisor; a
        // silent picture fails here.
        ASSERT_GT(levels[0], 100.0) << c.file;
        for (int32_t channel = 1; channel < c.channels; channel++)
        {
            // The expected ratio to the first channel follows the mixing volumes: 0.75 / 0.9 =
            // 0.833 for the second channel and 0.15 / 0.9 = 0.167 for the last. A block read from
            // the wrong place would show a neighbour's level and miss the tolerance.
            const double volume = c.channels == 6 ? (0.9 - 0.15 * channel) / 0.9 : 1.0;
            EXPECT_NEAR(levels[size_t(channel)] / levels[0], volume, 0.02) << c.file << " channel " << channel;
        }
    }
}

// Segment x positions of each drawLineSegments call, in order.
std::vector<std::vector<int32_t>> waveOverviewSegmentColumns(const RecordingDrawDevice& recorder)
{
    std::vector<std::vector<int32_t>> batches;
    for (const auto& call : recorder.callsNamed("drawLineSegments"))
    {
        // Added before the segments are read, so a call without segments still counts as a batch
        // and the batches stay aligned with the calls.
        batches.emplace_back();
        // The arguments are a flat list with four numbers per segment: x and y of one end, then of
        // the other.
        for (size_t i = 0; i + 3 < call.arguments.size(); i += 4)
        {
            EXPECT_EQ(call.arguments[i], call.arguments[i + 2]) << "columns are vertical";
            batches.back().push_back(call.arguments[i]);
        }
    }
    return batches;
}

TEST(WaveOverviewPeaks, AShortFileDrawsOneColumnPerFrame)
{
    if (!waveOverviewHasSox())
        GTEST_SKIP() << "sox is not installed";
    orvtest::TempFolder folder;
    const std::string tiny = folder.at("tiny.wav");
    ASSERT_TRUE(waveOverviewMakeTinyFile(tiny));
    std::unique_ptr<VsWaveFileSource> source = VsWaveFileSource::open(tiny.c_str());
    ASSERT_NE(source, nullptr);
    WaveLoopFakePage page;
    // The view is ten times as wide as the file is long. The 100 columns are not stretched over
    // it, so nothing may be drawn at x 100 or beyond.
    VsWaveOverview overview(CRect(0, 0, 1000, 60), &page.values, nullptr);
    overview.setStream(source.get());
    RecordingDrawDevice recorder;
    WaveLoopRecordingContext context(&recorder);
    overview.drawUnbuffered(&context);
    size_t columns = 0;
    for (const auto& batch : waveOverviewSegmentColumns(recorder))
    {
        // Summed over the batches, because one channel's columns may be spread over several
        // drawing calls.
        columns += batch.size();
        for (int32_t x : batch)
            EXPECT_LT(x, 100);
    }
    EXPECT_EQ(columns, 100u);
}

TEST(WaveOverviewPeaks, WithoutPeaksOnlyTheBackgroundIsDrawnAndTheNextDrawTriesAgain)
{
    WaveLoopFakePage page;
    WaveLoopFakeSource source(1, 10000, [](int32_t, int64_t) { return 0.5f; });
    // Set before the source is handed over, so that the first attempt to read the peaks fails
    // already.
    source.failReads = true;
    VsWaveOverview overview(CRect(0, 0, 100, 40), &page.values, nullptr);
    overview.setStream(&source);
    EXPECT_FALSE(overview.isValid());
    RecordingDrawDevice recorder;
    WaveLoopRecordingContext context(&recorder);
    overview.drawUnbuffered(&context);
    EXPECT_EQ(recorder.callsNamed("fillRect").size(), 1u);
    EXPECT_TRUE(recorder.callsNamed("drawLineSegments").empty());
    // One request comes from setting the stream and one from the drawing that found no valid
    // peaks.
    EXPECT_EQ(source.peakRequests, (std::vector<int32_t>{100, 100}));
    source.failReads = false;
    overview.drawUnbuffered(&context);
    EXPECT_TRUE(overview.isValid());
    // The third request is the one that succeeds, made by the drawing itself without a new
    // setStream.
    EXPECT_EQ(source.peakRequests.size(), 3u);
    overview.drawUnbuffered(&context);
    EXPECT_EQ(source.peakRequests.size(), 3u) << "valid peaks are not read again";

    // Without a source the window and the offsets are cleared.
    page.set("waveVisibleLeft", 10);
    page.set("waveVisibleRight", 20);
    // Shows that the window did follow the values, so the zeros expected below come from taking
    // the source away.
    EXPECT_EQ(overview.getWindowEnd(), 20);
    overview.setStream(nullptr);
    EXPECT_EQ(overview.getWindowFirst(), 0);
    EXPECT_EQ(overview.getWindowEnd(), 0);
    // With no source there is nothing to scroll, and the wheel reports that it was not used.
    EXPECT_FALSE(overview.handleWheel(nullptr, UPoint(0, 0), 1.0f));
}

TEST(WaveOverviewPeaks, FollowsTheWindowValuesUntilTheyGo)
{
    // Held by a pointer so that the values can be destroyed while the overview that follows them
    // lives on.
    auto page = std::make_unique<WaveLoopFakePage>();
    WaveLoopFakeSource source(1, 10000, [](int32_t, int64_t) { return 0.5f; });
    VsWaveOverview overview(CRect(0, 0, 100, 40), &page->values, nullptr);
    overview.setStream(&source);
    page->set("waveVisibleLeft", 300);
    page->set("waveVisibleRight", 700);
    EXPECT_EQ(overview.getWindowFirst(), 300);
    EXPECT_EQ(overview.getWindowEnd(), 700);
    page.reset();
    // The values are gone: the wheel moves the window and sets nothing.
    EXPECT_TRUE(overview.handleWheel(nullptr, UPoint(0, 0), 1.0f));
    // One wheel step is 2000 frames, from 300 to 2300. The window now changes in the overview
    // alone.
    EXPECT_EQ(overview.getWindowFirst(), 2300);
}

// The source shown with the window over frames 5000..8000, the offsets at
// 1000 and 15000 and loop 0 over 2000..4000.
void waveOverviewShowWindow(VsWaveOverview& overview, WaveLoopFakePage& page, VsWaveSource& source)
{
    // With 20000 frames over 200 columns, one column is 100 frames. Counted from the view's left
    // edge, the window covers columns 50 to 80, the offsets lie at 10 and 150, and the loop spans
    // 20 to 40.
    overview.setStream(&source);
    page.set("waveVisibleLeft", 5000);
    page.set("waveVisibleRight", 8000);
    overview.setSampleRange(1000, 15000);
    overview.setLoop(0, 2000, 4000);
}

TEST(WaveOverviewPeaks, TheWindowIsDrawnBrightAndFramedBetweenTheOffsets)
{
    WaveLoopFakePage page;
    // 100 frames per column over 200 columns; two channels.
    WaveLoopFakeSource source(2, 20000, [](int32_t c, int64_t f) { return (f & 1) ? -0.5f : (c ? 0.25f : 1.0f); });
    VsWaveOverview overview(CRect(10, 5, 210, 45), &page.values, nullptr);
    waveOverviewShowWindow(overview, page, source);
    RecordingDrawDevice recorder;
    WaveLoopRecordingContext context(&recorder);
    overview.drawUnbuffered(&context);
    // Per channel: before the window, in it, after it.
    const std::vector<std::vector<int32_t>> batches = waveOverviewSegmentColumns(recorder);
    // Three batches for the first channel, then three for the second, which is why the loop below
    // indexes them by channel * 3.
    ASSERT_EQ(batches.size(), 6u);
    for (size_t channel = 0; channel < 2; channel++)
    {
        // The view begins at x 10, so frame 5000 in column 50 is drawn at x 60. The window's end
        // is exclusive: column 79 at x 89 is the last bright one, and frame 8000 at x 90 belongs
        // to the part after it.
        EXPECT_EQ(batches[channel * 3].front(), 10);
        EXPECT_EQ(batches[channel * 3].back(), 59);
        EXPECT_EQ(batches[channel * 3 + 1].front(), 60);
        EXPECT_EQ(batches[channel * 3 + 1].back(), 89);
        EXPECT_EQ(batches[channel * 3 + 2].front(), 90);
        EXPECT_EQ(batches[channel * 3 + 2].back(), 209);
    }
    // Bands of height 20 with the middle 10 down: full scale reaches the
    // band's edge, 0.25 a quarter of it, -0.5 half of it below.
    const auto segments = recorder.callsNamed("drawLineSegments");
    // The first channel's band runs from y 5 to 25 with its middle at 15, the second's from 25 to
    // 45 with its middle at 35. Batch 3 is the first batch of the second channel.
    EXPECT_EQ(std::vector<int32_t>(segments[0].arguments.begin(), segments[0].arguments.begin() + 4),
              (std::vector<int32_t>{10, 15 - 10, 10, 15 + 4}));
    EXPECT_EQ(std::vector<int32_t>(segments[3].arguments.begin(), segments[3].arguments.begin() + 4),
              (std::vector<int32_t>{10, 35 - 2, 10, 35 + 4}));
    std::vector<std::vector<int32_t>> fills;
    for (const auto& call : recorder.callsNamed("fillRect"))
        fills.push_back(call.arguments);
    // The order matters, as later fills lie over earlier ones: the loop comes after the
    // background, and the parts outside the offsets after the loop. The start offset is at x 20,
    // and its fill ends at 21, one pixel further. The end offset, 15000, gives x 160.
    EXPECT_EQ(fills, (std::vector<std::vector<int32_t>>{{10, 5, 210, 45},  // background
                                                        {30, 5, 50, 45},   // loop 0
                                                        {10, 5, 21, 45},   // before the start offset
                                                        {160, 5, 210, 45}}));
    std::vector<std::vector<int32_t>> frames;
    for (const auto& call : recorder.callsNamed("frameRect"))
        frames.push_back(call.arguments);
    // Two frames, the second one pixel inside the first, make a border two pixels thick.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0][0], 60);
    EXPECT_EQ(frames[1][0], 61);
}

// ----- the off-screen buffer ----------------------------------------------------------------

// The pixels of a picture of 240 x 60 drawn by draw, row by row, four bytes
// each.
std::vector<uint8_t> waveOverviewPixels(const std::function<void(CDrawContext*)>& draw)
{
    // The fixed background colour is what tells untouched pixels from drawn ones when a picture is
    // compared with a blank one.
    COffscreenContext target(nullptr, 240, 60, CRgbaColor(30, 40, 50, 255));
    draw(&target);
    // Ending the drawing hands the pixels to the bitmap.
    target.copyFrom(nullptr, CRect(0, 0, 1, 1), UPoint(0, 0));
    UDIBitmap* bitmap = cmCast<UDIBitmap>(target.getBitmap());
    // The empty result can't pass for a picture: the caller compares the sizes and also demands
    // that the drawing differ from the blank picture.
    if (!bitmap || !bitmap->hasPixels())
        return {};
    std::vector<uint8_t> pixels;
    // Only the four bytes per pixel are copied from each row, so any padding between rows stays
    // out of the comparison. A row that can't be had makes the result too short, which the size
    // checks notice.
    for (int32_t y = 0; y < bitmap->getHeight(); y++)
        if (const uint8_t* row = bitmap->getRow(y))
            pixels.insert(pixels.end(), row, row + 4 * bitmap->getWidth());
    return pixels;
}

TEST(WaveOverviewBuffer, IsDrawnAgainOnlyWhenThePictureChangesAndLooksLikeTheDirectDrawing)
{
    WaveLoopFakePage page;
    WaveLoopFakeSource source(2, 20000, [](int32_t c, int64_t f) { return (f & 1) ? -0.5f : (c ? 0.25f : 1.0f); });
    WaveLoopFakeSource other(1, 30000, [](int32_t, int64_t f) { return (f & 2) ? -0.75f : 0.5f; });
    VsWaveOverview overview(CRect(10, 5, 210, 45), &page.values, nullptr);
    waveOverviewShowWindow(overview, page, source);
    // A second loop is set up front so that clearing it later is a real change of the picture.
    overview.setLoop(1, 16000, 18000);

    const std::vector<uint8_t> blank = waveOverviewPixels([](CDrawContext*) {});
    // Draws the same state twice, through the buffer and straight, and compares the two pixel by
    // pixel. An ASSERT in here leaves only this lambda; the test goes on after it.
    const auto expectSamePicture = [&](const char* when)
    {
        const std::vector<uint8_t> buffered =
            waveOverviewPixels([&](CDrawContext* context) { overview.drawWithContext(context); });
        const std::vector<uint8_t> direct =
            waveOverviewPixels([&](CDrawContext* context) { overview.drawUnbuffered(context); });
        ASSERT_EQ(direct.size(), blank.size()) << when;
        ASSERT_EQ(buffered.size(), blank.size()) << when;
        EXPECT_NE(direct, blank) << when;
        // Inside the view the pictures agree; outside it the buffer
        // leaves the screen alone (straight drawing reaches one pixel past
        // the right and bottom edges, which a window's clip cuts off).
        const CRect& at = overview.getCRect();
        size_t inside = 0, outside = 0;
        for (size_t i = 0; i + 4 <= direct.size() && i + 4 <= buffered.size(); i += 4)
        {
            // Turns the byte offset back into a position: offset 980 is pixel 245, which is x 5 in
            // row 1.
            const int32_t x = int32_t(i / 4 % 240), y = int32_t(i / 4 / 240);
            const bool in = x >= at.left && x < at.right && y >= at.top && y < at.bottom;
            // Differences are counted and reported once, as an expectation per pixel could print
            // thousands of failures.
            if (in && std::memcmp(&buffered[i], &direct[i], 4) != 0)
                inside++;
            if (!in && std::memcmp(&buffered[i], &blank[i], 4) != 0)
                outside++;
        }
        EXPECT_EQ(inside, 0u) << when;
        EXPECT_EQ(outside, 0u) << when;
    };

    expectSamePicture("first drawing");
    // The comparison drew both ways but counts one: straight drawing doesn't touch the buffer's
    // counter.
    EXPECT_EQ(overview.getBufferDrawCount(), 1);
    // Another target than the one of the first drawing, so the buffer must be reusable for a
    // different context too.
    COffscreenContext screen(nullptr, 240, 60, colorBlack);
    overview.drawWithContext(&screen);
    overview.drawWithContext(&screen);
    EXPECT_EQ(overview.getBufferDrawCount(), 1) << "nothing changed: the buffer is only copied";

    // Each change of what is shown draws the buffer once more.
    const struct
    {
        const char* name;
        // The changes add up: each one is made on the state the ones before it left, so their
        // order is part of the test.
        std::function<void()> change;
    } changes[] = {
        {"window", [&] { page.set("waveVisibleRight", 9000); }},
        {"offsets", [&] { overview.setSampleRange(500, 15000); }},
        {"loop", [&] { overview.setLoop(1, 0, 0); }},
        {"sample", [&] { overview.setStream(&other); }},
        {"size", [&] { overview.setRect(CRect(10, 5, 230, 55), false); }},
    };
    // Starts at the one drawing made above; each change must raise it by exactly one.
    int32_t draws = 1;
    for (const auto& c : changes)
    {
        c.change();
        overview.drawWithContext(&screen);
        EXPECT_EQ(overview.getBufferDrawCount(), ++draws) << c.name;
        overview.drawWithContext(&screen);
        EXPECT_EQ(overview.getBufferDrawCount(), draws) << c.name << ", drawn again";
        expectSamePicture(c.name);
        // The comparison drew into a new target of its own and must have found the buffer still
        // valid.
        EXPECT_EQ(overview.getBufferDrawCount(), draws) << c.name << ", compared";
    }
    // A move alone copies the same buffer to the new place.
    overview.setRect(CRect(0, 0, 220, 50), false);
    expectSamePicture("moved");
    EXPECT_EQ(overview.getBufferDrawCount(), draws);
}

// ----- the mouse and the wheel --------------------------------------------------------------

constexpr uint32_t kWaveOverviewScriptShift = 1;
// The modifiers are separate bits, so a case can combine them: shift with command is 5.
constexpr uint32_t kWaveOverviewScriptCommand = 4;
constexpr uint32_t kWaveOverviewScriptControl = 8;

// The overview spans the frame's width at y 100..140: one column per pixel
// of the frame; the file has 2000 frames per column unless a test says
// otherwise.
class WaveOverviewMouseTest : public plugviewtest::FrameWindowTest
{
protected:
    void SetUp() override
    {
        // Must come first, since the overview is added to the frame as soon as it is made.
        FrameWindowTest::SetUp();
        use(800000);
    }
    // Replaces the source and the overview by ones for the given length. The view is 400 pixels
    // wide, so 800000 frames give 2000 per column and 5200 give 13.
    void use(int64_t frames)
    {
        // The old overview has to go before its source is replaced, because it points at that
        // source. On the first call there is none, and null is ignored.
        forget(overview);
        source = std::make_unique<WaveLoopFakeSource>(1, frames, [](int32_t, int64_t) { return 0.5f; });
        overview = new VsWaveOverview(CRect(0, 100, 400, 140), &page.values, nullptr);
        frame->addChild(overview);
        overview->setStream(source.get());
        overview->setMaximumSpan(262144);
        ASSERT_TRUE(overview->isValid());
    }
    // Takes a view out of the frame and lets it go.
    void forget(CView* view)
    {
        // The view is released only if the frame really gave it up. The caller's pointer is not
        // cleared, so it must be set anew before it is used again.
        if (view && frame->removeChild(view))
            view->release();
    }
    void window(int32_t first, int32_t end)
    {
        page.set("waveVisibleLeft", first);
        page.set("waveVisibleRight", end);
    }
    struct Move
    {
        int32_t x, y;
        uint32_t modifiers = 0;
    };
    // The scripted user presses at (x, y) of the frame with the buttons and
    // modifiers, goes through the moves (each one round apart, with their
    // own modifiers) and lets go.
    void drag(const Move& press, uint32_t buttons, const std::vector<Move>& moves)
    {
        // The whole script is queued before the press, because the press follows the mouse inside
        // its own call and returns only when the button is up.
        uint64_t time = 5;
        for (const Move& move : moves)
        {
            const FTypes::Point p = onScreen(move.x, move.y);
            PlatformInputScript::push({time, buttons, p.x, p.y, move.modifiers});
            time += 5;
        }
        const FTypes::Point at = onScreen(press.x, press.y);
        // Without this event with no buttons the tracking would not see a release. It lies at the
        // place of the press, yet the expected windows are those of the last move: letting go
        // doesn't move anything.
        PlatformInputScript::push({time, 0, at.x, at.y, 0});
        pressOnly(press, buttons);
        // Every queued event must have been used up; a rest would mean that the tracking ended
        // early, and it would leak into the next drag.
        EXPECT_EQ(PlatformInputScript::remaining(), 0);
    }
    // A press with nothing queued after it: for presses that track nothing.
    void pressOnly(const Move& press, uint32_t buttons)
    {
        const FTypes::Point at = onScreen(press.x, press.y);
        PlatformInput::set({buttons, press.modifiers, at.x, at.y});
        // The controller takes its modifier flags from the input state, so it is told after each
        // change of it, before the press and again after the reset.
        controller->updateModifierFlags();
        // The press is given in the frame's coordinates. The view starts at x 0 and y 100, so only
        // y has to be converted.
        EXPECT_TRUE(overview->onMouseDown({press.x, press.y - 100}));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        PlatformInput::set({});
        controller->updateModifierFlags();
    }
    std::vector<int32_t> windowEdits()
    {
        // Keeps the order and the repetitions of the edits and drops those for other tags.
        std::vector<int32_t> tags;
        for (int32_t tag : page.edits)
            if (tag == WaveLoopFakePage::kVisibleLeftTag || tag == WaveLoopFakePage::kVisibleRightTag)
                tags.push_back(tag);
        return tags;
    }

    PlatformInputScript::Scope script;
    WaveLoopFakePage page;
    std::unique_ptr<WaveLoopFakeSource> source;
    VsWaveOverview* overview = nullptr;
};

// At 2000 frames per column, a press beside the window starts a new one two columns left of the
// mouse: x 250 gives 248 * 2000 = 496000. Near the file's start this is held at 0. When the mouse
// crosses that edge the two swap, so going back to x 220 gives 440000 to 496000.
TEST_F(WaveOverviewMouseTest, DragsMoveTheWindowItsEdgesOrDrawANewOne)
{
    // The window 100000..200000 covers x 50..100; its edge zones are
    // 50..56 and 94..100.
    const struct
    {
        const char* name;
        Move press;
        std::vector<Move> moves;
        // A window keeps at least one frame: an edge dragged past the other stops one short of it,
        // at 100001 or 199999. Moving keeps the span instead: from x 75 to 399 would be 648000
        // frames, but the window stops at 700000 to 800000.
        int32_t first, end;
    } cases[] = {
        {"right edge below the left", {97, 120}, {{120, 120}, {20, 120}}, 100000, 100001},
        {"left edge past the right", {52, 120}, {{300, 120}}, 199999, 200000},
        {"left edge before the file", {52, 120}, {{-40, 120}}, 0, 200000},
        {"new window, crossing swaps", {250, 120}, {{300, 120}, {200, 120}, {220, 120}}, 440000, 496000},
        {"new window, equal edges", {250, 120}, {{248, 120}}, 496000, 496001},
        {"new window, then the other edge", {250, 120}, {{248, 120}, {240, 120}}, 480000, 496001},
        {"new window at the left end", {1, 120}, {}, 0, 2000},
        {"shift: the nearer edge is the left", {60, 120, kWaveOverviewScriptShift}, {{30, 120}}, 60000, 200000},
        {"shift: the nearer edge is the right", {90, 120, kWaveOverviewScriptShift}, {{150, 120}}, 100000, 300000},
        {"shift outside", {300, 120, kWaveOverviewScriptShift}, {{310, 120}}, 100000, 620000},
        {"shift-command: a new window",
         {300, 120, kWaveOverviewScriptShift | kWaveOverviewScriptCommand},
         {{310, 120}},
         596000,
         620000},
        {"move", {75, 120}, {{125, 120}}, 200000, 300000},
        {"move against the end keeps the span", {75, 120}, {{399, 120}, {500, 120}}, 700000, 800000},
        {"move against the start", {75, 120}, {{0, 120}, {-50, 120}}, 0, 100000},
    };
    for (const auto& c : cases)
    {
        // Each drag changes the window, so every case starts from the same one again.
        window(100000, 200000);
        page.edits.clear();
        drag(c.press, 1, c.moves);
        EXPECT_EQ(overview->getWindowFirst(), c.first) << c.name;
        EXPECT_EQ(overview->getWindowEnd(), c.end) << c.name;
        // The overview's own window and the shared values have to agree; either one alone could be
        // stale.
        EXPECT_EQ(page.get("waveVisibleLeft"), c.first) << c.name;
        EXPECT_EQ(page.get("waveVisibleRight"), c.end) << c.name;
        EXPECT_FALSE(windowEdits().empty()) << c.name;
    }
}

TEST_F(WaveOverviewMouseTest, TheLeftEdgeIsSetBeforeTheRightAndARightEdgeDragAnnouncesBoth)
{
    window(100000, 200000);
    page.edits.clear();
    drag({250, 120}, 1, {{300, 120}});
    // The press announces the left edge and then the right; the move after it changes the right
    // edge only.
    EXPECT_EQ(windowEdits(), (std::vector<int32_t>{1, 2, 2}));
    window(100000, 200000);
    page.edits.clear();
    drag({97, 120}, 1, {{150, 120}});
    // Only the right edge moves here, and the left one is still announced after it.
    EXPECT_EQ(windowEdits(), (std::vector<int32_t>{2, 1}));
}

TEST_F(WaveOverviewMouseTest, MovingOutsideTheStripZooms)
{
    // Window 400000..440000 at x 200..220; every pass outside the strip
    // moves each edge by 8 columns (16000 frames), half with shift.
    const struct
    {
        const char* name;
        uint32_t modifiers;
        std::vector<int32_t> ys;
        // One step in turns 400000 to 440000 into 416000 to 424000. The strip covers y 100 to 140,
        // so 141 and 99 are just outside. Outside it the direction of the movement decides: 150 is
        // reached downwards and zooms in, 145 upwards and zooms out, which restores the window.
        int32_t first, end;
    } cases[] = {
        {"below: in", 0, {141}, 416000, 424000},
        {"below with shift: half", kWaveOverviewScriptShift, {141}, 408000, 432000},
        {"above: out", 0, {99}, 384000, 456000},
        {"inside the strip: no zoom", 0, {110, 130}, 400000, 440000},
        {"below, then up but still below: out again", 0, {150, 145}, 400000, 440000},
    };
    for (const auto& c : cases)
    {
        window(400000, 440000);
        std::vector<Move> moves;
        for (int32_t y : c.ys)
            moves.push_back({210, y, c.modifiers});
        // The press is plain (shift alone would draw a new window); the
        // moves hold the modifiers.
        drag({210, 120}, 1, moves);
        EXPECT_EQ(overview->getWindowFirst(), c.first) << c.name;
        EXPECT_EQ(overview->getWindowEnd(), c.end) << c.name;
    }
}

TEST_F(WaveOverviewMouseTest, ZoomingOutStopsAtTheMaximumSpan)
{
    window(370000, 420000);
    std::vector<Move> moves;
    // Each step up adds 16000 frames on both sides. Six steps take the span from 50000 to 242000;
    // the seventh would make it 274000 and is cut to the maximum. The remaining moves must leave
    // it there.
    for (int32_t y = 99; y > 60; y--)
        moves.push_back({197, y});
    drag({197, 120}, 1, moves);
    EXPECT_EQ(overview->getWindowEnd() - overview->getWindowFirst(), 262144);
    // The left edge has not reached the start of the file, so it was the maximum span that stopped
    // the zoom.
    EXPECT_GT(overview->getWindowFirst(), 0);
    EXPECT_EQ(page.get("waveVisibleRight") - page.get("waveVisibleLeft"), 262144);
}

TEST_F(WaveOverviewMouseTest, AZoomInStepThatWouldEmptyTheWindowShrinksDownToAHundredFrames)
{
    // 13 frames per column: a step of 104 frames on each side.
    use(5200);
    const struct
    {
        int32_t end;  // from 1300
        // From 1300 to 1505 are 205 frames, and 2 * 104 = 208 would empty the window; 2 * 102 =
        // 204 leaves 1402 to 1403. From 1300 to 1490 are 190 frames, fewer than 2 * 100, so
        // nothing changes.
        int32_t first2, end2;
    } cases[] = {
        {1505, 1402, 1403},  // 104 would cross: 102 leaves one frame
        {1490, 1300, 1490},  // even 100 would: no zoom
        {1600, 1404, 1496},  // 104 fits
    };
    for (const auto& c : cases)
    {
        window(1300, c.end);
        // The window starts at x 100 and its left edge zone reaches to 106, so 107 grabs the
        // window itself, not an edge.
        drag({107, 120}, 1, {{107, 141}});
        EXPECT_EQ(overview->getWindowFirst(), c.first2) << c.end;
        EXPECT_EQ(overview->getWindowEnd(), c.end2) << c.end;
    }
}

TEST_F(WaveOverviewMouseTest, RightOrControlClickOpensTheMenu)
{
    const struct
    {
        int32_t x;
        uint32_t buttons, modifiers;
    } cases[] = {{75, 4, 0}, {75, 1, kWaveOverviewScriptControl}, {300, 4, 0}};
    // The table covers the right button and control with the left one, inside the window and
    // beside it.
    for (const auto& c : cases)
    {
        window(100000, 200000);
        page.edits.clear();
        pressOnly({c.x, 120, c.modifiers}, c.buttons);
        // All edits are compared, not just those of the window: the click may set the menu's tag
        // once and nothing else.
        EXPECT_EQ(page.edits, (std::vector<int32_t>{WaveLoopFakePage::kContextMenuTag})) << c.x;
        EXPECT_EQ(overview->getWindowFirst(), 100000);
        EXPECT_EQ(overview->getWindowEnd(), 200000);
    }
}

TEST_F(WaveOverviewMouseTest, HoveringShowsWhatAPressWouldDo)
{
    window(100000, 200000);
    // Points relative to the view. Cursors: 0 arrow, 5 left-right resize,
    // 9 move.
    const struct
    {
        int32_t x;
        // Both ends of an edge zone belong to it: 50 and 56 resize, as do 94 and 100, while 101 is
        // already outside the window.
        int32_t cursor;
    } cases[] = {{20, 0}, {50, 5}, {56, 5}, {75, 9}, {94, 5}, {100, 5}, {101, 0}};
    for (const auto& c : cases)
    {
        EXPECT_TRUE(overview->onMouseMove({c.x, 20}));
        auto* cursor = dynamic_cast<UCursor*>(controller->getCurrentCursor());
        ASSERT_NE(cursor, nullptr) << c.x;
        // The cursor is compared with a freshly made one of the expected index, since the current
        // cursor shows only its theme cursor.
        EXPECT_EQ(cursor->getThemeCursor(), UCursor(UCursor::kThemeIndex, c.cursor).getThemeCursor()) << c.x;
    }
}

// A full step is 2000 frames. Plain, it shifts both edges the same way; with command it moves them
// towards each other, which shortens the span by 4000; with shift it is a tenth, 200 frames, here
// backwards.
TEST_F(WaveOverviewMouseTest, TheWheelScrollsAndZoomsTheWindow)
{
    const struct
    {
        float distance;
        uint32_t modifiers;
        int32_t first, end;
    } cases[] = {
        {1.0f, 0, 102000, 202000},
        {1.0f, kWaveOverviewScriptCommand, 102000, 198000},
        {-1.0f, kWaveOverviewScriptShift, 99800, 199800},
    };
    for (const auto& c : cases)
    {
        window(100000, 200000);
        PlatformInput::set({0, c.modifiers, 0, 0});
        controller->updateModifierFlags();
        EXPECT_TRUE(overview->handleWheel(nullptr, UPoint(0, 0), c.distance));
        EXPECT_EQ(page.get("waveVisibleLeft"), c.first) << c.distance << " " << c.modifiers;
        EXPECT_EQ(page.get("waveVisibleRight"), c.end) << c.distance << " " << c.modifiers;
    }
}

TEST_F(WaveOverviewMouseTest, SnapshotOfAnOverviewWithItsRulers)
{
    if (!waveOverviewHasSox())
        GTEST_SKIP() << "sox is not installed";
    orvtest::TempFolder folder;
    const std::string file = folder.at("pluck.wav");
    ASSERT_TRUE(samplefiletest::runSox("-n -r 44100 -c 2 -b 16 '" + file +
                                       "' synth 3 sine 220 sine 330 tremolo 2 80 fade 0.1 3 0.8"));
    std::unique_ptr<VsWaveFileSource> fileSource = VsWaveFileSource::open(file.c_str());
    ASSERT_NE(fileSource, nullptr);
    // The fixture's overview is swapped for a taller one that shows the real file and leaves room
    // for the two rulers below it.
    forget(overview);
    overview = new VsWaveOverview(CRect(10, 20, 390, 100), &page.values, nullptr);
    frame->addChild(overview);
    overview->setStream(fileSource.get());
    overview->setSampleRange(4410, 123480);
    overview->setLoop(0, 66150, 88200);
    overview->setLoop(1, 99225, 110250);
    window(44100, 75000);
    auto* near = new VsWaveXScaleView(CRect(10, 105, 390, 125), nullptr, nullptr);
    near->setVisible(44100, 75000);
    near->setSampleStart(4410);
    auto* far = new VsWaveXScaleView(CRect(10, 130, 390, 150), nullptr, nullptr);
    // Ten seconds at 44100 Hz, with the zero two seconds in, so this ruler shows negative seconds
    // as well.
    far->setVisible(0, 441000);
    far->setSampleStart(88200);
    frame->addChild(near);
    frame->addChild(far);
    for (CView* view : {static_cast<CView*>(overview), static_cast<CView*>(near), static_cast<CView*>(far)})
    {
        // Each view is drawn through a context of its own before the composite is written.
        CDrawContext context(view);
        view->drawWithContext(&context);
    }
    EXPECT_TRUE(
        testsupport::matchesSnapshot("wave-overview", [&](const char* path) { return host->writeCompositePng(path); }));
    // The file source is local and dies at the end of this test, while the overview is still in
    // the frame, so it must let go of it first.
    overview->setStream(nullptr);
}

}  // namespace
