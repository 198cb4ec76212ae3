/*
 * Draws text with glyphs cut from a bitmap strip that holds the character set as a grid of equal
 * cells. The base constructor maps each byte to its position in the set, then the derived one
 * calls layOut with the strip's extent along and across the text to get the cell size and
 * advances. Widths stay in strip pixels; setSize decides the scale, which scaled applies.
 * drawTextInRect measures with getTextWidth, aligns the origin and leaves the drawing to drawText.
 */
#include "gui/bitmaps/ubitmapfont.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gui/drawing/udrawdevice.h"

CM_DEFINE_ABSTRACT_CLASS(UBitmapFont, CmObject)
CM_DEFINE_CLASS_RECORD(UBitmapFontLR, UBitmapFont, nullptr, 0)
CM_DEFINE_CLASS_RECORD(UBitmapFontBT, UBitmapFont, nullptr, 0)

namespace
{

#define ORV_PRINTABLE_ASCII                                                                                            \
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"

constexpr char kStandard[] = ORV_PRINTABLE_ASCII;
// The position in the set picks the cell, so a lost or extra character would shift the glyphs
// after it; sizeof also counts the closing zero.
static_assert(sizeof(kStandard) - 1 == 95);

// The standard set followed by the accented letters and signs of the
// program's 8-bit encoding; some bytes repeat (they then take their later
// cell) and the question mark stands in for several signs of the picture.
constexpr char kExtended[] = ORV_PRINTABLE_ASCII
    "\xC4\xC5\xC7\xC9\xD1\xD6\xDC\xE1\xE0\xE2\xE4\xE3\xE5\xE7\xE9\xE8\xEA\xEB\xED\xEC\xEE\xEF\xF1\xF3\xF2\xF4\xF6\xF5"
    "\xFA\xF9\xFB\xFC\x3F\xB0\xA2\xA3\xA7\xA5\xB6\xDF\xAE\xA9\x99\xB4\xA8\x96\xC6\xD8\xB0\xB1\x3F\x3F\xA5\xB5\xB6\xB7"
    "\xB8\x3F\xBA\xAA\xBA\x3F\xE6\xF8\xBF\xA1\xAC\xC3\xC4\xC5\xC6\xAB\xBB\xC9\xC0\xC3\xD5\xCE\x2D\xCF\x2D\x22\x27\xF7"
    "\x3F\xFF\xD9\xDA\xA4\x3F\x3F\x3F\x3F\x3F\xB7\xE2\xE3\xE4\xC2\xCA\xC1\xCB\xC8\xCD\xCE\xCB\xCC\xD3\xD4\x3F\xD2\xDA"
    "\xDB\xD9\xF5\xF6\xF7\xAF\xF9\xFA\xFB";
static_assert(sizeof(kExtended) - 1 == 216);

#undef ORV_PRINTABLE_ASCII

}  // namespace

const char* const UBitmapFont::kStandardSet = kStandard;
const char* const UBitmapFont::kCapitalsSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* const UBitmapFont::kExtendedSet = kExtended;

UBitmapFont* UBitmapFont::create(UBitmap* strip, const char* charSet, int32_t columns, int32_t givenWidth,
                                 int32_t orientation)
{
    // Null acts as an empty set, and text other than the three names is taken as the characters
    // themselves.
    const char* set = charSet ? charSet : "";
    if (std::strcmp(set, "standard") == 0)
        set = kStandardSet;
    else if (std::strcmp(set, "extended") == 0)
        set = kExtendedSet;
    else if (std::strcmp(set, "capitals") == 0)
        set = kCapitalsSet;
    if (orientation == kBottomToTop)
        return new UBitmapFontBT(strip, set, columns, givenWidth);
    return new UBitmapFontLR(strip, set, columns, givenWidth);
}

UBitmapFont::UBitmapFont(UBitmap* strip, const char* charSet, int32_t columns)
    : strip(CmRef<UBitmap>::retain(strip)), columns(int16_t(std::clamp<int32_t>(columns, INT16_MIN, INT16_MAX)))
{
    std::fill(std::begin(map), std::end(map), int16_t(-1));
    std::fill(std::begin(widths), std::end(widths), int16_t(0));
    const char* set = charSet ? charSet : "";
    charSetLength = int32_t(std::min<size_t>(std::strlen(set), INT16_MAX));
    // A repeated character keeps its last position: in ABA the A maps to 2. The unsigned index
    // lets bytes above 127 reach the upper half of the table.
    for (int32_t position = 0; position < charSetLength; ++position)
        map[uint8_t(set[position])] = int16_t(position);
}

