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
#include "editor/tests/wave/wavetestfakes.h"
#include "editor/wave/vswaveloopview.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/cursors/ucursor.h"
#include "gui/values/uvalue.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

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

TEST(WaveLoopDrawing, AViewMadeAfterItsValuesWereSetDrawsTheWaveAtOnce)
{
    // The page's other views set the visible frames and the loop before the
    // wave view is made; nothing changes afterwards.
    WaveLoopFakePage page;
    page.set("waveVisibleLeft", 100);
    page.set("waveVisibleRight", 900);
    page.set("endOffset", 999);
    page.set("startLoop1", 200);
    page.set("endLoop1", 700);
    WaveLoopFakeSource source(1, 1000, [](int32_t, int64_t f) { return (f & 1) ? -0.5f : 0.5f; });
    VsWaveLoopView view(CRect(0, 0, 100, 100), &page.values, nullptr);
    view.setSource(&source);
    RecordingDrawDevice recorder;
    WaveLoopRecordingContext context(&recorder);
    view.drawWithContext(&context);
    EXPECT_EQ(view.getFirstVisible(), 100);
    EXPECT_EQ(view.getEndVisible(), 900);
    EXPECT_EQ(view.getCacheLength(), 800);
    EXPECT_FALSE(recorder.callsNamed("drawLineSegments").empty()) << "the waveform";
    for (const auto& call : recorder.callsNamed("drawText"))
        EXPECT_NE(call.text, "Sample not Loaded !");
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

// ----- the mouse and the wheel --------------------------------------------------------------

constexpr uint32_t kWaveLoopScriptShift = 1;
constexpr uint32_t kWaveLoopScriptOption = 2;
constexpr uint32_t kWaveLoopScriptCommand = 4;
constexpr uint32_t kWaveLoopScriptControl = 8;

// A 441 Hz sine at 44100 Hz, half a frame late: frames 0..49 of each 100
// positive, 50..99 negative.
float waveLoopSine(int32_t, int64_t frame)
{
    return 0.8f * float(std::sin(2.0 * M_PI * (double(frame) + 0.5) / 100.0));
}

// The view at (10, 10, 410, 210) of a frame in a host window, 400 frames
// visible (one per pixel), offsets 20 and 380, loop 1 at 150..249.
class WaveLoopMouseTest : public plugviewtest::FrameWindowTest
{
protected:
    WaveLoopMouseTest()
    {
        frameWidth = 420;
        frameHeight = 220;
    }
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        view = new VsWaveLoopView(CRect(10, 10, 410, 210), &page.values, nullptr);
        view->setSource(&source);
        frame->addChild(view);
        page.set("waveVisibleLeft", 0);
        page.set("waveVisibleRight", 400);
        page.set("endOffset", 380);
        page.set("startOffset", 20);
        page.set("startLoop1", 150);
        page.set("endLoop1", 249);
        page.set("startLoop2", 300);
        page.set("endLoop2", 340);
        RecordingDrawDevice recorder;
        WaveLoopRecordingContext context(&recorder);
        view->drawWithContext(&context);  // fills the buffers
    }
    // The scripted user presses at (x, y) of the frame with the buttons and
    // modifiers, moves to each x in turn on the same row and lets go.
    void drag(int32_t x, int32_t y, uint32_t buttons, uint32_t modifiers, const std::vector<int32_t>& moves)
    {
        const FTypes::Point at = onScreen(x, y);
        PlatformInput::set({buttons, modifiers, at.x, at.y});
        controller->updateModifierFlags();
        uint64_t time = 5;
        for (int32_t move : moves)
        {
            const FTypes::Point p = onScreen(move, y);
            PlatformInputScript::push({time, buttons, p.x, p.y, modifiers});
            time += 5;
        }
        const FTypes::Point last = onScreen(moves.empty() ? x : moves.back(), y);
        PlatformInputScript::push({time, 0, last.x, last.y, 0});
        EXPECT_TRUE(view->onMouseDown({x - 10, y - 10}));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        PlatformInput::set({});
        controller->updateModifierFlags();
    }

    PlatformInputScript::Scope script;
    WaveLoopFakePage page;
    WaveLoopFakeSource source{2, 100000, waveLoopSine};
    VsWaveLoopView* view = nullptr;
};

