/*
 * Works on a fixed buffer of four integers per segment. addLine puts horizontal and vertical
 * segments into ascending order, so that plain range tests decide on merging, and compares only
 * with the last stored segment. flush sends pen and buffer together, so a pen change also reaches
 * segments already gathered unless flush is called before it.
 */
#include "gui/drawing/ulinesegmentbatch.h"

#include <algorithm>
#include <utility>

#include "gui/drawing/udrawdevice.h"

ULineSegmentBatch::ULineSegmentBatch(UDrawDevice* device, int32_t segments)
    : device(device), capacity(4 * std::max(segments, 1))
{
    items.resize(size_t(capacity));
    if (device)
        pen = device->getPen();
    pen.setAntialiased(true);
}

ULineSegmentBatch::~ULineSegmentBatch()
{
    flush();
}

void ULineSegmentBatch::setPen(const UPen& newPen)
{
    pen.setMode(newPen.getMode());
    pen.setStyle(newPen.getStyle());
    pen.setWidth(newPen.getWidth());
    pen.setColor(newPen.getColor());
    pen.setAlpha(newPen.getAlpha());
    pen.setAntialiased(true);
}

void ULineSegmentBatch::addLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (y1 == y2 && x1 > x2)
        std::swap(x1, x2);
    if (x1 == x2 && y1 > y2)
        std::swap(y1, y2);
    if (count > 0)
    {
        int32_t* last = &items[size_t(count - 4)];
        const bool lastVertical = last[0] == last[2];
        const bool lastHorizontal = last[1] == last[3];
        // Along the line, the new segment's start (end) inside the last
        // segment's range extends that segment's end (start).
        if (x1 == x2 && lastVertical && last[0] == x1)
        {
            if (y1 >= last[1] && y1 <= last[3])
            {
                last[3] = std::max(last[3], y2);
                return;
            }
            if (y2 >= last[1] && y2 <= last[3])
            {
                last[1] = std::min(last[1], y1);
                return;
            }
        }
        else if (y1 == y2 && lastHorizontal && last[1] == y1)
        {
            // Last (10,5)-(20,5) and new (20,5)-(30,5) become (10,5)-(30,5); max keeps the old end
            // when the new segment lies wholly inside.
            if (x1 >= last[0] && x1 <= last[2])
            {
                last[2] = std::max(last[2], x2);
                return;
            }
            if (x2 >= last[0] && x2 <= last[2])
            {
                last[0] = std::min(last[0], x1);
                return;
            }
        }
    }
    items[size_t(count)] = x1;
    items[size_t(count + 1)] = y1;
    items[size_t(count + 2)] = x2;
    items[size_t(count + 3)] = y2;
    count += 4;
    // Flushing as soon as the buffer is full leaves room for the next call's four values; capacity
    // is a multiple of 4, so count meets it exactly.
    if (count >= capacity)
        flush();
}

void ULineSegmentBatch::flush()
{
    // Without a device the segments are dropped, which still empties the buffer for addLine.
    if (count <= 0 || !device)
    {
        count = 0;
        return;
    }
    device->setPen(pen);
    device->drawLineSegments(items.data(), count);
    // The device may have rewritten the coordinates in place, so they must not be drawn or merged
    // with again.
    count = 0;
}
