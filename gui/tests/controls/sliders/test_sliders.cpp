// The slider: handle geometry with the scale margins and reversal, the drag
// (fine moves with shift, the default detent), the ramp on the manual clock,
// the mouse modes, keys, the volume slider, the ribbon's frames, and the
// pop-up slider's placement and its restoring of the pointer and cursor on
// every way out.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/controls/sliders/uribbonslider.h"
#include "gui/controls/sliders/uslider.h"
#include "gui/controls/sliders/uvolumeslider.h"
#include "gui/geometry/urect.h"
#include "gui/keys/ukeycode.h"
#include "gui/overlays/upopupslider.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/sliders/slidertesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"

namespace
{

TEST(Slider, HandleRectangleAndTravel)
{
    struct Case
    {
        const char* what;
        uint32_t options;
        FTypes::Rect frame;
        float position;
        FTypes::Rect handle;
        int32_t travel;
    };
    const Case cases[] = {
        {"horizontal middle", USlider::kHorizontal, {0, 0, 100, 20}, 0.5f, {42, 0, 58, 20}, 84},
        {"vertical middle", USlider::kVertical, {0, 0, 20, 100}, 0.5f, {0, 42, 20, 58}, 84},
        {"vertical maximum at the top", USlider::kVertical, {0, 0, 20, 100}, 1.0f, {0, 0, 20, 16}, 84},
        {"vertical-small-reversed maximum at the bottom",
         USlider::kVerticalSmallReversed,
         {0, 0, 20, 100},
         1.0f,
         {0, 90, 20, 100},
         90},
        {"ramp with small: scale margins",
         USlider::kRamp | USlider::kHorizontalSmall,
         {0, 0, 120, 20},
         0.0f,
         {12, 0, 22, 20},
         86},
        {"ramp with small-reversed: no margins, minimum at the right",
         USlider::kRamp | USlider::kHorizontalSmallReversed,
         {0, 0, 120, 20},
         0.0f,
         {110, 0, 120, 20},
         110},
        {"border insets the client area",
         USlider::kHorizontal | USlider::kBorder,
         {0, 0, 104, 24},
         1.0f,
         {84, 0, 100, 20},
         84},
    };
    for (const Case& c : cases)
    {
        CmRef<USlider> slider = CmRef<USlider>::adopt(new USlider(c.frame, c.options, nullptr));
        URect handle;
        int32_t travel = -1;
        slider->getHandleRect(handle, c.position, &travel);
        EXPECT_TRUE(handle.equals(c.handle))
            << c.what << ": " << handle.left << "," << handle.top << "," << handle.right << "," << handle.bottom;
        EXPECT_EQ(travel, c.travel) << c.what;
    }
}

TEST(Slider, ValueReversalHintMirrorsUnlessNoReverse)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    value->setSubType(UControl::kReversedSubType);
    value->setValue(100);
    CmRef<USlider> plain =
        CmRef<USlider>::adopt(new USlider(FTypes::Rect(0, 0, 100, 20), USlider::kHorizontal, value.get()));
    CmRef<USlider> ignoring = CmRef<USlider>::adopt(
        new USlider(FTypes::Rect(0, 0, 100, 20), USlider::kHorizontal | USlider::kNoReverse, value.get()));
    URect handle;
    plain->getHandleRect(handle, 1.0f, nullptr);
    EXPECT_EQ(handle.left, 0);
    ignoring->getHandleRect(handle, 1.0f, nullptr);
    EXPECT_EQ(handle.left, 84);
    // Points map back the same way.
    EXPECT_FLOAT_EQ(plain->positionFromPoint(FTypes::Point(8, 5), 84, false, 0.0f, 8), 1.0f);
    EXPECT_FLOAT_EQ(ignoring->positionFromPoint(FTypes::Point(8, 5), 84, false, 0.0f, 8), 0.0f);
}

class SliderTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        savedMode = USlider::getSliderMode();
    }
    void TearDown() override
    {
        USlider::setSliderMode(savedMode);
        ControlWindow::TearDown();
    }
    // A 100 x 20 horizontal slider (travel 84) at (20, 20) in the window.
    USlider* addSlider(uint32_t options, UValue* value, FTypes::Rect frame = FTypes::Rect(20, 20, 120, 40))
    {
        USlider* slider = new USlider(frame, options, value);
        window->addChild(slider);
        return slider;
    }
    CmRef<UIntValue> makeValue(int32_t minimum, int32_t maximum, int32_t number)
    {
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(minimum, maximum));
        value->setValue(number);
        return value;
    }
    // Applies what is left of the script (a release the loop did not wait
    // for).
    static void drain()
    {
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }
    int16_t savedMode = 0;
};

