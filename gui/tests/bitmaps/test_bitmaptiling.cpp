// Tiling, fitting and the bordered layouts on a recording device.

#include <gtest/gtest.h>

#include <vector>

#include "gui/bitmaps/bitmaptiling.h"
#include "gui/bitmaps/ubitmap.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using Args = std::vector<int32_t>;

// Every bitmap call as (name, arguments): drawBitmapAt x, y, mode;
// drawBitmap source LTRB, destination LTRB, mode.
std::vector<std::pair<std::string, Args>> bitmapCalls(const RecordingDrawDevice& device)
{
    // Other device calls are dropped and the order is kept, so the expectations below also fix the
    // order in which pieces are drawn.
    std::vector<std::pair<std::string, Args>> found;
    for (const auto& call : device.getCalls())
        if (call.name == "drawBitmapAt" || call.name == "drawBitmap")
            found.emplace_back(call.name, call.arguments);
    return found;
}

std::pair<std::string, Args> at(int32_t x, int32_t y, int32_t mode)
{
    return {"drawBitmapAt", {x, y, mode}};
}

// Flattens both rectangles into the argument order of the recorded call: source at 0..3,
// destination at 4..7, mode at 8. The border test below reads the destination by these indices.
std::pair<std::string, Args> section(URect source, URect destination, int32_t mode)
{
    return {"drawBitmap",
            {source.left, source.top, source.right, source.bottom, destination.left, destination.top, destination.right,
             destination.bottom, mode}};
}

}  // namespace

