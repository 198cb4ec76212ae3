#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"

namespace FTypes
{

// Readable failures and plain comparisons in the tests only.
void PrintTo(const Point& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

void PrintTo(const Rect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

bool operator==(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y;
}

bool operator==(const Rect& a, const Rect& b)
{
    return a.equals(b);
}

}  // namespace FTypes

namespace
{

using FTypes::Point;
using FTypes::Rect;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

const Rect kTen(0, 0, 10, 10);

TEST(GeometryPoint, ConstrainingReachesTheExclusiveEdgesButInsideDoesNot)
{
    struct
    {
        Point point;
        Point constrained;
        bool inside;
    } cases[] = {
        {{12, -3}, {10, 0}, false}, {{9, 9}, {9, 9}, true},     {{10, 5}, {10, 5}, false},
        {{5, 10}, {5, 10}, false},  {{-1, 11}, {0, 10}, false}, {{0, 0}, {0, 0}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.point));
        EXPECT_EQ(c.point.isInside(kTen), c.inside);
        EXPECT_EQ(kTen.pointInside(c.point), c.inside);
        Point p = c.point;
        EXPECT_TRUE(p.constrainToRect(kTen));
        EXPECT_EQ(p, c.constrained);
        Point q = c.point;
        kTen.constrainPoint(q);
        EXPECT_EQ(q, c.constrained);
    }
}

TEST(GeometryPoint, DistancesAnglesAndLengthsInDoublePrecision)
{
    EXPECT_DOUBLE_EQ(Point(3, 4).length(), 5.0);
    EXPECT_DOUBLE_EQ(Point(1, 1).distanceTo(Point(4, 5)), 5.0);
    // The extreme differences do not overflow: they are taken in double.
    EXPECT_DOUBLE_EQ(Point(kMin, 0).distanceTo(Point(kMax, 0)), 4294967295.0);
    EXPECT_DOUBLE_EQ(Point(kMin, kMin).length(), std::sqrt(2.0) * 2147483648.0);

    EXPECT_DOUBLE_EQ(Point(0, 0).angleTo(Point(1, 1)), std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(Point(2, 2).angleTo(Point(2, 7)), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Point(2, 2).angleTo(Point(2, -7)), -std::numbers::pi / 2);
    // The arc tangent of the quotient does not tell the two x directions apart.
    EXPECT_DOUBLE_EQ(Point(0, 0).angleTo(Point(-1, -1)), std::numbers::pi / 4);
}

TEST(GeometryPoint, ProjectionTruncatesTowardZeroAndWrapsItsIntegerSums)
{
    struct
    {
        Point point;
        Point onto;
        Point expected;
    } cases[] = {
        {{3, 4}, {1, 0}, {3, 0}},
        {{5, 5}, {2, 1}, {6, 3}},      // f = 15 / 5 = 3
        {{1, 2}, {1, 1}, {1, 1}},      // f = 1.5
        {{-1, -2}, {1, 1}, {-1, -1}},  // f = -1.5, truncated toward zero
        {{7, -3}, {0, 0}, {0, 0}},     // a zero divisor is taken as 1
        // 65536^2 wraps to 0 in 32 bits: divisor 1, dot product 0.
        {{65536, 0}, {65536, 0}, {0, 0}},
        // 65536^2 + 1 wraps to 1, so f = 65536 and x = 2^32 saturates.
        {{1, 0}, {65536, 1}, {kMax, 65536}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.point) + " onto " + testing::PrintToString(c.onto));
        EXPECT_EQ(c.point.projectOnto(c.onto), c.expected);
    }
}

TEST(GeometryRect, ConstructionForms)
{
    EXPECT_EQ(Rect(), Rect(0, 0, 0, 0));
    EXPECT_EQ(Rect(30, 20), Rect(0, 0, 30, 20));
    EXPECT_EQ(Rect(Point(1, 2), Point(5, 7)), Rect(1, 2, 5, 7));
    EXPECT_EQ(Rect(Point(-3, 4), 10, 20), Rect(-3, 4, 7, 24));
    Rect copy;
    Rect(1, 2, 3, 4).copyTo(copy);
    EXPECT_EQ(copy, Rect(1, 2, 3, 4));
    EXPECT_TRUE(Rect(1, 2, 3, 4).differs(Rect(1, 2, 3, 5)));
    EXPECT_FALSE(Rect(1, 2, 3, 4).differs(Rect(1, 2, 3, 4)));
}

TEST(GeometryRect, MovingAndInsetting)
{
    Rect r(0, 0, 10, 20);
    r.offset(3, -4);
    EXPECT_EQ(r, Rect(3, -4, 13, 16));
    r.offsetByPoint(Point(-3, 4));
    EXPECT_EQ(r, Rect(0, 0, 10, 20));
    r.moveTo(Point(100, 200));
    EXPECT_EQ(r, Rect(100, 200, 110, 220));
    r.inset(2);
    EXPECT_EQ(r, Rect(102, 202, 108, 218));
    r.inset(-2);
    EXPECT_EQ(r, Rect(100, 200, 110, 220));
    r.insetXY(1, 3);
    EXPECT_EQ(r, Rect(101, 203, 109, 217));
    r.insetSides(1, 2, 3, 4);
    EXPECT_EQ(r, Rect(102, 205, 106, 213));
    // Nothing normalises: an inset past the middle leaves an inverted, empty
    // rectangle.
    r.inset(10);
    EXPECT_EQ(r, Rect(112, 215, 96, 203));
    EXPECT_TRUE(r.isEmpty());
}

TEST(GeometryRect, EmptinessContainmentAndSegments)
{
    EXPECT_TRUE(Rect().isEmpty());
    EXPECT_TRUE(Rect(0, 0, 10, 0).isEmpty());
    EXPECT_TRUE(Rect(5, 0, 4, 10).isEmpty());
    EXPECT_FALSE(Rect(0, 0, 1, 1).isEmpty());

    EXPECT_TRUE(kTen.contains(kTen));
    EXPECT_TRUE(kTen.contains(Rect(10, 10, 10, 10)));  // empty, within the bounds
    EXPECT_FALSE(kTen.contains(Rect(-1, 0, 5, 5)));
    EXPECT_FALSE(kTen.contains(Rect(0, 0, 5, 11)));

    EXPECT_TRUE(kTen.containsSegment(Point(0, 0), Point(9, 9)));
    EXPECT_FALSE(kTen.containsSegment(Point(0, 0), Point(10, 9)));
}

TEST(GeometryRect, TouchingRectanglesOverlapButDoNotIntersect)
{
    struct
    {
        Rect other;
        bool overlaps;
        bool horizontally;
        bool vertically;
        bool intersects;
        Rect intersection;  // what intersect leaves in a copy of kTen
        bool gotIntersection;
        Rect got;  // what getIntersection gives
    } cases[] = {
        {{10, 0, 20, 10}, true, true, true, false, {10, 0, 10, 10}, true, {10, 0, 10, 10}},
        {{5, 5, 15, 15}, true, true, true, true, {5, 5, 10, 10}, true, {5, 5, 10, 10}},
        {{0, 10, 10, 20}, true, true, true, false, {0, 10, 10, 10}, true, {0, 10, 10, 10}},
        {{11, 0, 20, 10}, false, false, true, false, {11, 0, 11, 10}, false, {0, 0, 0, 0}},
        {{0, 12, 10, 20}, false, true, false, false, {0, 12, 10, 12}, false, {0, 0, 0, 0}},
        {{2, 2, 4, 4}, true, true, true, true, {2, 2, 4, 4}, true, {2, 2, 4, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.other));
        EXPECT_EQ(kTen.overlaps(c.other), c.overlaps);
        EXPECT_EQ(kTen.overlapsHorizontally(c.other), c.horizontally);
        EXPECT_EQ(kTen.overlapsVertically(c.other), c.vertically);
        Rect r = kTen;
        EXPECT_EQ(r.intersect(c.other), c.intersects);
        EXPECT_EQ(r, c.intersection);
        Rect got(99, 99, 99, 99);
        EXPECT_EQ(kTen.getIntersection(c.other, got), c.gotIntersection);
        EXPECT_EQ(got, c.got);
    }
}

TEST(GeometryRect, UniteCountsEmptyRectanglesToo)
{
    Rect r = kTen;
    EXPECT_TRUE(r.unite(Rect(5, -5, 20, 5)));
    EXPECT_EQ(r, Rect(0, -5, 20, 10));
    r = kTen;
    EXPECT_TRUE(r.unite(Rect(30, 30, 30, 30)));
    EXPECT_EQ(r, Rect(0, 0, 30, 30));
    r = Rect();
    EXPECT_FALSE(r.unite(Rect(0, 0, 0, 5)));
}

TEST(GeometryRect, SubtractKeepsOneRectangle)
{
    struct
    {
        Rect other;
        Rect expected;
        bool result;
    } cases[] = {
        {{-5, 5, 15, 20}, {0, 0, 10, 5}, false},   // lower part cut: the upper stays
        {{-5, -5, 15, 5}, {0, 5, 10, 10}, false},  // upper part cut: the lower stays
        {{5, -5, 20, 20}, {0, 0, 5, 10}, false},   // right part cut: the left stays
        {{-5, -5, 5, 20}, {5, 0, 10, 10}, false},  // left part cut: the right stays
        {{2, 2, 4, 4}, {0, 0, 10, 10}, false},     // a hole cannot be made
        {{-1, -1, 11, 11}, {0, 0, 0, 0}, true},    // covered entirely
        {{0, 0, 10, 10}, {0, 0, 0, 0}, true},
        {{-5, 3, 15, 6}, {0, 0, 10, 3}, false},     // a band through the middle: the upper part
        {{3, -5, 6, 15}, {0, 0, 3, 10}, false},     // a column through the middle: the left part
        {{20, 20, 30, 30}, {0, 0, 10, 10}, false},  // apart
        {{10, 0, 20, 10}, {0, 0, 10, 10}, false},   // touching
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.other));
        Rect r = kTen;
        EXPECT_EQ(r.subtract(c.other), c.result);
        EXPECT_EQ(r, c.expected);
    }
}

