// The physical draw device on a cairo context: exact pixels with
// antialiasing off, what the state cache sends, and line clipping.

#include <gtest/gtest.h>

#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/umeasuringdevice.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/fonts/ufontmetrics.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"

namespace
{

// A device on a watching context over its own bitmap, set up as a subclass
// must: flipped, base level saved, its own state cache.
class SpyDevice : public UPhysicalDrawDevice
{
public:
    // Moving by the height and then scaling y by -1 turns y into height - y, so 0 at the top of
    // the device lands on 60 in the context. This has to be in place before the state is saved,
    // because the saved level is the base the device works from. The final clear drops these
    // set-up calls from the record, so a test sees only what the device sends.
    explicit SpyDevice(int32_t width = 100, int32_t height = 60)
        : target(new UDIBitmap(UPoint(width, height), 32)), spy(*target)
    {
        spy.translate(0, float(height));
        spy.scale(1, -1);
        spy.saveGState();
        setContext(&spy);
        setStateCache(&cache);
        spy.clear();
    }
    ~SpyDevice() override
    {
        // The context is a member and is destroyed before the base class part, so the device must
        // let go of it here.
        setContext(nullptr);
        target->release();
    }

    // Members are initialised in the order of declaration: the bitmap must come before the context
    // that is built on it.
    UDIBitmap* target;
    SpyContext spy;
    UDrawStateCache cache;
};

// The bitmap is declared before the device that takes its address, so it is made first and
// destroyed last.
struct BitmapDevice
{
    BitmapDevice() : bitmap(UPoint(60, 40), 32), device(&bitmap) { device.setBrushNamedColor(UColor::kBlack); }
    UDIBitmap bitmap;
    UOffscreen device;
};

}  // namespace

TEST(PhysicalDrawDevice, FillsAndFramesCoverExactlyTheirPixels)
{
    {
        // The right and bottom edges are exclusive: 10 to 20 by 10 to 15 gives 10 x 5 = 50 pixels.
        BitmapDevice d;
        d.device.fillRect(URect(10, 10, 20, 15));
        const PaintedArea area = paintedArea(d.bitmap);
        EXPECT_EQ(area.left, 10);
        EXPECT_EQ(area.top, 10);
        EXPECT_EQ(area.right, 20);
        EXPECT_EQ(area.bottom, 15);
        EXPECT_EQ(area.count, 50);
        EXPECT_EQ(pixelAt(d.bitmap, 10, 10), PlatformPixels::make(255, 0, 0, 0));
    }
    {
        BitmapDevice d;
        d.device.frameRect(URect(0, 0, 10, 10));
        const PaintedArea area = paintedArea(d.bitmap);
        EXPECT_EQ(area.right, 10);
        EXPECT_EQ(area.bottom, 10);
        EXPECT_EQ(area.count, 36);  // the outer ring of 10 x 10 only
        EXPECT_EQ(pixelAt(d.bitmap, 1, 1), 0u);
        EXPECT_NE(pixelAt(d.bitmap, 9, 9), 0u);
    }
}

TEST(PhysicalDrawDevice, EmptyRectanglesPaintNothing)
{
    // One rectangle has no width, the other has its right edge left of its left edge.
    const URect empties[] = {URect(0, 0, 0, 10), URect(5, 5, 4, 9)};
    for (const URect& rect : empties)
    {
        BitmapDevice d;
        d.device.fillRect(rect);
        d.device.frameRect(rect);
        d.device.fillRoundRect(rect, 3);
        EXPECT_EQ(paintedArea(d.bitmap).count, 0) << rect.left << "," << rect.top;
    }
}

TEST(PhysicalDrawDevice, PenOfModeTwoDrawsNothingButMovesThePosition)
{
    BitmapDevice d;
    UPen pen;
    pen.setMode(UPen::kNoLine);
    d.device.setPen(pen);
    // The end point becomes the current position even though nothing is stroked, so a following
    // lineTo would start from there.
    d.device.moveTo(UPoint(1, 1));
    d.device.lineTo(UPoint(30, 20));
    d.device.frameEllipse(URect(0, 0, 20, 20));
    EXPECT_EQ(paintedArea(d.bitmap).count, 0);
    EXPECT_EQ(d.device.getPosition().x, 30);
    EXPECT_EQ(d.device.getPosition().y, 20);
}

