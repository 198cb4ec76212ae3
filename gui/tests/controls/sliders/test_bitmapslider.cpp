// The bitmap slider: the light-strip rectangles, the tiled and segment
// layouts (the vertical segments lit from the bottom up), the handle size
// from the handle bitmap, and the redraw through the window for transparent
// bitmaps.

#include <gtest/gtest.h>

#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/sliders/ubitmapslider.h"
#include "gui/drawing/ucolor.h"
#include "gui/geometry/urect.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/sliders/slidertesthelpers.h"
#include "gui/values/numbers/uintvalue.h"

namespace
{

using Slider = UBitmapSlider;

// Checks the slider's geometry through rectangles and recorded drawing calls, so the bitmaps need
// a size but no painted content. The light-strip and constructor tests ask the slider directly.
// The layout tests paint it alone into a recording device and compare the source and destination
// numbers that bitmapDraws extracts. The last test puts the slider in a window, because a
// transparent handle is redrawn through it.
CmRef<UBitmap> bitmap(int32_t width, int32_t height)
{
    return CmRef<UBitmap>::adopt(new UBitmap(UPoint(width, height)));
}

// Gives one entry for each drawBitmap call, in call order: source left, top, right, bottom, then
// destination left, top, right, bottom. The last recorded argument is dropped, and drawBitmapAt
// calls do not appear.
std::vector<std::vector<int32_t>> bitmapDraws(UView& view)
{
    std::vector<std::vector<int32_t>> out;
    for (const RecordingDrawDevice::Call& call : slidertest::paint(view)->callsNamed("drawBitmap"))
        out.push_back(std::vector<int32_t>(call.arguments.begin(), call.arguments.end() - 1));
    return out;
}

TEST(BitmapSlider, LightStripRectangles)
{
    struct Case
    {
        const char* what;
        uint32_t options;
        FTypes::Rect frame;
        bool withHandle;
        URect handle;
        URect strip;
    };
    // On a 200-pixel control the bilinear strip joins the middle, 100, to the nearer handle edge:
    // 150 for a handle at 150 to 166, and 36 for one at 20 to 36. Two pixels stay free on each
    // long side, 2 to 18 of 20. On the 3-pixel control those margins would leave 2 to 1, so the
    // strip becomes 2 to 4, one pixel past the control. The vertical strip starts at 60, not at
    // the handle's lower edge, 51.
    const Case cases[] = {
        {"bilinear, handle right of the middle",
         Slider::kHorizontal | Slider::kLightStripBilinear,
         {0, 0, 200, 20},
         true,
         {150, 0, 166, 20},
         {100, 2, 150, 18}},
        {"bilinear, handle left of the middle",
         Slider::kHorizontal | Slider::kLightStripBilinear,
         {0, 0, 200, 20},
         true,
         {20, 0, 36, 20},
         {36, 2, 100, 18}},
        {"linear runs from the start",
         Slider::kHorizontal | Slider::kLightStripLinear,
         {0, 0, 200, 20},
         true,
         {150, 0, 166, 20},
         {0, 2, 150, 18}},
        {"linear-max runs to the end",
         Slider::kHorizontal | Slider::kLightStripLinearMax,
         {0, 0, 200, 20},
         true,
         {150, 0, 166, 20},
         {166, 2, 200, 18}},
        {"a 3-pixel control keeps 2 pixels",
         Slider::kHorizontal | Slider::kLightStripLinear,
         {0, 0, 200, 3},
         true,
         {150, 0, 166, 3},
         {0, 2, 150, 4}},
        {"vertical linear runs below the handle",
         Slider::kVertical | Slider::kLightStripLinear,
         {0, 0, 20, 200},
         false,
         {0, 50, 20, 51},
         {2, 60, 18, 200}},
    };
    for (const Case& c : cases)
    {
        CmRef<UBitmap> handle = bitmap(16, 16);
        CmRef<Slider> slider = CmRef<Slider>::adopt(
            new Slider(c.frame, c.options, nullptr, c.withHandle ? handle.get() : nullptr, nullptr, UPoint(0, 0)));
        URect strip;
        slider->getLightStripRect(c.handle, strip);
        EXPECT_TRUE(strip.equals(c.strip))
            << c.what << ": " << strip.left << "," << strip.top << "," << strip.right << "," << strip.bottom;
    }
}

TEST(BitmapSlider, EachConstructorTakesItsValueAndTheHandleSizeFromTheHandleBitmap)
{
    CmRef<UBitmap> handle = bitmap(12, 20);
    CmRef<UIntValue> given = CmRef<UIntValue>::adopt(new UIntValue(-5, 5));
    given->setValue(2);
    const FTypes::Rect tall(0, 0, 20, 100);
    const FTypes::Rect wide(0, 0, 100, 20);
    const UPoint origin(0, 0);
    struct Case
    {
        const char* what;
        CmRef<Slider> slider;
        // Measured along the travel: the 12 x 20 bitmap gives 20 on a vertical slider and 12 on a
        // horizontal one. Without a bitmap it is 1.
        int32_t handleSize;
        int32_t minimum, maximum, value;
        bool hasDefault;
        int32_t defaultValue;
    };
    // Without a given value the slider has one of its own, 0 to 100 at 0. The integer constructors
    // take initial, minimum, maximum and, in the longer form, the default: 30, 10, 90, 50.
    const Case cases[] = {
        {"a given value, vertical",
         CmRef<Slider>::adopt(new Slider(tall, Slider::kVertical, given.get(), handle.get(), nullptr, origin)), 20, -5,
         5, 2, false, 0},
        {"no value, horizontal",
         CmRef<Slider>::adopt(new Slider(wide, Slider::kHorizontal, nullptr, handle.get(), nullptr, origin)), 12, 0,
         100, 0, false, 0},
        {"no handle bitmap",
         CmRef<Slider>::adopt(new Slider(wide, Slider::kHorizontal | 0x4000, nullptr, nullptr, nullptr, origin)), 1, 0,
         100, 0, false, 0},
        {"initial, minimum, maximum",
         CmRef<Slider>::adopt(new Slider(wide, Slider::kHorizontal, 30, 10, 90, handle.get(), nullptr, origin)), 12, 10,
         90, 30, false, 0},
        {"initial, minimum, maximum, default",
         CmRef<Slider>::adopt(new Slider(tall, Slider::kVertical, 30, 10, 90, 50, handle.get(), nullptr, origin)), 20,
         10, 90, 30, true, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.slider->getHandleSize(), c.handleSize);
        // Only the case without a handle bitmap passes this bit, so that case shows the
        // constructor clearing it.
        EXPECT_EQ(c.slider->getOptions() & 0x4000u, 0u);
        UValue* value = c.slider->getValue();
        EXPECT_EQ(value->getMin(), c.minimum);
        EXPECT_EQ(value->getMax(), c.maximum);
        EXPECT_EQ(value->getValue(), c.value);
        int32_t defaultValue = 0;
        // The result tells whether there is a default, and the number is compared only then.
        EXPECT_EQ(value->getDefault(defaultValue), c.hasDefault);
        if (c.hasDefault)
        {
            EXPECT_EQ(defaultValue, c.defaultValue);
        }
    }
}

TEST(BitmapSlider, AShowValueHandleDrawsTheBitmapsEndsAcrossTheHandlesWidth)
{
    // The handle is sized to the value's text. With b = half the handle's
    // width, the bitmap's left b columns go to the handle's left and its
    // right b columns b pixels further right, so the drawing covers exactly
    // the handle, whatever the bitmap's width. Without a scheme font the
    // widest text is 0 pixels: w = 12 and a 16-pixel handle.
    struct Case
    {
        int32_t bitmapWidth;
        int32_t handleSize;  // 0: the size the slider gives itself
    };
    const Case cases[] = {{20, 0}, {60, 44}, {80, 44}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bitmapWidth);
        CmRef<UBitmap> handle = bitmap(c.bitmapWidth, 10);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
        CmRef<Slider> slider =
            CmRef<Slider>::adopt(new Slider(FTypes::Rect(0, 0, 100, 20), Slider::kHorizontal | Slider::kShowValue,
                                            value.get(), handle.get(), nullptr, UPoint(0, 0)));
        // Checked before the size is overridden: bitmaps 20, 60 and 80 pixels wide all give the
        // same handle, so the bitmap's width plays no part.
        ASSERT_EQ(slider->getHandleSize(), 16);
        if (c.handleSize)
            slider->setHandleSize(c.handleSize);
        // A 16-pixel handle gives b = 8: of a 20-pixel bitmap, columns 0 to 8 and 12 to 20 are
        // drawn and the middle 4 are skipped. At 44, b is 22, and the 80-pixel bitmap gives 0 to
        // 22 and 58 to 80.
        const int32_t b = slider->getHandleSize() / 2;
        const int32_t bw = c.bitmapWidth;
        const std::vector<std::vector<int32_t>> drawn = bitmapDraws(*slider);
        ASSERT_EQ(drawn.size(), 2u);
        // The position is taken from the first draw, so the test fixes how the two halves join and
        // not where the handle stands.
        const int32_t left = drawn[0][4];
        const int32_t top = drawn[0][5];
        EXPECT_EQ(drawn[0], (std::vector<int32_t>{0, 0, b, 10, left, top, left + b, top + 10}));
        EXPECT_EQ(drawn[1], (std::vector<int32_t>{bw - b, 0, bw, 10, left + b, top, left + 2 * b, top + 10}));
    }
}

