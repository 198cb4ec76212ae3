/*
 * Holds the description of a font cut from a bitmap strip and makes the font from it. Attributes
 * and the binary record fill the same fields, while the writing direction has no field and is
 * worked out from data when asked for. createFont hands the fields and the caller's strip to
 * UBitmapFont, then applies the single character widths; it does not cache the result, which is
 * left to setFont.
 */
#include "gui/skin/resources/fbitmapfontnode.h"

#include <cstdlib>
#include <string>

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

const SkinOptionWord kDirectionWords[] = {
    {"left-right", UBitmapFont::kLeftToRight},
    {"right-left", UBitmapFont::kRightToLeft},
    {"top-bottom", UBitmapFont::kTopToBottom},
    {"bottom-top", UBitmapFont::kBottomToTop},
    {nullptr, 0},
};

// "#" and hexadecimal digits, else decimal; fallback when absent or when the
// text holds no number.
int16_t readShort(const CmArray& attributes, const char* name, int16_t fallback)
{
    const char* value = getAttribute(attributes, name);
    if (!value)
        return fallback;
    const bool hex = value[0] == '#';
    const char* digits = hex ? value + 1 : value;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, hex ? 16 : 10);
    // strtol leaves end at digits when it reads no number. So "#10" gives 16, "12px" gives 12 and
    // "px" gives the fallback.
    return end == digits ? fallback : int16_t(number);
}

}  // namespace

void FBitmapFontNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    bitmapName = getAttribute(attributes, "bitmap");
    chars = getAttribute(attributes, "chars");
    charWidths = getAttribute(attributes, "charwidth");
    columns = readShort(attributes, "columns", 1);
    givenWidth = readShort(attributes, "givenwidth", 0);
}

void FBitmapFontNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", getBitmapName());
    setAttribute(attributes, "chars", getChars());
    setAttribute(attributes, "charwidth", getCharWidths());
    setIntAttribute(attributes, "columns", columns);
    setIntAttribute(attributes, "givenwidth", givenWidth);
}

bool FBitmapFontNode::readBinary(FStream& stream)
{
    FString name;
    FString data;
    if (name.readFromStream(stream))
    {
        setName(text(name));
        if (data.readFromStream(stream))
            setData(text(data));
    }
    (void)(bitmapName.readFromStream(stream) && chars.readFromStream(stream) && stream.readInt16(columns) &&
           stream.readInt16(givenWidth));
    return charWidths.readFromStream(stream);
}

bool FBitmapFontNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && bitmapName.writeToStream(stream) && chars.writeToStream(stream) &&
           stream.writeInt16(columns) && stream.writeInt16(givenWidth) && charWidths.writeToStream(stream);
}

int32_t FBitmapFontNode::getDirection() const
{
    return int32_t(parseOptionWords(getData(), kDirectionWords));
}

UBitmapFont* FBitmapFontNode::createFont(UBitmap* strip) const
{
    // The comparison is with the whole set of bits: "bottom-top" together with "left-right" is
    // 0x9, not 0x8, and gives left-to-right.
    const int32_t direction =
        getDirection() == UBitmapFont::kBottomToTop ? UBitmapFont::kBottomToTop : UBitmapFont::kLeftToRight;
    UBitmapFont* made = UBitmapFont::create(strip, getChars(), columns, givenWidth, direction);
    if (made)
        applyCharWidths(*made, getCharWidths());
    return made;
}

void FBitmapFontNode::applyCharWidths(UBitmapFont& font, const char* text)
{
    if (!text)
        return;
    const std::string widths(text);
    size_t start = 0;
    // Each turn handles the text from start up to the next separator. In "A=12;B=0.5," the entries
    // end at positions 4 and 10, giving A 12 pixels and B half the cell width; without the final
    // comma B would be ignored.
    for (size_t end = widths.find_first_of(",;"); end != std::string::npos;
         start = end + 1, end = widths.find_first_of(",;", start))
    {
        if (end == start)
            continue;
        // The key is the entry's first byte, so a space after a separator would itself be the key.
        const uint8_t key = uint8_t(widths[start]);
        // The search starts after the key, which lets "=" be a key too: "==5," sets the width of
        // "=" to 5. A match beyond end belongs to a later entry.
        const size_t equals = widths.find('=', start + 1);
        if (equals == std::string::npos || equals > end)
            continue;
        // Characters other than digits and points are dropped, so "12 px" reads as 12 and a minus
        // sign has no effect.
        std::string number;
        for (size_t i = equals + 1; i < end; ++i)
            if ((widths[i] >= '0' && widths[i] <= '9') || widths[i] == '.')
                number += widths[i];
        char* stop = nullptr;
        const double value = std::strtod(number.c_str(), &stop);
        if (number.empty() || stop == number.c_str())
            continue;
        // The point makes the difference: "1.0" is the full cell width, "1" is one pixel, and
        // "1.5" is above 1 and is cut to one pixel.
        if (number.find('.') != std::string::npos && value <= 1.0)
            font.setCharWidthFactor(key, float(value));
        else
            font.setCharWidth(key, int32_t(value));
    }
}