TEST_F(SliderTest, ShiftDragMovesATenthAsFastFromWhereShiftWasPressed)
{
    CmRef<UIntValue> value = makeValue(0, 840, 0);
    USlider* slider = addSlider(USlider::kHorizontal, value.get());
    // Grab the handle 8 px in; to x 50 plainly (value 420), then shift
    // held from there on: 42 more pixels move a tenth, 4.2 px worth (42).
    PlatformInputScript::push({at(slider, 0, 1, 8, 10), at(slider, 10, 1, 50, 10), at(slider, 20, 1, 50, 10, 1),
                               at(slider, 30, 1, 92, 10, 1), at(slider, 40, 0, 92, 10, 1)});
    press();
    EXPECT_TRUE(slider->onMouseDown(FTypes::Point(8, 10)));
    EXPECT_EQ(value->getValue(), 462);
    EXPECT_FALSE(value->isEditing());
}

TEST_F(SliderTest, DragAcrossTheDefaultLandsOnIt)
{
    // 0..1000 over 84 px: one pixel is about 11.9 units; the default 505
    // lies between the pixels 42 (500) and 43 (512).
    CmRef<UIntDefValue> value = CmRef<UIntDefValue>::adopt(new UIntDefValue(0, 1000, 505));
    value->setValue(0);
    USlider* slider = addSlider(USlider::kHorizontal, value.get());
    PlatformInputScript::push({at(slider, 0, 1, 8, 10), at(slider, 10, 1, 50, 10), at(slider, 20, 0, 50, 10)});
    press();
    slider->onMouseDown(FTypes::Point(8, 10));
    EXPECT_EQ(value->getValue(), 505);

    // An empty range has no detent and divides by nothing.
    CmRef<UIntDefValue> empty = CmRef<UIntDefValue>::adopt(new UIntDefValue(5, 5, 5));
    USlider* flat = addSlider(USlider::kHorizontal, empty.get(), FTypes::Rect(20, 50, 120, 70));
    PlatformInputScript::push({at(flat, 100, 1, 8, 10), at(flat, 110, 1, 60, 10), at(flat, 120, 0, 60, 10)});
    press();
    EXPECT_TRUE(flat->onMouseDown(FTypes::Point(8, 10)));
    EXPECT_EQ(empty->getValue(), 5);
}

TEST_F(SliderTest, RampStepsAtOnceAfter500ThenEvery50MillisecondsUntilItPassesTheMouse)
{
    USlider::setSliderMode(USlider::kModeRamp);
    CmRef<UIntValue> value = makeValue(0, 100, 50);
    // Vertical 20 x 100: value 50 puts the handle at 42..58.
    USlider* slider = addSlider(USlider::kVertical, value.get(), FTypes::Rect(20, 20, 40, 120));
    slidertest::Recorder recorder(value.get());
    PlatformInputScript::push({at(slider, 0, 1, 10, 90), at(slider, 600, 0, 10, 90)});
    press();
    slider->onMouseDown(FTypes::Point(10, 90));
    const std::vector<std::pair<uint64_t, int32_t>> timed = {{0, 49}, {500, 48}, {550, 47}};
    EXPECT_EQ(recorder.seen, timed);

    // Just below the handle: the handle's centre passes y 60 at value 38
    // (bottom 68 - 8), and the ramp stops there though the button stays.
    value->setValue(50);
    recorder.seen.clear();
    PlatformInputScript::push({at(slider, 1000, 1, 10, 60), at(slider, 3000, 0, 10, 60)});
    press();
    slider->onMouseDown(FTypes::Point(10, 60));
    drain();
    EXPECT_EQ(value->getValue(), 38);
    EXPECT_EQ(recorder.seen.size(), 12u);

    // Shift steps by 1/300: three steps make one unit on 0..100.
    value->setValue(50);
    PlatformInputScript::push({at(slider, 4000, 1, 10, 90, 1), at(slider, 4560, 0, 10, 90, 1)});
    press();
    slider->onMouseDown(FTypes::Point(10, 90));
    EXPECT_EQ(value->getValue(), 49);
}