// Checks which tiles are drawn for a rectangle and an update area. A tile that meets the update is
// drawn whole, and one that misses it leaves no call.
TEST(BitmapTiling, AcrossDownAndBothSkipTilesOutsideTheUpdate)
{
    struct Case
    {
        const char* name;
        // The tiling functions share this signature, with the rectangle to fill before the update
        // area; swapped arguments would still compile.
        void (*tile)(UDrawDevice&, UBitmap*, const URect&, const URect&);
        URect rect, update;
        std::vector<std::pair<std::string, Args>> expected;
    };
    // Tiles are 10 x 8. Width 35 gives whole tiles at 0, 10 and 20 and a rest of 5, drawn from the
    // left 5 columns of the bitmap. An update of 12..18 touches only the tile at 10..20.
    // Downwards, height 20 gives tiles at 0 and 8 and a rest of 4 at 16.
    const std::vector<Case> cases = {
        {"across with a rest",
         tileBitmapAcross,
         {0, 0, 35, 8},
         {0, 0, 35, 8},
         {at(0, 0, 4), at(10, 0, 4), at(20, 0, 4), section({0, 0, 5, 8}, {30, 0, 35, 8}, 4)}},
        {"across, small update", tileBitmapAcross, {0, 0, 35, 8}, {12, 0, 18, 8}, {at(10, 0, 4)}},
        {"across, exact fit",
         tileBitmapAcross,
         {0, 0, 30, 8},
         {0, 0, 30, 8},
         {at(0, 0, 4), at(10, 0, 4), at(20, 0, 4)}},
        {"down with a rest",
         tileBitmapDown,
         {5, 0, 15, 20},
         {0, 0, 100, 100},
         {at(5, 0, 4), at(5, 8, 4), section({0, 0, 10, 4}, {5, 16, 15, 20}, 4)}},
        {"down, update below the first tile", tileBitmapDown, {0, 0, 10, 24}, {0, 12, 10, 14}, {at(0, 8, 4)}},
        // Whole tiles keep the bitmap's height even in the last, lower row.
        {"both: rows of tiles",
         tileBitmapBoth,
         {0, 0, 25, 12},
         {0, 0, 25, 12},
         {at(0, 0, 4), at(10, 0, 4), section({0, 0, 5, 8}, {20, 0, 25, 8}, 4), at(0, 8, 4), at(10, 8, 4),
          section({0, 0, 5, 4}, {20, 8, 25, 12}, 4)}},
        {"both, update in the second row only", tileBitmapBoth, {0, 0, 25, 24}, {0, 17, 5, 18}, {at(0, 16, 4)}},
    };
    // Width and height differ so that a step taken from the wrong side gives wrong positions.
    CmRef<UBitmap> bitmap = CmRef<UBitmap>::adopt(new UBitmap(UPoint(10, 8)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new device for each case, since the recorded calls add up.
        RecordingDrawDevice device;
        c.tile(device, bitmap.get(), c.rect, c.update);
        EXPECT_EQ(bitmapCalls(device), c.expected);
    }
}

// A picture that fits is centred unscaled unless scaling is forced. Otherwise it takes the largest
// size that keeps its proportions and is centred in the direction with room to spare.
TEST(BitmapTiling, FittedCentresOrScalesKeepingProportions)
{
    struct Case
    {
        URect rect;
        bool force;
        std::pair<std::string, Args> expected;
    };
    // For the 40 x 20 picture in 100 x 100, natural size starts at (100 - 40) / 2 = 30 and (100 -
    // 20) / 2 = 40. Forced, it becomes 100 x 50 with its top at 25. In 30 x 30 it becomes 30 x 15,
    // and the odd rest of 15 rounds down to a top of 7.
    const std::vector<Case> cases = {
        {{0, 0, 100, 100}, false, at(30, 40, 3)},
        {{0, 0, 100, 100}, true, section({0, 0, 40, 20}, {0, 25, 100, 75}, 4)},
        {{0, 0, 30, 30}, false, section({0, 0, 40, 20}, {0, 7, 30, 22}, 4)},
        // Lower than the proportions allow: narrowed and centred across.
        {{0, 0, 100, 10}, false, section({0, 0, 40, 20}, {40, 0, 60, 10}, 4)},
    };
    CmRef<UBitmap> bitmap = CmRef<UBitmap>::adopt(new UBitmap(UPoint(40, 20)));
    for (const Case& c : cases)
    {
        RecordingDrawDevice device;
        drawBitmapFitted(device, bitmap.get(), c.rect, c.force);
        EXPECT_EQ(bitmapCalls(device), (std::vector<std::pair<std::string, Args>>{c.expected}));
    }
}

// Both layouts keep corners at natural size and repeat the edges. The margin layout also tiles the
// middle and is compared call by call; the border layout is checked for leaving the middle alone.
TEST(BitmapTiling, TiledMarginAndBorderPlaceCornersSidesAndMiddle)
{
    CmRef<UBitmap> bitmap = CmRef<UBitmap>::adopt(new UBitmap(UPoint(30, 30)));
    const URect margins(10, 10, 10, 10);
    // Between margins of 10 this leaves 25 across and 15 down, so tiles of 10 repeat as 10, 10, 5
    // and as 10, 5. Each row of pieces therefore has five calls.
    const URect rect(0, 0, 45, 35);
    const std::vector<std::pair<std::string, Args>> top = {
        section({0, 0, 10, 10}, {0, 0, 10, 10}, 3), section({10, 0, 20, 10}, {10, 0, 20, 10}, 3),
        section({10, 0, 20, 10}, {20, 0, 30, 10}, 3), section({10, 0, 15, 10}, {30, 0, 35, 10}, 3),
        section({20, 0, 30, 10}, {35, 0, 45, 10}, 3)};
    const std::vector<std::pair<std::string, Args>> bottom = {
        section({0, 20, 10, 30}, {0, 25, 10, 35}, 3), section({10, 20, 20, 30}, {10, 25, 20, 35}, 3),
        section({10, 20, 20, 30}, {20, 25, 30, 35}, 3), section({10, 20, 15, 30}, {30, 25, 35, 35}, 3),
        section({20, 20, 30, 30}, {35, 25, 45, 35}, 3)};

    RecordingDrawDevice margin;
    drawBitmapTiledMargin(margin, rect, bitmap.get(), margins);
    auto expected = top;
    // The middle band goes row by row, each from the left edge to the right edge. The second row
    // is only 5 high and takes the upper 5 rows of its source pieces.
    const std::vector<std::pair<std::string, Args>> middle = {
        section({0, 10, 10, 20}, {0, 10, 10, 20}, 3),   section({10, 10, 20, 20}, {10, 10, 20, 20}, 3),
        section({10, 10, 20, 20}, {20, 10, 30, 20}, 3), section({10, 10, 15, 20}, {30, 10, 35, 20}, 3),
        section({20, 10, 30, 20}, {35, 10, 45, 20}, 3), section({0, 10, 10, 15}, {0, 20, 10, 25}, 3),
        section({10, 10, 20, 15}, {10, 20, 20, 25}, 3), section({10, 10, 20, 15}, {20, 20, 30, 25}, 3),
        section({10, 10, 15, 15}, {30, 20, 35, 25}, 3), section({20, 10, 30, 15}, {35, 20, 45, 25}, 3)};
    expected.insert(expected.end(), middle.begin(), middle.end());
    expected.insert(expected.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(bitmapCalls(margin), expected);

    RecordingDrawDevice border;
    drawBitmapTiledBorder(border, rect, bitmap.get(), margins);
    // The rectangle less its margins, which the border must not touch.
    const URect inside(10, 10, 35, 25);
    for (const auto& call : border.callsNamed("drawBitmap"))
    {
        const URect destination(call.arguments[4], call.arguments[5], call.arguments[6], call.arguments[7]);
        URect overlap;
        // The test for an empty overlap lets pieces pass that merely share an edge with the
        // inside.
        EXPECT_FALSE(destination.getIntersection(inside, overlap) && !overlap.isEmpty())
            << destination.left << "," << destination.top;
    }
    // Without the count the loop above would also pass for a border that draws nothing.
    EXPECT_EQ(border.callsNamed("drawBitmap").size(), 14u);  // 5 top, 2 + 2 sides, 5 bottom
}

// Tiling advances by the size of the repeated piece, so a step of zero would never reach the end
// of the rectangle. These calls must return without drawing.
TEST(BitmapTiling, NothingIsDrawnWhenTheStepIsNotPositive)
{
    CmRef<UBitmap> empty = CmRef<UBitmap>::adopt(new UBitmap());
    CmRef<UBitmap> bitmap = CmRef<UBitmap>::adopt(new UBitmap(UPoint(30, 30)));
    const URect rect(0, 0, 100, 100);
    RecordingDrawDevice device;
    tileBitmapAcross(device, empty.get(), rect, rect);
    tileBitmapDown(device, empty.get(), rect, rect);
    tileBitmapBoth(device, empty.get(), rect, rect);
    drawBitmapFitted(device, empty.get(), rect, false);
    drawBitmapFitted(device, empty.get(), rect, true);
    drawBitmapTiledMargin(device, rect, empty.get(), URect(0, 0, 0, 0));
    drawBitmapTiledMargin(device, rect, nullptr, URect(1, 1, 1, 1));
    // Caps of 10 and 20 use up the whole width of 30 and leave no middle to repeat. The row then
    // draws nothing at all, not even its caps, unlike the margin and border layouts in the next
    // test.
    drawBitmapTiledRow(device, rect, bitmap.get(), URect(10, 0, 20, 0));
    // Looks at the unfiltered calls, so setting a brush or filling a rectangle would fail here
    // too.
    EXPECT_TRUE(device.getCalls().empty());
}

// Margins that leave no inner part across, down or both: the corners and the
// edges that still have room are drawn, no repetition of an empty step.
TEST(BitmapTiling, NinePartsWithoutAnInnerPartDrawTheirCornersAndEdges)
{
    CmRef<UBitmap> bitmap = CmRef<UBitmap>::adopt(new UBitmap(UPoint(30, 30)));
    const URect rect(0, 0, 40, 30);
    struct Case
    {
        const char* what;
        void (*draw)(UDrawDevice&, const URect&, UBitmap*, const URect&);
        URect margins;
        std::vector<std::pair<std::string, Args>> expected;
    };
    // Side margins of 15 use up the source width of 30, so the 10 pixels at 15..25 of the
    // destination stay undrawn. Margins of 20 exceed the source: the right corner is still its
    // last 20 columns, 10..30, and the bottom corners start at 30 - 20 = 10 and overlap the top
    // ones.
    const std::vector<Case> cases = {
        {"no inner width: corners, side edges",
         drawBitmapTiledMargin,
         {15, 5, 15, 5},
         {section({0, 0, 15, 5}, {0, 0, 15, 5}, 3), section({15, 0, 30, 5}, {25, 0, 40, 5}, 3),
          section({0, 5, 15, 25}, {0, 5, 15, 25}, 3), section({15, 5, 30, 25}, {25, 5, 40, 25}, 3),
          section({0, 25, 15, 30}, {0, 25, 15, 30}, 3), section({15, 25, 30, 30}, {25, 25, 40, 30}, 3)}},
        {"no inner height: corners, top and bottom edges",
         drawBitmapTiledBorder,
         {5, 20, 5, 10},
         {section({0, 0, 5, 20}, {0, 0, 5, 20}, 3), section({5, 0, 25, 20}, {5, 0, 25, 20}, 3),
          section({5, 0, 15, 20}, {25, 0, 35, 20}, 3), section({25, 0, 30, 20}, {35, 0, 40, 20}, 3),
          section({0, 20, 5, 30}, {0, 20, 5, 30}, 3), section({5, 20, 25, 30}, {5, 20, 25, 30}, 3),
          section({5, 20, 15, 30}, {25, 20, 35, 30}, 3), section({25, 20, 30, 30}, {35, 20, 40, 30}, 3)}},
        {"neither: the corners alone",
         drawBitmapTiledMargin,
         {20, 20, 20, 20},
         {section({0, 0, 20, 20}, {0, 0, 20, 20}, 3), section({10, 0, 30, 20}, {20, 0, 40, 20}, 3),
          section({0, 10, 20, 30}, {0, 10, 20, 30}, 3), section({10, 10, 30, 30}, {20, 10, 40, 30}, 3)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingDrawDevice device;
        c.draw(device, rect, bitmap.get(), c.margins);
        EXPECT_EQ(bitmapCalls(device), c.expected);
    }
}

// The row takes its height of 12 from the bitmap, not from the 47 high rectangle, and the vertical
// margins of 99 have no effect. Width 35 less two caps of 10 leaves 15 for the middle, one whole
// tile and one of 5.
TEST(BitmapTiling, TiledRowRepeatsTheMiddleBetweenTheCaps)
{
    CmRef<UBitmap> bitmap = CmRef<UBitmap>::adopt(new UBitmap(UPoint(30, 12)));
    RecordingDrawDevice device;
    drawBitmapTiledRow(device, URect(5, 3, 40, 50), bitmap.get(), URect(10, 99, 10, 99));
    EXPECT_EQ(bitmapCalls(device),
              (std::vector<std::pair<std::string, Args>>{
                  section({0, 0, 10, 12}, {5, 3, 15, 15}, 3), section({10, 0, 20, 12}, {15, 3, 25, 15}, 3),
                  section({10, 0, 15, 12}, {25, 3, 30, 15}, 3), section({20, 0, 30, 12}, {30, 3, 40, 15}, 3)}));
}
