/*
 * Keeps a picture as rows of pixels in its own memory and builds a platform image from them on
 * demand. Pixels come from a replaceable file or stream reader, from a platform image or from
 * another bitmap. The built image is cached: getData drops it when the dirty flag is set, so code
 * that changes pixels has to report it through pixelsChanged. Mask colours are worked into the
 * alpha of 32-bit pixels, while the separate alpha value applies to the bitmap as a whole when it
 * is drawn.
 */
#include "gui/bitmaps/udibitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "base/object/cmcast.h"
#include "base/streams/fstream.h"
#include "gui/resources/uresource.h"
#include "io/filesystem/ffilesystem.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformimage.h"
#include "platform/graphics/platformpixels.h"

CM_DEFINE_CLASS(UDIBitmap, UBitmap)

namespace
{

// While no reader is set, loading gives a bitmap without pixels instead of an error.
UDIBitmap::FileReader gFileReader = nullptr;
UDIBitmap::StreamReader gStreamReader = nullptr;

// Reduces a 16-bit colour component to 8 bits by keeping the upper byte: 0x80FF gives 0x80.
uint8_t high(uint16_t component)
{
    return uint8_t(component >> 8);
}

}  // namespace

// Replaces every 32-bit pixel p by change(p); nothing for other depths or
// without pixels.
template<typename Change>
void UDIBitmap::changeEachPixel(Change change)
{
    for (int32_t y = 0; depth == 32 && pixels && y < size.y; ++y)
    {
        uint8_t* row = getRow(y);
        for (int32_t x = 0; x < size.x; ++x)
            PlatformPixels::write(row, x, change(PlatformPixels::read(row, x)));
    }
}

UDIBitmap::UDIBitmap() : UBitmap(UPoint(1, 1)) {}

// The requested depth only decides the opaque flag; the memory is 32 bits per pixel in either
// case.
UDIBitmap::UDIBitmap(const UPoint& size, int32_t requestedDepth)
    : UBitmap(size), alpha(255), opaque(requestedDepth < 32)
{
    allocatePixelsWithDepth(32);
}

// The copy is 32 bits deep whatever the other's depth. Two 32-bit bitmaps of one size meet the
// conditions of drawFrom's row copy, so their alpha bytes arrive unchanged. The whole-bitmap alpha
// is taken over last.
UDIBitmap::UDIBitmap(const UDIBitmap& other) : UBitmap(other.size), alpha(255)
{
    UDIBitmap& source = const_cast<UDIBitmap&>(other);
    if (allocatePixelsWithDepth(32))
        drawFrom(&source, URect(0, 0, size.x, size.y), URect(0, 0, size.x, size.y), kModeCopy);
    alpha = other.alpha;
}

UDIBitmap::~UDIBitmap()
{
    freePixels();
    image = nullptr;
}

// The result is not null even on failure; callers have to ask whether it has pixels. The caller
// owns the reference.
UDIBitmap* UDIBitmap::UDIBitmapFromFile(const char* nativePath, int32_t requestedDepth)
{
    UDIBitmap* bitmap = new UDIBitmap;
    bitmap->opaque = requestedDepth < 32;
    if (gFileReader && nativePath && !gFileReader(*bitmap, nativePath, requestedDepth))
    {
        // A failing reader may have set a size or filled some pixels, so both are reset.
        bitmap->freePixels();
        bitmap->size = UPoint(1, 1);
    }
    return bitmap;
}

// Returns the reader that was set before, so that a caller can put it back later.
UDIBitmap::FileReader UDIBitmap::setFileReader(FileReader reader)
{
    const FileReader previous = gFileReader;
    gFileReader = reader;
    return previous;
}

UDIBitmap* UDIBitmap::UDIBitmapFromStream(FStream& stream, int32_t requestedDepth)
{
    UDIBitmap* bitmap = new UDIBitmap;
    bitmap->opaque = requestedDepth < 32;
    if (gStreamReader && !gStreamReader(*bitmap, stream, requestedDepth))
    {
        bitmap->freePixels();
        bitmap->size = UPoint(1, 1);
    }
    return bitmap;
}

UDIBitmap* UDIBitmap::UDIBitmapFromResource(int32_t id, int16_t resourceFile, int32_t requestedDepth)
{
    UResource resource(UResource::kData, id, resourceFile);
    FStream* stream = resource.openStream();
    UDIBitmap* bitmap = nullptr;
    if (stream)
    {
        // The reader has finished with the stream when this returns, so the stream can be closed
        // straight away.
        bitmap = UDIBitmapFromStream(*stream, requestedDepth);
        FFileSystem::instance->closeStream(stream);
    }
    else
    {
        bitmap = new UDIBitmap;
        bitmap->opaque = requestedDepth < 32;
    }
    bitmap->alpha = 255;
    return bitmap;
}

