/*
 * Moves, tests, combines and places rectangles held as four edges, and clips line segments against
 * them. Edge sums and differences go through the wrapping helpers, while comparisons read the
 * stored edges directly, so crossed edges are carried along unless an operation raises them.
 * pointInside leaves out the right and bottom edges, whereas the overlap tests and the clipping
 * include them. clipLine builds one Line from the original end points and moves each outside point
 * along it, refreshing the point's outcode after every move.
 */
#include "base/geometry/ftypesrect.h"

#include <algorithm>

#include "base/geometry/geometryarithmetic.h"

namespace FTypes
{

using geometry::wrappingAdd;
using geometry::wrappingSubtract;

namespace
{

int32_t widthOf(const Rect& rect)
{
    return wrappingSubtract(rect.right, rect.left);
}

int32_t heightOf(const Rect& rect)
{
    return wrappingSubtract(rect.bottom, rect.top);
}

}  // namespace

Rect::Rect(int32_t width, int32_t height) : left(0), top(0), right(width), bottom(height) {}

Rect::Rect(const Point& topLeft, int32_t width, int32_t height)
    : left(topLeft.x), top(topLeft.y), right(wrappingAdd(topLeft.x, width)), bottom(wrappingAdd(topLeft.y, height))
{
}

// ----- moving and sizing ------------------------------------------------------

void Rect::offset(int32_t dx, int32_t dy)
{
    left = wrappingAdd(left, dx);
    right = wrappingAdd(right, dx);
    top = wrappingAdd(top, dy);
    bottom = wrappingAdd(bottom, dy);
}

void Rect::moveTo(const Point& point)
{
    // Both differences are computed before offset changes any edge, and opposite edges then shift
    // by the same amount, which keeps the size.
    offset(wrappingSubtract(point.x, left), wrappingSubtract(point.y, top));
}

void Rect::insetSides(int32_t l, int32_t t, int32_t r, int32_t b)
{
    // Edges may cross: insetting (0, 0, 4, 4) by 3 gives (3, 3, 1, 1), which isEmpty reports as
    // empty.
    left = wrappingAdd(left, l);
    top = wrappingAdd(top, t);
    right = wrappingSubtract(right, r);
    bottom = wrappingSubtract(bottom, b);
}

// ----- tests --------------------------------------------------------------------

bool Rect::pointInside(const Point& point) const
{
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
}

bool Rect::containsSegment(const Point& p1, const Point& p2) const
{
    // Testing the two ends is enough because a rectangle is convex. The right and bottom edges are
    // exclusive here, unlike in clipLine.
    return pointInside(p1) && pointInside(p2);
}

bool Rect::contains(const Rect& other) const
{
    return other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom;
}

bool Rect::overlaps(const Rect& other) const
{
    return overlapsHorizontally(other) && overlapsVertically(other);
}

bool Rect::overlapsHorizontally(const Rect& other) const
{
    return std::max(left, other.left) <= std::min(right, other.right);
}

bool Rect::overlapsVertically(const Rect& other) const
{
    return std::max(top, other.top) <= std::min(bottom, other.bottom);
}

bool Rect::equals(const Rect& other) const
{
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
}

// ----- combining ----------------------------------------------------------------

bool Rect::unite(const Rect& other)
{
    // An empty other still pulls the edges: (5, 5, 9, 9) united with (0, 0, 0, 0) becomes (0, 0,
    // 9, 9).
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
    return !isEmpty();
}

bool Rect::intersect(const Rect& other)
{
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    // Rectangles that are apart collapse to an empty one: (0, 0, 4, 4) with (10, 10, 20, 20) first
    // gets right and bottom 4, then both are raised to 10.
    bottom = std::max(bottom, top);
    right = std::max(right, left);
    return !isEmpty();
}

bool Rect::getIntersection(const Rect& other, Rect& result) const
{
    // All four edges are computed before the assignment, so result may be the same object as
    // other.
    result = Rect(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                  std::min(bottom, other.bottom));
    // Touching counts: (0, 0, 4, 4) and (4, 0, 8, 4) give (4, 0, 4, 4) and true.
    if (result.right >= result.left && result.bottom >= result.top)
        return true;
    result = Rect();
    return false;
}

bool Rect::subtract(const Rect& other)
{
    if (other.left <= left && other.top <= top && other.right >= right && other.bottom >= bottom)
    {
        *this = Rect();
        return true;
    }

    Rect common(std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom));
    common.bottom = std::max(common.bottom, common.top);
    // Without a common area there is nothing to cut, and the rectangle stays as it was.
    if (common.right <= common.left || common.bottom <= common.top)
        return isEmpty();

    // A full-width cut keeps the part above it, else the part below.
    if (widthOf(common) == widthOf(*this))
    {
        // Cutting rows 4 to 6 out of (0, 0, 10, 10) sets bottom to 4; the lower part, 6 to 10, is
        // dropped too.
        if (top < common.top)
            bottom = common.top;
        else if (common.bottom < bottom)
            top = common.bottom;
    }
    // A cut as high as what is left keeps the part left of it, else the part
    // to its right.
    if (heightOf(common) >= heightOf(*this))
    {
        // Cutting (6, -5, 20, 20) out of (0, 0, 10, 10) sets right to 6. After a full-width cut
        // the left and right edges coincide, so neither branch applies. A cut at a corner reaches
        // neither block and changes nothing.
        if (left < common.left)
            right = common.left;
        else if (common.right < right)
            left = common.right;
    }
    return isEmpty();
}

// ----- placing ------------------------------------------------------------------

void Rect::constrainPoint(Point& point) const
{
    point.constrainToRect(*this);
}

