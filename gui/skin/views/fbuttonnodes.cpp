/*
 * Moves the help button, switch, check box and radio group between skin attributes, node fields
 * and a binary stream. Each conversion lets FViewNode handle the common part first and then adds
 * the element's own fields. These methods put no field names into the stream, so a reader and its
 * writer must list the same fields in the same order. Style words and bits are translated through
 * tables ended by a null word, and the switch keeps its offset apart, in the compiled tail.
 */
#include "gui/skin/views/fbuttonnodes.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "base/streams/fstream.h"
#include "gui/skin/attributes/skinnodefields.h"

namespace
{

// Kept apart from the flags because parseOptionChoice takes one word of a table, while
// parseOptionWords ORs together the words it finds.
const SkinOptionWord kCheckBoxKindWords[] = {
    {"cross", FCheckBoxNode::kCross},
    {nullptr, 0},
};

const SkinOptionWord kCheckBoxOptionWords[] = {
    {"radio", FCheckBoxNode::kRadio},
    {"usefont", FCheckBoxNode::kUseFont},
    {"push", FCheckBoxNode::kPush},
    {nullptr, 0},
};

const SkinOptionWord kRadioAlignmentWords[] = {
    {"vert", FRadioGroupNode::kVertical},
    {"horiz", FRadioGroupNode::kHorizontal},
    {nullptr, 0},
};

const SkinOptionWord kRadioStyleWords[] = {
    {"respectValue", 0x1},
    {nullptr, 0},
};

// A text attribute: its value, or empty when absent.
void readText(const CmArray& attributes, const char* name, FString& out)
{
    const char* text = getAttribute(attributes, name);
    // An absent attribute clears the field, so a node read twice keeps no text from the first
    // list.
    out = text ? text : "";
}

bool readUnsigned(FStream& stream, uint32_t& out)
{
    int32_t value = 0;
    if (!stream.readInt32(value))
        return false;
    // The bits pass through the signed integer unchanged: 0xFFFFFFFF is stored as -1 and comes
    // back as 0xFFFFFFFF. After a failed read out keeps its value.
    out = static_cast<uint32_t>(value);
    return true;
}

bool writeUnsigned(FStream& stream, uint32_t value)
{
    return stream.writeInt32(static_cast<int32_t>(value));
}

}  // namespace

void FHelpButtonNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    readText(attributes, "locator", locator);
}

void FHelpButtonNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "locator", getLocator());
}

bool FHelpButtonNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && locator.readFromStream(stream);
}

bool FHelpButtonNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && locator.writeToStream(stream);
}

// Indexed by Event, as handlers is, so entry 4, "onSwitchon", belongs to kSwitchOn. The binary
// record stores the handlers by the same index, so reordering the enum changes how existing
// records are read.
const char* const FSwitchNode::kEventAttributes[kEventCount] = {
    "onMouseover", "onMouseout", "onMousedown", "onMouseup", "onSwitchon", "onSwitchoff",
};

void FSwitchNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // Without "style" the current value stays, which is 1 on a new node. A present text replaces
    // all bits, and one without a kind word gives kind 0.
    if (const char* text = getAttribute(attributes, "style"))
        style = parseOptionChoice(text, kSwitchKindWords, 0) | parseOptionWords(text, kSwitchOptionWords);
    const char* just = getAttribute(attributes, "just");
    // Unlike the style, an absent "just" resets the field to 0.
    justification = just ? parseJustification(just) : 0;
    readText(attributes, "bitmap", bitmap);
    readText(attributes, "icon", icon);
    readText(attributes, "blink", blink);
    for (int32_t event = 0; event < kEventCount; ++event)
        readText(attributes, kEventAttributes[event], handlers[event]);
    getPointAttribute(attributes, "offset", &offset);
}

void FSwitchNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString words;
    // Kind and flags are written separately: a style of 0x8001 splits into kind 0x01 and flag bits
    // 0x8000.
    writeOptionChoice(style & kKindMask, kSwitchKindWords, words);
    setAttribute(attributes, "style", words.text() ? words.text() : "");
    // The buffer is reused, so it is emptied to keep the kind word out of the flag text.
    words = "";
    writeOptionWords(style & ~uint32_t(kKindMask), kSwitchOptionWords, words);
    // The flags join the "style" set above, so the kind has to be written first.
    if (!words.isEmpty())
        appendAttribute(attributes, "style", words.text(), '|');
    words = "";
    if (justification)
        writeJustification(justification, words);
    setAttribute(attributes, "just", words.text() ? words.text() : "");
    setAttribute(attributes, "bitmap", getBitmap());
    setAttribute(attributes, "icon", getIcon());
    setAttribute(attributes, "blink", getBlink());
    for (int32_t event = 0; event < kEventCount; ++event)
        setAttribute(attributes, kEventAttributes[event], getEventHandler(event));
    setPointAttribute(attributes, "offset", offset);
}