TEST_F(SliderTest, MouseModesAndTransparency)
{
    struct Case
    {
        const char* what;
        int16_t mode;
        uint32_t options;
        uint32_t modifiers;
        bool volume;
        bool handled;
        int32_t expected;
        int32_t maximum = 84;
        int32_t start = 0;
        int32_t x = -1;  // the click, when not the default point
    };
    // Value 0 on 0..84: the handle is at 0..16; a jump to x 57 takes the
    // handle's middle there (grab 7): 50.
    const Case cases[] = {
        {"jump", USlider::kModeJump, USlider::kHorizontal, 0, false, true, 50},
        {"touch ignores a click beside the handle", USlider::kModeTouch, USlider::kHorizontal, 0, false, true, 0},
        {"touch with option jumps", USlider::kModeTouch, USlider::kHorizontal, 2, false, true, 50},
        {"the touch option overrides jump", USlider::kModeJump, USlider::kHorizontal | USlider::kTouch, 0, false, true,
         0},
        {"the jump option overrides touch", USlider::kModeTouch, USlider::kHorizontal | USlider::kJump, 0, false, true,
         50},
        // The handle stays under its offset to the pointer, and a click
        // that does not move changes nothing.
        {"relative keeps the handle where it is", USlider::kModeRelative, USlider::kHorizontal, 0, false, true, 0},
        // 505 of 0..1000 puts the handle at pixel 42, which alone reads 500:
        // a click on the handle without a move keeps the value.
        {"a click on the handle alone changes nothing", USlider::kModeJump, USlider::kHorizontal, 0, false, true, 505,
         1000, 505, 45},
        {"a volume slider always jumps", USlider::kModeTouch, 0, 0, true, true, 42},
        {"mousetransparent passes the click on", USlider::kModeJump, USlider::kHorizontal | USlider::kMouseTransparent,
         0, false, false, 0},
    };
    uint64_t t = 0;
    for (const Case& c : cases)
    {
        USlider::setSliderMode(c.mode);
        CmRef<UIntValue> value = makeValue(0, c.maximum, c.start);
        USlider* slider = c.volume ? new UVolumeSlider(FTypes::Rect(20, 20, 120, 40), value.get())
                                   : new USlider(FTypes::Rect(20, 20, 120, 40), c.options, value.get());
        window->addChild(slider);
        // A volume slider's handle is 10 px (travel 90, grab 4): 49 is the
        // middle.
        const int32_t x = c.x >= 0 ? c.x : (c.volume ? 49 : 57);
        PlatformInputScript::push({at(slider, t, 1, x, 10, c.modifiers), at(slider, t + 5, 0, x, 10, c.modifiers)});
        press();
        EXPECT_EQ(slider->onMouseDown(FTypes::Point(x, 10)), c.handled) << c.what;
        drain();
        EXPECT_EQ(value->getValue(), c.expected) << c.what;
        window->removeChild(slider);
        slider->release();
        t += 10;
    }
}

TEST_F(SliderTest, KeysStepTheValueOnlyWithoutModifiersOnAFocusableSlider)
{
    struct Case
    {
        const char* what;
        uint8_t key;
        uint8_t modifiers;
        bool focusable;
        bool enabled;
        int32_t start;
        bool handled;
        int32_t expected;
    };
    const Case cases[] = {
        {"page up stops at the maximum", 15, 0, true, true, 95, true, 100},
        {"page down steps ten", 16, 0, true, true, 50, true, 40},
        {"up arrow", 12, 0, true, true, 50, true, 51},
        {"left arrow", 11, 0, true, true, 50, true, 49},
        {"home is the maximum", 10, 0, true, true, 50, true, 100},
        {"end is the minimum", 9, 0, true, true, 50, true, 0},
        {"space resets to the default", 7, 0, true, true, 50, true, 20},
        {"a modifier is not handled", 12, UKeyCode::kShift, true, true, 50, false, 50},
        {"not focusable: not handled", 12, 0, false, true, 50, false, 50},
        {"disabled: swallowed", 12, 0, true, false, 50, true, 50},
        {"other keys", 3, 0, true, true, 50, false, 50},
    };
    for (const Case& c : cases)
    {
        CmRef<UIntDefValue> value = CmRef<UIntDefValue>::adopt(new UIntDefValue(0, 100, 20));
        value->setValue(c.start);
        value->setEnabled(c.enabled);
        CmRef<USlider> slider =
            CmRef<USlider>::adopt(new USlider(FTypes::Rect(0, 0, 100, 20), USlider::kHorizontal, value.get()));
        slider->setWantsFocus(c.focusable);
        EXPECT_EQ(slider->onKeyDown(UKeyCode(0, c.key, c.modifiers)), c.handled) << c.what;
        EXPECT_EQ(value->getValue(), c.expected) << c.what;
    }
}

