// The classic editor controls in a fake host window driven by scripted
// mouse input: the trackball (drag, modifiers, second position, wheel,
// drawing), the offset-zoom bar (geometry, thumb and knob drags, wheel,
// narrow tracks), the overlay window and rubber band, the stream activity
// display over a streamer the test drives, and a snapshot of them together
// (snapshots/editor-controls.png).

#include <gtest/gtest.h>

#include <cairo.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/fclassregistry.h"
#include "editor/controls/ceditor.h"
#include "editor/controls/cdrag.h"
#include "editor/controls/coffsetzoomcontrol.h"
#include "editor/controls/coverlaywindow.h"
#include "editor/controls/ctrackball.h"
#include "editor/controls/vsdiagnostics.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/streaming/afsaccessor.h"
#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "platform/graphics/platformpixels.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cframe.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

// Single bits, so that a script step can combine them: shift with option is 3.
constexpr uint32_t kScriptShift = 1;
constexpr uint32_t kScriptOption = 2;
constexpr uint32_t kScriptCommand = 4;

// Keeps what every notification showed.
class EditorControlsListener : public CControlListener
{
public:
    // Fields that don't belong to the reporting control stay 0, so a test should read x to y2 for
    // a trackball and offset and zoom for a bar.
    struct Seen
    {
        double x, y, x2, y2;
        float offset, zoom;
    };
    // Copies the values at the moment of the call. The control goes on changing afterwards, as
    // when the ball springs back, so a look at it at the end would miss what the listener was
    // shown.
    void valueChanged(CControl* control) override
    {
        Seen seen{};
        if (auto* ball = dynamic_cast<CTrackBall*>(control))
            seen = {ball->x, ball->y, ball->x2, ball->y2, 0, 0};
        if (auto* bar = dynamic_cast<COffsetZoomControl*>(control))
            seen.offset = bar->getOffset(), seen.zoom = bar->getZoom();
        log.push_back(seen);
    }
    std::vector<Seen> log;
};

class EditorControlsTest : public plugviewtest::FrameWindowTest
{
protected:
    // The scripted user presses at (x, y) of the frame, then goes through
    // the moves (each one round apart, 5 ms) and lets go.
    struct Move
    {
        int32_t x, y;
        uint32_t buttons, modifiers;
    };
    // The whole script has to be queued before onMouseDown, because the control tracks the mouse
    // inside that call and returns when the button is up. Press and moves are given in frame
    // coordinates.
    void drag(CView* view, const Move& press, std::initializer_list<Move> moves)
    {
        const FTypes::Point at = onScreen(press.x, press.y);
        PlatformInput::set({press.buttons, press.modifiers, at.x, at.y});
        // Brings the controller's modifier flags up to date with the input just set; otherwise the
        // press would be judged by the modifiers of an earlier step.
        controller->updateModifierFlags();
        uint64_t time = 5;
        for (const Move& move : moves)
        {
            const FTypes::Point p = onScreen(move.x, move.y);
            PlatformInputScript::push({time, move.buttons, p.x, p.y, move.modifiers});
            time += 5;
        }
        // The release happens back at the pressed point, not at the last move. A control that took
        // its final value from the release position would therefore give a different result from
        // the one expected.
        const FTypes::Point last = onScreen(press.x, press.y);
        PlatformInputScript::push({time, 0, last.x, last.y, 0});
        const CRect& r = view->getCRect();
        // The view wants coordinates relative to itself: a press at 170, 80 on a ball placed at
        // 20, 30 arrives as 150, 50.
        EXPECT_TRUE(view->onMouseDown({press.x - r.left, press.y - r.top}));
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
    }
    uint32_t hostPixel(int32_t x, int32_t y)
    {
        cairo_surface_t* surface = host->getSurface();
        // Cairo may hold back drawing, so the surface is flushed before its memory is read. Rows
        // are stride bytes apart, which need not be the width times the pixel size. The point
        // isn't checked against the surface, so callers must stay inside it.
        cairo_surface_flush(surface);
        const uint8_t* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return PlatformPixels::read(row, x);
    }
    // The host pixel under a point of the frame.
    uint32_t framePixel(int32_t x, int32_t y)
    {
        // Goes through the screen: the frame point becomes a screen point, from which the corner
        // of the host's content is taken off.
        const FTypes::Point p = onScreen(x, y);
        const PlatformRect& content = host->getContentBounds();
        return hostPixel(p.x - content.left, p.y - content.top);
    }

