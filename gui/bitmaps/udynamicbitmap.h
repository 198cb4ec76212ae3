#pragma once
// UDynamicBitmap: a stretchable nine-part bitmap. The delegate is the source
// picture; the centre rect (source pixels, left L, top T, right R, bottom B)
// divides it into four corners that keep their size, four edges and a centre
// that are stretched, or repeated, to fill any destination. Option value 1
// makes the left and right edges and the centre repeat downward, value 2 the
// top and bottom edges and the centre repeat sideways (the skin's "hrepeat"
// and "vrepeat" words give these values, in that crossed order).
//
// The grid is recomputed at every drawing; nothing is rendered in advance.
// Natural and tiled pieces go through the source's own draw, stretched
// pieces through the device's drawBitmap (which applies the device's clip).

#include <cstdint>

#include "gui/bitmaps/udelegatedbitmap.h"

class UDynamicBitmap : public UDelegatedBitmap
{
    CM_DECLARE_CLASS(UDynamicBitmap, UDelegatedBitmap)
public:
    static constexpr uint32_t kTileVertically = 1;
    static constexpr uint32_t kTileHorizontally = 2;

    // The grid uses the source's width and height at construction.
    UDynamicBitmap(UBitmap* source, uint32_t options, const URect& centerRect);
    UDynamicBitmap(const UDynamicBitmap& other);

    const URect& getCenterRect() const { return centerRect; }
    uint32_t getOptions() const { return options; }
    bool tilesHorizontally() const { return tileHorizontally; }
    bool tilesVertically() const { return tileVertically; }

    // ----- UBitmap ------------------------------------------------------------
    // The nine parts of source (this bitmap's coordinates) into destination;
    // true.
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override;

private:
    URect centerRect;
    uint32_t options = 0;
    bool tileHorizontally = false;
    bool tileVertically = false;
};
