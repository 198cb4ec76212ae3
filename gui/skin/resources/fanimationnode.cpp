/*
 * Keeps an animation element's attributes as one list and, beside it, the mode words as bits.
 * Writing attributes draws on the list, not on the bits. The binary record carries both after the
 * base fields, in the same order for reading and writing.
 */
#include "gui/skin/resources/fanimationnode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

const SkinOptionWord kModeWords[] = {
    {"once", FAnimationNode::kOnce},           {"repeat", FAnimationNode::kRepeat},
    {"forward", FAnimationNode::kForward},     {"backward", FAnimationNode::kBackward},
    {"interrupt", FAnimationNode::kInterrupt}, {nullptr, 0},
};

}  // namespace

void FAnimationNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    kept = CmRef<FSkinAttributeList>::adopt(new FSkinAttributeList(attributes));
    // The words are OR-ed: "repeat" with "forward" gives 0x1 + 0x10 = 0x11.
    mode = int32_t(parseOptionWords(getAttribute(attributes, "mode"), kModeWords));
}

void FAnimationNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    if (kept)
        copyAttributes(attributes, *kept);
    if (!getKeptAttribute("bitmap"))
        setAttribute(attributes, "bitmap", "");
    if (!getKeptAttribute("mode"))
        setAttribute(attributes, "mode", "");
}

const char* FAnimationNode::getKeptAttribute(const char* name) const
{
    return kept ? getAttribute(*kept, name) : nullptr;
}

bool FAnimationNode::readBinary(FStream& stream)
{
    if (!FTagNode::readBinary(stream))
        return false;
    int16_t bits = 0;
    int32_t count = 0;
    // A count outside 0 to 4096 is refused before mode and kept change, though the base fields
    // have been read by then.
    if (!stream.readInt16(bits) || !stream.readInt32(count) || count < 0 || count > kMaxKeptAttributes)
        return false;
    mode = bits;
    // An empty list is held as null, which writeBinary stores as count 0. From here on the old
    // list is gone, so a pair that fails to read leaves a partly filled one.
    kept = count > 0 ? CmRef<FSkinAttributeList>::adopt(new FSkinAttributeList) : nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        FString name;
        FString value;
        if (!name.readFromStream(stream) || !value.readFromStream(stream))
            return false;
        setAttribute(*kept, name.text() ? name.text() : "", value.text() ? value.text() : "");
    }
    return true;
}

bool FAnimationNode::writeBinary(FStream& stream) const
{
    // With no list the count is 0, so the loop below never touches the null reference.
    const int32_t count = kept ? getAttributeCount(*kept) : 0;
    if (!FTagNode::writeBinary(stream) || !stream.writeInt16(int16_t(mode)) || !stream.writeInt32(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        FString name;
        FString value;
        name = getAttributeName(*kept, i);
        value = getAttributeValue(*kept, i);
        if (!name.writeToStream(stream) || !value.writeToStream(stream))
            return false;
    }
    return true;
}
