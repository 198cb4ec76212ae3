#pragma once
// The one place that knows how a pixel is laid out: a 32-bit word in native
// byte order holding premultiplied alpha, red, green and blue (cairo's ARGB32,
// alpha in the top byte). Code that needs one of the four components reads
// and writes them here, never through byte offsets.

#include <cstdint>
#include <cstring>

namespace PlatformPixels
{

constexpr int32_t kBytesPerPixel = 4;

constexpr uint8_t alphaOf(uint32_t pixel)
{
    return uint8_t(pixel >> 24);
}
constexpr uint8_t redOf(uint32_t pixel)
{
    return uint8_t(pixel >> 16);
}
constexpr uint8_t greenOf(uint32_t pixel)
{
    return uint8_t(pixel >> 8);
}
constexpr uint8_t blueOf(uint32_t pixel)
{
    return uint8_t(pixel);
}
constexpr uint32_t make(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    return (uint32_t(alpha) << 24) | (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
}
// The same pixel with another alpha; the colour components stay.
constexpr uint32_t withAlpha(uint32_t pixel, uint8_t alpha)
{
    return (pixel & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
}
// True when red, green and blue equal the three 8-bit values.
constexpr bool hasRGB(uint32_t pixel, uint8_t red, uint8_t green, uint8_t blue)
{
    return (pixel & 0x00FFFFFFu) == (make(0, red, green, blue) & 0x00FFFFFFu);
}

// Pixel x of a row that starts at row (any alignment).
inline uint32_t read(const uint8_t* row, int32_t x)
{
    uint32_t pixel;
    std::memcpy(&pixel, row + size_t(x) * kBytesPerPixel, sizeof pixel);
    return pixel;
}
inline void write(uint8_t* row, int32_t x, uint32_t pixel)
{
    std::memcpy(row + size_t(x) * kBytesPerPixel, &pixel, sizeof pixel);
}

}  // namespace PlatformPixels
