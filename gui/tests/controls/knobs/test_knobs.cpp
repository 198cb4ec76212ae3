// The knobs: the value of an angle with the dead zone, the handle point, the
// circular, relative and linear drags with their end stops and shift
// handling, the inscribed-circle hit test, the animated knob's frames, the
// rotated handle of an empty range, and the knob mode's skin words and its
// round trip through the defaults file.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/controls/knobs/uanimatedknob.h"
#include "gui/controls/knobs/ubitmapknob.h"
#include "gui/controls/knobs/uknob.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/sliders/slidertesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/files/platformfolders.h"
#include "testsupport/tempfolder.h"

namespace
{

// A 100 x 100 knob: radius 50, centre (50, 50).
class KnobTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        savedMode = UKnob::getKnobMode();
    }
    void TearDown() override
    {
        // Restores the word only: the stored key is the defaults test's.
        UKnob::setKnobMode(savedMode);
        FDefaultPool::get()->removeGroup(UKnob::kModeGroup, 0);
        ControlWindow::TearDown();
    }
    UKnob* addKnob(UValue* value, uint16_t style = 0)
    {
        UKnob* knob = new UKnob(FTypes::Rect(150, 20, 250, 120), style, value);
        window->addChild(knob);
        return knob;
    }
    static CmRef<UIntValue> makeValue(int32_t maximum, int32_t number)
    {
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, maximum));
        value->setValue(number);
        return value;
    }
    struct Move
    {
        int32_t x, y;
        uint32_t modifiers;
    };
    // Presses at the first point, moves through the others (10 ms apart),
    // releases at the last; the value after each step.
    std::vector<int32_t> drag(UKnob* knob, UValue* value, const std::vector<Move>& moves)
    {
        std::vector<int32_t> seen;
        slidertest::Recorder recorder(value);
        for (size_t i = 0; i < moves.size(); ++i)
            PlatformInputScript::push(at(knob, clock + i * 10, 1, moves[i].x, moves[i].y, moves[i].modifiers));
        PlatformInputScript::push(
            at(knob, clock + moves.size() * 10, 0, moves.back().x, moves.back().y, moves.back().modifiers));
        press();
        knob->onMouseDown(FTypes::Point(moves[0].x, moves[0].y));
        clock += moves.size() * 10 + 10;
        return recorder.values();
    }
    uint64_t clock = 0;
    int16_t savedMode = 0;
};

TEST_F(KnobTest, CircularClicksFollowTheAngleWithTheDeadZoneAtTheBottom)
{
    UKnob::setKnobMode(UKnob::kCircular);
    struct Case
    {
        const char* what;
        int32_t x, y;
        int32_t expected;
    };
    const Case cases[] = {
        {"straight above the centre", 50, 5, 50},
        {"dead zone right of the bottom", 60, 95, 100},
        {"dead zone left of the bottom", 40, 95, 0},
        {"straight right: a third past the top", 95, 50, 83},
        {"straight left: a third before the top", 5, 50, 17},
    };
    for (const Case& c : cases)
    {
        CmRef<UIntValue> value = makeValue(100, 30);
        UKnob* knob = addKnob(value.get());
        drag(knob, value.get(), {{c.x, c.y, 0}});
        EXPECT_EQ(value->getValue(), c.expected) << c.what;
        window->removeChild(knob);
        knob->release();
    }
}

TEST_F(KnobTest, CircularDragStopsAtTheEndItCameFrom)
{
    UKnob::setKnobMode(UKnob::kCircular);
    CmRef<UIntValue> value = makeValue(100, 90);
    UKnob* knob = addKnob(value.get());
    // From 92 on the right, into the dead zone (100), across the bottom and
    // up the left side (blocked at 100), then back up the right side.
    const std::vector<int32_t> seen =
        drag(knob, value.get(), {{95, 70, 0}, {60, 95, 0}, {40, 95, 0}, {5, 70, 0}, {95, 70, 0}});
    EXPECT_EQ(seen, (std::vector<int32_t>{92, 100, 92}));
}