    PlatformInputScript::Scope script;
    EditorControlsListener listener;
};

bool editorControlsColour(uint32_t pixel, int32_t red, int32_t green, int32_t blue)
{
    // The channels are cast to signed before subtracting, since an unsigned difference would wrap
    // for a darker pixel. Each may be up to 7 off; alpha is not compared.
    return std::abs(int32_t(PlatformPixels::redOf(pixel)) - red) < 8 &&
           std::abs(int32_t(PlatformPixels::greenOf(pixel)) - green) < 8 &&
           std::abs(int32_t(PlatformPixels::blueOf(pixel)) - blue) < 8;
}

bool editorControlsSameRect(const CRect& a, const CRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// ----- trackball --------------------------------------------------------------------

class TrackBallTest : public EditorControlsTest
{
protected:
    void SetUp() override
    {
        // Comes first because it provides the frame that the ball is added to below.
        EditorControlsTest::SetUp();
        // Made by class name, as the editor makes it.
        ball = static_cast<CSmoothTrackBall*>(FClassRegistry::getInstance()->createInstance("CSmoothTrackBall"));
        ASSERT_NE(ball, nullptr);
        ball->setRect(CRect(20, 30, 220, 130), false);
        ball->setListener(&listener);
        ball->positionMode = true;
        // With this on, x goes back to 0.5 when a drag ends, so the tests must look for dragged
        // values in the listener's log and not in the ball.
        ball->centreReturn = true;
        ball->setWheelIncrement(0.05f);
        frame->addChild(ball);
    }
    CSmoothTrackBall* ball = nullptr;
};

TEST_F(TrackBallTest, DragsMoveTheAddressedPositionAtAThirdOrAFifthOfThePointer)
{
    // Presses at 150 of 200 across, 50 of 100 down; one move 30 right and
    // 30 down. Start positions x = 0.3, y = 0.2 (x2, y2 0.5) show what is
    // kept.
    const struct
    {
        // The press alone gives 150 / 200 = 0.75 and 50 / 100 = 0.5. The move is 0.15 of the width
        // and 0.3 of the height. A third of it gives 0.8 and 0.6, and with shift a fifth gives
        // 0.78 and 0.56. The right button applies the same numbers to x2 and y2.
        const char* name;
        uint32_t buttons, modifiers;
        double x, y, x2, y2;  // before the release
    } cases[] = {
        {"plain", 1, 0, 0.8, 0.6, 0.5, 0.5},
        {"shift", 1, kScriptShift, 0.78, 0.56, 0.5, 0.5},
        {"option keeps y", 1, kScriptOption, 0.8, 0.2, 0.5, 0.5},
        {"shift-option keeps x", 1, kScriptShift | kScriptOption, 0.3, 0.56, 0.5, 0.5},
        {"right button", 4, 0, 0.3, 0.2, 0.8, 0.6},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        listener.log.clear();
        // The ball is shared by the cases, so each one starts again from the same positions.
        ball->x = 0.3, ball->y = 0.2, ball->x2 = ball->y2 = 0.5;
        drag(ball, {170, 80, c.buttons, c.modifiers}, {{200, 110, c.buttons, c.modifiers}});
        ASSERT_GE(listener.log.size(), 3u);
        const auto& first = listener.log.front();
        if (c.buttons == 1 && !(c.modifiers & kScriptOption))
        {
            EXPECT_DOUBLE_EQ(first.x, 0.75) << "the press puts the knob at the pressed point";
        }
        // The last entry is the spring-back after the release; the one before it shows the
        // position while the button was still held.
        const auto& held = listener.log[listener.log.size() - 2];
        EXPECT_NEAR(held.x, c.x, 1e-9);
        EXPECT_NEAR(held.y, c.y, 1e-9);
        EXPECT_NEAR(held.x2, c.x2, 1e-9);
        EXPECT_NEAR(held.y2, c.y2, 1e-9);
        // Holds for all the rows, also for the right button, whose drag went to x2: x goes from
        // 0.3 to 0.5 there too.
        EXPECT_EQ(listener.log.back().x, 0.5) << "x springs back and the listener hears it";
        EXPECT_EQ(ball->x, 0.5);
        EXPECT_FALSE(ball->secondActive);
    }
}

TEST_F(TrackBallTest, CommandClickTellsTheListenerThenCentres)
{
    ball->x = 0.3, ball->y = 0.2;
    const FTypes::Point at = onScreen(170, 80);
    PlatformInput::set({1, kScriptCommand, at.x, at.y});
    controller->updateModifierFlags();
    // Called directly without a script, as a command click does not track the mouse. The point is
    // already relative to the ball.
    ball->onMouseDown({150, 50});
    // One entry with the old position: the listener hears about the click before the ball is
    // centred, and the centring itself sends nothing.
    ASSERT_EQ(listener.log.size(), 1u);
    EXPECT_EQ(listener.log[0].x, 0.3);
    EXPECT_EQ(listener.log[0].y, 0.2);
    EXPECT_EQ(ball->x, 0.5);
    EXPECT_EQ(ball->y, 0.5);
}

TEST_F(TrackBallTest, ALoopEndsWhenTheButtonGoesUpEvenWithAModifierHeld)
{
    // The second step lets the button go while shift stays down, so a loop that waited for the
    // whole input state to be clear would run on into the release that drag() adds. That release
    // is the one step left over.
    drag(ball, {170, 80, 1, 0}, {{180, 80, 1, kScriptShift}, {180, 80, 0, kScriptShift}});
    EXPECT_EQ(PlatformInputScript::remaining(), 1) << "the loop left before the last step";
    EXPECT_EQ(ball->x, 0.5);
}

TEST_F(TrackBallTest, WheelStepsYOrWithOptionXWhichThenSpringsBack)
{
    // Two wheel steps of 0.05 make 0.1. Without a modifier y falls from 0.5 to 0.4 and stays. With
    // option x rises to 0.6, the listener hears that value, and x is back at 0.5 when the call
    // returns.
    const struct
    {
        uint32_t modifiers;
        double seenX, seenY, x, y;
    } cases[] = {{0, 0.5, 0.4, 0.5, 0.4}, {kScriptOption, 0.6, 0.5, 0.5, 0.5}};
    for (const auto& c : cases)
    {
        listener.log.clear();
        ball->x = ball->y = 0.5;
        PlatformInput::set({0, c.modifiers, 0, 0});
        controller->updateModifierFlags();
        FMessage wheel("Wheel");
        wheel.setInt("Distance", 2);
        EXPECT_EQ(ball->handleMessage(&wheel), 1);
        // A single notification in both cases, so unlike after a drag the spring-back of x is not
        // reported here.
        ASSERT_EQ(listener.log.size(), 1u);
        EXPECT_NEAR(listener.log[0].x, c.seenX, 1e-6);
        EXPECT_NEAR(listener.log[0].y, c.seenY, 1e-6);
        EXPECT_NEAR(ball->x, c.x, 1e-6);
        EXPECT_NEAR(ball->y, c.y, 1e-6);
    }
}

TEST_F(TrackBallTest, DrawsAGreenKnobAtThePositionWithoutABitmap)
{
    ball->x = 1.0, ball->y = 0.0;
    const CRect knob = ball->getKnobRect();
    // The 10 pixel knob travels over 200 - 10 = 190 pixels, so x = 1.0 puts its left edge at 210
    // and y = 0.0 its top at 30. The pixel read below, 215, 35, is its middle.
    EXPECT_EQ(knob.left, 20 + 190);
    EXPECT_EQ(knob.top, 30);
    EXPECT_EQ(knob.width(), 10);
    CDrawContext context(ball);
    // Marked first, so that the check after drawing shows that the draw itself clears the flag.
    ball->markDirty(true);
    ball->drawWithContext(&context);
    EXPECT_FALSE(ball->isDirty());
    EXPECT_TRUE(editorControlsColour(framePixel(215, 35), 0, 255, 0));
}

// ----- offset-zoom bar ------------------------------------------------------------

class OffsetZoomTest : public EditorControlsTest
{
protected:
    // The bar starts at x = 0, so frame and bar agree on x. Tests may add several at the same
    // place: drag() calls the view it is given, so bars underneath don't get in the way.
    COffsetZoomControl* addBar(int32_t width)
    {
        auto* bar = new COffsetZoomControl(CRect(0, 100, width, 120), &listener, 3, nullptr, nullptr, 0);
        frame->addChild(bar);
        return bar;
    }
};

TEST_F(OffsetZoomTest, ThumbNarrowsWithTheZoomAndCarriesTheKnobInItsMiddle)
{
    COffsetZoomControl* bar = addBar(400);
    const struct
    {
        // On 400 pixels the thumb is 320 wide at zoom 0, 120 at zoom 1 and halfway, 220, at 0.5.
        // Its left edge is the offset times the free track: 0.5 * (400 - 220) = 90. The 60 pixel
        // knob sits in its middle: 90 + (220 - 60) / 2 = 170.
        float zoom, offset;
        int32_t thumbLeft, thumbWidth, knobLeft;
    } cases[] = {
        {0.0f, 0.0f, 0, 320, 130}, {1.0f, 0.0f, 0, 120, 30}, {0.5f, 0.5f, 90, 220, 170}, {0.5f, 1.0f, 180, 220, 260}};
    for (const auto& c : cases)
    {
        bar->setZoomQuiet(c.zoom);
        bar->setValue(c.offset);
        EXPECT_EQ(bar->getThumbRect().left, c.thumbLeft) << c.zoom;
        EXPECT_EQ(bar->getThumbRect().width(), c.thumbWidth) << c.zoom;
        EXPECT_EQ(bar->getKnobRect().left, c.knobLeft) << c.zoom;
        EXPECT_EQ(bar->getKnobRect().width(), 60);
    }
    // This also covers setValue, which the loop called for each row: it moves the offset without
    // telling the listener.
    EXPECT_TRUE(listener.log.empty()) << "setZoomQuiet tells nobody";
    // The last row left the zoom at 0.5, so this call sets the value it already has and still
    // counts as one of the two notifications.
    bar->setZoom(0.5f);
    bar->setOffset(0.5f);
    EXPECT_EQ(listener.log.size(), 2u) << "setZoom and setOffset tell the listener even without a change";
}

TEST_F(OffsetZoomTest, APressBesideTheThumbJumpsThereAndTheDragContinues)
{
    COffsetZoomControl* bar = addBar(400);
    bar->setValue(1.0f);  // thumb 180..400
    drag(bar, {100, 110, 1, 0}, {{190, 110, 1, 0}});
    ASSERT_GE(listener.log.size(), 2u);
    // The press at 100 of 400 sets the offset to 0.25. That puts the thumb's left edge at 0.25 *
    // 180 = 45, so the pointer now holds it 55 pixels in, and the move to 190 is measured from
    // there.
    EXPECT_FLOAT_EQ(listener.log[0].offset, 0.25f);
    EXPECT_FLOAT_EQ(bar->getOffset(), 0.75f) << "(190 - grab 55) / (400 - 220)";
    EXPECT_FLOAT_EQ(bar->getZoom(), 0.5f);
}

TEST_F(OffsetZoomTest, EachVerticalKnobMoveIsOneZoomStepWhateverTheDistance)
{
    const struct
    {
        uint32_t modifiers;
        float zoom;
    } cases[] = {{0, 0.53f}, {kScriptShift, 0.503f}};
    for (const auto& c : cases)
    {
        COffsetZoomControl* bar = addBar(400);
        bar->setValue(0.5f);
        // The moves go down by 1, down by 84 and up by 40 pixels. Each counts as one step of 0.03,
        // or 0.003 with shift: 0.5 + 0.03 + 0.03 - 0.03 = 0.53. The jump back up at the release is
        // not counted.
        drag(bar, {200, 105, 1, c.modifiers},
             {{200, 106, 1, c.modifiers}, {201, 190, 1, c.modifiers}, {200, 150, 1, c.modifiers}});
        EXPECT_NEAR(bar->getZoom(), c.zoom, 1e-5) << c.modifiers;
        EXPECT_FLOAT_EQ(bar->getOffset(), 0.5f);
    }
}

TEST_F(OffsetZoomTest, ANarrowTrackNeverGivesAnOffsetThatIsNotANumber)
{
    // The offset is divided by the track width less the thumb width. When the thumb is as wide as
    // the track that is zero, and 0 / 0 would give a value that then passes into drawing and the
    // listener. The zooms cover both ends and the middle, where the two widths come close.
    for (float zoom : {0.0f, 0.475f, 0.5f, 1.0f})
    {
        COffsetZoomControl* bar = addBar(100);
        bar->setZoomQuiet(zoom);
        bar->setValue(0.5f);
        const int32_t middle = (bar->getThumbRect().left + bar->getThumbRect().right) / 2;
        // Beside the knob, on the thumb.
        const int32_t start = std::min(middle + 35, 99);
        // Goes left and then past the starting point to the right, so the offset is pushed at both
        // ends of its range.
        drag(bar, {start, 101, 1, 0}, {{start - 30, 101, 1, 0}, {start + 40, 101, 1, 0}});
        EXPECT_FALSE(std::isnan(bar->getOffset())) << zoom;
        EXPECT_GE(bar->getOffset(), 0.0f);
        EXPECT_LE(bar->getOffset(), 1.0f);
    }
}

TEST_F(OffsetZoomTest, TheWheelStepsTheZoomAndTellsOnlyOnAChange)
{
    COffsetZoomControl* bar = addBar(400);
    const struct
    {
        // The sign of the distance counts and not its size: -3 takes one step of 0.03 down. Shift
        // makes the step a tenth. At 1.0 the zoom can't rise, so the listener hears nothing,
        // though the message still counts as handled.
        float start;
        int64_t distance;
        uint32_t modifiers;
        float zoom;
        size_t told;
    } cases[] = {
        {0.5f, 1, 0, 0.53f, 1}, {0.5f, -3, 0, 0.47f, 1}, {0.5f, 1, kScriptShift, 0.503f, 1}, {1.0f, 1, 0, 1.0f, 0}};
    for (const auto& c : cases)
    {
        listener.log.clear();
        bar->setZoomQuiet(c.start);
        PlatformInput::set({0, c.modifiers, 0, 0});
        controller->updateModifierFlags();
        FMessage wheel("Wheel");
        wheel.setInt("Distance", c.distance);
        EXPECT_EQ(bar->handleMessage(&wheel), 1);
        EXPECT_NEAR(bar->getZoom(), c.zoom, 1e-6);
        EXPECT_EQ(listener.log.size(), c.told);
    }
}

TEST_F(OffsetZoomTest, DrawsTheTrackThumbAndKnob)
{
    COffsetZoomControl* bar = addBar(400);
    bar->setValue(0.5f);
    CDrawContext context(bar);
    bar->drawWithContext(&context);
    // At offset 0.5 the thumb covers 90 to 310 and the knob 170 to 230, so x = 5 lies on the bare
    // track and x = 100 on the thumb left of the knob.
    EXPECT_TRUE(editorControlsColour(framePixel(5, 110), 0, 0, 0)) << "the track";
    EXPECT_TRUE(editorControlsColour(framePixel(100, 110), 127, 127, 127)) << "the thumb";
    auto* bitmapBar = new CBitmapOffsetZoomControl(CRect(0, 200, 400, 220), &listener, 4, nullptr);
    frame->addChild(bitmapBar);
    EXPECT_EQ(bitmapBar->style, COffsetZoomControl::kNoPercentText);
    // The rectangle is relative to the bar, 0, 0 to 400, 20, while the pixel read below is in
    // frame coordinates, where the bar starts at y = 200.
    bitmapBar->draw(FTypes::Rect(0, 0, 400, 20));
    EXPECT_TRUE(editorControlsColour(framePixel(5, 210), 0, 0, 0));
}

// ----- overlay window and rubber band ---------------------------------------------

TEST_F(EditorControlsTest, AnOverlaySetsEachRectangleOnceNormalisedAndDrawsOnItsUpdate)
{
    auto* area = new CEditor(CRect(0, 0, 400, 300), 0, nullptr, &listener);
    frame->addChild(area);
    CRubberband band(area, 0x0000FF, 0.5f);  // red
    PlatformWindow* overlay = band.getNativeWindow();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getGroup(), host->getGroup());

    // Right and bottom are smaller than left and top, as when the user drags a band up and to the
    // left. The window needs the corners in order.
    band.setRect(CRect(60, 50, 10, 20));
    EXPECT_TRUE(editorControlsSameRect(band.getRect(), CRect(10, 20, 60, 50)));
    EXPECT_TRUE(overlay->isVisible());
    const FTypes::Point corner = onScreen(10, 20);
    EXPECT_EQ(overlay->getContentBounds().left, corner.x);
    EXPECT_EQ(overlay->getContentBounds().bottom - overlay->getContentBounds().top, 30);
    EXPECT_GT(overlay->getInvalidBounds().right, 0);
    // Clears the area marked by the first setRect, so anything invalid after the second call could
    // only come from that call.
    overlay->validate();
    band.setRect(CRect(10, 20, 60, 50));
    EXPECT_EQ(overlay->getInvalidBounds().right, 0) << "the same rectangle again changes nothing";

    // An event of the same class but another kind must be passed on as not handled, or the
    // window's other handlers would not get it.
    PlatformEvent other(PlatformWindow::kEventClassWindow, 2);
    EXPECT_EQ(overlay->getEventTarget().send(other), kPlatformEventNotHandled);
    PlatformEvent update(PlatformWindow::kEventClassWindow, COverlayWindow::kEventWindowUpdate);
    // The update names its window as the direct object; the drawing is done while the event is
    // being sent, so the pixels can be read right after it.
    update.set(COverlayWindow::kDirectObjectParam, COverlayWindow::kWindowRefType, overlay);
    EXPECT_EQ(overlay->getEventTarget().send(update), kPlatformEventNoErr);
    cairo_surface_t* surface = overlay->getSurface();
    cairo_surface_flush(surface);
    // Row 15 and column 25 are the middle of the 50 by 30 band.
    const uint8_t* row = cairo_image_surface_get_data(surface) + 15 * cairo_image_surface_get_stride(surface);
    const uint32_t inside = PlatformPixels::read(row, 25);
    // Cairo stores colours multiplied by their alpha, so full red at 0.5 reads as about 128 and
    // not 255; the bound of 100 allows for that.
    EXPECT_GT(PlatformPixels::redOf(inside), 100u);
    EXPECT_LT(PlatformPixels::greenOf(inside), 10u);
    EXPECT_NEAR(PlatformPixels::alphaOf(inside), 128, 2);
}

