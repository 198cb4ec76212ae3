/*
 * Holds a picture as 32-bit pixels and draws it through an image built from them. The pixels are
 * allocated on first need by getData, which the size queries pass through, so asking for a width
 * can allocate. Changes to the picture end in pixelsChanged, which marks the image stale and tells
 * the dependents; createImage then rebuilds it when next asked. draw sends the disabled modes to
 * drawDisabled and the rest to drawOpaque, and both paint through drawWithAlpha.
 */
#include "gui/bitmaps/ubitmap.h"

#include <cstdlib>

#include "base/hooks/finitializer.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/drawing/ubrush.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/graphics/platformpixels.h"

CM_DEFINE_CLASS(UBitmap, CmObject)

namespace
{

// Images of a rectangle of another come from the graphics library's
// sub-surfaces: there is no optional system function to look up at start.
FInitializer bitmapInitializer([] { return true; }, "UBitmap", nullptr);

UBitmap::SchemeMaskColorSource gSchemeMaskColor = nullptr;

// The largest pixel buffer a bitmap allocates: 1 GiB.
constexpr int64_t kMaxPixelBytes = int64_t(1) << 30;

// Colour components have 16 bits and pixels 8, so the low byte is dropped: 0x80FF becomes 0x80.
uint8_t high(uint16_t component)
{
    return uint8_t(component >> 8);
}

}  // namespace

uint8_t* UBitmap::allocateZeroed(int64_t rowBytes, int64_t height)
{
    // Dividing the limit instead of multiplying keeps the test itself from overflowing; at height
    // 1080 a row may take up to 994205 bytes. A height of 0 is refused before the division.
    if (rowBytes <= 0 || height <= 0 || rowBytes > kMaxPixelBytes / height)
        return nullptr;
    return static_cast<uint8_t*>(std::calloc(size_t(rowBytes * height), 1));
}

void UBitmap::setSchemeMaskColorSource(SchemeMaskColorSource source)
{
    gSchemeMaskColor = source;
}

UColor UBitmap::getSchemeMaskColor()
{
    return gSchemeMaskColor ? gSchemeMaskColor() : UColor::UColorNamed(UColor::kWhite);
}

UBitmap::UBitmap(const UBitmap& other) : CmObject(other)
{
    // The size queries are not const because they may allocate the source's pixels. A source
    // without data reports 0 x 0, so allocatePixels fails below and the copy stays empty.
    UBitmap& source = const_cast<UBitmap&>(other);
    size = UPoint(source.getWidth(), source.getHeight());
    if (!allocatePixels())
        return;
    {
        UOffscreen offscreen(this);
        offscreen.drawBitmap(&source, URect(0, 0, size.x, size.y), URect(0, 0, size.x, size.y), kModeCopy);
    }
    // The copy needs a colour object of its own, since setMaskColor overwrites the existing one in
    // place.
    if (source.maskColor)
        maskColor = CmRef<UColor>::adopt(new UColor(*source.maskColor));
}

UBitmap::~UBitmap()
{
    // The image was built from pixelArray, so it is let go before the memory.
    image = nullptr;
    std::free(pixelArray);
}

void UBitmap::releaseData()
{
    image = nullptr;
    std::free(pixelArray);
    // The size is kept, so the next getData allocates a zeroed picture of the same dimensions.
    pixelArray = nullptr;
    maskColor = nullptr;
    pixelsChanged();
}

void UBitmap::pixelsChanged()
{
    // Stale first, so a dependent that asks for the image while being told gets a new one.
    dirty = true;
    changed(kChanged);
}

void* UBitmap::getData()
{
    if (!pixelArray)
        allocatePixels();
    return pixelArray;
}

URect UBitmap::getRect()
{
    return getData() ? URect(0, 0, size.x, size.y) : URect();
}

int32_t UBitmap::getWidth()
{
    return getData() ? size.x : 0;
}

int32_t UBitmap::getHeight()
{
    return getData() ? size.y : 0;
}

