#include "gui/skin/views/falignviewnode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "io/streams/fstream.h"

namespace
{

const SkinOptionWord kAlignStyleWords[] = {
    {"hcenter", FAlignViewNode::kHCenter},
    {"vcenter", FAlignViewNode::kVCenter},
    {"right", FAlignViewNode::kRight},
    {"bottom", FAlignViewNode::kBottom},
    {"hadjust", FAlignViewNode::kHAdjust},
    {"vadjust", FAlignViewNode::kVAdjust},
    {nullptr, 0},
};

}  // namespace

void FAlignViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = parseOptionWords(getAttribute(attributes, "style"), kAlignStyleWords);
    if (style == 0)
        style = kDefaultStyle;
}

void FAlignViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString words;
    writeOptionWords(style, kAlignStyleWords, words);
    setAttribute(attributes, "style", textOf(words));
}

bool FAlignViewNode::readBinary(FStream& stream)
{
    int32_t value = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(value))
        return false;
    style = static_cast<uint32_t>(value);
    return true;
}

bool FAlignViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(static_cast<int32_t>(style));
}