TEST(OverlayWindowWithoutWindow, EveryOperationDoesNothing)
{
    // This editor is in no frame and so has no window the overlay could be placed over.
    CEditor loose(CRect(0, 0, 100, 100), 0, nullptr, nullptr);
    CRubberband band(&loose, 0xFFFFFF, 1.0f);
    EXPECT_EQ(band.getNativeWindow(), nullptr);
    band.setRect(CRect(1, 2, 3, 4));
    // The rectangle isn't even stored: the band still reports the empty default after setRect.
    EXPECT_TRUE(editorControlsSameRect(band.getRect(), CRect()));
    band.draw();
}

// ----- stream activity display ------------------------------------------------------

// A display over a streamer the test drives: of every three streams one has
// no voice, one a voice that rendered and one a voice that did not yet;
// buffers hold 1000 frames.
class TestDiagnostics : public VsDiagnostics
{
public:
    using VsDiagnostics::VsDiagnostics;

protected:
    StreamVoice findVoice(AFsAccessor* accessor) override
    {
        StreamVoice voice;
        voice.found = accessor->index % 3 != 0;
        // The remainder keeps the keys in 60 to 71, one octave, whatever the index.
        voice.key = 60 + accessor->index % 12;
        voice.rendered = accessor->index % 3 == 1;
        return voice;
    }
    int64_t bufferFrames(AFsAccessor*) override { return frames; }

public:
    // Open to the tests so that one of them can set it to 0.
    int64_t frames = 1000;
};

