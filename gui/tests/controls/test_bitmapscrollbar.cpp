// The bitmap scroll bar: geometry and steps, the thumb (with the unknown
// visible size that used to divide by zero), what a draw paints, the mouse
// loop on the manual clock with its repeat timing and the page press that
// turns into a drag, the wheel, and a window closed while tracking.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ubitmapcollection.h"
#include "gui/controls/ubitmapscrollbar.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "platform/events/platformclock.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using Bar = UBitmapScrollBar;

// Arrows 16 x 32 (16-pixel arrows), tracks and thumb middles, 3-pixel thumb
// caps (smallest thumb 3 + 2 + 3 = 8) and, past 12, 2-pixel track end caps.
CmRef<UBitmapCollection> makeImages(int32_t count = 12)
{
    // Indexed by image number: 0 and 1 are the vertical arrows, 2 the track, 3 the thumb's middle,
    // 4 and 5 its caps; 6 to 11 repeat that for a horizontal bar, and 12 to 15 are the track's end
    // caps, vertical pair first. The expected image numbers in the drawing tests depend on this
    // order.
    const UPoint sizes[16] = {{16, 32}, {16, 32}, {16, 8}, {16, 4}, {16, 3}, {16, 3}, {32, 16}, {32, 16},
                              {8, 16},  {4, 16},  {3, 16}, {3, 16}, {16, 2}, {16, 2}, {2, 16},  {2, 16}};
    CmRef<UBitmapCollection> images = CmRef<UBitmapCollection>::adopt(new UBitmapCollection);
    // The count must stay within the 16 sizes above, since nothing here checks it. The tests pass
    // 12, 13 and 16.
    for (int32_t i = 0; i < count; ++i)
        images->add(new UBitmap(sizes[i]));
    return images;
}

// Builds the value the bars share. The range and visible size go in before the number, so a number
// such as 500 of 1000 is set against its real range. Synchronous notification makes a change reach
// its listeners during the call, which the timed recorder and the window closer further down rely
// on.
CmRef<UScrollValue> makeScroll(int32_t maximum, int32_t viewSize, int32_t number = 0)
{
    CmRef<UScrollValue> value = CmRef<UScrollValue>::adopt(new UScrollValue);
    value->setMax(maximum);
    value->setViewSize(viewSize);
    value->setValue(number);
    value->setSyncNotify(true);
    return value;
}

TEST(BitmapScrollBar, GeometryAndStepsFromTheImages)
{
    // The expected track is the frame's length less two 16-pixel arrows, but at least 1: 100 - 32
    // = 68, and a 32-pixel bar gives 1. The line step is the range divided by the track, rounded
    // down and at least 1 (680 / 68 = 10, 84 / 100 gives 1), and the page step is five lines.
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t images;
        FTypes::Rect frame;
        int32_t maximum;
        int32_t track, line, page;
        uint32_t styleAfter;
        int32_t width, height;
    };
    const Case cases[] = {
        {"vertical 100 px, range 84", Bar::kVertical, 12, {0, 0, 16, 100}, 84, 68, 1, 5, Bar::kVertical, 16, 100},
        {"steps grow with the range", Bar::kVertical, 12, {0, 0, 16, 100}, 680, 68, 10, 50, Bar::kVertical, 16, 100},
        {"narrowed to the thickness", Bar::kVertical, 12, {0, 0, 30, 100}, 84, 68, 1, 5, Bar::kVertical, 16, 100},
        {"exactly two arrows long", Bar::kVertical, 12, {0, 0, 16, 32}, 84, 1, 84, 420, Bar::kVertical, 16, 32},
        {"no arrows",
         Bar::kVertical | Bar::kNoArrows,
         12,
         {0, 0, 16, 100},
         84,
         100,
         1,
         5,
         Bar::kVertical | Bar::kNoArrows,
         16,
         100},
        {"13 images turn the end caps on",
         Bar::kVertical,
         13,
         {0, 0, 16, 100},
         84,
         68,
         1,
         5,
         Bar::kVertical | Bar::kEndCaps,
         16,
         100},
        {"horizontal", 0, 16, {0, 0, 200, 40}, 84, 168, 1, 5, Bar::kEndCaps, 200, 16},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UBitmapCollection> images = makeImages(c.images);
        CmRef<UScrollValue> value = makeScroll(c.maximum, 10);
        // The bar is declared after the images and the value, so it is destroyed before them in
        // each round.
        Bar bar(c.frame, images.get(), c.style, value.get(), true, 2, 4);
        EXPECT_EQ(bar.getTrackLength(), c.track);
        EXPECT_EQ(bar.getLineStep(), c.line);
        EXPECT_EQ(bar.getPageStep(), c.page);
        EXPECT_EQ(bar.getStyle(), c.styleAfter);
        EXPECT_EQ(bar.getWidth(), c.width);
        EXPECT_EQ(bar.getHeight(), c.height);
        EXPECT_EQ(bar.getRange(), c.maximum);
    }
    // Without a value the bar makes a scroll value of its own.
    CmRef<UBitmapCollection> images = makeImages();
    Bar own(FTypes::Rect(0, 0, 16, 100), images.get(), Bar::kVertical, nullptr, true, 2, 4);
    EXPECT_TRUE(own.getValue()->isKindOf("UScrollValue"));
    // A count of 1 means that the bar is the sole holder of the value it made; one reference more
    // would keep the value alive after the bar is gone.
    EXPECT_EQ(own.getValue()->getRefCount(), 1);
}

