#pragma once
// Writes a buffer of 32-bit premultiplied ARGB pixels (platformpixels.h) as a
// PNG file, for screenshots and test snapshots.

#include <cstdint>

namespace PlatformPngWriter
{

// True when the whole file was written; false for a bad layout (as
// PlatformImage::createOverPixels) or a failed write.
bool write(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes);

}  // namespace PlatformPngWriter
