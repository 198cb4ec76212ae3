#pragma once
// FBitmapFontNode: the "bitmapfont" resource (id 17), a font cut from a
// bitmap resource of the skin. It keeps the bitmap's name, the character
// set ("standard", "extended", "capitals" or the characters themselves),
// the columns of the strip, a given advance and a text of single character
// widths; the writing direction is read from "data" when the font is made.
// The font is made by the description on first request and cached here.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/skin/tree/ftagnode.h"

class FBitmapFontNode : public FTagNode
{
public:
    static constexpr int32_t kElementId = 17;

    // name, data, "bitmap", "chars", "charwidth"; "columns" ("#" hex or
    // decimal; 1 when absent or unreadable) and "givenwidth" (0 likewise).
    // An already made font stays.
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(FSkinAttributeList& attributes) const override;
    // name, data (read only after a name), bitmap name, characters; int16
    // columns, int16 given width; character widths. The last field decides.
    bool readBinary(FStream& stream) override;
    bool writeBinary(FStream& stream) const override;
    FTagNode* newInstance() const override { return new FBitmapFontNode; }
    int32_t getElementId() const override { return kElementId; }

    const char* getBitmapName() const { return text(bitmapName); }
    const char* getChars() const { return text(chars); }
    const char* getCharWidths() const { return text(charWidths); }
    int16_t getColumns() const { return columns; }
    int16_t getGivenWidth() const { return givenWidth; }
    // The direction words of "data": "left-right" 0x1, "right-left" 0x2,
    // "top-bottom" 0x4, "bottom-top" 0x8, OR-ed.
    int32_t getDirection() const;

    // The font made from strip: bottom-to-top exactly when the direction is
    // 0x8, left-to-right otherwise, with the character widths applied. The
    // caller owns the reference.
    UBitmapFont* createFont(UBitmap* strip) const;
    // Entries "<key>...=<width>" ended by "," or ";": a width with a point
    // that is at most 1 is a fraction of the cell width, any other width
    // whole pixels. Entries whose width does not read, and text after the
    // last separator, change nothing.
    static void applyCharWidths(UBitmapFont& font, const char* text);

    UBitmapFont* getFont() const { return font.get(); }
    void setFont(UBitmapFont* made) { font = CmRef<UBitmapFont>::retain(made); }

private:
    static const char* text(const FString& value) { return value.text() ? value.text() : ""; }

    FString bitmapName;
    FString chars;
    FString charWidths;
    int16_t columns = 1;
    int16_t givenWidth = 0;
    CmRef<UBitmapFont> font;
};
