// The line-segment batch: merging along a line and drawing in batches.

#include <gtest/gtest.h>

#include <vector>

#include "gui/drawing/ulinesegmentbatch.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

std::vector<int32_t> collected(const ULineSegmentBatch& batch)
{
    return std::vector<int32_t>(batch.getItems(), batch.getItems() + batch.getCount());
}

}  // namespace

TEST(LineSegmentBatch, MergesContinuingSegmentsAndNormalisesDirection)
{
    struct Case
    {
        std::vector<std::vector<int32_t>> lines;
        std::vector<int32_t> items;
    };
    const Case cases[] = {
        // Vertical: a start inside the last segment extends its end...
        {{{5, 0, 5, 10}, {5, 8, 5, 20}}, {5, 0, 5, 20}},
        // ...and a new segment beyond it is appended.
        {{{5, 0, 5, 10}, {5, 8, 5, 20}, {5, 30, 5, 40}}, {5, 0, 5, 20, 5, 30, 5, 40}},
        // An end inside the last segment lowers its start.
        {{{5, 10, 5, 20}, {5, 2, 5, 12}}, {5, 2, 5, 20}},
        // Horizontal, given right to left.
        {{{10, 0, 0, 0}}, {0, 0, 10, 0}},
        {{{0, 3, 10, 3}, {20, 3, 10, 3}}, {0, 3, 20, 3}},
        // Another line, or a segment that encloses the last one, is appended.
        {{{5, 0, 5, 10}, {6, 0, 6, 10}}, {5, 0, 5, 10, 6, 0, 6, 10}},
        {{{5, 4, 5, 6}, {5, 0, 5, 10}}, {5, 4, 5, 6, 5, 0, 5, 10}},
        // Diagonals are kept as given.
        {{{10, 10, 0, 0}}, {10, 10, 0, 0}},
    };
    for (const Case& c : cases)
    {
        RecordingDrawDevice device;
        ULineSegmentBatch batch(&device, 8);
        for (const std::vector<int32_t>& line : c.lines)
            batch.addLine(line[0], line[1], line[2], line[3]);
        EXPECT_EQ(collected(batch), c.items);
        EXPECT_TRUE(device.callsNamed("drawLineSegments").empty());
    }
}

TEST(LineSegmentBatch, DrawsWhenFullAndAtTheEndWithAnAntialiasedPen)
{
    RecordingDrawDevice device;
    {
        ULineSegmentBatch batch(&device, 2);
        UPen red(UColor::UColorFromRGB24(0xFF0000));
        red.setWidth(3);
        batch.setPen(red);
        batch.addLine(0, 0, 0, 5);
        batch.addLine(0, 3, 0, 8);  // merged: no draw yet
        EXPECT_TRUE(device.callsNamed("drawLineSegments").empty());
        batch.addLine(4, 0, 4, 5);  // second segment fills the batch
        ASSERT_EQ(device.callsNamed("drawLineSegments").size(), 1u);
        EXPECT_EQ(device.callsNamed("drawLineSegments")[0].arguments, (std::vector<int32_t>{0, 0, 0, 8, 4, 0, 4, 5}));
        EXPECT_EQ(batch.getCount(), 0);
        EXPECT_EQ(device.getPen().getWidth(), 3);
        EXPECT_TRUE(device.getPen().isAntialiased());
        batch.addLine(9, 9, 1, 1);
    }
    ASSERT_EQ(device.callsNamed("drawLineSegments").size(), 2u);
    EXPECT_EQ(device.callsNamed("drawLineSegments")[1].arguments, (std::vector<int32_t>{9, 9, 1, 1}));

    // An empty batch draws nothing when it goes.
    RecordingDrawDevice idle;
    {
        ULineSegmentBatch batch(&idle, 2);
    }
    EXPECT_TRUE(idle.getCalls().empty());
}
