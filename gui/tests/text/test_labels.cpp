// Labels: sizing to the text, the skin's alignment words, what redraws,
// drawing through the draw port, and blinking on the controller's clock.

#include <gtest/gtest.h>

#include <string>

#include "base/object/cmref.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/text/ublinklabel.h"
#include "gui/text/ulabel.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "testsupport/drawing/recordingdrawdevice.h"

using viewtest::describe;

namespace
{

// Counts the label's own invalidations.
class CountingLabel : public ULabel
{
public:
    using ULabel::ULabel;
    // The call is passed on, so the label behaves as usual. Calls made inside ULabel's constructor
    // don't get here, because the override isn't in effect until the base part is built; the count
    // starts at 0 for a new label.
    bool invalidateRect(const FTypes::Rect& rect) override
    {
        ++invalidations;
        return ULabel::invalidateRect(rect);
    }
    int32_t invalidations = 0;
};

TEST(Label, SizesToItsTextKeepingThePinnedEdges)
{
    texttest::FixedMeasurer measurer;  // "abcde": 50 x 16
    struct Case
    {
        uint32_t alignment;
        const char* expected;
    };
    // The low digit places the text horizontally and the high one vertically: 0 centres, 1 keeps
    // the left or top edge, 2 the right or bottom. The width is the 50 pixels of text plus 2. For
    // 0x02 the right edge 200 gives a left edge of 148, and the 16-pixel height centred in 10 to
    // 30 gives 12 to 28.
    const Case cases[] = {
        {0x02, "148,12,200,28"},  // right edge kept, centred vertically
        {0x01, "100,12,152,28"}, {0x00, "124,12,176,28"}, {0x11, "100,10,152,26"}, {0x22, "148,14,200,30"},
    };
    for (const Case& test : cases)
    {
        CmRef<ULabel> label =
            CmRef<ULabel>::adopt(new ULabel(URect(100, 10, 200, 30), "abcde", test.alignment, ULabel::kAutoWidth));
        EXPECT_EQ(describe(label->getRect()), test.expected) << test.alignment;
    }

    // Without the option the frame stays; an empty text never sizes.
    CmRef<ULabel> fixed = CmRef<ULabel>::adopt(new ULabel(URect(100, 10, 200, 30), "abcde", 2, 0));
    EXPECT_EQ(describe(fixed->getRect()), "100,10,200,30");
    CmRef<ULabel> empty = CmRef<ULabel>::adopt(new ULabel(URect(100, 10, 200, 30), "", 2, ULabel::kAutoWidth));
    EXPECT_EQ(describe(empty->getRect()), "100,10,200,30");

    // A new text or font resizes an auto-width label.
    CmRef<ULabel> growing = CmRef<ULabel>::adopt(new ULabel(URect(0, 0, 10, 10), "ab", 1, ULabel::kAutoWidth));
    // "abcd" is 40 pixels wide plus 2, from the kept left edge. The text is higher than the
    // 10-pixel frame, and centring splits the excess of 6, so the top moves to -3.
    growing->setName("abcd");
    EXPECT_EQ(describe(growing->getRect()), "0,-3,42,13");
}

TEST(Label, ReadsTheSkinWords)
{
    struct Case
    {
        const char* words;
        uint32_t alignment;
    };
    // Words are split at spaces and commas and must match whole, so "upright" and "centered" don't
    // count. The default 0x01 applies when no word is known. With "bottom" alone the horizontal
    // part is 0, centred, and not the default left.
    const Case cases[] = {
        {"center", 0x00},   {"right bottom", 0x22}, {nullptr, 0x01},    {"", 0x01},
        {"left,top", 0x11}, {"upright", 0x01},      {"centered", 0x01}, {"bottom", 0x20},
    };
    // A null text is replaced in the message, since streaming a null character pointer is not
    // allowed.
    for (const Case& test : cases)
        EXPECT_EQ(ULabel::alignmentFromWords(test.words), test.alignment) << (test.words ? test.words : "null");
    // An unknown word such as "bold" is skipped and doesn't stop the search for the ones after it.
    EXPECT_EQ(ULabel::optionsFromWords("bold autowidth"), ULabel::kAutoWidth);
    EXPECT_EQ(ULabel::optionsFromWords("autowidths"), 0u);
}

TEST(Label, RedrawsOnlyWhenTheTextMovesOrChanges)
{
    texttest::FixedMeasurer measurer;
    CmRef<CountingLabel> label = CmRef<CountingLabel>::adopt(new CountingLabel(URect(0, 0, 100, 20), "abc", 1, 0));
    // Setting the same text again must not cause a redraw.
    label->setName("abc");
    EXPECT_EQ(label->invalidations, 0);
    label->setName("abd");
    EXPECT_EQ(label->invalidations, 1);

    struct Case
    {
        uint32_t alignment;
        FTypes::Rect frame;  // from (0, 0, 100, 20)
        int32_t invalidations;
    };
    // A new size matters only if it moves the text. Left text stays put when the frame gets wider,
    // while right or centred text moves; top text stays put when it gets higher, while vertically
    // centred text moves.
    const Case cases[] = {
        {0x01, FTypes::Rect(0, 0, 120, 20), 0},  // left text, wider
        {0x01, FTypes::Rect(0, 0, 100, 30), 1},  // vertically centred, higher
        {0x11, FTypes::Rect(0, 0, 100, 30), 0},  // left top, higher
        {0x02, FTypes::Rect(0, 0, 120, 20), 1}, {0x10, FTypes::Rect(0, 0, 120, 20), 1},
        {0x10, FTypes::Rect(0, 0, 100, 30), 0}, {0x00, FTypes::Rect(0, 0, 100, 30), 1},
    };
    for (const Case& test : cases)
    {
        // A new label for each case starts the count at 0 and the frame at its original size.
        CmRef<CountingLabel> sized =
            CmRef<CountingLabel>::adopt(new CountingLabel(URect(0, 0, 100, 20), "abc", test.alignment, 0));
        sized->setRect(test.frame, false);
        EXPECT_EQ(sized->invalidations, test.invalidations) << test.alignment << " " << describe(test.frame);
    }
}

// A root whose background is red.
class RedRoot : public viewtest::RecordingRoot
{
public:
    // The label has no red of its own, so red in the device can be traced to this background.
    UBrush* getBackground() override { return &red; }
    UBrush red = UBrush::UBrushFromColor(UColor::UColorFromRGB24(0xFF0000));
};

TEST(Label, DrawsItsTextAlignedAndOverItsBackgroundInTextMode1)
{
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    CmRef<RedRoot> root = CmRef<RedRoot>::adopt(new RedRoot);
    root->setDrawDevice(device.get());
    ULabel* label = new ULabel(URect(10, 10, 110, 30), "Level", UDrawDevice::kAlignRight, 0);
    root->addChild(label);

    root->draw(URect(0, 0, 400, 400));
    std::vector<RecordingDrawDevice::Call> texts = device->callsNamed("drawText");
    // This must stop the test when it fails, because the next lines read the first entry.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Level");
    // Right-aligned in (1, 0, 99, 20) of the label, at (10, 10) on the device.
    EXPECT_EQ(texts[0].arguments[0] + device->getTextWidth("Level"), 10 + 99);
    // With the font's mode unchanged, the brush left in the device isn't the root's red, so the
    // red seen later comes from the change of mode.
    EXPECT_NE(device->getBrush().getColor().getRGB24(), 0xFF0000u);

    // This is a copy, so changing its mode has no effect on the label until it is set again.
    UFont opaque = label->getFont();
    opaque.setMode(1);
    label->setFont(opaque);
    device->clearCalls();
    root->draw(URect(0, 0, 400, 400));
    // In mode 1 the label takes the background of the view it lies in, and its brush is the last
    // one set on the device.
    EXPECT_EQ(device->getBrush().getColor().getRGB24(), 0xFF0000u);
}

class BlinkLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock is set before the controller is made, so the controller never sees real time.
        // 600 ticks at 60 a second are 10000 ms.
        PlatformClock::setManualTicks(600);  // 10000 ms
        controller = new UController;
    }
    // Labels made in a test have to be gone by now, as they are when the test's local references
    // end with its body.
    void TearDown() override { delete controller; }

    PlatformClock::ManualScope clock;
    PlatformInput::Scope input;
    UController* controller = nullptr;
};