class DiagnosticsTest : public EditorControlsTest
{
protected:
    void SetUp() override
    {
        EditorControlsTest::SetUp();
        streamer = std::make_unique<AFileStreamer>(44100.0, nullptr, 1.0, 16, false);
        view = new TestDiagnostics(CRect(10, 10, 390, 290), 0, &listener, nullptr);
        view->setStreamer(streamer.get());
        frame->addChild(view);
    }
    // The display keeps a plain pointer to the streamer, so the window with its views is closed
    // before the streamer goes. The call at the end goes straight to HostWindowTest, so a step
    // added to the teardown of a class in between would not run for these tests.
    void TearDown() override
    {
        window->close();
        streamer.reset();
        PlatformInput::set({});
        HostWindowTest::TearDown();
    }
    // count streams playing, each half a buffer ahead.
    void play(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            AFsAccessor* accessor = streamer->allocateAccessor(nullptr);
            ASSERT_NE(accessor, nullptr);
            // 600 - 100 = 500 frames are ready of a buffer of 1000. Both positions are stored
            // before the stream is made active, so an active stream has its positions set.
            accessor->readPosition.store(100);
            accessor->fillPosition.store(600);
            accessor->active.store(1);
            playing.push_back(accessor);
        }
    }
    void stopAll()
    {
        for (AFsAccessor* accessor : playing)
            streamer->releaseAccessorBit(accessor);
        // Emptied after the release, so a second stopAll doesn't give back the same streams again.
        playing.clear();
    }
    // Draws at once, without waiting for an update from the window. A draw also moves the
    // display's dropout state and hold on by one step, so the number of calls matters to the
    // tests.
    void redraw()
    {
        CDrawContext context(view);
        view->drawWithContext(&context);
    }

    std::unique_ptr<AFileStreamer> streamer;
    TestDiagnostics* view = nullptr;
    std::vector<AFsAccessor*> playing;
};

