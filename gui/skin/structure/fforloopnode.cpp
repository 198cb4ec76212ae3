/*
 * Carries a loop's fields between XML attributes, memory and the compiled tail. The tail is a bare
 * sequence of values, so the read and write methods must keep the same field order. The name is
 * not part of the tail: it travels in the inherited compiled record.
 */
#include "gui/skin/structure/fforloopnode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// The entry with the null word marks the end of the table.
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
    // A second read resets the step to 1 when it is absent, while range and offset keep their
    // earlier values.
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

bool FForLoopNode::readCompiledTail(FStream& stream)
{
    int32_t storedStyle = 0;
    // The chain stops at the first failed read: fields before it have already changed, while the
    // style is still the old one.
    if (!FTagNode::readCompiledTail(stream) || !stream.readInt32(range.x) || !stream.readInt32(range.y) ||
        !stream.readInt32(offset.x) || !stream.readInt32(offset.y) || !stream.readInt32(step) ||
        !condition.readFromStream(stream) || !stream.readInt32(storedStyle))
        return false;
    style = static_cast<uint32_t>(storedStyle);
    return true;
}

bool FForLoopNode::writeCompiledTail(FStream& stream) const
{
    return FTagNode::writeCompiledTail(stream) && stream.writeInt32(range.x) && stream.writeInt32(range.y) &&
           stream.writeInt32(offset.x) && stream.writeInt32(offset.y) && stream.writeInt32(step) &&
           condition.writeToStream(stream) && stream.writeInt32(static_cast<int32_t>(style));
}
