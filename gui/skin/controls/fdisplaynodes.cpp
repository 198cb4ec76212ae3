/*
 * Loads and stores six kinds of display element, both as attributes and in compiled form. The
 * overrides call the FViewNode version first and then handle their own fields; in compiled form a
 * failed base call ends the operation. Readers and writers must keep the same field order, since
 * these functions store nothing that tells the fields apart. The list box adds to its style
 * instead of replacing it, and the progress bar keeps its style in the tail.
 */
#include "gui/skin/controls/fdisplaynodes.h"

#include <cstring>

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

const SkinOptionWord kLabelStyleWords[] = {
    {"autowidth", FLabelNode::kAutoWidth},
    {nullptr, 0},
};

// The list box splits its words over two tables that fill one style value. The bits here stay
// below 0x10000, where the row words begin, so the tables never collide.
const SkinOptionWord kListBoxFrameWords[] = {
    {"hscroll", 0x1},      {"vscroll", 0x2},        {"title", 0x8}, {"border", 0x10},
    {"transparent", 0x80}, {"noscreencopy", 0x400}, {nullptr, 0},
};

// "select" stands ahead of "selectAlways" so that its first occurrence in a written text is the
// whole word. "extLastCol" takes the top bit, the sign bit of an int32.
const SkinOptionWord kListBoxRowWords[] = {
    {"vlines", 0x10000},        {"hlines", 0x20000},  {"select", 0x40000},        {"exclusive", 0x80000},
    {"selectAlways", 0x100000}, {"close", 0x2000000}, {"extLastCol", 0x80000000}, {nullptr, 0},
};

const SkinOptionWord kProgressBarWords[] = {
    {"border", 0x1},
    {"nodigits", 0x2},
    {nullptr, 0},
};

// Equals the "left" value in kJustificationWords.
constexpr int32_t kLeft = 1;

// Labels and text views: left (1) when absent or naming no word; exactly
// "center" is 0.
int32_t readLeftJustification(const CmArray& attributes)
{
    const char* text = getAttribute(attributes, "just");
    if (!text)
        return kLeft;
    // This must come before the table lookup: "center" is no table word, so it would give 0 bits
    // and end up as left. "top" gives 0x10 and "middle" gives 1.
    if (std::strcmp(text, "center") == 0)
        return 0;
    uint32_t bits = parseOptionWords(text, kJustificationWords);
    return bits ? int32_t(bits) : kLeft;
}

void writeLeftJustification(FSkinAttributeList& attributes, int32_t justification)
{
    FString text;
    // Left becomes an empty text, which reads back as left. A value of 0 has to be written as
    // "center", because an empty text would turn it into left.
    if (justification != kLeft)
        writeJustification(uint32_t(justification), text);
    setAttribute(attributes, "just", textOrEmpty(text));
}

}  // namespace

// ----- image -----------------------------------------------------------------

void FImageNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    readTextAttribute(attributes, "bitmap", bitmap);
    style = int32_t(readFlagAttribute(attributes, "style", kBitmapDrawingWords));
}

void FImageNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", getBitmap());
    setFlagAttribute(attributes, "style", uint32_t(style), kBitmapDrawingWords);
}

bool FImageNode::readBinary(FStream& stream)
{
    // A failure at the bitmap name leaves the style already replaced.
    return FViewNode::readBinary(stream) && stream.readInt32(style) && bitmap.readFromStream(stream);
}

bool FImageNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(style) && bitmap.writeToStream(stream);
}

// ----- label -----------------------------------------------------------------

void FLabelNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    justification = readLeftJustification(attributes);
    style = int32_t(readFlagAttribute(attributes, "style", kLabelStyleWords));
}

void FLabelNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    writeLeftJustification(attributes, justification);
    setFlagAttribute(attributes, "style", uint32_t(style), kLabelStyleWords);
}

bool FLabelNode::readBinary(FStream& stream)
{
    // Both fields are int32s, so reading them in the other order would not fail but swap their
    // values.
    return FViewNode::readBinary(stream) && stream.readInt32(style) && stream.readInt32(justification);
}

bool FLabelNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(style) && stream.writeInt32(justification);
}

// ----- textview --------------------------------------------------------------

void FTextViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // Follows the label's rule for "just", but this node has no style, in the attributes or in the
    // record.
    justification = readLeftJustification(attributes);
}

void FTextViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    writeLeftJustification(attributes, justification);
}

bool FTextViewNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && stream.readInt32(justification);
}

bool FTextViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(justification);
}

// ----- bitmapdisplay ---------------------------------------------------------

void FBitmapDisplayNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    readTextAttribute(attributes, "bitmap", bitmap);
}

void FBitmapDisplayNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmap", getBitmap());
}

bool FBitmapDisplayNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && bitmap.readFromStream(stream);
}

bool FBitmapDisplayNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && bitmap.writeToStream(stream);
}

// ----- listbox ---------------------------------------------------------------

void FListBoxNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // Both calls scan the same attribute text, each picking out the words of its own table. As the
    // bits are ORed in, reading again can add bits but never clears one.
    style |= readFlagAttribute(attributes, "style", kListBoxFrameWords);
    style |= readFlagAttribute(attributes, "style", kListBoxRowWords);
}

void FListBoxNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", style, kListBoxFrameWords);
    // Has to follow the set call, whose text it extends: a style of 0x40001 is written as
    // "hscroll|select".
    appendFlagAttribute(attributes, "style", style, kListBoxRowWords);
}

bool FListBoxNode::readBinary(FStream& stream)
{
    // The stream reads signed values, so the bits pass through a local, and style changes only
    // once the whole read has succeeded. The cast back keeps the top bit.
    int32_t bits = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(bits))
        return false;
    style = uint32_t(bits);
    return true;
}

bool FListBoxNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(int32_t(style));
}

// ----- progressbar -----------------------------------------------------------

void FProgressBarNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = int32_t(readFlagAttribute(attributes, "style", kProgressBarWords));
}

void FProgressBarNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", uint32_t(style), kProgressBarWords);
}

bool FProgressBarNode::readCompiledTail(FStream& stream)
{
    // The tail is read by its own call, apart from readBinary, which this class does not override.
    // Moving the style there would change the stored layout.
    return FViewNode::readCompiledTail(stream) && stream.readInt32(style);
}

bool FProgressBarNode::writeCompiledTail(FStream& stream) const
{
    return FViewNode::writeCompiledTail(stream) && stream.writeInt32(style);
}
