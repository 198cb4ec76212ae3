/*
 * Reads and writes a template's window settings as attributes and as a compiled record in two
 * parts. The style text feeds two fields: the preset alone, and the window style with the preset's
 * bits mixed in. The main record holds the combined style and the tail the preset, so both parts
 * are needed for the full settings. The window shape is in neither form.
 */
#include "gui/skin/views/ftemplatenode.h"

#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "base/streams/fstream.h"
#include "gui/skin/attributes/skinnodefields.h"

namespace
{

const SkinOptionWord kButtonWords[] = {
    {"ok", FTemplateNode::kOkButton},
    {"cancel", FTemplateNode::kCancelButton},
    {nullptr, 0},
};

// Common combinations of the window style bits; the first one found counts.
const SkinOptionWord kStylePresetWords[] = {
    {"windowstyle", 0xFF}, {"panelstyle", 0xD2}, {"dialogstyle", 0x400F2}, {"skinstyle", 0x10008200}, {nullptr, 0},
};

const SkinOptionWord kWindowStyleWords[] = {
    {"noframe", 0x10000000},
    {"noerase", 0x200},
    {"nooffscreen", 0x10000},
    {"title", 0x40},
    {"menu", 0x20},
    {"sizable", 0x1},
    {"remembersize", 0x1000},
    {"rememberpos", 0x2000},
    {"rememberviews", 0x4000},
    {"sizegrip", 0x800},
    {"transparent", 0x40000000},
    {"clientmovable", 0x8000},
    {"minimize", 0x8},
    {"maximize", 0x4},
    {nullptr, 0},
};

}  // namespace

void FTemplateNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    background = getAttribute(attributes, "background");
    shapeName = getAttribute(attributes, "shape");
    buttons = static_cast<uint8_t>(parseOptionWords(getAttribute(attributes, "buttons"), kButtonWords));
    const char* style = getAttribute(attributes, "style");
    stylePreset = parseOptionChoice(style, kStylePresetWords, 0);
    // dialogstyle with sizable gives 0x400F2 | 0x1 = 0x400F3. The preset is also kept apart
    // because flag words cannot name all its bits: 0x40000, 0x80, 0x10 and 0x2 have none.
    windowStyle = parseOptionWords(style, kWindowStyleWords) | stylePreset;
    backgroundStyle = parseOptionWords(getAttribute(attributes, "background-style"), kBitmapDrawingWords);
    getRectAttribute(attributes, "sizelimit", &sizeLimit);
    help = getAttribute(attributes, "help");
}

void FTemplateNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "background", getBackground());
    setAttribute(attributes, "shape", getShapeName());
    FString words;
    writeOptionWords(buttons, kButtonWords, words);
    setAttribute(attributes, "buttons", textOf(words));
    // The preset has to be set first, as the flag words are then appended to it with '|'. The bits
    // of 0x400F3 also cover title and menu, which dialogstyle already contains; OR-ing them again
    // on reading changes nothing.
    writeOptionChoice(stylePreset, kStylePresetWords, words);
    setAttribute(attributes, "style", textOf(words));
    writeOptionWords(windowStyle, kWindowStyleWords, words);
    appendAttribute(attributes, "style", textOf(words), '|');
    writeOptionWords(backgroundStyle, kBitmapDrawingWords, words);
    setAttribute(attributes, "background-style", textOf(words));
    setRectAttribute(attributes, "sizelimit", sizeLimit);
    setAttribute(attributes, "help", getHelp());
}

bool FTemplateNode::readBinary(FStream& stream)
{
    int32_t style = 0;
    // The field order is that of writeBinary. The style read here already contains the preset, so
    // it needs no OR with the tail's value.
    if (!FViewNode::readBinary(stream) || !background.readFromStream(stream) || !shapeName.readFromStream(stream) ||
        !stream.readUChar(buttons) || !stream.readInt32(style))
        return false;
    windowStyle = static_cast<uint32_t>(style);
    return help.readFromStream(stream);
}

bool FTemplateNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && background.writeToStream(stream) && shapeName.writeToStream(stream) &&
           stream.writeUChar(buttons) && stream.writeInt32(static_cast<int32_t>(windowStyle)) &&
           help.writeToStream(stream);
}

bool FTemplateNode::readCompiledTail(FStream& stream)
{
    // Reads in the order of writeCompiledTail; the first failure returns false and leaves the
    // later fields untouched.
    return FViewNode::readCompiledTail(stream) && stream.readUInt32(stylePreset) &&
           stream.readUInt32(backgroundStyle) && readCompiledRect(stream, sizeLimit);
}

bool FTemplateNode::writeCompiledTail(FStream& stream) const
{
    return FViewNode::writeCompiledTail(stream) && stream.writeUInt32(stylePreset) &&
           stream.writeUInt32(backgroundStyle) && writeCompiledRect(stream, sizeLimit);
}
