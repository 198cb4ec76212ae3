// Bitmap fonts on the recording device: which cell of the strip each byte
// draws, where it lands, how far it advances, how text is placed in a
// rectangle, and fonts whose strip gives no usable cells.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

CmRef<UBitmap> makeStrip(int32_t width, int32_t height)
{
    return CmRef<UBitmap>::adopt(new UBitmap(UPoint(width, height)));
}

CmRef<UBitmapFont> makeFont(UBitmap* strip, const char* set, int32_t columns, int32_t givenWidth,
                            int32_t orientation = UBitmapFont::kLeftToRight)
{
    return CmRef<UBitmapFont>::adopt(UBitmapFont::create(strip, set, columns, givenWidth, orientation));
}

// One glyph drawn: the strip rectangle and the destination.
struct Glyph
{
    std::vector<int32_t> source;
    std::vector<int32_t> destination;
};

std::vector<Glyph> drawnGlyphs(const RecordingDrawDevice& device)
{
    std::vector<Glyph> glyphs;
    for (const RecordingDrawDevice::Call& call : device.callsNamed("drawBitmap"))
    {
        EXPECT_EQ(call.arguments.size(), 9u);
        EXPECT_EQ(call.arguments[8], 4);
        glyphs.push_back({{call.arguments.begin(), call.arguments.begin() + 4},
                          {call.arguments.begin() + 4, call.arguments.begin() + 8}});
    }
    return glyphs;
}

using Rect4 = std::vector<int32_t>;

// A strip whose size changes after a font was laid out over it.
class ShrinkingBitmap : public UBitmap
{
public:
    using UBitmap::UBitmap;
    void shrink(const UPoint& newSize) { size = newSize; }
};

}  // namespace

TEST(BitmapFont, CharacterSetsMapEveryByteToItsLastPosition)
{
    CmRef<UBitmap> strip = makeStrip(160, 140);
    struct Case
    {
        const char* set;
        uint8_t byte;
        int32_t glyph;
    };
    const Case cases[] = {
        {"standard", ' ', 0},    {"standard", '~', 94},   {"standard", '?', 31},   {"standard", 0xC4, -1},
        {"standard", 0x7F, -1},  {"extended", '?', 204},  {"extended", '-', 175},  {"extended", '"', 176},
        {"extended", '\'', 177}, {"extended", 0xC4, 163}, {"extended", 0xFB, 215}, {"extended", 0x99, 137},
        {"extended", 'A', 33},   {"capitals", 'A', 0},    {"capitals", 'Z', 25},   {"capitals", 'a', -1},
        {"0123456789", '5', 5},  {"0123456789", 'A', -1}, {"abca", 'a', 3},        {"Standard", 'S', 0},
    };
    for (const Case& test : cases)
    {
        CmRef<UBitmapFont> font = makeFont(strip.get(), test.set, 16, 0);
        EXPECT_EQ(font->getGlyph(test.byte), test.glyph) << test.set << " byte " << int(test.byte);
    }

    // The question mark of the extended set is drawn from cell 204 (row 12,
    // column 12 of a 16-column grid of 10 x 10 cells), not from cell 31.
    CmRef<UBitmapFont> extended = makeFont(strip.get(), "extended", 16, 0);
    ASSERT_EQ(extended->getCellWidth(), 10);
    ASSERT_EQ(extended->getCellHeight(), 10);
    RecordingDrawDevice device;
    extended->drawText("?", device, UPoint(0, 0), 4);
    const std::vector<Glyph> glyphs = drawnGlyphs(device);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].source, (Rect4{120, 120, 130, 130}));
}

