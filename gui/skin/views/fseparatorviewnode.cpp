/*
 * Carries a separator's settings between skin attributes, the node and the compiled stream. Each
 * of the four methods lets FViewNode handle the common part first and then adds the style, the
 * minimum sizes and the bitmap name. Both forms fill the same fields, so a node read from
 * attributes can be written compiled, and the reverse.
 */
#include "gui/skin/views/fseparatorviewnode.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// "horizontal" is the value 0: read as nothing, never written.
const SkinOptionWord kSeparatorStyleWords[] = {
    {"horizontal", 0},
    {"vertical", FSeparatorViewNode::kVertical},
    {"tl-max", FSeparatorViewNode::kTopLeftMax},
    {"br-max", FSeparatorViewNode::kBottomRightMax},
    {"keep-tl", FSeparatorViewNode::kKeepTopLeft},
    {"keep-br", FSeparatorViewNode::kKeepBottomRight},
    {"attach-tl", FSeparatorViewNode::kAttachTopLeft},
    {"update", FSeparatorViewNode::kUpdate},
    {"simple", FSeparatorViewNode::kSimple},
    {"multiple", FSeparatorViewNode::kMultiple},
    {"no-touch", FSeparatorViewNode::kNoTouch},
    {nullptr, 0},
};

}  // namespace

void FSeparatorViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* words = getAttribute(attributes, "style");
    // The words vertical and simple give 0x1 | 0x100 = 0x101; without the attribute the style goes
    // back to 0.
    style = words ? parseOptionWords(words, kSeparatorStyleWords) : 0;
    const char* name = getAttribute(attributes, "bitmap");
    bitmap = name ? name : "";
    // The defaults go in before the reads, so an absent attribute leaves 35 and not a value from
    // an earlier read.
    minTopLeft = kDefaultMinimum;
    minBottomRight = kDefaultMinimum;
    readIntAttribute(attributes, "min-topleft", &minTopLeft);
    readIntAttribute(attributes, "min-bottomright", &minBottomRight);
}

void FSeparatorViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString words;
    writeOptionWords(style, kSeparatorStyleWords, words);
    setAttribute(attributes, "style", words.text() ? words.text() : "");
    setAttribute(attributes, "bitmap", getBitmap());
    setIntAttribute(attributes, "min-topleft", minTopLeft);
    setIntAttribute(attributes, "min-bottomright", minBottomRight);
}

bool FSeparatorViewNode::readBinary(FStream& stream)
{
    int32_t bits = 0;
    // The order must match writeBinary. A failed read here leaves style as it was, though
    // minTopLeft may already be replaced.
    if (!FViewNode::readBinary(stream) || !stream.readInt32(bits) || !stream.readInt32(minTopLeft) ||
        !stream.readInt32(minBottomRight))
        return false;
    style = uint32_t(bits);
    return bitmap.readFromStream(stream);
}

bool FSeparatorViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) && stream.writeInt32(minTopLeft) &&
           stream.writeInt32(minBottomRight) && bitmap.writeToStream(stream);
}