bool FSwitchNode::readBinary(FStream& stream)
{
    int32_t flag = 0;
    // A failure stops the chain at once, but fields read before it keep their new values, so false
    // does not mean that the node is unchanged.
    if (!FViewNode::readBinary(stream) || !readUnsigned(stream, style) || !readUnsigned(stream, justification) ||
        !bitmap.readFromStream(stream) || !icon.readFromStream(stream) || !blink.readFromStream(stream) ||
        !stream.readInt32(flag))
        return false;
    for (int32_t event = 0; event < kEventCount; ++event)
    {
        // Cleared even when the flag is 0, so that reloading a node drops its earlier handlers.
        handlers[event] = "";
        if (flag && !handlers[event].readFromStream(stream))
            return false;
    }
    return true;
}

bool FSwitchNode::writeBinary(FStream& stream) const
{
    bool withHandlers = hasEventHandlers();
    if (!FViewNode::writeBinary(stream) || !writeUnsigned(stream, style) || !writeUnsigned(stream, justification) ||
        !bitmap.writeToStream(stream) || !icon.writeToStream(stream) || !blink.writeToStream(stream) ||
        !stream.writeInt32(withHandlers ? 1 : 0))
        return false;
    // Once one handler is set all six are written, empty ones included, because the reader tells
    // them apart by position alone.
    for (int32_t event = 0; withHandlers && event < kEventCount; ++event)
        if (!handlers[event].writeToStream(stream))
            return false;
    return true;
}

const char* FSwitchNode::getEventHandler(int32_t event) const
{
    return event >= 0 && event < kEventCount ? textOf(handlers[event]) : "";
}

bool FSwitchNode::hasEventHandlers() const
{
    for (const FString& handler : handlers)
        if (!handler.isEmpty())
            return true;
    return false;
}

void FCheckBoxNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // A text with "cross" and "radio" gives 0x1 | 0x2 = 0x3; an absent one leaves the style alone.
    if (const char* text = getAttribute(attributes, "style"))
        style = parseOptionChoice(text, kCheckBoxKindWords, 0) | parseOptionWords(text, kCheckBoxOptionWords);
    readText(attributes, "bitmap", bitmap);
}

void FCheckBoxNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    if (style & kCross)
        setAttribute(attributes, "style", "cross");
    FString words;
    // kCross has no entry in the flag table, so the whole style can be passed: 0x5 sets "cross"
    // above and then appends "usefont". A style of 0 adds no "style" attribute here.
    writeOptionWords(style, kCheckBoxOptionWords, words);
    if (!words.isEmpty())
        appendAttribute(attributes, "style", words.text(), '|');
    setAttribute(attributes, "bitmap", getBitmap());
}

bool FCheckBoxNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && readUnsigned(stream, style) && bitmap.readFromStream(stream);
}

bool FCheckBoxNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && writeUnsigned(stream, style) && bitmap.writeToStream(stream);
}

void FRadioGroupNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    const char* align = getAttribute(attributes, "align");
    // No "align", or one without a known word, gives 0, which is neither vertical nor horizontal.
    alignment = align ? int32_t(parseOptionChoice(align, kRadioAlignmentWords, 0)) : 0;
    const char* words = getAttribute(attributes, "style");
    // An absent "style" clears the flags here, where the switch and the check box keep theirs.
    style = words ? parseOptionWords(words, kRadioStyleWords) : 0;
    readText(attributes, "bitmaps", bitmaps);
    readIntAttribute(attributes, "spacing", &spacing);
}

void FRadioGroupNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    FString words;
    writeOptionChoice(uint32_t(alignment), kRadioAlignmentWords, words);
    setAttribute(attributes, "align", words.text() ? words.text() : "");
    words = "";
    writeOptionWords(style, kRadioStyleWords, words);
    setAttribute(attributes, "style", words.text() ? words.text() : "");
    setAttribute(attributes, "bitmaps", getBitmaps());
    setIntAttribute(attributes, "spacing", spacing);
}

bool FRadioGroupNode::readBinary(FStream& stream)
{
    // Spacing comes before style here, though the attributes are read the other way round. A
    // change of this order has to be made in writeBinary as well.
    return FViewNode::readBinary(stream) && stream.readInt32(alignment) && stream.readInt32(spacing) &&
           readUnsigned(stream, style) && bitmaps.readFromStream(stream);
}

bool FRadioGroupNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(alignment) && stream.writeInt32(spacing) &&
           writeUnsigned(stream, style) && bitmaps.writeToStream(stream);
}

bool FSwitchNode::readCompiledTail(FStream& stream)
{
    // The view's own tail is read first because writeCompiledTail puts the offset behind it.
    return FViewNode::readCompiledTail(stream) && readCompiledPoint(stream, offset);
}

bool FSwitchNode::writeCompiledTail(FStream& stream) const
{
    return FViewNode::writeCompiledTail(stream) && writeCompiledPoint(stream, offset);
}