TEST(BitmapFont, CreateChoosesTheOrientationAndItsCellsFromTheStrip)
{
    // 26 capitals in 13 columns: 2 rows.
    CmRef<UBitmap> strip = makeStrip(40, 208);
    struct Case
    {
        int32_t bits;
        const char* className;
        int32_t cellWidth, cellHeight;
    };
    const Case cases[] = {
        {0, "UBitmapFontLR", 40 / 13, 208 / 2},  {1, "UBitmapFontLR", 40 / 13, 208 / 2},
        {2, "UBitmapFontLR", 40 / 13, 208 / 2},  {9, "UBitmapFontLR", 40 / 13, 208 / 2},
        {12, "UBitmapFontLR", 40 / 13, 208 / 2}, {8, "UBitmapFontBT", 208 / 13, 40 / 2},
    };
    for (const Case& test : cases)
    {
        CmRef<UBitmapFont> font = makeFont(strip.get(), "capitals", 13, 0, test.bits);
        EXPECT_STREQ(font->getClassName(), test.className) << test.bits;
        EXPECT_TRUE(font->isKindOf("UBitmapFont"));
        EXPECT_EQ(font->getCellWidth(), test.cellWidth) << test.bits;
        EXPECT_EQ(font->getCellHeight(), test.cellHeight) << test.bits;
        EXPECT_EQ(font->getSize(), test.cellHeight) << test.bits;
        EXPECT_EQ(font->getScaledCellWidth(), test.cellWidth) << test.bits;

        // A clone is a font of the same class with its own strip reference
        // and the same tables.
        font->setSize(2 * test.cellHeight);
        font->setCharWidth('C', 1);
        const int32_t before = strip->getRefCount();
        CmRef<UBitmapFont> copy = CmRef<UBitmapFont>::adopt(cmCast<UBitmapFont>(font->clone()));
        ASSERT_TRUE(copy);
        EXPECT_STREQ(copy->getClassName(), test.className);
        EXPECT_EQ(strip->getRefCount(), before + 1);
        EXPECT_EQ(copy->getSize(), 2 * test.cellHeight);
        EXPECT_EQ(copy->getGlyph('Z'), 25);
        EXPECT_EQ(copy->getTextWidth("CC"), font->getTextWidth("CC"));
    }

    // The standard font answers as a left-to-right one.
    UBitmapStandardFont standard(strip.get(), 19);
    EXPECT_STREQ(standard.getClassName(), "UBitmapFontLR");
    EXPECT_EQ(standard.getGlyph('~'), 94);
    EXPECT_EQ(standard.getCharWidth('A'), standard.getCellWidth());
}

TEST(BitmapFont, AdvancesFollowTheWidthTableScaledToTheSize)
{
    // 95 standard characters in 10 columns: 10 rows of 10 x 20 cells.
    CmRef<UBitmap> strip = makeStrip(100, 200);
    struct Case
    {
        int32_t givenWidth;
        int32_t size;  // 0: the natural size
        const char* text;
        int32_t width;
    };
    const Case cases[] = {
        {0, 0, "AB", 20}, {-4, 0, "AB", 20}, {7, 0, "AB", 14},  {7, 40, "AB", 28},
        {7, 10, "AB", 7}, {0, 0, "", 0},     {7, 0, "\x01", 7}, {0, 30, "x y", 45},
    };
    for (const Case& test : cases)
    {
        CmRef<UBitmapFont> font = makeFont(strip.get(), "standard", 10, test.givenWidth);
        if (test.size)
            font->setSize(test.size);
        EXPECT_EQ(font->getTextWidth(test.text), test.width) << test.givenWidth << " " << test.size;
    }

    CmRef<UBitmapFont> font = makeFont(strip.get(), "standard", 10, 0);
    font->setCharWidthFactor('i', 0.45f);
    font->setCharWidth('m', 13);
    EXPECT_EQ(font->getTextWidth("im"), 4 + 13);

    // At the natural size each glyph is the left w pixels of its cell and
    // the next one starts where it ends; an unmapped byte advances by the
    // cell width without drawing.
    RecordingDrawDevice device;
    font->drawText("im\x01!", device, UPoint(5, 3), 4);
    const std::vector<Glyph> glyphs = drawnGlyphs(device);
    ASSERT_EQ(glyphs.size(), 3u);
    const int32_t i = 'i' - ' ', m = 'm' - ' ';
    EXPECT_EQ(glyphs[0].source, (Rect4{(i % 10) * 10, (i / 10) * 20, (i % 10) * 10 + 4, (i / 10) * 20 + 20}));
    EXPECT_EQ(glyphs[0].destination, (Rect4{5, 3, 9, 23}));
    EXPECT_EQ(glyphs[1].source, (Rect4{(m % 10) * 10, (m / 10) * 20, (m % 10) * 10 + 13, (m / 10) * 20 + 20}));
    EXPECT_EQ(glyphs[1].destination, (Rect4{9, 3, 22, 23}));
    EXPECT_EQ(glyphs[2].source, (Rect4{10, 0, 20, 20}));
    EXPECT_EQ(glyphs[2].destination, (Rect4{32, 3, 42, 23}));

    // Twice the size doubles every destination and advance.
    font->setSize(40);
    device.clearCalls();
    font->drawText("i!", device, UPoint(0, 0), 4);
    const std::vector<Glyph> large = drawnGlyphs(device);
    ASSERT_EQ(large.size(), 2u);
    EXPECT_EQ(large[0].destination, (Rect4{0, 0, 8, 40}));
    EXPECT_EQ(large[1].destination, (Rect4{8, 0, 28, 40}));
}

