/*
 * Adds a set of flag bits to the resource node. Attributes carry them as words from one table,
 * used for both reading and writing, while the binary record stores the plain int32 after the
 * resource fields.
 */
#include "gui/skin/resources/fpresetnode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

const SkinOptionWord kFlagWords[] = {
    {"temporary", FPresetNode::kTemporary},
    {nullptr, 0},
};

}  // namespace

void FPresetNode::readAttributes(const CmArray& attributes)
{
    FResNode::readAttributes(attributes);
    flags = int32_t(parseOptionWords(getAttribute(attributes, "flags"), kFlagWords));
}

void FPresetNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FResNode::writeAttributes(attributes);
    FString words;
    writeOptionWords(uint32_t(flags), kFlagWords, words);
    setAttribute(attributes, "flags", words.text() ? words.text() : "");
}

bool FPresetNode::readBinary(FStream& stream)
{
    // Read into a local first, so flags keep their value when the stream fails.
    int32_t bits = 0;
    if (!FResNode::readBinary(stream) || !stream.readInt32(bits))
        return false;
    flags = bits;
    return true;
}

bool FPresetNode::writeBinary(FStream& stream) const
{
    return FResNode::writeBinary(stream) && stream.writeInt32(flags);
}
