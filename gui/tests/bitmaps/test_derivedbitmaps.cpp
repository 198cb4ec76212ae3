// Delegated, animated and nine-part bitmaps: what they answer for their
// delegate and which pieces of the source the nine-part drawing asks for.

#include <gtest/gtest.h>

#include <vector>

#include "gui/bitmaps/uanimatedbitmap.h"
#include "gui/bitmaps/udynamicbitmap.h"
#include "gui/tests/bitmaps/bitmaprecording.h"

namespace
{

// The default mode is the one drawNinePart() passes on, so nine-part expectations can leave it
// out.
RecordedDraw piece(URect source, URect destination, int32_t mode = 4)
{
    return RecordedDraw{source, destination, mode};
}

// Counts how often it is asked and answers with a fixed flag. False makes the bitmap draw its
// delegate, true tells it that the animation has done the drawing.
class DecliningAnimation : public IBitmapAnimationDrawing
{
public:
    explicit DecliningAnimation(bool draws) : draws(draws) {}
    bool drawAnimation(UPhysicalDrawDevice&, const URect&, const URect&) override
    {
        ++asked;
        return draws;
    }
    bool draws;
    int asked = 0;
};

// Draws a 30 x 30 picture with a 10 x 10 centre and returns the pieces requested from it, in
// order. The list is returned as a copy because the picture goes away with this function.
std::vector<RecordedDraw> drawNinePart(uint32_t options, const URect& destination,
                                       const URect& source = URect(0, 0, 30, 30))
{
    CmRef<DrawRecordingBitmap> picture = CmRef<DrawRecordingBitmap>::adopt(new DrawRecordingBitmap(UPoint(30, 30)));
    CmRef<UDynamicBitmap> nine =
        CmRef<UDynamicBitmap>::adopt(new UDynamicBitmap(picture.get(), options, URect(10, 10, 20, 20)));
    PassThroughDevice device;
    EXPECT_TRUE(nine->draw(device, source, destination, 4));
    return picture->draws;
}

}  // namespace

// Size, mask colour and drawing go through to the delegate, with an animation asked first. The
// steps build on each other, as the recorded draws are not cleared in between.
TEST(DerivedBitmaps, DelegatedAndAnimatedBitmapsAnswerForTheirDelegate)
{
    CmRef<DrawRecordingBitmap> first = CmRef<DrawRecordingBitmap>::adopt(new DrawRecordingBitmap(UPoint(12, 7)));
    CmRef<DrawRecordingBitmap> second = CmRef<DrawRecordingBitmap>::adopt(new DrawRecordingBitmap(UPoint(3, 4)));
    CmRef<UAnimatedBitmap> bitmap = CmRef<UAnimatedBitmap>::adopt(new UAnimatedBitmap(first.get()));
    EXPECT_EQ(bitmap->getWidth(), 12);
    EXPECT_EQ(bitmap->getHeight(), 7);
    EXPECT_FALSE(bitmap->touch(UPoint(1, 1)));
    bitmap->setMaskColor(UColor::UColorFromRGB24(0xFF00FF));
    EXPECT_TRUE(first->hasMaskColor());

    PassThroughDevice device;
    DecliningAnimation declining(false);
    // The animation is passed as a plain pointer to a local object, so it has to stay alive for as
    // long as the bitmap may draw with it.
    bitmap->setAnimation(&declining);
    EXPECT_TRUE(bitmap->draw(device, URect(0, 0, 12, 7), URect(5, 5, 17, 12), 3));
    EXPECT_EQ(declining.asked, 1);
    // After the refusal the delegate gets the same rectangles and the same mode, here 3 instead of
    // the usual 4.
    EXPECT_EQ(first->draws, (std::vector<RecordedDraw>{piece({0, 0, 12, 7}, {5, 5, 17, 12}, 3)}));

    DecliningAnimation drawing(true);
    bitmap->setAnimation(&drawing);
    bitmap->draw(device, URect(0, 0, 12, 7), URect(5, 5, 17, 12), 3);
    // Still the one draw from before: an animation that answers true replaces the drawing of the
    // delegate.
    EXPECT_EQ(first->draws.size(), 1u);

    // A new delegate shows at once; the old one is released, not the new.
    bitmap->setAnimation(nullptr);
    bitmap->setDelegate(second.get());
    EXPECT_EQ(bitmap->getWidth(), 3);
    // One reference is held by the test and one by the bitmap. The first picture is back to the
    // reference of the test alone.
    EXPECT_EQ(second->getRefCount(), 2);
    EXPECT_EQ(first->getRefCount(), 1);
}