TEST(GeometryRect, CentringTruncatesAndMovingInsideNeedsRoom)
{
    Rect r(0, 0, 5, 3);
    r.centerIn(kTen);
    EXPECT_EQ(r, Rect(2, 3, 7, 6));
    Rect wide(0, 0, 14, 4);
    wide.centerHorizontallyIn(kTen);  // (10 - 14) / 2 truncates toward zero
    EXPECT_EQ(wide, Rect(-2, 0, 12, 4));
    Rect tall(0, 0, 4, 13);
    tall.centerVerticallyIn(kTen);
    EXPECT_EQ(tall, Rect(0, -1, 4, 12));

    struct
    {
        Rect r;
        bool result;
        Rect expected;
    } cases[] = {
        {{-20, 0, 0, 10}, false, {-20, 0, 0, 10}},  // 20 wide into 10
        {{0, 0, 5, 11}, false, {0, 0, 5, 11}},      // 11 high into 10
        {{-3, 8, 2, 12}, true, {0, 6, 5, 10}},     {{7, -4, 12, 1}, true, {5, 0, 10, 5}},
        {{2, 2, 4, 4}, true, {2, 2, 4, 4}},        {{0, 0, 10, 10}, true, {0, 0, 10, 10}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.r));
        Rect m = c.r;
        EXPECT_EQ(m.moveInside(kTen), c.result);
        EXPECT_EQ(m, c.expected);
    }
}

