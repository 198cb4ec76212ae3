/*
 * Adds a text value to the base node, as an attribute and as the last string of the compiled
 * record.
 */
#include "gui/skin/structure/finfonode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"

void FInfoNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    value = getAttribute(attributes, "value");
}

void FInfoNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "value", getValue());
}

bool FInfoNode::readBinary(FStream& stream)
{
    // Name and data come first in the record; if either fails, the value is not read.
    return FTagNode::readBinary(stream) && value.readFromStream(stream);
}

bool FInfoNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && value.writeToStream(stream);
}
