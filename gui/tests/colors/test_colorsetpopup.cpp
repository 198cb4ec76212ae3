// The colour-set pop-up and its swatch view: sizing from the swatches and
// the text line, the text naming the highlighted swatch, the hit test over
// the whole view, the face and its arrow, and picks made in the pop-up
// selector window by script.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/colors/ucolorset.h"
#include "gui/colors/ucolorsetpopup.h"
#include "gui/colors/ucolorsetview.h"
#include "gui/keys/ukeycode.h"
#include "gui/selectors/upopupselectorwindow.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Sent to the selector window to end a pick with the highlighted swatch as the choice.
constexpr uint8_t kReturn = 4;

// Turns a rectangle into "left,top,right,bottom" text, so a failed comparison prints all four
// numbers at once.
std::string edges(const FTypes::Rect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Two entries: "Dark" 0x202020 and "Light" 0xE0E0E0.
CmRef<UColorSet> twoColors()
{
    // The tests pass raw pointers from this reference to views and pop-ups, so they keep the
    // returned CmRef in a local for as long as those are used. On screen these entries are
    // swatches 1 and 2, after the default colour at 0.
    CmRef<UColorSet> set = CmRef<UColorSet>::adopt(new UColorSet("Pair"));
    set->insert("Dark", UColor::UColorFromRGB24(0x202020), -1);
    set->insert("Light", UColor::UColorFromRGB24(0xE0E0E0), -1);
    return set;
}

// Logs each filled rectangle and polygon with the brush colour used.
class FillLoggingDevice : public RecordingDrawDevice
{
public:
    // Takes the brush colour at the moment of the fill, before the recording base class runs, so
    // the log keeps both the order and the colours of the drawing.
    void fillRect(const URect& r) override
    {
        log.push_back("rect " + hex(getBrush().getColor().getRGB24()));
        RecordingDrawDevice::fillRect(r);
    }
    // Polygons are logged as "arrow", because in these tests the arrow on the face is the shape
    // drawn as one.
    void fillPolygon(const UPolygon& polygon) override
    {
        log.push_back("arrow " + hex(getBrush().getColor().getRGB24()));
        RecordingDrawDevice::fillPolygon(polygon);
    }
    static std::string hex(uint32_t rgb)
    {
        // Six digits and the terminator need seven bytes; the mask keeps the number to six digits.
        char text[8];
        std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
        return text;
    }
    std::vector<std::string> log;
};

// All sizes follow from the swatch size, the measured text and a margin of 2. The row spans 2 to
// 24 across and 2 to 18 down. The text starts at 18 + 4 = 22 and ends at 148 by 42, so with the
// margin the view is 150 by 44. Placed at 2,2 it reaches 152,46.
TEST(ColorSetView, SizesToTheSwatchesAndTheTextLine)
{
    texttest::FixedMeasurer measurer;  // 10 pixels a character, 16 a line
    UColorSet empty;
    CmRef<UColorSetView> view =
        CmRef<UColorSetView>::adopt(new UColorSetView(22, 16, &empty, UColor::UColorNamed(7), true));
    // An empty set still shows one swatch, the default colour.
    EXPECT_EQ(view->getSwatchCount(), 1);
    EXPECT_EQ(edges(view->getSwatchRect()), "2,2,24,18");
    // "Default Color" is the widest text: 130 + 16 by 16 + 4, four below the row.
    EXPECT_EQ(edges(view->getTextRect()), "2,22,148,42");
    EXPECT_EQ(edges(view->getRect()), "2,2,152,46");

    CmRef<UColorSetView> bare =
        CmRef<UColorSetView>::adopt(new UColorSetView(22, 16, &empty, UColor::UColorNamed(7), false));
    EXPECT_TRUE(bare->getTextRect().isEmpty());
    // Without text the row alone sets the size: 24 + 2 = 26 wide and 18 + 2 = 20 high, placed at
    // 2,2.
    EXPECT_EQ(edges(bare->getRect()), "2,2,28,22");
}

// Swatch 0 is the default colour and swatch k shows entry k - 1, so selection 2 in a set of two
// names "Light". A selection outside the swatches, such as 3 here or -1, reads "No Change" and is
// kept as given, not clamped.
TEST(ColorSetView, TheTextNamesTheHighlightedSwatch)
{
    texttest::FixedMeasurer measurer;
    UColorSet empty;
    CmRef<UColorSet> pair = twoColors();
    struct Case
    {
        UColorSet* set;
        int32_t selection;
        const char* text;
    };
    const Case cases[] = {
        {&empty, 0, "Default Color"}, {&empty, -1, "No Change"},    {&empty, 1, "No Change"},
        {pair.get(), 2, "Light"},     {pair.get(), 3, "No Change"},
    };
    for (const Case& c : cases)
    {
        CmRef<UColorSetView> view =
            CmRef<UColorSetView>::adopt(new UColorSetView(22, 16, c.set, UColor::UColorNamed(7), true));
        view->setSelection(c.selection);
        EXPECT_STREQ(view->getSelectionText(), c.text) << c.selection;
        // Starts at 99, which no case uses, to show that getSelection fills in the row. It returns
        // true even for a selection of -1.
        int32_t row = 99;
        int32_t column = 99;
        EXPECT_TRUE(view->getSelection(row, column));
        EXPECT_EQ(row, c.selection);
    }
}

// The column is found from the view's width and not from the swatches drawn: three swatches in 150
// pixels give a step of 50. So 60 is swatch 1 and 120 is swatch 2, although the row itself ends
// near 68, and a point on the text line counts too. The first misses are x = 150 and y = 44, just
// past the view's edges.
TEST(ColorSetView, HitTestStepsThroughTheWholeViewWidth)
{
    texttest::FixedMeasurer measurer;
    CmRef<UColorSet> pair = twoColors();
    // Row 66 wide, text line 146: the view is 150 wide, so a step is 50.
    CmRef<UColorSetView> view =
        CmRef<UColorSetView>::adopt(new UColorSetView(22, 16, pair.get(), UColor::UColorNamed(7), true));
    struct Case
    {
        int32_t x, y;
        bool hit;
        int32_t row;
    };
    const Case cases[] = {
        {10, 5, true, 0}, {60, 5, true, 1}, {120, 30, true, 2}, {150, 5, false, -1}, {10, 44, false, -1},
    };
    for (const Case& c : cases)
    {
        int32_t row = -1;
        int32_t column = -1;
        EXPECT_EQ(view->findCell(FTypes::Point(c.x, c.y), row, column), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    }

    // Five entries in swatches 0 wide and no text: a step of 0 hits nothing.
    UColorSet five;
    // Five entries and the default make six swatches. With a swatch width of 0 and no text, just
    // the margins remain, 4 pixels, and 4 / 6 truncates to a step of 0. The hit test must report a
    // miss and not divide by it.
    for (int32_t i = 0; i < 5; ++i)
        five.insert("c", UColor(), -1);
    CmRef<UColorSetView> narrow =
        CmRef<UColorSetView>::adopt(new UColorSetView(0, 16, &five, UColor::UColorNamed(7), false));
    int32_t row = -1;
    int32_t column = -1;
    EXPECT_FALSE(narrow->findCell(FTypes::Point(1, 1), row, column));
    EXPECT_EQ(row, -1);
}

// The arrow is white on a dark face and black on a light one. The switch lies between 0x6D and
// 0x6E: grey 109 still gets a white arrow, grey 110 a black one.
TEST(ColorSetPopup, TheFaceShowsTheChoiceAndTheArrowFollowsItsLightness)
{
    CmRef<UColorSet> set = CmRef<UColorSet>::adopt(new UColorSet);
    // The entries are two clear cases, dark and light, followed by the two greys on either side of
    // the switch.
    for (uint32_t rgb : {0x000000u, 0xA0A0A0u, 0x6D6D6Du, 0x6E6E6Eu})
        set->insert("", UColor::UColorFromRGB24(rgb), -1);
    struct Case
    {
        int32_t value;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0, {"rect 000000", "arrow FFFFFF"}},  {1, {"rect A0A0A0", "arrow 000000"}},
        {2, {"rect 6D6D6D", "arrow FFFFFF"}},  {3, {"rect 6E6E6E", "arrow 000000"}},
        {-1, {"rect A0A0A0", "arrow 000000"}},  // the own default colour (Gray 50), not entry 0
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        CmRef<FillLoggingDevice> device = CmRef<FillLoggingDevice>::adopt(new FillLoggingDevice);
        CmRef<UView> root = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 100)));
        // The root supplies the drawing device, so the pop-up has to be its child before it is
        // drawn.
        root->setDrawDevice(device.get());
        // The range begins at -1 because that value stands for "no entry", which the face shows as
        // the default colour.
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(-1, 3));
        value->setValue(c.value);
        UColorSetPopup* popup =
            new UColorSetPopup(set.get(), FTypes::Rect(0, 0, 20, 16), UColorSetPopup::kArrow, value.get());
        // The root takes over the reference from new, which is why the pop-up is not released
        // here.
        root->addChild(popup);
        // After this the pop-up reports entry 0, black, as its default colour. The face for value
        // -1 still uses 0xA0A0A0, so the two defaults have to be kept apart.
        popup->setDefaultIndex(0);
        popup->draw(FTypes::Rect(0, 0, 20, 16));
        EXPECT_EQ(device->log, c.expected);
        EXPECT_EQ(popup->getDefaultColor().getRGB24(), 0u) << "the pop-up offers the set's entry";
    }

    // Hidden while the value is -1.
    CmRef<FillLoggingDevice> device = CmRef<FillLoggingDevice>::adopt(new FillLoggingDevice);
    CmRef<UView> root = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 100)));
    root->setDrawDevice(device.get());
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(-1, 3));
    value->setValue(-1);
    // With kHideDefault and a value of -1 nothing at all may be filled, neither face nor arrow.
    UColorSetPopup* hidden =
        new UColorSetPopup(set.get(), FTypes::Rect(0, 0, 20, 16), UColorSetPopup::kHideDefault, value.get());
    root->addChild(hidden);
    hidden->draw(FTypes::Rect(0, 0, 20, 16));
    EXPECT_TRUE(device->log.empty());
}