TEST_F(KnobTest, LinearCoversTheRangeIn200PixelsOr350WithShiftWithoutJumps)
{
    UKnob::setKnobMode(UKnob::kLinear);
    CmRef<UIntValue> value = makeValue(700, 0);
    UKnob* knob = addKnob(value.get());
    drag(knob, value.get(), {{50, 50, 0}, {50, -150, 0}});
    EXPECT_EQ(value->getValue(), 700);
    value->setValue(0);
    drag(knob, value.get(), {{50, 50, 1}, {50, -300, 1}});
    EXPECT_EQ(value->getValue(), 700);
    // Rightward counts as upward; shift pressed mid-drag continues from
    // where the value is: 100 px plain (350); fine starts where the first
    // shifted move lands, and 40 px fine add 80.
    value->setValue(0);
    const std::vector<int32_t> seen =
        drag(knob, value.get(), {{0, 50, 0}, {100, 50, 0}, {100, 50, 1}, {130, 50, 1}, {170, 50, 1}});
    EXPECT_EQ(seen, (std::vector<int32_t>{350, 430}));
    // Option toggles circular into linear.
    UKnob::setKnobMode(UKnob::kCircular);
    value->setValue(0);
    drag(knob, value.get(), {{50, 50, 3}, {50, 10, 3}});
    EXPECT_EQ(value->getValue(), 80);
}

TEST_F(KnobTest, RelativeTurnsWithTheMouseFromWhereTheValueWas)
{
    UKnob::setKnobMode(UKnob::kRelativeCircular);
    CmRef<UIntValue> value = makeValue(300, 150);
    UKnob* knob = addKnob(value.get());
    // The click changes nothing; a quarter turn clockwise adds a third.
    const std::vector<int32_t> seen = drag(knob, value.get(), {{95, 50, 0}, {50, 95, 0}});
    EXPECT_EQ(seen, (std::vector<int32_t>{250}));
    // Shift in circular mode gives the same relative behaviour.
    UKnob::setKnobMode(UKnob::kCircular);
    value->setValue(150);
    EXPECT_EQ(drag(knob, value.get(), {{95, 50, 1}, {50, 95, 1}}), (std::vector<int32_t>{250}));
}

TEST(Knob, GeometryHitTestAndModeWords)
{
    CmRef<UKnob> knob = CmRef<UKnob>::adopt(new UKnob(FTypes::Rect(0, 0, 100, 100), 0, 0, 0, 100));
    EXPECT_FALSE(knob->hitTest(FTypes::Point(3, 3))) << "a corner is outside the circle";
    EXPECT_TRUE(knob->hitTest(FTypes::Point(50, 2)));
    // 0 at the lower left, 0.5 at the top, 1 at the lower right.
    struct Handle
    {
        float n;
        int32_t x, y;
    };
    for (const Handle& h : {Handle{0.5f, 50, 0}, Handle{0.0f, 15, 85}, Handle{1.0f, 85, 85}})
    {
        const FTypes::Point p = knob->computeHandlePoint(h.n);
        EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(h.x, h.y)) << h.n;
    }
    CmRef<UKnob> dial = CmRef<UKnob>::adopt(new UKnob(FTypes::Rect(0, 0, 100, 100), UKnob::kAlphaDial, 0, 0, 100));
    const FTypes::Point bottom = dial->computeHandlePoint(0.0f);
    EXPECT_EQ(std::make_pair(bottom.x, bottom.y), std::make_pair(50, 100)) << "the dial starts at the bottom";

    struct Word
    {
        const char* text;
        int16_t mode;
    };
    for (const Word& w : {Word{"circular", 0}, Word{"relativ-circular", 1}, Word{"linear", 2}, Word{"", 0},
                          Word{"spin", 0}, Word{nullptr, 0}, Word{"fast linear", 2}})
        EXPECT_EQ(UKnob::knobModeFromText(w.text), w.mode) << (w.text ? w.text : "null");
}