TEST(BitmapScrollBar, ThumbLengthAndPlace)
{
    // The length is the track times the visible size over range plus visible size, with a floor of
    // 8: 68 * 10 / (10 + 10) = 34. The top is the 16-pixel arrow plus the number's share of the
    // remaining travel: 16 + 60 * 250 / 500 = 46 for a thumb of 8. In the huge case the product 68
    // * 2000000000 does not fit in 32 bits.
    struct Case
    {
        const char* what;
        int32_t height, maximum, viewSize, number;
        bool full;
        int32_t length, top;
    };
    const Case cases[] = {
        {"half visible at the start", 100, 10, 10, 0, false, 34, 16},
        {"half visible at the end", 100, 10, 10, 10, false, 34, 50},
        {"range 0: full bar", 100, 0, 50, 0, true, 68, 0},
        {"track 15 filled: rounded up to even", 47, 0, 5, 0, true, 16, 0},
        {"unknown visible size, range 1: smallest thumb", 100, 1, -1, 0, false, 8, 16},
        {"unknown visible size at the end", 100, 1, -1, 1, false, 8, 76},
        {"unknown visible size, larger range", 100, 500, -1, 250, false, 8, 46},
        {"tiny share: smallest thumb", 100, 100000, 1, 0, false, 8, 16},
        {"huge visible size: full, never longer than the track", 100, 1, 2000000000, 0, true, 68, 0},
    };
    CmRef<UBitmapCollection> images = makeImages();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UScrollValue> value = makeScroll(c.maximum, c.viewSize, c.number);
        Bar bar(FTypes::Rect(0, 0, 16, c.height), images.get(), Bar::kVertical, value.get(), true, 2, 4);
        URect thumb;
        bar.computeThumb(thumb);
        EXPECT_EQ(bar.isFull(), c.full);
        EXPECT_EQ(bar.getThumbLength(), c.length);
        EXPECT_EQ(thumb.top, c.top);
        // A full bar reports the track as its thumb length, but its rectangle covers the whole
        // bar, arrows included, from 0 to the bar's height. That is why the two lengths are
        // checked against different numbers.
        EXPECT_EQ(thumb.bottom - thumb.top, c.full ? c.height : c.length);
        EXPECT_EQ(thumb.right, 16);
    }
}

// What a draw paints: the images drawn, in order, with their destinations.
struct Painted
{
    // Position in the image collection, found by comparing pointers.
    int32_t image;
    std::vector<int32_t> arguments;
};

// Draws the bar once into a recording device and translates the calls into image numbers. Calls
// for other objects or of other kinds are dropped. The lookup needs each bitmap to be in the
// collection once, as makeImages ensures, or a call would be listed twice.
std::vector<Painted> paint(Bar& bar, UBitmapCollection* images)
{
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    bar.setDrawDevice(device.get());
    bar.draw(bar.getClientRect());
    // Detached before the local reference lets the device go, so that the bar does not keep
    // pointing at it.
    bar.setDrawDevice(nullptr);
    std::vector<Painted> painted;
    for (const RecordingDrawDevice::Call& call : device->getCalls())
        if (call.name == "drawBitmap" || call.name == "drawBitmapAt")
            for (int32_t i = 0; i < images->getCount(); ++i)
                if (call.object == images->getAt(i))
                    painted.push_back({i, call.arguments});
    return painted;
}

