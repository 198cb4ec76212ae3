#pragma once
// UBitmapFont: text drawn from a picture (the strip) that holds one glyph per
// character in a regular grid of cells. The character set is a byte string:
// the glyph of a byte is the cell at its position in that string (a byte
// listed twice takes its last position), counted along the rows of the grid,
// `columns` cells per row. Bytes outside the set draw nothing but still
// advance.
//
// Sizes: the cell width runs along the writing direction, the cell height
// across it, both in strip pixels. The font draws a line `size` pixels high
// (the cell height until setSize), every glyph stretched by size / cell
// height; the per-byte widths of the width table are unscaled strip pixels.
//
// UBitmapFontLR writes left to right from a strip whose rows are grid rows;
// UBitmapFontBT writes bottom to top (text turned a quarter turn
// anticlockwise) from a strip with the axes exchanged: grid rows are strip
// columns counted from the left, cells run upward from the strip's bottom.
//
// A font without usable cells (strip missing or smaller than the grid, no
// columns, empty character set) measures 0 and draws nothing. Glyphs are
// only ever read from inside the strip.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"

class UDrawDevice;

class UBitmapFont : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(UBitmapFont, CmObject)
public:
    // The fixed character sets create accepts by name.
    static const char* const kStandardSet;  // " " to "~", the 95 printable ASCII bytes
    static const char* const kCapitalsSet;  // "A" to "Z"
    static const char* const kExtendedSet;  // the standard set and 121 further bytes, 216 in all
    // The orientation bits of create; exactly kBottomToTop makes a
    // bottom-to-top font, every other value a left-to-right one.
    static constexpr int32_t kLeftToRight = 1;
    static constexpr int32_t kRightToLeft = 2;
    static constexpr int32_t kTopToBottom = 4;
    static constexpr int32_t kBottomToTop = 8;

    // A new font (the caller's reference) over strip (a reference taken).
    // charSet is "standard", "extended", "capitals" or the set itself;
    // givenWidth > 0 sets every advance, else each is the cell width.
    static UBitmapFont* create(UBitmap* strip, const char* charSet, int32_t columns, int32_t givenWidth,
                               int32_t orientation);

    ~UBitmapFont() override = default;

    // Draws text (zero-terminated bytes) with its start at origin: the top
    // left of a left-to-right line, the bottom left of a bottom-to-top one.
    // mode is handed to the device's bitmap drawing.
    virtual void drawText(const char* text, UDrawDevice& device, const UPoint& origin, int32_t mode) = 0;
    // Places text in rect by the alignment word (low four bits along the
    // text: 1 start, 2 end, else centre; bits 4-7 across: 0x10 top or left,
    // 0x20 bottom or right, else centre) and draws it. inset applies only to
    // start and end placement.
    virtual void drawTextInRect(const char* text, UDrawDevice& device, const URect& rect, int32_t alignment,
                                int32_t inset, int32_t mode) = 0;

    // Line height across the writing direction; the scaled cell width
    // follows it.
    void setSize(int32_t height);
    void setCharWidth(uint8_t character, int32_t width) { widths[character] = int16_t(width); }
    // The cell width times factor, truncated.
    void setCharWidthFactor(uint8_t character, float factor);
    // Sum of the width-table entries of every byte (glyph or not) scaled to
    // the current size; 0 for an empty text or a font without usable cells.
    int32_t getTextWidth(const char* text) const;

    int32_t getCellWidth() const { return cellWidth; }
    int32_t getCellHeight() const { return cellHeight; }
    int32_t getScaledCellWidth() const { return scaledCellWidth; }
    int32_t getSize() const { return size; }
    int32_t getColumns() const { return columns; }
    UBitmap* getStrip() const { return strip.get(); }
    // The glyph index of a byte, -1 for none.
    int32_t getGlyph(uint8_t character) const { return map[character]; }
    int32_t getCharWidth(uint8_t character) const { return widths[character]; }
    // Cells of both sizes and at least one column.
    bool isUsable() const { return cellWidth > 0 && cellHeight > 0 && columns > 0; }

protected:
    // Keeps strip (a reference), stores columns and maps every byte of
    // charSet to its last position; sizes 0.
    UBitmapFont(UBitmap* strip, const char* charSet, int32_t columns);
    UBitmapFont(const UBitmapFont& other) = default;

    // Fills the sizes from the strip's extent along (stripAlong) and across
    // (stripAcross) the writing direction and the width table.
    void layOut(int32_t stripAlong, int32_t stripAcross, int32_t givenWidth);
    // w strip pixels at the current size.
    int32_t scaled(int32_t w) const;
    // Whether dst has pixels, some of them inside clip.
    static bool touches(const URect& dst, const URect& clip);

    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t scaledCellWidth = 0;
    int32_t size = 0;
    CmRef<UBitmap> strip;
    int16_t columns = 0;
    int32_t charSetLength = 0;
    int16_t map[256];
    int16_t widths[256];
};

class UBitmapFontLR : public UBitmapFont
{
    CM_DECLARE_CLASS(UBitmapFontLR, UBitmapFont)
public:
    UBitmapFontLR(UBitmap* strip, const char* charSet, int32_t columns, int32_t givenWidth);

    void drawText(const char* text, UDrawDevice& device, const UPoint& origin, int32_t mode) override;
    void drawTextInRect(const char* text, UDrawDevice& device, const URect& rect, int32_t alignment, int32_t inset,
                        int32_t mode) override;

protected:
    UBitmapFontLR(const UBitmapFontLR& other) = default;
};

class UBitmapFontBT : public UBitmapFont
{
    CM_DECLARE_CLASS(UBitmapFontBT, UBitmapFont)
public:
    UBitmapFontBT(UBitmap* strip, const char* charSet, int32_t columns, int32_t givenWidth);

    void drawText(const char* text, UDrawDevice& device, const UPoint& origin, int32_t mode) override;
    void drawTextInRect(const char* text, UDrawDevice& device, const URect& rect, int32_t alignment, int32_t inset,
                        int32_t mode) override;

protected:
    UBitmapFontBT(const UBitmapFontBT& other) = default;
};

// A left-to-right font of the standard set with cell-wide advances. It adds
// no class information of its own: it answers as "UBitmapFontLR".
class UBitmapStandardFont : public UBitmapFontLR
{
public:
    UBitmapStandardFont(UBitmap* strip, int32_t columns) : UBitmapFontLR(strip, kStandardSet, columns, -1) {}
};
