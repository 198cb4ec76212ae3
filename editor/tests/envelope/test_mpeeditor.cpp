// The multi-point envelope editor in a fake host window driven by scripted
// mouse input: the grid, the scale and the layout, drawing on a recording
// device (curved and straight segments, the grey second envelope), the
// read-out texts, double clicks, point, segment, loop-marker and view drags,
// restricted mode, multi-selection, keys, fill and grid snapping, and a
// snapshot compared with its reference (snapshots/editor-mpe.png).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/object/cmref.h"
#include "editor/controls/coffsetzoomcontrol.h"
#include "editor/envelope/envelopegrid.h"
#include "editor/envelope/mpeeditor.h"
#include "editor/envelope/multimpeeditor.h"
#include "engine/modulation/multipointenvelope.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "plugin/tests/adapters/recordingdrawcontext.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

// Modifier bits for scripted mouse input, one bit each so that they can be combined. handleKey()
// takes its modifiers from CKeyCode instead, so these belong only in the presses and moves handed
// to click() and drag().
constexpr uint32_t kMpeScriptShift = 1;
constexpr uint32_t kMpeScriptOption = 2;
constexpr uint32_t kMpeScriptCommand = 4;

// Keeps the last-change kind and the drag-ended flag of every call.
class MpeListener : public CControlListener
{
public:
    void valueChanged(CControl* control) override
    {
        // The cast is unchecked, so this listener may be attached only to an MPEEditor or a
        // control derived from it.
        auto* editor = static_cast<MPEEditor*>(control);
        kinds.push_back(editor->getLastChange());
        // The flag is counted and then cleared in the same call, so that one ended drag adds one
        // to dragEnds and is not counted again by a later message.
        if (editor->getDragEnded())
            ++dragEnds;
        editor->clearDragEnded();
    }
    // Searches the whole log, so a test that runs several cases on one listener has to clear kinds
    // between them, or a message from an earlier case would satisfy a later one.
    bool saw(int32_t kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
    std::vector<int32_t> kinds;
    int32_t dragEnds = 0;
};

// Stands in for an offset and zoom control by holding the two values. Both begin in the middle at
// 0.5, which leaves room for a change in either direction before a limit is reached.
class MpeHook : public IOffsetZoomControl
{
public:
    float getOffset() override { return offset; }
    void setOffset(float value) override { offset = value; }
    float getZoom() override { return zoom; }
    void setZoom(float value) override { zoom = value; }
    float offset = 0.5f;
    float zoom = 0.5f;
};

// A parent view that keeps the notifications of its children.
class MpeNotifiedParent : public CView
{
public:
    MpeNotifiedParent() : CView(CRect(0, 0, 400, 300)) {}
    int32_t sendNotification(CView*, const char* message) override
    {
        // The text is copied into a std::string, so the log stays valid whatever happens to the
        // sender's buffer.
        messages.push_back(message);
        return 1;
    }
    std::vector<std::string> messages;
};

// Five points with sustain 2 and the loop 1..2: a rise from silence, a
// fall to half level, the held point, a release in two steps.
void makeMpeFixture(MultiPointEnvelope& envelope)
{
    // Each row is duration, level and bend. A duration belongs to the segment that leaves the
    // point, so the start times are 0, 0.04, 0.10, 0.15 and 0.20 units, and the last point's
    // duration is 0. Many expected numbers below follow from these times.
    const double values[5][3] = {{0.04, 0, 0.5}, {0.06, 1.0, -0.4}, {0.05, 0.5, 0}, {0.05, 0.2, 0.3}, {0, 0, 0}};
    envelope.pointCount = 5;
    for (int32_t i = 0; i < 5; ++i)
    {
        envelope.points[i].duration = values[i][0];
        envelope.points[i].level = values[i][1];
        envelope.points[i].bend = values[i][2];
    }
    envelope.sustainIndex = 2;
    envelope.loopStart = 1;
    envelope.loopEnd = 2;
    envelope.mode = MultiPointEnvelope::kLoop;
    // Runs last, when the point count, the sustain index, the loop and the mode are all in place.
    // A test that changes the count or a level by hand calls it again before the layout.
    envelope.normalize();
}

// The editor is 300 x 200 at (20, 20) of the 400 x 300 frame: release gap
// 45, time area (8, 8, 292, 182) while looping. It shows 1000 pixels per
// unit (0.1 s = 100 pixels).
class MpeEditorTest : public plugviewtest::FrameWindowTest
{
protected:
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        makeMpeFixture(envelope);
    }
    // Builds an editor on the shared envelope and hands it to the frame. With the fixture values
    // the handle centres lie at x 8, 48, 108, 203 and 253 in view coordinates; the last two
    // include the 45 pixels of the release gap. Tests that use literal positions such as 28 or 78
    // depend on these numbers.
    MPEEditor* makeEditor(int32_t style = 0)
    {
        auto* editor = new MPEEditor(CRect(20, 20, 320, 220), &listener, 7, &envelope, nullptr, style);
        frame->addChild(editor);
        editor->setPixelsPerUnit(1000);
        // The handle rectangles depend on the scale, so they are laid out again after it is set.
        // Tests read handleCentre() straight away.
        editor->layoutHandles();
        return editor;
    }
    // One mouse state in view coordinates. Button value 1 is the ordinary press; a test passes 4
    // for a right press.
    struct Move
    {
        int32_t x, y;
        uint32_t modifiers;
        uint32_t buttons = 1;
    };
    // Presses at press (view-local), goes through the moves one round apart
    // and lets go.
    void drag(MPEEditor* editor, const Move& press, const std::vector<Move>& moves)
    {
        const CRect& r = editor->getCRect();
        // Script times are in milliseconds while the manual clock counts nanoseconds. Starting
        // from the current clock keeps the script's events after the press.
        uint64_t time = PlatformClock::manualNanos() / 1000000u;
        for (const Move& move : moves)
        {
            time += 5;
            // The script takes screen positions, so the view-local move is first shifted by the
            // editor's corner into frame coordinates and then converted.
            const FTypes::Point p = onScreen(r.left + move.x, r.top + move.y);
            PlatformInputScript::push({time, move.buttons, p.x, p.y, move.modifiers});
        }
        const FTypes::Point at = onScreen(r.left + press.x, r.top + press.y);
        // The release is scripted at the press position and not at the last move. The expected
        // results therefore hold only while the editor takes its final value from the last move
        // with the button down and ignores where the button came up.
        PlatformInputScript::push({time + 5, 0, at.x, at.y, 0});
        const FTypes::Point pressAt = onScreen(r.left + press.x, r.top + press.y);
        // The script holds only what follows the press. The press itself, with its button and
        // modifiers, has to be the current input state before onMouseDown() runs, and the
        // controller's flags are refreshed from it.
        PlatformInput::set({press.buttons, press.modifiers, pressAt.x, pressAt.y});
        controller->updateModifierFlags();
        // The moves and the release are queued before this call, because the gesture is followed
        // from within onMouseDown(). The position given here is view-local, unlike the scripted
        // ones.
        EXPECT_TRUE(editor->onMouseDown({press.x, press.y}));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        // Lets go of button and modifiers, so that a key or gesture that follows does not inherit
        // them.
        PlatformInput::set({});
        controller->updateModifierFlags();
        // Whatever was not consumed goes, so that the next gesture starts
        // clean.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        // The next gesture comes a second later: never a double click
        // unless a test sets the clock itself.
        setClock(PlatformClock::manualNanos() / 1000000u + 1000);
    }
    // A press with no moves: the script then holds nothing but the release, 5 ms later.
    void click(MPEEditor* editor, const Move& press) { drag(editor, press, {}); }
    void setClock(uint64_t ms) { PlatformClock::setManualNanos(ms * 1000000u); }
    // Returns a copy of the start times, to be compared after an edit that should leave later
    // points where they were.
    std::vector<double> times() const
    {
        std::vector<double> out;
        for (int32_t i = 0; i < envelope.pointCount; ++i)
            out.push_back(envelope.getTimeAt(i));
        return out;
    }