TEST_F(BlinkLabelTest, BlinksInStepWithTheClockAndStopsShown)
{
    CmRef<UBlinkLabel> label = CmRef<UBlinkLabel>::adopt(new UBlinkLabel(URect(0, 0, 50, 20), "REC", 1, 0));
    EXPECT_STREQ(label->getClassName(), "ULabel");
    // Switching off a blink that was never started must be harmless and leave the label shown.
    label->setBlinking(false);
    EXPECT_TRUE(label->isShown());
    label->setBlinking(true);

    struct Step
    {
        uint64_t ticks;  // ms = ticks * 1000 / 60
        bool shown;
    };
    // The label is hidden for the first half of each 500 ms period, the half point included. 615
    // ticks are 10250 ms, with a remainder of 250, still hidden; 616 ticks are 10266 ms, with a
    // remainder of 266, shown.
    const Step steps[] = {
        {600, false},  // 10000: mod 500 = 0
        {609, false},  // 10150
        {615, false},  // 10250: the half period itself
        {616, true},   // 10266
        {629, true},   // 10483
        {630, false},  // 10500
        {646, true},   // 10766
    };
    for (const Step& step : steps)
    {
        // The time is set before idle runs, because the label decides during idle whether to show
        // itself.
        PlatformClock::setManualTicks(step.ticks);
        controller->idle();
        EXPECT_EQ(label->isShown(), step.shown) << step.ticks;
    }

    // 11000 ms is a multiple of 500, so a label still blinking would hide at the next idle.
    // Staying shown proves that it stopped.
    PlatformClock::setManualTicks(660);  // 11000: would hide
    label->setBlinking(false);
    controller->idle();
    EXPECT_TRUE(label->isShown());

    // No clone: a plain label would not blink.
    EXPECT_EQ(label->clone(), nullptr);
}

TEST_F(BlinkLabelTest, LeavesTheIdleReceiversWhenDestroyedWhileBlinking)
{
    UBlinkLabel* label = new UBlinkLabel(URect(0, 0, 50, 20), "REC", 1, 0);
    label->setBlinking(true);
    controller->idle();
    // This gives up the sole reference while the label is still blinking, so its destruction has
    // to take it off the idle list.
    label->release();
    // 620 ticks are 10333 ms, in the shown half, whereas the label was hidden at 600. A label left
    // on the list would have to change state at this idle.
    PlatformClock::setManualTicks(620);
    controller->idle();  // would reach the freed label
}

}  // namespace
