/*
 * Checks a fixed-size colour table that counts the uses of each slot, and a palette that stands
 * for all 24-bit colours without such a table. A slot goes from empty, read as -1, to holding a
 * colour; from then on only its count moves, and the changed flag records whether anything
 * differed. The tests clear that flag before a step and read it afterwards, so the order of the
 * calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gui/drawing/upalette.h"
#include "gui/drawing/urgbpalette.h"

namespace
{

std::vector<int32_t> colorsOf(UPalette& palette)
{
    // The palette comes in by non-const reference, but only its size and slots are read here.
    std::vector<int32_t> colors;
    for (int32_t i = 0; i < palette.getSize(); ++i)
        colors.push_back(palette.getColor(i));
    return colors;
}

std::vector<int32_t> countsOf(UPalette& palette)
{
    std::vector<int32_t> counts;
    for (int32_t i = 0; i < palette.getSize(); ++i)
        counts.push_back(palette.getUseCount(i));
    return counts;
}

}  // namespace

TEST(UPalette, StoringCountingAndReleasingColours)
{
    EXPECT_EQ(UPalette().getSize(), 256);
    UPalette palette(4);
    EXPECT_EQ(colorsOf(palette), (std::vector<int32_t>{-1, -1, -1, -1}));
    EXPECT_EQ(countsOf(palette), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_TRUE(palette.isChanged());
    EXPECT_EQ(palette.getHandle(), 0);

    palette.setChanged(false);
    // The answer is the slot's new use count. Storing the same colour again raises it from 1 to 2.
    EXPECT_EQ(palette.setColor(0xFF0000, 2), 1);
    EXPECT_TRUE(palette.isChanged());
    palette.setChanged(false);
    EXPECT_EQ(palette.setColor(0xFF0000, 2), 2);  // same colour: only counted
    EXPECT_FALSE(palette.isChanged());
    EXPECT_EQ(palette.findColor(0xFF0000), 2);
    EXPECT_EQ(palette.findColor(0x00FF00), -1);

    // Acquiring answers the slot, 2, while the count there rises from 2 to 3. An absent colour
    // also answers 0, so a 0 alone does not tell it from slot 0.
    EXPECT_EQ(palette.acquireColor(0xFF0000), 2);
    EXPECT_EQ(palette.acquireColor(0x00FF00), 0);  // absent: nothing counted
    EXPECT_EQ(countsOf(palette), (std::vector<int32_t>{0, 0, 3, 0}));
    EXPECT_EQ(palette.countUsed(), 1);

    palette.setColorAndCount(0x0000FF, 0, 1);
    palette.setChanged(false);
    // Going from 1 to 0 marks the palette as changed, yet the colour stays in the slot: slot 0
    // still reads 0x0000FF at the end.
    EXPECT_EQ(palette.decrementUseCount(0), 0);
    EXPECT_TRUE(palette.isChanged());
    palette.setChanged(false);
    EXPECT_EQ(palette.decrementUseCount(0), 0);  // already 0: nothing changes
    EXPECT_FALSE(palette.isChanged());
    EXPECT_EQ(palette.releaseColor(0xFF0000), 2);
    EXPECT_EQ(palette.releaseColor(0x00FF00), 0);  // absent
    EXPECT_EQ(colorsOf(palette), (std::vector<int32_t>{0x0000FF, -1, 0xFF0000, -1}));
    EXPECT_EQ(countsOf(palette), (std::vector<int32_t>{0, 0, 2, 0}));
}

TEST(UPalette, IndexesOutsideTheTableReadZeroAndChangeNothing)
{
    UPalette palette(4);
    palette.setChanged(false);
    // The indexes are one below the table, the first one past its end, and one far beyond it.
    for (int32_t index : {-1, 4, 1 << 30})
    {
        EXPECT_EQ(palette.getColor(index), 0) << index;
        EXPECT_EQ(palette.getUseCount(index), 0);
        EXPECT_EQ(palette.incrementUseCount(index), 0);
        EXPECT_EQ(palette.decrementUseCount(index), 0);
        EXPECT_EQ(palette.setColor(0x123456, index), 0);
        palette.setColorAndCount(0x123456, index, 5);
    }
    EXPECT_FALSE(palette.isChanged());
    EXPECT_EQ(colorsOf(palette), (std::vector<int32_t>{-1, -1, -1, -1}));
    // -1 is what an empty slot reads as, but a palette without slots has none to match, so the
    // answer is the -1 for not found.
    EXPECT_EQ(UPalette(0).findColor(-1), -1);
}

TEST(URgbPalette, EveryValueIsItsOwnIndex)
{
    URgbPalette palette;
    // 16777216 is 2 to the 24th, one entry for each RGB value.
    EXPECT_EQ(palette.getSize(), 16777216);
    EXPECT_EQ(palette.countUsed(), 16777216);
    EXPECT_EQ(palette.findColor(0x123456), 0x123456);
    EXPECT_EQ(palette.acquireColor(0x123456), 0x123456);
    EXPECT_EQ(palette.getColor(0x123456), 0x123456);
    // Counts stay at 1 here, because releasing or decrementing has nothing to count down.
    EXPECT_EQ(palette.releaseColor(0x123456), 1);
    EXPECT_EQ(palette.decrementUseCount(5), 1);
    EXPECT_TRUE(palette.isValid());
    EXPECT_STREQ(palette.getClassName(), "URgbPalette");
    EXPECT_TRUE(palette.isKindOf("UAbstractPalette"));
}