UDIBitmap::StreamReader UDIBitmap::setStreamReader(StreamReader reader)
{
    return std::exchange(gStreamReader, reader);
}

// Replaces the contents with a 32-bit copy of the source at its own size. The old pixels go first,
// so a null source or a failure leaves the bitmap without pixels.
bool UDIBitmap::setFromImage(PlatformImage* source)
{
    freePixels();
    // The next request builds the image from the new pixels.
    image = nullptr;
    pixelsChanged();
    if (!source)
        return false;
    size = UPoint(source->getWidth(), source->getHeight());
    if (!allocatePixelsWithDepth(32))
        return false;
    // The context draws straight into the pixel memory, so it needs the same row length that
    // getRow uses.
    std::unique_ptr<PlatformGraphicsContext> context(
        PlatformGraphicsContext::create(pixels, size.x, size.y, getRowBytes()));
    if (!context)
    {
        // Without a context the new memory would pass for a loaded but blank picture.
        freePixels();
        return false;
    }
    context->drawImage(0, 0, float(size.x), float(size.y), source);
    context->synchronize();
    return true;
}

// Bytes per row, rounded up to a multiple of 64. A width of 100 takes 400 bytes at 32 bits and
// gives 448; at 1 bit it takes 13 and gives 64. The result is -1 for a negative width or one above
// 2^40, a limit that keeps the multiplication within 64 bits.
int64_t UDIBitmap::rowBytesFor(int64_t width, int32_t bitsPerPixel)
{
    if (width < 0 || width > (int64_t(1) << 40))
        return -1;
    int64_t bytes = 0;
    if (bitsPerPixel == 1)
        bytes = (width + 7) / 8;
    else if (bitsPerPixel == 4)
        bytes = (width + 1) / 2;
    else
        bytes = int64_t(bitsPerPixel / 8) * width;
    return (bytes + 63) / 64 * 64;
}

int32_t UDIBitmap::getRowBytes() const
{
    const int64_t bytes = rowBytesFor(size.x, depth);
    // A row too long for 32 bits counts as 0: at 32 bits per pixel that begins at a width of 2^29,
    // or slightly below it through the rounding.
    return bytes < 0 || bytes > INT32_MAX ? 0 : int32_t(bytes);
}

void UDIBitmap::freePixels()
{
    std::free(pixels);
    pixels = nullptr;
}

// The old pixels are lost even if the allocation fails, and the new depth stays set. New memory
// starts as zeros, which is fully transparent at 32 bits.
bool UDIBitmap::allocatePixelsWithDepth(int32_t newDepth)
{
    freePixels();
    depth = newDepth;
    pixels = allocateZeroed(getRowBytes(), size.y);
    return pixels != nullptr;
}

uint8_t* UDIBitmap::getRow(int32_t y) const
{
    if (!pixels || y < 0 || y >= size.y)
        return nullptr;
    // Multiplied as size_t, because the offset of a late row in a large bitmap can exceed 32 bits.
    return pixels + size_t(y) * size_t(getRowBytes());
}

// Both outputs are filled even when the answer is false; true means that there are pixels and that
// they are 32 bits deep.
bool UDIBitmap::getPixels(uint8_t*& memory, int32_t& rowBytes)
{
    memory = pixels;
    rowBytes = getRowBytes();
    return pixels != nullptr && depth == 32;
}

// The returned image is borrowed: the bitmap holds the reference, and the image may go at the next
// call after a change. createImage is the variant that gives the caller a reference.
void* UDIBitmap::getData()
{
    if (dirty)
        image = nullptr;
    if (image)
        return image.get();
    if (!pixels)
    {
        // Asks for memory but still answers null this time; a later call can build the image if
        // the allocation worked.
        allocatePixels();
        return nullptr;
    }
    if (depth != 32)
        return nullptr;
    // Only the upper byte of each mask component counts, as in setMaskColor, so both pick the same
    // colour.
    PlatformImage* built =
        maskColor ? PlatformImage::createMasked(pixels, size.x, size.y, getRowBytes(), high(maskColor->getRed()),
                                                high(maskColor->getGreen()), high(maskColor->getBlue()))
                  : PlatformImage::createOverPixels(pixels, size.x, size.y, getRowBytes());
    image = CmRef<PlatformImage>::adopt(built);
    dirty = false;
    return built;
}