int32_t UBitmap::getDepth()
{
    getData();
    return 32;
}

bool UBitmap::getPixels(uint8_t*& pixels, int32_t& rowBytes)
{
    pixels = static_cast<uint8_t*>(getData());
    // Set even when there are no pixels, so callers must go by the result.
    rowBytes = size.x * PlatformPixels::kBytesPerPixel;
    return pixels != nullptr;
}

void UBitmap::setMaskColor(const UColor& color)
{
    if (maskColor)
        *maskColor = color;
    else
        maskColor = CmRef<UColor>::adopt(new UColor(color));
    pixelsChanged();
}

void UBitmap::invalidate()
{
    pixelsChanged();
}

void UBitmap::clearMaskColor()
{
    maskColor = nullptr;
    pixelsChanged();
}

bool UBitmap::allocatePixels()
{
    std::free(pixelArray);
    pixelArray = allocateZeroed(int64_t(size.x) * PlatformPixels::kBytesPerPixel, size.y);
    return pixelArray != nullptr;
}

bool UBitmap::touch(const UPoint&)
{
    pixelsChanged();
    return true;
}

bool UBitmap::captureFrom(UPhysicalDrawDevice*, const URect&, const URect&, int16_t)
{
    pixelsChanged();
    return true;
}

PlatformImage* UBitmap::createImage()
{
    if (image && !dirty)
    {
        image->addRef();
        return image.get();
    }
    image = nullptr;
    // Looks at pixelArray directly, so asking for an image does not allocate pixels.
    if (!pixelArray)
    {
        dirty = false;
        return nullptr;
    }
    const int32_t width = getWidth();
    const int32_t height = getHeight();
    const int32_t rowBytes = width * PlatformPixels::kBytesPerPixel;
    PlatformImage* built =
        maskColor ? PlatformImage::createMasked(pixelArray, width, height, rowBytes, high(maskColor->getRed()),
                                                high(maskColor->getGreen()), high(maskColor->getBlue()))
                  : PlatformImage::createOverPixels(pixelArray, width, height, rowBytes);
    image = CmRef<PlatformImage>::adopt(built);
    dirty = false;
    // The reference from creation went to the cache; this one is the caller's to release.
    if (built)
        built->addRef();
    return built;
}

bool UBitmap::drawWithAlpha(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int32_t alpha,
                            int32_t mode)
{
    PlatformGraphicsContext* context = device.getContext();
    // An empty source is turned away here because its width and height are divisors below.
    if (alpha == 0 || !context || source.isEmpty())
        return true;
    context->saveGState();
    context->setAlpha(float(alpha) * 0.003921569f);
    const float sx = float(destination.right - destination.left) / float(source.right - source.left);
    const float sy = float(destination.bottom - destination.top) / float(source.bottom - source.top);
    // Images stand upright in a y-up space: from here a device y is used
    // negated.
    context->scale(1, -1);
    // Mode 3 without a mask colour borrows white for this one draw. Setting dirty before and after
    // makes createImage build a masked image now and a plain one next time, without a change
    // message.
    const bool temporaryMask = mode == kModeTransparent && !hasMaskColor();
    if (temporaryMask)
    {
        maskColor = CmRef<UColor>::adopt(new UColor(UColor::UColorNamed(UColor::kWhite)));
        dirty = true;
    }
    PlatformImage* built = createImage();
    // The whole picture is scaled and placed so that source falls on destination, and the clip
    // cuts off the rest. For a 100 x 50 bitmap, source (20, 10, 40, 30) and destination (0, 0, 40,
    // 40), both scales are 2, the image is 200 x 100, x is -40 and y is 20 - 100 = -80.
    const float width = float(getWidth()) * sx;
    const float height = float(getHeight()) * sy;
    const float x = float(destination.left) - float(source.left) * sx;
    const float y = -(float(destination.top) - float(source.top) * sy) - height;
    // In the flipped space the destination's bottom edge has the smallest y, hence -bottom as the
    // origin.
    context->clipToRect(float(destination.left), float(-destination.bottom),
                        float(destination.right - destination.left), float(destination.bottom - destination.top));
    context->drawImage(x, y, width, height, built);
    if (built)
        built->release();
    context->restoreGState();
    if (temporaryMask)
    {
        maskColor = nullptr;
        dirty = true;
    }
    return true;
}

