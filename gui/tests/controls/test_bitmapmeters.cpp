// The film-strip display and the segmented bitmap scale: the strip rows a
// value shows, the lit, unlit and peak rectangles a scale draws, its wheel
// and drag handling under scripted input, and its watch on the peak value.

#include <gtest/gtest.h>

#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/ucolor.h"
#include "gui/controls/ubitmapdisplay.h"
#include "gui/controls/ubitmapscale.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using Rect4 = std::vector<int32_t>;

CmRef<UIntValue> makeValue(int32_t minimum, int32_t maximum, int32_t number)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
    value->setValue(number);
    return value;
}

CmRef<UBitmap> makeBitmap(int32_t width, int32_t height)
{
    return CmRef<UBitmap>::adopt(new UBitmap(UPoint(width, height)));
}

// One bitmap drawn: which, from where, to where.
struct Drawn
{
    const void* bitmap;
    Rect4 source;
    Rect4 destination;
};

std::vector<Drawn> drawnBitmaps(const RecordingDrawDevice& device)
{
    std::vector<Drawn> drawn;
    for (const RecordingDrawDevice::Call& call : device.callsNamed("drawBitmap"))
    {
        EXPECT_EQ(call.arguments[8], 4);
        drawn.push_back({call.object,
                         {call.arguments.begin(), call.arguments.begin() + 4},
                         {call.arguments.begin() + 4, call.arguments.begin() + 8}});
    }
    return drawn;
}

class BitmapMeterTest : public controltest::ControlWindow
{
protected:
    // Draws the view on the recording device.
    std::vector<Drawn> drawOf(UView* view)
    {
        view->setDrawDevice(device.get());
        device->clearCalls();
        view->draw(view->getClientRect());
        view->setDrawDevice(nullptr);
        return drawnBitmaps(*device);
    }

    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
};

}  // namespace

TEST_F(BitmapMeterTest, DisplayShowsTheStripRowsOfTheValuesFrame)
{
    CmRef<UBitmap> strip = makeBitmap(30, 200);
    CmRef<UBitmap> empty = makeBitmap(0, 0);
    struct Case
    {
        UBitmap* strip;
        int32_t minimum, maximum, value;
        int32_t viewHeight;
        Rect4 source;  // empty: nothing drawn
    };
    const Case cases[] = {
        {strip.get(), 0, 9, 3, 20, {0, 60, 30, 80}},
        {strip.get(), 0, 9, 0, 20, {0, 0, 30, 20}},
        {strip.get(), 0, 9, 9, 20, {0, 180, 30, 200}},
        // The view, not the frame, sets how much is copied.
        {strip.get(), 0, 9, 3, 30, {0, 60, 30, 90}},
        {strip.get(), -2, 2, 1, 40, {0, 120, 30, 160}},
        // A range of one value shows its one frame, the whole strip.
        {strip.get(), 4, 4, 4, 20, {0, 0, 30, 20}},
        // A maximum below the minimum, no strip, an empty strip.
        {strip.get(), 5, 2, 5, 20, {}},
        {nullptr, 0, 9, 3, 20, {}},
        {empty.get(), 0, 9, 3, 20, {}},
    };
    for (const Case& test : cases)
    {
        CmRef<UIntValue> value = makeValue(test.minimum, test.maximum, test.value);
        UBitmapDisplay* display = new UBitmapDisplay(URect(10, 10, 40, 10 + test.viewHeight), value.get(), test.strip);
        window->addChild(display);
        const std::vector<Drawn> drawn = drawOf(display);
        if (test.source.empty())
            EXPECT_TRUE(drawn.empty()) << test.minimum << ".." << test.maximum;
        else
        {
            ASSERT_EQ(drawn.size(), 1u) << test.value;
            EXPECT_EQ(drawn[0].bitmap, test.strip);
            EXPECT_EQ(drawn[0].source, test.source) << test.value << " of " << test.minimum << ".." << test.maximum;
            EXPECT_EQ(drawn[0].destination, (Rect4{0, 0, 30, test.viewHeight}));
        }
        EXPECT_FALSE(display->isValuePickable());
        window->removeChild(display);
        display->release();
    }
}