TEST_F(SliderTest, MovingTheHandleRepaintsOnlyTheUncoveredStrip)
{
    // The handle draws in the main scheme's button face.
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    UScheme::setMainScheme(scheme.get());
    CmRef<UIntValue> value = makeValue(0, 84, 0);
    USlider* slider = addSlider(USlider::kHorizontal, value.get());
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    slider->setDrawDevice(device.get());
    value->setValue(10);  // handle 0..16 -> 10..26
    slider->redrawRect(slider->getClientRect());
    slider->setDrawDevice(nullptr);
    // The background is filled over the old handle's uncovered part only.
    std::vector<std::vector<int32_t>> fills;
    for (const RecordingDrawDevice::Call& call : device->callsNamed("fillRect"))
        fills.push_back(call.arguments);
    ASSERT_GE(fills.size(), 2u);
    EXPECT_EQ(fills[0], (std::vector<int32_t>{0, 0, 10, 20}));
    EXPECT_EQ(fills[1], (std::vector<int32_t>{10, 0, 26, 20}));
    EXPECT_FLOAT_EQ(slider->getDrawnPosition(), 10.0f / 84.0f);
    UScheme::setMainScheme(nullptr);
}

TEST(RibbonSlider, RepeatCountCyclesTheFrames)
{
    CmRef<UBitmap> source = CmRef<UBitmap>::adopt(new UBitmap(UPoint(20, 200)));
    CmRef<UFilmStrip> ribbon = CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), 10, false, 0, 0));
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 160));
    CmRef<URibbonSlider> slider = CmRef<URibbonSlider>::adopt(new URibbonSlider(
        FTypes::Rect(0, 0, 20, 100), int16_t(USlider::kVertical), value.get(), ribbon.get(), 16, nullptr));
    auto frameSource = [&](int32_t number)
    {
        value->setValue(number);
        CmRef<RecordingDrawDevice> device = slidertest::paint(*slider);
        const std::vector<RecordingDrawDevice::Call> calls = device->callsNamed("drawBitmap");
        return calls.empty() ? std::vector<int32_t>{}
                             : std::vector<int32_t>(calls[0].arguments.begin(), calls[0].arguments.begin() + 4);
    };
    const std::vector<int32_t> atZero = frameSource(0);
    ASSERT_FALSE(atZero.empty());
    EXPECT_EQ(frameSource(10), atZero);  // 1/16 of the range
    EXPECT_NE(frameSource(5), atZero);   // half a cycle on
    EXPECT_EQ(frameSource(5)[1], 100);   // fmod(0.5) -> frame 5 of 10 (rounded from 4.5)
    // Without a handle bitmap no handle is drawn.
    EXPECT_TRUE(slidertest::paint(*slider)->callsNamed("drawBitmapAt").empty());
}

class PopupSliderTest : public SliderTest
{
protected:
    void SetUp() override
    {
        SliderTest::SetUp();
        startuptables::runInitializer("UPopupSlider");
    }
};

TEST_F(PopupSliderTest, NearTheRightEdgeItShiftsLeftAndPutsThePointerBack)
{
    CmRef<UIntValue> value = makeValue(0, 100, 50);
    // The press at (1010, 300) in screen pixels; the pop-up (150 wide) would
    // reach 1085 and moves left to 874.
    PlatformInputScript::push({{0, 1, 1010, 300, 0}, {40, 0, 1010, 300, 0}});
    press();
    UPopupSlider::popup(nullptr, FTypes::Point(1010, 300), value.get(), 8);
    const std::vector<PlatformInputScript::Warp>& warps = PlatformInputScript::getWarps();
    ASSERT_EQ(warps.size(), 2u);
    // Onto the handle: left 874 + slider 3 + half handle 8 + (144 - 16) x 0.5
    // - 1.
    EXPECT_EQ(warps[0].x, 874 + 3 + 8 + 64 - 1);
    EXPECT_LT(warps[0].x, 1024);
    EXPECT_EQ(warps[1].x, 1010);
    EXPECT_EQ(warps[1].y, 300);
    EXPECT_EQ(PlatformInputScript::getCursorHideCount(), 0);
    EXPECT_TRUE(PlatformInput::isCursorVisible());
    EXPECT_EQ(UDesktop::get()->findWindowByModel("UPopupSlider", nullptr), nullptr);
}

TEST_F(PopupSliderTest, AGuardedLoopStillRestoresPointerAndCursor)
{
    CmRef<UIntValue> value = makeValue(0, 100, 50);
    // No release: the tracking guard ends the slider's loop.
    PlatformInputScript::push({{0, 1, 500, 300, 0}});
    press();
    USlider* slider = addSlider(USlider::kHorizontal | USlider::kPopup, value.get());
    slider->onMouseDown(FTypes::Point(50, 10));
    expectedGuardTrips = 1;
    const std::vector<PlatformInputScript::Warp>& warps = PlatformInputScript::getWarps();
    ASSERT_EQ(warps.size(), 2u);
    EXPECT_EQ(warps[1].x, 500);
    EXPECT_EQ(warps[1].y, 300);
    EXPECT_EQ(PlatformInputScript::getCursorHideCount(), 0);
    EXPECT_EQ(UDesktop::get()->findWindowByModel("UPopupSlider", nullptr), nullptr);
}

}  // namespace
