// The bitmap text display on the recording device: the glyphs of a
// one-row strip are read back into the text they spell, so the tests check
// what is shown (unit, hidden inactive text, middle shortening) and where.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/text/ubitmaptextdisplay.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// One row of 10 x 12 cells: every glyph advances 10 pixels.
constexpr const char* kChars = " .0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZdB";
// The strip is cut into cells of this width, so a glyph's source x divided by it gives the index
// into kChars. A source x of 130 gives 13, the first "B"; the second "B", at index 39, reads back
// as the same letter.
constexpr int32_t kCell = 10;

// Members are initialised in the order they are declared and before the constructor body runs. The
// strip therefore exists when the font is made from it, and the root and device exist when the
// body joins them.
class BitmapTextDisplayTest : public ::testing::Test
{
protected:
    BitmapTextDisplayTest() { root->setDrawDevice(device.get()); }

    // The display goes into the root and the pointer is handed back for the test to work on. A
    // test that takes the display out of the root again has to release it itself.
    UBitmapTextDisplay* add(int32_t width, uint32_t options, UValue* value, const char* text = nullptr)
    {
        UBitmapTextDisplay* display = new UBitmapTextDisplay(URect(0, 0, width, 12), options, value, font.get(), text,
                                                             UDrawDevice::kAlignLeft | UDrawDevice::kAlignTop);
        root->addChild(display);
        return display;
    }
    // The text the glyphs drawn for the display spell, and the left edge of
    // the first.
    std::string shown(UView* display, int32_t* left = nullptr)
    {
        // Clearing first leaves the calls of this one draw in the device, so a test can also look
        // at the fills after calling this.
        device->clearCalls();
        root->drawChild(display, display->getFrameBounds());
        std::string text;
        for (const RecordingDrawDevice::Call& call : device->callsNamed("drawBitmap"))
        {
            // The text is empty for the first glyph alone, so later glyphs don't overwrite the
            // edge. If no glyph is drawn, the caller's value stays as it was.
            if (text.empty() && left)
                *left = call.arguments[4];
            text += kChars[call.arguments[0] / kCell];
        }
        return text;
    }

    // kChars has 40 characters, which makes the strip 400 pixels wide. Adding a character widens
    // the strip by itself, and the font gets the same count.
    CmRef<UBitmap> strip = CmRef<UBitmap>::adopt(new UBitmap(UPoint(int32_t(std::strlen(kChars)) * kCell, 12)));
    CmRef<UBitmapFont> font =
        CmRef<UBitmapFont>::adopt(UBitmapFont::create(strip.get(), kChars, int32_t(std::strlen(kChars)), 0, 1));
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
};

}  // namespace

TEST_F(BitmapTextDisplayTest, FitTextCutsTheMiddleUntilACandidateIsNarrower)
{
    // No value or text is needed here: fitText works on the string passed to it and takes the
    // glyph widths from the display's font.
    UBitmapTextDisplay* display = add(100, 0, nullptr);
    struct Case
    {
        const char* text;
        int32_t width;
        // True doesn't mean that the text was shortened. It is also expected when the text already
        // fits, and at width 30, where no candidate is narrower and the text stays whole.
        bool answer;
        const char* result;
    };
    // "ABCDEFGHIJKL" is 120 pixels; its candidates measure 110, 90, 70, 50
    // and 30.
    const Case cases[] = {
        {"ABCDEFGHIJKL", 200, true, "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKL", 120, true, "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKL", 119, true, "ABCD...IJKL"},
        {"ABCDEFGHIJKL", 110, true, "ABC...JKL"},
        {"ABCDEFGHIJKL", 90, true, "AB...KL"},
        {"ABCDEFGHIJKL", 70, true, "A...L"},
        {"ABCDEFGHIJKL", 50, true, "..."},
        {"ABCDEFGHIJKL", 30, true, "ABCDEFGHIJKL"},
        {"ABCDEFG", 5, false, "ABCDEFG"},
        {"ABCDEFGHI", 85, true, "AB...GHI"},
        {"ABCDEFGH", 0, true, "ABCDEFGH"},
    };
    // A candidate has to be narrower than the width, not equal to it. At 119 the 110-pixel
    // "ABCD...IJKL" is taken, but at 110 it is passed over for the 90-pixel "ABC...JKL". The
    // untouched text may fill the width exactly, as at 120. With an odd length the tail gets the
    // extra character: "ABCDEFGHI" becomes "AB...GHI", 80 pixels in 85.
    for (const Case& test : cases)
    {
        // fitText changes the string in place, so each case starts from a fresh copy of its text.
        FString text;
        text.assignCString(test.text);
        EXPECT_EQ(display->fitText(text, URect(0, 0, test.width, 12)), test.answer) << test.text << test.width;
        EXPECT_STREQ(text.text(), test.result) << test.text << " in " << test.width;
    }
}

