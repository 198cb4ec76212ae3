// The text display: field and title layout, what the field shows (unit,
// hidden inactive text, default colour), the title's place, and the click
// and wheel messages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/schemes/uscheme.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "testsupport/drawing/recordingdrawdevice.h"

using viewtest::describe;

namespace
{

// Records the text drawn and the font colour it was drawn in.
class TextColorDevice : public RecordingDrawDevice
{
public:
    // One drawText call, with the colour copied at that moment, since the device's font can change
    // before the next call.
    struct Drawn
    {
        std::string text;
        int32_t x;
        uint32_t rgb;
    };
    void drawText(const char* text, const UPoint& point) override
    {
        // A null text is stored as an empty one, because a std::string must not be built from
        // null. The call is then passed on, so the base class still sees it.
        drawn.push_back(Drawn{text ? text : "", point.x, getFont().getColor().getRGB24()});
        RecordingDrawDevice::drawText(text, point);
    }
    // Measures text as the fixed measurer does: 10 px a character.
    TextColorDevice() : RecordingDrawDevice(Metrics{10, 3, 2, 10}) {}

    std::vector<Drawn> drawn;
};

// The two colours differ, so a drawn colour tells which source it came from.
constexpr uint32_t kFieldFore = 0x102030;
constexpr uint32_t kDefaultColor = 0xC0FFEE;

// A current scheme with a border metric of 2 and a distinct field colour,
// fixed text measures (10 px a character), and a root drawing on a device.
class TextDisplayTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the scheme and device exist when they are
    // handed over here.
    TextDisplayTest()
    {
        scheme->setMetric(5, 2);
        scheme->setColor(13, UColor::UColorFromRGB24(kFieldFore));
        UScheme::setCurrentScheme(scheme.get());
        root->setDrawDevice(device.get());
    }
    // The body of a destructor runs before the members go, so the scheme stops being the current
    // one before its reference is dropped.
    ~TextDisplayTest() override { UScheme::setCurrentScheme(nullptr); }

    // The display goes under the root, and the tests use the returned pointer without releasing
    // it. A null value makes the display create its own text value.
    UTextDisplay* add(const FTypes::Rect& frame, uint32_t options, UValue* value, const char* name, int32_t width)
    {
        UTextDisplay* display = new UTextDisplay(frame, options, value, name, width);
        root->addChild(display);
        return display;
    }
    // The texts drawn for the display: field and title.
    std::vector<TextColorDevice::Drawn> drawnBy(UTextDisplay* display)
    {
        // Cleared first, so the result holds this display's texts alone. It is returned as a copy,
        // which a later call leaves unchanged.
        device->drawn.clear();
        root->drawChild(display, display->getFrameBounds());
        return device->drawn;
    }

    // Members are destroyed in reverse order: the root goes before the device it draws on, and the
    // scheme and measurer go after both.
    texttest::FixedMeasurer measurer;
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    CmRef<TextColorDevice> device = CmRef<TextColorDevice>::adopt(new TextColorDevice);
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
};

// The frame is 200 by 20 and "Gain" measures 40. kTitleRight puts the field at the right, with the
// title to its left. The alignment is 1 where a width of -1 meets a title that is shown, so the
// field is sized from the title, and 0 in the other cases. With kBorder and kLed together the
// field is not inset by the border metric but loses one pixel of height.
TEST_F(TextDisplayTest, LaysOutFieldAndTitle)
{
    struct Case
    {
        uint32_t options;
        int32_t fieldWidth;
        const char* name;
        const char* field;
        uint8_t alignment;
    };
    const Case cases[] = {
        {0, -1, "Gain", "0,0,100,20", 1},                                                   // from the title: 100
        {0, -1, "", "0,0,200,20", 0},                                                       // no title: whole frame
        {UTextDisplay::kNoTitle, -1, "Gain", "0,0,200,20", 0},                              //
        {UTextDisplay::kSizeDisplay, -1, "Gain", "0,0,156,20", 1},                          // 200 - (40 + 4)
        {UTextDisplay::kSizeDisplay | UTextDisplay::kBorder, -1, "Gain", "2,2,154,18", 1},  // less 2 x 2
        {UTextDisplay::kSizeDisplay | UTextDisplay::kTitleRight, -1, "Gain", "44,0,200,20", 1},
        {UTextDisplay::kTitleRight, 0, "Gain", "44,0,200,20", 0},  // no width: after the title
        {UTextDisplay::kBorder | UTextDisplay::kLed, 50, "Gain", "0,0,50,19", 0},
    };
    for (const Case& test : cases)
    {
        UTextDisplay* display = add(URect(10, 10, 210, 30), test.options, nullptr, test.name, test.fieldWidth);
        // The size is in the display's own coordinates, so the frame's offset of 10 does not
        // appear in it.
        EXPECT_EQ(describe(display->getSize()), test.field) << test.options << " " << test.name;
        EXPECT_EQ(display->getAlignment(), test.alignment) << test.options << " " << test.name;
    }

    // A size display follows frame width changes with its field.
    UTextDisplay* sized =
        add(URect(10, 10, 210, 30), UTextDisplay::kSizeDisplay | UTextDisplay::kTitleRight, nullptr, "Gain", -1);
    // The frame grows from 200 to 230. The left edge stays at 40 + 4 = 44, so the field takes up
    // the whole gain: 230 - 44 = 186, up from 156.
    sized->setRect(URect(10, 10, 240, 30), false);
    EXPECT_EQ(describe(sized->getSize()), "44,0,230,20");
    EXPECT_EQ(sized->getFieldWidth(), 186);

    // A field width beyond the frame is the frame's.
    UTextDisplay* fixed = add(URect(10, 10, 210, 30), 0, nullptr, "Gain", 50);
    fixed->setFieldWidth(500);
    EXPECT_EQ(describe(fixed->getSize()), "0,0,200,20");

    // Hugging the title keeps the left edge, or the right one with the title
    // on the left.
    UTextDisplay* hugging = add(URect(10, 10, 210, 30), 0, nullptr, "Gain", 60);
    // Field, gap and title need 60 + 4 + 40 = 104 pixels. Keeping the left edge gives 10 + 104 =
    // 114; keeping the right one gives 210 - 104 = 106.
    hugging->sizeToFit();
    EXPECT_EQ(describe(hugging->getRect()), "10,10,114,30");
    UTextDisplay* huggingRight = add(URect(10, 10, 210, 30), UTextDisplay::kTitleRight, nullptr, "Gain", 60);
    huggingRight->sizeToFit();
    EXPECT_EQ(describe(huggingRight->getRect()), "106,10,210,30");
}

