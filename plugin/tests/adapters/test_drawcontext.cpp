// The classic drawing context: rectangles put in order, colours with their
// alpha factors, line style, the font-id table, the brush kept around a
// point, coordinates of a view's parent, the offscreen copy and bitmaps by
// number.

#include <gtest/gtest.h>

#include "gui/bitmaps/udibitmap.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufontdesc.h"
#include "gui/fonts/ufonttable.h"
#include "platform/graphics/platformpixels.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/coffscreencontext.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

// A context drawing on a recording device.
class RecordingContext : public CDrawContext
{
public:
    // Takes a further reference instead of adopting one, because the recorder is a local of the
    // test. The recorder must be declared before the context, so that the context is destroyed
    // first.
    explicit RecordingContext(RecordingDrawDevice* recorder) { device = CmRef<UDrawDevice>::retain(recorder); }
};

// The cast is unchecked, so the bitmap must really be a UDIBitmap, and x and y must lie inside it.
uint32_t pixelOf(UBitmap* bitmap, int32_t x, int32_t y)
{
    auto* pixels = static_cast<UDIBitmap*>(bitmap);
    return PlatformPixels::read(pixels->getRow(y), x);
}

// Red or white within one step per component (the colour's 16-bit form
// rounds on its way to the pixels).
bool near(uint32_t pixel, uint8_t red, uint8_t green, uint8_t blue)
{
    // Subtracts the smaller from the larger, so the order of the two does not matter: 254 passes
    // against 255, 253 does not.
    auto close = [](uint8_t a, uint8_t b) { return (a > b ? a - b : b - a) <= 1; };
    // Alpha gets no tolerance; only the colour components may be one step off.
    return PlatformPixels::alphaOf(pixel) == 255 && close(PlatformPixels::redOf(pixel), red) &&
           close(PlatformPixels::greenOf(pixel), green) && close(PlatformPixels::blueOf(pixel), blue);
}
bool isRed(uint32_t pixel)
{
    return near(pixel, 255, 0, 0);
}
bool isWhite(uint32_t pixel)
{
    return near(pixel, 255, 255, 255);
}

TEST(CDrawContextState, RectanglesAreOrderedAndColoursCarryTheirAlphaApart)
{
    RecordingDrawDevice recorder;
    RecordingContext context(&recorder);
    // Both pairs come in reversed. Sorting each axis on its own turns 30, 40, 10, 20 into 10, 20,
    // 30, 40.
    context.fillRect(CRect(30, 40, 10, 20));
    // Only the vertical pair is reversed here, so swapping the two corners as a whole would give a
    // wrong rectangle.
    context.frameRect(CRect(10, 40, 30, 20));
    ASSERT_EQ(recorder.callsNamed("fillRect").size(), 1u);
    EXPECT_EQ(recorder.callsNamed("fillRect")[0].arguments, (std::vector<int32_t>{10, 20, 30, 40}));
    EXPECT_EQ(recorder.callsNamed("frameRect")[0].arguments, (std::vector<int32_t>{10, 20, 30, 40}));

    // The alpha 128 becomes the pen's factor 128/255 and the pen's colour keeps only the RGB part.
    // The getter therefore answers alpha 255, not the 128 that was set.
    context.setFrameColor({255, 0, 0, 128});
    EXPECT_EQ(recorder.getPen().getColor().getRGB24(), 0xFF0000u);
    EXPECT_FLOAT_EQ(recorder.getPen().getAlpha(), 128.0f / 255.0f);
    EXPECT_EQ(context.getFrameColor(), (CRgbaColor{255, 0, 0, 255}));
    // 51/255 is 0.2, which lands in the brush's own alpha.
    context.setFillColor({0, 0, 255, 51});
    EXPECT_FLOAT_EQ(recorder.getBrush().getAlpha(), 0.2f);
    EXPECT_EQ(context.getFillColor(), colorBlue);
    // For text the alpha factor is kept in the font's scale, so alpha 0 gives scale 0.0 while the
    // colour stays green.
    context.setFontColor({0, 255, 0, 0});
    EXPECT_FLOAT_EQ(recorder.getFont().getScale(), 0.0f);
    EXPECT_EQ(context.getFontColor(), colorGreen);

    const struct
    {
        int32_t style;
        int16_t penStyle;
        int32_t answer;
    } styles[] = {{1, 2, 1}, {0, 0, 0}, {2, 0, 0}, {-1, 0, 0}};
    // All rows use one context, so style 0 after style 1 has to bring the pen back from 2 to 0.
    // The numbers 2 and -1 leave both pen style and answer at 0.
    for (const auto& s : styles)
    {
        context.setLineStyle(s.style);
        EXPECT_EQ(recorder.getPen().getStyle(), s.penStyle) << s.style;
        EXPECT_EQ(context.getLineStyle(), s.answer) << s.style;
    }
}