    PlatformInputScript::Scope script{1000};
    // The envelope and the listener are members because the editors work on them through pointers
    // after makeEditor() has returned.
    MultiPointEnvelope envelope;
    MpeListener listener;
};

// ----- grid, scale, layout -------------------------------------------------------------------

TEST(EnvelopeGridTest, PicksTheFinestDenominatorWithStepsAtLeastTenPixelsApart)
{
    // x is the number of pixels per unit. A unit has 5 steps per denominator, or 7.5 with
    // triplets, and the rounded distance must reach 10 pixels. For x = 1000, denominator 32 gives
    // 160 steps of 6.25 pixels, which is too close, and 16 gives 80 steps of 12.5. At x = 40 even
    // denominator 1 gives only 8 pixels, so factor 2 halves the 5 steps to 2.5, 16 pixels apart.
    // The last triplet row expects 7.5 steps to come out as 8.
    const struct
    {
        double x;
        bool triplet;
        int32_t denominator;
        double steps, factor;
    } cases[] = {
        {12800, false, 256, 1280, 1},  // exactly 10 pixels
        {12799, false, 256, 1280, 1},  // 9.9992 rounds to 10
        {12159, false, 128, 640, 1},   // 9.499 rounds to 9
        {6400, false, 128, 640, 1},   {1000, false, 16, 80, 1},    {100, false, 2, 10, 1},
        {94, false, 1, 5, 1},  // 9.4 at denominator 2; 18.8 at 1
        {40, false, 1, 2.5, 2},       {19200, true, 256, 1920, 1}, {1000, true, 8, 60, 1},
        {150, true, 2, 15, 1},        {140, true, 1, 8, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << (c.triplet ? " triplet" : ""));
        EnvelopeGrid grid;
        grid.triplet = c.triplet;
        grid.compute(c.x);
        EXPECT_EQ(grid.denominator, c.denominator);
        EXPECT_DOUBLE_EQ(grid.stepsPerUnit, c.steps);
        EXPECT_DOUBLE_EQ(grid.factor, c.factor);
    }
}

TEST_F(MpeEditorTest, ScaleShowsTheZoomedSpanAndPixelsPerUnitRoundTrip)
{
    MPEEditor* editor = makeEditor();
    // With a single point there is no span to zoom into, so the scale stays at 100, the value of
    // the smallest span of 0.01 units, for each zoom tried.
    MultiPointEnvelope single;
    single.pointCount = 1;
    editor->setEnvelope(&single);
    for (double zoom : {0.0, 1e-6, 0.3, 1.0})
    {
        editor->setZoom(zoom);
        EXPECT_EQ(editor->getScale(), 100) << zoom;
    }
    editor->setEnvelope(&envelope);
    // The visible span is zoom cubed times 3.99 plus 0.01 units, and the scale is its reciprocal.
    // Zoom 0.5 gives 0.125 * 3.99 + 0.01 = 0.50875 units, a scale of about 1.966.
    const struct
    {
        double zoom, units;
    } spans[] = {{1.0, 4.0}, {0.0, 0.01}, {0.5, 0.125 * 3.99 + 0.01}};
    for (const auto& s : spans)
    {
        editor->setZoom(s.zoom);
        EXPECT_NEAR(editor->getScale(), 1.0 / s.units, 1e-9) << s.zoom;
    }
    for (double zoom : {0.05, 0.2, 0.55, 0.9, 1.0})
    {
        editor->setZoom(zoom);
        // Feeding the measured value back in must give the same zoom, which checks that the setter
        // inverts the cubic zoom curve.
        editor->setPixelsPerUnit(editor->getPixelsPerUnit());
        EXPECT_NEAR(editor->getZoom(), zoom, 1e-9);
    }
    // Width less margins and gap: 300 - 8 - 8 - 45.
    editor->setZoom(1.0);
    EXPECT_NEAR(editor->getPixelsPerUnit(), 239.0 / 4.0, 1e-9);
}

