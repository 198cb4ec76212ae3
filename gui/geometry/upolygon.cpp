/*
 * Keeps a growable coordinate array that the polygon owns, and a bounding box beside it. Each new
 * vertex goes through addPoint, which enlarges the array when needed and then calls widenBounds;
 * moveTo and setRect are built on it. Reading an archive fills a temporary list first and replaces
 * the polygon only after the whole record has arrived, then works the bounds out afresh from the
 * vertices.
 */
#include "gui/geometry/upolygon.h"

#include <algorithm>
#include <new>
#include <vector>

#include "base/geometry/geometryarithmetic.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "gui/geometry/archivefields.h"

CM_DEFINE_CLASS(UPolygon, CmObject)

UPolygon::UPolygon(int16_t initialCapacity)
{
    if (initialCapacity > 0)
    {
        coordinates = new int32_t[initialCapacity];
        capacity = initialCapacity;
    }
}

UPolygon::UPolygon(const UPolygon& other) : CmObject(other), bounds(other.bounds)
{
    if (other.capacity <= 0)
        return;
    // A failed allocation gives null here instead of an exception; capacity and count are set only
    // afterwards, so they never claim an array that is not there.
    coordinates = new (std::nothrow) int32_t[other.capacity];
    if (!coordinates)
        return;
    capacity = other.capacity;
    count = other.count;
    std::copy(other.coordinates, other.coordinates + other.count, coordinates);
}

UPolygon::~UPolygon()
{
    delete[] coordinates;
}

void UPolygon::moveTo(const FTypes::Point& point)
{
    count = 0;
    addPoint(point);
}

void UPolygon::addPoint(const FTypes::Point& point)
{
    // A vertex needs two places: with capacity 48 and count 48 the array grows to 560, while at
    // count 46 it still fits.
    if (count + 2 > capacity)
    {
        const int32_t grown = capacity + kGrowth;
        int32_t* larger = new int32_t[grown];
        std::copy(coordinates, coordinates + count, larger);
        delete[] coordinates;
        coordinates = larger;
        capacity = grown;
    }
    coordinates[count] = point.x;
    coordinates[count + 1] = point.y;
    count += 2;
    widenBounds(point.x, point.y);
}

void UPolygon::setRect(const FTypes::Rect& rect)
{
    // moveTo drops the old vertices, so ten coordinates are in use afterwards.
    moveTo({rect.left, rect.top});
    addPoint({rect.right, rect.top});
    addPoint({rect.right, rect.bottom});
    addPoint({rect.left, rect.bottom});
    addPoint({rect.left, rect.top});
}

void UPolygon::offset(int32_t dx, int32_t dy)
{
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        coordinates[i] = FTypes::geometry::wrappingAdd(coordinates[i], dx);
        coordinates[i + 1] = FTypes::geometry::wrappingAdd(coordinates[i + 1], dy);
    }
}

void UPolygon::widenBounds(int32_t x, int32_t y)
{
    // Separate tests, not else branches, because a first vertex at x = 10 has to set both left and
    // right.
    if (x < bounds.left)
        bounds.left = x;
    if (x > bounds.right)
        bounds.right = x;
    if (y < bounds.top)
        bounds.top = y;
    if (y > bounds.bottom)
        bounds.bottom = y;
}

bool UPolygon::writeToArchive(FArchive& archive)
{
    if (!archivefields::write(archive, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!archivefields::write(archive, coordinates[i]))
            return false;
    return archivefields::succeeded(archive);
}

bool UPolygon::readFromArchive(FArchive& archive)
{
    int32_t stored = 0;
    if (!archivefields::read(archive, stored))
        return false;
    // Every coordinate takes four bytes, so the stream bounds the count
    // before anything is allocated for it.
    const int64_t remaining = archive.getStream()->getRemainingBytes();
    // With 10 bytes left, 10 / 4 gives 2, so a stored count of 3 is refused.
    if (stored < 0 || (remaining != FStream::kUnknownRemaining && stored > remaining / 4))
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }

    // Read in full before anything changes. A stream that cannot tell its
    // size gets memory only as the values arrive.
    std::vector<int32_t> values;
    if (remaining != FStream::kUnknownRemaining)
        values.reserve(size_t(stored));
    for (int32_t i = 0; i < stored; ++i)
    {
        int32_t value = 0;
        if (!archivefields::read(archive, value))
            return false;
        values.push_back(value);
    }
    if (!archivefields::succeeded(archive))
        return false;

    if (stored > capacity)
    {
        delete[] coordinates;
        coordinates = new int32_t[stored];
        capacity = stored;
    }
    std::copy(values.begin(), values.end(), coordinates);
    count = stored;
    bounds = FTypes::Rect(kNoBoundsLow, kNoBoundsLow, kNoBoundsHigh, kNoBoundsHigh);
    // An odd count leaves a last x without a y; the loop stops before it, so it does not touch the
    // bounds.
    for (int32_t i = 0; i + 1 < count; i += 2)
        widenBounds(coordinates[i], coordinates[i + 1]);
    return true;
}
