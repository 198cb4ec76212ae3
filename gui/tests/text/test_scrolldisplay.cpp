// The ticker on the manual clock: where the two copies go, the run and the
// seamless jump back, the slide-in mode, text and mode changes, pausing by a
// click and moving the text by dragging, and a snapshot of it running.

#include <gtest/gtest.h>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/drawing/ubrush.h"
#include "gui/scroll/uscrollview.h"
#include "gui/shell/utimer.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/textsnapshothelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/text/ufulltextdisplay.h"
#include "gui/text/uscrolldisplay.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "platform/events/platformeventloop.h"

namespace
{

// Holds the text value in a member, so a test can change the text after the ticker is built. The
// fixed measurer makes each layout number follow from the character count alone.
class ScrollDisplayTest : public controltest::ControlWindow
{
protected:
    // A 100 by 20 ticker of text (10 pixels a character) in the window.
    UScrollDisplay* addTicker(const char* text, UValue* mode = nullptr)
    {
        // adopt takes over the reference from new. A second call replaces the value, so a test
        // that builds several tickers takes the old one down first.
        value = CmRef<UStringValue>::adopt(new UStringValue(text));
        UScrollDisplay* ticker = new UScrollDisplay(FTypes::Rect(10, 10, 110, 30), value.get(), 0, nullptr, mode, "");
        window->addChild(ticker);
        return ticker;
    }
    static int32_t positionOf(UScrollDisplay* ticker) { return ticker->getPositionValue()->getValue(); }
    // Dividing by 1000.0 keeps the fraction: advanceMs(149) moves the clock by 0.149 seconds,
    // where an integer division would give 0.
    static void advanceMs(int32_t ms) { PlatformEventLoop::advanceClock(ms / 1000.0); }