TEST_F(WaveLoopMouseTest, MarkersStopOneFrameShortOfEachOther)
{
    // The start box spans frame x 30..50 at the top, the end box 371..391.
    // Unsnapped, so that the pointer alone decides where the marker goes.
    view->setSnap(false);
    drag(35, 15, 1, 0, {200, 395});
    EXPECT_EQ(page.get("startOffset"), 379) << "the start stops before the end offset";
    page.set("startOffset", 20);
    drag(385, 15, 1, 0, {200, 12});
    EXPECT_EQ(page.get("endOffset"), 21) << "the end stops after the start offset";
}

TEST_F(WaveLoopMouseTest, LoopDragsMoveTheLoopOrSetItsCrossfade)
{
    const struct
    {
        const char* name;
        int32_t x, y;
        uint32_t buttons, modifiers;
        std::vector<int32_t> moves;
        int32_t start, end, fade;
        std::vector<int32_t> menu;
    } cases[] = {
        // Option outside the loop: the distance from it, while below the
        // loop's length (99): 81, then 141 is refused.
        {"option drag", 310, 150, 1, kWaveLoopScriptOption, {340, 400}, 150, 249, 81, {}},
        // Shift inside: the whole loop, its ends snapped beside crossings
        // (press snapped to 199, pointer at 250).
        {"shift drag", 210, 150, 1, kWaveLoopScriptShift, {260}, 200, 299, 0, {}},
        {"shift-command drag", 210, 150, 1, kWaveLoopScriptShift | kWaveLoopScriptCommand, {260}, 201, 300, 0, {}},
        // Command outside the loop moves the nearer edge to the pointer.
        {"command drag", 130, 50, 1, kWaveLoopScriptCommand, {110}, 100, 249, 0, {}},
        // A plain click outside a non-empty loop changes nothing.
        {"plain click outside", 120, 50, 1, 0, {100}, 150, 249, 0, {}},
        // Right and control clicks in the loop's middle open the menu.
        {"right click", 210, 50, 4, 0, {}, 150, 249, 0, {12}},
        {"control click", 210, 50, 1, kWaveLoopScriptControl, {}, 150, 249, 0, {12}},
    };
    for (const auto& c : cases)
    {
        page.set("startLoop1", 150);
        page.set("endLoop1", 249);
        page.set("fadeLoop1", 0);
        page.edits.clear();
        drag(c.x, c.y, c.buttons, c.modifiers, c.moves);
        EXPECT_EQ(page.get("startLoop1"), c.start) << c.name;
        EXPECT_EQ(page.get("endLoop1"), c.end) << c.name;
        EXPECT_EQ(page.get("fadeLoop1"), c.fade) << c.name;
        std::vector<int32_t> menu;
        for (int32_t tag : page.edits)
            if (tag == WaveLoopFakePage::kContextMenuTag)
                menu.push_back(tag);
        EXPECT_EQ(menu, c.menu) << c.name;
    }
}

// A press acts on what is drawn where it lands: the range marker's box, or
// the selected loop's grab zone where the box, kept to the marker's own
// 25 x 10 pixels there, leaves the zone showing.
TEST_F(WaveLoopMouseTest, APressTakesTheRangeBoxOrTheGrabZoneThatShowsThere)
{
    constexpr int32_t kMarker = 0x99C1FF;
    constexpr int32_t kGrab = 0x2681A5;
    view->setSnap(false);
    // Loop 1 at 150..249: the grab zone of its start spans frame x 160..184
    // in the lower half, y 110..210. The range 120 after the start offset
    // puts the marker's line at x 150, the range 40 at x 70, clear of it.
    const struct
    {
        const char* what;
        int32_t range, x, y;
        int32_t drawn;
    } cases[] = {
        {"the marker's box over the grab zone", 120, 170, 205, kMarker},
        {"the grab zone right of the box", 120, 178, 205, kGrab},
        {"the grab zone above the box", 120, 165, 198, kGrab},
        {"a box clear of the grab zones, wide for its label", 40, 98, 198, kMarker},
    };
    for (const auto& c : cases)
    {
        page.set("startLoop1", 150);
        page.set("endLoop1", 249);
        page.set("rangeStart", c.range);
        RecordingDrawDevice recorder;
        WaveLoopRecordingContext context(&recorder);
        view->drawWithContext(&context);
        // The colour of the last fill over the point.
        int32_t brush = -1, drawn = -1;
        for (const RecordingDrawDevice::Call& call : recorder.getCalls())
            if (call.name == "setBrush")
                brush = call.arguments[1];
            else if (call.name == "fillRect" && c.x >= call.arguments[0] && c.x < call.arguments[2] &&
                     c.y >= call.arguments[1] && c.y < call.arguments[3])
                drawn = brush;
        EXPECT_EQ(drawn, c.drawn) << c.what;

        drag(c.x, c.y, 1, 0, {c.x + 6});
        if (c.drawn == kMarker)
        {
            EXPECT_NE(page.get("rangeStart"), c.range) << c.what;
            EXPECT_EQ(page.get("startLoop1"), 150) << c.what;
        }
        else
        {
            EXPECT_EQ(page.get("rangeStart"), c.range) << c.what;
            EXPECT_NE(page.get("startLoop1"), 150) << c.what;
        }
    }
}

