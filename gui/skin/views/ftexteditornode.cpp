/*
 * Keeps the style bits and an optional background colour for both text editing elements, in
 * attributes and in the compiled record. A null background stands for no colour: it is written as
 * an empty bgcolor text and as flag 0 in the stream.
 */
#include "gui/skin/views/ftexteditornode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"
#include "gui/skin/attributes/skinoptionwords.h"

void FTextEditingNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = readFlagAttribute(attributes, "style", kTextEditingWords);
    // Cleared first, so that reading attributes without a usable bgcolor drops the colour of an
    // earlier read.
    background = nullptr;
    UColor color;
    if (getColorAttribute(attributes, "bgcolor", &color))
        background = CmRef<UColor>::adopt(new UColor(color));
}

void FTextEditingNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", style, kTextEditingWords);
    if (background)
        setColorAttribute(attributes, "bgcolor", *background);
    else
        setAttribute(attributes, "bgcolor", "");
}

bool FTextEditingNode::readBinary(FStream& stream)
{
    int32_t bits = 0;
    int32_t hasColor = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(bits) || !stream.readInt32(hasColor))
        return false;
    style = uint32_t(bits);
    background = nullptr;
    // Only 1 means that channels follow; on another value nothing more is read.
    if (hasColor != 1)
        return true;
    UColor color;
    if (!readCompiledColor(stream, color))
        return false;
    background = CmRef<UColor>::adopt(new UColor(color));
    return true;
}

bool FTextEditingNode::writeBinary(FStream& stream) const
{
    // The channels are written exactly when the flag is 1, or readBinary would lose its place in
    // the stream.
    return FViewNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) &&
           stream.writeInt32(background ? 1 : 0) && (!background || writeCompiledColor(stream, *background));
}
