#pragma once
// UBitmap: the toolkit's picture and the base of every bitmap kind. It has a
// size, an optional mask colour (pixels of exactly that colour are
// transparent in its image), native data (here an array of width x height
// 32-bit premultiplied ARGB pixels, rows top first, allocated zero-filled on
// first need) and the platform image it builds from the data and caches
// until the picture changes.
//
// Drawing modes: 3 mask colour transparent (white when the bitmap has
// none), 5 disabled look, 8 disabled look with mask, 6 grey copy and constant
// opacity, 0, 4 and anything else a plain copy.
//
// Every change of the picture marks the cached image stale and tells the
// dependents with change message 1.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "platform/graphics/platformimage.h"

class UPhysicalDrawDevice;

class UBitmap : public CmObject
{
    CM_DECLARE_CLASS(UBitmap, CmObject)
public:
    static constexpr int32_t kChanged = 1;
    enum Mode : int16_t
    {
        kModeTransparent = 3,
        kModeCopy = 4,
        kModeDisabled = 5,
        kModeInternal = 6,
        kModeDisabledMask = 8,
    };

    // Size (0, 0); nothing allocated.
    UBitmap() = default;
    // Width and height of size; nothing allocated until the data is needed.
    explicit UBitmap(const UPoint& size) : size(size) {}
    // The other bitmap's size, its picture drawn into new pixels, its mask
    // colour copied.
    UBitmap(const UBitmap& other);
    UBitmap& operator=(const UBitmap&) = delete;
    ~UBitmap() override;

    // Releases the image, frees the pixels and the mask colour; stale,
    // change 1.
    void releaseData();

    virtual bool isValid() { return true; }
    // The native data, allocating the pixels when there are none.
    virtual void* getData();
    virtual URect getRect();
    virtual int32_t getWidth();
    virtual int32_t getHeight();
    virtual int32_t getDepth();
    virtual void setMaskColor(const UColor& color);
    virtual void invalidate();
    virtual void clearMaskColor();
    virtual bool hasMaskColor() { return maskColor.get() != nullptr; }
    virtual UColor* getMaskColor() { return maskColor.get(); }
    // Zero-filled pixels of the current size; false when they cannot be
    // allocated (the bitmap is then empty).
    virtual bool allocatePixels();
    virtual bool drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode);
    // The base copies nothing: stale, change 1, true.
    virtual bool captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                             int16_t mode);
    virtual void fill(const UColor& color);
    // A new bitmap (the caller's reference) holding a copy of rect; null for
    // an empty rect or without data.
    virtual UBitmap* createSection(const URect& rect);
    virtual bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode);
    virtual bool touch(const UPoint&);
    // The image of the data with a reference for the caller; null without
    // data. Built once and reused until the picture changes.
    virtual PlatformImage* createImage();
    // The pixel memory off-screen devices draw into (32-bit, rows top first);
    // false without pixels.
    virtual bool getPixels(uint8_t*& pixels, int32_t& rowBytes);

    // Draws source of the picture into destination with opacity alpha
    // (0..255); alpha 0 draws nothing. True.
    bool drawWithAlpha(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int32_t alpha,
                       int32_t mode);
    // Full opacity; a bitmap without data frames destination in black.
    bool drawOpaque(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int32_t mode);
    // The greyed look; false when the temporary bitmap gets no pixels.
    bool drawDisabled(UPhysicalDrawDevice& device, const URect& source, const URect& destination, bool useMask);

    // Stale image, change 1: what an off-screen device calls when it has
    // drawn into the pixels.
    void pixelsChanged();
    bool isDirty() const { return dirty; }

    // The key colour of the disabled look for bitmaps without a mask
    // colour: the colour scheme installs its source; white until then.
    using SchemeMaskColorSource = UColor (*)();
    static void setSchemeMaskColorSource(SchemeMaskColorSource source);
    static UColor getSchemeMaskColor();

protected:
    // Zero-filled memory for height rows of rowBytes, or null when the size
    // overflows or the memory is not there.
    static uint8_t* allocateZeroed(int64_t rowBytes, int64_t height);

    UPoint size;
    CmRef<UColor> maskColor;
    uint8_t* pixelArray = nullptr;  // the base class's data
    CmRef<PlatformImage> image;
    bool dirty = true;
};