TEST(Knob, AnimatedKnobFramesAndTheRotatedHandleOfAnEmptyRange)
{
    CmRef<UBitmap> source = CmRef<UBitmap>::adopt(new UBitmap(UPoint(40, 31 * 40)));
    CmRef<UFilmStrip> strip = CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), 31, false, 0, 0));
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    CmRef<UAnimatedKnob> knob =
        CmRef<UAnimatedKnob>::adopt(new UAnimatedKnob(FTypes::Rect(0, 0, 40, 40), 0, value.get(), strip.get()));
    for (const std::pair<int32_t, int32_t>& c : {std::pair{50, 15}, std::pair{100, 30}, std::pair{0, 0}})
    {
        value->setValue(c.first);
        const std::vector<RecordingDrawDevice::Call> calls = slidertest::paint(*knob)->callsNamed("drawBitmap");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments[1], c.second * 40) << "value " << c.first;
    }

    // A rotating handle on a value whose range is empty draws at the start
    // angle instead of dividing by nothing.
    CmRef<UDIBitmap> handle = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(8, 8), 32));
    CmRef<UBitmapKnob> bitmapKnob = CmRef<UBitmapKnob>::adopt(new UBitmapKnob(
        FTypes::Rect(0, 0, 48, 48), UKnob::kRotateHandle, 5, 5, 5, handle.get(), nullptr, UPoint(0, 0)));
    EXPECT_EQ(bitmapKnob->getRadius(), 20);
    const std::vector<RecordingDrawDevice::Call> calls = slidertest::paint(*bitmapKnob)->callsNamed("drawBitmapAt");
    ASSERT_EQ(calls.size(), 1u);
    const FTypes::Point start = bitmapKnob->computeHandlePoint(0.0f);
    EXPECT_EQ(bitmapKnob->getLastHandlePosition().x, start.x);
    EXPECT_EQ(bitmapKnob->getLastHandlePosition().y, start.y);
}

TEST(Knob, BitmapKnobShowsItsBackgroundAlsoWhenAttachedAtTheBottom)
{
    CmRef<UBitmap> source = CmRef<UBitmap>::adopt(new UBitmap(UPoint(100, 100)));
    CmRef<UFilmStrip> background = CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), 1, false, 0, 0));
    for (const uint32_t attachment : {0u, uint32_t(UView::kAttachBottom)})
    {
        CmRef<UBitmapKnob> knob = CmRef<UBitmapKnob>::adopt(
            new UBitmapKnob(FTypes::Rect(0, 0, 40, 40), 0, 0, 0, 100, nullptr, background.get(), UPoint(10, 20)));
        knob->setAttachment(attachment);
        const std::vector<RecordingDrawDevice::Call> calls = slidertest::paint(*knob)->callsNamed("drawBitmap");
        ASSERT_EQ(calls.size(), 1u) << "attachment " << attachment;
        EXPECT_EQ(calls[0].arguments, (std::vector<int32_t>{10, 20, 50, 60, 0, 0, 40, 40, 4}));
        // Without a handle bitmap the pointer line is drawn over it.
        EXPECT_FALSE(slidertest::paint(*knob)->callsNamed("lineTo").empty());
    }
}

TEST(KnobMode, RoundTripsThroughTheDefaultsFile)
{
    orvtest::TempFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    std::filesystem::create_directories(scratch.at("Prefs"));
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
    ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
    const std::string previousName = getApplicationName();
    setApplicationName("OrveluneTests");
    const int16_t saved = UKnob::getKnobMode();

    FDefaultPool* pool = FDefaultPool::get();
    UKnob::setKnobMode(UKnob::kLinear);
    ASSERT_TRUE(pool->load());
    ASSERT_TRUE(pool->save(false));
    pool->removeGroup(UKnob::kModeGroup, 0);
    UKnob::setKnobMode(UKnob::kCircular);
    pool->removeGroup(UKnob::kModeGroup, 0);
    EXPECT_FALSE(UKnob::loadKnobMode()) << "nothing stored";
    ASSERT_TRUE(pool->readFile());
    EXPECT_TRUE(UKnob::loadKnobMode());
    EXPECT_EQ(UKnob::getKnobMode(), UKnob::kLinear);

    UKnob::setKnobMode(saved);
    pool->removeGroup(UKnob::kModeGroup, 0);
    setApplicationName(previousName.c_str());
    PlatformFolders::stop();
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
}

}  // namespace