TEST(GeometryRect, ClipLineTreatsAllEdgesAsInclusive)
{
    struct
    {
        Point p1, p2;
        bool result;
        Point q1, q2;
    } cases[] = {
        {{5, -5}, {5, 15}, true, {5, 0}, {5, 10}},
        {{-5, -5}, {-1, 20}, false, {}, {}},
        {{2, 3}, {7, 8}, true, {2, 3}, {7, 8}},      // inside: unchanged
        {{0, 0}, {10, 10}, true, {0, 0}, {10, 10}},  // on the edges
        {{-5, 5}, {15, 5}, true, {0, 5}, {10, 5}},   // horizontal
        {{-10, -10}, {20, 20}, true, {0, 0}, {10, 10}},
        {{-5, 0}, {5, 20}, true, {0, 10}, {0, 10}},  // y = 2x + 10 touches the corner (0, 10)
        {{-5, 0}, {5, 10}, true, {0, 5}, {5, 10}},   // y = x + 5
        {{20, 0}, {30, 5}, false, {}, {}},
        {{-4, 12}, {12, -4}, true, {0, 8}, {8, 0}},  // crosses a corner region
        {{-1, 12}, {12, -1}, true, {1, 10}, {10, 1}},
        {{-9, 30}, {30, -9}, false, {}, {}},  // passes the corner outside
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.p1) + "-" + testing::PrintToString(c.p2));
        EXPECT_EQ(kTen.clipLine(static_cast<const Point&>(c.p1), static_cast<const Point&>(c.p2)), c.result);
        Point a = c.p1;
        Point b = c.p2;
        EXPECT_EQ(kTen.clipLine(a, b), c.result);
        if (c.result)
        {
            EXPECT_EQ(a, c.q1);
            EXPECT_EQ(b, c.q2);
        }
    }
}

