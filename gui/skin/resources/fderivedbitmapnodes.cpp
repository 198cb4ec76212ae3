/*
 * Reads and writes the fields that four kinds of derived bitmap node add to FBitmapNode, as
 * attributes and as binary. Each read or write method calls the base first, so in a record the
 * added fields follow the bitmap's own, and their order must be the same on both sides. Rectangles
 * are held and stored as edges, though some attributes give them as position and size. The option
 * word tables serve both parsing and writing.
 */
#include "gui/skin/resources/fderivedbitmapnodes.h"

#include <cstdio>
#include <cstring>

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

const SkinOptionWord kFrameAlignWords[] = {
    {"vertical", FFilmStripNode::kVertical},
    {"horizontal", FFilmStripNode::kHorizontal},
    {nullptr, 0},
};

const SkinOptionWord kDynamicStyleWords[] = {
    {"hrepeat", 0x1},
    {"vrepeat", 0x2},
    {nullptr, 0},
};

bool readRect(FStream& stream, URect& rect)
{
    // The edges are collected in a local array, so rect stays as it was unless all four can be
    // read. The order is left, top, right, bottom, as writeRect stores them.
    int32_t edges[4] = {};
    for (int32_t& edge : edges)
        if (!stream.readInt32(edge))
            return false;
    rect = URect(edges[0], edges[1], edges[2], edges[3]);
    return true;
}

bool writeRect(FStream& stream, const URect& rect)
{
    return stream.writeInt32(rect.left) && stream.writeInt32(rect.top) && stream.writeInt32(rect.right) &&
           stream.writeInt32(rect.bottom);
}

// x,y,width,height into (x, y, x + width, y + height); false, rect
// unchanged, when the text is not usable.
bool readPosSize(const CmArray& attributes, const char* name, URect& rect)
{
    UPoint position;
    int32_t width = 0;
    int32_t height = 0;
    if (!getPosSizeAttribute(attributes, name, &position, &width, &height))
        return false;
    // The sums are made in 64 bits because position plus size can exceed int32, where signed
    // overflow is undefined. "10,5,20,40" becomes the edges 10, 5, 30, 45.
    rect = URect(position.x, position.y, int32_t(int64_t(position.x) + width), int32_t(int64_t(position.y) + height));
    return true;
}

}  // namespace

// ----- film strip ------------------------------------------------------------

void FFilmStripNode::readAttributes(const CmArray& attributes)
{
    FBitmapNode::readAttributes(attributes);
    frameCount = getIntAttribute(attributes, "framecount", 0);
    defaultFrame = getIntAttribute(attributes, "defaultframe", 0);
    frameAlign = int32_t(parseOptionChoice(getAttribute(attributes, "framealign"), kFrameAlignWords, kVertical));
    interval = getIntAttribute(attributes, "interval", 0);
    // Covers absent and unreadable text as well, since both arrive here as the fallback 0.
    if (interval <= 0)
        interval = 100;
}

void FFilmStripNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FBitmapNode::writeAttributes(attributes);
    setIntAttribute(attributes, "framecount", frameCount);
    setIntAttribute(attributes, "defaultframe", defaultFrame);
    // Stays empty when the alignment matches no table value, which can happen because readBinary
    // takes the number unchecked. Empty text reads back as vertical.
    const char* word = "";
    for (const SkinOptionWord* entry = kFrameAlignWords; entry->word; ++entry)
        if (int32_t(entry->value) == frameAlign)
        {
            word = entry->word;
            break;
        }
    setAttribute(attributes, "framealign", word);
    setIntAttribute(attributes, "interval", interval);
}

bool FFilmStripNode::readBinary(FStream& stream)
{
    if (!FBitmapNode::readBinary(stream))
        return false;
    // Integer fields are not checked.
    (void)(stream.readInt32(frameCount) && stream.readInt32(defaultFrame) && stream.readInt32(frameAlign) &&
           stream.readInt32(interval));
    // The bitmap's fields alone decide the result. A record that ends within the four integers
    // still gives true, and isValid then judges the frame count.
    return true;
}

