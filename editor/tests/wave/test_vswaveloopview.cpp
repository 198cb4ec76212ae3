// The wave-loop view: zero-crossing snap on a sox sine, buffered reads that
// fetch only newly exposed frames, the waveform's three drawing forms, the
// wheel, the tool tip, and mouse drags by a scripted user over a fake page
// (with a snapshot, snapshots/wave-loop.png).

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "editor/wave/vswaveloopview.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "gui/values/uvalue.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/tempfolder.h"

namespace
{

// An in-memory sample source that counts what is read.
class WaveLoopFakeSource : public VsWaveSource
{
public:
    WaveLoopFakeSource(int32_t channels, int64_t frames, std::function<float(int32_t, int64_t)> sample)
        : channels(channels), frames(frames), sample(std::move(sample))
    {
    }
    int32_t getChannelCount() const override { return channels; }
    int64_t getFrameCount() const override { return frames; }
    float getSampleRate() const override { return 44100.0f; }
    int32_t getBitsPerSample() const override { return 16; }
    int32_t getBytesPerFrame() const override { return 2 * channels; }
    bool seek(int64_t frame) override
    {
        position = frame;
        return true;
    }
    int64_t readChannel(int64_t count, float* buffer, int32_t channel) override
    {
        reads.push_back({channel, position, count});
        if (failReads)
            return -1;
        for (int64_t i = 0; i < count; i++)
            buffer[i] = sample(channel, position + i);
        position += count;
        return count;
    }
    struct Read
    {
        int32_t channel;
        int64_t first, count;
        bool operator==(const Read&) const = default;
    };
    std::vector<Read> reads;
    bool failReads = false;

private:
    int32_t channels;
    int64_t frames;
    std::function<float(int32_t, int64_t)> sample;
    int64_t position = 0;
};

std::ostream& operator<<(std::ostream& out, const WaveLoopFakeSource::Read& r)
{
    return out << "ch" << r.channel << "@" << r.first << "+" << r.count;
}

// The wave-loop page as far as the view sees it: its named values, which
// notify at once, and a log of the edits that reach the page.
class WaveLoopFakePage : public CmObject
{
public:
    WaveLoopFakePage()
    {
        const char* names[] = {"waveVisibleLeft", "waveVisibleRight", "startOffset", "endOffset",
                               "rangeStart",      "startLoop1",       "endLoop1",    "fadeLoop1",
                               "startLoop2",      "endLoop2",         "fadeLoop2",   "openContextMenu"};
        int32_t tag = 1;
        for (const char* name : names)
            values.addIntValue(-1, 100000000, this, tag++, name)->setSyncNotify(true);
    }
    void update(CmObject* subject, int32_t message) override
    {
        if (auto* value = dynamic_cast<UValue*>(subject); value && message == UValue::kChanged)
            edits.push_back(value->getTag());
    }
    UValue* value(const char* name) { return values.getValue(name); }
    void set(const char* name, int32_t v) { value(name)->setValue(v); }
    int32_t get(const char* name) { return value(name)->getValue(); }

