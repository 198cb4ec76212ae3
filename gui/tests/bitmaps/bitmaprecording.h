#pragma once
// A bitmap and a device for the derived-bitmap tests: the bitmap records
// every draw it is asked for (source, destination, mode) instead of drawing,
// and the device passes its drawBitmap calls to the bitmap without a
// graphics context.

#include <cstdint>
#include <vector>

#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"

struct RecordedDraw
{
    URect source;
    URect destination;
    int32_t mode = 0;
};

class DrawRecordingBitmap : public UBitmap
{
public:
    explicit DrawRecordingBitmap(const UPoint& size) : UBitmap(size) {}

    bool draw(UPhysicalDrawDevice&, const URect& source, const URect& destination, int16_t mode) override
    {
        draws.push_back(RecordedDraw{source, destination, mode});
        return true;
    }

    std::vector<RecordedDraw> draws;
};

class PassThroughDevice : public UPhysicalDrawDevice
{
public:
    bool applyClipState() override { return true; }
};

inline bool operator==(const RecordedDraw& a, const RecordedDraw& b)
{
    return a.source.equals(b.source) && a.destination.equals(b.destination) && a.mode == b.mode;
}
