/*
 * Moves the ticker's settings between skin attributes, fields and the compiled form. The numbers
 * and the mode value's name go into the binary record, the bitmap font's name into the tail, each
 * behind the view's own part.
 */
#include "gui/skin/views/fscrolldisplaynode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"

void FScrollDisplayNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* font = getAttribute(attributes, "bitmapfont");
    // An absent name empties the field, so an earlier one does not survive a second read.
    bitmapFont = font ? font : "";
    const char* mode = getAttribute(attributes, "modeval");
    modeValue = mode ? mode : "";
    // Decimal or "#" and hexadecimal digits. A present text that is no
    // number gives 1, 0 and 0; the display's own floor keeps a rate of 0
    // from running a zero-period timer.
    step = getIntAttribute(attributes, "step", 1);
    distance = getIntAttribute(attributes, "distance", 0);
    // Presence is checked separately because the fallback also serves texts that are no number: an
    // absent rate gives 150, "abc" gives 0.
    rate = getAttribute(attributes, "rate") ? getIntAttribute(attributes, "rate", 0) : kDefaultRate;
}

void FScrollDisplayNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmapfont", getBitmapFont());
    setIntAttribute(attributes, "step", step);
    setIntAttribute(attributes, "distance", distance);
    setAttribute(attributes, "modeval", getModeValue());
    // Written even when it is 0, since leaving it out would read back as 150.
    setIntAttribute(attributes, "rate", rate);
}

bool FScrollDisplayNode::readBinary(FStream& stream)
{
    // The order must match writeBinary: three adjacent integers in another order would still load,
    // but into the wrong fields.
    return FViewNode::readBinary(stream) && stream.readInt32(step) && stream.readInt32(distance) &&
           stream.readInt32(rate) && modeValue.readFromStream(stream);
}

bool FScrollDisplayNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(step) && stream.writeInt32(distance) &&
           stream.writeInt32(rate) && modeValue.writeToStream(stream);
}

bool FScrollDisplayNode::readCompiledTail(FStream& stream)
{
    // The font's name is not part of readBinary, so a loaded node has it only after this call.
    return FViewNode::readCompiledTail(stream) && bitmapFont.readFromStream(stream);
}

bool FScrollDisplayNode::writeCompiledTail(FStream& stream) const
{
    return FViewNode::writeCompiledTail(stream) && bitmapFont.writeToStream(stream);
}
