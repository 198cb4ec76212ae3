// The envelope editor's waveform cache over sox-made WAVE files: point
// counts and frames per point (the 16383-point cap, files shorter than a
// point), the averaged columns and their segments on a recording device,
// a file that does not open, and the envelope editor laying the waveform
// on its time axis.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/envelope/wavemultimpeeditor.h"
#include "editor/wave/wavepeakcache.h"
#include "engine/modulation/multipointenvelope.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "gui/bitmaps/udibitmap.h"
#include "platform/graphics/platformpixels.h"
#include "plugin/adapters/coffscreencontext.h"
#include "plugin/streams/vstpath.h"
#include "plugin/tests/adapters/recordingdrawcontext.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/tempfolder.h"

namespace
{

class WavePeakCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!samplefiletest::haveSox())
            GTEST_SKIP() << "sox is not installed";
    }
    // A mono 16-bit wave of frames frames at 44100 Hz: a sine of 441 Hz at
    // 0.9, or a full-scale square of 2 kHz, whose half period is shorter
    // than a point, so that every point holds both peaks near 255.
    std::string makeWave(const std::string& name, int64_t frames, const char* shape = "sine 441 vol 0.9")
    {
        const std::string path = folder.at(name);
        EXPECT_TRUE(samplefiletest::runSox("-r 44100 -n -r 44100 -c 1 -b 16 '" + path + "' synth " +
                                           std::to_string(frames) + "s " + shape));
        return path;
    }
    bool load(const std::string& path) { return cache.loadFromPath(VstPath(path.c_str()), 0, 16); }
    // The segments drawn (x1, y1, x2, y2 each) and the calls made.
    std::vector<int32_t> drawSegments(const CRect& rect, int32_t offset, double framesPerPixel, size_t* calls = nullptr)
    {
        RecordingDrawDevice recorder;
        RecordingDrawContext context(&recorder);
        cache.draw(&context, rect, offset, framesPerPixel);
        std::vector<int32_t> out;
        for (const auto& call : recorder.callsNamed("drawLineSegments"))
            out.insert(out.end(), call.arguments.begin(), call.arguments.end());
        if (calls)
            *calls = recorder.getCalls().size();
        return out;
    }

    orvtest::TempFolder folder;
    WavePeakCache cache;
};

// The envelope editor with its drawing behind the lines open to the test.
class WaveBehindEnvelopeEditor : public WaveMultiMPEEditor
{
public:
    using WaveMultiMPEEditor::drawBehind;
    using WaveMultiMPEEditor::WaveMultiMPEEditor;
};

}  // namespace

TEST_F(WavePeakCacheTest, PointCountsAndFramesPerPointFollowTheFileLength)
{
    const struct
    {
        int64_t frames;
        int32_t points, framesPerPoint;
        bool valid;
    } cases[] = {
        {1000000, 16383, 61, true},  // over the cap: 1,000,000 / 16383 frames per point
        {16383 * 16, 16383, 16, true},
        {1600, 100, 16, true},
        {10, 0, 16, false},  // shorter than one point
    };
    for (const auto& c : cases)
    {
        const std::string path = makeWave("sine" + std::to_string(c.frames) + ".wav", c.frames);
        EXPECT_EQ(load(path), c.valid) << c.frames;
        EXPECT_EQ(cache.getPointCount(), c.points) << c.frames;
        EXPECT_EQ(cache.getFramesPerPoint(), c.framesPerPoint) << c.frames;
        EXPECT_FLOAT_EQ(cache.getSampleRate(), 44100.0f);
        EXPECT_EQ(cache.isValid(), c.valid);
        if (c.points == 0)
        {
            EXPECT_EQ(cache.getUpperPeaks(), nullptr);
            EXPECT_EQ(cache.getLowerPeaks(), nullptr);
            size_t calls = 0;
            EXPECT_TRUE(drawSegments(CRect(0, 0, 100, 40), 0, 16.0, &calls).empty());
            EXPECT_EQ(calls, 0u) << "an empty cache draws not even its centre line";
        }
    }
    // A sine swings both ways: both arrays hold peaks.
    ASSERT_TRUE(load(makeWave("both.wav", 1600)));
    uint8_t upper = 0, lower = 0;
    for (int32_t i = 0; i < cache.getPointCount(); ++i)
    {
        upper = std::max(upper, cache.upperPeak(i));
        lower = std::max(lower, cache.lowerPeak(i));
    }
    EXPECT_GT(upper, 200);
    EXPECT_GT(lower, 200);
}