PlatformImage* UDIBitmap::createImage()
{
    PlatformImage* built = static_cast<PlatformImage*>(getData());
    if (built)
        built->addRef();
    return built;
}

void UDIBitmap::setMaskColor(const UColor& color)
{
    UBitmap::setMaskColor(color);
    if (depth != 32 || !pixels || alpha < 0 || alpha > 255)
        return;
    // Pixels of the mask colour get alpha 0 and all others 255. The premultiply that follows turns
    // the transparent ones into plain zeros and leaves the opaque ones as they are, so the masked
    // pixels do not keep their colour.
    const uint8_t red = high(color.getRed()), green = high(color.getGreen()), blue = high(color.getBlue());
    changeEachPixel(
        [=](uint32_t pixel)
        { return PlatformPixels::withAlpha(pixel, PlatformPixels::hasRGB(pixel, red, green, blue) ? 0 : 255); });
    premultiply();
}

void UDIBitmap::clearMaskColor()
{
    UBitmap::clearMaskColor();
    if (depth == 32)
        setAlphaAll(255);
}

bool UDIBitmap::drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode)
{
    UDIBitmap* other = cmCast<UDIBitmap>(bitmap);
    const int32_t rowBytes = getRowBytes();
    // Rows can be copied byte for byte only if both bitmaps share width, depth and row length and
    // nothing moves between source and destination. The rows must also exist in both. Anything
    // else goes through the general drawing.
    if (other && source.equals(destination) && source.left == 0 && pixels && other->pixels && other->size.x == size.x &&
        other->depth == depth && other->getRowBytes() == rowBytes && source.top >= 0 && source.right <= size.x &&
        source.bottom <= size.y && source.bottom <= other->size.y)
    {
        for (int32_t y = source.top; y < source.bottom; ++y)
            std::memcpy(getRow(y), other->getRow(y), size_t(rowBytes));
        return true;
    }
    return UBitmap::drawFrom(bitmap, source, destination, mode);
}

bool UDIBitmap::captureFrom(UPhysicalDrawDevice*, const URect&, const URect&, int16_t)
{
    pixelsChanged();
    return true;
}

void UDIBitmap::fill(const UColor& color)
{
    const uint8_t red = high(color.getRed()), green = high(color.getGreen()), blue = high(color.getBlue());
    if (depth == 32 || depth == 24)
    {
        for (int32_t y = 0; pixels && y < size.y; ++y)
        {
            uint8_t* row = getRow(y);
            for (int32_t x = 0; x < size.x; ++x)
            {
                if (depth == 32)
                    PlatformPixels::write(row, x, PlatformPixels::make(255, red, green, blue));
                else
                {
                    // 24-bit pixels are three bytes in the order red, green, blue, with no alpha.
                    row[3 * x] = red;
                    row[3 * x + 1] = green;
                    row[3 * x + 2] = blue;
                }
            }
        }
        pixelsChanged();
        return;
    }
    UBitmap::fill(color);
}

// Unlike a section that refers to its source, this one gets its own copy of the pixels, so later
// changes to either do not show in the other. The result is null if nothing of rect lies inside
// the bitmap.
UBitmap* UDIBitmap::createSection(const URect& rect)
{
    // Below 8 bits several pixels share a byte, so a section could start in the middle of one; the
    // base class handles these.
    if (depth < 8)
        return UBitmap::createSection(rect);
    // Clipping may make the section smaller than asked: (-5, 0, 20, 10) on a bitmap 16 wide and 10
    // high gives 16 x 10.
    URect clipped(rect);
    if (!pixels || !clipped.intersect(URect(0, 0, size.x, size.y)) || clipped.isEmpty())
        return nullptr;
    const int32_t width = clipped.right - clipped.left;
    const int32_t height = clipped.bottom - clipped.top;
    UDIBitmap* section = new UDIBitmap(UPoint(width, height), depth);
    if (!section->pixels)
    {
        section->release();
        return nullptr;
    }
    section->alpha = alpha;
    const int32_t bytesPerPixel = depth / 8;
    const size_t count = size_t(width) * size_t(bytesPerPixel);
    for (int32_t i = 0; i < height; ++i)
        std::memcpy(section->getRow(i), getRow(clipped.top + i) + size_t(clipped.left) * size_t(bytesPerPixel), count);
    if (maskColor)
        section->setMaskColor(*maskColor);
    return section;
}