void UBitmapFont::layOut(int32_t stripAlong, int32_t stripAcross, int32_t givenWidth)
{
    // A column count below 1 leaves the font without cells.
    if (columns > 0)
    {
        // A partly filled last row counts: 95 characters in 16 columns need 6 rows, so a 256 x 96
        // strip has cells of 16 x 16.
        const int32_t rows = int32_t(std::ceil(float(charSetLength) / float(columns)));
        cellWidth = std::max(stripAlong, 0) / columns;
        cellHeight = rows > 0 ? std::max(stripAcross, 0) / rows : 0;
    }
    // A given width replaces the advance of every character but not the cell size, which still
    // locates the glyphs.
    const int16_t advance = int16_t(givenWidth > 0 ? std::min<int32_t>(givenWidth, INT16_MAX) : cellWidth);
    std::fill(std::begin(widths), std::end(widths), advance);
    setSize(cellHeight);
}

void UBitmapFont::setSize(int32_t height)
{
    size = height;
    // Keeps the cell's proportions: an 8 x 16 cell at height 24 becomes 12 wide.
    scaledCellWidth = cellHeight > 0 ? int32_t(float(height) * float(cellWidth) / float(cellHeight)) : 0;
}

void UBitmapFont::setCharWidthFactor(uint8_t character, float factor)
{
    // The factor applies to the unscaled cell width, so it holds at any size: 0.5 of 16 gives 8.
    widths[character] = int16_t(float(cellWidth) * factor);
}

int32_t UBitmapFont::scaled(int32_t w) const
{
    // cellWidth must not be 0 here; the text methods call this only after isUsable has passed.
    // With cells of 8 scaled to 12, a width of 5 becomes 60 / 8 = 7.
    return int32_t(int64_t(w) * scaledCellWidth / cellWidth);
}

int32_t UBitmapFont::getTextWidth(const char* text) const
{
    if (!text || !isUsable())
        return 0;
    int64_t sum = 0;
    for (const char* c = text; *c; ++c)
        sum += widths[uint8_t(*c)];
    // Scaling the sum rounds only once: three widths of 5 at 12 / 8 give 22, not 3 x 7 = 21.
    return int32_t(sum * scaledCellWidth / cellWidth);
}

bool UBitmapFont::touches(const URect& dst, const URect& clip)
{
    return !dst.isEmpty() && dst.left < clip.right && dst.right > clip.left && dst.top < clip.bottom &&
           dst.bottom > clip.top;
}

// ----- left to right ---------------------------------------------------------------

UBitmapFontLR::UBitmapFontLR(UBitmap* strip, const char* charSet, int32_t columns, int32_t givenWidth)
    : UBitmapFont(strip, charSet, columns)
{
    // Called here and not in the base because the direction decides which side of the strip runs
    // along the text.
    layOut(strip ? strip->getWidth() : 0, strip ? strip->getHeight() : 0, givenWidth);
}

void UBitmapFontLR::drawText(const char* text, UDrawDevice& device, const UPoint& origin, int32_t mode)
{
    if (!text || !isUsable())
        return;
    const int32_t stripWidth = strip->getWidth();
    const int32_t stripHeight = strip->getHeight();
    URect dst(origin.x, origin.y, origin.x, origin.y + size);
    URect clip;
    device.getClipRect(clip);
    for (const char* c = text; *c; ++c)
    {
        const int32_t glyph = map[uint8_t(*c)];
        if (glyph < 0)
        {
            dst.offset(scaledCellWidth, 0);
            continue;
        }
        const int32_t w = widths[uint8_t(*c)];
        const int32_t advance = scaled(w);
        URect src;
        // Glyph 35 in 16 columns lies in column 3 of row 2, at (48, 32) with 16 x 16 cells.
        src.left = (glyph % columns) * cellWidth;
        src.top = (glyph / columns) * cellHeight;
        src.right = src.left + w;
        src.bottom = src.top + cellHeight;
        dst.right = dst.left + advance;
        // Only cells inside the strip are read; a glyph wider than its cell
        // in the last column stops at the strip's edge.
        const bool cellInside = src.left + cellWidth <= stripWidth && src.bottom <= stripHeight;
        if (cellInside && w > 0 && touches(dst, clip))
        {
            URect target = dst;
            if (src.right > stripWidth)
            {
                // The target shrinks with the source so the glyph is not stretched; the advance
                // below stays uncut.
                target.right = target.left + scaled(stripWidth - src.left);
                src.right = stripWidth;
            }
            device.drawBitmap(strip.get(), src, target, mode);
        }
        dst.offset(advance, 0);
        dst.right = dst.left;
    }
}

