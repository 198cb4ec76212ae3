/*
 * Adds a signed 32-bit value to the base node in both the attribute and the compiled form, after
 * the base fields in each.
 */
#include "gui/skin/structure/fdefinitionnode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"

void FDefinitionNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    // "#10" is held as 16 and written back as "16".
    value = getIntAttribute(attributes, "value", 0);
}

void FDefinitionNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setIntAttribute(attributes, "value", value);
}

bool FDefinitionNode::readBinary(FStream& stream)
{
    return FTagNode::readBinary(stream) && stream.readInt32(value);
}

bool FDefinitionNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && stream.writeInt32(value);
}
