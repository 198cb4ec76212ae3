#pragma once
// UBitmapSection: a bitmap that stands for a rectangle of another bitmap (its
// source) without copying pixels. Its size is the rectangle's; drawing it
// draws that part of the source, and copying into it writes into that part
// of the source. A drawing that reaches past the rectangle is not clipped to
// it and reads the neighbouring source pixels, but never reads outside the
// source bitmap. Every other operation (pixels, mask colour, sections) is
// the source's own.

#include "gui/bitmaps/udelegatedbitmap.h"

class UBitmapSection : public UDelegatedBitmap
{
    CM_DECLARE_CLASS(UBitmapSection, UDelegatedBitmap)
public:
    // Takes a reference to source; section is in source pixels.
    UBitmapSection(UBitmap* source, const URect& section) : UDelegatedBitmap(source), section(section) {}
    UBitmapSection(const UBitmapSection& other) : UDelegatedBitmap(other), section(other.section) {}

    const URect& getSection() const { return section; }

    // ----- UBitmap ------------------------------------------------------------
    // (0, 0, section width, section height).
    URect getRect() override;
    int32_t getWidth() override { return section.right - section.left; }
    int32_t getHeight() override { return section.bottom - section.top; }
    // The destination moved into the section, then the source's copy.
    bool drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode) override;
    bool captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                     int16_t mode) override;
    // source moved into the section and kept inside the source bitmap (the
    // destination shrinks with it), then the source bitmap draws it.
    bool draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode) override;

private:
    URect section;
};
