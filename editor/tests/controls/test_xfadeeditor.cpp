// The crossfade curve editor in a fake host window driven by scripted mouse
// input: geometry and drawing on a recording device (text row, handles,
// shaped and flat segments, labels, small controls), segment drags (scale,
// shift, command, limits), point drags (pushing, command, option, fixed
// ends, read-outs), the piano's velocity curve, whose middle handle moves
// both middle points, and a snapshot (snapshots/xfade-editor.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/attributes/fattributes.h"
#include "editor/controls/xfadeeditor.h"
#include "engine/modulation/xfadeenvelope.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "product/piano/vlvelocitycurve.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

constexpr uint32_t kXFadeScriptShift = 1;
constexpr uint32_t kXFadeScriptOption = 2;
constexpr uint32_t kXFadeScriptCommand = 4;

// A context drawing on a recording device.
class XFadeRecordingContext : public CDrawContext
{
public:
    explicit XFadeRecordingContext(RecordingDrawDevice* recorder) { device = CmRef<UDrawDevice>::retain(recorder); }
};

// Keeps the curve and the read-out at every notification.
class XFadeEditorListener : public CControlListener
{
public:
    struct Seen
    {
        uint8_t x[4];
        uint16_t y[4];
        float curveIn, curveOut;
        std::string readout;
        CRect box;
    };
    void valueChanged(CControl* control) override
    {
        auto* editor = static_cast<XFadeEditor*>(control);
        const XFadeEnvelope* curve = editor->getCurve();
        Seen seen{};
        std::copy(curve->x, curve->x + 4, seen.x);
        std::copy(curve->y, curve->y + 4, seen.y);
        seen.curveIn = curve->curveIn;
        seen.curveOut = curve->curveOut;
        char text[32] = {};
        if (editor->getReadout(text, sizeof(text), seen.box))
            seen.readout = text;
        log.push_back(seen);
    }
    std::vector<Seen> log;
};

// The editor is 200 x 100 at (20, 30) of a 400 x 300 frame; with the text
// row its value area is 190 x 77 from (5, 5). Kind 5 puts the handles at
// left/top 30/77, 105/39, 111/39 and 177/77.
class XFadeEditorTest : public plugviewtest::FrameWindowTest
{
protected:
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        curve.reset(5);
    }
    XFadeEditor* makeEditor(int32_t style, const CRect& rect = CRect(20, 30, 220, 130), XFadeEnvelope* over = nullptr)
    {
        auto* editor = new XFadeEditor(rect, &listener, 106, over != nullptr ? over : &curve, nullptr, style);
        frame->addChild(editor);
        return editor;
    }
    // The scripted user presses at (x, y) of the editor (view-local), goes
    // through the moves (also view-local, each one round apart) and lets go.
    struct Move
    {
        int32_t x, y;
        uint32_t modifiers;
    };
    void drag(XFadeEditor* editor, const Move& press, const std::vector<Move>& moves)
    {
        const CRect& r = editor->getCRect();
        const FTypes::Point at = onScreen(r.left + press.x, r.top + press.y);
        uint64_t time = 5;
        for (const Move& move : moves)
        {
            const FTypes::Point p = onScreen(r.left + move.x, r.top + move.y);
            PlatformInputScript::push({time, 1, p.x, p.y, move.modifiers});
            time += 5;
        }
        PlatformInputScript::push({time, 0, at.x, at.y, 0});
        pressOnly(editor, press);
        EXPECT_EQ(PlatformInputScript::remaining(), 0);
    }
    // A press with nothing queued after it: for presses the editor ignores.
    void pressOnly(XFadeEditor* editor, const Move& press)
    {
        const CRect& r = editor->getCRect();
        const FTypes::Point at = onScreen(r.left + press.x, r.top + press.y);
        PlatformInput::set({1, press.modifiers, at.x, at.y});
        controller->updateModifierFlags();
        EXPECT_TRUE(editor->onMouseDown({press.x, press.y}));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        PlatformInput::set({});
    }

    PlatformInputScript::Scope script;
    XFadeEnvelope curve;
    XFadeEditorListener listener;
};

// ----- geometry and drawing -----------------------------------------------------------