TEST_F(BitmapTextDisplayTest, ShowsTheValueWithItsUnitAndFitsBoth)
{
    struct Case
    {
        uint32_t options;
        bool enabled;
        const char* unit;
        int32_t width;
        const char* shown;
    };
    // A non-empty unit follows the number after a space, and an empty one adds no space. Being
    // disabled hides the text only together with kHideInactive. In 125 pixels the number and unit
    // are shortened as one string of 13 characters: 4 in front, 3 dots and 5 behind make 120
    // pixels.
    const Case cases[] = {
        {0, true, "dB", 100, "12 dB"},
        {0, true, "", 100, "12"},
        {0, false, "dB", 100, "12 dB"},
        {UTextDisplay::kHideInactive, false, "dB", 100, ""},
        {UTextDisplay::kHideInactive, true, "dB", 100, "12 dB"},
        // Fitting counts the unit: 1234567890 dB is 130 pixels.
        {UTextDisplay::kFitString, true, "dB", 125, "1234...90 dB"},
        {UTextDisplay::kFitString, true, "dB", 130, "1234567890 dB"},
    };
    for (const Case& test : cases)
    {
        // The upper limit has to lie above 1234567890, the ten-digit number the fitting cases set.
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 2000000000));
        value->setValue(test.options & UTextDisplay::kFitString ? 1234567890 : 12);
        value->setEnabled(test.enabled);
        UBitmapTextDisplay* display = add(test.width, test.options, value.get());
        display->setUnit(test.unit);
        EXPECT_EQ(shown(display), test.shown) << test.options << " " << test.enabled << " " << test.unit;
        // Taking the display out of the root leaves a reference with the test, which is given up
        // on the next line. The next case then draws in a root without leftovers.
        root->removeChild(display);
        display->release();
    }
}

TEST_F(BitmapTextDisplayTest, PlacesTextByItsAlignmentOverItsOwnBackground)
{
    // Without a value the display keeps the text in a string value of its own.
    UBitmapTextDisplay* display = add(100, 0, nullptr, "AB");
    EXPECT_TRUE(display->getValue()->isKindOf("UStringValue"));
    EXPECT_STREQ(display->getClassName(), "UBitmapTextDisplay");
    EXPECT_TRUE(display->isKindOf("UTextDisplay"));
    // An impossible edge to start with, so that a draw which sets nothing can't pass for one at 0.
    int32_t left = -1;
    EXPECT_EQ(shown(display, &left), "AB");
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(device->callsNamed("fillRect").empty());

    display->setAlignment(UDrawDevice::kAlignRight | UDrawDevice::kAlignTop);
    display->setBrush(UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x203040)));
    EXPECT_EQ(shown(display, &left), "AB");
    // "AB" is two glyphs of 10 pixels, so right-aligned in 100 it starts at 80.
    EXPECT_EQ(left, 100 - 20);
    // The calls were cleared before this draw, so the single fill belongs to the new brush. It
    // covers the whole frame, not just the area under the text.
    const std::vector<RecordingDrawDevice::Call> fills = device->callsNamed("fillRect");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].arguments, (std::vector<int32_t>{0, 0, 100, 12}));
    // The background goes under the glyphs.
    for (const RecordingDrawDevice::Call& call : device->getCalls())
        if (call.name == "fillRect" || call.name == "drawBitmap")
        {
            // The loop stops at the first call of either kind, so this checks which of the two
            // came first and nothing after it.
            EXPECT_EQ(call.name, "fillRect");
            break;
        }

    // A clone shares the font and shows the same.
    const int32_t before = font->getRefCount();
    // The clone must add exactly one reference to the font, which shows that it holds the same
    // font object and didn't build another.
    UBitmapTextDisplay* copy = cmCast<UBitmapTextDisplay>(display->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(font->getRefCount(), before + 1);
    root->addChild(copy);
    EXPECT_EQ(shown(copy, &left), "AB");
    EXPECT_EQ(left, 100 - 20);
    // The device was cleared for the copy's draw, so this fill is the copy's own: the brush was
    // carried over as well as the alignment.
    EXPECT_EQ(device->callsNamed("fillRect").size(), 1u);

    // Without a font nothing is drawn.
    UBitmapTextDisplay* bare = new UBitmapTextDisplay;
    root->addChild(bare);
    // The frame is given a real size so that the missing font, and not an empty area, is the
    // reason for the empty result.
    bare->setRect(URect(0, 0, 50, 12), false);
    EXPECT_EQ(shown(bare), "");
}
