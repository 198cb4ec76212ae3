/*
 * Keeps a skin element's attributes as text and converts them at each access. The typed setters
 * format their value and end in setAttribute; the typed getters fetch the text with getAttribute
 * and parse it with SkinText or UColor. Lookups by name share findAttribute, a linear scan in
 * which the first match wins. The stream functions carry the same pairs, and colours, to and from
 * compiled records.
 */
#include "gui/skin/attributes/fskinattributelist.h"

#include <cstring>
#include <limits>

#include "base/streams/fstream.h"
#include "base/text/asciichars.h"
#include "base/text/fstring.h"
#include "gui/drawing/ucolor.h"
#include "gui/skin/tree/skinhooks.h"
#include "io/xml/fxmlattribute.h"

namespace
{

// The cast is unchecked: a list passed to these functions must hold FXmlAttribute objects.
FXmlAttribute* attributeAt(const CmArray& list, int32_t index)
{
    return static_cast<FXmlAttribute*>(list.at(index));
}

FXmlAttribute* findAttribute(const CmArray& list, const char* name)
{
    // A null name searches for the empty name.
    const char* wanted = name ? name : "";
    for (int32_t i = 0; i < list.getCount(); i++)
    {
        FXmlAttribute* attribute = attributeAt(list, i);
        if (attribute && std::strcmp(attribute->getNameText(), wanted) == 0)
            return attribute;
    }
    return nullptr;
}

}  // namespace

FSkinAttributeList::FSkinAttributeList() : CmArray(0, 10)
{
    // The list releases its entries, so a successful add takes over the creator's reference;
    // callers release an attribute themselves when add fails.
    setOwnership(kOwned);
}

FSkinAttributeList::FSkinAttributeList(const CmArray& attributes) : CmArray(0, 10)
{
    setOwnership(kOwned);
    for (int32_t i = 0; i < attributes.getCount(); i++)
    {
        FXmlAttribute* attribute = attributeAt(attributes, i);
        if (!attribute)
            continue;
        // A fresh object is needed because the source list may own its entries, and sharing them
        // would release them twice. Using add rather than setAttribute keeps repeated names.
        auto* copy = new FXmlAttribute(attribute->getNameText(), attribute->getValueText());
        if (!add(copy))
            copy->release();
    }
}

const char* getAttribute(const CmArray& list, const char* name)
{
    FXmlAttribute* attribute = findAttribute(list, name);
    return attribute ? attribute->getValueText() : nullptr;
}

int32_t getAttributeCount(const CmArray& list)
{
    return list.getCount();
}

const char* getAttributeName(const CmArray& list, int32_t index)
{
    FXmlAttribute* attribute = attributeAt(list, index);
    return attribute ? attribute->getNameText() : nullptr;
}

const char* getAttributeValue(const CmArray& list, int32_t index)
{
    FXmlAttribute* attribute = attributeAt(list, index);
    return attribute ? attribute->getValueText() : nullptr;
}

bool setAttribute(FSkinAttributeList& list, const char* name, const char* value)
{
    if (FXmlAttribute* attribute = findAttribute(list, name))
    {
        // Changed in place, so the attribute keeps its position in the list.
        attribute->setValue(value ? value : "");
        return true;
    }
    auto* attribute = new FXmlAttribute(name, value);
    if (!list.add(attribute))
    {
        attribute->release();
        return false;
    }
    return true;
}

bool appendAttribute(FSkinAttributeList& list, const char* name, const char* text, char separator)
{
    const char* current = getAttribute(list, name);
    // Builds the result in a separate string, since current is the text of the attribute that
    // setAttribute will rewrite.
    FString value(current ? current : "");
    // With ',' as separator, "a" and "b" give "a,b", while an empty current value and "b" give
    // "b".
    if (!value.isEmpty() && text && text[0] && separator != 0)
        value.appendFill(separator, 1);
    if (text)
        value.appendCString(text);
    return setAttribute(list, name, value.text() ? value.text() : "");
}

bool copyAttributes(FSkinAttributeList& list, const CmArray& from)
{
    for (int32_t i = 0; i < from.getCount(); i++)
    {
        // If from repeats a name, its last value wins, at the position of the first.
        if (FXmlAttribute* attribute = attributeAt(from, i))
            setAttribute(list, attribute->getNameText(), attribute->getValueText());
    }
    return true;
}

void setIntAttribute(FSkinAttributeList& list, const char* name, int32_t value)
{
    setHexAttribute(list, name, value, false);
}

