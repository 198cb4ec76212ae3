#pragma once
// ULineSegmentBatch: collects many short line segments and draws them through
// a device (normally a port) in batches with drawLineSegments. A new
// horizontal or vertical segment that continues or overlaps the last one on
// the same line extends it instead of adding a segment. The batch draws when
// it is full, on flush and when it goes; the pen always antialiases and
// applies to every segment of the next flush.
//
// A stack object; the device must outlive it.

#include <cstdint>
#include <vector>

#include "gui/drawing/upen.h"

class UDrawDevice;

class ULineSegmentBatch
{
public:
    // Room for segments segments (at least one); the pen is a copy of the
    // device's current pen, with antialiasing on.
    ULineSegmentBatch(UDrawDevice* device, int32_t segments);
    ~ULineSegmentBatch();
    ULineSegmentBatch(const ULineSegmentBatch&) = delete;
    ULineSegmentBatch& operator=(const ULineSegmentBatch&) = delete;

    // Copies mode, style, width, colour and alpha; antialiasing stays on.
    void setPen(const UPen& newPen);
    void addLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Draws the collected segments, if any, and empties the batch.
    void flush();

    // Coordinates collected (four per segment).
    int32_t getCount() const { return count; }
    const int32_t* getItems() const { return items.data(); }

private:
    std::vector<int32_t> items;
    UDrawDevice* device;
    int32_t count = 0;
    int32_t capacity;
    UPen pen;
};