TEST_F(DiagnosticsTest, ListsAtMost63StreamsAndNothingWithoutOne)
{
    const struct
    {
        int32_t streams, rows;
    } cases[] = {{70, 63}, {3, 3}, {0, 0}};
    for (const auto& c : cases)
    {
        // Frees the streams of the row before, so the counts don't add up across rows.
        stopAll();
        play(c.streams);
        redraw();
        EXPECT_EQ(view->getRowCount(), c.rows) << c.streams;
    }
    EXPECT_TRUE(editorControlsColour(framePixel(200, 150), 0, 0, 0)) << "a black panel";
    // A finished stream does not count.
    play(2);
    // Set on one of two active streams; the row count must fall to 1 although the stream's place
    // has not been given back.
    playing[0]->ended.store(1);
    redraw();
    EXPECT_EQ(view->getRowCount(), 1);
}

TEST_F(DiagnosticsTest, ADropoutTurnsTheNextDrawRedAndItsBarDecays)
{
    play(1);
    // Reported once. The first draw takes the report and sets the hold to 500, and each draw after
    // it takes off 5: 495, then 490. The red belongs to the draw after the one that found the
    // dropout.
    streamer->setUnderrun();
    redraw();
    EXPECT_TRUE(view->hasDropout());
    EXPECT_EQ(view->getHold(), 500);
    EXPECT_TRUE(editorControlsColour(framePixel(200, 280), 0, 0, 0)) << "the draw that finds it is still black";
    redraw();
    // The report was used up by the first draw; red on the screen and hasDropout are one draw
    // apart.
    EXPECT_FALSE(view->hasDropout());
    EXPECT_EQ(view->getHold(), 495);
    EXPECT_TRUE(editorControlsColour(framePixel(200, 280), 255, 0, 0)) << "the next one is red";
    redraw();
    EXPECT_EQ(view->getHold(), 490);
    EXPECT_TRUE(editorControlsColour(framePixel(200, 280), 0, 0, 0));

    stopAll();
    redraw();
    EXPECT_EQ(view->getHold(), 0) << "no stream: the hold is reset";
}