// Runs an action when the pick's loop delivers its posted message.
class Driver : public CmObject
{
public:
    // The check matters because calling an empty std::function throws. Returning 1 reports the
    // message as handled.
    int32_t handleMessage(FMessage*) override
    {
        if (action)
            action();
        return 1;
    }
    std::function<void()> action;
};

class ColorSetPopupPick : public controltest::ControlWindow
{
protected:
    // Closes any selector window that a failed pick left open, then makes the idle pass due at
    // once and runs it before the base class takes the window apart.
    void TearDown() override
    {
        if (UDesktop* desktop = UDesktop::get())
            desktop->closeWindowsOfClass("UPopupWindow");
        controller->setNextIdleTime(UController::milliseconds());
        controller->idle();
        ControlWindow::TearDown();
    }
    // Must be called before the pop-up is opened, since opening does not return until the pick is
    // over. The posted message waits in the queue until the pick's own loop delivers it, and then
    // the action runs with the selector window open.
    void during(std::function<void()> action)
    {
        driver->action = std::move(action);
        FMessenger::getGlobal()->post(driver.get(), new FMessage("drive"));
    }

    texttest::FixedMeasurer measurer;
    CmRef<Driver> driver = CmRef<Driver>::adopt(new Driver);
};

TEST_F(ColorSetPopupPick, PickingSwatchKSetsTheValueToKMinusOne)
{
    CmRef<UColorSet> set = twoColors();
    struct Case
    {
        int32_t swatch;
        int32_t value;
    };
    // A value k highlights swatch k + 1, and picking swatch k stores k - 1. So the default swatch
    // stores -1 and the last of three stores 1.
    const Case cases[] = {{0, -1}, {1, 0}, {2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.swatch);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(-1, 1));
        value->setValue(1);
        controltest::ValueRecorder recorder;
        // Connected after the value is set to 1, so the recorder's list is meant to hold just the
        // pick.
        value->setController(&recorder, 0, false);
        UColorSetPopup* popup = new UColorSetPopup(set.get(), FTypes::Rect(10, 10, 30, 26), 0, value.get());
        window->addChild(popup);
        // No swatch has the number -2, so if the action never ran the check below would fail.
        int32_t startSwatch = -2;
        // Capturing by reference works because the action runs while onMouseDown below is still on
        // the stack, so the locals are alive.
        during(
            [&]
            {
                UColorSetView* view = cmCast<UColorSetView>(UPopupSelector::getOpenWindow()->getContent());
                // A fatal assertion leaves the lambda and not the test, so the selector window
                // would still be open afterwards.
                ASSERT_NE(view, nullptr);
                startSwatch = view->getSelection();
                view->setSelection(c.swatch);
                UPopupSelector::getOpenWindow()->onKeyDown(UKeyCode(0, kReturn, 0));
            });
        // Opens the selector and returns true once the scripted key has closed it.
        EXPECT_TRUE(popup->onMouseDown(FTypes::Point(5, 5)));
        EXPECT_EQ(startSwatch, 2) << "the value's swatch starts highlighted";
        EXPECT_EQ(value->getValue(), c.value);
        // Exactly one announcement is expected, even for swatch 2, where the picked value 1 equals
        // the one already stored.
        EXPECT_EQ(recorder.announced, std::vector<int32_t>{c.value});
        // Removing the pop-up hands its reference back, and the release ends it before the next
        // round.
        window->removeChild(popup);
        popup->release();
        // The recorder is declared after the value and so is destroyed first; the value must not
        // keep a pointer to it.
        value->setController(nullptr, 0, false);
    }
}

