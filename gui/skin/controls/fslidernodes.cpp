/*
 * Moves the settings of four continuous-value controls between skin attributes, member fields and
 * compiled records. Each attribute reader lets the view take its share first, then turns style
 * words into bits through the tables below; the writers use the same tables to turn bits back into
 * words. The binary methods carry the fields in a fixed order without names, so a reader and its
 * writer must be edited together. The first stream call that fails ends the chain and gives false.
 * The slider keeps one more text in the record's tail, through a separate pair of methods.
 */
#include "gui/skin/controls/fslidernodes.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/skin/tree/skinhooks.h"

namespace
{

// A choice table: the style holds one of these values, not a set of bits, so 0 is a real answer
// here. The null word closes the table, as in the tables below.
const SkinOptionWord kScrollBarWords[] = {
    {"horizontal", 0},
    {"vertical", 1},
    {nullptr, 0},
};

// "vertical-small" also holds "vertical" as a whole word ('-' is no
// letter), so it reads as 0x3.
const SkinOptionWord kSliderOrientationWords[] = {
    {"horizontal", FSliderNode::kHorizontal},
    {"vertical", FSliderNode::kVertical},
    {"vertical-small", FSliderNode::kVerticalSmall},
    {"horizontal-small", FSliderNode::kHorizontalSmall},
    {"vertical-small-reversed", FSliderNode::kVerticalSmallReversed},
    {"horizontal-small-reversed", FSliderNode::kHorizontalSmallReversed},
    {nullptr, 0},
};

// Option bits start at 0x40, above the orientation bits 0x1 to 0x20, so both tables can be ORed
// into one style. The two reverse words are the exception: they are second spellings of
// orientation bits. No word gives 0x4000, which is kNoBackground. As '-' ends a word,
// "split-centered" also matches "split" and reads as 0x400000 | 0x800000 = 0xC00000.
const SkinOptionWord kSliderOptionWords[] = {
    {"no-reverse", 0x40},
    {"jump", 0x80},
    {"touch", 0x100},
    {"ramp", 0x200},
    {"border", 0x400},
    {"popup", 0x800},
    {"volume", 0x1000},
    {"mousetransparent", 0x2000},
    {"verticalsmallreverse", FSliderNode::kVerticalSmallReversed},
    {"horizontalsmallreverse", FSliderNode::kHorizontalSmallReversed},
    {"lightstriplinear", FSliderNode::kLightStripLinear},
    {"lightstriplinearmax", 0x10000},
    {"lightstripbilinear", 0x20000},
    {"scale", 0x40000},
    {"tiled", 0x80000},
    {"segments", 0x100000},
    {"showvalue", 0x200000},
    {"split", 0x400000},
    {"split-centered", 0x800000},
    {"split-reversed", 0x1000000},
    {nullptr, 0},
};

// Tried in this order: "circular" is a whole word inside
// "relativ-circular".
const SkinOptionWord kKnobModeWords[] = {
    {"relativ-circular", FKnobNode::kRelativeCircular},
    {"circular", FKnobNode::kCircular},
    {"linear", FKnobNode::kLinear},
    {nullptr, 0},
};

// Flags that may be combined, unlike the modes above: "popup-slider showvalue" reads as 0x200 |
// 0x2000 = 0x2200.
const SkinOptionWord kKnobStyleWords[] = {
    {"popup-slider", 0x200}, {"rotate-handle", 0x1000}, {"alphaDial", 0x400}, {"showvalue", 0x2000}, {nullptr, 0},
};

// "horizontal" carries no bit, so it adds nothing to the style; "vertical manipulate" gives 0x1 |
// 0x2 = 0x3.
const SkinOptionWord kBitmapScaleWords[] = {
    {"horizontal", 0},
    {"vertical", FBitmapScaleNode::kVertical},
    {"manipulate", FBitmapScaleNode::kManipulate},
    {nullptr, 0},
};

}  // namespace

// ----- scrollbar -------------------------------------------------------------

void FScrollBarNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* text = getAttribute(attributes, "style");
    // An absent "style" sets the field back to 0, horizontal, so a node that is read again does
    // not keep an older direction.
    style = text ? int32_t(parseOptionChoice(text, kScrollBarWords, 0)) : 0;
    readTextAttribute(attributes, "bitmaps", bitmaps);
}

void FScrollBarNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString word;
    // The table that readAttributes uses serves in reverse here: 1 becomes "vertical" again.
    writeOptionChoice(uint32_t(style), kScrollBarWords, word);
    setAttribute(attributes, "style", textOrEmpty(word));
    setAttribute(attributes, "bitmaps", getBitmaps());
}

bool FScrollBarNode::readBinary(FStream& stream)
{
    // A failure half way returns false but does not restore the fields already read, so a node
    // whose read failed may be partly changed.
    return FViewNode::readBinary(stream) && stream.readInt32(style) && bitmaps.readFromStream(stream);
}

bool FScrollBarNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(style) && bitmaps.writeToStream(stream);
}

// ----- slider ----------------------------------------------------------------

void FSliderNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // Both tables scan the same text and their bits are ORed: "vertical-small jump" gives 0x3 from
    // the first and 0x80 from the second, so 0x83. The assignment replaces the kHorizontal a new
    // node starts with.
    style = int32_t(readFlagAttribute(attributes, "style", kSliderOrientationWords) |
                    readFlagAttribute(attributes, "style", kSliderOptionWords));
    readTextAttribute(attributes, "handle", handle);
    readTextAttribute(attributes, "background", background);
    readTextAttribute(attributes, "bitmap", bitmap);
    getPointAttribute(attributes, "offset", &offset);
    getColorAttribute(attributes, "stripcolor", &stripColor);
}

void FSliderNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    // The orientation words set the attribute and the option words are then appended to it. In the
    // other order, setting would replace the options already written.
    setFlagAttribute(attributes, "style", uint32_t(style), kSliderOrientationWords);
    appendFlagAttribute(attributes, "style", uint32_t(style), kSliderOptionWords);
    setAttribute(attributes, "handle", getHandle());
    setAttribute(attributes, "background", getBackground());
    setPointAttribute(attributes, "offset", offset);
    setColorAttribute(attributes, "stripcolor", stripColor);
}

bool FSliderNode::readBinary(FStream& stream)
{
    // The film strip name is not read here but in readCompiledTail, so this method alone leaves
    // bitmap as it was.
    return FViewNode::readBinary(stream) && stream.readInt32(style) && handle.readFromStream(stream) &&
           background.readFromStream(stream) && readCompiledPoint(stream, offset) &&
           readCompiledColor(stream, stripColor);
}

bool FSliderNode::writeBinary(FStream& stream) const
{
    // Stored records hold no field names, so inserting or moving a field here makes the reader
    // misread records written before.
    return FViewNode::writeBinary(stream) && stream.writeInt32(style) && handle.writeToStream(stream) &&
           background.writeToStream(stream) && writeCompiledPoint(stream, offset) &&
           writeCompiledColor(stream, stripColor);
}

// ----- knob ------------------------------------------------------------------

void FKnobNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // The mode is the program's, not the node's: an absent "knobmode" keeps
    // whatever an earlier knob or the user chose.
    if (const char* mode = getAttribute(attributes, "knobmode"))
        if (SkinKnobModeSetter setter = getSkinKnobModeSetter())
            setter(int16_t(parseOptionChoice(mode, kKnobModeWords, kCircular)));
    // Read ahead of the other pictures because it decides whether they are looked at.
    readTextAttribute(attributes, "bitmap", bitmap);
    // A film strip takes the place of separate handle and background pictures. When one is named,
    // these three attributes are ignored even if present, and their fields keep the values they
    // had.
    if (bitmap.isEmpty())
    {
        readTextAttribute(attributes, "handle", handle);
        readTextAttribute(attributes, "background", background);
        getPointAttribute(attributes, "offset", &offset);
    }
    // Outside the condition, because the style flags apply to both forms of the knob.
    style = int32_t(readFlagAttribute(attributes, "style", kKnobStyleWords));
}

void FKnobNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    // All four are written whichever form the knob has. Reading them back gives the same form,
    // since a bitmap name that is not empty again hides the other three.
    setAttribute(attributes, "bitmap", getBitmap());
    setAttribute(attributes, "handle", getHandle());
    setAttribute(attributes, "background", getBackground());
    setPointAttribute(attributes, "offset", offset);
    setFlagAttribute(attributes, "style", uint32_t(style), kKnobStyleWords);
}

bool FKnobNode::readBinary(FStream& stream)
{
    // Unlike the attribute reader, this takes each field whether or not bitmap is empty, so both
    // forms share one record layout. The knob mode is not among the fields, and the mode setter is
    // not called here.
    return FViewNode::readBinary(stream) && stream.readInt32(style) && handle.readFromStream(stream) &&
           background.readFromStream(stream) && bitmap.readFromStream(stream) && readCompiledPoint(stream, offset);
}

bool FKnobNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(style) && handle.writeToStream(stream) &&
           background.writeToStream(stream) && bitmap.writeToStream(stream) && writeCompiledPoint(stream, offset);
}

// ----- bitmapscale -----------------------------------------------------------

void FBitmapScaleNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    readTextAttribute(attributes, "maximum", maximum);
    style = int32_t(readFlagAttribute(attributes, "style", kBitmapScaleWords));
    readTextAttribute(attributes, "bitmap", bitmap);
    readIntAttribute(attributes, "segmentsize", &segmentSize);
    readTextAttribute(attributes, "background", background);
    getPointAttribute(attributes, "offset", &offset);
}

void FBitmapScaleNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "maximum", getMaximum());
    setFlagAttribute(attributes, "style", uint32_t(style), kBitmapScaleWords);
    setAttribute(attributes, "bitmap", getBitmap());
    setIntAttribute(attributes, "segmentsize", segmentSize);
    setAttribute(attributes, "background", getBackground());
    setPointAttribute(attributes, "offset", offset);
}

bool FBitmapScaleNode::readBinary(FStream& stream)
{
    // Style and segment size are both 32-bit numbers. Swapping them on one side only would still
    // read without an error but exchange their values; the same holds for the three texts.
    return FViewNode::readBinary(stream) && stream.readInt32(style) && stream.readInt32(segmentSize) &&
           maximum.readFromStream(stream) && bitmap.readFromStream(stream) && background.readFromStream(stream) &&
           readCompiledPoint(stream, offset);
}

bool FBitmapScaleNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(style) && stream.writeInt32(segmentSize) &&
           maximum.writeToStream(stream) && bitmap.writeToStream(stream) && background.writeToStream(stream) &&
           writeCompiledPoint(stream, offset);
}

// The tail is read apart from readBinary, which leaves the layout of the main record alone. The
// view's own tail comes first, then the film strip name.
bool FSliderNode::readCompiledTail(FStream& stream)
{
    return FViewNode::readCompiledTail(stream) && bitmap.readFromStream(stream);
}

bool FSliderNode::writeCompiledTail(FStream& stream) const
{
    // Keeps the reader's order: with the name written first, the view would take it for its own
    // tail data.
    return FViewNode::writeCompiledTail(stream) && bitmap.writeToStream(stream);
}