TEST_F(WavePeakCacheTest, ColumnsShowOnePointOrAverageWPlusOnePointsOverW)
{
    ASSERT_TRUE(load(makeWave("square.wav", 1600, "square 2000")));
    const int32_t n = cache.getPointCount();
    auto bytes = [&](int32_t from, int32_t to)
    {
        float sum = 0;
        for (int32_t i = from; i <= to; ++i)
            sum += float(cache.upperPeak(i)) / 255.0f;
        return sum;
    };
    // 1.4 rounds to one point, 3.0 sums four points over three.
    EXPECT_FLOAT_EQ(cache.averagePeak(7, 1.4, &WavePeakCache::upperPeak), float(cache.upperPeak(7)) / 255.0f);
    EXPECT_FLOAT_EQ(cache.averagePeak(7, 3.0, &WavePeakCache::upperPeak), bytes(7, 10) / 3.0f);
    EXPECT_GT(cache.averagePeak(7, 3.0, &WavePeakCache::upperPeak), 1.0f) << "a loud column passes half the height";
    // Near the end the window stops at the last point; a single point past
    // the end reads the last one.
    EXPECT_FLOAT_EQ(cache.averagePeak(n - 2, 3.0, &WavePeakCache::upperPeak), bytes(n - 2, n - 1) / 3.0f);
    EXPECT_FLOAT_EQ(cache.averagePeak(n + 5, 1.0, &WavePeakCache::upperPeak), float(cache.upperPeak(n - 1)) / 255.0f);

    // Drawn: one vertical segment per column about the centre line 20.
    const double ratios[] = {1.4, 3.0};
    for (double pointsPerPixel : ratios)
    {
        const std::vector<int32_t> lines = drawSegments(CRect(10, 0, 40, 40), 0, 16.0 * pointsPerPixel);
        ASSERT_EQ(lines.size(), 30u * 4) << pointsPerPixel;
        for (int32_t column = 0; column < 30; ++column)
        {
            const int32_t i = int32_t(column * pointsPerPixel + 0.5);
            const int32_t* s = &lines[size_t(column) * 4];
            EXPECT_EQ(s[0], 10 + column);
            EXPECT_EQ(s[2], 10 + column);
            EXPECT_EQ(s[1], 20 - int32_t(20 * cache.averagePeak(i, pointsPerPixel, &WavePeakCache::upperPeak)));
            EXPECT_EQ(s[3], 20 + int32_t(cache.averagePeak(i, pointsPerPixel, &WavePeakCache::lowerPeak) * 20));
        }
    }
    // Columns past the last point stay empty: 100 points at 3 per pixel
    // fill 34 columns, with the view scrolled 20 pixels on 14.
    EXPECT_EQ(drawSegments(CRect(0, 0, 200, 40), 0, 48.0).size(), 34u * 4);
    EXPECT_EQ(drawSegments(CRect(0, 0, 200, 40), 20, 48.0).size(), 14u * 4);
}