void setHexAttribute(FSkinAttributeList& list, const char* name, int32_t value, bool hex)
{
    FString text;
    // Negative numbers print as their 32-bit pattern: -1 becomes "#FFFFFFFF", which scanInteger
    // reads back as -1.
    if (hex)
        text.printf("#%X", static_cast<unsigned>(value));
    else
        text.printf("%d", value);
    setAttribute(list, name, text.text());
}

void setPointAttribute(FSkinAttributeList& list, const char* name, const FTypes::Point& point)
{
    FString text;
    text.printf("%d,%d", point.x, point.y);
    setAttribute(list, name, text.text());
}

void setRectAttribute(FSkinAttributeList& list, const char* name, const FTypes::Rect& rect)
{
    FString text;
    text.printf("%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    setAttribute(list, name, text.text());
}

void setPosSizeAttribute(FSkinAttributeList& list, const char* name, const FTypes::Point& position, int32_t width,
                         int32_t height)
{
    FString text;
    // The largest size is written as the digits 2147483647, not as "*"; getPosSizeAttribute reads
    // both alike.
    text.printf("%d,%d,%d,%d", position.x, position.y, width, height);
    setAttribute(list, name, text.text());
}

void setColorAttribute(FSkinAttributeList& list, const char* name, const UColor& color)
{
    FString text;
    color.toString(text);
    setAttribute(list, name, text.text() ? text.text() : "");
}

int32_t getIntAttribute(const CmArray& list, const char* name, int32_t defaultValue)
{
    int32_t value = 0;
    const char* text = getAttribute(list, name);
    if (!text || !SkinText::scanInteger(text, value))
        return defaultValue;
    return value;
}

bool readIntAttribute(const CmArray& list, const char* name, int32_t* out)
{
    const char* text = getAttribute(list, name);
    if (!text)
        return false;
    int32_t value = 0;
    // The result reports presence, not a valid number. Hexadecimal is not taken here: "#10"
    // returns true and leaves out unchanged, where getIntAttribute gives 16.
    if (out && SkinText::scanDecimal(text, value))
        *out = value;
    return true;
}

bool getPointAttribute(const CmArray& list, const char* name, UPoint* out)
{
    // A local array, because scanNumberList may store some numbers before it fails: "5,x" stores 5
    // and returns false, and out must stay untouched.
    int32_t values[2];
    const char* text = getAttribute(list, name);
    if (!text || !SkinText::scanNumberList(text, values, 2))
        return false;
    if (out)
    {
        out->x = values[0];
        out->y = values[1];
    }
    return true;
}

bool getRectAttribute(const CmArray& list, const char* name, URect* out)
{
    int32_t values[4];
    const char* text = getAttribute(list, name);
    if (!text || !SkinText::scanNumberList(text, values, 4))
        return false;
    if (out)
        *out = FTypes::Rect(values[0], values[1], values[2], values[3]);
    return true;
}

bool getPosSizeAttribute(const CmArray& list, const char* name, UPoint* position, int32_t* width, int32_t* height)
{
    int32_t values[4];
    const char* text = getAttribute(list, name);
    if (!text || !SkinText::scanNumberList(text, values, 4))
        return false;
    // Each output may be null when the caller does not need it; the text must still give four
    // numbers.
    if (position)
    {
        position->x = values[0];
        position->y = values[1];
    }
    if (width)
        *width = values[2];
    if (height)
        *height = values[3];
    return true;
}

bool getColorAttribute(const CmArray& list, const char* name, UColor* out)
{
    const char* text = getAttribute(list, name);
    if (!text)
        return false;
    UColor color;
    // The colour's own text form comes first, so a scheme colour whose name also parses as a
    // colour cannot be reached by that name.
    if (!UColor::fromString(text, color))
    {
        ISkinSchemeLookup* scheme = getSkinSchemeLookup();
        if (!scheme || !scheme->getColor(text, color))
            return false;
    }
    if (out)
        *out = color;
    return true;
}

bool writeAttributeList(const CmArray& list, FStream& stream)
{
    if (!stream.writeInt32(list.getCount()))
        return false;
    for (int32_t i = 0; i < list.getCount(); i++)
    {
        FXmlAttribute* attribute = attributeAt(list, i);
        // A null entry is written as two empty strings, because the count already includes it and
        // the reader expects that many pairs.
        FString name(attribute ? attribute->getNameText() : "");
        FString value(attribute ? attribute->getValueText() : "");
        if (!name.writeToStream(stream) || !value.writeToStream(stream))
            return false;
    }
    return true;
}

bool readAttributeList(FSkinAttributeList& list, FStream& stream)
{
    int32_t count = 0;
    if (!stream.readInt32(count))
        return false;
    // Each pair takes at least eight bytes, so a forged count ends at the
    // first string the stream cannot give.
    for (int32_t i = 0; i < count; i++)
    {
        FString name;
        FString value;
        // Pairs read before a failure stay in the list.
        if (!name.readFromStream(stream) || !value.readFromStream(stream))
            return false;
        setAttribute(list, name.text() ? name.text() : "", value.text() ? value.text() : "");
    }
    return true;
}

namespace SkinText
{

int32_t saturatedClamp(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t saturatedAdd(int32_t a, int32_t b)
{
    // Widened before adding: 2147483647 + 1 becomes 2147483648 in 64 bits and is then clamped to
    // 2147483647.
    return saturatedClamp(static_cast<int64_t>(a) + b);
}

namespace
{

// Reads "%d" from p; advances p past the number. The magnitude stops
// growing once it passes the 32-bit range, so long digit runs cannot
// overflow.
bool scanDecimalAt(const char*& p, int32_t& out)
{
    // Scans with a copy, so p stays where it was when there are no digits.
    const char* s = p;
    while (FTypes::Ascii::isSpace(static_cast<unsigned char>(*s)))
        s++;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (!FTypes::Ascii::isDigit(static_cast<unsigned char>(*s)))
        return false;
    int64_t magnitude = 0;
    while (FTypes::Ascii::isDigit(static_cast<unsigned char>(*s)))
    {
        // Further digits are consumed but no longer added: "99999999999" stops growing at
        // 9999999999 and ends as 2147483647. The magnitude stays below 2147483647 * 10 + 10, far
        // inside 64 bits.
        if (magnitude <= std::numeric_limits<int32_t>::max())
            magnitude = magnitude * 10 + (*s - '0');
        s++;
    }
    // The sign is applied in 64 bits, so "-2147483648" comes out exactly.
    out = saturatedClamp(negative ? -magnitude : magnitude);
    p = s;
    return true;
}

}  // namespace

bool scanDecimal(const char* text, int32_t& out)
{
    const char* p = text ? text : "";
    return scanDecimalAt(p, out);
}

bool scanInteger(const char* text, int32_t& out)
{
    if (!text)
        return false;
    // The "#" must be the very first character; leading white space is accepted for decimal
    // numbers alone.
    if (text[0] != '#')
        return scanDecimal(text, out);
    const char* p = text + 1;
    if (FTypes::Ascii::hexValue(*p) < 0)
        return false;
    // Like "%x": the low 32 bits of the digits.
    uint32_t value = 0;
    // Higher digits are shifted out rather than saturated: "#123456789" leaves the pattern
    // 23456789.
    for (; FTypes::Ascii::hexValue(*p) >= 0; p++)
        value = (value << 4) | static_cast<uint32_t>(FTypes::Ascii::hexValue(*p));
    out = static_cast<int32_t>(value);
    return true;
}

bool scanNumberList(const char* text, int32_t* values, int32_t count)
{
    if (!text)
        return false;
    // Each "*" is replaced before parsing, whatever its position: "0,0,*,20" becomes
    // "0,0,2147483647,20".
    FString expanded;
    for (const char* p = text; *p; p++)
    {
        if (*p == '*')
            expanded.appendCString("2147483647");
        else
            expanded.appendFill(*p, 1);
    }
    const char* p = expanded.text() ? expanded.text() : "";
    for (int32_t i = 0; i < count; i++)
    {
        if (i > 0)
        {
            // "10, 20" passes because the number scan skips leading space, but "10 ,20" fails here
            // on the space.
            if (*p != ',')
                return false;
            p++;
        }
        if (!scanDecimalAt(p, values[i]))
            return false;
    }
    // Text after the last wanted number is ignored: "1,2,3" read as a point gives 1 and 2.
    return true;
}

}  // namespace SkinText

bool writeCompiledColor(FStream& stream, const UColor& color)
{
    // The casts keep the 16 bits: 65535 is written as -1, and the unsigned cast in
    // readCompiledColor restores it. A failed write skips the remaining channels.
    return stream.writeInt16(int16_t(color.getRed())) && stream.writeInt16(int16_t(color.getGreen())) &&
           stream.writeInt16(int16_t(color.getBlue()));
}

bool readCompiledColor(FStream& stream, UColor& out)
{
    int16_t rgb[3] = {};
    if (!stream.readInt16(rgb[0]) || !stream.readInt16(rgb[1]) || !stream.readInt16(rgb[2]))
        return false;
    out = UColor::UColorRGB16(uint16_t(rgb[0]), uint16_t(rgb[1]), uint16_t(rgb[2]));
    return true;
}