std::vector<int32_t> imagesOf(const std::vector<Painted>& painted)
{
    std::vector<int32_t> out;
    for (const Painted& p : painted)
        out.push_back(p.image);
    return out;
}

// With range 10, visible size 10 and number 5 the thumb is 34 long and has 34 pixels of travel, so
// it stands at 16 + 17 = 33 and ends at 67. The two track pieces are therefore expected to meet it
// at exactly those rows.
TEST(BitmapScrollBar, DrawsTrackPiecesThumbAndArrows)
{
    viewtest::RecordingRoot root;
    CmRef<UBitmapCollection> images = makeImages();
    CmRef<UScrollValue> value = makeScroll(10, 10, 5);
    Bar* bar = new Bar(FTypes::Rect(0, 0, 16, 100), images.get(), Bar::kVertical, value.get(), true, 2, 4);
    root.addChild(bar);

    // Track before and after the thumb (middle stretched, then its caps),
    // then both arrows.
    std::vector<Painted> painted = paint(*bar, images.get());
    EXPECT_EQ(imagesOf(painted), (std::vector<int32_t>{2, 2, 3, 4, 5, 0, 1}));
    // Stops the test here on a wrong count, because the checks below index into the list.
    ASSERT_EQ(painted.size(), 7u);
    // drawBitmap arguments: source rect, destination rect, mode.
    EXPECT_EQ(std::vector<int32_t>(painted[0].arguments.begin() + 4, painted[0].arguments.begin() + 8),
              (std::vector<int32_t>{0, 16, 16, 33}));
    // The piece ends at 85, one row past the track's end at 84. The arrows come later in the
    // drawing order, so the lower one is painted over that row.
    EXPECT_EQ(std::vector<int32_t>(painted[1].arguments.begin() + 4, painted[1].arguments.begin() + 8),
              (std::vector<int32_t>{0, 67, 16, 85}));

    // Range 0: the whole track once, no thumb.
    value->setMax(0);
    // With nothing to scroll the track is not split around a thumb, so image 2 appears once and
    // spans 16 to 85.
    painted = paint(*bar, images.get());
    EXPECT_EQ(imagesOf(painted), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(std::vector<int32_t>(painted[0].arguments.begin() + 4, painted[0].arguments.begin() + 8),
              (std::vector<int32_t>{0, 16, 16, 85}));

    // A disabled value: the whole track and no thumb.
    value->setMax(10);
    // The range is back at 10 before this, so the missing thumb comes from the disabled state and
    // not from an empty range.
    value->setEnabled(false);
    EXPECT_EQ(imagesOf(paint(*bar, images.get())), (std::vector<int32_t>{2, 0, 1}));
    value->setEnabled(true);

    // A bar two arrows long: only the arrows, half and half.
    bar->setRect(FTypes::Rect(0, 0, 16, 32), false);
    painted = paint(*bar, images.get());
    EXPECT_TRUE(bar->isCompressed());
    EXPECT_EQ(imagesOf(painted), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(std::vector<int32_t>(painted[1].arguments.begin() + 4, painted[1].arguments.begin() + 8),
              (std::vector<int32_t>{0, 16, 16, 32}));
}

// An undivided track is painted as one piece beneath the thumb, so image 2 appears once although a
// thumb follows it. The end caps come before it, and the thumb and arrows after.
TEST(BitmapScrollBar, EndCapsAndUndividedTrack)
{
    viewtest::RecordingRoot root;
    CmRef<UBitmapCollection> images = makeImages(16);
    CmRef<UScrollValue> value = makeScroll(10, 10, 5);
    Bar* bar = new Bar(FTypes::Rect(0, 0, 16, 100), images.get(), Bar::kVertical | Bar::kUndividedTrack, value.get(),
                       true, 2, 4);
    root.addChild(bar);
    const std::vector<Painted> painted = paint(*bar, images.get());
    EXPECT_EQ(imagesOf(painted), (std::vector<int32_t>{12, 13, 2, 3, 4, 5, 0, 1}));
    // The caps at the track's ends, the track inset between them.
    EXPECT_EQ(painted[0].arguments[1], 16);
    // The track ends at 84 and the cap is 2 pixels high, so the second cap starts at 82. The track
    // between the caps starts at 16 + 2 = 18.
    EXPECT_EQ(painted[1].arguments[1], 82);
    EXPECT_EQ(std::vector<int32_t>(painted[2].arguments.begin() + 4, painted[2].arguments.begin() + 8),
              (std::vector<int32_t>{0, 18, 16, 83}));
}

// Records each announced value with the manual clock's milliseconds.
class TimedRecorder : public CmObject
{
public:
    // Pairs the number with the clock at the moment of the call, so the times are right only if
    // the value notifies synchronously. Other messages, and subjects that are not values, leave no
    // entry.
    void update(CmObject* subject, int32_t message) override
    {
        if (message == UValue::kChanged)
            if (UValue* value = cmCast<UValue>(subject))
                seen.push_back({PlatformClock::nowNanos() / 1000000, value->getValue()});
    }
    std::vector<std::pair<uint64_t, int32_t>> seen;
};

class ScrollBarTest : public controltest::ControlWindow
{
protected:
    // Adds a bar 100 pixels long, which leaves a 68-pixel track from 16 to 84 in the bar's own
    // coordinates. Set the value's line or page step before calling this, because the announcement
    // at the end is what hands the steps to the bar.
    Bar* addBar(UScrollValue* value)
    {
        Bar* bar = new Bar(FTypes::Rect(20, 10, 36, 110), images.get(), Bar::kVertical, value, true, 2, 4);
        window->addChild(bar);
        value->changed(UValue::kChanged);  // the bar takes the value's steps
        return bar;
    }
    CmRef<UBitmapCollection> images = makeImages();
};

// The thumb has its smallest length, 8, and even at 60 of 1000 it has moved less than 4 pixels
// from 16. It stays well above the pointer at 70, so the press keeps paging and does not become a
// drag.
TEST_F(ScrollBarTest, HoldingThePageAreaRepeatsAfter500ThenEvery20Milliseconds)
{
    CmRef<UScrollValue> value = makeScroll(1000, 100);
    value->setPageStep(10);
    TimedRecorder recorder;
    value->setController(&recorder, 1, false);
    Bar* bar = addBar(value.get());
    // Drops what the window logged while the bar was set up, so the list below covers the press
    // alone.
    window->names.clear();

    // The script gives the button state at each time, 1 for held and 0 for released. The release
    // at 600 falls where the next repeat would be due, which is why the last step is the one at
    // 580.
    PlatformInputScript::push({at(bar, 0, 1, 8, 70), at(bar, 600, 0, 8, 70)});
    press();
    EXPECT_TRUE(bar->onMouseDown(FTypes::Point(8, 70)));
    const std::vector<std::pair<uint64_t, int32_t>> expected = {{0, 10},   {500, 20}, {520, 30},
                                                                {540, 40}, {560, 50}, {580, 60}};
    EXPECT_EQ(recorder.seen, expected);
    // Six changes still give one scroll message, and the end message comes once after the release.
    EXPECT_EQ(window->names, (std::vector<std::string>{"VerticalScroll", "ScrollDone"}));
    EXPECT_EQ(bar->getPressedPart(), Bar::kNoPart);
    EXPECT_FALSE(controller->isMouseTracking());
    // The recorder is a local declared after the value and is destroyed first, so it must be
    // detached while both exist.
    value->setController(nullptr, 0, false);
}

TEST_F(ScrollBarTest, PagePressTurnsIntoADragThatKeepsTheGrabOffset)
{
    // Range 100, thumb 8 px on a 68-px track: 60 px of travel.
    CmRef<UScrollValue> value = makeScroll(100, 1);
    value->setPageStep(10);
    Bar* bar = addBar(value.get());

    // The thumb's end passes the pointer at 40 on the third step (value 30,
    // thumb 34..42); from then on the thumb follows the pointer 6 px below
    // its top.
    PlatformInputScript::push({at(bar, 0, 1, 8, 40), at(bar, 600, 1, 8, 52), at(bar, 650, 0, 8, 52)});
    press();
    bar->onMouseDown(FTypes::Point(8, 40));
    // Once dragging, the number comes from the thumb's place: a top of 46 is 30 of the 60 pixels
    // of travel, so 50 of 100.
    EXPECT_EQ(value->getValue(), 50);
    URect thumb;
    bar->computeThumb(thumb);
    EXPECT_EQ(thumb.top, 52 - 6);

    // Dragging by the middle: the thumb keeps its place under the pointer.
    PlatformInputScript::push({at(bar, 700, 1, 8, 50), at(bar, 710, 1, 8, 62), at(bar, 720, 0, 8, 62)});
    // A second press starts a separate drag. The thumb now covers 46 to 54, so 50 grabs it 4
    // pixels below its top, and moving to 62 puts the top at 58, or 42 / 60 of the range, which is
    // 70.
    press();
    bar->onMouseDown(FTypes::Point(8, 50));
    bar->computeThumb(thumb);
    EXPECT_EQ(thumb.top, 46 + 12);
    EXPECT_EQ(value->getValue(), 70);
}

TEST_F(ScrollBarTest, ArrowsStepByLinesAndADisabledBarIgnoresPresses)
{
    CmRef<UScrollValue> value = makeScroll(100, 10, 50);
    value->setLineStep(3);
    Bar* bar = addBar(value.get());
    struct Case
    {
        int32_t y;
        int32_t expected;
    };
    // At 4 the press lands on the upper arrow and at 96 on the lower one, which covers 84 to 100.
    // The button is held for 1 ms, far short of the 500 ms before a repeat, so each press makes a
    // single step of 3.
    for (const Case& c : {Case{4, 47}, Case{96, 53}})
    {
        value->setValue(50);
        PlatformInputScript::push({at(bar, 1000, 1, 8, c.y), at(bar, 1001, 0, 8, c.y)});
        press();
        bar->onMouseDown(FTypes::Point(8, c.y));
        EXPECT_EQ(value->getValue(), c.expected);
    }
    value->setEnabled(false);
    window->names.clear();
    PlatformInputScript::push({at(bar, 2000, 1, 8, 4), at(bar, 2001, 0, 8, 4)});
    press();
    // A disabled bar still reports the press as handled. The number stays at 53 from the last case
    // above, and the window hears nothing.
    EXPECT_TRUE(bar->onMouseDown(FTypes::Point(8, 4)));
    EXPECT_EQ(value->getValue(), 53);
    EXPECT_TRUE(window->names.empty());
}

TEST_F(ScrollBarTest, AnArrowHeldWhileThePointerMovesOntoTheTrackTurnsIntoADrag)
{
    // Range 100, thumb 8 px on a 68-px track, 3 units a line. The arrow is
    // held at t 0 and the pointer moves into the track at t 10; the thumb's
    // edge (its end for either arrow) passes the pointer and the thumb
    // follows the pointer from then on instead of stepping on.
    struct Case
    {
        const char* what;
        int32_t start;
        int32_t pressY;
        int32_t moveY;
        int32_t expected;
    };
    // Steps come at 0, 500, 520 and so on. Going down, 12 puts the thumb at 23..31, past the
    // pointer at 30, after four steps. Going up, 94 puts it at 72..80, reaching the pointer at 80;
    // the drag then works the number out again from the top, 56 * 100 / 60 = 93, so the result is
    // not a multiple of the step. Held in place, eleven steps fit before 700, giving 33.
    const Case cases[] = {
        {"down arrow, pointer up into the track", 0, 96, 30, 12},
        {"up arrow, pointer down into the track", 100, 4, 80, 93},
        {"down arrow held in place steps until the release", 0, 96, 96, 33},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UScrollValue> value = makeScroll(100, 1, c.start);
        value->setLineStep(3);
        Bar* bar = addBar(value.get());
        // Script times are absolute and the clock has run on through the earlier cases, so each
        // case starts a second after the present time.
        const uint64_t t0 = PlatformClock::nowNanos() / 1000000 + 1000;
        PlatformInputScript::push(
            {at(bar, t0, 1, 8, c.pressY), at(bar, t0 + 10, 1, 8, c.moveY), at(bar, t0 + 700, 0, 8, c.moveY)});
        press();
        EXPECT_TRUE(bar->onMouseDown(FTypes::Point(8, c.pressY)));
        EXPECT_EQ(value->getValue(), c.expected);
        window->removeChild(bar);
        // Removing the bar from the window leaves a reference with the test, which gives it back
        // here so that the next case starts without this bar.
        bar->release();
    }
}

TEST(BitmapScrollBar, WheelTurnsTheValueByTheBarsDirection)
{
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t maximum, start, subType;
        bool disabled;
        int64_t distance, axis;
        int32_t expected;
    };
    // In the cases with range 100 the number moves by 1 whether the distance is 3 or -1; just the
    // sign matters there. With range 1000 a distance of 5 moves it by 50.
    const Case cases[] = {
        {"vertical: up decreases", Bar::kVertical, 100, 50, 0, false, 3, 1, 49},
        {"horizontal: up increases", 0, 100, 50, 0, false, 3, 1, 51},
        {"sub type 4 turns back", Bar::kVertical, 100, 50, 4, false, 3, 1, 51},
        {"the axis is not consulted", Bar::kVertical, 100, 50, 0, false, -1, 2, 51},
        {"large range moves a share", Bar::kVertical, 1000, 500, 0, false, 5, 1, 450},
        {"disabled: handled, unchanged", Bar::kVertical, 100, 50, 0, true, 3, 1, 50},
    };
    CmRef<UBitmapCollection> images = makeImages();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UScrollValue> value = makeScroll(c.maximum, 10, c.start);
        if (c.subType)
            value->setSubType(c.subType);
        value->setEnabled(!c.disabled);
        // The same square frame serves both directions, as the bar narrows itself to its images'
        // thickness.
        Bar bar(FTypes::Rect(0, 0, 100, 100), images.get(), c.style, value.get(), true, 2, 4);
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Wheel"));
        message->setInt("Distance", c.distance);
        message->setInt("Axis", c.axis);
        // The message counts as handled even when the value is disabled, so the result is 1 in
        // each case and the number alone tells them apart.
        EXPECT_EQ(bar.handleMessage(message.get()), 1);
        EXPECT_EQ(value->getValue(), c.expected);
    }
}