TEST_F(BitmapMeterTest, ScaleDrawsWholeSegmentsOfTheLitUnlitAndPeakPictures)
{
    CmRef<UBitmap> tall = makeBitmap(20, 100);
    CmRef<UBitmap> wide = makeBitmap(100, 20);
    CmRef<UBitmap> unlit = makeBitmap(200, 200);
    struct Case
    {
        int32_t style, segment, value, peak;  // peak -1: no peak value
        Rect4 lit, off, offSource, mark;      // empty: not drawn
    };
    const int32_t vertical = UBitmapScale::kVertical;
    const int32_t horizontal = UBitmapScale::kHorizontal;
    const Case cases[] = {
        {vertical, 4, 50, -1, {0, 52, 20, 100}, {0, 0, 20, 52}, {20, 0, 40, 52}, {}},
        {vertical, 4, 50, 0, {0, 52, 20, 100}, {0, 0, 20, 52}, {20, 0, 40, 52}, {}},
        {vertical, 4, 50, 99, {0, 52, 20, 100}, {0, 0, 20, 52}, {20, 0, 40, 52}, {0, 4, 20, 8}},
        {vertical, 10, 0, 100, {}, {0, 0, 20, 100}, {20, 0, 40, 100}, {0, 0, 20, 10}},
        {vertical, 10, 100, 3, {0, 0, 20, 100}, {}, {}, {0, 100, 20, 100}},
        {vertical, 0, 50, -1, {0, 50, 20, 100}, {0, 0, 20, 50}, {20, 0, 40, 50}, {}},
        {vertical, -3, 37, -1, {0, 63, 20, 100}, {0, 0, 20, 63}, {20, 0, 40, 63}, {}},
        {horizontal, 4, 50, -1, {0, 0, 48, 20}, {48, 0, 120, 20}, {68, 0, 140, 20}, {}},
        {horizontal, 8, 100, 97, {0, 0, 96, 20}, {96, 0, 120, 20}, {116, 0, 140, 20}, {96, 0, 100, 20}},
    };
    for (const Case& test : cases)
    {
        const bool upright = test.style == vertical;
        CmRef<UIntValue> value = makeValue(0, 100, test.value);
        CmRef<UIntValue> peak = makeValue(0, 100, test.peak);
        UBitmapScale* scale = new UBitmapScale(upright ? URect(0, 0, 20, 100) : URect(0, 0, 120, 20), value.get(),
                                               test.peak >= 0 ? peak.get() : nullptr, test.style,
                                               upright ? tall.get() : wide.get(), unlit.get(), UPoint(20, 0));
        scale->setSegmentSize(test.segment);
        window->addChild(scale);
        UBitmap* lit = upright ? tall.get() : wide.get();
        std::vector<Drawn> expected;
        if (!test.lit.empty() && test.lit[0] < test.lit[2] && test.lit[1] < test.lit[3])
            expected.push_back({lit, test.lit, test.lit});
        if (!test.off.empty())
            expected.push_back({unlit.get(), test.offSource, test.off});
        if (!test.mark.empty() && test.mark[1] < test.mark[3])
            expected.push_back({lit, test.mark, test.mark});
        const std::vector<Drawn> drawn = drawOf(scale);
        ASSERT_EQ(drawn.size(), expected.size()) << test.style << " " << test.segment << " " << test.value;
        for (size_t i = 0; i < drawn.size(); ++i)
        {
            EXPECT_EQ(drawn[i].bitmap, expected[i].bitmap) << i;
            EXPECT_EQ(drawn[i].source, expected[i].source) << test.value << " " << test.peak << " #" << i;
            EXPECT_EQ(drawn[i].destination, expected[i].destination) << test.value << " " << test.peak << " #" << i;
        }
        window->removeChild(scale);
        scale->release();
    }

    // Without an unlit picture only the lit part shows; an empty or missing
    // lit picture draws nothing.
    CmRef<UIntValue> value = makeValue(0, 100, 50);
    CmRef<UBitmap> empty = makeBitmap(0, 0);
    for (UBitmap* lit : {tall.get(), empty.get(), static_cast<UBitmap*>(nullptr)})
    {
        CmRef<UBitmapScale> scale = CmRef<UBitmapScale>::adopt(
            new UBitmapScale(URect(0, 0, 20, 100), value.get(), vertical, lit, nullptr, UPoint(0, 0)));
        EXPECT_EQ(drawOf(scale.get()).size(), lit == tall.get() ? 1u : 0u);
    }
}

