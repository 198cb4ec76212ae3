/*
 * Moves the fields of the layout elements between three forms: attribute text, node members and
 * compiled records. Every class lets FViewNode handle the common view fields first and then adds
 * its own, so the base part leads in each form. Style words are translated through tables shared
 * by the reading and the writing side, while compiled records hold the raw numbers. Compiled
 * fields have no names, so readBinary and writeBinary of a class must keep the same fields in the
 * same order.
 */
#include "gui/skin/layout/flayoutnodes.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// The word tables have no length; the null entry at the end marks where they stop and must stay
// last.
const SkinOptionWord kExpandWords[] = {
    {"exchange", 0x2}, {"title", 0x1}, {"static-expand", 0x8}, {"title-expand", 0x10}, {nullptr, 0},
};

const SkinOptionWord kMultiPaneWords[] = {
    {"tabsTop", 0x1},     {"tabsBottom", 0x2},    {"hideTabs", 0x4}, {"hideFrame", FMultiPaneNode::kHideFrame},
    {"skipResize", 0x10}, {"respectValue", 0x20}, {nullptr, 0},
};

// Preset words, first match; "framerect" is no whole word of "frame".
const SkinOptionWord kFrameKindWords[] = {
    {"workarea", 0},
    {"dialogframe", 2},
    {"groupframe", 3},
    {"solidrect", uint32_t(-1)},
    {"framerect", uint32_t(-2)},
    {"invisible", uint32_t(-3)},
    {"mousedowntrue", uint32_t(-4)},
    {"separator", 17},
    {"toptab-inactive", 14},
    {nullptr, 0},
};

// These four bits together are 0x78, the value of kDirectionMask. A new direction needs its bit in
// the mask too, or writeAttributes would not pass it on.
const SkinOptionWord kDirectionWords[] = {
    {"left", 0x20}, {"right", 0x40}, {"top", 0x8}, {"bottom", 0x10}, {nullptr, 0},
};

// These bits must stay outside kDirectionMask, since direction and flags share one style word and
// are separated again by that mask.
const SkinOptionWord kExtensibleFlagWords[] = {
    {"separator", 0x1}, {"inv", 0x2}, {"resize", 0x4}, {"full-sep", 0x80}, {nullptr, 0},
};

// Styles are stored as int32 and cast back, which keeps all 32 bits. When the read fails, out
// keeps its earlier value.
bool readUnsigned(FStream& stream, uint32_t& out)
{
    int32_t value = 0;
    if (!stream.readInt32(value))
        return false;
    out = uint32_t(value);
    return true;
}

// The brush of a colour attribute; null when the text names no colour.
CmRef<UBrush> readBrush(const CmArray& attributes, const char* name)
{
    UColor color;
    if (!getColorAttribute(attributes, name, &color))
        return nullptr;
    return CmRef<UBrush>::adopt(new UBrush(UBrush::UBrushFromColor(color)));
}

}  // namespace

// ----- rowcol, rack ----------------------------------------------------------

void FRowColumnNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // The style has to be known before the cell size is read, because its vertical bit decides
    // whether "rowheight" or "colwidth" is looked up.
    style = readFlagAttribute(attributes, "style", kRowColumnWords);
    readSpacingAttribute(attributes, margins, gaps, spacingExpression);
    readIntAttribute(attributes, (style & kVertical) ? "rowheight" : "colwidth", &cellSize);
}

void FRowColumnNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", style, kRowColumnWords);
    FString spacing;
    // Margins come before gaps, x before y: margins (4, 2) with gaps (3, 1) give "4,2,3,1".
    spacing.printf("%d,%d,%d,%d", margins.x, margins.y, gaps.x, gaps.y);
    setAttribute(attributes, "spacing", spacing.text());
    setIntAttribute(attributes, (style & kVertical) ? "rowheight" : "colwidth", cellSize);
}

void FRowColumnNode::resolve()
{
    // The spacing is settled first, so margins and gaps hold their final numbers by the time the
    // common view part resolves.
    resolveSpacing(*this, spacingExpression, margins, gaps);
    FViewNode::resolve();
}

bool FRowColumnNode::readBinary(FStream& stream)
{
    // The reserved word is read only to move past it; its value is not checked. The chain stops at
    // the first failing read, and fields read before that keep their new values.
    int32_t reserved = 0;
    return FViewNode::readBinary(stream) && stream.readInt32(reserved) && readUnsigned(stream, style) &&
           readCompiledPoint(stream, margins) && readCompiledPoint(stream, gaps) && stream.readInt32(cellSize);
}

bool FRowColumnNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(0) && stream.writeInt32(int32_t(style)) &&
           writeCompiledPoint(stream, margins) && writeCompiledPoint(stream, gaps) && stream.writeInt32(cellSize);
}

// ----- expandable ------------------------------------------------------------

void FExpandViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = readFlagAttribute(attributes, "style", kExpandWords);
    readTextAttribute(attributes, "expandtemplate", expandTemplate);
    readTextAttribute(attributes, "id", identifier);
}

void FExpandViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", style, kExpandWords);
    setAttribute(attributes, "expandtemplate", getExpandTemplate());
    setAttribute(attributes, "id", getIdentifier());
}

bool FExpandViewNode::readBinary(FStream& stream)
{
    // The style is a raw number here, so bits without a word in kExpandWords survive a compiled
    // round trip.
    return FViewNode::readBinary(stream) && readUnsigned(stream, style) && expandTemplate.readFromStream(stream) &&
           identifier.readFromStream(stream);
}

bool FExpandViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) &&
           expandTemplate.writeToStream(stream) && identifier.writeToStream(stream);
}

// ----- multipane -------------------------------------------------------------

void FMultiPaneNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = readFlagAttribute(attributes, "style", kMultiPaneWords);
    // Set before the read so that a node without "tabwidth" ends with -1 and not with the width of
    // an earlier read.
    tabWidth = -1;
    readIntAttribute(attributes, "tabwidth", &tabWidth);
}

void FMultiPaneNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", style, kMultiPaneWords);
    setIntAttribute(attributes, "tabwidth", tabWidth);
}

bool FMultiPaneNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && readUnsigned(stream, style) && stream.readInt32(tabWidth);
}

bool FMultiPaneNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) && stream.writeInt32(tabWidth);
}

// ----- decor -----------------------------------------------------------------

void FFrameDecorNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    // The table holds unsigned values, so negative kinds pass through a cast: "framerect" is
    // stored as 0xFFFFFFFE and becomes -2 here. writeAttributes casts the other way before it
    // searches the table.
    frameKind = text ? int32_t(parseOptionChoice(text, kFrameKindWords, 0)) : 0;
    background = readBrush(attributes, "bgcolor");
}

void FFrameDecorNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString word;
    writeOptionChoice(uint32_t(frameKind), kFrameKindWords, word);
    setAttribute(attributes, "style", textOrEmpty(word));
    if (background)
        setColorAttribute(attributes, "bgcolor", background->getColor());
    else
        setAttribute(attributes, "bgcolor", "");
}

bool FFrameDecorNode::readBinary(FStream& stream)
{
    int32_t hasBrush = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(frameKind) || !stream.readInt32(hasBrush))
        return false;
    // Cleared before the flag is judged, so a node that is read again does not keep its old brush.
    // Any flag other than 1 means that no colour follows, and the stream stays right behind the
    // flag.
    background = nullptr;
    if (hasBrush != 1)
        return true;
    UColor color;
    if (!readCompiledColor(stream, color))
        return false;
    background = CmRef<UBrush>::adopt(new UBrush(UBrush::UBrushFromColor(color)));
    return true;
}

bool FFrameDecorNode::writeBinary(FStream& stream) const
{
    // Without a brush the record ends at the flag 0; the colour is written only after a flag 1, as
    // readBinary expects.
    return FViewNode::writeBinary(stream) && stream.writeInt32(frameKind) && stream.writeInt32(background ? 1 : 0) &&
           (!background || writeCompiledColor(stream, background->getColor()));
}

// ----- extensible ------------------------------------------------------------

void FExtensibleViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    // The same text is searched twice, once for a single direction and once for all flags: "bottom
    // resize full-sep" gives 0x10 | 0x4 | 0x80 = 0x94. Without the attribute the style is 0, which
    // isValid refuses.
    style = text ? parseOptionChoice(text, kDirectionWords, 0) | parseOptionWords(text, kExtensibleFlagWords) : 0;
    readTextAttribute(attributes, "base", base);
    readTextAttribute(attributes, "extension", extension);
}

void FExtensibleViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString direction;
    // The direction is set first and the flag words are then appended to the same attribute. For
    // 0x94 the mask leaves 0x10, "bottom", and the flag table supplies "resize" and "full-sep".
    writeOptionChoice(style & kDirectionMask, kDirectionWords, direction);
    setAttribute(attributes, "style", textOrEmpty(direction));
    appendFlagAttribute(attributes, "style", style, kExtensibleFlagWords);
    setAttribute(attributes, "base", getBase());
    setAttribute(attributes, "extension", getExtension());
}

bool FExtensibleViewNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && readUnsigned(stream, style) && base.readFromStream(stream) &&
           extension.readFromStream(stream);
}

bool FExtensibleViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(int32_t(style)) && base.writeToStream(stream) &&
           extension.writeToStream(stream);
}

// The tail lies outside readBinary so that records without tails can still be read. As there, the
// base part comes first, and racks inherit both halves.
bool FRowColumnNode::readCompiledTail(FStream& stream)
{
    return FViewNode::readCompiledTail(stream) && spacingExpression.readFromStream(stream);
}

bool FRowColumnNode::writeCompiledTail(FStream& stream) const
{
    return FViewNode::writeCompiledTail(stream) && spacingExpression.writeToStream(stream);
}