TEST(BitmapSlider, BackgroundLayouts)
{
    // Tiled vertical: a 40-row background with 10-row caps (20-row handle)
    // on 100 rows: the top cap, the middle 20 rows to y 90, the bottom cap.
    CmRef<UBitmap> background = bitmap(20, 40);
    CmRef<UBitmap> handle = bitmap(20, 20);
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    CmRef<Slider> tiled =
        CmRef<Slider>::adopt(new Slider(FTypes::Rect(0, 0, 20, 100), Slider::kVertical | Slider::kTiled, value.get(),
                                        handle.get(), background.get(), UPoint(0, 0)));
    using Draws = std::vector<std::vector<int32_t>>;
    // The caps take 20 of the 100 rows, and the other 80 hold the 20-row middle, source rows 10 to
    // 30, exactly four times.
    EXPECT_EQ(bitmapDraws(*tiled), (Draws{{0, 0, 20, 10, 0, 0, 20, 10},
                                          {0, 10, 20, 30, 0, 10, 20, 30},
                                          {0, 10, 20, 30, 0, 30, 20, 50},
                                          {0, 10, 20, 30, 0, 50, 20, 70},
                                          {0, 10, 20, 30, 0, 70, 20, 90},
                                          {0, 30, 20, 40, 0, 90, 20, 100}}));

    // Segments: the unlit image above the lit one (40 rows each). Vertical:
    // lit from the bottom up over the value's share.
    CmRef<UBitmap> segments = bitmap(20, 80);
    // The sliders below share this value, a quarter of its range.
    value->setValue(25);
    CmRef<Slider> vertical =
        CmRef<Slider>::adopt(new Slider(FTypes::Rect(0, 0, 20, 40), Slider::kVertical | Slider::kSegments, value.get(),
                                        nullptr, segments.get(), UPoint(0, 0)));
    const Draws drawn = bitmapDraws(*vertical);
    // A quarter of 40 rows is 10, so rows 30 to 40 are lit. They come from the same rows of the
    // lower image, 40 further down: 70 to 80.
    EXPECT_EQ(drawn, (Draws{{0, 0, 20, 30, 0, 0, 20, 30}, {0, 70, 20, 80, 0, 30, 20, 40}}));
    // Horizontal: lit from the left.
    CmRef<UBitmap> wide = bitmap(40, 20);
    CmRef<Slider> horizontal =
        CmRef<Slider>::adopt(new Slider(FTypes::Rect(0, 0, 40, 10), Slider::kHorizontal | Slider::kSegments,
                                        value.get(), nullptr, wide.get(), UPoint(0, 0)));
    // The lit image is rows 10 to 20 of the bitmap, and a quarter of 40 columns is 10. The pieces
    // are drawn from left to right, so the lit one comes first, unlike the vertical case.
    EXPECT_EQ(bitmapDraws(*horizontal), (Draws{{0, 10, 10, 20, 0, 0, 10, 10}, {10, 0, 40, 10, 10, 0, 40, 10}}));
    // Split, vertical: unlit image left, lit right; lit from the bottom up
    // to the handle's centre (row 30 at a quarter), reversed from there up.
    CmRef<UBitmap> halves = bitmap(40, 40);
    for (const bool reversed : {false, true})
    {
        const uint32_t options = Slider::kVertical | Slider::kSplit | (reversed ? Slider::kSplitReversed : 0u);
        CmRef<Slider> split = CmRef<Slider>::adopt(
            new Slider(FTypes::Rect(0, 0, 20, 40), options, value.get(), nullptr, halves.get(), UPoint(0, 0)));
        // These are source columns, not rows: where the image for the slider's upper or lower part
        // begins. 0 is the unlit half and 20 the lit one, so reversing swaps them while the
        // dividing row stays 30.
        const int32_t top = reversed ? 20 : 0;
        const int32_t bottom = reversed ? 0 : 20;
        EXPECT_EQ(bitmapDraws(*split),
                  (Draws{{top, 0, top + 20, 30, 0, 0, 20, 30}, {bottom, 30, bottom + 20, 40, 0, 30, 20, 40}}))
            << (reversed ? "split-reversed" : "split");
    }
    // Plain: the area moved by the offset.
    CmRef<Slider> plain = CmRef<Slider>::adopt(
        new Slider(FTypes::Rect(0, 0, 40, 10), Slider::kHorizontal, value.get(), nullptr, wide.get(), UPoint(5, 6)));
    // The offset moves only the source, to 5 to 45 and 6 to 16. It is passed on unclipped although
    // the bitmap is 40 pixels wide.
    EXPECT_EQ(bitmapDraws(*plain), (Draws{{5, 6, 45, 16, 0, 0, 40, 10}}));
}

