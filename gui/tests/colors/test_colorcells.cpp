// Colour cells and the standard-colour grid: what a cell draws for each
// option, the press message and where it points, the skin creator, and the
// grid's layout and press arithmetic.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/colors/ucolorcell.h"
#include "gui/colors/ucolorcellarray.h"
#include "gui/controls/uframe.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/geometry/upoint.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/tests/skin/skintesthelpers.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/events/platformeventloop.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// Not a grey, so in the logs it cannot be mistaken for the ring, the frame or a bevel edge.
constexpr uint32_t kCellColor = 0x3366CC;

// The mask leaves at most six digits, which fit the buffer with their terminator.
std::string hex(uint32_t rgb)
{
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb & 0xFFFFFF);
    return text;
}

std::string rect(const URect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Logs each fill, frame and line with the colour the port had set for it.
class ColorLoggingDevice : public RecordingDrawDevice
{
public:
    void fillRect(const URect& r) override
    {
        log.push_back("fill " + rect(r) + " " + hex(getBrush().getColor().getRGB24()));
        RecordingDrawDevice::fillRect(r);
    }
    void frameRect(const URect& r) override
    {
        log.push_back("frame " + rect(r) + " " + hex(getPen().getColor().getRGB24()));
        RecordingDrawDevice::frameRect(r);
    }
    // Logs the colour without the end point, so the border case checks the order of the bevel
    // colours but not where the lines run.
    void lineTo(const UPoint& point) override
    {
        log.push_back("line " + hex(getPen().getColor().getRGB24()));
        RecordingDrawDevice::lineTo(point);
    }
    std::vector<std::string> log;
};

// Records the messages a value's controller receives.
class MessageRecorder : public CmObject
{
public:
    // Keeps what the tests look at after the message is gone: the point is copied out, while the
    // cell is held as a plain pointer for comparing identity. A message without a point leaves the
    // corner as it was.
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message->getName());
        if (UPoint* where = cmCast<UPoint>(message->getObject("where")))
            corner = *where;
        cell = message->getObject("ColorCell");
        // Presence is recorded apart from the value, so that an absent attribute can be told from
        // one that is 0.
        hasDoubleClick = message->hasAttribute("Dbl Click");
        doubleClick = message->getInt("Dbl Click");
        return 1;
    }
    std::vector<std::string> names;
    FTypes::Point corner{-1, -1};
    CmObject* cell = nullptr;
    bool hasDoubleClick = false;
    int64_t doubleClick = -1;
};

// Counts the redraws a cell asks for.
class CountingCell : public UColorCell
{
public:
    using UColorCell::UColorCell;
    // Counts the request and passes it on, so the cell behaves as it would without the counter.
    bool redrawRect(const FTypes::Rect& rect) override
    {
        ++redraws;
        return UColorCell::redrawRect(rect);
    }
    int32_t redraws = 0;
};

TEST(ColorCell, DrawsItsOptions)
{
    // The expected grey is looked up by index, so the cases follow the colour table.
    const std::string gray40 = hex(UColor::UColorNamed(6).getRGB24());
    const std::string color = hex(kCellColor);
    struct Case
    {
        const char* what;
        uint32_t options;
        bool selected;
        std::vector<std::string> expected;
    };
    // Each ring takes one pixel from every side: with selection the grey starts at 1,1,19,19 and
    // the colour at 2,2,18,18. An outline costs one pixel and the double bevel two, so the colour
    // fills 1,1,19,19 and 2,2,18,18. When selected, the frame comes after the background and
    // before the grey.
    const Case cases[] = {
        {"no options: the colour covers the grey", 0, false, {"fill 0,0,20,20 " + gray40, "fill 0,0,20,20 " + color}},
        {"selection: a one-pixel grey ring inside the background",
         UColorCell::kSelection,
         false,
         {"fill 0,0,20,20 000000", "fill 1,1,19,19 " + gray40, "fill 2,2,18,18 " + color}},
        {"selected: a black frame",
         UColorCell::kSelection,
         true,
         {"fill 0,0,20,20 000000", "frame 0,0,20,20 000000", "fill 1,1,19,19 " + gray40, "fill 2,2,18,18 " + color}},
        {"outline",
         UColorCell::kOutline,
         false,
         {"fill 0,0,20,20 " + gray40, "frame 0,0,20,20 000000", "fill 1,1,19,19 " + color}},
        {"border: two bevels of two edges each, no grey",
         UColorCell::kBorder,
         false,
         {"line 787878", "line 787878", "line FFFFFF", "line FFFFFF", "line 505050", "line 505050", "line C8C8C8",
          "line C8C8C8", "fill 2,2,18,18 " + color}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<ColorLoggingDevice> device = CmRef<ColorLoggingDevice>::adopt(new ColorLoggingDevice);
        CmRef<UView> root = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 100, 100)));
        root->setDrawDevice(device.get());
        CmRef<UColorValue> value = CmRef<UColorValue>::adopt(new UColorValue);
        CountingCell* cell = new CountingCell(FTypes::Rect(0, 0, 20, 20), value.get(), c.options);
        root->addChild(cell);
        cell->setColor(UColor::UColorFromRGB24(kCellColor));
        cell->setSelected(c.selected);
        // Setting the colour and the selection may have drawn already; clearing here leaves just
        // the explicit draw in the log.
        device->log.clear();
        cell->draw(FTypes::Rect(0, 0, 20, 20));
        EXPECT_EQ(device->log, c.expected);
    }
}

