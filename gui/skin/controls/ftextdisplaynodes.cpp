/*
 * Reads and writes the settings of the elements that show text, and of the up-down stepper, as
 * skin attributes and as compiled records. FTextDisplayNode does the shared work; a derived class
 * with more style words calls it first and then ORs its own bits into the same field. Those bits
 * travel in the shared style number, so edit fields and value boxes need no binary code of their
 * own. The bitmap text appends its font to the record, while the option menu puts its rectangle in
 * the tail. The stepper builds directly on the view.
 */
#include "gui/skin/controls/ftextdisplaynodes.h"

#include <cstdint>
#include <cstring>

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// A bit has a meaning only together with its class: 0x10000 is "popup-slider" here but kPopDown in
// an option menu, and 0x8000 is "no-updown" here but "nodropdown" there.
const SkinOptionWord kValueBoxWords[] = {
    {"no-updown", 0x8000},
    {"popup-slider", 0x10000},
    {"popup-verti-slider", 0x20000},
    {"horiz-valuebar", 0x80000},
    {"bilinear", 0x100000},
    {"no-slider", 0x40000},
    {nullptr, 0},
};

const SkinOptionWord kOptionMenuWords[] = {
    {"transparent", 0x200},   {"nodropdown", 0x8000},
    {"commandmenu", 0x20000}, {"popdown", FOptionMenuNode::kPopDown},
    {"menubreak", 0x80000},   {"popupselect", 0x100000},
    {"rollover", 0x200000},   {"invisible", 0x400000},
    {"hidefirst", 0x800000},  {nullptr, 0},
};

// Words match whole, so "updown" gives 0x1 alone and not the bits of "up" and "down" as well.
// "leftright repeat" gives 0x2 | 0x80 = 0x82.
const SkinOptionWord kUpDownBoxWords[] = {
    {"updown", 0x1}, {"leftright", 0x2},    {"up", 0x4},      {"down", 0x8}, {"left", 0x10},
    {"right", 0x20}, {"transparent", 0x40}, {"repeat", 0x80}, {nullptr, 0},
};

}  // namespace

// ----- text ------------------------------------------------------------------

void FTextDisplayNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // Assigned, not ORed, which clears bits from an earlier read. Derived classes must therefore
    // add their own words after this method has run.
    style = int32_t(readFlagAttribute(attributes, "style", kTextDisplayWords));

    const char* just = getAttribute(attributes, "just");
    // The class default goes in first and stays when "just" is absent or names no known word.
    // "center" needs its own test because its value is 0, which the word parser's result cannot
    // tell from finding nothing. In an option menu, whose default is 1, "center" thus gives 0 and
    // an unknown word leaves 1.
    justification = getDefaultJustification();
    if (just && std::strcmp(just, "center") == 0)
        justification = 0;
    else if (just)
        if (uint32_t bits = parseOptionWords(just, kJustificationWords))
            justification = int32_t(bits);

    // Dropped first, so a node read again without "bgcolor" ends up with no brush instead of the
    // old one.
    background = nullptr;
    UColor color;
    if (getColorAttribute(attributes, "bgcolor", &color))
        background = CmRef<UBrush>::adopt(new UBrush(UBrush::UBrushFromColor(color)));

    readIntAttribute(attributes, "displaywidth", &displayWidth);
    readTextAttribute(attributes, "units", units);
}

void FTextDisplayNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", uint32_t(style), kTextDisplayWords);

    FString just;
    // The default is tested before zero, so the same number is written differently by class: 0
    // gives an empty text in a plain text element but "center" in an option menu, where 1 gives
    // the empty text. Reading either back restores the number.
    if (justification == getDefaultJustification())
        just = "";
    else if (justification != 0)
        writeOptionWords(uint32_t(justification), kJustificationWords, just);
    else
        just = "center";
    setAttribute(attributes, "just", textOrEmpty(just));

    if (background)
        setColorAttribute(attributes, "bgcolor", background->getColor());
    else
        setAttribute(attributes, "bgcolor", "");
    setIntAttribute(attributes, "displaywidth", displayWidth);
    setAttribute(attributes, "units", getUnits());
}

void FTextDisplayNode::readStyleWords(const CmArray& attributes, const SkinOptionWord* table)
{
    // ORed so that the text display bits set just before are kept.
    style |= int32_t(readFlagAttribute(attributes, "style", table));
}

void FTextDisplayNode::writeStyleWords(FSkinAttributeList& attributes, const SkinOptionWord* table) const
{
    appendFlagAttribute(attributes, "style", uint32_t(style), table);
}

bool FTextDisplayNode::readBinary(FStream& stream)
{
    int32_t hasBrush = 0;
    if (!FViewNode::readBinary(stream) || !stream.readInt32(style) || !stream.readInt32(justification) ||
        !stream.readInt32(hasBrush))
        return false;
    // The old brush goes before the flag is looked at. Only a flag of exactly 1 is followed by a
    // colour; with another value, the next number in the stream is the display width.
    background = nullptr;
    if (hasBrush == 1)
    {
        UColor color;
        if (!readCompiledColor(stream, color))
            return false;
        background = CmRef<UBrush>::adopt(new UBrush(UBrush::UBrushFromColor(color)));
    }
    return stream.readInt32(displayWidth) && units.readFromStream(stream);
}