TEST(BitmapFont, ClippedGlyphsAdvanceAndGlyphsAreReadOnlyInsideTheStrip)
{
    // "ABC" in one row of three 10 x 20 cells; every advance 15.
    CmRef<ShrinkingBitmap> strip = CmRef<ShrinkingBitmap>::adopt(new ShrinkingBitmap(UPoint(30, 20)));
    CmRef<UBitmapFont> font = makeFont(strip.get(), "ABC", 3, 15);
    RecordingDrawDevice device;
    device.setClipRect(URect(16, 0, 40, 100));
    font->drawText("ABC", device, UPoint(0, 0), 4);
    const std::vector<Glyph> glyphs = drawnGlyphs(device);
    // A (0..15) lies wholly left of the clip and is skipped; B (15..30)
    // reaches into it and reads into C's cell; C's 15 pixels would pass the
    // strip's right edge and stop there.
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].source, (Rect4{10, 0, 25, 20}));
    EXPECT_EQ(glyphs[0].destination, (Rect4{15, 0, 30, 20}));
    EXPECT_EQ(glyphs[1].source, (Rect4{20, 0, 30, 20}));
    EXPECT_EQ(glyphs[1].destination, (Rect4{30, 0, 40, 20}));

    // A strip that shrank after the font was made: C's cell now lies outside
    // it and is skipped, still advancing; a zero size draws nothing at all.
    strip->shrink(UPoint(25, 20));
    device.clearCalls();
    device.setClipRect(URect(0, 0, 100, 100));
    font->drawText("CBA", device, UPoint(0, 0), 4);
    const std::vector<Glyph> shrunk = drawnGlyphs(device);
    ASSERT_EQ(shrunk.size(), 2u);
    EXPECT_EQ(shrunk[0].source, (Rect4{10, 0, 25, 20}));
    EXPECT_EQ(shrunk[0].destination, (Rect4{15, 0, 30, 20}));
    font->setSize(0);
    device.clearCalls();
    font->drawText("AB", device, UPoint(0, 0), 4);
    EXPECT_TRUE(device.callsNamed("drawBitmap").empty());
}

TEST(BitmapFont, BottomToTopGlyphsRunUpwardFromTheStripsBottom)
{
    // Capitals in 13 columns, turned: grid rows are strip columns of 10 from
    // the left, cells of 8 run up from the bottom of a 104-pixel strip.
    CmRef<UBitmap> strip = makeStrip(20, 104);
    CmRef<UBitmapFont> font = makeFont(strip.get(), "capitals", 13, 6, UBitmapFont::kBottomToTop);
    ASSERT_EQ(font->getCellWidth(), 8);
    ASSERT_EQ(font->getCellHeight(), 10);
    RecordingDrawDevice device;
    font->drawText("BN-A", device, UPoint(4, 100), 4);
    const std::vector<Glyph> glyphs = drawnGlyphs(device);
    ASSERT_EQ(glyphs.size(), 3u);
    // B: row 0, column 1, the bottom 6 pixels of its cell.
    EXPECT_EQ(glyphs[0].source, (Rect4{0, 90, 10, 96}));
    EXPECT_EQ(glyphs[0].destination, (Rect4{4, 94, 14, 100}));
    // N: row 1, column 0.
    EXPECT_EQ(glyphs[1].source, (Rect4{10, 98, 20, 104}));
    EXPECT_EQ(glyphs[1].destination, (Rect4{4, 88, 14, 94}));
    // "-" is unmapped: one scaled cell width (8) up without drawing.
    EXPECT_EQ(glyphs[2].source, (Rect4{0, 98, 10, 104}));
    EXPECT_EQ(glyphs[2].destination, (Rect4{4, 74, 14, 80}));
}