void Rect::centerIn(const Rect& other)
{
    centerHorizontallyIn(other);
    centerVerticallyIn(other);
}

void Rect::centerHorizontallyIn(const Rect& other)
{
    // The width must be read before left is overwritten, since it is derived from left.
    const int32_t width = widthOf(*this);
    // A width of 10 centred in 100..125 gives 15 / 2 = 7, so 107..117. In a narrower 100..105 it
    // gives -5 / 2 = -2, so 98..108.
    left = wrappingAdd(other.left, wrappingSubtract(widthOf(other), width) / 2);
    right = wrappingAdd(left, width);
}

void Rect::centerVerticallyIn(const Rect& other)
{
    const int32_t height = heightOf(*this);
    top = wrappingAdd(other.top, wrappingSubtract(heightOf(other), height) / 2);
    bottom = wrappingAdd(top, height);
}

bool Rect::moveInside(const Rect& other)
{
    // Once the size is known to fit, one shift per axis is enough: 8..14 within 0..10 moves by -4
    // to 4..10, and the left edge cannot fall out on the other side.
    if (widthOf(other) < widthOf(*this) || heightOf(other) < heightOf(*this))
        return false;
    if (left < other.left)
        offset(wrappingSubtract(other.left, left), 0);
    else if (right > other.right)
        offset(wrappingSubtract(other.right, right), 0);
    if (top < other.top)
        offset(0, wrappingSubtract(other.top, top));
    else if (bottom > other.bottom)
        offset(0, wrappingSubtract(other.bottom, bottom));
    return true;
}

// ----- lines --------------------------------------------------------------------

namespace
{

// One bit per edge, so that a point beyond a corner carries two and a bitwise and of two codes
// finds an edge both points lie beyond.
enum : uint32_t
{
    kBelow = 1,
    kAbove = 2,
    kRightOf = 4,
    kLeftOf = 8,
};

// The comparisons are strict, so a point exactly on an edge gets no bit; this makes all four edges
// inclusive for clipping.
uint32_t outcode(const Rect& rect, const Point& point)
{
    uint32_t code = 0;
    if (point.y > rect.bottom)
        code |= kBelow;
    if (point.y < rect.top)
        code |= kAbove;
    if (point.x > rect.right)
        code |= kRightOf;
    if (point.x < rect.left)
        code |= kLeftOf;
    return code;
}

// The line through the two given points, y = y1 + slope * (x - x1); a
// vertical line keeps a point's x.
struct Line
{
    // Differences are taken in double because they may exceed 32 bits. A vertical line gets slope
    // 0 to avoid dividing by zero.
    Line(const Point& p1, const Point& p2)
        : x1(p1.x), y1(p1.y), vertical(p1.x == p2.x),
          slope(vertical ? 0.0 : (static_cast<double>(p2.y) - p1.y) / (static_cast<double>(p2.x) - p1.x))
    {
    }

    // Moves point onto the edge named by the first bit of code, in the order
    // below, above, right, left.
    void moveOntoEdge(const Rect& rect, uint32_t code, Point& point) const
    {
        // For the line (0, 0)-(10, 20) and the rectangle (0, 0, 8, 10), the second point is both
        // below and to the right. Moving it to y = 10 gives x = 10 / 2 = 5, which settles both
        // bits at once.
        if (code & (kBelow | kAbove))
        {
            const int32_t y = (code & kBelow) ? rect.bottom : rect.top;
            // A horizontal line never needs this move: both its points would
            // share the bit, which ends the clipping first.
            if (!vertical && slope != 0.0)
                point.x = geometry::truncate(x1 + (y - y1) / slope);
            point.y = y;
        }
        else
        {
            // A vertical line does not get here: its points share the same x and so the same side
            // bit, which rejects the segment first.
            const int32_t x = (code & kRightOf) ? rect.right : rect.left;
            point.y = geometry::truncate(y1 + slope * (x - x1));
            point.x = x;
        }
    }

    double x1;
    double y1;
    bool vertical;
    // Must stay declared after vertical, because its initializer reads that member.
    double slope;
};

// Each move settles one axis for good in exact arithmetic; truncation can
// leave a point one pixel off an edge and ask for a further move. The bound
// ends the clipping of a segment that would not settle.
constexpr int kMaxMovesPerPoint = 8;

}  // namespace

bool Rect::clipLine(Point& p1, Point& p2) const
{
    // Built before any point moves, so rounding in one move does not bend the line used for the
    // next.
    const Line line(p1, p2);
    uint32_t code1 = outcode(*this, p1);
    uint32_t code2 = outcode(*this, p2);
    for (Point* point : {&p1, &p2})
    {
        // A reference, so that the shared-bit test below sees the refreshed code of the point
        // being moved.
        uint32_t& code = (point == &p1) ? code1 : code2;
        for (int moves = 0; code != 0; ++moves)
        {
            // A shared bit may appear only after a move. In (0, 0, 10, 10), the segment (-4,
            // 8)-(2, 14) starts with codes left and below; moving the first point to (0, 12) makes
            // both below, so nothing is inside.
            if ((code1 & code2) != 0 || moves == kMaxMovesPerPoint)
                return false;
            line.moveOntoEdge(*this, code, *point);
            code = outcode(*this, *point);
        }
    }
    return true;
}

bool Rect::clipLine(const Point& p1, const Point& p2) const
{
    // The copies must not be const: that selects the overload that moves its arguments, where
    // const ones would call this function again.
    Point first = p1;
    Point second = p2;
    return clipLine(first, second);
}

}  // namespace FTypes
