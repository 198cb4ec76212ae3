#pragma once
// UDIBitmap: the bitmap whose pixels live in memory the program addresses
// directly. Image files are read into it, off-screen devices draw into it,
// animations and generated pictures work on its pixels.
//
// Rows are stored top row first, each padded to a multiple of 64 bytes
// (getRowBytes). Every bitmap the program makes has 32 bits per pixel:
// premultiplied alpha, red, green, blue (platformpixels.h). Pixel memory is
// sized in 64 bits with an overflow check; a bitmap whose memory cannot be
// had has no pixels and draws as a bitmap without data.
//
// Its data is the platform image built from the pixels, kept until a pixel
// operation marks it stale. A bitmap with a constant opacity (alpha 0..255)
// draws at that opacity; alpha -1 draws opaque in the requested mode.

#include <cstdint>

#include "gui/bitmaps/ubitmap.h"

class FStream;
class UAbstractPalette;

class UDIBitmap : public UBitmap
{
    CM_DECLARE_CLASS(UDIBitmap, UBitmap)
public:
    // 1 x 1, no pixel memory, alpha -1.
    UDIBitmap();
    // size, alpha 255, 32 bits whatever depth asks; opaque when depth is
    // below 32. Zero-filled (transparent black) pixels, or none when they
    // cannot be had.
    UDIBitmap(const UPoint& size, int32_t depth);
    // Same size, 32 bits, the other's pixels copied; alpha copied, mask
    // colour not.
    UDIBitmap(const UDIBitmap& other);
    ~UDIBitmap() override;

    // Reads an image file through the installed file reader. Without one,
    // or when the file cannot be read, the bitmap stays 1 x 1 without pixels.
    // The caller owns the reference.
    static UDIBitmap* UDIBitmapFromFile(const char* nativePath, int32_t depth);
    // Sets the bitmap's size and pixels from the file (allocatePixelsWithDepth
    // with 32 after setting the size); false when it cannot.
    using FileReader = bool (*)(UDIBitmap& bitmap, const char* nativePath, int32_t depth);
    // The graphic file handlers install their reader; answers the previous.
    static FileReader setFileReader(FileReader reader);
    // Reads an image from the stream's position through the installed
    // stream reader, which tells the format from the first bytes. Without a
    // reader, or when nothing can be read, the bitmap stays 1 x 1 without
    // pixels. The caller owns the reference.
    static UDIBitmap* UDIBitmapFromStream(FStream& stream, int32_t depth);
    // The same for the stream of the numbered data resource ('DATA') id of
    // resourceFile (0: the program bundle's); alpha 255. A missing resource
    // leaves the bitmap 1 x 1 without pixels.
    static UDIBitmap* UDIBitmapFromResource(int32_t id, int16_t resourceFile, int32_t depth);
    // Sets the bitmap's size and pixels from the stream, as FileReader does
    // from a file.
    using StreamReader = bool (*)(UDIBitmap& bitmap, FStream& stream, int32_t depth);
    static StreamReader setStreamReader(StreamReader reader);

    int32_t getRowBytes() const;
    // The row byte rule for any width and depth: 1 and 4 bits packed, other
    // depths whole bytes, rounded up to 64; -1 when it overflows.
    static int64_t rowBytesFor(int64_t width, int32_t depth);
    bool allocatePixels() override { return allocatePixelsWithDepth(32); }
    bool allocatePixelsWithDepth(int32_t newDepth);
    bool hasPixels() const { return pixels != nullptr; }
    uint8_t* getPixelMemory() const { return pixels; }
    // Row y, or null outside 0..height-1 or without pixels.
    uint8_t* getRow(int32_t y) const;
    void setSize(const UPoint& newSize) { size = newSize; }
    int16_t getAlpha() const { return alpha; }
    void setAlpha(int16_t value) { alpha = value; }
    bool isOpaque() const { return opaque; }

    // Takes the image's size and draws it into new 32-bit pixel memory
    // (premultiplied ARGB); the image built before is dropped. False, the
    // bitmap then without pixels, for a null image or when no drawing
    // context can be made on the pixels.
    virtual bool setFromImage(PlatformImage* image);
    // A device-independent bitmap never carries a palette.
    UAbstractPalette* getPalette() const { return nullptr; }
    int32_t getPaletteSize() const { return 0; }

    // ----- UBitmap ------------------------------------------------------------
    void* getData() override;
    URect getRect() override { return URect(0, 0, size.x, size.y); }
    int32_t getWidth() override { return size.x; }
    int32_t getHeight() override { return size.y; }
    int32_t getDepth() override { return depth; }
    // Then, for 32 bits and a constant opacity: pixels of the colour get
    // alpha 0, all others 255, and the bitmap is premultiplied.
    void setMaskColor(const UColor& color) override;
    // Then every pixel's alpha becomes 255 (32 bits).
    void clearMaskColor() override;
    bool hasMaskColor() override { return maskColor.get() != nullptr || !opaque; }
    // Whole rows are copied when both bitmaps share width, depth and row
    // length and the equal rectangles start at column 0 inside both.
    bool drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode) override;
    bool captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                     int16_t mode) override;
    void fill(const UColor& color) override;
    // The part of rect inside the bitmap, copied row by row; null when none.
    UBitmap* createSection(const URect& rect) override;
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override;
    PlatformImage* createImage() override;
    bool getPixels(uint8_t*& memory, int32_t& rowBytes) override;

    // ----- pixel operations (32 bits) -------------------------------------------
    void setAlphaAll(uint8_t value);
    // c = (c x a) >> 8; alpha 0 clears the pixel, 255 leaves it.
    void premultiply();
    // c = min(255, c x 256 / a) where a > 0.
    void unpremultiply();
    // Fills this bitmap with source rotated by angle (radians) about both
    // centres; only pixels with a source pixel are written. Not marked
    // stale: the caller does that.
    void rotateFrom(UDIBitmap* source, float angle);

private:
    void freePixels();
    template<typename Change>
    void changeEachPixel(Change change);

    int16_t alpha = -1;
    uint8_t* pixels = nullptr;
    int32_t depth = 32;
    bool opaque = false;
};