TEST(BitmapFont, TextIsPlacedInTheRectByTheAlignmentWord)
{
    // Every glyph 10 wide: "ABCD" measures 40; cells 10 x 20, so size 20.
    CmRef<UBitmap> across = makeStrip(260, 20);
    CmRef<UBitmap> upward = makeStrip(20, 260);
    struct Case
    {
        int32_t orientation;
        int32_t alignment;
        int32_t inset;
        int32_t left, bottom;  // of the first glyph's destination
    };
    // Left to right: rect (10, 20, 110, 60); bottom to top: rect (10, 20,
    // 60, 120), the first glyph's bottom is the start of the text.
    const Case cases[] = {
        {UBitmapFont::kLeftToRight, 0x11, 3, 13, 40},          {UBitmapFont::kLeftToRight, 0x12, 3, 10 + 57, 40},
        {UBitmapFont::kLeftToRight, 0x00, 3, 40, 50},          {UBitmapFont::kLeftToRight, 0x23, 3, 40, 60},
        {UBitmapFont::kLeftToRight, 0x1F, 0, 40, 40},          {UBitmapFont::kBottomToTop, 0x11, 3, 10, 117},
        {UBitmapFont::kBottomToTop, 0x22, 3, 40, 20 + 40 + 3}, {UBitmapFont::kBottomToTop, 0x00, 3, 25, 120 - 30},
        {UBitmapFont::kBottomToTop, 0x31, 0, 25, 120},
    };
    for (const Case& test : cases)
    {
        const bool turned = test.orientation == UBitmapFont::kBottomToTop;
        CmRef<UBitmapFont> font = makeFont(turned ? upward.get() : across.get(), "capitals", 26, 0, test.orientation);
        ASSERT_EQ(font->getTextWidth("ABCD"), 40);
        RecordingDrawDevice device;
        font->drawTextInRect("ABCD", device, turned ? URect(10, 20, 60, 120) : URect(10, 20, 110, 60), test.alignment,
                             test.inset, 4);
        const std::vector<Glyph> glyphs = drawnGlyphs(device);
        ASSERT_EQ(glyphs.size(), 4u) << test.alignment;
        EXPECT_EQ(glyphs[0].destination[0], test.left) << turned << " " << test.alignment;
        EXPECT_EQ(glyphs[0].destination[3], test.bottom) << turned << " " << test.alignment;
    }
}

TEST(BitmapFont, FontsWithoutUsableCellsMeasureZeroAndDrawNothing)
{
    CmRef<UBitmap> grid = makeStrip(100, 200);
    CmRef<UBitmap> empty = makeStrip(0, 0);
    CmRef<UBitmap> narrow = makeStrip(5, 200);  // fewer pixels than columns
    CmRef<UBitmap> flat = makeStrip(100, 3);    // fewer pixels than rows
    struct Case
    {
        UBitmap* strip;
        const char* set;
        int32_t columns;
        const char* what;
    };
    const Case cases[] = {
        {grid.get(), "standard", 0, "no columns"},
        {grid.get(), "standard", -3, "negative columns"},
        {empty.get(), "standard", 10, "empty strip"},
        {nullptr, "standard", 10, "no strip"},
        {grid.get(), "", 10, "empty set"},
        {narrow.get(), "standard", 10, "strip narrower than the grid"},
        {flat.get(), "standard", 10, "strip lower than the grid"},
    };
    for (const Case& test : cases)
        for (int32_t orientation : {UBitmapFont::kLeftToRight, UBitmapFont::kBottomToTop})
        {
            const bool turned = orientation == UBitmapFont::kBottomToTop;
            UBitmap* strip = test.strip;
            CmRef<UBitmap> turnedStrip;
            if (turned && strip)
            {
                turnedStrip = makeStrip(strip->getHeight(), strip->getWidth());
                strip = turnedStrip.get();
            }
            CmRef<UBitmapFont> font = makeFont(strip, test.set, test.columns, 7, orientation);
            EXPECT_FALSE(font->isUsable()) << test.what;
            EXPECT_EQ(font->getTextWidth("ABC"), 0) << test.what;
            font->setSize(40);
            EXPECT_EQ(font->getScaledCellWidth(), 0) << test.what;
            RecordingDrawDevice device;
            font->drawText("ABC", device, UPoint(0, 0), 4);
            font->drawTextInRect("ABC", device, URect(0, 0, 100, 100), 0, 0, 4);
            EXPECT_TRUE(device.callsNamed("drawBitmap").empty()) << test.what << " " << turned;
        }
}