// Closes its window at the first change it hears of.
class Closer : public CmObject
{
public:
    // The pointer is cleared before the window is disposed of, so a further change, even one
    // arriving during the disposal, finds null and does not dispose of it twice.
    void update(CmObject*, int32_t message) override
    {
        if (message == UValue::kChanged && window)
            std::exchange(window, nullptr)->dispose();
    }
    UWindow* window = nullptr;
};

// The closer runs inside the value's change, so the window goes away while the bar's mouse loop is
// still on the stack. The second half uses a new window and a press whose release is never
// scripted.
TEST_F(ScrollBarTest, AWindowClosedWhileTrackingEndsTheLoopAndAMissingReleaseTripsTheGuard)
{
    CmRef<UScrollValue> value = makeScroll(100, 10, 50);
    Closer closer;
    closer.window = window;
    value->setController(&closer, 1, false);
    Bar* bar = addBar(value.get());
    PlatformInputScript::push({at(bar, 0, 1, 8, 4), at(bar, 2000, 0, 8, 4)});
    press();
    EXPECT_TRUE(bar->onMouseDown(FTypes::Point(8, 4)));
    EXPECT_EQ(value->getValue(), 49);
    EXPECT_EQ(closer.window, nullptr);
    EXPECT_EQ(PlatformInputScript::remaining(), 1);  // the loop ended at once
    // The window is already disposed of, so the fixture must not keep the old pointer.
    window = nullptr;
    // Detached before the value is used again and before the local closer is destroyed. The unread
    // release is then run out of the script, so the next press does not receive it.
    value->setController(nullptr, 0, false);
    while (PlatformInputScript::remaining() > 0)
        PlatformInputScript::advance();

    window = new controltest::LoggingWindow(FTypes::Rect(100, 100, 400, 300));
    window->show();
    Bar* held = addBar(value.get());
    // At number 49 the thumb covers about 45 to 53, so 50 grabs it. With no release to come, the
    // script's guard is what ends the loop.
    PlatformInputScript::push(at(held, 3000, 1, 8, 50));
    press();
    EXPECT_TRUE(held->onMouseDown(FTypes::Point(8, 50)));
    EXPECT_GE(PlatformInputScript::getGuardTrips(), 1);
    // Hands the count to the fixture as expected, since these trips are part of the test.
    expectedGuardTrips = PlatformInputScript::getGuardTrips();
}

}  // namespace
