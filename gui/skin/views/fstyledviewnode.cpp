/*
 * Turns a style word list into bits and back through the table given by the subclass, and stores
 * the bits after the common view record.
 */
#include "gui/skin/views/fstyledviewnode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

void FStyledViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = parseOptionWords(getAttribute(attributes, "style"), styleWords);
    // No bits at all counts as no word found, so a table word of value 0 also ends up as whenNone.
    if (style == 0)
        style = whenNone;
}

void FStyledViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString words;
    writeOptionWords(style, styleWords, words);
    setAttribute(attributes, "style", textOf(words));
}

bool FStyledViewNode::readBinary(FStream& stream)
{
    int32_t value = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(value))
        return false;
    // A stored 0 stays 0; whenNone is not put in here.
    style = static_cast<uint32_t>(value);
    return true;
}

bool FStyledViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(static_cast<int32_t>(style));
}