bool FTextDisplayNode::writeBinary(FStream& stream) const
{
    // The flag and the colour below both depend on the same pointer. If they disagreed, the reader
    // would take colour data for the display width, or the reverse.
    if (!FViewNode::writeBinary(stream) || !stream.writeInt32(style) || !stream.writeInt32(justification) ||
        !stream.writeInt32(background ? 1 : 0))
        return false;
    if (background && !writeCompiledColor(stream, background->getColor()))
        return false;
    return stream.writeInt32(displayWidth) && units.writeToStream(stream);
}

// ----- edit, valuebox --------------------------------------------------------

void FEditNode::readAttributes(const CmArray& attributes)
{
    FTextDisplayNode::readAttributes(attributes);
    readStyleWords(attributes, kEditWords);
}

void FEditNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTextDisplayNode::writeAttributes(attributes);
    writeStyleWords(attributes, kEditWords);
}

void FValueBoxNode::readAttributes(const CmArray& attributes)
{
    FTextDisplayNode::readAttributes(attributes);
    readStyleWords(attributes, kValueBoxWords);
}

void FValueBoxNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTextDisplayNode::writeAttributes(attributes);
    writeStyleWords(attributes, kValueBoxWords);
}

// ----- optmenu ---------------------------------------------------------------

void FOptionMenuNode::readAttributes(const CmArray& attributes)
{
    FTextDisplayNode::readAttributes(attributes);
    readStyleWords(attributes, kOptionMenuWords);
    // A plain substring test: only a text such as "nopopdown" keeps the menu
    // from popping down.
    const char* text = getAttribute(attributes, "style");
    // With no style text, or one such as "transparent", the bit is added here. With the whole word
    // "popdown" the table has already set it, and with "nopopdown" neither step does.
    if (!text || !std::strstr(text, "popdown"))
        style |= int32_t(kPopDown);

    // x + width may pass the 32-bit range ('*' is 2147483647): the edges are
    // summed in 64 bits and saturated.
    popupRect = URect();
    // Holds x, y, width and height, while the rectangle stores edges: "10,20,100,50" becomes left
    // 10, top 20, right 110, bottom 70. If the scan fails, the rectangle stays as reset above.
    int32_t values[4];
    if (const char* size = getAttribute(attributes, "popup-size"); size && SkinText::scanNumberList(size, values, 4))
        popupRect = FTypes::Rect(values[0], values[1], SkinText::saturatedAdd(values[0], values[2]),
                                 SkinText::saturatedAdd(values[1], values[3]));
}

void FOptionMenuNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTextDisplayNode::writeAttributes(attributes);
    writeStyleWords(attributes, kOptionMenuWords);
    FString size;
    // Edges are turned back into sizes, with the subtraction done in 64 bits so that it cannot
    // overflow. A width read as '*' at x 10 was cut off at the right edge 2147483647, so it is
    // written as 2147483637; reading that gives the same edge again.
    size.printf("%d,%d,%d,%d", popupRect.left, popupRect.top,
                SkinText::saturatedClamp(int64_t(popupRect.right) - popupRect.left),
                SkinText::saturatedClamp(int64_t(popupRect.bottom) - popupRect.top));
    setAttribute(attributes, "popup-size", size.text());
}

// ----- bitmaptext ------------------------------------------------------------

void FBitmapTextDisplayNode::readAttributes(const CmArray& attributes)
{
    FTextDisplayNode::readAttributes(attributes);
    readTextAttribute(attributes, "bitmapfont", bitmapFont);
}

void FBitmapTextDisplayNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTextDisplayNode::writeAttributes(attributes);
    setAttribute(attributes, "bitmapfont", getBitmapFont());
}

bool FBitmapTextDisplayNode::readBinary(FStream& stream)
{
    // The font follows the complete family record, units included, so a field added to the base
    // class moves it.
    return FTextDisplayNode::readBinary(stream) && bitmapFont.readFromStream(stream);
}

bool FBitmapTextDisplayNode::writeBinary(FStream& stream) const
{
    return FTextDisplayNode::writeBinary(stream) && bitmapFont.writeToStream(stream);
}

// ----- updownbox -------------------------------------------------------------

void FUpDownBoxNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    // Replaces the whole style; the text display words have no part in it, since this class
    // derives from the view.
    style = int32_t(readFlagAttribute(attributes, "style", kUpDownBoxWords));
}

void FUpDownBoxNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", uint32_t(style), kUpDownBoxWords);
}

bool FUpDownBoxNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && stream.readInt32(style);
}

bool FUpDownBoxNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(style);
}

bool FOptionMenuNode::readCompiledTail(FStream& stream)
{
    // The rectangle is in the tail only: the class has no readBinary of its own, so the main
    // record has the same layout as a plain text element's.
    return FTextDisplayNode::readCompiledTail(stream) && readCompiledRect(stream, popupRect);
}

bool FOptionMenuNode::writeCompiledTail(FStream& stream) const
{
    return FTextDisplayNode::writeCompiledTail(stream) && writeCompiledRect(stream, popupRect);
}