TEST_F(MpeEditorTest, LevelsLieOnACubeRootAxisAndTheSustainHandleSpansTheReleaseGap)
{
    MPEEditor* editor = makeEditor();
    const CRect area = editor->getTimeArea();
    EXPECT_EQ(area.top, 8);
    EXPECT_EQ(area.bottom, 182);
    EXPECT_EQ(editor->getReleaseGap(), 45);
    // Level 0 at the bottom, level 1 at the top, half level at cbrt(0.5).
    EXPECT_EQ(editor->handleCentre(0).y, area.bottom);
    EXPECT_EQ(editor->handleCentre(1).y, area.top);
    // The cube root of 0.5 is about 0.794, so the handle top is 174 - 138.1 = 35.9, cut to 35.
    // Half level thus lies about a fifth of the way down from the top, not in the middle.
    EXPECT_EQ(editor->getHandle(2).top, int32_t(174.0 - 174.0 * std::cbrt(0.5)));
    EXPECT_EQ(editor->readoutLevelText(0), "-\xB0 dB");
    EXPECT_EQ(editor->readoutLevelText(1), "0.000 dB");
    EXPECT_EQ(editor->readoutLevelText(2), "-6.021 dB");
    EXPECT_EQ(editor->readoutLevelText(4), "") << "the last point shows no level";
    EXPECT_EQ(editor->readoutTimeText(0), "") << "the first point shows no time";
    // A point's time read-out is the length of the segment that leads to it, here point 1's
    // duration of 0.06 units, and not its start time of 0.10. One unit therefore reads as ten
    // seconds.
    EXPECT_EQ(editor->readoutTimeText(2), "0.600 sec");

    const double p = editor->getPixelsPerUnit();
    // The sustain handle is an ordinary 16 pixel handle stretched by the release gap. Points
    // behind it are shifted right by the same 45 pixels, while those up to it are not.
    EXPECT_EQ(editor->getHandle(2).width(), 16 + 45);
    EXPECT_EQ(editor->getHandle(2).left, int32_t(p * envelope.getTimeAt(2)));
    EXPECT_EQ(editor->getHandle(3).left, int32_t(p * envelope.getTimeAt(3) + 45));
    EXPECT_EQ(editor->getHandle(4).left, int32_t(p * envelope.getTimeAt(4) + 45));
    EXPECT_EQ(editor->getHandle(1).width(), 16);

    // Scrolled by 0.05 units, every handle moves 50 pixels left.
    editor->setOffset(0.05);
    editor->layoutHandles();
    // The expected left edge is 1000 * (0.04 - 0.05) = -10: a handle scrolled out of the area
    // keeps its true position and is not held at the edge.
    EXPECT_EQ(editor->getHandle(1).left, int32_t(p * (0.04 - 0.05)));
    EXPECT_EQ(editor->getStartX(), 0);

    // Tool tip: the selected point, else the hovered one.
    editor->setSelectedPoint(1);
    // The tip counts points from one, so index 1 reads as point 2, and it shows the bend of -0.4
    // multiplied by ten.
    EXPECT_EQ(editor->getTooltipText(), "Point 2 selected\n0.000 dB\n0.400 sec, curve -4.0");
    // Index 7 lies beyond the five points and must give an empty tip.
    editor->setSelectedPoint(7);
    EXPECT_EQ(editor->getTooltipText(), "");
}

TEST_F(MpeEditorTest, SyncedReadoutsCountGridSteps)
{
    MPEEditor* editor = makeEditor();
    envelope.mode |= MultiPointEnvelope::kSync;
    // The segment is measured in grid steps and rounded to the nearest whole one. For 0.06 units,
    // denominator 4 has 20 steps per unit, so 1.2 becomes 1; denominator 16 has 80, so 4.8 becomes
    // 5; triplets at 4 have 30, so 1.8 becomes 2.
    const struct
    {
        bool triplet;
        int32_t denominator;
        const char* text;  // of point 2, whose segment lasts 0.06 units
    } cases[] = {{false, 4, "1/4"}, {false, 16, "5/16"}, {true, 4, "2/4T"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        envelope.mode = MultiPointEnvelope::kSync | (c.triplet ? MultiPointEnvelope::kTriplet : 0);
        editor->setGridDenominator(c.denominator);
        EXPECT_EQ(editor->getGrid().denominator, c.denominator);
        EXPECT_EQ(editor->readoutTimeText(2), c.text);
    }
}

// ----- drawing -------------------------------------------------------------------------------

TEST_F(MpeEditorTest, CurvedSegmentsTakeOnePiecePerColumnFlatOnesOneLine)
{
    MPEEditor* editor = makeEditor();
    // The test counts line calls exactly, and the expected number is for an envelope drawn without
    // its shadow.
    editor->editColourSet().shadow = false;
    // At level 0.97 the cube root is about 0.990, so the second segment drops under 2 of the 174
    // pixels and is drawn as one line. At level 0.5 it drops about 36 pixels and is drawn column
    // by column.
    const struct
    {
        const char* name;
        double level2;
        bool secondCurved;
    } cases[] = {{"curved", 0.5, true}, {"within 3 pixels", 0.97, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        envelope.points[2].level = c.level2;
        envelope.normalize();
        editor->layoutHandles();
        auto dx = [editor](int32_t i, int32_t gap)
        { return editor->handleCentre(i).x - editor->handleCentre(i - 1).x - gap; };
        // One line per column of each curved segment plus one for the held phase: 40 + 60 + 1 + 50
        // + 50 = 201 in the first case, 40 + 1 + 1 + 50 + 50 = 142 in the second. The segment
        // after the sustain point has no bend and still counts as curved, since a straight change
        // of level is not straight on the cube root axis.
        const int32_t expected = dx(1, 0) + (c.secondCurved ? dx(2, 0) : 1) + 1 + dx(3, 45) + dx(4, 0);
        RecordingDrawDevice recorder;
        RecordingDrawContext context(&recorder);
        editor->drawEnvelope(&context, false);
        const auto lines = recorder.callsNamed("lineTo");
        EXPECT_EQ(int32_t(lines.size()), expected);
        // The rise bent by +0.5 stays low first: half-way along, the line
        // lies below the straight line's midpoint.
        const UPoint from = editor->handleCentre(0);
        const UPoint to = editor->handleCentre(1);
        const int32_t half = from.x + (to.x - from.x) / 2;
        // A recorded line holds its start in arguments 0 and 1 and its end in 2 and 3. This finds
        // the piece that ends in the middle column; y grows downwards, so a larger y below means a
        // lower level.
        auto piece = std::find_if(lines.begin(), lines.end(), [half](const auto& l) { return l.arguments[2] == half; });
        ASSERT_NE(piece, lines.end());
        EXPECT_GT(piece->arguments[3], (from.y + to.y) / 2);
        // The held phase: one dashed line across the gap from the sustain
        // point's centre.
        const UPoint sustain = editor->handleCentre(2);
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const auto& l) {
                                    return l.arguments[0] == sustain.x && l.arguments[2] == sustain.x + 45 &&
                                           l.arguments[1] == sustain.y;
                                }));
    }
}

