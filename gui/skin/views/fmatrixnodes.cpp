/*
 * Converts a table's column list and its columns between skin attributes, fields and the compiled
 * tail. FTagNode handles the common attributes first, and the fields declared here are added after
 * them. A column's style holds one cell kind in the low 16 bits and flags above, so the two parts
 * are parsed and written through separate tables.
 */
#include "gui/skin/views/fmatrixnodes.h"

#include <cstring>

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// Flags that may be combined: "move" with "sort" gives 0x1 | 0x8 = 0x9.
const SkinOptionWord kColumnListWords[] = {
    {"move", 0x1}, {"size", 0x2}, {"translate", 0x4}, {"sort", 0x8}, {"hideable", 0x10}, {nullptr, 0},
};

const SkinOptionWord kCellKindWords[] = {
    {"text", 0x1}, {"counter", 0x2}, {"checkbox", 0x4}, {"checkmark", 0x8}, {"bitmap", 0x10}, {nullptr, 0},
};

// These bits lie above kKindMask, so they do not disturb the kind test: an editable bitmap column
// is 0x10010, and masked with 0xFFFF it is still 0x10.
const SkinOptionWord kCellFlagWords[] = {{"edit", 0x10000}, {"doubleclick", 0x20000}, {nullptr, 0}};

}  // namespace

// ----- columns ---------------------------------------------------------------------------

void FColumnListNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    flags = int32_t(readFlagAttribute(attributes, "style", kColumnListWords));
}

void FColumnListNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", uint32_t(flags), kColumnListWords);
}

// ----- column ----------------------------------------------------------------------------

void FColumnNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    readTranslatedAttribute(attributes, "title", title);
    // Only the exact text "center" centres; an absent attribute or a text
    // without a word keeps the left justification.
    const char* just = getAttribute(attributes, "just");
    const bool centred = just && std::strcmp(just, "center") == 0;
    justification = int32_t(parseJustification(just));
    // Only a 0 that did not come from "center" is replaced: "right" stays 0x2, while an absent
    // text becomes 0x1.
    if (justification == 0 && !centred)
        justification = kDefaultJustification;
    // Zeroed first because the results of the reads below are ignored; widths from an earlier read
    // must not survive.
    width = 0;
    minWidth = 0;
    readIntAttribute(attributes, "width", &width);
    readIntAttribute(attributes, "minwidth", &minWidth);
    const char* words = getAttribute(attributes, "style");
    style = int32_t(parseOptionChoice(words, kCellKindWords, 0) | parseOptionWords(words, kCellFlagWords));
    // Depends on the style parsed just above. For other kinds the data stays as FTagNode left it.
    if (isBitmapColumn())
    {
        const char* bitmap = getAttribute(attributes, "bitmap");
        data = bitmap ? bitmap : "";
    }
}

void FColumnNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setAttribute(attributes, "title", getTitle());
    FString just;
    // The default 0x1 is written as an empty text, which reads back as 0x1. A centred column holds
    // 0, differs from the default and so goes through writeJustification.
    if (justification != kDefaultJustification)
        writeJustification(uint32_t(justification), just);
    setAttribute(attributes, "just", textOrEmpty(just));
    setIntAttribute(attributes, "width", width);
    setIntAttribute(attributes, "minwidth", minWidth);
    FString kind;
    writeOptionChoice(uint32_t(style & kKindMask), kCellKindWords, kind);
    setAttribute(attributes, "style", textOrEmpty(kind));
    // The whole style can be passed because the kind bits have no entry in the flag table: 0x10010
    // gives "bitmap" above and "edit" here.
    appendFlagAttribute(attributes, "style", uint32_t(style), kCellFlagWords);
    if (isBitmapColumn())
        setAttribute(attributes, "bitmap", getData());
}

bool FColumnListNode::readCompiledTail(FStream& stream)
{
    // Neither direction calls the FTagNode version, so the list's tail is exactly one 32-bit
    // integer.
    return stream.readInt32(flags);
}

bool FColumnListNode::writeCompiledTail(FStream& stream) const
{
    return stream.writeInt32(flags);
}

bool FColumnNode::readCompiledTail(FStream& stream)
{
    // Style comes before justification here, as in writeCompiledTail. A failed read leaves the
    // fields before it already replaced.
    return title.readFromStream(stream) && stream.readInt32(width) && stream.readInt32(minWidth) &&
           stream.readInt32(style) && stream.readInt32(justification);
}

bool FColumnNode::writeCompiledTail(FStream& stream) const
{
    return title.writeToStream(stream) && stream.writeInt32(width) && stream.writeInt32(minWidth) &&
           stream.writeInt32(style) && stream.writeInt32(justification);
}