// Each step clears the record and draws the same rectangle again, so the counts show what the
// cache sent for that one change. The steps build on each other: the second is silent only because
// the first has already sent the clip and the colour.
TEST(PhysicalDrawDevice, StateCacheSendsOnlyWhatChanged)
{
    SpyDevice d;
    d.setBrushNamedColor(UColor::kBlack);
    d.fillRect(URect(0, 0, 5, 5));
    const SpyContext::Call* clip = d.spy.first("clipToRect");
    ASSERT_NE(clip, nullptr);
    // With no clip set, a very wide one is sent, as origin and size: from -30000, 60000 long in
    // both directions.
    EXPECT_EQ(clip->args, (std::vector<float>{-30000, -30000, 60000, 60000}));
    EXPECT_EQ(d.spy.count("setFillColor"), 1);

    d.spy.clear();
    d.fillRect(URect(0, 0, 5, 5));
    EXPECT_EQ(d.spy.count("clipToRect"), 0);
    EXPECT_EQ(d.spy.count("setFillColor"), 0);
    EXPECT_EQ(d.spy.count("setShouldAntialias"), 0);

    d.spy.clear();
    // The brush is changed in place through the reference, without setBrush, and the next fill
    // still notices it. The fourth colour argument is the alpha.
    d.getBrush().setAlpha(0.5f);
    d.fillRect(URect(0, 0, 5, 5));
    ASSERT_EQ(d.spy.count("setFillColor"), 1);
    EXPECT_EQ(d.spy.first("setFillColor")->args[3], 0.5f);

    d.spy.clear();
    // A new clip costs more than the clip call: the fill colour is sent again too, although the
    // brush is the same.
    d.setClipRect(URect(1, 1, 50, 50));
    d.fillRect(URect(0, 0, 5, 5));
    EXPECT_EQ(d.spy.count("clipToRect"), 1);
    EXPECT_EQ(d.spy.count("setFillColor"), 1);
}

TEST(PhysicalDrawDevice, ClearRectAndNamedBrushKeepWhatTheyShould)
{
    SpyDevice d;
    UBrush brush = UBrush::UBrushFromColor(UColor::UColorFromRGB24(0x336699));
    brush.setAlpha(0.25f);
    brush.setAntialiased(true);
    d.setBrush(brush);
    // Clearing neither goes through the context's fillRect nor leaves a different brush behind.
    d.clearRect(URect(0, 0, 10, 10));
    EXPECT_TRUE(d.getBrush().equals(brush));
    EXPECT_EQ(d.spy.count("fillRect"), 0);

    // Choosing a named colour replaces only the colour. Alpha and antialiasing stay as setBrush
    // left them.
    d.setBrushNamedColor(0);
    EXPECT_EQ(d.getBrush().getAlpha(), 0.25f);
    EXPECT_TRUE(d.getBrush().isAntialiased());
    EXPECT_EQ(d.getBrush().getColor().getRGB24(), 0u);
}

// Compares the line that reaches the context with the one asked for. The device's own position
// must end on the requested point, not on the clipped or swapped one: after the first case y is
// 40000, although the line sent stops at 30010.
TEST(PhysicalDrawDevice, LineToClipsAndOrdersItsSegment)
{
    struct Case
    {
        UPoint from, to;
        int16_t style;
        std::vector<float> start, end;
    };
    // The first line is cut at both ends, the second only at its start. The third lies within
    // range but is sent from its left end, so (20, 5) to (5, 20) becomes (5, 20) to (20, 5).
    const Case cases[] = {
        {UPoint(10, -40000), UPoint(10, 40000), UPen::kSolid, {10, -30005}, {10, 30010}},
        {UPoint(-10, -10), UPoint(10, 10), UPen::kSolid, {0, 0}, {10, 10}},
        {UPoint(20, 5), UPoint(5, 20), UPen::kDotted, {5, 20}, {20, 5}},
    };
    for (const Case& c : cases)
    {
        SpyDevice d;
        UPen pen;
        pen.setStyle(c.style);
        d.setPen(pen);
        d.moveTo(c.from);
        d.lineTo(c.to);
        ASSERT_NE(d.spy.first("moveTo"), nullptr);
        EXPECT_EQ(d.spy.first("moveTo")->args, c.start);
        EXPECT_EQ(d.spy.first("lineTo")->args, c.end);
        // A solid pen sends no dash at all, a dotted one sends it once.
        EXPECT_EQ(d.spy.count("setLineDash"), c.style == UPen::kSolid ? 0 : 1);
        EXPECT_EQ(d.getPosition().x, c.to.x);
        EXPECT_EQ(d.getPosition().y, c.to.y);
    }
}