// With no envelope, keys are reported as not handled (-1). A press is still accepted, since
// click() expects onMouseDown() to return true, but the listener must hear nothing.
TEST_F(MpeEditorTest, WithoutAnEnvelopeOnlyTheBackgroundIsDrawnAndNothingIsHandled)
{
    MPEEditor* editor = makeEditor();
    editor->setEnvelope(nullptr);
    RecordingDrawDevice recorder;
    RecordingDrawContext context(&recorder);
    editor->paint(&context, UPoint(20, 20));
    EXPECT_EQ(recorder.callsNamed("fillRect").size(), 1u);
    EXPECT_TRUE(recorder.callsNamed("lineTo").empty());
    EXPECT_EQ(editor->handleKey({0, 11, 0}), -1);
    click(editor, {100, 100, 0});
    EXPECT_TRUE(listener.kinds.empty());
}

TEST_F(MpeEditorTest, TheSecondEnvelopeIsGreyWithoutHandlesBehindTheActiveOne)
{
    auto* editor = new MultiMPEEditor(CRect(20, 20, 320, 220), &listener, 8, 2, nullptr, 0);
    frame->addChild(editor);
    MultiPointEnvelope other;
    editor->assignEnvelope(0, &other, "Filter");
    editor->assignEnvelope(1, &envelope, "Amp");
    EXPECT_EQ(editor->getActiveIndex(), 1);
    EXPECT_EQ(editor->getEnvelope(), &envelope);
    editor->setPixelsPerUnit(1000);
    RecordingDrawDevice recorder;
    RecordingDrawContext context(&recorder);
    editor->paint(&context, UPoint(20, 20));

    // The pen colour in force at each line piece.
    std::vector<uint32_t> lineColours;
    uint32_t pen = 0;
    // A recorded line does not carry its colour, so the calls are replayed in order and the latest
    // pen colour is noted for each line.
    for (const auto& call : recorder.getCalls())
    {
        if (call.name == "setPen")
            pen = uint32_t(call.arguments[2]);
        else if (call.name == "lineTo")
            lineColours.push_back(pen);
    }
    ASSERT_FALSE(lineColours.empty());
    EXPECT_EQ(lineColours.front(), 0x505050u) << "the inactive envelope comes first, in grey";
    EXPECT_NE(std::find(lineColours.begin(), lineColours.end(), 0x0064C8u), lineColours.end());
    // Once the active colour has appeared, no grey line may follow. This proves the drawing order
    // and not merely that both colours occur.
    const auto firstActive = std::find(lineColours.begin(), lineColours.end(), 0x0064C8u);
    EXPECT_EQ(std::find(firstActive, lineColours.end(), 0x505050u), lineColours.end());
    // Round handles for the active envelope's points but the square
    // sustain point; none for the grey one.
    EXPECT_EQ(recorder.callsNamed("fillEllipse").size(), 4u);
    bool named = false;
    for (const auto& text : recorder.callsNamed("drawText"))
        named = named || text.text == "Amp";
    EXPECT_TRUE(named);
    EXPECT_EQ(recorder.callsNamed("fillRect").front().arguments, (std::vector<int32_t>{20, 20, 320, 220}));

    // A right press makes the other envelope active.
    click(editor, {150, 100, 0, 4});
    EXPECT_EQ(editor->getActiveIndex(), 0);
    EXPECT_EQ(editor->getEnvelope(), &other);
    EXPECT_EQ(editor->getPointCount(), 5);
}

namespace
{

// Notes the font colour (0xRRGGBB) of each text drawn and the colour of the
// fill drawn just before it (0xFFFFFFFF when the text followed no fill).
class MpeTextColourRecorder : public RecordingDrawDevice
{
public:
    // One drawn text with the state it was drawn in. The plate is what lay directly under it, as
    // far as fills tell.
    struct Text
    {
        std::string text;
        uint32_t colour;
        uint32_t plate;
    };
    void fillRect(const URect& r) override
    {
        // Noted before the call is passed on, so that the base class still records the fill as
        // usual.
        lastFill = getBrush().getColor().getRGB24();
        RecordingDrawDevice::fillRect(r);
    }
    void drawText(const char* text, const UPoint& point) override
    {
        texts.push_back({text ? text : "", getFont().getColor().getRGB24(), lastFill});
        // A fill counts for one text only. Without this reset, a text drawn with no plate of its
        // own would report the plate of the text before it. The marker cannot match a real colour,
        // which has 24 bits.
        lastFill = 0xFFFFFFFFu;
        RecordingDrawDevice::drawText(text, point);
    }
    // Returns the first match, or null. The pointer leads into the vector, so it is good only
    // until another text is drawn.
    const Text* find(const std::string& text) const
    {
        for (const Text& drawn : texts)
            if (drawn.text == text)
                return &drawn;
        return nullptr;
    }
    std::vector<Text> texts;
    uint32_t lastFill = 0xFFFFFFFFu;
};

}  // namespace

