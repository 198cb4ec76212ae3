// Bitmap sections: the size they report, the part of the source a drawing
// reads (by recorded calls and by exact pixels), drawings that reach past the
// section or past the source, and copies into a section.

#include <gtest/gtest.h>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmapsection.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/tests/bitmaps/bitmaprecording.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"

namespace
{

// Opaque, and different at every pixel of a 100 x 100 picture.
uint32_t sourceColor(int32_t x, int32_t y)
{
    return 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8 | 0x40u;
}

CmRef<UDIBitmap> numberedSource()
{
    CmRef<UDIBitmap> source = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(100, 100), 32));
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 100; ++x)
            setPixel(*source, x, y, sourceColor(x, y));
    source->pixelsChanged();
    return source;
}

}  // namespace

TEST(BitmapSection, ReportsItsRectangleAndDrawsThatPartOfTheSource)
{
    CmRef<DrawRecordingBitmap> source = CmRef<DrawRecordingBitmap>::adopt(new DrawRecordingBitmap(UPoint(100, 100)));
    CmRef<UBitmapSection> section =
        CmRef<UBitmapSection>::adopt(new UBitmapSection(source.get(), URect(10, 20, 30, 50)));
    EXPECT_EQ(section->getWidth(), 20);
    EXPECT_EQ(section->getHeight(), 30);
    EXPECT_TRUE(section->getRect().equals(URect(0, 0, 20, 30)));
    EXPECT_TRUE(section->isKindOf("UDelegatedBitmap"));

    CmRef<UBitmapSection> corner =
        CmRef<UBitmapSection>::adopt(new UBitmapSection(source.get(), URect(80, 70, 100, 100)));
    struct Case
    {
        UBitmapSection* section;
        URect source, destination;
        bool drawn;
        URect readSource, readDestination;
    };
    const Case cases[] = {
        // The whole section, at its size and stretched.
        {section.get(), {0, 0, 20, 30}, {5, 5, 25, 35}, true, {10, 20, 30, 50}, {5, 5, 25, 35}},
        {section.get(), {0, 0, 20, 30}, {0, 0, 40, 60}, true, {10, 20, 30, 50}, {0, 0, 40, 60}},
        // Past the section: the neighbouring source pixels, unclipped.
        {section.get(), {-5, 0, 40, 30}, {0, 0, 45, 30}, true, {5, 20, 50, 50}, {0, 0, 45, 30}},
        // Past the source: only what the source holds, at the same scale.
        {corner.get(), {0, 0, 40, 40}, {0, 0, 40, 40}, true, {80, 70, 100, 100}, {0, 0, 20, 30}},
        {corner.get(), {0, 0, 40, 40}, {0, 0, 80, 80}, true, {80, 70, 100, 100}, {0, 0, 40, 60}},
        {corner.get(), {30, 0, 40, 10}, {0, 0, 10, 10}, false, {}, {}},
        {section.get(), {0, 0, 0, 10}, {0, 0, 10, 10}, false, {}, {}},
    };
    PassThroughDevice device;
    for (const Case& test : cases)
    {
        source->draws.clear();
        EXPECT_TRUE(test.section->draw(device, test.source, test.destination, 4));
        ASSERT_EQ(source->draws.size(), test.drawn ? 1u : 0u) << test.source.left << "," << test.source.right;
        if (test.drawn)
        {
            EXPECT_EQ(source->draws[0], (RecordedDraw{test.readSource, test.readDestination, 4}))
                << test.source.left << "," << test.source.right;
        }
    }

    // A clone stands for the same rectangle with a source reference of its own.
    const int32_t before = source->getRefCount();
    CmRef<UBitmapSection> copy = CmRef<UBitmapSection>::adopt(cmCast<UBitmapSection>(section->clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(source->getRefCount(), before + 1);
    EXPECT_TRUE(copy->getSection().equals(URect(10, 20, 30, 50)));
}

TEST(BitmapSection, PixelsComeFromAndGoIntoItsPartOfTheSource)
{
    CmRef<UDIBitmap> source = numberedSource();
    CmRef<UBitmapSection> section =
        CmRef<UBitmapSection>::adopt(new UBitmapSection(source.get(), URect(10, 20, 30, 50)));

    // Drawn at its size, the section's (0, 0, 20, 30) is source 10..30 x 20..50.
    CmRef<UDIBitmap> target = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(20, 30), 32));
    {
        UOffscreen device(target.get());
        device.drawBitmap(section.get(), URect(0, 0, 20, 30), URect(0, 0, 20, 30), 4);
    }
    int32_t wrong = 0;
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 20; ++x)
            wrong += pixelAt(*target, x, y) != sourceColor(10 + x, 20 + y);
    EXPECT_EQ(wrong, 0);

    // Copying into the section writes into that part of the source.
    CmRef<UDIBitmap> patch = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(4, 4), 32));
    patch->fill(UColor::UColorFromRGB24(0x00FF00));
    const uint32_t green = pixelAt(*patch, 0, 0);
    EXPECT_TRUE(section->drawFrom(patch.get(), URect(0, 0, 4, 4), URect(2, 3, 6, 7), 4));
    EXPECT_EQ(pixelAt(*source, 12, 23), green);
    EXPECT_EQ(pixelAt(*source, 15, 26), green);
    EXPECT_EQ(pixelAt(*source, 11, 23), sourceColor(11, 23));
    EXPECT_EQ(pixelAt(*source, 16, 26), sourceColor(16, 26));
    EXPECT_EQ(pixelAt(*source, 2, 3), sourceColor(2, 3));
}