class BitmapSliderWindow : public controltest::ControlWindow
{
};

TEST_F(BitmapSliderWindow, ATransparentHandleRedrawsThroughTheWindow)
{
    CmRef<UBitmap> background = bitmap(100, 20);
    CmRef<UDIBitmap> handle = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(16, 20), 32));
    handle->setMaskColor(UColor::UColorNamed(UColor::kWhite));
    // A 16-pixel handle on a 100-pixel slider leaves a travel of 84, so one unit of this range is
    // one pixel and 42 is the middle.
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 84));
    Slider* slider = new Slider(FTypes::Rect(20, 20, 120, 40), Slider::kHorizontal, value.get(), handle.get(),
                                background.get(), UPoint(0, 0));
    window->addChild(slider);
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    // Attached before the value moves and detached after the redraw, so drawing from either step
    // is recorded.
    slider->setDrawDevice(device.get());
    value->setValue(42);
    slider->redrawRect(slider->getClientRect());
    slider->setDrawDevice(nullptr);
    // No partial repaint of the old handle's strip: the whole slider was
    // drawn by the window's update, background first, then the handle.
    const std::vector<RecordingDrawDevice::Call> calls = device->getCalls();
    std::vector<std::string> names;
    for (const RecordingDrawDevice::Call& call : calls)
        if (call.name == "drawBitmap" || call.name == "drawBitmapAt")
            names.push_back(call.name);
    // The order matters: a background drawn second would cover the handle.
    EXPECT_EQ(names, (std::vector<std::string>{"drawBitmap", "drawBitmapAt"}));
    const std::vector<RecordingDrawDevice::Call> backgrounds = device->callsNamed("drawBitmap");
    ASSERT_EQ(backgrounds.size(), 1u);
    // Skips the four source numbers and the last argument. The destination is in the slider's own
    // coordinates, so it starts at 0, 0 and not at 20, 20.
    EXPECT_EQ(std::vector<int32_t>(backgrounds[0].arguments.begin() + 4, backgrounds[0].arguments.end() - 1),
              (std::vector<int32_t>{0, 0, 100, 20}));
    EXPECT_FALSE(window->isDrawingDeferred());
    EXPECT_FLOAT_EQ(slider->getDrawnPosition(), 0.5f);
}

}  // namespace