TEST_F(MpeEditorTest, CurveValuesLieOnAPlateOfTheHandleFillInTheTextColour)
{
    // A handle's number lies on the handle; a segment's curve (x 10) beside
    // its start handle lies on a plate of the handle fill, so that the text
    // colour chosen for the handles reads there too, over ground and lines.
    MPEEditor* editor = makeEditor();
    MPEColourSet& colours = editor->editColourSet();
    colours.textColour = CRgbaColor{20, 20, 24, 255};
    colours.handleFill = CRgbaColor{230, 199, 122, 255};
    auto recorder = CmRef<MpeTextColourRecorder>::adopt(new MpeTextColourRecorder);
    RecordingDrawContext context(recorder.get());
    editor->paint(&context, UPoint(20, 20));
    // "2" is the number on a handle and "-4" is the curve of the segment with bend -0.4. Both must
    // show the text colour 20, 20, 24 (0x141418) on the fill 230, 199, 122 (0xE6C77A).
    for (const char* text : {"2", "-4"})
    {
        const MpeTextColourRecorder::Text* drawn = recorder->find(text);
        ASSERT_NE(drawn, nullptr) << text;
        EXPECT_EQ(drawn->colour, 0x141418u) << text;
        EXPECT_EQ(drawn->plate, 0xE6C77Au) << text;
    }
}

TEST_F(MpeEditorTest, TheParentHearsOfGridAndEnvelopeChanges)
{
    auto* parent = new MpeNotifiedParent;
    frame->addChild(parent);
    // Five envelopes are asked for and the editor is expected to hold two.
    auto* editor = new MultiMPEEditor(CRect(20, 20, 320, 220), &listener, 8, 5, nullptr, MPEEditor::kMultiSelect);
    parent->addChild(editor);
    EXPECT_EQ(editor->getEnvelopeCount(), 2);
    MultiPointEnvelope other;
    other.pointCount = 2;
    editor->assignEnvelope(0, &other, "Filter");
    editor->assignEnvelope(1, &envelope, "Amp");
    editor->setPixelsPerUnit(1000);
    // Emptied after the setup, so that the exact comparison below sees only what the grid change
    // sends.
    parent->messages.clear();
    editor->setGridDenominator(4);
    EXPECT_EQ(parent->messages, (std::vector<std::string>{"Grid Changed"}));
    editor->setGridDenominator(4);
    EXPECT_EQ(parent->messages.size(), 1u) << "no change, no message";

    // Point 3 is selected; the two-point envelope has no point 3.
    editor->setSelectedPoint(3);
    // The selection cannot carry over to an envelope that lacks the point. It falls back to point
    // 0, and the multi-selection flag goes with it.
    editor->selectEnvelope(0);
    EXPECT_EQ(parent->messages.back(), "Select Envelope");
    EXPECT_EQ(editor->getSelectedPoint(), 0);
    EXPECT_TRUE(editor->isFlagged(0));
    EXPECT_EQ(editor->getEnvelope(), &other);
    editor->selectEnvelope(2);
    EXPECT_EQ(editor->getActiveIndex(), 0) << "no third envelope";
}

// ----- double clicks ---------------------------------------------------------------------------

TEST_F(MpeEditorTest, TwoPlainPressesWithin299MsInsertAPointThatKeepsTheFollowingTimes)
{
    // The two presses must be less than 300 ms apart and both free of modifiers. One case breaks
    // the time limit by a single millisecond, and two break the modifier rule, once for each
    // press.
    const struct
    {
        const char* name;
        uint32_t firstModifiers, secondModifiers;
        uint64_t apart;
        bool inserted;
    } cases[] = {
        {"299 ms", 0, 0, 299, true},
        {"300 ms", 0, 0, 300, false},
        {"second press with shift", 0, kMpeScriptShift, 100, false},
        {"first press with shift", kMpeScriptShift, 0, 100, false},
    };
    uint64_t clock = 5000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeMpeFixture(envelope);
        MPEEditor* editor = makeEditor();
        const std::vector<double> before = times();
        setClock(clock);
        click(editor, {28, 60, c.firstModifiers});
        // The first click leaves the clock at least a second further on, so it is set back here to
        // place the second press exactly c.apart after the first.
        setClock(clock + c.apart);
        click(editor, {28, 60, c.secondModifiers});
        // Ten seconds lie between cases, so that the last press of one can never pair with the
        // first press of the next.
        clock += 10000;
        if (!c.inserted)
        {
            EXPECT_EQ(envelope.pointCount, 5);
            continue;
        }
        ASSERT_EQ(envelope.pointCount, 6);
        // Index 1, at (28 - 8) / 1000 units, level ((174 + 8 - 60) / 174)^3.
        EXPECT_NEAR(envelope.getTimeAt(1), 0.02, 1e-3);
        const double u = (174.0 + 8.0 - 60.0) / 174.0;
        EXPECT_NEAR(envelope.points[1].level, u * u * u, 1e-9);
        // Old point 0 stays at index 0. The others move up one index and must keep their start
        // times, which means that the new point splits the first segment instead of lengthening
        // it.
        for (int32_t i = 1; i < 5; ++i)
            EXPECT_NEAR(envelope.getTimeAt(i + 1), before[size_t(i)], 1e-12) << "old point " << i;
        EXPECT_EQ(envelope.sustainIndex, 3);
        EXPECT_NEAR(editor->getPixelsPerUnit(), 1000, 1e-6);
    }
}

// Here the new point goes in front of old point 0, so that point moves to index 1 as well and
// takes the sustain index with it. The times of all five old points are compared, unlike in the
// test above.
TEST_F(MpeEditorTest, WithTheSustainAtPointZeroTheDoubleClickInsertsAtIndexZero)
{
    envelope.sustainIndex = 0;
    envelope.mode = 0;
    MPEEditor* editor = makeEditor();
    const std::vector<double> before = times();
    setClock(2000);
    click(editor, {28, 60, 0});
    setClock(2100);
    click(editor, {28, 60, 0});
    ASSERT_EQ(envelope.pointCount, 6);
    EXPECT_EQ(envelope.sustainIndex, 1);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_NEAR(envelope.getTimeAt(i + 1), before[size_t(i)], 1e-12);
}