bool FFilmStripNode::writeBinary(FStream& stream) const
{
    return FBitmapNode::writeBinary(stream) && stream.writeInt32(frameCount) && stream.writeInt32(defaultFrame) &&
           stream.writeInt32(frameAlign) && stream.writeInt32(interval);
}

// ----- dynamic bitmap --------------------------------------------------------

void FDynamicBitmapNode::readAttributes(const CmArray& attributes)
{
    FBitmapNode::readAttributes(attributes);
    if (const char* text = getAttribute(attributes, "style"))
        style = parseOptionWords(text, kDynamicStyleWords);
    readPosSize(attributes, "center", center);
}

void FDynamicBitmapNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FBitmapNode::writeAttributes(attributes);
    FString words;
    writeOptionWords(style, kDynamicStyleWords, words);
    // The text may be null, for which an empty attribute is written.
    setAttribute(attributes, "style", words.text() ? words.text() : "");
    char text[64];
    // The reverse of readPosSize: the edges 10, 5, 30, 45 are written as "10,5,20,40". Four int32
    // values of up to 11 characters, three commas and the terminator need 48 bytes, so the buffer
    // holds any rectangle.
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", center.left, center.top, int32_t(center.right - center.left),
                  int32_t(center.bottom - center.top));
    setAttribute(attributes, "center", text);
}

bool FDynamicBitmapNode::readBinary(FStream& stream)
{
    if (!FBitmapNode::readBinary(stream))
        return false;
    int32_t bits = 0;
    // The bits pass through int32 because the record stores them signed; the casts here and in
    // writeBinary keep the pattern.
    if (stream.readInt32(bits))
        style = uint32_t(bits);
    // A rectangle that cannot be read keeps the former centre and does not fail the node.
    readRect(stream, center);
    return true;
}

bool FDynamicBitmapNode::writeBinary(FStream& stream) const
{
    return FBitmapNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) && writeRect(stream, center);
}

// ----- theme bitmap ----------------------------------------------------------

void FThemeBitmapNode::readAttributes(const CmArray& attributes)
{
    FBitmapNode::readAttributes(attributes);
    group = getAttribute(attributes, "group");
}

void FThemeBitmapNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FBitmapNode::writeAttributes(attributes);
    setAttribute(attributes, "group", getGroup());
}

bool FThemeBitmapNode::readBinary(FStream& stream)
{
    (void)FBitmapNode::readBinary(stream);
    return group.readFromStream(stream);
}

bool FThemeBitmapNode::writeBinary(FStream& stream) const
{
    // Stops at the first failure, whereas readBinary goes on to the group whatever the bitmap's
    // fields gave.
    return FBitmapNode::writeBinary(stream) && group.writeToStream(stream);
}

// ----- section ---------------------------------------------------------------

void FSectionNode::readAttributes(const CmArray& attributes)
{
    FBitmapNode::readAttributes(attributes);
    // "rect" wins when both are given; "size" is looked at only if "rect" is not usable.
    if (!getRectAttribute(attributes, "rect", &rect))
        readPosSize(attributes, "size", rect);
}

void FSectionNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FBitmapNode::writeAttributes(attributes);
    char text[64];
    // Edges, not position and size: a section read from the size "10,5,20,40" is written as the
    // rect "10,5,30,45".
    std::snprintf(text, sizeof text, "%d,%d,%d,%d", rect.left, rect.top, rect.right, rect.bottom);
    setAttribute(attributes, "rect", text);
}

bool FSectionNode::readBinary(FStream& stream)
{
    if (!FBitmapNode::readBinary(stream))
        return false;
    // As with the dynamic bitmap's centre, a failed read keeps the old rectangle and the result
    // stays true.
    readRect(stream, rect);
    return true;
}

bool FSectionNode::writeBinary(FStream& stream) const
{
    return FBitmapNode::writeBinary(stream) && writeRect(stream, rect);
}

bool FSectionNode::isReference() const
{
    // A case-sensitive search for the letters anywhere in data, so other words may stand beside it
    // and a longer word containing it also counts.
    return std::strstr(getData(), "reference") != nullptr;
}