TEST_F(BitmapMeterTest, ScaleIgnoresTheWheelAndDragsOnlyWhenManipulable)
{
    CmRef<UBitmap> lit = makeBitmap(100, 100);
    const uint32_t shift = 1;
    struct Case
    {
        int32_t style;
        bool reversed, enabled;
        int32_t width, height;
        std::vector<std::vector<int32_t>> steps;  // x, y, buttons, modifiers
        int32_t result;
    };
    const int32_t drag = UBitmapScale::kManipulate;
    const int32_t up = UBitmapScale::kVertical | UBitmapScale::kManipulate;
    const Case cases[] = {
        // Not manipulable, or a disabled value: the click changes nothing.
        {UBitmapScale::kVertical, false, true, 20, 100, {{5, 0, 1, 0}, {5, 0, 0, 0}}, 50},
        {up, false, false, 20, 100, {{5, 0, 1, 0}, {5, 0, 0, 0}}, 50},
        // A click at the far end sets the maximum, in every direction.
        {up, false, true, 20, 100, {{5, 0, 1, 0}, {5, 0, 0, 0}}, 100},
        {up, true, true, 20, 100, {{5, 99, 1, 0}, {5, 99, 0, 0}}, 100},
        {drag, false, true, 100, 20, {{10, 5, 1, 0}, {100, 5, 1, 0}, {100, 5, 0, 0}}, 100},
        {drag, true, true, 100, 20, {{0, 5, 1, 0}, {0, 5, 0, 0}}, 100},
        // Rounded to the nearest step across, truncated upward.
        {drag, false, true, 100, 20, {{24, 5, 1, 0}, {24, 5, 0, 0}}, 24},
        {up, false, true, 20, 100, {{5, 70, 1, 0}, {5, 70, 0, 0}}, 30},
        // Shift moves ten times finer from where the plain drag left off.
        {up, false, true, 20, 100, {{5, 50, 1, 0}, {5, 0, 1, shift}, {5, 0, 0, shift}}, 55},
        // A scale without length ignores the drag.
        {up, false, true, 20, 0, {{5, 0, 1, 0}, {5, 0, 0, 0}}, 50},
        {drag, false, true, 0, 20, {{5, 0, 1, 0}, {5, 0, 0, 0}}, 50},
    };
    for (const Case& test : cases)
    {
        CmRef<UIntValue> value = makeValue(0, 100, 50);
        if (test.reversed)
            value->setSubType(UControl::kReversedSubType);
        value->setEnabled(test.enabled);
        UBitmapScale* scale = new UBitmapScale(URect(10, 10, 10 + test.width, 10 + test.height), value.get(),
                                               test.style, lit.get(), nullptr, UPoint(0, 0));
        window->addChild(scale);
        EXPECT_EQ(scale->isValuePickable(), (test.style & drag) != 0);

        // The wheel is swallowed and never moves the value.
        CmRef<FMessage> wheel = CmRef<FMessage>::adopt(new FMessage("Wheel"));
        wheel->setInt("Distance", 3);
        wheel->setInt("Axis", UControl::kVerticalAxis);
        EXPECT_NE(scale->handleMessage(wheel.get()), 0);
        EXPECT_EQ(value->getValue(), 50);

        uint64_t time = 0;
        for (const std::vector<int32_t>& step : test.steps)
            PlatformInputScript::push(at(scale, time++, uint32_t(step[2]), step[0], step[1], uint32_t(step[3])));
        press();
        EXPECT_TRUE(scale->onMouseDown(FTypes::Point(test.steps[0][0], test.steps[0][1])));
        EXPECT_EQ(value->getValue(), test.result)
            << test.style << " " << test.reversed << " " << test.steps[0][0] << "," << test.steps[0][1];
        EXPECT_FALSE(value->isEditing());
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        window->removeChild(scale);
        scale->release();
    }
}

