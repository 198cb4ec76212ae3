#include "gui/skin/views/falternateviewnode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "io/streams/fstream.h"

namespace
{

const SkinOptionWord kAlternateStyleWords[] = {
    {"resizeToChild", FAlternateViewNode::kResizeToChild},
    {"resizeParents", FAlternateViewNode::kResizeParents},
    {"alwaysActive", FAlternateViewNode::kAlwaysActive},
    {nullptr, 0},
};

}  // namespace

void FAlternateViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = parseOptionWords(getAttribute(attributes, "style"), kAlternateStyleWords);
}

void FAlternateViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString words;
    writeOptionWords(style, kAlternateStyleWords, words);
    setAttribute(attributes, "style", textOf(words));
}

bool FAlternateViewNode::readBinary(FStream& stream)
{
    int32_t value = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(value))
        return false;
    style = static_cast<uint32_t>(value);
    return true;
}

bool FAlternateViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(static_cast<int32_t>(style));
}
