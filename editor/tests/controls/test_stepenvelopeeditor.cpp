// The step envelope editor driven by a scripted mouse in a fake host
// window: snapping, plain, command, shift and option drags, option line
// drags and presses outside the control, and its bars on a recording device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/controls/stepenvelopeeditor.h"
#include "engine/modulation/stepenvelope.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "plugin/tests/adapters/recordingdrawcontext.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// The toolkit's modifier flags of the script.
constexpr uint32_t kStepShift = 1;
constexpr uint32_t kStepOption = 2;
constexpr uint32_t kStepCommand = 4;

class StepListener : public CControlListener
{
public:
    void valueChanged(CControl*) override { ++calls; }
    int32_t calls = 0;
};

// 16 steps over a 320 x 200 control at (20, 20): each step 20 pixels wide,
// level v at y = 220 - 200 v.
class StepEnvelopeEditorTest : public plugviewtest::FrameWindowTest
{
protected:
    void SetUp() override
    {
        FrameWindowTest::SetUp();
        editor = new StepEnvelopeEditor(CRect(20, 20, 340, 220), &listener, 0, nullptr);
        frame->addChild(editor);
        editor->setEnvelope(&steps);
    }
    static int32_t xOf(int32_t step) { return 20 + 20 * step + 10; }
    static int32_t yOf(double level) { return 220 - int32_t(std::lround(200 * level)); }
    struct At
    {
        int32_t x, y;
        uint32_t modifiers = 0;
    };
    // Presses at the first point (frame coordinates), passes through the
    // others one polling round apart and lets go at the last.
    bool gesture(const std::vector<At>& path)
    {
        uint64_t ms = PlatformClock::manualNanos() / 1000000u;
        for (size_t k = 1; k < path.size(); ++k)
        {
            const FTypes::Point p = onScreen(path[k].x, path[k].y);
            PlatformInputScript::push({ms += 5, 1, p.x, p.y, path[k].modifiers});
        }
        const FTypes::Point end = onScreen(path.back().x, path.back().y);
        PlatformInputScript::push({ms + 5, 0, end.x, end.y, 0});
        const FTypes::Point press = onScreen(path[0].x, path[0].y);
        PlatformInput::set({1, path[0].modifiers, press.x, press.y});
        controller->updateModifierFlags();
        const bool handled = editor->onMouseDown({path[0].x - 20, path[0].y - 20});
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        PlatformInput::set({});
        controller->updateModifierFlags();
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        return handled;
    }
    void fill(double level)
    {
        for (double& step : steps.steps)
            step = level;
    }

    PlatformInputScript::Scope script{1000};
    StepEnvelope steps{16, 0};
    StepListener listener;
    StepEnvelopeEditor* editor = nullptr;
};

}  // namespace

TEST_F(StepEnvelopeEditorTest, SnapHoldsValuesToTwentyFourOrTwelveSteps)
{
    const struct
    {
        int32_t mode;
        double value, snapped;
    } cases[] = {
        {0, 0.52, 0.5},         {StepEnvelope::kUnipolar, 0.52, 0.5},
        {0, 0.53, 13.0 / 24.0}, {StepEnvelope::kUnipolar, 0.53, 0.5},
        {0, 1.0, 1.0},          {StepEnvelope::kUnipolar, 0.96, 1.0},
    };
    for (const auto& c : cases)
    {
        steps.mode = c.mode;
        steps.steps[4] = c.value;
        editor->snapStep(4);
        EXPECT_DOUBLE_EQ(steps.steps[4], c.snapped) << c.mode << " " << c.value;
    }
    editor->snapStep(16);  // outside the count: ignored
    editor->snapStep(-1);

    // A drawn value is snapped as it is stored.
    steps.mode = 0;
    editor->setSnap(true);
    EXPECT_TRUE(gesture({{xOf(3), yOf(0.52)}}));
    EXPECT_DOUBLE_EQ(steps.steps[3], 0.5);
}

TEST_F(StepEnvelopeEditorTest, PlainDragsSetTheStepUnderTheMouseWithTheModifiers)
{
    const struct
    {
        const char* name;
        uint32_t modifiers;
        std::vector<int32_t> changed;  // steps that take the level
        double level;
    } cases[] = {
        {"plain", 0, {3, 5}, 0.75},
        {"command: the zero line", kStepCommand, {3, 5}, 0.5},
        {"option during the drag: mirrored too", kStepOption, {3, 5, 10}, 0.75},
        {"shift: every step", kStepShift, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 0.75},
    };
    for (const auto& c : cases)
    {
        fill(0.2);
        listener.calls = 0;
        // The option key joins after the press: with it held at the press
        // the gesture would be a line drag.
        const uint32_t pressKeys = c.modifiers == kStepOption ? 0 : c.modifiers;
        gesture({{xOf(3), yOf(0.75), pressKeys}, {xOf(5), yOf(0.75), c.modifiers}});
        for (int32_t k = 0; k < 16; ++k)
        {
            const bool expected = std::find(c.changed.begin(), c.changed.end(), k) != c.changed.end();
            EXPECT_DOUBLE_EQ(steps.steps[k], expected ? c.level : 0.2) << c.name << " step " << k;
        }
        EXPECT_GT(listener.calls, 0) << c.name;
    }
}