TEST_F(BitmapMeterTest, ScaleWatchesItsPeakValueUntilEitherGoes)
{
    CmRef<UBitmap> lit = makeBitmap(20, 100);
    CmRef<UIntValue> value = makeValue(0, 100, 50);
    UIntValue* peak = new UIntValue(0, 100);
    peak->setSyncNotify(true);
    UBitmapScale* scale = new UBitmapScale(URect(0, 0, 20, 100), value.get(), peak, UBitmapScale::kVertical, lit.get(),
                                           nullptr, UPoint(0, 0));
    window->addChild(scale);

    // A clone has references of its own and watches the peak too.
    const int32_t before = lit->getRefCount();
    CmRef<UBitmapScale> copy = CmRef<UBitmapScale>::adopt(cmCast<UBitmapScale>(scale->clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(lit->getRefCount(), before + 1);
    EXPECT_EQ(copy->getPeakValue(), peak);
    EXPECT_EQ(copy->getSegmentSize(), 1);

    // A change of the peak redraws the scale at once (drawing is not
    // deferred in the test window).
    scale->setDrawDevice(device.get());
    peak->setValue(80);
    EXPECT_FALSE(device->callsNamed("drawBitmap").empty());
    scale->setDrawDevice(nullptr);

    // The clone leaves when it goes; the scale forgets the peak when the peak
    // goes, and then draws without it.
    copy = nullptr;
    peak->setValue(60);
    peak->release();
    EXPECT_EQ(scale->getPeakValue(), nullptr);
    EXPECT_EQ(drawOf(scale).size(), 1u);
    window->removeChild(scale);
    scale->release();
}

namespace
{

// Counts the invalidations of one of the two meters.
template<class Meter>
class CountingMeter : public Meter
{
public:
    using Meter::Meter;
    bool invalidateRect(const FTypes::Rect& rect) override
    {
        ++invalidations;
        return Meter::invalidateRect(rect);
    }
    int32_t invalidations = 0;
};

}  // namespace

// A strip or lit picture with a tint (mask) colour shows what lies behind
// it: a change only invalidates (the scale has the window drawn at once),
// so the picture behind is repainted first; without one the meter draws at
// once. A scale without an unlit picture always goes through the window.
TEST_F(BitmapMeterTest, MetersWithATintColourOnlyInvalidate)
{
    struct Case
    {
        const char* what;
        bool scale;
        bool masked;
        bool withUnlit;
        bool invalidated;
    };
    const Case cases[] = {
        {"display", false, false, false, false},
        {"display with a tinted strip", false, true, false, true},
        {"scale", true, false, true, false},
        {"scale with a tinted lit picture", true, true, true, true},
        {"scale without an unlit picture", true, false, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UBitmap> picture = makeBitmap(30, 200);
        CmRef<UBitmap> unlit = makeBitmap(30, 200);
        if (c.masked)
            picture->setMaskColor(UColor::UColorNamed(UColor::kWhite));
        CmRef<UIntValue> value = makeValue(0, 9, 3);
        value->setSyncNotify(true);
        UControl* meter = nullptr;
        int32_t* invalidations = nullptr;
        if (c.scale)
        {
            auto* scale =
                new CountingMeter<UBitmapScale>(URect(10, 10, 40, 210), value.get(), UBitmapScale::kVertical,
                                                picture.get(), c.withUnlit ? unlit.get() : nullptr, UPoint(0, 0));
            invalidations = &scale->invalidations;
            meter = scale;
        }
        else
        {
            auto* display = new CountingMeter<UBitmapDisplay>(URect(10, 10, 40, 30), value.get(), picture.get());
            invalidations = &display->invalidations;
            meter = display;
        }
        window->addChild(meter);
        meter->setDrawDevice(device.get());
        device->clearCalls();
        *invalidations = 0;
        value->setValue(5);
        EXPECT_EQ(*invalidations > 0, c.invalidated);
        if (!c.invalidated)
        {
            EXPECT_FALSE(device->callsNamed("drawBitmap").empty()) << "drawn at once";
        }
        meter->setDrawDevice(nullptr);
        window->removeChild(meter);
        meter->release();
    }
}