TEST(PhysicalDrawDevice, LineSegmentsInOneBatchOrOnePath)
{
    // The same two segments are drawn with and without the context's batch call. The fallback
    // builds a single path with one moveTo for each segment and strokes it once.
    for (const bool batch : {true, false})
    {
        // The switch is static and outlives the device, so it is put back right after the drawing,
        // before any check can leave the test.
        PlatformGraphicsContext::setStrokeLineSegmentsAvailable(batch);
        SpyDevice d;
        int32_t coordinates[] = {0, 0, 10, 0, 0, 5, 99999, 5};
        // The 8 counts coordinates, not segments: four numbers for each of the two lines. The far
        // end at 99999 is brought in to 30010.
        d.drawLineSegments(coordinates, 8);
        PlatformGraphicsContext::setStrokeLineSegmentsAvailable(true);
        if (batch)
        {
            ASSERT_EQ(d.spy.count("strokeLineSegments"), 1);
            EXPECT_EQ(d.spy.first("strokeLineSegments")->args, (std::vector<float>{0, 0, 10, 0, 0, 5, 30010, 5}));
        }
        else
        {
            EXPECT_EQ(d.spy.count("strokeLineSegments"), 0);
            EXPECT_EQ(d.spy.count("moveTo"), 2);
            EXPECT_EQ(d.spy.count("strokePath"), 1);
        }
        EXPECT_NE(pixelAt(*d.target, 5, 0), 0u);
        EXPECT_NE(pixelAt(*d.target, 50, 5), 0u);
    }
}

namespace
{

// A font of the fixture folder with fixed platform metrics (size 1).
UFont fontWithMetrics(int32_t size, float ascent, float descent, float leading, int16_t mode = UFont::kTransparent)
{
    // The metrics are given for size 1, with the descent negative, and are set by hand so that the
    // expected numbers do not depend on the font file.
    const uint32_t id = FixtureFonts::idOf("DejaVu Sans");
    UFont font = UFont::UFontWithId(id, "DejaVu Sans", size, 0, mode, 1.0f);
    CmRef<UFontMetrics> metrics = CmRef<UFontMetrics>::adopt(new UFontMetrics);
    metrics->values.ascent = ascent;
    metrics->values.descent = descent;
    metrics->values.leading = leading;
    font.setMetrics(metrics.get());
    return font;
}

// The measuring device's start-up and shut-down around a test.
struct MeasuringScope
{
    // Tied to a scope, so the device is given back even when an assertion leaves the test early.
    MeasuringScope() { startuptables::acquireMeasuringDevice(); }
    ~MeasuringScope() { startuptables::releaseMeasuringDevice(); }
};

}  // namespace

TEST(PhysicalDrawDevice, FontMetricsScaleThePlatformValuesBySizeAndTruncate)
{
    struct Case
    {
        int32_t size;
        float ascent, descent, leading;
        int32_t expectAscent, expectDescent, expectHeight, expectLeading;
    };
    // Each value is multiplied by the size and cut, with the descent's sign dropped: 12 x 0.9 =
    // 10.8 gives 10, and 20 x 0.33 = 6.6 gives 6. The height adds the cut ascent and descent
    // without the leading: 15 + 6 = 21.
    const Case cases[] = {
        {12, 0.9f, -0.25f, 0.0f, 10, 3, 13, 0},
        {20, 0.75f, -0.33f, 0.09f, 15, 6, 21, 1},
    };
    FixtureFonts fonts;
    MeasuringScope measuring;
    for (const Case& c : cases)
    {
        SpyDevice device;
        const UFont font = fontWithMetrics(c.size, c.ascent, c.descent, c.leading);
        device.setFont(font);
        UTextMetrics metrics;
        device.getFontMetrics(metrics);
        EXPECT_EQ(metrics.ascent, c.expectAscent);
        EXPECT_EQ(metrics.descent, c.expectDescent);
        EXPECT_EQ(metrics.height, c.expectHeight);
        EXPECT_EQ(metrics.leading, c.expectLeading);
        UTextMetrics measured;
        // Measuring through the font alone must agree with the device that has the font set.
        UFont::measureFontMetrics(font, measured);
        EXPECT_EQ(measured.height, c.expectHeight);
    }
}