TEST_F(WavePeakCacheTest, AFileThatDoesNotOpenLeavesTheCacheInvalidAndClearEmptiesIt)
{
    ASSERT_TRUE(load(makeWave("first.wav", 1600)));
    EXPECT_FALSE(load(folder.at("missing.wav")));
    EXPECT_FALSE(cache.isValid());
    EXPECT_TRUE(drawSegments(CRect(0, 0, 100, 40), 0, 16.0).empty());

    const std::string garbage = folder.at("garbage.wav");
    FILE* file = std::fopen(garbage.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("RIFF\x10\0\0\0WAVEfmt ", file);
    std::fclose(file);
    EXPECT_FALSE(load(garbage));

    ASSERT_TRUE(load(makeWave("second.wav", 1600)));
    cache.clear();
    EXPECT_FALSE(cache.isValid());
    EXPECT_EQ(cache.getPointCount(), 0);
    EXPECT_EQ(cache.getUpperPeaks(), nullptr);
    EXPECT_EQ(cache.upperPeak(0), 0);
    EXPECT_EQ(cache.getFramesPerPoint(), 16) << "clear keeps the scale";
}

// The waveform lies on the envelope's own time axis: sample time t seconds
// at the time area's left edge + (t / 10 - offset) x pixels per unit. The
// release gap after the sustain point shifts the envelope's later points
// and restarts the ruler's count, never the waveform.
TEST_F(WavePeakCacheTest, TheEnvelopeEditorDrawsTheWaveOnItsLinearTimeAxis)
{
    ASSERT_TRUE(load(makeWave("two-seconds.wav", 88200)));
    MultiPointEnvelope amp;
    amp.points[1].duration = 0.02;
    amp.normalize();
    auto editor = CmRef<WaveBehindEnvelopeEditor>::adopt(new WaveBehindEnvelopeEditor(
        CRect(0, 0, 380, 280), nullptr, 0, 2, nullptr, MPEEditor::kTimeRuler | MPEEditor::kLevelScale));
    editor->assignEnvelope(1, &amp, "amp");
    editor->selectEnvelope(1);
    editor->setWaveCache(&cache);
    editor->setPixelsPerUnit(1000);
    const int32_t left = editor->getTimeArea().left;
    ASSERT_EQ(left, 20);
    struct Case
    {
        const char* name;
        double offset;
        int32_t releaseGap;
        int32_t firstX, lastX;
    };
    // 2 s = 0.2 units = 200 pixels: columns 20..219; 0.05 units scrolled
    // off take 50 of them.
    const Case cases[] = {
        {"from the start", 0.0, 57, 20, 219},
        {"without a release gap", 0.0, 0, 20, 219},
        {"scrolled by half a second", 0.05, 57, 20, 169},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor->setReleaseGap(c.releaseGap);
        editor->setPixelsPerUnit(1000);
        editor->setOffset(c.offset);
        RecordingDrawDevice recorder;
        RecordingDrawContext context(&recorder);
        editor->drawBehind(&context);
        std::vector<int32_t> columns;
        for (const auto& call : recorder.callsNamed("drawLineSegments"))
            for (size_t i = 0; i + 3 < call.arguments.size(); i += 4)
                columns.push_back(call.arguments[i]);
        ASSERT_FALSE(columns.empty());
        EXPECT_NEAR(editor->getPixelsPerUnit(), 1000.0, 1e-6);
        EXPECT_EQ(columns.front(), c.firstX);
        EXPECT_EQ(columns.back(), c.lastX);
    }
}

// The waveform lies above the loop region's band: an opaque band must not
// hide the wave between the loop markers. Painted off screen with the loop
// off and on, a pixel on the wave's middle line inside the band shows the
// wave's grey, and one above the wave shows the band (or the background).
TEST_F(WavePeakCacheTest, TheWaveIsDrawnOverTheLoopBand)
{
    ASSERT_TRUE(load(makeWave("half.wav", 88200, "sine 441 vol 0.5")));
    MultiPointEnvelope amp;
    amp.setDefault();  // loop 1..2: the first 2.5 s
    auto editor = CmRef<WaveBehindEnvelopeEditor>::adopt(
        new WaveBehindEnvelopeEditor(CRect(0, 0, 380, 280), nullptr, 0, 2, nullptr, 0));
    editor->assignEnvelope(1, &amp, "amp");
    editor->selectEnvelope(1);
    editor->setWaveCache(&cache);
    editor->setPixelsPerUnit(1000);
    const MPEColourSet& colours = editor->getColourSet();
    for (bool looping : {false, true})
    {
        SCOPED_TRACE(looping ? "loop on" : "loop off");
        amp.mode = looping ? (amp.mode | MultiPointEnvelope::kLoop) : (amp.mode & ~MultiPointEnvelope::kLoop);
        const CRect area = editor->getTimeArea();
        COffscreenContext offscreen(nullptr, 380, 280, colorBlack);
        editor->paint(&offscreen, UPoint(0, 0));
        offscreen.copyFrom(nullptr, CRect(0, 0, 1, 1), UPoint(0, 0));  // hands the pixels to the bitmap
        UDIBitmap* pixels = cmCast<UDIBitmap>(offscreen.getBitmap());
        ASSERT_TRUE(pixels && pixels->hasPixels());
        const int32_t x = area.left + 100;  // 1 s in: inside the wave and the band
        const uint32_t onWave = PlatformPixels::read(pixels->getRow((area.top + area.bottom) / 2), x);
        const uint32_t aboveWave = PlatformPixels::read(pixels->getRow(area.top + 24), x);
        const CRgbaColor ground = looping ? colours.loopRegionColour : colorBlack;
        EXPECT_TRUE(PlatformPixels::hasRGB(aboveWave, ground.red, ground.green, ground.blue)) << std::hex << aboveWave;
        // Antialiased columns blend into what lies below; the wave's grey
        // still dominates.
        const auto distance = [&](const CRgbaColor& colour)
        {
            return std::abs(PlatformPixels::redOf(onWave) - colour.red) +
                   std::abs(PlatformPixels::greenOf(onWave) - colour.green) +
                   std::abs(PlatformPixels::blueOf(onWave) - colour.blue);
        };
        EXPECT_LT(distance(WaveMultiMPEEditor::kWaveColour), distance(ground)) << std::hex << onWave;
    }
}