TEST_F(WaveLoopMouseTest, HoveringShowsWhatAPressWouldDo)
{
    // Points relative to the view; loop 150..249, start box at x 20..40.
    // Cursors: 0 arrow, 5 left-right resize, 9 move.
    const struct
    {
        int32_t x, y, modifiers;
        uint32_t cursor;
    } cases[] = {
        {25, 5, 0, 5},                       // over the start marker
        {200, 50, 0, 9},                     // the loop's middle: move
        {160, 150, 0, 5},                    // its lower first quarter: the start edge
        {100, 50, 0, 0},                     // outside the loop
        {100, 50, kWaveLoopScriptShift, 9},  // shift: move
        {100, 50, kWaveLoopScriptCommand, 5},
    };
    for (const auto& c : cases)
    {
        PlatformInput::set({0, uint32_t(c.modifiers), 0, 0});
        controller->updateModifierFlags();
        EXPECT_TRUE(view->onMouseMove({c.x, c.y}));
        auto* cursor = dynamic_cast<UCursor*>(controller->getCurrentCursor());
        ASSERT_NE(cursor, nullptr) << c.x;
        // Compared as the platform sees them (move and arrow share a look).
        EXPECT_EQ(cursor->getThemeCursor(), UCursor(UCursor::kThemeIndex, int32_t(c.cursor)).getThemeCursor())
            << c.x << " " << c.modifiers;
    }
}

TEST_F(WaveLoopMouseTest, TheWheelScrollsOrZoomsByTwoThousandFramesAUnit)
{
    const struct
    {
        float distance;
        uint32_t modifiers;
        int32_t first, end;
        int32_t fromFirst = 1000, fromEnd = 5000;
    } cases[] = {
        {1.0f, 0, 3000, 7000},
        {1.0f, kWaveLoopScriptShift, 1200, 5200},
        {-1.0f, kWaveLoopScriptShift, 800, 4800},
        {-1.0f, kWaveLoopScriptCommand, 0, 7000},
        {-1.0f, kWaveLoopScriptCommand | kWaveLoopScriptShift, 800, 5200},
        {1.0f, kWaveLoopScriptCommand, 3000, 3001},
        {1.0f, 0, 99999, 100000, 99000, 100000},
    };
    for (const auto& c : cases)
    {
        page.set("waveVisibleLeft", c.fromFirst);
        page.set("waveVisibleRight", c.fromEnd);
        PlatformInput::set({0, c.modifiers, 0, 0});
        controller->updateModifierFlags();
        EXPECT_TRUE(view->handleWheel(nullptr, UPoint(0, 0), c.distance));
        EXPECT_EQ(page.get("waveVisibleLeft"), c.first) << c.distance << " " << c.modifiers;
        EXPECT_EQ(page.get("waveVisibleRight"), c.end) << c.distance << " " << c.modifiers;
    }
    view->setSource(nullptr);
    EXPECT_FALSE(view->handleWheel(nullptr, UPoint(0, 0), 1.0f));
}

TEST_F(WaveLoopMouseTest, SnapshotOfALoopedSine)
{
    page.set("fadeLoop1", 40);
    page.set("rangeStart", 60);
    view->setVerticalGain(1.0f);
    {
        CDrawContext context(view);
        view->drawWithContext(&context);
    }
    EXPECT_TRUE(
        testsupport::matchesSnapshot("wave-loop", [&](const char* path) { return host->writeCompositePng(path); }));
}

}  // namespace