TEST_F(MpeEditorTest, DoubleClicksDeleteOnlyInnerPoints)
{
    // Each refused case breaks one rule: the first and last points stay, the sustain point stays,
    // and an envelope of three points is not reduced further.
    const struct
    {
        const char* name;
        int32_t points, sustain, target;
        bool deleted;
    } cases[] = {
        {"an inner point", 5, 2, 3, true},     {"the first point", 5, 2, 0, false},
        {"the last point", 5, 2, 4, false},    {"point 1 while it is the sustain point", 5, 1, 1, false},
        {"with three points", 3, 1, 1, false},
    };
    uint64_t clock = 3000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeMpeFixture(envelope);
        // Shortening the fixture can leave the sustain index and the loop beyond the last point,
        // so the sustain index is set along with the count and normalize() follows before the
        // editor is built.
        envelope.pointCount = c.points;
        envelope.sustainIndex = c.sustain;
        envelope.mode = 0;
        envelope.normalize();
        MPEEditor* editor = makeEditor();
        // Taken once for both presses, since a press without movement must leave the handle where
        // it is.
        const UPoint centre = editor->handleCentre(c.target);
        setClock(clock);
        click(editor, {centre.x, centre.y, 0});
        setClock(clock + 150);
        click(editor, {centre.x, centre.y, 0});
        clock += 10000;
        EXPECT_EQ(envelope.pointCount, c.deleted ? c.points - 1 : c.points);
    }
}

// ----- drags ---------------------------------------------------------------------------------

