#include "gui/skin/structure/fforloopnode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

const SkinOptionWord kLoopStyleWords[] = {
    {"failskip", FForLoopNode::kFailSkip},
    {"failspace", FForLoopNode::kFailSpace},
    {nullptr, 0},
};

}  // namespace

void FForLoopNode::readAttributes(const CmArray& attributes)
{
    name = getAttribute(attributes, "variable");
    getPointAttribute(attributes, "range", &range);
    getPointAttribute(attributes, "offset", &offset);
    step = getIntAttribute(attributes, "step", 1);
    condition = getAttribute(attributes, "condition");
    style = parseOptionWords(getAttribute(attributes, "style"), kLoopStyleWords);
}

void FForLoopNode::writeAttributes(FSkinAttributeList& attributes) const
{
    setAttribute(attributes, "variable", getName());
    setPointAttribute(attributes, "range", range);
    setPointAttribute(attributes, "offset", offset);
    setIntAttribute(attributes, "step", step);
    setAttribute(attributes, "condition", getCondition());
}