// The pieces come in bands, top to bottom, and from left to right within a band. The index checks
// below rely on this order.
TEST(DerivedBitmaps, NinePartStretchesOrTilesEdgesAndCentre)
{
    // Corners at natural size, edges and centre stretched.
    EXPECT_EQ(drawNinePart(0, URect(0, 0, 100, 50)), (std::vector<RecordedDraw>{
                                                         piece({0, 0, 10, 10}, {0, 0, 10, 10}),
                                                         piece({10, 0, 20, 10}, {10, 0, 90, 10}),
                                                         piece({20, 0, 30, 10}, {90, 0, 100, 10}),
                                                         piece({0, 10, 10, 20}, {0, 10, 10, 40}),
                                                         piece({10, 10, 20, 20}, {10, 10, 90, 40}),
                                                         piece({20, 10, 30, 20}, {90, 10, 100, 40}),
                                                         piece({0, 20, 10, 30}, {0, 40, 10, 50}),
                                                         piece({10, 20, 20, 30}, {10, 40, 90, 50}),
                                                         piece({20, 20, 30, 30}, {90, 40, 100, 50}),
                                                     }));

    // Option 2 and width 95: top edge seven whole tiles and one of 5 pixels.
    const std::vector<RecordedDraw> across = drawNinePart(UDynamicBitmap::kTileHorizontally, URect(0, 0, 95, 50));
    std::vector<RecordedDraw> topEdge;
    // Keeps the pieces between the corners, which take 0..10 and 85..95 of the top band.
    for (const RecordedDraw& draw : across)
        if (draw.destination.top == 0 && draw.destination.left >= 10 && draw.destination.right <= 85)
            topEdge.push_back(draw);
    ASSERT_EQ(topEdge.size(), 8u);
    for (int32_t i = 0; i < 7; ++i)
        EXPECT_EQ(topEdge[size_t(i)], piece({10, 0, 20, 10}, {10 + 10 * i, 0, 20 + 10 * i, 10}));
    EXPECT_EQ(topEdge[7], piece({10, 0, 15, 10}, {80, 0, 85, 10}));
    EXPECT_EQ(across.back(), piece({20, 20, 30, 30}, {85, 40, 95, 50}));

    // Option 1: the left edge repeats downward in tiles of 10 rows, the centre
    // tiles stretched to the full centre width.
    const std::vector<RecordedDraw> down = drawNinePart(UDynamicBitmap::kTileVertically, URect(0, 0, 100, 45));
    // The first three pieces are the top band. Height 45 leaves 25 between the borders, so the
    // left edge takes pieces 3 to 5 with heights 10, 10 and 5, and the centre takes 6 to 8 in the
    // same way.
    EXPECT_EQ(down[3], piece({0, 10, 10, 20}, {0, 10, 10, 20}));
    EXPECT_EQ(down[4], piece({0, 10, 10, 20}, {0, 20, 10, 30}));
    EXPECT_EQ(down[5], piece({0, 10, 10, 15}, {0, 30, 10, 35}));
    EXPECT_EQ(down[6], piece({10, 10, 20, 20}, {10, 10, 90, 20}));
    EXPECT_EQ(down[8], piece({10, 10, 20, 15}, {10, 30, 90, 35}));

    // Both options: the centre in columns of 10, each tiled down.
    const std::vector<RecordedDraw> both = drawNinePart(3, URect(0, 0, 45, 40));
    std::vector<RecordedDraw> centre;
    for (const RecordedDraw& draw : both)
        if (draw.destination.left >= 10 && draw.destination.right <= 35 && draw.destination.top >= 10 &&
            draw.destination.bottom <= 30)
            centre.push_back(draw);
    // The order is down each column before moving to the next one, not row by row.
    EXPECT_EQ(centre, (std::vector<RecordedDraw>{
                          piece({10, 10, 20, 20}, {10, 10, 20, 20}),
                          piece({10, 10, 20, 20}, {10, 20, 20, 30}),
                          piece({10, 10, 20, 20}, {20, 10, 30, 20}),
                          piece({10, 10, 20, 20}, {20, 20, 30, 30}),
                          piece({10, 10, 15, 20}, {30, 10, 35, 20}),
                          piece({10, 10, 15, 20}, {30, 20, 35, 30}),
                      }));
}