TEST_F(MpeEditorTest, PointDragsFollowTheModifiers)
{
    // At 1000 pixels per unit, 20 pixels add 0.02 to the previous point's duration, so 0.04
    // becomes 0.06. With shift, 50 pixels count as 10 and give 0.05. With option the 30 pixels
    // sideways are ignored and the duration stays 0.06. The last point ignores the 60 pixels
    // upwards and keeps level 0.
    const struct
    {
        const char* name;
        int32_t point;
        uint32_t modifiers;
        int32_t dx, dy;
        double duration, level;  // of the previous point and the point; -1: from the new y
        int32_t kind;
    } cases[] = {
        {"free", 1, 0, 20, 40, 0.06, std::pow((174.0 - 40.0) / 174.0, 3), 5},
        {"command: time only", 1, kMpeScriptCommand, 20, 40, 0.06, 1.0, 5},
        {"option: level only", 2, kMpeScriptOption, 30, 87, 0.06, -1, 8},
        {"shift: a fifth", 1, kMpeScriptShift, 50, 0, 0.05, 1.0, 5},
        {"the last point: time only", 4, 0, 20, -60, 0.07, 0.0, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeMpeFixture(envelope);
        listener.kinds.clear();
        MPEEditor* editor = makeEditor();
        const UPoint centre = editor->handleCentre(c.point);
        drag(editor, {centre.x, centre.y, c.modifiers}, {{centre.x + c.dx, centre.y + c.dy, c.modifiers}});
        // Moving a point in time changes the duration of the point before it. The tolerance is one
        // and a half pixels at this scale, as mouse positions are whole pixels.
        EXPECT_NEAR(envelope.points[c.point - 1].duration, c.duration, 1.5e-3);
        // Turns the new y back into a level: the height above the bottom edge at 182 as a share of
        // 174 pixels, cubed to undo the cube root axis.
        const double u = (182.0 - double(centre.y + c.dy)) / 174.0;
        EXPECT_NEAR(envelope.points[c.point].level, c.level >= 0 ? c.level : u * u * u, 1e-2);
        EXPECT_EQ(listener.kinds.front(), MPEEditor::kDragBegins);
        EXPECT_TRUE(listener.saw(c.kind));
        EXPECT_EQ(editor->getHoveredPoint(), -1);
    }
}

TEST_F(MpeEditorTest, SegmentPressesBendHalfTheMovementAndCommandResets)
{
    MPEEditor* editor = makeEditor();
    // Segment 1 runs from point 1 (centre x 48) down to point 2 (x 108).
    drag(editor, {78, 100, kMpeScriptCommand}, {});
    // Command resets on the press alone, with no movement needed. Both this result and the
    // drag-ended flag have to arrive even so.
    EXPECT_EQ(envelope.points[1].bend, 0.0);
    EXPECT_TRUE(listener.saw(MPEEditor::kCurvesChanged));
    EXPECT_EQ(editor->getLastChange(), MPEEditor::kNoChange);
    EXPECT_GE(listener.dragEnds, 1);

    drag(editor, {78, 100, 0}, {{118, 100, 0}});
    const double plain = envelope.points[1].bend;
    EXPECT_GT(plain, 0.0);
    // The shifted drag has to start from the same bend as the plain one, or the two results could
    // not be compared as half and whole.
    envelope.setBend(1, 0);
    drag(editor, {78, 100, kMpeScriptShift}, {{118, 100, kMpeScriptShift}});
    EXPECT_NEAR(envelope.points[1].bend * 2, plain, 1e-12) << "shift bends at half the rate";
    // Far enough, the bend stops at the limit; the segment's start lies
    // higher, so moving up bends it the other way.
    drag(editor, {78, 100, 0}, {{78, -900, 0}});
    EXPECT_EQ(envelope.points[1].bend, 1.0);
    // This drag begins at the upper limit left by the one before, so it also shows that 1000
    // pixels are enough to cross the whole range from 1 to -1.
    drag(editor, {78, 100, 0}, {{78, 1100, 0}});
    EXPECT_EQ(envelope.points[1].bend, -1.0);
}

TEST_F(MpeEditorTest, TheOptionDragAndTheKeysMoveTheOffsetZoomHook)
{
    MPEEditor* editor = makeEditor();
    MpeHook hook;
    editor->setOffsetZoomHook(&hook);
    // The drag is 30 pixels to the right and 20 down. Each distance is divided by the editor's own
    // size, 300 by 200, and subtracted, so both values go from 0.5 to 0.4.
    drag(editor, {150, 100, kMpeScriptOption}, {{180, 120, kMpeScriptOption}});
    EXPECT_NEAR(hook.offset, 0.5 - 30.0 / 300.0, 1e-6);
    EXPECT_NEAR(hook.zoom, 0.5 - 20.0 / 200.0, 1e-6);

    // Each key moves one value by 0.05, and the rows build on each other, starting from the 0.4
    // that the drag left in both. Without shift the keys change the zoom, even with option held;
    // with shift they change the offset. G lowers and H raises.
    const struct
    {
        char character;
        uint8_t modifier;
        float offset, zoom;
    } keys[] = {{'g', 0, 0.4f, 0.35f},
                {'h', CKeyCode::kOption, 0.4f, 0.4f},
                {'G', CKeyCode::kShift, 0.35f, 0.4f},
                {'H', CKeyCode::kShift, 0.4f, 0.4f}};
    for (const auto& k : keys)
    {
        EXPECT_EQ(editor->handleKey({k.character, 0, k.modifier}), 1);
        EXPECT_NEAR(hook.offset, k.offset, 1e-6);
        EXPECT_NEAR(hook.zoom, k.zoom, 1e-6);
    }
    // One step would give 1.03, so the value must stop at 1.
    hook.zoom = 0.98f;
    editor->handleKey({'h', 0, 0});
    EXPECT_EQ(hook.zoom, 1.0f);
}

TEST_F(MpeEditorTest, RestrictedModeLocksPointZeroAndTimesPointOneWithinTheLimit)
{
    MPEEditor* editor = makeEditor();
    editor->setMode(1);
    // The first number is the greatest duration of the first segment, which starts at 0.04 in the
    // fixture and so has 0.01 units, or 10 pixels, left.
    editor->setRestrictedLimits(0.05, 1.0);
    const UPoint zero = editor->handleCentre(0);
    drag(editor, {zero.x, zero.y, 0}, {{zero.x + 30, zero.y - 50, 0}});
    EXPECT_EQ(envelope.points[0].level, 0.0);
    EXPECT_EQ(envelope.points[0].duration, 0.04);

    const UPoint one = editor->handleCentre(1);
    drag(editor, {one.x, one.y, 0}, {{one.x + 5, one.y + 60, 0}});
    EXPECT_EQ(envelope.points[1].level, 1.0) << "point 1 moves in time only";
    EXPECT_NEAR(envelope.points[0].duration, 0.045, 1.5e-3);
    // The press is 5 pixels further right because the drag before has moved the handle there; its
    // y is unchanged since the level is locked. The movement asks for about 0.14 units and has to
    // end at exactly 0.05.
    drag(editor, {one.x + 5, one.y, 0}, {{one.x + 100, one.y, 0}});
    EXPECT_EQ(envelope.points[0].duration, 0.05) << "the first-segment limit";

    // Command-click on a segment still resets its curve.
    drag(editor, {78, 100, kMpeScriptCommand}, {});
    EXPECT_EQ(envelope.points[1].bend, 0.0);
}

TEST_F(MpeEditorTest, LoopMarkersStayOrderedAndWithinTheSustainPoint)
{
    // The start must stay below the end, and the end may not pass the sustain point. In the second
    // case x 280 lies right of the last point, yet the end stops at 3. A kind of 0 means that
    // neither loop message may be sent.
    const struct
    {
        const char* name;
        int32_t sustain, marker, toX;
        int16_t start, end;
        int32_t kind;
    } cases[] = {
        {"start cannot reach the end", 3, 0, 280, 1, 2, 0},
        {"end moves up to the sustain point", 3, 1, 280, 1, 3, MPEEditor::kLoopEndMoved},
        {"end cannot pass the start", 3, 1, 0, 1, 2, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeMpeFixture(envelope);
        envelope.sustainIndex = c.sustain;
        listener.kinds.clear();
        MPEEditor* editor = makeEditor();
        // The marker rectangles come from this layout, so it has to run before they are read.
        editor->layoutLoopMarkers();
        const CRect marker = editor->getLoopMarker(c.marker);
        // Three pixels inside the corner, so that the press lands on the marker itself and not on
        // its edge.
        const int32_t x = marker.left + 3;
        drag(editor, {x, marker.top + 3, 0}, {{c.toX, marker.top + 3, 0}});
        EXPECT_EQ(envelope.loopStart, c.start);
        EXPECT_EQ(envelope.loopEnd, c.end);
        EXPECT_EQ(listener.saw(MPEEditor::kLoopStartMoved) || listener.saw(MPEEditor::kLoopEndMoved), c.kind != 0);
        if (c.kind != 0)
        {
            EXPECT_TRUE(listener.saw(c.kind));
        }
    }
    // The start marker follows the mouse once the end leaves room.
    makeMpeFixture(envelope);
    // With the end at 3, the start may go as far as 2. The target x of 105 is close to point 2,
    // whose centre is at 108.
    envelope.sustainIndex = 3;
    envelope.loopEnd = 3;
    MPEEditor* editor = makeEditor();
    editor->layoutLoopMarkers();
    const CRect start = editor->getLoopMarker(0);
    drag(editor, {start.left + 3, start.top + 3, 0}, {{105, start.top + 3, 0}});
    EXPECT_EQ(envelope.loopStart, 2);
    EXPECT_TRUE(listener.saw(MPEEditor::kLoopStartMoved));
    // A press in the bottom strip beside the markers does nothing.
    const std::vector<double> before = times();
    drag(editor, {200, 199, 0}, {{240, 150, 0}});
    EXPECT_EQ(times(), before);
}

TEST_F(MpeEditorTest, MultiSelectionClicksAndKeys)
{
    MPEEditor* editor = makeEditor(MPEEditor::kMultiSelect);
    auto flagged = [editor]()
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < 5; ++i)
            if (editor->isFlagged(i))
                out.push_back(i);
        return out;
    };
    auto clickPoint = [&](int32_t i, uint32_t modifiers)
    {
        const UPoint c = editor->handleCentre(i);
        click(editor, {c.x, c.y, modifiers});
    };
    clickPoint(1, 0);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{1}));
    // Shift adds a point to the flagged ones without moving the selection. When shift later takes
    // the flag from the selected point, the selection passes to the one still flagged.
    clickPoint(3, kMpeScriptShift);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(editor->getSelectedPoint(), 1);
    clickPoint(1, kMpeScriptShift);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{3}));
    EXPECT_EQ(editor->getSelectedPoint(), 3);
    clickPoint(3, kMpeScriptShift);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{3})) << "the only flagged point stays flagged";

    // Command-A flags all; Backspace removes the inner points but the
    // sustain point, from the last down, while four remain.
    EXPECT_EQ(editor->handleKey({'a', 0, CKeyCode::kCommand}), 1);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // Of the five flagged points only 1 and 3 can go. Point 3 is removed first, leaving four, then
    // point 1, leaving three. The sustain point was index 2 and becomes 1.
    EXPECT_EQ(editor->handleKey({0, 1, 0}), 1);
    EXPECT_EQ(envelope.pointCount, 3);
    EXPECT_EQ(envelope.sustainIndex, 1);
    EXPECT_EQ(envelope.points[1].level, 0.5) << "the sustain point stays";
    // Command-Shift-A clears; the arrows move the selection, shift adds.
    editor->handleKey({'A', 0, CKeyCode::kCommand | CKeyCode::kShift});
    EXPECT_EQ(editor->getSelectedPoint(), 0);
    EXPECT_TRUE(flagged().empty());
    // Key 13 steps the selection up and key 11 steps it down. From 0 the plain step flags point 1
    // alone, and the step with shift goes on to 2 and keeps 1 flagged.
    editor->handleKey({0, 13, 0});
    editor->handleKey({0, 13, CKeyCode::kShift});
    EXPECT_EQ(editor->getSelectedPoint(), 2);
    EXPECT_EQ(flagged(), (std::vector<int32_t>{1, 2}));
    editor->handleKey({0, 11, 0});
    editor->handleKey({0, 11, 0});
    // The third step down starts at 0 and must stay there instead of wrapping round or going
    // negative.
    editor->handleKey({0, 11, 0});
    EXPECT_EQ(editor->getSelectedPoint(), 0);
    // Nothing removable: handled, nothing changes.
    EXPECT_EQ(editor->handleKey({0, 22, 0}), 1);
    EXPECT_EQ(envelope.pointCount, 3);
    // An unknown key returns -1, whereas the delete key above returned 1 though it removed
    // nothing.
    EXPECT_EQ(editor->handleKey({'x', 0, 0}), -1);
}

