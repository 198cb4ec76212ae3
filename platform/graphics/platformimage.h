#pragma once
// PlatformImage: an immutable picture that a graphics context draws, made
// over a buffer of 32-bit premultiplied ARGB pixels (platformpixels.h).
// Counted like the colour objects (it starts with one count, held by its
// creator).
//
// An image made with createOverPixels reads the caller's buffer in place: the
// buffer must outlive the image. A masked image owns a copy of the pixels in
// which every pixel of the mask colour is fully transparent.

#include <cstdint>

#include "platform/graphics/platformcolorspace.h"

struct _cairo_surface;

class PlatformImage : public PlatformCounted
{
public:
    // Null for a null buffer, a size below 1, or rowBytes below width x 4 or
    // not a multiple of 4.
    static PlatformImage* createOverPixels(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes);
    // A copy of the pixels in which each pixel whose red, green and blue equal
    // the mask's becomes 0 (all four components). Null as above or when the
    // copy cannot be allocated.
    static PlatformImage* createMasked(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                       uint8_t maskRed, uint8_t maskGreen, uint8_t maskBlue);

    int32_t getWidth() const { return width; }
    int32_t getHeight() const { return height; }
    _cairo_surface* getSurface() const { return surface; }

private:
    PlatformImage(_cairo_surface* surface, int32_t width, int32_t height, uint8_t* ownedPixels);
    ~PlatformImage() override;

    _cairo_surface* surface;
    int32_t width;
    int32_t height;
    uint8_t* ownedPixels;
};
