#include "platform/graphics/platformpngwriter.h"

#include <cairo.h>

#include "platform/graphics/platformimage.h"

bool PlatformPngWriter::write(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes)
{
    if (!path)
        return false;
    // The image only reads the pixels; cairo's signature asks for a writable
    // buffer.
    PlatformImage* image = PlatformImage::createOverPixels(const_cast<uint8_t*>(pixels), width, height, rowBytes);
    if (!image)
        return false;
    const bool written = cairo_surface_write_to_png(image->getSurface(), path) == CAIRO_STATUS_SUCCESS;
    image->release();
    return written;
}