// The title is drawn before the field text, so it is entry 0. The field's own text is empty here
// but still makes a drawText call, which is why two entries are expected.
TEST_F(TextDisplayTest, DrawsTitleBesideTheField)
{
    // Left field of 100: the title starts 3 px right of it (frame at x 10).
    UTextDisplay* left = add(URect(10, 10, 210, 30), 0, nullptr, "Gain", -1);
    std::vector<TextColorDevice::Drawn> drawn = drawnBy(left);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Gain");
    EXPECT_EQ(drawn[0].x, 10 + 100 + 3);

    // Title on the left: right-aligned, ending 3 px before the field (plus
    // the border metric).
    UTextDisplay* right = add(URect(10, 10, 210, 30), UTextDisplay::kTitleRight, nullptr, "Gain", 100);
    drawn = drawnBy(right);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Gain");
    // The field takes the last 100 of 200 pixels and so starts at 10 + 100 = 110. Adding the
    // border metric of 2 and taking off the title's 40 and the space of 3 gives 69.
    EXPECT_EQ(drawn[0].x, 10 + 100 + 2 - 40 - 3);
}

// The unit follows the number after one space, and an empty unit adds no space. A disabled value
// still shows its text; it is blanked only if kHideInactive is set as well.
TEST_F(TextDisplayTest, ShowsTextUnitAndHidesInactiveText)
{
    struct Case
    {
        uint32_t options;
        bool enabled;
        const char* unit;
        const char* shown;
    };
    const Case cases[] = {
        {0, true, "dB", "12 dB"},
        {0, true, "", "12"},
        {0, false, "dB", "12 dB"},
        {UTextDisplay::kHideInactive, false, "dB", ""},
        {UTextDisplay::kHideInactive, true, "dB", "12 dB"},
    };
    for (const Case& test : cases)
    {
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
        value->setValue(12);
        value->setEnabled(test.enabled);
        UTextDisplay* display = add(URect(0, 0, 100, 20), test.options, value.get(), nullptr, 0);
        display->setUnit(test.unit);
        std::vector<TextColorDevice::Drawn> drawn = drawnBy(display);
        // There is no title, so one entry is the field. Hidden text still makes a call, with an
        // empty string.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, test.shown) << test.options << " " << test.enabled << " " << test.unit;
    }

    // Without a value the display owns an empty text value that takes text.
    UTextDisplay* free = add(URect(0, 0, 100, 20), 0, nullptr, nullptr, 0);
    EXPECT_TRUE(free->getValue()->isKindOf("UStringValue"));
    // A count of 1 means that the display holds the only reference to the value it made.
    EXPECT_EQ(free->getValue()->getRefCount(), 1);
    free->setText("hello");
    EXPECT_EQ(drawnBy(free)[0].text, "hello");
    // setText has no effect while the value is disabled, so the earlier text stays.
    free->getValue()->setEnabled(false);
    free->setText("ignored");
    EXPECT_EQ(drawnBy(free)[0].text, "hello");
}

