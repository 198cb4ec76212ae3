/*
 * Carries a custom view's margins and gaps from the "spacing" attribute to the compiled tail;
 * spacing given as an expression stays text until resolve turns it into numbers.
 */
#include "gui/skin/views/fcustomviewnode.h"

#include "base/streams/fstream.h"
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

bool FCustomViewNode::readCompiledTail(FStream& stream)
{
    // The expression travels behind both points, so a node compiled before resolve can still be
    // resolved after loading.
    return FViewNode::readCompiledTail(stream) && readCompiledPoint(stream, margins) &&
           readCompiledPoint(stream, gaps) && spacingExpression.readFromStream(stream);
}

bool FCustomViewNode::writeCompiledTail(FStream& stream) const
{
    return FViewNode::writeCompiledTail(stream) && writeCompiledPoint(stream, margins) &&
           writeCompiledPoint(stream, gaps) && spacingExpression.writeToStream(stream);
}