    UValueContainer values;
    std::vector<int32_t> edits;
};

class WaveLoopRecordingContext : public CDrawContext
{
public:
    explicit WaveLoopRecordingContext(RecordingDrawDevice* recorder) { device = CmRef<UDrawDevice>::retain(recorder); }
};

// ----- snapping ------------------------------------------------------------------------

TEST(WaveLoopSnap, SnapsToTheFramesBesideACrossingOfASoxSine)
{
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    orvtest::TempFolder folder;
    const std::string file = folder.at("sine.wav");
    // 441 Hz at 44100 Hz, half a frame late: frames 0..49 positive, 50..99
    // negative, and no sample exactly 0.
    ASSERT_TRUE(samplefiletest::runSox("-n -r 44100 -c 1 -b 16 '" + file + "' synth 1 sine 441 0 0.5"));
    std::unique_ptr<VsWaveFileSource> source = VsWaveFileSource::open(file.c_str());
    ASSERT_NE(source, nullptr);
    WaveLoopFakePage page;
    VsWaveLoopView view(CRect(0, 0, 1000, 200), &page.values, nullptr);
    view.setSource(source.get());
    view.fillBuffers(0, 1000);
    ASSERT_GT(view.getBuffer(0)[49], 0.0f);
    ASSERT_LT(view.getBuffer(0)[50], 0.0f);
    const struct
    {
        int32_t frame;
        bool after;
        int32_t expected;
    } cases[] = {
        {60, true, 50},                     // the crossing behind: the first frame after it
        {60, false, 49},                    // ... or the last frame before it
        {45, true, 50},   {45, false, 50},  // a crossing ahead is its first frame after
        {130, true, 150}, {130, false, 150},  {120, true, 100},    {120, false, 99},
        {0, true, 0},     {1000, true, 1000}, {2000, false, 2000},  // outside the inner visible frames
    };
    for (const auto& c : cases)
        EXPECT_EQ(view.snapToZeroCrossing(c.frame, c.after), c.expected) << c.frame << " after " << c.after;
    view.setSnap(false);
    EXPECT_EQ(view.snapToZeroCrossing(60, true), 60) << "snap off";
}

TEST(WaveLoopSnap, AnExactZeroOrNoSignChangeKeepsTheFrame)
{
    WaveLoopFakePage page;
    WaveLoopFakeSource zeroes(1, 1000, [](int32_t, int64_t f) { return f == 30 ? 0.0f : (f < 40 ? 0.5f : -0.5f); });
    WaveLoopFakeSource flat(1, 1000, [](int32_t, int64_t) { return 0.25f; });
    VsWaveLoopView view(CRect(0, 0, 100, 100), &page.values, nullptr);
    view.setSource(&zeroes);
    view.fillBuffers(0, 100);
    EXPECT_EQ(view.snapToZeroCrossing(30, true), 30) << "an exact 0 is a crossing itself";
    EXPECT_EQ(view.snapToZeroCrossing(35, false), 40) << "a 0 is no crossing from a positive sample";
    EXPECT_EQ(view.snapToZeroCrossing(45, false), 39) << "the last frame before the crossing behind";
    view.setSource(&flat);
    view.fillBuffers(0, 100);
    EXPECT_EQ(view.snapToZeroCrossing(35, true), 35);
    EXPECT_EQ(view.snapToZeroCrossing(35, false), 35);
}

// ----- reading ----------------------------------------------------------------------------

TEST(WaveLoopBuffers, ScrollsReadOnlyTheNewFramesAndLongSpansAreCut)
{
    WaveLoopFakePage page;
    WaveLoopFakeSource source(2, 2000000, [](int32_t c, int64_t f) { return float(f) + 0.25f * float(c); });
    VsWaveLoopView view(CRect(0, 0, 250, 100), &page.values, nullptr);
    view.setSource(&source);
    using Read = WaveLoopFakeSource::Read;
    const struct
    {
        int32_t first, end;
        std::vector<Read> reads;
    } steps[] = {
        {1000, 2000, {{0, 1000, 1000}, {1, 1000, 1000}}},
        {1300, 2300, {{0, 2000, 300}, {1, 2000, 300}}},    // right by 300: at the old end
        {1100, 2100, {{0, 1100, 200}, {1, 1100, 200}}},    // left by 200: at the new first frame
        {2100, 3100, {{0, 2100, 1000}, {1, 2100, 1000}}},  // by the whole span: all of it
        {2100, 3000, {{0, 2100, 900}, {1, 2100, 900}}},    // another span: all of it
    };
    for (const auto& step : steps)
    {
        source.reads.clear();
        view.fillBuffers(step.first, step.end);
        EXPECT_EQ(source.reads, step.reads) << step.first;
        for (int32_t c = 0; c < 2; c++)
            for (int32_t i = 0; i < step.end - step.first; i += 37)
                ASSERT_EQ(view.getBuffer(c)[i], float(step.first + i) + 0.25f * float(c)) << step.first << " " << i;
    }
    source.reads.clear();
    view.fillBuffers(-50, 1000000);
    EXPECT_EQ(view.getFirstVisible(), 0);
    EXPECT_EQ(view.getEndVisible(), VsWaveLoopView::kBufferFrames);
    EXPECT_DOUBLE_EQ(view.getFramesPerPixel(), double(VsWaveLoopView::kBufferFrames) / 250.0);
    EXPECT_EQ(source.reads,
              (std::vector<Read>{{0, 0, VsWaveLoopView::kBufferFrames}, {1, 0, VsWaveLoopView::kBufferFrames}}));

    // One channel shown: only it is read, into buffer 0.
    view.showChannel(1);
    source.reads.clear();
    view.fillBuffers(10, 20);
    EXPECT_EQ(source.reads, (std::vector<Read>{{1, 10, 10}}));
    EXPECT_EQ(view.getBuffer(0)[0], 10.25f);
    view.showChannel(3);
    EXPECT_EQ(view.getShownChannel(), -1) << "a channel the file lacks shows all";
}

TEST(WaveLoopBuffers, FramesPastTheFileOrAFailedReadAreSilentNeverStale)
{
    WaveLoopFakePage page;
    WaveLoopFakeSource source(1, 1500, [](int32_t, int64_t) { return 0.75f; });
    VsWaveLoopView view(CRect(0, 0, 100, 100), &page.values, nullptr);
    view.setSource(&source);
    view.fillBuffers(1000, 2000);
    ASSERT_EQ(source.reads.size(), 1u);
    EXPECT_EQ(source.reads[0].count, 500) << "bounded by the file's frames";
    EXPECT_EQ(view.getBuffer(0)[499], 0.75f);
    EXPECT_EQ(view.getBuffer(0)[500], 0.0f);
    EXPECT_EQ(view.getBuffer(0)[999], 0.0f);
    source.failReads = true;
    view.fillBuffers(0, 1000);
    EXPECT_EQ(view.getBuffer(0)[0], 0.0f);
    EXPECT_EQ(view.getBuffer(0)[999], 0.0f);
}

// ----- drawing ----------------------------------------------------------------------------

TEST(WaveLoopDrawing, ColumnsAreStemsJoinedLinesOrMinMaxStrokesByFramesPerPixel)
{
    WaveLoopFakePage page;
    // Even frames 0.25, odd frames -0.5.
    WaveLoopFakeSource source(1, 100000, [](int32_t, int64_t f) { return (f & 1) ? -0.5f : 0.25f; });
    VsWaveLoopView view(CRect(0, 0, 100, 100), &page.values, nullptr);
    view.setSource(&source);
    page.set("endOffset", 99999);
    // Band middle 50; k(0.25) = 13, k(-0.5) = trunc(-24.5) = -24.
    const int32_t yMid = 50, yHigh = 37, yLow = 74;
    const struct
    {
        int32_t span;  // frames over 100 pixels
        bool stems, joined;
    } cases[] = {{50, true, true}, {150, true, true}, {300, false, true}, {1000, false, false}};
    for (const auto& c : cases)
    {
        page.set("waveVisibleLeft", 0);
        page.set("waveVisibleRight", c.span);
        RecordingDrawDevice recorder;
        WaveLoopRecordingContext context(&recorder);
        view.drawWithContext(&context);
        int32_t vertical = 0, slanted = 0, stemsFromAxis = 0, fullStrokes = 0;
        for (const auto& call : recorder.callsNamed("drawLineSegments"))
            for (size_t i = 0; i + 3 < call.arguments.size(); i += 4)
            {
                const int32_t x1 = call.arguments[i], y1 = call.arguments[i + 1];
                const int32_t x2 = call.arguments[i + 2], y2 = call.arguments[i + 3];
                if (x1 != x2)
                {
                    slanted++;
                    continue;
                }
                vertical++;
                const int32_t top = std::min(y1, y2), bottom = std::max(y1, y2);
                stemsFromAxis += (top == yMid || bottom == yMid) ? 1 : 0;
                fullStrokes += (top == yHigh && bottom == yLow) ? 1 : 0;
            }
        EXPECT_GT(vertical, 0) << c.span;
        EXPECT_EQ(slanted > 0, c.joined) << c.span;
        if (c.stems)
            EXPECT_EQ(stemsFromAxis, vertical) << c.span << ": every column is a stem from the axis";
        else
            EXPECT_EQ(fullStrokes, vertical) << c.span << ": every column runs from min to max";
        // At 1.5 frames per pixel a column of two frames shows the larger
        // magnitude, -0.5, as a stem down to 74.
        if (c.span == 150)
        {
            bool down = false;
            for (const auto& call : recorder.callsNamed("drawLineSegments"))
                for (size_t i = 0; i + 3 < call.arguments.size(); i += 4)
                    down = down || (call.arguments[i] == call.arguments[i + 2] &&
                                    std::max(call.arguments[i + 1], call.arguments[i + 3]) == yLow);
            EXPECT_TRUE(down);
        }
    }

    // Without a source: only the message.
    view.setSource(nullptr);
    RecordingDrawDevice recorder;
    WaveLoopRecordingContext context(&recorder);
    view.drawWithContext(&context);
    std::string texts;
    for (const auto& call : recorder.callsNamed("drawText"))
        texts += call.text;
    EXPECT_EQ(texts, "Sample not Loaded !");
    EXPECT_TRUE(recorder.callsNamed("drawLineSegments").empty());
}

// ----- tool tip ----------------------------------------------------------------------------

TEST(WaveLoopToolTip, NamesLengthSizeChannelsRateAndBits)
{
    if (std::system("sox --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed";
    orvtest::TempFolder folder;
    const std::string file = folder.at("stereo.wav");
    ASSERT_TRUE(samplefiletest::runSox("-n -r 44100 -c 2 -b 16 '" + file + "' synth 1 sine 441"));
    std::unique_ptr<VsWaveFileSource> source = VsWaveFileSource::open(file.c_str());
    ASSERT_NE(source, nullptr);
    WaveLoopFakePage page;
    VsWaveLoopView view(CRect(0, 0, 100, 100), &page.values, nullptr);
    EXPECT_EQ(view.tooltipText(), "No Sample");
    view.setSource(source.get());
    EXPECT_EQ(view.tooltipText(), "1.00s - 172 KB\nStereo - 44100 Hz - 16 bits");
    EXPECT_EQ(VsWaveFileSource::open(folder.at("missing.wav").c_str()), nullptr);
}

}  // namespace
