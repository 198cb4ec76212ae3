#include "gui/skin/views/ftexteditornode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "io/streams/fstream.h"

namespace
{

const SkinOptionWord kTextEditorStyleWords[] = {
    {"border", 0x1}, {"wordwrap", 0x2}, {"sync-on-detach", 0x4}, {"sync-on-focus", 0x8}, {nullptr, 0},
};

}  // namespace

void FTextEditorNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* words = getAttribute(attributes, "style");
    style = words ? parseOptionWords(words, kTextEditorStyleWords) : 0;
    const char* color = getAttribute(attributes, "bgcolor");
    backgroundColor = color ? color : "";
}

void FTextEditorNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString words;
    writeOptionWords(style, kTextEditorStyleWords, words);
    setAttribute(attributes, "style", words.text() ? words.text() : "");
    setAttribute(attributes, "bgcolor", getBackgroundColor());
}

bool FTextEditorNode::readBinary(FStream& stream)
{
    int32_t bits = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(bits) || !backgroundColor.readFromStream(stream))
        return false;
    style = static_cast<uint32_t>(bits);
    return true;
}

bool FTextEditorNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(static_cast<int32_t>(style)) &&
           backgroundColor.writeToStream(stream);
}
