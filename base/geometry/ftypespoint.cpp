/*
 * Measures integer points in double precision, clamps them to a rectangle and projects them, with
 * projection summing its products in wrapping 32-bit integers before scaling and truncating.
 */
#include "base/geometry/ftypespoint.h"

#include <algorithm>
#include <cmath>

#include "base/geometry/ftypesrect.h"
#include "base/geometry/geometryarithmetic.h"

namespace FTypes
{

bool Point::constrainToRect(const Rect& rect)
{
    // The upper limit is applied last, so if right lies below left, x ends at right.
    x = std::min(std::max(x, rect.left), rect.right);
    y = std::min(std::max(y, rect.top), rect.bottom);
    return true;
}

bool Point::isInside(const Rect& rect) const
{
    return rect.pointInside(*this);
}

double Point::distanceTo(const Point& other) const
{
    // Differences in double: exact for any pair of 32-bit coordinates.
    const double dx = static_cast<double>(x) - other.x;
    const double dy = static_cast<double>(y) - other.y;
    return std::sqrt(dx * dx + dy * dy);
}

double Point::angleTo(const Point& other) const
{
    const double dx = static_cast<double>(other.x) - x;
    const double dy = static_cast<double>(other.y) - y;
    return std::atan(dy / dx);
}

double Point::length() const
{
    const double dx = x;
    const double dy = y;
    return std::sqrt(dx * dx + dy * dy);
}

Point Point::projectOnto(const Point& other) const
{
    using namespace geometry;
    int32_t divisor = wrappingAdd(wrappingMultiply(other.x, other.x), wrappingMultiply(other.y, other.y));
    // Avoids a division by zero: for other (0, 0) the dot product is 0 as well, so the result is
    // (0, 0).
    if (divisor == 0)
        divisor = 1;
    const int32_t dot = wrappingAdd(wrappingMultiply(other.x, x), wrappingMultiply(other.y, y));
    // Projecting (3, 4) onto (2, 0) gives dot 6, divisor 4 and factor 1.5, hence (3, 0).
    const double factor = static_cast<double>(dot) / divisor;
    return Point(truncate(other.x * factor), truncate(other.y * factor));
}

}  // namespace FTypes