bool UBitmap::drawOpaque(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int32_t mode)
{
    if (!getData())
    {
        device.setPenNamedColor(UColor::kBlack);
        device.frameRect(destination);
        return true;
    }
    return drawWithAlpha(device, source, destination, 255, mode);
}

bool UBitmap::drawDisabled(UPhysicalDrawDevice& device, const URect& source, const URect& destination, bool useMask)
{
    const int32_t width = source.right - source.left;
    const int32_t height = source.bottom - source.top;
    CmRef<UDIBitmap> grey = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    if (!grey->hasPixels())
        return false;
    grey->drawFrom(this, source, URect(0, 0, width, height), kModeCopy);

    const bool keyed = useMask || maskColor;
    const UColor key = maskColor ? *maskColor : getSchemeMaskColor();
    const uint8_t keyRed = high(key.getRed()), keyGreen = high(key.getGreen()), keyBlue = high(key.getBlue());
    const bool deep = getDepth() == 32;
    // Levels stay no higher than alpha, as premultiplied pixels require: an opaque white pixel
    // sums to 765 and gives level 69 at alpha 85, or 23 when keyed.
    const int32_t divisor = deep && !keyed ? 11 : 33;
    for (int32_t y = 0; y < height; ++y)
    {
        uint8_t* row = grey->getRow(y);
        for (int32_t x = 0; x < width; ++x)
        {
            const uint32_t pixel = PlatformPixels::read(row, x);
            if (keyed && PlatformPixels::hasRGB(pixel, keyRed, keyGreen, keyBlue))
            {
                PlatformPixels::write(row, x, 0);
                continue;
            }
            const int32_t sum =
                PlatformPixels::redOf(pixel) + PlatformPixels::greenOf(pixel) + PlatformPixels::blueOf(pixel);
            const uint8_t level = uint8_t(sum / divisor);
            const uint8_t alpha = deep ? uint8_t(PlatformPixels::alphaOf(pixel) / 3) : uint8_t(80);
            PlatformPixels::write(row, x, PlatformPixels::make(alpha, level, level, level));
        }
    }
    // The loop wrote to the rows directly, so the image must be marked stale before it is drawn.
    grey->invalidate();
    // Mode 6 keeps drawWithAlpha from borrowing a white mask.
    return grey->drawWithAlpha(device, URect(0, 0, width, height), destination, 255, kModeInternal);
}

bool UBitmap::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode)
{
    if (mode == kModeDisabled)
        return drawDisabled(device, source, destination, false);
    if (mode == kModeDisabledMask)
        return drawDisabled(device, source, destination, true);
    return drawOpaque(device, source, destination, mode);
}

bool UBitmap::drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode)
{
    {
        // The inner scope ends the off-screen device before the change is announced.
        UOffscreen offscreen(this);
        offscreen.drawBitmap(bitmap, source, destination, mode);
    }
    pixelsChanged();
    return true;
}

void UBitmap::fill(const UColor& color)
{
    {
        UOffscreen offscreen(this);
        offscreen.setBrush(UBrush::UBrushFromColor(color));
        offscreen.fillRect(getRect());
    }
    pixelsChanged();
}

UBitmap* UBitmap::createSection(const URect& rect)
{
    if (rect.isEmpty() || !getData())
        return nullptr;
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    UBitmap* section = new UBitmap(UPoint(width, height));
    if (!section->allocatePixels())
    {
        section->release();
        return nullptr;
    }
    section->drawFrom(this, rect, URect(0, 0, width, height), 0);
    if (maskColor)
        section->setMaskColor(*maskColor);
    return section;
}