// ----- fill, snap, move ------------------------------------------------------------------------

TEST_F(MpeEditorTest, FillSnapAndMoveKeepTheFollowingTimes)
{
    MPEEditor* editor = makeEditor();
    // The new points go in front of the selected one, so they take indices 2 to 4 and the old
    // sustain point moves from 2 to 5. They copy the level of the selected point and the duration
    // of the one before it.
    editor->setSelectedPoint(2);
    editor->fillPoints(3);
    ASSERT_EQ(envelope.pointCount, 8);
    for (int32_t i = 2; i < 5; ++i)
    {
        EXPECT_EQ(envelope.points[i].level, 0.5);
        EXPECT_EQ(envelope.points[i].duration, 0.06) << "point 1's duration";
    }
    EXPECT_EQ(envelope.sustainIndex, 5);
    editor->fillPoints(40);
    EXPECT_EQ(envelope.pointCount, 32) << "filling stops when full";

    makeMpeFixture(envelope);
    const std::vector<double> before = times();
    // What point 1 gains is taken from point 2, 0.05 to 0.04, so point 3 stays at 0.15 units.
    editor->moveDuration(1, 0.01);
    EXPECT_NEAR(envelope.points[1].duration, 0.07, 1e-12);
    EXPECT_NEAR(envelope.getTimeAt(3), before[3], 1e-12);
    // Point 2 has only 0.04 left to give, so the 0.2 asked for is cut to that: 0.07 + 0.04 = 0.11.
    editor->moveDuration(1, 0.2);
    EXPECT_NEAR(envelope.points[1].duration, 0.11, 1e-12) << "bounded by point 2's duration";
    EXPECT_NEAR(envelope.getTimeAt(3), before[3], 1e-12);

    // Synced to quarter steps of 1 / 20 unit.
    makeMpeFixture(envelope);
    envelope.mode = MultiPointEnvelope::kSync;
    editor->setGridDenominator(4);
    // The end of the segment is what lands on the grid, not its length. Point 1 with 0.06 ends at
    // 0.04 + 0.06 = 0.10, already a multiple of 0.05, so it stays. Point 3 with 0.03 ends at 0.18,
    // which goes to 0.20 and makes the duration 0.05. For point 0 the two are the same: 0.074 is
    // 1.48 steps and becomes one.
    const struct
    {
        int32_t point;
        double duration, snapped;
    } snaps[] = {{0, 0.033, 0.05}, {0, 0.074, 0.05}, {1, 0.06, 0.06}, {3, 0.03, 0.05}};
    for (const auto& s : snaps)
    {
        // The fixture sets the mode back to looping, so synced mode has to be switched on again
        // after it in each round.
        makeMpeFixture(envelope);
        envelope.mode = MultiPointEnvelope::kSync;
        envelope.points[s.point].duration = s.duration;
        editor->snapDuration(s.point);
        EXPECT_NEAR(envelope.points[s.point].duration, s.snapped, 1e-12) << s.point << " " << s.duration;
    }
}

// ----- the picture ------------------------------------------------------------------------------

TEST_F(MpeEditorTest, SnapshotOfTheFixtureEnvelope)
{
    auto* editor = new MPEEditor(CRect(10, 10, 390, 290), &listener, 9, &envelope, nullptr,
                                 MPEEditor::kTimeRuler | MPEEditor::kPhaseMarkers | MPEEditor::kLevelScale);
    frame->addChild(editor);
    editor->setPixelsPerUnit(1200);
    editor->editColourSet().colourBySegment = true;
    editor->setSelectedPoint(1);
    ASSERT_NE(editor->getBuffer(), nullptr) << "an attached editor draws into its buffer";
    {
        // Paints the ground of the whole frame first, so that the picture has a known colour
        // around the editor. The braces end this context before the editor's own is made.
        CDrawContext fill(frame);
        fill.setFillColor(CRgbaColor{40, 40, 48, 255});
        fill.fillRect(CRect(0, 0, 400, 300));
    }
    CDrawContext context(editor);
    // Drawing must also clear the dirty state, or the editor would ask to be drawn again for
    // nothing.
    editor->drawWithContext(&context);
    EXPECT_FALSE(editor->isDirty());
    EXPECT_TRUE(
        testsupport::matchesSnapshot("editor-mpe", [&](const char* path) { return host->writeCompositePng(path); }));
}

}  // namespace
