/*
 * Checks the rectangle, point and polygon classes, their construction from Carbon records, their
 * archive and attribute forms, and the packing of two 16-bit numbers. Shapes are compared as flat
 * int32 vectors: a rectangle as left, top, right, bottom, a polygon as alternating x and y. The
 * archive tests write an object through a TestArchive into a memory stream, compare the raw
 * values, then rewind and let a second archive fill another object; the tests of short or wrong
 * records start from hand-made streams instead. The tests share no objects, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "gui/geometry/int16pair.h"
#include "gui/geometry/umacgeometry.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/upolygon.h"
#include "gui/geometry/urect.h"

namespace
{

// Flattens the edges so that one comparison covers all four and a failure prints them together.
// The order differs from the archive's, which is top, left, bottom, right.
std::vector<int32_t> ltrb(const FTypes::Rect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

std::vector<int32_t> coordinatesOf(const UPolygon& polygon)
{
    // getCount() counts int32 values, not vertices, so it serves directly as the end of the range:
    // five vertices give 10.
    return std::vector<int32_t>(polygon.getCoordinates(), polygon.getCoordinates() + polygon.getCount());
}

// The stream's int32 values, big-endian.
std::vector<int32_t> storedValues(FMemoryStream& stream)
{
    std::vector<int32_t> values;
    // Rewinding here lets callers pass a stream just written to. The loop ends when a read fails,
    // which leaves the position at the end, so a caller that wants to read the record again must
    // rewind first.
    stream.rewind();
    int32_t value = 0;
    while (stream.readInt32(value))
        values.push_back(value);
    return values;
}

CmRef<FMemoryStream> bigEndianStream()
{
    // adopt() takes over the reference the new object starts with instead of adding one, so the
    // CmRef is the sole owner.
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    stream->setSwapFlag(1);
    return stream;
}

CmRef<FMemoryStream> streamOf(const std::vector<int32_t>& values)
{
    CmRef<FMemoryStream> stream = bigEndianStream();
    for (int32_t value : values)
        stream->writeInt32(value);
    // Without the rewind a reader would start behind the last value and find nothing.
    stream->rewind();
    return stream;
}

// The edges of a polygon that has no vertices yet: the first for left and top, the second for
// right and bottom. The first vertex added replaces all four.
constexpr int32_t kLow = UPolygon::kNoBoundsLow;
constexpr int32_t kHigh = UPolygon::kNoBoundsHigh;

}  // namespace

// Only the origin-and-size form calculates: origin (3, 4) with size 5 by 6 ends at (8, 10). The
// others take their numbers over unchanged, even when left is greater than right.
TEST(URect, ConstructorsKeepCornersAsGivenAndIdentifyAsURect)
{
    const FTypes::Point origin(3, 4);
    const struct
    {
        URect rect;
        std::vector<int32_t> expected;
    } cases[] = {
        {URect(), {0, 0, 0, 0}},
        {URect::URectLTRB(30, 40, 10, 20), {30, 40, 10, 20}},
        {URect::URectFromSize(7, 8), {0, 0, 7, 8}},
        {URect::URectFromPoints(origin, {9, 10}), {3, 4, 9, 10}},
        {URect::URectFromOriginSize(origin, 5, 6), {3, 4, 8, 10}},
        {URect::URectFromRect(FTypes::Rect(1, 2, 3, 4)), {1, 2, 3, 4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ltrb(c.rect), c.expected);

    // Inverted corners are not reordered, so nothing lies inside.
    const URect inverted = URect::URectLTRB(30, 40, 10, 20);
    // The point lies between the two corners, but its x of 20 is less than the left edge of 30, so
    // the test for inside fails.
    EXPECT_FALSE(inverted.pointInside({20, 30}));
    // The left and top edges belong to the rectangle, the right and bottom edges do not: (10, 20)
    // is inside, while x = 30 is outside although y = 39 is within range.
    EXPECT_TRUE(URect(10, 20, 30, 40).pointInside({10, 20}));
    EXPECT_FALSE(URect(10, 20, 30, 40).pointInside({30, 39}));

    // clone() hands its reference to the caller; a count of 1 after adopt() shows that no second
    // reference is left over.
    CmRef<CmObject> clone = CmRef<CmObject>::adopt(inverted.clone());
    EXPECT_STREQ(clone->getClassName(), "URect");
    EXPECT_TRUE(clone->isKindOf("CmObject"));
    EXPECT_EQ(clone->getRefCount(), 1);
    EXPECT_EQ(ltrb(*static_cast<URect*>(clone.get())), ltrb(inverted));
    EXPECT_STREQ(UPolygon().getClassName(), "UPolygon");
    EXPECT_STREQ(UPoint().getClassName(), "UPoint");
}

TEST(UMacGeometry, CarbonRecordsBecomeToolkitCoordinatesAndCloneAsTheBase)
{
    // A QuickDraw point holds the vertical value first, so -7 becomes y and 12 becomes x. The
    // rectangle below is likewise given as top, left, bottom, right.
    const UMacPoint quickDraw(CarbonPoint{-7, 12});
    EXPECT_EQ(quickDraw.x, 12);
    EXPECT_EQ(quickDraw.y, -7);
    const UMacRect rect(CarbonRect{10, 20, 30, 40});
    EXPECT_EQ(ltrb(rect), (std::vector<int32_t>{20, 10, 40, 30}));

    // A float far outside the int32 range, for which a plain C++ cast is undefined. The conversion
    // must stop at the nearest limit, turn NaN into 0 and otherwise cut towards zero: -3.7 becomes
    // -3, not -4.
    const float huge = 1e20f;
    const struct
    {
        CarbonHIPoint point;
        int32_t x, y;
    } cases[] = {
        {{12.9f, -3.7f}, 12, -3},
        {{-0.99f, 0.99f}, 0, 0},
        {{-2.5f, 2.5f}, -2, 2},
        {{huge, -huge}, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()},
        {{std::nanf(""), 5.0f}, 0, 5},
    };
    for (const auto& c : cases)
    {
        const UMacPoint point(c.point);
        EXPECT_EQ(point.x, c.x) << c.point.x;
        EXPECT_EQ(point.y, c.y) << c.point.y;
    }

    EXPECT_STREQ(quickDraw.getClassName(), "UMacPoint");
    EXPECT_TRUE(quickDraw.isKindOf("UPoint"));
    EXPECT_STREQ(rect.getClassName(), "UMacRect");
    EXPECT_TRUE(rect.isKindOf("URect"));
    // The Mac classes serve only to convert: a clone has the base class with the same coordinates,
    // so the casts below go to UPoint and URect.
    CmRef<CmObject> pointClone = CmRef<CmObject>::adopt(quickDraw.clone());
    EXPECT_STREQ(pointClone->getClassName(), "UPoint");
    EXPECT_EQ(static_cast<UPoint*>(pointClone.get())->x, 12);
    CmRef<CmObject> rectClone = CmRef<CmObject>::adopt(rect.clone());
    EXPECT_STREQ(rectClone->getClassName(), "URect");
    EXPECT_EQ(ltrb(*static_cast<URect*>(rectClone.get())), ltrb(rect));
}

TEST(URect, ArchiveStoresTopLeftBottomRightAndReadsThemBack)
{
    CmRef<FMemoryStream> stream = bigEndianStream();
    URect rect(1, 2, 3, 4);
    TestArchive writer(stream.get(), true);
    EXPECT_TRUE(rect.writeToArchive(writer));
    // The expected numbers show the stored order: left 1, top 2, right 3, bottom 4 are written as
    // 2, 1, 4, 3.
    EXPECT_EQ(storedValues(*stream), (std::vector<int32_t>{2, 1, 4, 3}));

    stream->rewind();
    URect read;
    TestArchive reader(stream.get(), false);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_EQ(ltrb(read), ltrb(rect));

    // Cut after top and left: the status tells, what was read stays.
    CmRef<FMemoryStream> cut = streamOf({2, 1, 4});
    URect partial(9, 9, 9, 9);
    TestArchive shortReader(cut.get(), false);
    EXPECT_FALSE(partial.readFromArchive(shortReader));
    EXPECT_NE(shortReader.getStatus(), 0);
    // The three values fill top with 2, left with 1 and bottom with 4; right finds no data and
    // keeps its earlier 9. A caller must therefore check the result, as a failed read can leave a
    // mixture.
    EXPECT_EQ(ltrb(partial), (std::vector<int32_t>{1, 2, 9, 4}));
}

TEST(UPoint, ArchiveStoresXThenY)
{
    CmRef<FMemoryStream> stream = bigEndianStream();
    // A negative number and one beyond 16 bits show that the sign and the full 32 bits survive.
    UPoint point(-5, 70000);
    TestArchive writer(stream.get(), true);
    EXPECT_TRUE(point.writeToArchive(writer));
    EXPECT_EQ(storedValues(*stream), (std::vector<int32_t>{-5, 70000}));
    stream->rewind();
    UPoint read;
    TestArchive reader(stream.get(), false);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_EQ(read.x, -5);
    EXPECT_EQ(read.y, 70000);
}

// Each edge is looked up under its own key, and a missing key is no error. Reading therefore
// succeeds even from a tree that holds only the unknown "X", and the rectangle stays as it was.
TEST(URect, AttributesChangeOnlyTheCoordinatesTheyHold)
{
    URect written(-1, 2, 3, 4);
    CmRef<FAttributes> all = CmRef<FAttributes>::adopt(new FAttributes);
    EXPECT_TRUE(written.writeToAttributes(*all));
    EXPECT_EQ(all->getInt64("L"), -1);
    EXPECT_EQ(all->getInt64("B"), 4);

    const struct
    {
        const char* key;
        int64_t value;
        std::vector<int32_t> expected;
    } cases[] = {
        {"L", 7, {7, 20, 30, 40}},
        {"B", 0x100000005LL, {10, 20, 30, 5}},  // low 32 bits
        {"X", 7, {10, 20, 30, 40}},
    };
    for (const auto& c : cases)
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        tree->setInt64(c.key, c.value);
        URect rect(10, 20, 30, 40);
        EXPECT_TRUE(rect.readFromAttributes(*tree));
        EXPECT_EQ(ltrb(rect), c.expected) << c.key;
    }
    UPoint point(1, 2);
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    // "V" is the key of y; x has no entry here and keeps its 1.
    tree->setInt64("V", 9);
    EXPECT_TRUE(point.readFromAttributes(*tree));
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 9);
}

// The bounds are stored beside the coordinates, not calculated on request. Adding a vertex widens
// them, while offset() and clear() leave them alone, so they can differ from the extent of the
// current vertices.
TEST(UPolygon, BoundsFollowTheVerticesAddedButNotMovesOrRestarts)
{
    UPolygon polygon;
    EXPECT_EQ(polygon.getCapacity(), 48);
    EXPECT_EQ(ltrb(polygon.getBounds()), (std::vector<int32_t>{kLow, kLow, kHigh, kHigh}));
    polygon.addPoint({5, 7});
    EXPECT_EQ(ltrb(polygon.getBounds()), (std::vector<int32_t>{5, 7, 5, 7}));

    UPolygon outline;
    outline.setRect(FTypes::Rect(10, 20, 30, 40));
    // Four corners plus the first one again to close the outline make five vertices, hence 10
    // values.
    EXPECT_EQ(outline.getCount(), 10);
    EXPECT_EQ(coordinatesOf(outline), (std::vector<int32_t>{10, 20, 30, 20, 30, 40, 10, 40, 10, 20}));
    EXPECT_EQ(ltrb(outline.getBounds()), (std::vector<int32_t>{10, 20, 30, 40}));

    outline.offset(3, 4);
    EXPECT_EQ(coordinatesOf(outline), (std::vector<int32_t>{13, 24, 33, 24, 33, 44, 13, 44, 13, 24}));
    EXPECT_EQ(ltrb(outline.getBounds()), (std::vector<int32_t>{10, 20, 30, 40}));

    // The old bounds 10, 20, 30, 40 outlive clear(), and the new vertex (50, 0) widens them: right
    // grows to 50 and top drops to 0, while left 10 and bottom 40 remain.
    outline.clear();
    outline.moveTo({50, 0});
    EXPECT_EQ(coordinatesOf(outline), (std::vector<int32_t>{50, 0}));
    EXPECT_EQ(ltrb(outline.getBounds()), (std::vector<int32_t>{10, 0, 50, 40}));

    // Bounds that do not fit the single vertex (50, 0) prove that the copy takes them over instead
    // of working them out again.
    outline.setBounds(FTypes::Rect(1, 2, 3, 4));
    UPolygon copy(outline);
    EXPECT_EQ(copy.getCapacity(), outline.getCapacity());
    EXPECT_EQ(coordinatesOf(copy), coordinatesOf(outline));
    EXPECT_EQ(ltrb(copy.getBounds()), (std::vector<int32_t>{1, 2, 3, 4}));
}

TEST(UPolygon, TheTwentyFifthVertexGrowsTheArrayBy512)
{
    UPolygon polygon;
    std::vector<int32_t> expected;
    for (int32_t i = 0; i < 25; ++i)
    {
        polygon.addPoint({i, -i});
        expected.insert(expected.end(), {i, -i});
        // The capacity counts int32 values: 48 hold 24 vertices, so the last pass (i = 24) needs
        // more room and gets 48 + 512 = 560.
        EXPECT_EQ(polygon.getCapacity(), i < 24 ? 48 : 560) << i;
    }
    EXPECT_EQ(coordinatesOf(polygon), expected);

    // Growth adds a fixed step rather than multiplying, so it also works from a capacity of 0.
    UPolygon none(0);
    none.addPoint({1, 1});
    EXPECT_EQ(none.getCapacity(), 512);
}

TEST(UPolygon, ArchiveStoresTheCountAndTheCoordinates)
{
    UPolygon polygon;
    polygon.setRect(FTypes::Rect(1, 2, 3, 4));
    CmRef<FMemoryStream> stream = bigEndianStream();
    TestArchive writer(stream.get(), true);
    EXPECT_TRUE(polygon.writeToArchive(writer));
    // The leading 10 is the number of int32 values that follow, not the number of vertices.
    EXPECT_EQ(storedValues(*stream), (std::vector<int32_t>{10, 1, 2, 3, 2, 3, 4, 1, 4, 1, 2}));

    // A record larger than the capacity grows the array; the bounds are
    // those of the vertices read.
    std::vector<int32_t> record = {60};
    // Thirty vertices, matching the 60 announced: x runs from -10 to 19 and y from 100 to 129,
    // which are the bounds expected below.
    for (int32_t i = 0; i < 30; ++i)
        record.insert(record.end(), {i - 10, 100 + i});
    CmRef<FMemoryStream> large = streamOf(record);
    UPolygon read(4);
    // This vertex lies far outside the record. It must vanish from the coordinates and from the
    // bounds, so reading has to reset both first.
    read.addPoint({-500, 500});
    TestArchive reader(large.get(), false);
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_EQ(read.getCount(), 60);
    EXPECT_GE(read.getCapacity(), 60);
    EXPECT_EQ(coordinatesOf(read), std::vector<int32_t>(record.begin() + 1, record.end()));
    EXPECT_EQ(ltrb(read.getBounds()), (std::vector<int32_t>{-10, 100, 19, 129}));
}

// The count is compared with what the stream still holds before the polygon is touched. Only the
// count's 4 bytes are consumed, and the earlier vertex, capacity and bounds stay as they were.
TEST(UPolygon, ArchivedCountsTheStreamCannotHoldAreRefusedBeforeReading)
{
    const struct
    {
        std::vector<int32_t> record;
        int64_t positionAfter;  // bytes consumed
    } cases[] = {
        {{-2, 1, 2}, 4},
        {{4, 1, 2, 3}, 4},        // three values where four are announced
        {{0x7FFFFFFF, 1, 2}, 4},  // a forged count
        {{}, 0},                  // no count at all
    };
    for (const auto& c : cases)
    {
        CmRef<FMemoryStream> stream = streamOf(c.record);
        UPolygon polygon;
        polygon.addPoint({8, 9});
        TestArchive reader(stream.get(), false);
        EXPECT_FALSE(polygon.readFromArchive(reader)) << c.record.size();
        EXPECT_NE(reader.getStatus(), 0);
        EXPECT_EQ(stream->tell(), c.positionAfter);
        EXPECT_EQ(coordinatesOf(polygon), (std::vector<int32_t>{8, 9}));
        EXPECT_EQ(polygon.getCapacity(), 48);
        EXPECT_EQ(ltrb(polygon.getBounds()), (std::vector<int32_t>{8, 9, 8, 9}));
    }
}

// The second number is added with its sign, not placed in the low half: 1 and -1 give 65536 - 1 =
// 65535, where joining the bits would give 0x1FFFF. For -32768 and -1 the sum falls one below the
// int32 minimum and comes out as the maximum.
TEST(Int16Pair, PacksFirstTimes65536PlusTheSignedSecond)
{
    const struct
    {
        int16_t first;
        int16_t second;
        int32_t packed;
    } cases[] = {
        {1, -1, 65535}, {2, 3, 131075}, {0, -1, -1}, {-32768, -1, 0x7FFFFFFF},  // wraps around
    };
    for (const auto& c : cases)
        EXPECT_EQ(packInt16Pair(c.first, c.second), c.packed) << c.first << " " << c.second;
}