// The borders need 10 + 10 rows and only 15 are there. The bottom band keeps its 10, the top
// corners are cut to their upper 5 rows, and the middle band disappears.
TEST(DerivedBitmaps, NinePartLowerThanItsBordersGivesUpTopRows)
{
    EXPECT_EQ(drawNinePart(0, URect(0, 0, 100, 15)), (std::vector<RecordedDraw>{
                                                         piece({0, 0, 10, 5}, {0, 0, 10, 5}),
                                                         piece({10, 0, 20, 5}, {10, 0, 90, 10}),
                                                         piece({20, 0, 30, 5}, {90, 0, 100, 5}),
                                                         piece({0, 20, 10, 30}, {0, 5, 10, 15}),
                                                         piece({10, 20, 20, 30}, {10, 5, 90, 15}),
                                                         piece({20, 20, 30, 30}, {90, 5, 100, 15}),
                                                     }));
}

TEST(DerivedBitmaps, NinePartSkipsBandsTheSourceRectDoesNotReach)
{
    // Only the lower half of the source: no top band, the tiled left edge
    // starts 5 rows into its piece.
    const std::vector<RecordedDraw> draws =
        drawNinePart(UDynamicBitmap::kTileVertically, URect(0, 0, 100, 50), URect(0, 15, 30, 30));
    // Source rows 0..10 belong to the top band, so a piece starting above row 10 would mean that
    // the band was drawn after all.
    for (const RecordedDraw& draw : draws)
        EXPECT_GE(draw.source.top, 10);
    // The loop above passes on an empty list, and front() and back() need at least one piece.
    ASSERT_FALSE(draws.empty());
    // Rows 15..20 are what remains of the left edge piece. They land at destination row 15, the
    // same distance from the top as in the source.
    EXPECT_EQ(draws.front(), piece({0, 15, 10, 20}, {0, 15, 10, 20}));
    EXPECT_EQ(draws.back(), piece({20, 20, 30, 30}, {90, 40, 100, 50}));
}

// With both tiling options and an empty source the tile step is zero, so a loop without a guard
// would never end. Returning from draw() is the main check here.
TEST(DerivedBitmaps, NinePartOfAnEmptySourceNeverStalls)
{
    CmRef<DrawRecordingBitmap> picture = CmRef<DrawRecordingBitmap>::adopt(new DrawRecordingBitmap(UPoint(0, 0)));
    CmRef<UDynamicBitmap> nine = CmRef<UDynamicBitmap>::adopt(new UDynamicBitmap(picture.get(), 3, URect(0, 0, 0, 0)));
    PassThroughDevice device;
    EXPECT_TRUE(nine->draw(device, URect(0, 0, 0, 0), URect(0, 0, 100, 50), 4));
    // Requests to the picture are allowed as long as they ask for no pixels; having none at all
    // passes as well.
    for (const RecordedDraw& draw : picture->draws)
        EXPECT_TRUE(draw.source.isEmpty());
}