TEST_F(XFadeEditorTest, TheTextRowSetsTheValueAreaAndHandlesSpanIt)
{
    const struct
    {
        int32_t style, row;
    } cases[] = {{0, 13}, {XFadeEditor::kKeepEnds, 13}, {XFadeEditor::kNoTextRow, 0}, {6, 0}, {1, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        XFadeEditor* editor = makeEditor(c.style);
        EXPECT_EQ(editor->getTextRowHeight(), c.row);
        const CRect area = editor->getValueArea();
        EXPECT_EQ(area.left, 5);
        EXPECT_EQ(area.top, 5);
        EXPECT_EQ(area.right, 195);
        EXPECT_EQ(area.bottom, 100 - c.row - 5);
        curve.setPoint(3, 127, 0, false);
        curve.setPoint(0, 0, 65535, false);
        editor->updateHandles();
        EXPECT_EQ(editor->getHandle(3).left, area.width());
        EXPECT_EQ(editor->getHandle(3).top, area.height());
        EXPECT_EQ(editor->getHandle(3).width(), 10);
        EXPECT_EQ(editor->getHandle(0).left, 0);
        EXPECT_EQ(editor->getHandle(0).top, 0);
        curve.reset(5);
    }
}

TEST_F(XFadeEditorTest, DrawsShapedSegmentsPerPixelColumnFlatOnesStraightAndTheLabels)
{
    XFadeEditor* editor = makeEditor(0);
    // Grid: three lines each way and the diagonal (7); the lead-in, the
    // plateau and the run-out are one line each.
    const int32_t fixed = 7 + 3;
    const struct
    {
        const char* name;
        int32_t y1;  // level of the plateau
        float curveIn;
        int32_t lines;
    } cases[] = {
        // Rising 105 - 30 = 75 columns, falling 177 - 111 = 66.
        {"both shaped", 32767, 0.35f, fixed + 75 + 66},
        {"rising straight at shape 0", 32767, 0.0f, fixed + 1 + 66},
        // 2500 of 65535 is 3 pixels of 77 high: too flat to bend.
        {"nearly flat", 2500, 0.35f, fixed + 1 + 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        curve.reset(5);
        curve.setPoint(1, 70, c.y1, true);
        curve.curveIn = c.curveIn;
        RecordingDrawDevice recorder;
        XFadeRecordingContext context(&recorder);
        editor->markDirty(true);
        editor->drawWithContext(&context);
        EXPECT_FALSE(editor->isDirty());
        EXPECT_EQ(int32_t(recorder.callsNamed("lineTo").size()), c.lines);
        if (c.lines > fixed + 75)
        {
            // After the grid and the lead-in, the first column of the shaped
            // rising segment: at point 0's handle edge plus r, at its level.
            const auto line = recorder.callsNamed("lineTo")[7 + 1];
            EXPECT_EQ(line.arguments[2], 20 + 30 + 5);
            EXPECT_EQ(line.arguments[3], 30 + 77 + 5);
        }
    }
    // Labels: point 0 at position 0 with a shape of 0.35, point 2 with the
    // falling shape, the others bare.
    curve.reset(5);
    curve.setPoint(0, 0, -1, true);
    curve.curveIn = 0.35f;
    RecordingDrawDevice recorder;
    XFadeRecordingContext context(&recorder);
    editor->drawWithContext(&context);
    std::vector<std::string> texts;
    for (const auto& call : recorder.callsNamed("drawText"))
        texts.push_back(call.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0 (3.5)", "70", "74 (1.0)", "118"}));
    // Handles: the selected point 0 framed in red, the others in the line
    // colour; the preview has no labels.
    XFadeEditor* preview = makeEditor(XFadeEditor::kPreview);
    RecordingDrawDevice previewRecorder;
    XFadeRecordingContext previewContext(&previewRecorder);
    preview->drawWithContext(&previewContext);
    EXPECT_TRUE(previewRecorder.callsNamed("drawText").empty());
}

TEST_F(XFadeEditorTest, ControlsSmallerThanTheirHandlesAndOutsideDataStaySafe)
{
    // 8 x 8: no value area. Only the background and the frame are drawn and
    // presses change nothing.
    XFadeEditor* tiny = makeEditor(4, CRect(20, 30, 28, 38));
    RecordingDrawDevice recorder;
    XFadeRecordingContext context(&recorder);
    tiny->drawWithContext(&context);
    EXPECT_TRUE(recorder.callsNamed("lineTo").empty());
    EXPECT_EQ(recorder.callsNamed("fillRect").size(), 1u);
    EXPECT_EQ(recorder.callsNamed("frameRect").size(), 1u);
    pressOnly(tiny, {1, 1, 0});
    EXPECT_TRUE(listener.log.empty());
    // Positions past the axis (from a preset) are limited to 127.
    XFadeEditor* editor = makeEditor(0);
    curve.x[3] = 250;
    editor->updateHandles();
    EXPECT_EQ(editor->getHandle(3).left, 190);
    // Without a curve only the background is drawn and presses are ignored.
    editor->setCurve(nullptr);
    RecordingDrawDevice empty;
    XFadeRecordingContext emptyContext(&empty);
    editor->drawWithContext(&emptyContext);
    EXPECT_EQ(empty.callsNamed("fillRect").size(), 1u);
    EXPECT_TRUE(empty.callsNamed("frameRect").empty());
    EXPECT_TRUE(empty.callsNamed("lineTo").empty());
    pressOnly(editor, {35, 77, 0});
    EXPECT_TRUE(listener.log.empty());
}

// ----- segment drags ------------------------------------------------------------------

TEST_F(XFadeEditorTest, SegmentDragsBendByOnePerTwoHalfHeightsAndStopAtTheLimits)
{
    // Press at (31, 10): just right of handle 0's left edge, above every
    // handle. h div 2 is 50, so 100 pixels right is a shape change of 1.
    const struct
    {
        const char* name;
        float start;
        int32_t pressX;
        uint32_t modifiers;
        int32_t moveX;
        float shape;
        const char* readout;
    } cases[] = {
        {"right", 0.0f, 31, 0, 131, 1.0f, "10"},
        {"past the limit", 0.0f, 31, 0, 181, 1.0f, "10"},
        {"left", 0.0f, 104, 0, 4, -1.0f, "-10"},
        {"shift takes twice as far", 0.0f, 31, kXFadeScriptShift, 131, 0.5f, "5.0"},
        {"command resets first", 0.6f, 31, kXFadeScriptCommand, 131, 1.0f, "10"},
        {"small", 0.0f, 31, 0, 38, 0.06f, "0.6"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XFadeEditor* editor = makeEditor(0);
        curve.reset(5);
        curve.curveIn = c.start;
        listener.log.clear();
        drag(editor, {c.pressX, 10, c.modifiers}, {{c.moveX, 10, 0}});
        EXPECT_FLOAT_EQ(curve.curveIn, c.shape);
        EXPECT_FLOAT_EQ(curve.curveOut, 0.1f) << "the falling segment is not touched";
        EXPECT_EQ(editor->getDraggedSegment(), -1);
        ASSERT_FALSE(listener.log.empty());
        if (c.modifiers == kXFadeScriptCommand)
        {
            ASSERT_EQ(listener.log.size(), 2u);
            EXPECT_EQ(listener.log[0].curveIn, 0.0f);
        }
        else
            EXPECT_EQ(listener.log.size(), 1u);
        EXPECT_EQ(listener.log.back().readout, c.readout);
        // The shape read-out starts at handle 0's right edge, 23 wide.
        EXPECT_EQ(listener.log.back().box.left, 40);
        EXPECT_EQ(listener.log.back().box.right, 63);
    }
}

TEST_F(XFadeEditorTest, SegmentDragsHitOnlyBetweenHandleEdges)
{
    XFadeEditor* editor = makeEditor(0);
    // Between handles 2 and 3: the falling segment. Left of handle 0 or on
    // the plateau between 1 and 2 (at 108, outside both handles' tops):
    // nothing.
    drag(editor, {150, 10, 0}, {{250, 10, 0}});
    EXPECT_FLOAT_EQ(curve.curveOut, 1.0f);
    EXPECT_FLOAT_EQ(curve.curveIn, -0.1f);
    listener.log.clear();
    pressOnly(editor, {20, 10, 0});
    pressOnly(editor, {108, 10, 0});
    EXPECT_TRUE(listener.log.empty());
    // A two-point curve has no falling segment to hit.
    XFadeEnvelope two(2);
    two.setPoint(0, 20, 0, false);
    two.setPoint(1, 70, 32767, false);
    editor->setCurve(&two);
    pressOnly(editor, {150, 10, 0});
    EXPECT_TRUE(listener.log.empty());
    EXPECT_EQ(two.curveOut, 0.0f);
}

// ----- point drags ----------------------------------------------------------------------

TEST_F(XFadeEditorTest, PointDragsPushNeighboursHonourModifiersAndShowTheReadout)
{
    const struct
    {
        const char* name;
        int32_t style, point;
        uint32_t modifiers;
        std::vector<Move> moves;
        uint8_t x[4];
        uint16_t y[4];
        size_t told;
        const char* readout;
        int32_t boxLeft, boxRight;
    } cases[] = {
        // Point 1's centre is (110, 44) (level trunc(38 / 77 * 65535)); past
        // point 2 it pushes 2, then 3, and the box flips left of it.
        {"pushes",
         0,
         1,
         0,
         {{150, 44, 0}, {190, 44, 0}, {190, 44, 0}},
         {20, 123, 123, 123},
         {0, 32341, 32341, 0},
         2,
         "63 - 123",
         128,
         184},
        {"command moves across only",
         0,
         1,
         kXFadeScriptCommand,
         {{130, 64, kXFadeScriptCommand}},
         {20, 83, 83, 118},
         {0, 32341, 32341, 0},
         1,
         "63 - 83",
         0,
         0},
        {"option moves up and down only",
         0,
         1,
         kXFadeScriptOption,
         {{130, 64, kXFadeScriptOption}},
         {20, 70, 74, 118},
         {0, 15319, 15319, 0},
         1,
         "29 - 70",
         0,
         0},
        {"full scale read-out",
         0,
         1,
         0,
         {{101, 5, 0}},
         {20, 64, 74, 118},
         {0, 65535, 65535, 0},
         1,
         "127 - 64",
         106,
         162},
        // Point 3's handle (177..187) leaves no room right: the box ends at
        // its left edge.
        {"read-out flips near the right edge",
         0,
         3,
         kXFadeScriptOption,
         {{182, 62, kXFadeScriptOption}},
         {20, 70, 74, 118},
         {0, 32767, 32767, 17022},
         1,
         "33 - 118",
         121,
         177},
        {"fixed ends keep point 0's position",
         XFadeEditor::kKeepEnds,
         0,
         0,
         {{75, 57, 0}},
         {20, 70, 74, 118},
         {21277, 32767, 32767, 0},
         1,
         "41 - 20",
         0,
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XFadeEditor* editor = makeEditor(c.style);
        curve.reset(5);
        listener.log.clear();
        editor->updateHandles();
        const CRect handle = editor->getHandle(c.point);
        drag(editor, {handle.left + 5, handle.top + 5, c.modifiers}, {});
        EXPECT_TRUE(listener.log.empty()) << "a press alone changes nothing";
        EXPECT_EQ(editor->getSelectedPoint(), c.point);
        drag(editor, {handle.left + 5, handle.top + 5, c.modifiers}, c.moves);
        for (int32_t p = 0; p < 4; ++p)
        {
            EXPECT_EQ(curve.x[p], c.x[p]) << "point " << p;
            EXPECT_EQ(curve.y[p], c.y[p]) << "point " << p;
        }
        ASSERT_EQ(listener.log.size(), c.told);
        EXPECT_EQ(listener.log.back().readout, c.readout);
        if (c.boxRight != 0)
        {
            EXPECT_EQ(listener.log.back().box.left, c.boxLeft);
            EXPECT_EQ(listener.log.back().box.right, c.boxRight);
        }
        EXPECT_EQ(editor->getActivePoint(), -1);
    }
}

// The options page's view of the piano's velocity curve (fixed ends): the
// two middle points share one handle position, and a drag of either moves
// both, so the curve stays what its six parameters (the piano's state)
// describe.
TEST_F(XFadeEditorTest, AVelocityCurvesMiddleHandleMovesBothMiddlePoints)
{
    const struct
    {
        const char* name;
        int32_t point;
        uint32_t modifiers;
        std::vector<Move> moves;  // relative to the handle's press point
    } cases[] = {
        {"point 1 left and up", 1, 0, {{-40, -20, 0}, {-60, -30, 0}}},
        {"point 2 right and down", 2, 0, {{30, 10, 0}, {50, 20, 0}}},
        {"point 1 right", 1, 0, {{45, 0, 0}}},
        {"point 2 left past point 0", 2, 0, {{-200, 0, 0}}},
        {"point 2 across only", 2, kXFadeScriptCommand, {{-35, 15, kXFadeScriptCommand}}},
        {"point 1 up and down only", 1, kXFadeScriptOption, {{20, 25, kXFadeScriptOption}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        VlVelocityCurve velocity;
        velocity.setPreset(2);
        XFadeEditor* editor = makeEditor(XFadeEditor::kKeepEnds, CRect(20, 30, 220, 130), &velocity);
        editor->updateHandles();
        const CRect handle = editor->getHandle(c.point);
        const Move press{handle.left + 5, handle.top + 5, c.modifiers};
        std::vector<Move> moves;
        for (const Move& m : c.moves)
            moves.push_back({press.x + m.x, press.y + m.y, m.modifiers});
        drag(editor, press, moves);
        EXPECT_EQ(velocity.x[1], velocity.x[2]);
        EXPECT_EQ(velocity.y[1], velocity.y[2]);
        EXPECT_EQ(velocity.x[0], 0);
        EXPECT_EQ(velocity.x[3], 127);

        // The six parameters give the same velocity table back.
        FAttributes state;
        ASSERT_TRUE(velocity.writeToAttributes(state));
        VlVelocityCurve restored;
        ASSERT_TRUE(restored.readFromAttributes(state));
        uint8_t played[XFadeEnvelope::kTableSize], back[XFadeEnvelope::kTableSize];
        velocity.fillVelocityTable(played);
        restored.fillVelocityTable(back);
        EXPECT_EQ(std::vector<uint8_t>(played, played + XFadeEnvelope::kTableSize),
                  std::vector<uint8_t>(back, back + XFadeEnvelope::kTableSize));
        // The curve goes at the end of the round: so does its view.
        frame->removeChild(editor);
        editor->release();
    }
}

TEST_F(XFadeEditorTest, ShiftSlowsAPointToAFifthFromWhereShiftWasFirstHeld)
{
    XFadeEditor* editor = makeEditor(0);
    // Point 1 from (110, 44): 20 right at full speed, then with shift 50
    // more move it 10 from where shift came in.
    drag(editor, {110, 44, 0}, {{130, 44, 0}, {180, 44, kXFadeScriptShift}});
    // 130 -> trunc(125 / 190 * 127) = 83; 130 + 50 / 5 = 140 -> 90.
    ASSERT_EQ(listener.log.size(), 2u);
    EXPECT_EQ(listener.log[0].x[1], 83);
    EXPECT_EQ(listener.log[1].x[1], 90);
    EXPECT_EQ(listener.log[1].y[1], 32341);
}

// ----- the picture ------------------------------------------------------------------------

TEST_F(XFadeEditorTest, SnapshotOfTheEditorAndAPreview)
{
    XFadeEditor* editor = makeEditor(0, CRect(10, 10, 390, 200));
    XFadeEnvelope other;
    other.reset(11);
    auto* preview = new XFadeEditor(CRect(10, 210, 150, 290), nullptr, 0, &other, nullptr, XFadeEditor::kPreview);
    preview->enableMouse(false);
    frame->addChild(preview);
    {
        CDrawContext fill(frame);
        fill.setFillColor(CRgbaColor{40, 40, 48, 255});
        fill.fillRect(CRect(0, 0, 400, 300));
    }
    for (CView* view : {static_cast<CView*>(editor), static_cast<CView*>(preview)})
    {
        CDrawContext context(view);
        view->drawWithContext(&context);
    }
    EXPECT_TRUE(
        testsupport::matchesSnapshot("xfade-editor", [&](const char* path) { return host->writeCompositePng(path); }));
}

}  // namespace
