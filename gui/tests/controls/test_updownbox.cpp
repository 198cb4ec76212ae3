// The up/down box under scripted input: stepping pairs with their 200 ms
// and 50 ms repeats and the half under the pointer deciding the direction,
// momentary single buttons with and without re-trigger, and the
// transparent box that draws nothing.

#include <gtest/gtest.h>

#include <vector>

#include "base/object/cmref.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/switchtesthelpers.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using switchtest::Announcement;
using switchtest::recordedValue;
using switchtest::TimedRecorder;

// Drives an up/down box with scripted pointer samples on a clock set by hand and compares the
// values it announces, with their times, to exact lists. The play method builds a fresh value and
// box, queues the samples, delivers one mouse press and returns the recorder's log, so no case
// inherits state from another. The last test builds its boxes itself because it also needs a
// recording draw device, which shows whether anything was painted.
class UpDownBoxTest : public controltest::ControlWindow
{
protected:
    // One pointer sample in the box's own coordinates; buttons is 1 while held and 0 once
    // released, so the last move of a list ends the press.
    struct Move
    {
        uint64_t timeMs;
        uint32_t buttons;
        int32_t x, y;
    };
    // Presses at the first move's point and plays the rest; the announced
    // values with their times.
    std::vector<Announcement> play(int32_t options, int32_t minimum, int32_t maximum, int32_t start,
                                   const std::vector<Move>& moves, int32_t* final = nullptr)
    {
        PlatformClock::setManualNanos(0);
        TimedRecorder recorder;
        CmRef<UIntValue> value = recordedValue(recorder, minimum, maximum, start);
        UUpDownBox* box = new UUpDownBox(FTypes::Rect(10, 10, 30, 50), options, value.get(), "box");
        window->addChild(box);
        // The whole script is queued before the press, because the steps and repeats happen inside
        // onMouseDown: the final value is read as soon as it returns.
        for (const Move& move : moves)
            PlatformInputScript::push(at(box, move.timeMs, move.buttons, move.x, move.y));
        press();
        EXPECT_TRUE(box->onMouseDown(FTypes::Point(moves[0].x, moves[0].y)));
        if (final)
            *final = value->getValue();
        window->removeChild(box);
        box->release();
        // The recorder is a local of this call, so the value is detached from it before the log is
        // returned.
        value->setController(nullptr, 0, false);
        return recorder.log;
    }
};

TEST_F(UpDownBoxTest, PairStepsAtOnceAfter200MsThenEvery50AndFollowsTheHalfUnderThePointer)
{
    // A 20 x 40 box: the top half (y < 20) increments.
    int32_t final = 0;
    // Held at y 5 the value climbs at 0, 200, 250 and 300 ms, from 50 to 54. The move to y 30 at
    // 320 ms only turns the next repeats, at 350 and 400 ms, downwards to 52, and the release at
    // 420 ms comes before a step at 450 ms.
    const std::vector<Announcement> log =
        play(UUpDownBox::kUpDown, 0, 100, 50, {{0, 1, 10, 5}, {320, 1, 10, 30}, {420, 0, 10, 30}}, &final);
    EXPECT_EQ(log, (std::vector<Announcement>{{51, 0}, {52, 200}, {53, 250}, {54, 300}, {53, 350}, {52, 400}}));
    EXPECT_EQ(final, 52);

    // Left/right: the left half decrements, the right half increments.
    const std::vector<Announcement> left = play(UUpDownBox::kLeftRight, 0, 100, 50, {{0, 1, 3, 20}, {10, 0, 3, 20}});
    // x 15 is past the middle of the 20 wide box; the release after 10 ms leaves no time for a
    // repeat.
    const std::vector<Announcement> right = play(UUpDownBox::kLeftRight, 0, 100, 50, {{0, 1, 15, 20}, {10, 0, 15, 20}});
    EXPECT_EQ(left, (std::vector<Announcement>{{49, 0}}));
    EXPECT_EQ(right, (std::vector<Announcement>{{51, 0}}));
    // Both bits: an up/down box; outside both halves nothing steps.
    EXPECT_EQ(play(UUpDownBox::kUpDown | UUpDownBox::kLeftRight, 0, 100, 50, {{0, 1, 15, 5}, {10, 0, 15, 5}}),
              (std::vector<Announcement>{{51, 0}}));
    EXPECT_EQ(play(UUpDownBox::kUpDown, 0, 100, 50, {{0, 1, 60, 5}, {10, 0, 60, 5}}), std::vector<Announcement>{});
}

TEST_F(UpDownBoxTest, SingleButtonIsMomentaryAndRetriggersWithRepeat)
{
    struct Case
    {
        const char* what;
        int32_t options;
        std::vector<Announcement> announced;
    };
    // The 320 ms press spans the re-trigger at 300 ms: with kRepeat the button drops to 0 and
    // returns to 1 there, without it the 1 stands until the release.
    const Case cases[] = {
        {"up with repeat re-triggers once at 300 ms",
         UUpDownBox::kUp | UUpDownBox::kRepeat,
         {{1, 0}, {0, 300}, {1, 300}, {0, 320}}},
        {"up without repeat", UUpDownBox::kUp, {{1, 0}, {0, 320}}},
        {"no direction acts as a single button", 0, {{1, 0}, {0, 320}}},
        {"transparent still switches", UUpDownBox::kDown | UUpDownBox::kTransparent, {{1, 0}, {0, 320}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PlatformClock::setManualNanos(0);
        int32_t final = -1;
        EXPECT_EQ(play(c.options, 0, 1, 0, {{0, 1, 5, 5}, {320, 0, 5, 5}}, &final), c.announced);
        EXPECT_EQ(final, 0);
    }
}

TEST_F(UpDownBoxTest, TransparentBoxDrawsNothingButSteps)
{
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    struct Case
    {
        int32_t options;
        bool draws;
    };
    for (const Case& c :
         {Case{UUpDownBox::kUpDown, true}, Case{UUpDownBox::kUpDown | UUpDownBox::kTransparent, false},
          Case{UUpDownBox::kUp | UUpDownBox::kLed, true}, Case{UUpDownBox::kUp | UUpDownBox::kTransparent, false}})
    {
        SCOPED_TRACE(c.options);
        PlatformClock::setManualNanos(0);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
        value->setValue(50);
        UUpDownBox* box = new UUpDownBox(FTypes::Rect(10, 10, 30, 50), c.options, value.get(), "box");
        window->addChild(box);
        box->setDrawDevice(device.get());
        // Calls made while the box was added and given its device must not count as painting.
        device->clearCalls();
        box->draw(box->getClientRect());
        box->redrawRect(box->getClientRect());
        PlatformInputScript::push({at(box, 0, 1, 10, 5), at(box, 10, 0, 10, 5)});
        press();
        box->onMouseDown(FTypes::Point(10, 5));
        EXPECT_EQ(!device->getCalls().empty(), c.draws);
        if (c.draws)
        {
            EXPECT_FALSE(device->callsNamed("fillPolygon").empty());
        }
        if (c.options & UUpDownBox::kUpDown)
        {
            // 10 ms in the top half is a single step, 50 to 51, whether or not the box paints.
            EXPECT_EQ(value->getValue(), 51);
        }
        box->setDrawDevice(nullptr);
        window->removeChild(box);
        box->release();
    }
}

}  // namespace