TEST(ColorCell, SelectingRedrawsOnlyOnAChange)
{
    // 8 is the selection bit. The cell gets no value object, so its selection must work without
    // one.
    CmRef<CountingCell> cell = CmRef<CountingCell>::adopt(new CountingCell(FTypes::Rect(0, 0, 20, 20), nullptr, 8));
    // A new cell is not selected, so this is no change and must not redraw.
    cell->setSelected(false);
    EXPECT_EQ(cell->redraws, 0);
    cell->setSelected(true);
    cell->setSelected(true);
    // Of the two calls with true, the first is a change and the second is not.
    EXPECT_EQ(cell->redraws, 1);
    EXPECT_TRUE(cell->isSelected());
}

TEST(ColorCell, KeepsItsColourInTheValueAndRefusesTheWheel)
{
    CmRef<UColorCell> cell = CmRef<UColorCell>::adopt(
        UColorCell::UColorCellFromColor(FTypes::Rect(0, 0, 10, 10), UColor::UColorNamed(19), 0));
    EXPECT_EQ(cell->getValue()->getValue(), 0x99C1FF);
    // Components are 16 bits wide with the byte in the upper half: blue 0xFF reads back as 0xFF00.
    EXPECT_EQ(cell->getColor().getBlue(), 0xFF00);
    EXPECT_TRUE(cell->wantsFocus());
    EXPECT_FALSE(cell->isValuePickable());

    FMessage wheel("Wheel");
    wheel.setInt("Delta", 3);
    // -1 is the answer to a message the cell does not take, and the colour stays as it was.
    EXPECT_EQ(cell->handleMessage(&wheel), -1);
    EXPECT_EQ(cell->getValue()->getValue(), 0x99C1FF);
}

class ColorCellPress : public controltest::ControlWindow
{
};

TEST_F(ColorCellPress, SendsTheMessageWithTheBottomLeftCornerOnScreen)
{
    struct Case
    {
        const char* style;
        bool carriesDoubleClick;
    };
    // The attribute depends on the style alone: with "dblclick" even a single press carries it,
    // set to 0.
    const Case cases[] = {{"", false}, {"dblclick", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        CmRef<UColorValue> value = CmRef<UColorValue>::adopt(new UColorValue);
        MessageRecorder recorder;
        value->setController(&recorder, 0, false);
        UColorCell* cell =
            new UColorCell(FTypes::Rect(10, 20, 40, 35), value.get(), UColorCell::optionsFromStyle(c.style));
        window->addChild(cell);

        EXPECT_TRUE(cell->onMouseDown(FTypes::Point(5, 5)));
        EXPECT_EQ(recorder.names, (std::vector<std::string>{"ColorCell Selected"}));
        EXPECT_EQ(recorder.cell, cell);
        // The cell spans 10,20 to 40,35 in the window, so its bottom left corner is (10, 35). The
        // message carries that corner in screen coordinates, not the pressed point (5, 5).
        FTypes::Point expected(10, 35);
        window->localToScreen(expected);
        EXPECT_EQ(recorder.corner.x, expected.x);
        EXPECT_EQ(recorder.corner.y, expected.y);
        EXPECT_EQ(recorder.hasDoubleClick, c.carriesDoubleClick);
        if (c.carriesDoubleClick)
        {
            EXPECT_EQ(recorder.doubleClick, 0) << "a single press";
        }

        // Removing the cell leaves its reference with the test, which then has to release it.
        window->removeChild(cell);
        cell->release();
        // The recorder is declared after the value and so is destroyed before it; without this the
        // value would be left pointing at a dead controller.
        value->setController(nullptr, 0, false);
    }
}

TEST_F(ColorCellPress, ADoubleClickSendsOneMessageJudgedByTheController)
{
    CmRef<UColorValue> value = CmRef<UColorValue>::adopt(new UColorValue);
    MessageRecorder recorder;
    value->setController(&recorder, 0, false);
    UColorCell* cell =
        new UColorCell(FTypes::Rect(10, 20, 40, 35), value.get(), UColorCell::optionsFromStyle("dblclick"));
    window->addChild(cell);
    // Two presses and releases at the cell, as the window system delivers a
    // double click.
    PlatformEventTarget& target = window->getNativeWindow()->getEventTarget();
    const uint32_t steps[][2] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};  // kind, click count
    for (const auto& step : steps)
    {
        PlatformEvent event = eventtest::eventAt("mous", step[0], cell, 5, 5);
        event.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, step[1]);
        // The events are addressed to the native window's target, which is how they reach the cell
        // when dispatched.
        event.setTarget(&target);
        // All four events are queued before the first is dispatched, so the second press is
        // already waiting when the first is handled.
        PlatformEventLoop::postEvent(event);
    }
    // The queue is counted anew on each pass, because handling one event may use up others.
    while (PlatformEventLoop::countEvents() > 0)
        UCarbonEventHandler::get()->dispatchNextEvent();
    // Two presses give one message, and its attribute is 1 where a single press gives 0.
    EXPECT_EQ(recorder.names, (std::vector<std::string>{"ColorCell Selected"}));
    EXPECT_EQ(recorder.doubleClick, 1);
    window->removeChild(cell);
    cell->release();
    value->setController(nullptr, 0, false);
}