TEST(GeometryRect, ClipLineEndsOnEveryLineThroughARectangle)
{
    // Truncation can leave a point a pixel off an edge; every segment must
    // still come to an answer, and a true answer leaves both points inside the
    // inclusive edges.
    const Rect r(-7, -3, 13, 11);
    const Rect inclusive(r.left, r.top, r.right + 1, r.bottom + 1);
    for (int32_t x1 = -40; x1 <= 40; x1 += 3)
        for (int32_t y1 = -40; y1 <= 40; y1 += 5)
            for (int32_t x2 = -40; x2 <= 40; x2 += 7)
                for (int32_t y2 = -40; y2 <= 40; y2 += 4)
                {
                    Point a(x1, y1);
                    Point b(x2, y2);
                    if (r.clipLine(a, b))
                    {
                        ASSERT_TRUE(inclusive.pointInside(a)) << x1 << "," << y1 << " " << x2 << "," << y2;
                        ASSERT_TRUE(inclusive.pointInside(b)) << x1 << "," << y1 << " " << x2 << "," << y2;
                    }
                }
}

TEST(GeometryRect, ExtremeCoordinatesWrapInsteadOfOverflowing)
{
    // Widths and sums wrap in 32 bits; under the sanitizers an overflow of
    // signed arithmetic would stop the test.
    Rect huge(kMin, kMin, kMax, kMax);  // width wraps to -1
    Rect small(0, 0, 4, 4);
    small.centerIn(huge);
    // (-1 - 4) / 2 = -2 from kMin wraps to kMax - 1; the width 4 wraps on.
    EXPECT_EQ(small, Rect(kMax - 1, kMax - 1, kMin + 2, kMin + 2));
    Rect r(kMax - 1, 0, kMax, 1);
    r.offset(2, 0);
    EXPECT_EQ(r, Rect(kMin, 0, kMin + 1, 1));
    r.inset(kMin);
    EXPECT_EQ(r.left, 0);
    EXPECT_FALSE(Rect(0, 0, 10, 10).moveInside(huge));  // huge is -1 wide
}

}  // namespace
