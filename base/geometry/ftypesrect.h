#pragma once
// FTypes::Rect: an integer pixel rectangle with exclusive right and bottom
// edges. It covers the pixels left <= x < right and top <= y < bottom; its
// width is right - left, its height bottom - top, and it is empty unless
// left < right and top < bottom.
//
// A plain value with no base class and no virtual operations; the GUI's
// rectangle object derives from it. Nothing keeps a rectangle normalised:
// operations store what they compute, and only those that say so clamp.
// Coordinate arithmetic wraps around in 32 bits (as unsigned numbers)
// instead of overflowing.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

namespace FTypes
{

class Rect
{
public:
    constexpr Rect() : left(0), top(0), right(0), bottom(0) {}
    constexpr Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }
    // (0, 0, width, height).
    Rect(int32_t width, int32_t height);
    // From the top-left and the bottom-right corner.
    constexpr Rect(const Point& topLeft, const Point& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y)
    {
    }
    // (x, y, x + width, y + height).
    Rect(const Point& topLeft, int32_t width, int32_t height);

    // target <- this rectangle.
    void copyTo(Rect& target) const { target = *this; }

    // ----- moving and sizing ----------------------------------------------
    void offset(int32_t dx, int32_t dy);
    void offsetByPoint(const Point& point) { offset(point.x, point.y); }
    // Puts the top-left corner at point, keeping width and height.
    void moveTo(const Point& point);
    // Moves every edge n inwards (a negative n grows the rectangle).
    void inset(int32_t n) { insetSides(n, n, n, n); }
    void insetXY(int32_t dx, int32_t dy) { insetSides(dx, dy, dx, dy); }
    void insetSides(int32_t l, int32_t t, int32_t r, int32_t b);

    // ----- tests ------------------------------------------------------------
    bool isEmpty() const { return !(left < right && top < bottom); }
    bool pointInside(const Point& point) const;
    bool containsSegment(const Point& p1, const Point& p2) const;
    // other lies within the edges (they may coincide); an empty other inside
    // the bounds counts.
    bool contains(const Rect& other) const;
    // Touching rectangles overlap: max(lefts) <= min(rights) and
    // max(tops) <= min(bottoms).
    bool overlaps(const Rect& other) const;
    bool overlapsHorizontally(const Rect& other) const;
    bool overlapsVertically(const Rect& other) const;
    bool equals(const Rect& other) const;
    bool differs(const Rect& other) const { return !equals(other); }

    // ----- combining --------------------------------------------------------
    // The bounding rectangle of both (an empty other's edges count too);
    // true when the result is not empty.
    bool unite(const Rect& other);
    // The common part; right and bottom are raised to left and top where they
    // fell below them. True when the result is not empty, so touching
    // rectangles give false.
    bool intersect(const Rect& other);
    // result <- the common part; true also when the rectangles only touch.
    // When they are apart, result becomes (0, 0, 0, 0) and the answer false.
    bool getIntersection(const Rect& other, Rect& result) const;
    // Removes the part that other covers as far as the rest stays one
    // rectangle (a cut through the middle keeps the upper or the left part).
    // Covered entirely: (0, 0, 0, 0). Returns isEmpty() of the result.
    bool subtract(const Rect& other);

    // ----- placing ------------------------------------------------------------
    // Clamps point as Point::constrainToRect does.
    void constrainPoint(Point& point) const;
    void centerIn(const Rect& other);
    // left = other.left + (other's width - width) / 2 (truncating), width kept.
    void centerHorizontallyIn(const Rect& other);
    void centerVerticallyIn(const Rect& other);
    // Moves the rectangle the least distance that puts it within other.
    // False, unchanged, when other is narrower or lower than this rectangle.
    bool moveInside(const Rect& other);

    // ----- lines --------------------------------------------------------------
    // Clips the segment p1-p2 to this rectangle with all four edges taken as
    // inclusive (outcode clipping); false when no part of it lies inside, and
    // then the points are left where the clipping stopped.
    bool clipLine(Point& p1, Point& p2) const;
    // The same test on copies of the points.
    bool clipLine(const Point& p1, const Point& p2) const;

    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

}  // namespace FTypes
