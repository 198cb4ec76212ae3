#include "gui/skin/views/fcustomviewnode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"

void FCustomViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    readSpacingAttribute(attributes, margins, gaps, spacingExpression);
}

void FCustomViewNode::resolve()
{
    resolveSpacing(*this, spacingExpression, margins, gaps);
    FViewNode::resolve();
}