TEST(PhysicalDrawDevice, OpaqueTextFillsItsBoxAtFullOpacityFirst)
{
    FixtureFonts fonts;
    SpyDevice device;
    device.setFont(fontWithMetrics(12, 0.9f, -0.25f, 0.0f, UFont::kOpaque));
    UBrush brush = UBrush::UBrushNamed(UColor::kWhite);
    brush.setAlpha(0.5f);
    device.setBrush(brush);
    const int32_t width = device.getTextWidth("Ab");
    EXPECT_GT(width, 0);
    // Measuring the width may touch the context too, so the record is cleared just before the
    // drawing.
    device.spy.clear();
    device.drawText("Ab", UPoint(10, 20));
    const SpyContext::Call* fill = device.spy.first("fillRect");
    ASSERT_NE(fill, nullptr);
    // The box reaches one pixel beyond the text above and below. With the baseline at 20 it starts
    // at 20 - 10 - 1 = 9 and is 15 high, so it ends at 24, one past the descent.
    EXPECT_EQ(fill->args, (std::vector<float>{10, 20 - 10 - 1, float(width), 10 + 3 + 2}));
    const SpyContext::Call* color = device.spy.first("setFillColor");
    ASSERT_NE(color, nullptr);
    // The first colour sent belongs to the box and is fully opaque, although the brush has an
    // alpha of 0.5.
    EXPECT_FLOAT_EQ(color->args[3], 1.0f);

    // Empty or null text draws nothing, not even the box.
    device.spy.clear();
    device.drawText("", UPoint(10, 20));
    device.drawText(nullptr, UPoint(10, 20));
    EXPECT_TRUE(device.spy.calls.empty());
    EXPECT_EQ(device.getTextWidth(nullptr), 0);
}

TEST(PhysicalDrawDevice, InvertedClipIsEmptyAndStopsDrawing)
{
    SpyDevice device;
    // The left edge, 50, lies beyond the right one, 40. It is drawn back to 40, which leaves a
    // clip of no width.
    device.setClipRect(URect(50, 50, 40, 60));
    URect clip;
    device.getClipRect(clip);
    EXPECT_EQ(clip.left, 40);
    EXPECT_EQ(clip.top, 50);
    EXPECT_EQ(clip.right, 40);
    EXPECT_EQ(clip.bottom, 60);
    device.spy.clear();
    device.fillRect(URect(0, 0, 10, 10));
    device.drawText("Ab", UPoint(10, 20));
    EXPECT_EQ(device.spy.count("fillRect"), 0);
    // An empty clip is no lasting state: the next proper one lets the same fill through.
    device.setClipRect(URect(0, 0, 100, 60));
    device.fillRect(URect(0, 0, 10, 10));
    EXPECT_EQ(device.spy.count("fillRect"), 1);
}

TEST(PhysicalDrawDevice, MeasuringWithoutAViewUsesTheSharedDevice)
{
    FixtureFonts fonts;
    MeasuringScope measuring;
    const UFont font = fontWithMetrics(12, 0.9f, -0.25f, 0.0f);
    SpyDevice device;
    device.setFont(font);
    const int32_t width = device.getTextWidth("Ab");
    EXPECT_EQ(UFont::measureTextWidth(font, "Ab"), width);
    EXPECT_EQ(UFont::measureTextWidth(font, nullptr), 0);
    FTypes::Rect extent;
    // The extent call answers the height, 10 + 3 = 13, and fills in the same width that the device
    // reports.
    EXPECT_EQ(UFont::measureTextExtent(font, "Ab", extent), 13);
    EXPECT_EQ(extent.right, width);
    EXPECT_EQ(extent.bottom, 13);
    // Scrolling needs an owner's window: the measuring device has none.
    UMeasuringDevice::get()->scrollRect(URect(0, 0, 10, 10), UPoint(0, 5));

    // The encoding is chosen when the converter is made: two Mac Roman
    // characters, or one Shift-JIS character for a Japanese interface.
    const char* text = "\x82\xA0\x82\xA0";
    // Disposing forces the next measurement to make a converter for the language then in force.
    // The two-byte pair stands twice in the string, so it is measured as four characters first and
    // as two for the Japanese interface.
    UPhysicalDrawDevice::disposeTextConverter();
    const int32_t roman = UFont::measureTextWidth(font, text);
    int32_t japanese = 0;
    {
        FixedLanguage language(3);
        EXPECT_EQ(UFont::measureTextWidth(font, text), roman);  // the converter exists already
        UPhysicalDrawDevice::disposeTextConverter();
        japanese = UFont::measureTextWidth(font, text);
    }
    // The converter was made for Japanese and would otherwise serve whatever measures text after
    // this test.
    UPhysicalDrawDevice::disposeTextConverter();
    EXPECT_NE(japanese, roman);
}

TEST(PhysicalDrawDevice, ThemeBackgroundIsTheFlatDialogGrey)
{
    BitmapDevice d;
    UPhysicalDrawDevice::eraseThemeBackground(d.device, URect(0, 0, 4, 4));
    // Pixel 3 is the last one inside the 4 x 4 rectangle, and pixel 4 is the first one outside.
    EXPECT_EQ(pixelAt(d.bitmap, 3, 3), PlatformPixels::make(255, 0xEC, 0xEC, 0xEC));
    EXPECT_EQ(pixelAt(d.bitmap, 4, 4), 0u);
}