bool UDIBitmap::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode)
{
    if (mode == kModeDisabled || mode == kModeDisabledMask)
        return UBitmap::draw(device, source, destination, mode);
    // The cast makes a negative alpha large, -1 becoming 65535, so values outside 0 to 255 take
    // the opaque path below. Within the range, 255 included, the caller's mode is replaced by
    // kModeInternal.
    if (uint16_t(alpha) < 256)
        return drawWithAlpha(device, source, destination, alpha, kModeInternal);
    return drawOpaque(device, source, destination, mode);
}

void UDIBitmap::setAlphaAll(uint8_t value)
{
    changeEachPixel([value](uint32_t pixel) { return PlatformPixels::withAlpha(pixel, value); });
    pixelsChanged();
}

// Multiplies the colours by alpha / 256: 200 at alpha 128 becomes 200 * 128 >> 8 = 100. It must
// run once per change of alpha, since a second pass would darken translucent pixels again.
void UDIBitmap::premultiply()
{
    changeEachPixel(
        [](uint32_t pixel)
        {
            const uint32_t a = PlatformPixels::alphaOf(pixel);
            // Opaque pixels are left out because the shift would darken them: 255 * 255 >> 8 is
            // 254.
            if (a == 0 || a == 255)
                return a == 0 ? 0u : pixel;
            auto scaled = [a](uint8_t c) { return uint8_t((c * a) >> 8); };
            return PlatformPixels::make(uint8_t(a), scaled(PlatformPixels::redOf(pixel)),
                                        scaled(PlatformPixels::greenOf(pixel)), scaled(PlatformPixels::blueOf(pixel)));
        });
    pixelsChanged();
}

// Reverses premultiply up to rounding: 100 at alpha 128 returns to 200, but 200 at alpha 100 is
// stored as 78 and returns as 199. Fully transparent pixels have no colour to recover and stay as
// they are.
void UDIBitmap::unpremultiply()
{
    changeEachPixel(
        [](uint32_t pixel)
        {
            const uint32_t a = PlatformPixels::alphaOf(pixel);
            if (a == 0)
                return pixel;
            // The cap is needed where a colour reaches its alpha: 128 at alpha 128 would give 256,
            // which wraps to 0 in a byte.
            auto scaled = [a](uint8_t c) { return uint8_t(std::min<uint32_t>(255, c * 256u / a)); };
            return PlatformPixels::make(uint8_t(a), scaled(PlatformPixels::redOf(pixel)),
                                        scaled(PlatformPixels::greenOf(pixel)), scaled(PlatformPixels::blueOf(pixel)));
        });
    pixelsChanged();
}

// Goes through the destination and looks up the source pixel for each position, so the turned
// picture has no gaps. The angle is in radians, about the centres of both bitmaps, which may
// differ in size but not in depth.
void UDIBitmap::rotateFrom(UDIBitmap* source, float angle)
{
    if (!source || !source->pixels || !pixels || source->depth != depth)
        return;
    const int32_t dcx = size.x / 2, dcy = size.y / 2;
    const float scx = float(source->size.x / 2), scy = float(source->size.y / 2);
    const float c = std::cos(angle), s = std::sin(angle);
    for (int32_t y = 0; y < size.y; ++y)
    {
        uint8_t* row = getRow(y);
        for (int32_t x = 0; x < size.x; ++x)
        {
            const float dx = float(x - dcx), dy = float(y - dcy);
            // The inverse rotation, with 0.5 added to round to the nearest pixel. At a quarter
            // turn (c = 0, s = 1) a pixel 3 columns right of the centre reads the source 3 rows
            // before its centre.
            const int32_t sx = int32_t(double(c * dx + s * dy + scx) + 0.5);
            const int32_t sy = int32_t(double(c * dy - s * dx + scy) + 0.5);
            // Positions that fall outside the source keep the destination's present pixel, so the
            // caller decides the background beforehand.
            if (sx < 0 || sx >= source->size.x || sy < 0 || sy >= source->size.y)
                continue;
            const uint8_t* from = source->getRow(sy);
            if (depth == 8)
                row[x] = from[sx];
            else if (depth == 24)
                std::memcpy(row + 3 * x, from + 3 * sx, 3);
            else if (depth == 32)
                PlatformPixels::write(row, x, PlatformPixels::read(from, sx));
        }
    }
}
