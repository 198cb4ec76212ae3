#pragma once
// FTypes::Point: an integer pixel position, y growing downwards.
//
// A plain value with no base class and no virtual operations; the GUI's
// point object derives from it. Coordinate arithmetic wraps around in 32
// bits (as unsigned numbers) instead of overflowing.

#include <cstdint>

namespace FTypes
{

class Rect;

class Point
{
public:
    constexpr Point(int32_t x = 0, int32_t y = 0) : x(x), y(y) {}

    // Clamps x into left..right and y into top..bottom; the right and bottom
    // edges are reachable here, unlike for Rect::pointInside. Always true.
    bool constrainToRect(const Rect& rect);
    // Rect::pointInside of this point.
    bool isInside(const Rect& rect) const;
    // Euclidean distance, computed in double precision.
    double distanceTo(const Point& other) const;
    // atan((other.y - y) / (other.x - x)) in radians: a vertical pair gives
    // +-pi/2, the same point NaN. The direction along x is not told apart.
    double angleTo(const Point& other) const;
    // Distance from the origin.
    double length() const;
    // The projection of this point onto the line through the origin and
    // other: other * f with f = (other . this) / |other|^2 (|other|^2 taken
    // as 1 when it is 0). The dot products are 32-bit integer sums; each
    // result coordinate is truncated toward zero (saturated at the 32-bit
    // limits).
    Point projectOnto(const Point& other) const;

    int32_t x;
    int32_t y;
};

}  // namespace FTypes
