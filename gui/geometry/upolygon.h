#pragma once
// UPolygon: a growable list of vertices with a running bounding box, handed
// to the draw devices' polygon operations.
//
// The vertices are kept as int32 coordinates, two per vertex (x then y); the
// count is the number of coordinates in use (twice the number of vertices)
// and the capacity the number the array holds. The bounds hold the smallest
// and largest x and y seen since construction: here right and bottom are the
// largest coordinates themselves, not one past them. A new polygon's bounds
// are (32000, 32000, -32000, -32000), so that the first vertex sets all four.
// Restarting, clearing and moving the vertices leave the bounds alone.

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"
#include "gui/geometry/urect.h"

class UPolygon : public CmObject
{
    CM_DECLARE_CLASS(UPolygon, CmObject)
public:
    // Room for 24 vertices: what every caller outside the drawing adapter
    // asks for.
    static constexpr int16_t kDefaultCapacity = 48;
    // Coordinates added when an appended vertex does not fit.
    static constexpr int32_t kGrowth = 512;
    // The bounds before any vertex.
    static constexpr int32_t kNoBoundsLow = 32000;
    static constexpr int32_t kNoBoundsHigh = -32000;

    // An array of capacity coordinates (none for a negative capacity),
    // count 0.
    explicit UPolygon(int16_t capacity = kDefaultCapacity);
    // The same capacity, the coordinates in use, the count and the bounds.
    // When the array cannot be allocated the copy is empty (capacity and
    // count 0) and keeps only the bounds.
    UPolygon(const UPolygon& other);
    UPolygon& operator=(const UPolygon&) = delete;
    ~UPolygon() override;

    static UPolygon UPolygonCopy(const UPolygon& other) { return UPolygon(other); }

    // Restarts with point as the only vertex; the bounds take it in.
    void moveTo(const FTypes::Point& point);
    // Appends a vertex, growing the array by kGrowth coordinates when fewer
    // than two are free, and widens the bounds.
    void addPoint(const FTypes::Point& point);
    // Restarts with the closed outline of rect: (left, top), (right, top),
    // (right, bottom), (left, bottom) and (left, top) again.
    void setRect(const FTypes::Rect& rect);
    // Moves every vertex; the bounds stay where they are.
    void offset(int32_t dx, int32_t dy);
    void offsetByPoint(const FTypes::Point& point) { offset(point.x, point.y); }
    // No vertices; the array, the capacity and the bounds stay.
    void clear() { count = 0; }

    URect& getBounds() { return bounds; }
    const URect& getBounds() const { return bounds; }
    void setBounds(const FTypes::Rect& rect) { bounds = rect; }

    // The coordinates, x and y of each vertex in turn; count / 2 vertices.
    const int32_t* getCoordinates() const { return coordinates; }
    int32_t getCount() const { return count; }
    int32_t getCapacity() const { return capacity; }
    FTypes::Point getPoint(int32_t vertex) const { return {coordinates[2 * vertex], coordinates[2 * vertex + 1]}; }

    // The count, then the coordinates in use, each an int32 (the bounds and
    // the capacity are not stored); true when the archive's status is 0
    // afterwards.
    bool writeToArchive(FArchive& archive) override;
    // Reads that form. A count that is negative or larger than the stream
    // can still hold sets the archive's status before anything is read; the
    // array grows to a larger count. A record cut short sets the status too.
    // Either way the polygon stays as it was. After a complete record the
    // bounds are those of the vertices read.
    bool readFromArchive(FArchive& archive) override;

private:
    void widenBounds(int32_t x, int32_t y);

    int32_t* coordinates = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    URect bounds{kNoBoundsLow, kNoBoundsLow, kNoBoundsHigh, kNoBoundsHigh};
};