void UBitmapFontLR::drawTextInRect(const char* text, UDrawDevice& device, const URect& rect, int32_t alignment,
                                   int32_t inset, int32_t mode)
{
    const int32_t length = getTextWidth(text);
    UPoint origin;
    // The low four bits place the text along its direction, the high four across it; the inset
    // counts only at the two ends. Centred text longer than the rect overhangs it on both sides.
    switch (alignment & 0x0F)
    {
        case 1:
            origin.x = rect.left + inset;
            break;
        case 2:
            origin.x = rect.right - length - inset;
            break;
        default:
            origin.x = rect.left + (rect.right - rect.left - length) / 2;
            break;
    }
    switch (alignment & 0xF0)
    {
        case 0x10:
            origin.y = rect.top;
            break;
        case 0x20:
            origin.y = rect.bottom - size;
            break;
        default:
            origin.y = rect.top + (rect.bottom - rect.top - size) / 2;
            break;
    }
    drawText(text, device, origin, mode);
}

// ----- bottom to top ---------------------------------------------------------------

UBitmapFontBT::UBitmapFontBT(UBitmap* strip, const char* charSet, int32_t columns, int32_t givenWidth)
    : UBitmapFont(strip, charSet, columns)
{
    layOut(strip ? strip->getHeight() : 0, strip ? strip->getWidth() : 0, givenWidth);
}

void UBitmapFontBT::drawText(const char* text, UDrawDevice& device, const UPoint& origin, int32_t mode)
{
    if (!text || !isUsable())
        return;
    const int32_t stripWidth = strip->getWidth();
    const int32_t stripHeight = strip->getHeight();
    // The origin is the lower left corner of the text; the rect starts with no height and grows
    // upward.
    URect dst(origin.x, origin.y, origin.x + size, origin.y);
    URect clip;
    device.getClipRect(clip);
    for (const char* c = text; *c; ++c)
    {
        const int32_t glyph = map[uint8_t(*c)];
        if (glyph < 0)
        {
            dst.offset(0, -scaledCellWidth);
            continue;
        }
        const int32_t w = widths[uint8_t(*c)];
        const int32_t advance = scaled(w);
        // Grid rows are strip columns from the left; cells run upward from
        // the strip's bottom, the glyph being the bottom w pixels of its cell.
        URect src;
        src.left = (glyph / columns) * cellHeight;
        src.right = src.left + cellHeight;
        // Glyph 35 in 16 columns of 16 x 16 cells has left 32 and bottom (16 - 3) * 16 = 208.
        src.bottom = (columns - glyph % columns) * cellWidth;
        src.top = src.bottom - w;
        dst.top = dst.bottom - advance;
        const bool cellInside = src.right <= stripWidth && src.bottom <= stripHeight;
        if (cellInside && w > 0 && touches(dst, clip))
        {
            URect target = dst;
            // Only a glyph wider than its cell can reach above the strip: in the topmost cell of
            // 16, a width of 20 gives top -4. The excess is dropped and the target keeps its
            // bottom edge.
            if (src.top < 0)
            {
                target.top = target.bottom - scaled(src.bottom);
                src.top = 0;
            }
            device.drawBitmap(strip.get(), src, target, mode);
        }
        dst.bottom = dst.top;
    }
}

void UBitmapFontBT::drawTextInRect(const char* text, UDrawDevice& device, const URect& rect, int32_t alignment,
                                   int32_t inset, int32_t mode)
{
    const int32_t length = getTextWidth(text);
    UPoint origin;
    // Upward text starts at the bottom, so 1 puts the origin near the bottom edge and 2 lets the
    // text end near the top.
    switch (alignment & 0x0F)
    {
        case 1:
            origin.y = rect.bottom - inset;
            break;
        case 2:
            origin.y = rect.top + length + inset;
            break;
        default:
            // For a rect from 0 to 200 and a length of 50 the origin is 200 - 75 = 125, and the
            // text runs from there up to 75.
            origin.y = rect.bottom - (rect.bottom - rect.top - length) / 2;
            break;
    }
    switch (alignment & 0xF0)
    {
        case 0x10:
            origin.x = rect.left;
            break;
        case 0x20:
            origin.x = rect.right - size;
            break;
        default:
            origin.x = rect.left + (rect.right - rect.left - size) / 2;
            break;
    }
    drawText(text, device, origin, mode);
}