TEST(CDrawContextState, DrawPointLeavesTheBrushColourWithFullAlphaAndNoAntialiasing)
{
    RecordingDrawDevice recorder;
    RecordingContext context(&recorder);
    UBrush brush = UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x123456));
    brush.setMode(3);
    brush.setAlpha(0.5f);
    brush.setAntialiased(true);
    // Set on the device directly, so that drawPoint finds a brush whose mode, alpha and
    // antialiasing the context did not choose.
    recorder.setBrush(brush);
    context.drawPoint(UPoint(4, 5), colorRed);
    // A point is a fill of one pixel: 4, 5 to 5, 6, with right and bottom one past the point.
    EXPECT_EQ(recorder.callsNamed("fillRect").back().arguments, (std::vector<int32_t>{4, 5, 5, 6}));
    // Colour and mode come back after the point, but alpha 0.5 becomes 1.0 and antialiasing goes
    // off. Callers that need either must set it again.
    EXPECT_EQ(recorder.getBrush().getColor().getRGB24(), 0x123456u);
    EXPECT_EQ(recorder.getBrush().getMode(), 3);
    EXPECT_FLOAT_EQ(recorder.getBrush().getAlpha(), 1.0f);
    EXPECT_FALSE(recorder.getBrush().isAntialiased());
}

TEST(CDrawContextState, FontIdsSelectTheTableFamilyAndSizeAndKeepTheTextColour)
{
    // The table answers the name Helvetica with a font whose own name contains Liberation Sans, so
    // the rows below compare with getName() and not with the name asked for.
    UFontDesc* helvetica = UFontTable::instance()->findFont("Helvetica");
    ASSERT_NE(helvetica, nullptr);
    EXPECT_NE(std::string(helvetica->getName()).find("Liberation Sans"), std::string::npos);
    RecordingDrawDevice recorder;
    RecordingContext context(&recorder);
    UFont start = UFont::UFontCopy(recorder.getFont());
    // An unusual size, so that a row expecting 31 can only have kept the font that was there
    // before.
    start.setSize(31);
    start.setColor(UColor::UColorFromRGB24(0x00FF00));
    recorder.setFont(start);
    const std::string startName = start.getName() ? start.getName() : "";
    const struct
    {
        int32_t id, size, style;
        std::string family;
        int32_t points;
    } cases[] = {
        {3, 0, 0, startName, 31},
        {7, 0, 0, helvetica->getName(), 18},
        {7, 24, 1, helvetica->getName(), 24},
        {9, 0, 0, helvetica->getName(), 12},
        {3, 0, 2, helvetica->getName(), 12},
    };
    // The rows depend on their order. Id 3 with size 0 keeps the family and size in force: 31 in
    // the first row, but 12 in the last, left by id 9. Ids 7 and 9 with size 0 take 18 and 12,
    // while an explicit 24 wins over the 18.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.id << "/" << c.size);
        context.setFont(c.id, c.size, c.style);
        const UFont& font = recorder.getFont();
        // The name may be null, and building a std::string from null is undefined.
        EXPECT_EQ(std::string(font.getName() ? font.getName() : ""), c.family);
        EXPECT_EQ(font.getSize(), c.points);
        EXPECT_EQ(font.getStyle(), c.style);
        EXPECT_EQ(font.getColor().getRGB24(), 0x00FF00u);
        EXPECT_EQ(context.getFontId(), c.id);
    }
}

TEST(COffscreenContextDrawing, FillsInOrderAndCopiesWithTheEarlierColourGone)
{
    COffscreenContext offscreen(nullptr, 40, 50, colorWhite);
    offscreen.setFillColor(colorRed);
    offscreen.fillRect(CRect(30, 40, 10, 20));
    COffscreenContext target(nullptr, 40, 50, colorWhite);
    // The receiver is the source and the first argument the destination: the red pixels go from
    // offscreen to target.
    offscreen.copyFrom(&target, CRect(0, 0, 40, 50), UPoint(0, 0));
    EXPECT_NE(offscreen.getFillColor(), colorRed) << "the new offscreen starts with the default brush";

    target.copyFrom(nullptr, CRect(0, 0, 0, 0), UPoint(0, 0));  // hands target's pixels to its bitmap
    UBitmap* pixels = target.getBitmap();
    // The sorted rectangle covers x 10 to 29 and y 20 to 39. The first two pixels are its extreme
    // corners, the last two lie just outside, which shows that right and bottom are exclusive.
    EXPECT_TRUE(isRed(pixelOf(pixels, 10, 20)));
    EXPECT_TRUE(isRed(pixelOf(pixels, 29, 39)));
    EXPECT_TRUE(isWhite(pixelOf(pixels, 30, 40)));
    EXPECT_TRUE(isWhite(pixelOf(pixels, 9, 19)));
}

TEST(CBitmapLookup, ANumberWithoutSkinBitmapStillGivesABitmapAndAnUnknownNameNone)
{
    // adopt takes over the reference createFromId hands out, so the bitmap is released when the
    // test ends.
    CmRef<CBitmap> numbered = CmRef<CBitmap>::adopt(CBitmap::createFromId(1234));
    ASSERT_TRUE(numbered);
    EXPECT_NE(numbered->getBitmap(), nullptr);
    EXPECT_EQ(CBitmap::create("no such bitmap"), nullptr);
}

}  // namespace