TEST_F(ColorSetPopupPick, TheNoPopupOptionNeverOpensAndWheelsCanPassOn)
{
    CmRef<UColorSet> set = twoColors();
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(-1, 1));
    value->setValue(0);
    UColorSetPopup* popup = new UColorSetPopup(set.get(), FTypes::Rect(10, 10, 30, 26),
                                               UColorSetPopup::kNoPopup | UColorSetPopup::kPassWheel, value.get());
    window->addChild(popup);
    // An opened pick would run out of script and trip the loop guard.
    EXPECT_FALSE(popup->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(UPopupSelector::getOpenWindow(), nullptr);
    EXPECT_EQ(value->getValue(), 0);

    FMessage wheel("Wheel");
    // With kPassWheel the pop-up returns 0 for the wheel message, which leaves it for others to
    // handle.
    EXPECT_EQ(popup->handleMessage(&wheel), 0);
    // The constructor was given two options, yet all the base options are set as well. Comparing
    // with the full mask fails if even one of them is lost.
    EXPECT_EQ(popup->getOptions() & UColorSetPopup::kBaseOptions, UColorSetPopup::kBaseOptions);

    // A copy points to the same colour set and the same value as its source, so both pop-ups show
    // and change one choice.
    CmRef<UColorSetPopup> copy = CmRef<UColorSetPopup>::adopt(cmCast<UColorSetPopup>(popup->clone()));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getColorSet(), set.get());
    EXPECT_EQ(copy->getValue(), value.get());
}

}  // namespace
