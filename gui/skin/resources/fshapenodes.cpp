/*
 * Moves an area's bitmap name, offset and attachment bits between the node and two forms, text
 * attributes and a binary record. Each method lets FTagNode handle its own fields first. The
 * binary pair must keep one field order, since nothing in the record names these fields.
 */
#include "gui/skin/resources/fshapenodes.h"

#include <cstdio>

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

void FAreaNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    bitmapName = getAttribute(attributes, "bitmap");
    getPointAttribute(attributes, "offset", &offset);
    if (const char* text = getAttribute(attributes, "attach"))
        attach = parseAttachment(text);
}

void FAreaNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", getBitmapName());
    // Two 32-bit numbers need at most 11 + 1 + 11 characters plus the terminator, 24 bytes, so the
    // text fits.
    char text[32];
    std::snprintf(text, sizeof text, "%d,%d", offset.x, offset.y);
    setAttribute(attributes, "offset", text);
    FString words;
    writeAttachment(attach, words);
    setAttribute(attributes, "attach", words.text() ? words.text() : "");
}

bool FAreaNode::readBinary(FStream& stream)
{
    if (!FTagNode::readBinary(stream))
        return false;
    int32_t bits = 0;
    if (stream.readInt32(bits))
        attach = uint32_t(bits);
    if (!bitmapName.readFromStream(stream))
        return false;
    int32_t x = 0;
    int32_t y = 0;
    // The point is assigned only when both numbers were read; a record that ends after the name is
    // accepted and leaves the offset as it was.
    if (stream.readInt32(x) && stream.readInt32(y))
        offset = UPoint(x, y);
    return true;
}

bool FAreaNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && stream.writeInt32(int32_t(attach)) && bitmapName.writeToStream(stream) &&
           stream.writeInt32(offset.x) && stream.writeInt32(offset.y);
}
