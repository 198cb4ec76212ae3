/*
 * Maps the attributes of these template elements onto the base name and data, so the inherited
 * compiled record needs no override.
 */
#include "gui/skin/structure/fconditionnodes.h"

#include "gui/skin/attributes/fskinattributelist.h"

void FConditionTextNode::readAttributes(const CmArray& attributes)
{
    name = getAttribute(attributes, "condition");
}

void FConditionTextNode::writeAttributes(FSkinAttributeList& attributes) const
{
    setAttribute(attributes, "condition", getName());
}

void FPropertyNode::readAttributes(const CmArray& attributes)
{
    name = getAttribute(attributes, "name");
    // Held as data, which is what getProperty and getPropertyValue of FTagNode return.
    data = getAttribute(attributes, "value");
}

void FPropertyNode::writeAttributes(FSkinAttributeList& attributes) const
{
    setAttribute(attributes, "name", getName());
    setAttribute(attributes, "value", getData());
}