TEST_F(DiagnosticsTest, NoBarWithoutABufferSize)
{
    play(1);
    // How full a buffer is can't be worked out against a size of 0. The stream must still have its
    // row, without a bar.
    view->frames = 0;
    redraw();
    EXPECT_EQ(view->getRowCount(), 1);
}

TEST_F(DiagnosticsTest, AClickTogglesTheContents)
{
    play(1);
    view->onMouseDown({5, 5});
    EXPECT_TRUE(view->isHidden());
    // This is the first draw of the test. An earlier visible one would have left its black panel
    // on the host's surface, and the alpha would not be 0.
    redraw();
    EXPECT_EQ(PlatformPixels::alphaOf(framePixel(200, 150)), 0u) << "a hidden display draws nothing";
    view->onMouseDown({5, 5});
    EXPECT_FALSE(view->isHidden());
    redraw();
    EXPECT_TRUE(editorControlsColour(framePixel(200, 280), 0, 0, 0));
}

TEST_F(DiagnosticsTest, EverySecondIdlePassOfAnyDisplayRedraws)
{
    auto* second = new TestDiagnostics(CRect(0, 0, 10, 10), 0, &listener, nullptr);
    frame->addChild(second);
    FMessage idle("Idle");
    // The counter is static and keeps what earlier tests left in it, so the test compares with the
    // starting value instead of a fixed number.
    const int32_t start = VsDiagnostics::getIdleCounter();
    view->markDirty(false);
    second->markDirty(false);
    EXPECT_EQ(view->handleMessage(&idle), 1);
    EXPECT_NE(VsDiagnostics::getIdleCounter(), start);
    EXPECT_EQ(second->handleMessage(&idle), 1);
    // After two messages, one to each display, the counter is back where it began: it alternates,
    // and both displays move it.
    EXPECT_EQ(VsDiagnostics::getIdleCounter(), start);
    // One of the two was marked, but which one depends on the starting value. With a counter of
    // its own each display would have behaved alike.
    EXPECT_NE(view->isDirty(), second->isDirty()) << "one counter for all displays";
    FMessage other("Other");
    EXPECT_EQ(view->handleMessage(&other), 0);
}