// With nobody to tell, the press still counts as handled, and the window is sent no message in the
// controller's place.
TEST_F(ColorCellPress, WithoutControllerIsHandledAndSendsNothing)
{
    UColorCell* cell = UColorCell::UColorCellFromColor(FTypes::Rect(10, 20, 40, 35), UColor(), 0);
    window->addChild(cell);
    EXPECT_TRUE(cell->onMouseDown(FTypes::Point(1, 1)));
    EXPECT_EQ(window->names.size(), 0u);
}

TEST(ColorCell, StyleWordsGiveOptions)
{
    struct Case
    {
        const char* style;
        uint32_t options;
    };
    // Words may be separated by spaces or commas, and their bits add up: offscreen 0x01 and border
    // 0x02 give 0x03, outline 0x04 and selection 0x08 give 0x0C. "dblclick" includes the click
    // bit, hence 0x30 rather than 0x20.
    const Case cases[] = {
        {"", 0}, {"offscreen border", 0x03}, {"outline,selection", 0x0C}, {"click", 0x10}, {"dblclick", 0x30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UColorCell::optionsFromStyle(c.style), c.options) << c.style;
}

// A controller with one colour value "tint" and one integer value "count".
class SkinController : public IController
{
public:
    // The names are compared by content. The values stay owned by the controller, so it must
    // outlive the use of a returned pointer; an unknown name gives null.
    UValue* getValue(const char* name) override
    {
        if (std::string(name) == "tint")
            return tint.get();
        if (std::string(name) == "count")
            return count.get();
        return nullptr;
    }
    CmRef<UColorValue> tint = CmRef<UColorValue>::adopt(new UColorValue);
    CmRef<UIntValue> count = CmRef<UIntValue>::adopt(new UIntValue(0, 10));
};

TEST(ColorCell, SkinCreatorTakesAColourValueOrASchemeColour)
{
    SkinController controller;
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->setSkinColor("accent", UColor::UColorFromRGB24(0x102030));
    UScheme* saved = UScheme::getMainScheme();
    // The main scheme is shared by the whole program. This reference keeps the old one alive while
    // another takes its place, and is given back once it has been restored.
    if (saved)
        saved->addRef();
    UScheme::setMainScheme(scheme.get());

    struct Case
    {
        const char* name;
        const char* style;
        bool made;
        uint32_t options;
    };
    // "count" exists but is no colour value, so it makes no cell, just like a name the controller
    // does not know. "schemelookup" sends the name to the main scheme instead and adds no option
    // bit: with "border" the options are 0x02. Outline 0x04 and "dblclick" 0x30 make 0x34.
    const Case cases[] = {
        {"tint", "outline dblclick", true, 0x34},
        {"count", "", false, 0},
        {"missing", "", false, 0},
        {"accent", "schemelookup border", true, 0x02},
        {"unknown", "schemelookup", false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FControlNode node;
        CmRef<FSkinAttributeList> attributes = CmRef<FSkinAttributeList>::adopt(
            makeAttributes({{"class", "colorcell"}, {"name", c.name}, {"style", c.style}, {"rect", "1,2,21,12"}}));
        node.readAttributes(*attributes);
        // Null is an expected answer here, for names that lead to no colour.
        CmRef<UView> view = CmRef<UView>::adopt(UColorCell::createFromSkin(&node, &controller));
        UColorCell* cell = cmCast<UColorCell>(view.get());
        ASSERT_EQ(cell != nullptr, c.made);
        if (!cell)
            continue;
        EXPECT_EQ(cell->getOptions(), c.options);
        EXPECT_EQ(edges(cell->getRect()), "1,2,21,12");
    }
    // The same lookup without a class or a rectangle, to check that the cell takes its colour from
    // the scheme.
    FControlNode node;
    CmRef<FSkinAttributeList> attributes =
        CmRef<FSkinAttributeList>::adopt(makeAttributes({{"name", "accent"}, {"style", "schemelookup"}}));
    node.readAttributes(*attributes);
    CmRef<UView> view = CmRef<UView>::adopt(UColorCell::createFromSkin(&node, &controller));
    ASSERT_NE(cmCast<UColorCell>(view.get()), nullptr);
    EXPECT_EQ(cmCast<UColorCell>(view.get())->getColor().getRGB24(), 0x102030u);

    UScheme::setMainScheme(saved);
    if (saved)
        saved->release();
}

TEST(ColorCellArray, LaysOutSixteenAndSeventeenSwatches)
{
    CmRef<UColorCellArray> grid =
        CmRef<UColorCellArray>::adopt(new UColorCellArray(FTypes::Rect(0, 0, 330, 40), nullptr));
    EXPECT_EQ(grid->getCellWidth(), 20);
    std::vector<UView*> frames;
    for (UView* child = grid->getFirstChild(); child; child = grid->getNextSibling(child))
        frames.push_back(child);
    // Sixteen swatches in the first row and seventeen in the second, so index 16 starts the second
    // row and index 32 is its column 16, at x = 16 * 20 = 320.
    ASSERT_EQ(frames.size(), 33u);
    EXPECT_EQ(edges(frames[15]->getRect()), "300,0,320,20");
    EXPECT_EQ(edges(frames[16]->getRect()), "0,20,20,40");
    EXPECT_EQ(edges(frames[32]->getRect()), "320,20,340,40");
    UColorCell* last = cmCast<UColorCell>(frames[32]->getFirstChild());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getColor().getRGB24(), UColor::UColorNamed(32).getRGB24());
    // The coloured cell is the frame's first child and is smaller than it, 15 of 20 pixels each
    // way, which leaves a gap between neighbours.
    EXPECT_EQ(edges(last->getRect()), "0,0,15,15");
}

TEST(ColorCellArray, PressPicksTheIndexUnderTheMouseClampedByTheValue)
{
    struct Case
    {
        int32_t width;
        int32_t x, y;
        int32_t expected;
    };
    // The index is x / 20, plus 16 in the second row. x 325 gives 16 even in the first row. x 344
    // in the second row gives 16 + 17 = 33, one past the end, and the value's range brings it back
    // to 32.
    const Case cases[] = {
        {330, 5, 5, 0},    {330, 25, 20, 1},    // exactly half the height is still the first row
        {330, 325, 5, 16},                      // the free strip of the first row reaches the second row's colours
        {330, 5, 21, 16},  {345, 344, 30, 32},  // 16 + 17 clamps to the last colour
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << ": " << c.x << "," << c.y);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 32));
        // No case expects 7, so every press is a change that has to be announced.
        value->setValue(7);
        controltest::ValueRecorder recorder;
        value->setController(&recorder, 3, false);
        CmRef<UColorCellArray> grid =
            CmRef<UColorCellArray>::adopt(new UColorCellArray(FTypes::Rect(0, 0, c.width, 40), value.get()));
        EXPECT_TRUE(grid->onMouseDown(FTypes::Point(c.x, c.y)));
        EXPECT_EQ(value->getValue(), c.expected);
        // The controller hears of the press once, and with the clamped index.
        EXPECT_EQ(recorder.announced, (std::vector<int32_t>{c.expected}));
        value->setController(nullptr, 3, false);
    }
}

TEST(ColorCellArray, ANarrowGridTakesAPressWithoutAChange)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 32));
    value->setValue(5);
    CmRef<UColorCellArray> grid =
        CmRef<UColorCellArray>::adopt(new UColorCellArray(FTypes::Rect(0, 0, 16, 40), value.get()));
    // The grid is too narrow for a swatch of even one pixel. A width of 0 cannot divide the mouse
    // position, so the press is taken and the value left alone.
    EXPECT_EQ(grid->getCellWidth(), 0);
    EXPECT_TRUE(grid->onMouseDown(FTypes::Point(8, 30)));
    EXPECT_EQ(value->getValue(), 5);
}

}  // namespace