    texttest::FixedMeasurer measurer;
    CmRef<UStringValue> value;
};

// The second copy starts at the text width plus a gap of 10, or at the field width if that is
// more. For 12 characters that is 120 + 10 = 130, past the field's 100. For 4 characters 40 + 10 =
// 50 is less than 100, so the copy starts at 100. The container ends where the second copy ends:
// 130 + 120 = 250 and 100 + 40 = 140.
TEST_F(ScrollDisplayTest, SecondCopyFollowsTheTextOrTheFieldWhicheverIsWider)
{
    struct Case
    {
        const char* text;
        int32_t secondLeft;
        int32_t containerWidth;
    };
    const Case cases[] = {{"abcdefghijkl", 130, 250}, {"abcd", 100, 140}, {"", 100, 100}};
    for (const Case& c : cases)
    {
        UScrollDisplay* ticker = addTicker(c.text);
        const URect first = ticker->getFirstTextView()->getRect();
        // The container width less the second copy's start is the width of one copy: 120, 40 and
        // 0.
        EXPECT_EQ(first.right - first.left, c.containerWidth - c.secondLeft) << c.text;
        EXPECT_EQ(first.bottom - first.top, 20) << c.text;
        EXPECT_EQ(ticker->getSecondTextView()->getRect().left, c.secondLeft) << c.text;
        EXPECT_EQ(ticker->getScrollView()->getTargetView()->getWidth(), c.containerWidth) << c.text;
        EXPECT_EQ(ticker->getPositionValue()->getMax(), c.containerWidth) << c.text;
        // The ticker leaves the window and is released in each round, before the next addTicker
        // replaces the value it shows.
        window->removeChild(ticker);
        ticker->release();
    }
}

// The repeat is the second copy's left edge, here 130. At that position the second copy stands
// exactly where the first stood at 0, so setting the position to 0 changes nothing on screen.
TEST_F(ScrollDisplayTest, RunsOnePixelPerIntervalAndJumpsBackAtTheRepeat)
{
    UScrollDisplay* ticker = addTicker("abcdefghijkl");
    ASSERT_TRUE(ticker->isRunning());
    ASSERT_NE(ticker->getTimer(), nullptr);
    EXPECT_EQ(ticker->getTimer()->getPeriod(), 150u);
    advanceMs(149);
    EXPECT_EQ(positionOf(ticker), 0);
    advanceMs(1);
    EXPECT_EQ(positionOf(ticker), 1);
    // Two whole intervals pass in one advance and both count: 1 + 2 = 3.
    advanceMs(300);
    EXPECT_EQ(positionOf(ticker), 3);
    // One step before the repeat: the next tick reaches 130, which is shown as 0, and the timer
    // keeps running.
    ticker->getPositionValue()->setValue(129);
    advanceMs(150);
    EXPECT_EQ(positionOf(ticker), 0);
    EXPECT_TRUE(ticker->isRunning());
}

// Mode 1 moves 3 pixels a tick at a tenth of the interval (150 / 10 = 15 ms). It starts with the
// second copy just outside the right edge, at 130 - 100 = 30, and ends when that copy reaches the
// left edge.
TEST_F(ScrollDisplayTest, ModeOneSlidesInOnceQuicklyAndStops)
{
    CmRef<UIntValue> mode = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    // The mode is set before the ticker exists, so the start position and the short period come
    // from construction and not from a change notice.
    mode->setValue(1);
    UScrollDisplay* ticker = addTicker("abcdefghijkl", mode.get());
    EXPECT_EQ(positionOf(ticker), 30);
    ASSERT_NE(ticker->getTimer(), nullptr);
    EXPECT_EQ(ticker->getTimer()->getPeriod(), 15u);
    advanceMs(15);
    EXPECT_EQ(positionOf(ticker), 33);
    // 32 ticks of 3 pixels: 33 + 96 = 129. The next step would give 132, past the repeat of 130,
    // so the position becomes 0 and the timer goes away.
    advanceMs(15 * 32);
    EXPECT_EQ(positionOf(ticker), 129);
    advanceMs(15);
    EXPECT_EQ(positionOf(ticker), 0);
    EXPECT_FALSE(ticker->isRunning());
    EXPECT_EQ(ticker->getTimer(), nullptr);
    advanceMs(1000);
    EXPECT_EQ(positionOf(ticker), 0);
}

TEST_F(ScrollDisplayTest, TextAndModeChangesRestartTheTimer)
{
    UScrollDisplay* ticker = addTicker("abcdefghijkl");
    // Stopping the ticker and moving it to 50 makes the restart visible: the new text must both
    // start the timer and bring the position back to 0.
    ticker->setRunning(false);
    ticker->getPositionValue()->setValue(50);
    value->fromString("abcdefghijklmn");
    // The ticker reacts to value changes through deferred notices, so they are delivered before
    // its state is read.
    valuetest::deliverDeferred();
    EXPECT_TRUE(ticker->isRunning());
    EXPECT_EQ(positionOf(ticker), 0);
    EXPECT_EQ(ticker->getSecondTextView()->getRect().left, 150);

    ticker->getModeValue()->setValue(1);
    valuetest::deliverDeferred();
    ASSERT_NE(ticker->getTimer(), nullptr);
    EXPECT_EQ(ticker->getTimer()->getPeriod(), 15u);
    EXPECT_EQ(positionOf(ticker), 50);  // 140 + 10 - 100

    // A rate of 0 (here a tenth of 5 ms) still ticks at 1 ms, not on every pass.
    ticker->setInterval(5);
    ticker->setRunning(true);
    EXPECT_EQ(ticker->getTimer()->getPeriod(), 1u);
    // setMode takes effect at once, with no deferred delivery, and mode 0 uses the interval
    // undivided.
    ticker->setMode(0);
    EXPECT_EQ(ticker->getTimer()->getPeriod(), 5u);
}

// onMouseDown follows the mouse until the button is up, so the whole gesture is queued before the
// call. A press and release on one spot toggles the run, while a press that moves shifts the text.
TEST_F(ScrollDisplayTest, ClickPausesAndResumesAndDragMovesTheText)
{
    UScrollDisplay* ticker = addTicker("abcdefghijkl");
    for (bool runningAfter : {false, true})
    {
        PlatformInputScript::push({at(ticker, 0, 1, 50, 10), at(ticker, 20, 0, 50, 10)});
        press();
        EXPECT_TRUE(ticker->onMouseDown(FTypes::Point(50, 10)));
        EXPECT_EQ(ticker->isRunning(), runningAfter);
    }

    ticker->getPositionValue()->setValue(120);
    // Nanoseconds to milliseconds, so that the scripted drag starts at the current time of the
    // manual clock.
    const uint64_t now = PlatformClock::manualNanos() / 1000000;
    PlatformInputScript::push({at(ticker, now, 1, 50, 10), at(ticker, now + 5, 1, 40, 10),
                               at(ticker, now + 10, 1, 30, 10), at(ticker, now + 15, 0, 30, 10)});
    press();
    EXPECT_TRUE(ticker->onMouseDown(FTypes::Point(50, 10)));
    // The position moves against the mouse: 20 pixels to the left adds 20, and 120 + 20 = 140
    // wraps at the repeat of 130.
    EXPECT_EQ(positionOf(ticker), 10);  // 140 mod 130
    EXPECT_TRUE(ticker->isRunning());   // as it was before the drag
}

// With a repeat of 0 there is nothing to wrap by, and an integer remainder by 0 is undefined. The
// drag must therefore leave the position alone.
TEST_F(ScrollDisplayTest, DragWithoutASecondCopyLeavesThePosition)
{
    // An empty text in a zero-width field: the repeat starts at 0.
    value = CmRef<UStringValue>::adopt(new UStringValue(""));
    UScrollDisplay* ticker = new UScrollDisplay(FTypes::Rect(10, 10, 10, 30), value.get(), 0, nullptr, nullptr, "");
    // The gap would otherwise push the second copy to 10. arrange() follows so that the layout is
    // made with the new gap before the drag.
    ticker->setGap(0);
    ticker->arrange();
    window->addChild(ticker);
    ASSERT_EQ(ticker->getSecondTextView()->getRect().left, 0);
    PlatformInputScript::push({at(ticker, 0, 1, 0, 5), at(ticker, 5, 1, 20, 5), at(ticker, 10, 0, 20, 5)});
    press();
    EXPECT_TRUE(ticker->onMouseDown(FTypes::Point(0, 5)));
    EXPECT_EQ(positionOf(ticker), 0);
}

class ScrollDisplaySnapshotTest : public texttest::SnapshotWindow
{
};

TEST_F(ScrollDisplaySnapshotTest, TickerDrawsBothCopiesIntoTheWindow)
{
    CmRef<UStringValue> text = CmRef<UStringValue>::adopt(new UStringValue("Orvelune ticker text running through"));
    UScrollDisplay* ticker = new UScrollDisplay(FTypes::Rect(10, 10, 210, 34), text.get(), 0, nullptr, nullptr, "");
    window->addChild(ticker);
    ticker->setBrush(UBrush::UBrushFromColor(UColor::UColorRGB16(0x2000, 0x2000, 0x4000)));
    // The font is set before the second copy's edge is read, since that edge depends on the
    // measured text width.
    ticker->setFont(schemeFont(1, 14, UColor::UColorRGB16(0xFFFF, 0xE000, 0x4000)));
    const int32_t second = ticker->getSecondTextView()->getRect().left;
    EXPECT_GT(ticker->getFirstTextView()->getWidth(), 0);
    // The second copy then starts 60 pixels into the 200 pixel field.
    ticker->getPositionValue()->setValue(second - 60);  // the end of one copy and the start of the next
    // The scroll view follows the position value through a deferred notice; without this delivery
    // the snapshot could show the old place.
    valuetest::deliverDeferred();
    EXPECT_EQ(ticker->getScrollView()->getHorizontalPosition(), second - 60);
    EXPECT_TRUE(drawWhole());
}

}  // namespace
