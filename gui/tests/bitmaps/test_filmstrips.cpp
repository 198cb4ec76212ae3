// Film strips: frame geometry by index, by value and for leading frames, in
// both layouts, and pixel operations that land in the current frame.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/tests/bitmaps/pixeltesthelpers.h"
#include "platform/graphics/platformpixels.h"

namespace
{

// Argument order is width, height, frame count, layout, then the frame that starts out current.
// The local reference to the source ends on return, so the tests that use this helper look at
// geometry alone; the drawing test keeps its own source because it reads the pixels back.
CmRef<UFilmStrip> strip(int32_t width, int32_t height, int32_t frames, bool horizontal, int32_t initial = 0)
{
    CmRef<UDIBitmap> source = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    return CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), frames, horizontal, 100, initial));
}

void expectRect(const URect& rect, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    EXPECT_EQ(rect.left, left);
    EXPECT_EQ(rect.top, top);
    EXPECT_EQ(rect.right, right);
    EXPECT_EQ(rect.bottom, bottom);
}

}  // namespace

TEST(FilmStrips, FramesSplitTheSourceWithTruncatingDivision)
{
    CmRef<UFilmStrip> across = strip(100, 20, 3, true);
    // 100 / 3 is 33 with 1 left over, so the last frame ends at 99 and column 99 belongs to no
    // frame.
    EXPECT_EQ(across->getWidth(), 33);
    EXPECT_EQ(across->getHeight(), 20);
    URect frame;
    for (int32_t i = 0; i < 3; ++i)
    {
        across->getFrameRect(frame, i);
        expectRect(frame, 33 * i, 0, 33 * i + 33, 20);
    }

    CmRef<UFilmStrip> down = strip(16, 50, 4, false);
    EXPECT_EQ(down->getWidth(), 16);
    // 50 / 4 gives 12, so frame 3 covers rows 36 to 48 and the bottom two rows stay unused.
    EXPECT_EQ(down->getHeight(), 12);
    down->getFrameRect(frame, 3);
    expectRect(frame, 0, 36, 16, 48);

    // A frame count of 0 is one frame: the whole source.
    CmRef<UFilmStrip> single = strip(30, 10, 0, true);
    EXPECT_EQ(single->getFrameCount(), 1);
    EXPECT_EQ(single->getWidth(), 30);

    // The bounds start at the origin whichever frame is current.
    CmRef<UFilmStrip> later = strip(100, 20, 3, true, 2);
    expectRect(later->getRect(), 0, 0, 33, 20);
}

TEST(FilmStrips, ValuesPickTheNearestFrameAndFractionsLeadingFrames)
{
    // Values outside 0 to 1 land on the end frames: of five frames, -1.0 gives 0 and 7.0 gives 4.
    // For ten frames 0.49 gives 4, which fits 0.49 * 9 = 4.41 taken to the nearest frame.
    struct Case
    {
        int32_t frames;
        float value;
        int32_t frame;
    } cases[] = {{3, 0.0f, 0}, {3, 1.0f, 2}, {5, 0.5f, 2}, {5, -1.0f, 0}, {5, 7.0f, 4}, {10, 0.49f, 4}};
    for (const Case& c : cases)
    {
        // Frames are 10 pixels wide, so the left edge divided by 10 is the frame index.
        CmRef<UFilmStrip> across = strip(10 * c.frames, 8, c.frames, true);
        URect rect;
        across->getFrameRectForValue(rect, c.value);
        EXPECT_EQ(rect.left, 10 * c.frame) << c.frames << " frames, value " << c.value;
    }

    URect rect;
    // A fraction counts whole frames here: 0.99 of ten gives nine, so the right edge is 90. It
    // takes the full 1.0 to include the tenth.
    strip(100, 8, 10, true)->getLeadingFramesRect(rect, 0.99f);
    expectRect(rect, 0, 0, 90, 8);
    strip(8, 100, 10, false)->getLeadingFramesRect(rect, 1.0f);
    expectRect(rect, 0, 0, 8, 100);
}

TEST(FilmStrips, DrawingIntoTheStripChangesOnlyTheCurrentFrame)
{
    CmRef<UDIBitmap> source = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(12, 4), 32));
    // Frame 1 starts out current, so a draw at the strip's own origin has to land 4 pixels into
    // the source.
    CmRef<UFilmStrip> film = CmRef<UFilmStrip>::adopt(new UFilmStrip(source.get(), 3, true, 100, 1));
    CmRef<UDIBitmap> red = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(4, 4), 32));
    red->fill(UColor::UColorFromRGB24(0xFF0000));
    ASSERT_TRUE(film->drawFrom(red.get(), URect(0, 0, 4, 4), URect(0, 0, 4, 4), UBitmap::kModeCopy));
    const PaintedArea area = paintedArea(*source);
    EXPECT_EQ(area.left, 4);
    EXPECT_EQ(area.right, 8);
    // 4 by 4 pixels: the whole of frame 1, with frames 0 and 2 still unpainted.
    EXPECT_EQ(area.count, 16);

    // Drawing the strip shows its current frame; drawFrame shows the one asked.
    CmRef<UDIBitmap> canvas = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(12, 4), 32));
    {
        // The offscreen ends with this block, so drawing into the canvas is over before its pixels
        // are read.
        UOffscreen offscreen(canvas.get());
        offscreen.drawBitmapAt(film.get(), UPoint(0, 0), UBitmap::kModeCopy);
        film->drawFrame(offscreen, UPoint(8, 0), 0);
    }
    const PaintedArea drawn = paintedArea(*canvas);
    // The red frame 1 lands at 0 to 4. Frame 0 is still unpainted, so drawing it at x 8 adds
    // nothing; had the current frame been drawn there too, the right edge would be 12.
    EXPECT_EQ(drawn.left, 0);
    EXPECT_EQ(drawn.right, 4);
}
