/*
 * Maps an XML comment's "comment" attribute to the base name, which the inherited compiled record
 * already carries.
 */
#include "gui/skin/structure/fcommentnode.h"

#include "gui/skin/attributes/fskinattributelist.h"

void FCommentNode::readAttributes(const CmArray& attributes)
{
    name = getAttribute(attributes, "comment");
}

void FCommentNode::writeAttributes(FSkinAttributeList& attributes) const
{
    setAttribute(attributes, "comment", getName());
}