TEST_F(StepEnvelopeEditorTest, AnOptionLineDragSpacesTheStepsEvenlyAndKeepsThemWhenDraggedBack)
{
    fill(0.9);
    // From step 2 at 0.2 to step 6 at 0.6.
    gesture({{xOf(2), yOf(0.2), kStepOption}, {xOf(4), yOf(0.4), kStepOption}, {xOf(6), yOf(0.6), kStepOption}});
    const double expected[] = {0.9, 0.9, 0.2, 0.3, 0.4, 0.5, 0.6, 0.9};
    for (int32_t k = 0; k < 8; ++k)
        EXPECT_NEAR(steps.steps[k], expected[k], 1e-9) << k;
    EXPECT_FALSE(editor->isLineDragging());

    // Backwards, from step 6 down to step 2: the pressed step keeps the
    // press level, the far end takes the mouse's; shift mirrors.
    fill(0.9);
    gesture({{xOf(6), yOf(0.6), kStepOption | kStepShift}, {xOf(2), yOf(0.2), kStepOption | kStepShift}});
    for (int32_t k = 2; k <= 6; ++k)
    {
        EXPECT_NEAR(steps.steps[k], 0.2 + 0.1 * (k - 2), 1e-9) << k;
        EXPECT_NEAR(steps.steps[15 - k], steps.steps[k], 1e-9) << "mirror of " << k;
    }

    // Dragged back to the start step: the steps already set stay.
    fill(0.9);
    gesture({{xOf(2), yOf(0.2), kStepOption}, {xOf(6), yOf(0.6), kStepOption}, {xOf(2), yOf(0.6), kStepOption}});
    for (int32_t k = 3; k <= 6; ++k)
        EXPECT_NEAR(steps.steps[k], 0.2 + 0.1 * (k - 2), 1e-9) << k;
}

TEST_F(StepEnvelopeEditorTest, PressesAndDragsOutsideTheControlChangeNothing)
{
    fill(0.3);
    listener.calls = 0;
    gesture({{5, yOf(0.8)}});    // left of the control
    gesture({{360, yOf(0.8)}});  // right of the control
    // A drag that leaves the control sideways changes nothing while outside.
    fill(0.5);
    gesture({{xOf(0), yOf(0.5)}, {5, yOf(0.9)}, {360, yOf(0.9)}});
    for (double step : steps.steps)
        EXPECT_DOUBLE_EQ(step, 0.5);
    EXPECT_EQ(listener.calls, 0);

    // Without an envelope a press does nothing.
    editor->setEnvelope(nullptr);
    EXPECT_TRUE(gesture({{xOf(1), yOf(0.9)}}));
    EXPECT_EQ(listener.calls, 0);
}

TEST_F(StepEnvelopeEditorTest, BarsFillTheWidthAndGrowFromTheZeroOrBaseLine)
{
    // 7 steps over 320 pixels: 45 each, the first five 46.
    steps.setStepCount(7);
    const struct
    {
        int32_t mode;
        double level;
        int32_t top, bottom;
    } cases[] = {
        {0, 1.0, 0, 99},  // bipolar: zero line (200 - 1) / 2 = 99, up by 99
        {0, 0.0, 99, 197},
        {StepEnvelope::kUnipolar, 0.75, 50, 200},
    };
    for (const auto& c : cases)
    {
        steps.mode = c.mode;
        fill(c.level);
        RecordingDrawDevice recorder;
        RecordingDrawContext context(&recorder);
        editor->onRemovedFrom(nullptr);  // no buffer: the bars land on the recorder
        editor->drawWithContext(&context);
        const auto rects = recorder.callsNamed("fillRect");
        ASSERT_EQ(rects.size(), 8u) << "background and seven bars";
        int32_t x = 20;
        for (int32_t k = 0; k < 7; ++k)
        {
            const auto& r = rects[size_t(k) + 1].arguments;
            const int32_t width = k < 5 ? 46 : 45;
            EXPECT_EQ(r[0], x) << k;
            EXPECT_EQ(r[2], x + width - 1) << k;
            EXPECT_EQ(r[1], 20 + c.top) << c.mode << " " << c.level;
            EXPECT_EQ(r[3], 20 + c.bottom) << c.mode << " " << c.level;
            x += width;
        }
        EXPECT_EQ(x, 340);
    }
}