TEST_F(DiagnosticsTest, ADropoutReportedWhileTheDisplayDrawsIsNeverLost)
{
    play(1);
    // Repeated because the report has to fall at different moments of the draw. A display that
    // read the flag and cleared it in two steps would now and then wipe out a report that arrived
    // in between.
    for (int32_t round = 0; round < 40; ++round)
    {
        std::atomic<bool> done{false};
        std::thread audio(
            [&]
            {
                std::this_thread::yield();
                streamer->setUnderrun();
                done.store(true);
            });
        int32_t seen = 0;
        while (!done.load())
        {
            redraw();
            seen += view->hasDropout() ? 1 : 0;
        }
        audio.join();
        // The report may come after the last draw of the loop, so one more draw follows once the
        // thread has ended.
        redraw();
        seen += view->hasDropout() ? 1 : 0;
        // Exactly one: 0 would mean a lost report and 2 one that was shown twice, as each draw
        // sets hasDropout anew.
        EXPECT_EQ(seen, 1) << round;
    }
}

// ----- the picture ------------------------------------------------------------------

TEST_F(DiagnosticsTest, SnapshotOfTheControlsTogether)
{
    // The display lists its rows in 1/65 of its height: it needs a tall
    // window to show them readable.
    PlatformWindow* tall = PlatformWindow::create(PlatformWindow::kDocumentClass, PlatformWindow::kCompositingAttribute,
                                                  {40, 30, 640, 1290});
    tall->setVisible(true);
    hosts.push_back(tall);
    auto* editor = new UChildWindow(tall, {0, 0, 600, 1260}, 0, "editor");
    auto* area = new CFrame(CRect(0, 0, 600, 1260));
    editor->addChild(area);
    auto* display = new TestDiagnostics(CRect(10, 10, 590, 1180), 0, &listener, nullptr);
    display->setStreamer(streamer.get());
    auto* ball = new CSmoothTrackBall(CRect(10, 1190, 130, 1250), &listener, 1, nullptr, nullptr);
    ball->x = 0.7, ball->y = 0.3;
    auto* bar = new COffsetZoomControl(CRect(140, 1215, 590, 1235), &listener, 2, nullptr, nullptr, 0);
    bar->setValue(0.3f);
    for (CView* view : {static_cast<CView*>(display), static_cast<CView*>(ball), static_cast<CView*>(bar)})
        area->addChild(view);
    play(12);
    // Two streams stand out from the half-full rest: this one is 1000 - 100 = 900 frames ahead,
    // nearly full, and the next 200 - 100 = 100, nearly empty.
    playing[3]->fillPosition.store(1000);
    playing[5]->fillPosition.store(200);
    streamer->setUnderrun();
    {
        // In a block of its own so that the context is finished before the controls draw over the
        // background.
        CDrawContext background(area);
        background.setFillColor(CRgbaColor{40, 40, 48, 255});
        background.fillRect(CRect(0, 0, 600, 1260));
    }
    // The draw that finds the dropout, the red one after it, then one with
    // the hold bar decaying.
    for (int32_t pass = 0; pass < 3; ++pass)
    {
        CDrawContext context(display);
        display->drawWithContext(&context);
    }
    for (CView* view : {static_cast<CView*>(ball), static_cast<CView*>(bar)})
    {
        CDrawContext context(view);
        view->drawWithContext(&context);
    }
    {
        CDrawContext context(area);
        // Drawn through the frame's context rather than a control's, after the controls, so it
        // lies on top of them.
        CDrag marker(area, 2, "2 zones");
        marker.draw(&context, UPoint(420, 1180));
    }
    // The band has a native window of its own, so the display's pixels don't contain it; the
    // composite picture below brings the windows together.
    CRubberband band(display, 0x00C0FF, 0.35f);
    band.setRect(CRect(300, 40, 500, 200));
    PlatformEvent update(PlatformWindow::kEventClassWindow, COverlayWindow::kEventWindowUpdate);
    update.set(COverlayWindow::kDirectObjectParam, COverlayWindow::kWindowRefType, band.getNativeWindow());
    // Sent by hand because the test runs no event loop that would deliver the update to the band.
    band.getNativeWindow()->getEventTarget().send(update);
    EXPECT_TRUE(testsupport::matchesSnapshot("editor-controls",
                                             [&](const char* path) { return tall->writeCompositePng(path); }));
    EXPECT_EQ(display->getRowCount(), 12);
    EXPECT_EQ(display->getHold(), 490);
    editor->close();
}

}  // namespace
