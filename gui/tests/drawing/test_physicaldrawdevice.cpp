// The physical draw device on a cairo context: exact pixels with
// antialiasing off, what the state cache sends, and line clipping.

#include <gtest/gtest.h>

#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"

namespace
{

// A device on a watching context over its own bitmap, set up as a subclass
// must: flipped, base level saved, its own state cache.
class SpyDevice : public UPhysicalDrawDevice
{
public:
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
        setContext(nullptr);
        target->release();
    }

    UDIBitmap* target;
    SpyContext spy;
    UDrawStateCache cache;
};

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
    d.device.moveTo(UPoint(1, 1));
    d.device.lineTo(UPoint(30, 20));
    d.device.frameEllipse(URect(0, 0, 20, 20));
    EXPECT_EQ(paintedArea(d.bitmap).count, 0);
    EXPECT_EQ(d.device.getPosition().x, 30);
    EXPECT_EQ(d.device.getPosition().y, 20);
}

TEST(PhysicalDrawDevice, StateCacheSendsOnlyWhatChanged)
{
    SpyDevice d;
    d.setBrushNamedColor(UColor::kBlack);
    d.fillRect(URect(0, 0, 5, 5));
    const SpyContext::Call* clip = d.spy.first("clipToRect");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->args, (std::vector<float>{-30000, -30000, 60000, 60000}));
    EXPECT_EQ(d.spy.count("setFillColor"), 1);

    d.spy.clear();
    d.fillRect(URect(0, 0, 5, 5));
    EXPECT_EQ(d.spy.count("clipToRect"), 0);
    EXPECT_EQ(d.spy.count("setFillColor"), 0);
    EXPECT_EQ(d.spy.count("setShouldAntialias"), 0);

    d.spy.clear();
    d.getBrush().setAlpha(0.5f);
    d.fillRect(URect(0, 0, 5, 5));
    ASSERT_EQ(d.spy.count("setFillColor"), 1);
    EXPECT_EQ(d.spy.first("setFillColor")->args[3], 0.5f);

    d.spy.clear();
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
    d.clearRect(URect(0, 0, 10, 10));
    EXPECT_TRUE(d.getBrush().equals(brush));
    EXPECT_EQ(d.spy.count("fillRect"), 0);

    d.setBrushNamedColor(0);
    EXPECT_EQ(d.getBrush().getAlpha(), 0.25f);
    EXPECT_TRUE(d.getBrush().isAntialiased());
    EXPECT_EQ(d.getBrush().getColor().getRGB24(), 0u);
}

TEST(PhysicalDrawDevice, LineToClipsAndOrdersItsSegment)
{
    struct Case
    {
        UPoint from, to;
        int16_t style;
        std::vector<float> start, end;
    };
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
        EXPECT_EQ(d.spy.count("setLineDash"), c.style == UPen::kSolid ? 0 : 1);
        EXPECT_EQ(d.getPosition().x, c.to.x);
        EXPECT_EQ(d.getPosition().y, c.to.y);
    }
}

TEST(PhysicalDrawDevice, LineSegmentsInOneBatchOrOnePath)
{
    for (const bool batch : {true, false})
    {
        PlatformGraphicsContext::setStrokeLineSegmentsAvailable(batch);
        SpyDevice d;
        int32_t coordinates[] = {0, 0, 10, 0, 0, 5, 99999, 5};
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
