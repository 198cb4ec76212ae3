/*
 * Holds the colour, metric and font values a scheme takes from its entries, and converts them to
 * and from attribute text and binary records. Fonts need an extra step: the node stores only a
 * description, and a UFont is built on request by trying the names in its face list against the
 * font table. That lookup runs on each call and caches nothing in the node.
 */
#include "gui/skin/settings/fschemeentrynodes.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "gui/fonts/ufont.h"
#include "gui/fonts/ufontdesc.h"
#include "gui/fonts/ufonttable.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/settings/decimalattribute.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/skin/tree/skinhooks.h"
#include "base/streams/fstream.h"

namespace
{

// The bits together make 0xF7, which fits the node's int16_t style.
const SkinOptionWord kFontStyleWords[] = {
    {"bold", 0x1},    {"italic", 0x2},  {"underline", 0x4}, {"condense", 0x10},
    {"extend", 0x20}, {"shadow", 0x40}, {"outline", 0x80},  {nullptr, 0},
};

// Calls take (piece) for the pieces of a comma-separated face list, each
// trimmed of blanks, empty ones skipped, until it answers true; true then.
template<typename Take>
bool findFacePiece(const char* faces, Take take)
{
    // Needs a non-null list, which getFace guarantees by returning "" for a null text. For "A, ,B
    // " the pieces tried are "A" and "B"; the blank one trims to nothing. Only spaces are trimmed,
    // not tabs.
    const std::string list(faces);
    size_t start = 0;
    while (start <= list.size())
    {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        // The piece lives for one pass only, so take must not keep the pointer it is given.
        std::string piece = list.substr(start, end - start);
        while (!piece.empty() && piece.front() == ' ')
            piece.erase(0, 1);
        while (!piece.empty() && piece.back() == ' ')
            piece.pop_back();
        if (!piece.empty() && take(piece.c_str()))
            return true;
        // After the last piece end equals the list size, so start becomes size + 1 and the loop
        // ends.
        start = end + 1;
    }
    return false;
}

}  // namespace

// ----- color -----------------------------------------------------------------

void FColorNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    getColorAttribute(attributes, "value", &value);
}

void FColorNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setColorAttribute(attributes, "value", value);
}

bool FColorNode::readBinary(FStream& stream)
{
    // The colour is required: the read fails without it, unlike the integer of a size node.
    return FTagNode::readBinary(stream) && readCompiledColor(stream, value);
}

bool FColorNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && writeCompiledColor(stream, value);
}

// ----- size ------------------------------------------------------------------

void FSizeNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    // A present "value" wins even when it reads as 0; the scheme is asked only when the attribute
    // is absent.
    if (readDecimalAttribute(attributes, "value", value))
        return;
    // The metric lands in a local, so a name the scheme does not know leaves value as it was. The
    // base read has to come first because getName supplies the key.
    int32_t metric = 0;
    ISkinSchemeLookup* scheme = getSkinSchemeLookup();
    if (scheme && scheme->getMetric(getName(), metric))
        value = metric;
}

void FSizeNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setIntAttribute(attributes, "value", value);
}

// Only the base part decides the result; a failed value read is ignored.
bool FSizeNode::readBinary(FStream& stream)
{
    if (!FTagNode::readBinary(stream))
        return false;
    (void)stream.readInt32(value);
    return true;
}

bool FSizeNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && stream.writeInt32(value);
}

// ----- font ------------------------------------------------------------------

void FFontNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    face = getAttribute(attributes, "face");
    readDecimalAttribute(attributes, "size", size);
    style = int16_t(parseOptionWords(getAttribute(attributes, "style"), kFontStyleWords));
    const char* modeText = getAttribute(attributes, "mode");
    if (modeText && std::strcmp(modeText, "opaque") == 0)
        mode = kModeOpaque;
    getColorAttribute(attributes, "color", &color);
}

void FFontNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "face", getFace());
    setIntAttribute(attributes, "size", size);
    FString words;
    // The cast through uint16_t stops sign extension: a style of -1 is passed as 0xFFFF, not
    // 0xFFFFFFFF.
    writeOptionWords(uint16_t(style), kFontStyleWords, words);
    setAttribute(attributes, "style", words.text() ? words.text() : "");
    // Modes other than kModeOpaque have no word and are written as empty text.
    setAttribute(attributes, "mode", mode == kModeOpaque ? "opaque" : "");
    setColorAttribute(attributes, "color", color);
}

bool FFontNode::readBinary(FStream& stream)
{
    if (!FTagNode::readBinary(stream) || !face.readFromStream(stream))
        return false;
    // Integer fields are not checked; the colour decides.
    (void)(stream.readInt32(size) && stream.readInt16(style) && stream.readInt16(mode));
    return readCompiledColor(stream, color);
}

bool FFontNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && face.writeToStream(stream) && stream.writeInt32(size) &&
           stream.writeInt16(style) && stream.writeInt16(mode) && writeCompiledColor(stream, color);
}

bool FFontNode::getNamedFont(UFont& out) const
{
    return getFontOfFaces(out, false);
}

bool FFontNode::getFamilyFont(UFont& out) const
{
    return getFontOfFaces(out, true);
}

// Runs one lookup per piece until the lambda answers true. Without a font table there is nothing
// to search, so the result is false.
bool FFontNode::getFontOfFaces(UFont& out, bool byFamily) const
{
    UFontTable* table = UFontTable::instance();
    if (!table)
        return false;
    return findFacePiece(getFace(),
                         [&](const char* piece)
                         {
                             UFont font;
                             if (byFamily)
                             {
                                 // Family id 0 means no match and moves the search on to the next
                                 // piece.
                                 const uint32_t family = table->findFamily(piece);
                                 if (!family)
                                     return false;
                                 font = UFont::UFontWithId(family, piece, size, style, mode, 1.0f);
                             }
                             else
                             {
                                 UFontDesc* known = table->findFont(piece);
                                 if (!known)
                                     return false;
                                 font = UFont(*known);
                             }
                             // Both ways meet here. The setters matter most for a named font,
                             // which was built from the table's own entry and not from the node's
                             // size, style and mode.
                             font.setSize(size);
                             font.setStyle(style);
                             font.setMode(mode);
                             font.setColor(color);
                             // Assigned last, so out stays untouched while pieces are still
                             // failing.
                             out = font;
                             return true;
                         });
}

// The whole list is tried as families before any piece is tried as a full name. With "X,Y", where
// X is only a full font name and Y is a family, the result is Y although X comes first.
bool FFontNode::getEntryFont(UFont& out) const
{
    return getFamilyFont(out) || getNamedFont(out);
}

// Replaces the whole face list with the font's single name, so earlier alternatives are lost.
void FFontNode::setEntryFont(const UFont& font)
{
    face = font.getName();
    size = font.getSize();
    style = font.getStyle();
    mode = font.getMode();
    color = font.getColor();
}
