/*
 * Wraps pixel memory in a cairo image surface held by a counted object. The memory is either the
 * caller's own buffer or a malloc'd copy with one colour made transparent. Both factories check
 * the layout, then build the surface, then construct the image, so a failed step gives null. The
 * surface refers to the pixels without copying them, so they have to last as long as it does.
 */
#include "platform/graphics/platformimage.h"

#include <cairo.h>

#include <cstdlib>

#include "platform/graphics/platformpixels.h"

namespace
{

bool validLayout(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
{
    // The 64-bit product keeps width x 4 from overflowing. A width of 10 needs at least 40 bytes a
    // row: 42 fails as no multiple of 4, 44 passes.
    return pixels && width > 0 && height > 0 && rowBytes % 4 == 0 &&
           int64_t(rowBytes) >= int64_t(width) * PlatformPixels::kBytesPerPixel;
}

cairo_surface_t* surfaceOver(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
{
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, width, height, rowBytes);
    // cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

}  // namespace

PlatformImage::PlatformImage(cairo_surface_t* surface, int32_t width, int32_t height, uint8_t* ownedPixels)
    : surface(surface), width(width), height(height), ownedPixels(ownedPixels)
{
}

PlatformImage::~PlatformImage()
{
    // The surface goes first because it still points into the pixels. For a borrowed buffer
    // ownedPixels is null and free does nothing.
    cairo_surface_destroy(surface);
    std::free(ownedPixels);
}

PlatformImage* PlatformImage::createOverPixels(uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
{
    if (!validLayout(pixels, width, height, rowBytes))
        return nullptr;
    cairo_surface_t* surface = surfaceOver(pixels, width, height, rowBytes);
    return surface ? new PlatformImage(surface, width, height, nullptr) : nullptr;
}

PlatformImage* PlatformImage::createMasked(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                                           uint8_t maskRed, uint8_t maskGreen, uint8_t maskBlue)
{
    if (!validLayout(pixels, width, height, rowBytes))
        return nullptr;
    const size_t bytes = size_t(rowBytes) * size_t(height);
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes));
    if (!copy)
        return nullptr;
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* from = pixels + size_t(y) * size_t(rowBytes);
        uint8_t* to = copy + size_t(y) * size_t(rowBytes);
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = PlatformPixels::read(from, x);
            // The comparison sees premultiplied components: a white mask misses white at alpha
            // 128, which is stored as 128, 128, 128.
            PlatformPixels::write(to, x, PlatformPixels::hasRGB(pixel, maskRed, maskGreen, maskBlue) ? 0u : pixel);
        }
    }
    cairo_surface_t* surface = surfaceOver(copy, width, height, rowBytes);
    if (!surface)
    {
        std::free(copy);
        return nullptr;
    }
    return new PlatformImage(surface, width, height, copy);
}