// The theme is shared by the whole process, so the test puts its colour back at the end. The
// checks in between are EXPECTs, which do not leave the function on failure, so the restoring code
// is still reached.
TEST_F(TextDisplayTest, DrawsADefaultValueInTheDefaultColour)
{
    // The colour is the current colour theme's.
    UColorTheme* theme = UColorThemeManager::instance().getCurrentTheme();
    // Asked before the item is created below; afterwards the search would succeed in either case
    // and the end of the test could not tell whether to restore the item or remove it.
    const bool hadItem = theme->findItem("datafielddefault", false) != nullptr;
    UColor saved;
    theme->getItemColor(saved, "datafielddefault");
    theme->findItem("datafielddefault", true)->setColor(UColor::UColorFromRGB24(kDefaultColor));
    // The third argument is the default, 50. Both displays share this value, so the option alone
    // makes their colours differ.
    CmRef<UIntDefValue> value = CmRef<UIntDefValue>::adopt(new UIntDefValue(0, 100, 50));
    value->setValue(50);
    UTextDisplay* display = add(URect(0, 0, 100, 20), UTextDisplay::kShowDefault, value.get(), nullptr, 0);
    UTextDisplay* plain = add(URect(0, 0, 100, 20), 0, value.get(), nullptr, 0);

    EXPECT_EQ(drawnBy(display)[0].rgb, kDefaultColor);
    EXPECT_EQ(drawnBy(plain)[0].rgb, kFieldFore);
    // One step off the default is enough to bring back the field colour, even with kShowDefault.
    value->setValue(51);
    EXPECT_EQ(drawnBy(display)[0].rgb, kFieldFore);
    if (hadItem)
        theme->findItem("datafielddefault", false)->setColor(saved);
    else
        theme->removeItem(theme->findItem("datafielddefault", false));
}

// Logs the names and tags of the messages it gets.
class MessageLog : public CmObject
{
public:
    // Each message becomes one line such as "TD Mouse Down 7 control": the name, the tag, and a
    // last word only if the message carries the expected control. Returning 1 marks it as handled.
    int32_t handleMessage(FMessage* message) override
    {
        log.push_back(std::string(message->getName()) + " " + std::to_string(message->getInt("Tag")) +
                      (message->getObject("Control") == control ? " control" : ""));
        return 1;
    }
    std::vector<std::string> log;
    // The display expected as sender. It must be set before the first message, since the
    // comparison is made when the message arrives.
    CmObject* control = nullptr;
};

// A click counts as taken only if the value has a controller and is enabled. Of the three clicks
// just the middle one meets both conditions, so the log must hold exactly one line.
TEST_F(TextDisplayTest, ReportsClicksToAnEnabledValuesControllerAndIgnoresTheWheel)
{
    MessageLog controller;
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    value->setValue(40);
    UTextDisplay* display = add(URect(0, 0, 100, 20), 0, value.get(), nullptr, 0);
    controller.control = display;

    EXPECT_FALSE(display->onMouseDown(FTypes::Point(5, 5)));  // no controller
    value->setController(&controller, 7, false);
    EXPECT_TRUE(display->onMouseDown(FTypes::Point(5, 5)));
    value->setEnabled(false);
    EXPECT_FALSE(display->onMouseDown(FTypes::Point(5, 5)));
    EXPECT_EQ(controller.log, (std::vector<std::string>{"TD Mouse Down 7 control"}));
    // The controller is a local of this test, while the display stays in the fixture's root.
    // Detaching it leaves no pointer to the local in the value.
    value->setController(nullptr, 0, false);

    // Enabled again, so that the wheel is ignored by the display itself and not because the value
    // is inactive. The result 0 says that the message was not handled.
    value->setEnabled(true);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", 3);
    EXPECT_EQ(display->handleMessage(&wheel), 0);
    EXPECT_EQ(value->getValue(), 40);
}

}  // namespace

namespace
{

// Both displays share one value, so a text taken by the wrong one would show up in the check for
// "old". A pack counts as text when it holds a CmString; the one with a number value is refused
// even with the option.
TEST_F(TextDisplayTest, TakesDroppedTextOnlyWithTheOption)
{
    CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue("old"));
    UTextDisplay* refusing = add(URect(0, 0, 100, 20), 0, value.get(), nullptr, 0);
    UTextDisplay* taking = add(URect(0, 0, 100, 20), UTextDisplay::kAcceptsDrops, value.get(), nullptr, 0);
    CmRef<UDragPack> text = CmRef<UDragPack>::adopt(new UDragPack);
    CmRef<CmString> dropped = CmRef<CmString>::adopt(new CmString("dropped"));
    text->add(dropped.get());
    CmRef<UDragPack> other = CmRef<UDragPack>::adopt(new UDragPack);
    CmRef<UIntValue> number = CmRef<UIntValue>::adopt(new UIntValue(0, 10));
    other->add(number.get());

    const FTypes::Point where(5, 5);
    EXPECT_FALSE(refusing->onDragEnter(where, text.get()));
    EXPECT_FALSE(refusing->onDragOver(where, text.get()));
    EXPECT_FALSE(refusing->onDrop(where, text.get()));
    EXPECT_FALSE(taking->onDragEnter(where, other.get()));
    EXPECT_TRUE(taking->onDragEnter(where, text.get()));
    EXPECT_TRUE(taking->onDragOver(where, text.get()));
    EXPECT_TRUE(taking->onDragLeave(where, text.get()));
    // Entering, moving over and leaving accept the pack without touching the value; only the drop
    // writes it.
    EXPECT_EQ(value->getString().compareCString("old"), 0);
    EXPECT_EQ(taking->onDrop(where, text.get()), UView::kDropTaken);
    EXPECT_EQ(value->getString().compareCString("dropped"), 0);
}

}  // namespace
