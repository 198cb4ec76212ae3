/*
 * Converts an include between its attributes and the held path and condition. The condition is
 * stored in the compiled tail, apart from the record with name and data.
 */
#include "gui/skin/structure/fincludenode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"

void FIncludeNode::readAttributes(const CmArray& attributes)
{
    name = getAttribute(attributes, "file");
    name.replaceChar('\\', '/');
    condition = getAttribute(attributes, "condition");
}

void FIncludeNode::writeAttributes(FSkinAttributeList& attributes) const
{
    // Works on a copy, so the held name keeps its "/" form.
    FString file(getName());
    file.replaceChar('/', '\\');
    setAttribute(attributes, "file", file.text() ? file.text() : "");
    setAttribute(attributes, "condition", getCondition());
}

bool FIncludeNode::readCompiledTail(FStream& stream)
{
    return condition.readFromStream(stream);
}

bool FIncludeNode::writeCompiledTail(FStream& stream) const
{
    return condition.writeToStream(stream);
}
