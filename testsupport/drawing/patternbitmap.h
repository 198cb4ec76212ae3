#pragma once
// Opaque bitmaps with a pixel pattern that no two positions share, and a
// pixel-by-pixel comparison, for tests that carry pictures through files
// and streams.

#include <cstdint>

#include "gui/bitmaps/udibitmap.h"
#include "gui/geometry/upoint.h"
#include "platform/graphics/platformpixels.h"

namespace testsupport
{

// The pattern's opaque pixel at (x, y).
inline uint32_t patternPixel(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y & 0xFF) << 8) | uint32_t((x * 7 + y * 3) & 0xFF);
}

// A new 32-bit bitmap (the caller's reference) filled with the pattern.
inline UDIBitmap* makePatternBitmap(int32_t width, int32_t height)
{
    auto* bitmap = new UDIBitmap(UPoint(width, height), 32);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            PlatformPixels::write(bitmap->getRow(y), x, patternPixel(x, y));
    return bitmap;
}

// Whether the bitmap is a UDIBitmap of the size holding the pattern.
inline bool holdsPattern(UBitmap* bitmap, int32_t width, int32_t height)
{
    auto* pixels = dynamic_cast<UDIBitmap*>(bitmap);
    if (!pixels || !pixels->hasPixels() || pixels->getWidth() != width || pixels->getHeight() != height)
        return false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (PlatformPixels::read(pixels->getRow(y), x) != patternPixel(x, y))
                return false;
    return true;
}

}  // namespace testsupport
