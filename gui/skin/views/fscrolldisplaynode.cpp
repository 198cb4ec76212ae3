#include "gui/skin/views/fscrolldisplaynode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "io/streams/fstream.h"

void FScrollDisplayNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* font = getAttribute(attributes, "bitmapfont");
    bitmapFont = font ? font : "";
    const char* mode = getAttribute(attributes, "modeval");
    modeValue = mode ? mode : "";
    step = 1;
    distance = 0;
    rate = kDefaultRate;
    readIntAttribute(attributes, "step", &step);
    readIntAttribute(attributes, "distance", &distance);
    readIntAttribute(attributes, "rate", &rate);
}

void FScrollDisplayNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmapfont", getBitmapFont());
    setIntAttribute(attributes, "step", step);
    setIntAttribute(attributes, "distance", distance);
    setIntAttribute(attributes, "rate", rate);
    setAttribute(attributes, "modeval", getModeValue());
}

bool FScrollDisplayNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && stream.readInt32(step) && stream.readInt32(distance) &&
           stream.readInt32(rate) && bitmapFont.readFromStream(stream) && modeValue.readFromStream(stream);
}

bool FScrollDisplayNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(step) && stream.writeInt32(distance) &&
           stream.writeInt32(rate) && bitmapFont.writeToStream(stream) && modeValue.writeToStream(stream);
}
