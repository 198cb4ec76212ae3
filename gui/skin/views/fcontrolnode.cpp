/*
 * Keeps a copy of the element's whole attribute list beside the common view fields and answers
 * typed questions from it when asked. Reading attributes or a binary record replaces that list and
 * releases the old one. The queries go through getAttributeText, which turns a missing list or
 * attribute into "", so they can test the first character without a null check.
 */
#include "gui/skin/views/fcontrolnode.h"

#include "gui/skin/attributes/skinoptionwords.h"

FControlNode::~FControlNode()
{
    if (attributes)
        attributes->release();
}

void FControlNode::readAttributes(const CmArray& list)
{
    FViewNode::readAttributes(list);
    // Copied before the old list is released, so the source is still alive even if it is the list
    // this node holds.
    auto* copy = new FSkinAttributeList(list);
    if (attributes)
        attributes->release();
    attributes = copy;
}

void FControlNode::writeAttributes(FSkinAttributeList& list) const
{
    if (attributes)
        copyAttributes(list, *attributes);
    FViewNode::writeAttributes(list);
    // Tested on the output list after both sources have written to it. An empty "class" is enough
    // for isValid once the list is read back.
    if (!::getAttribute(list, "class"))
        setAttribute(list, "class", "");
}

bool FControlNode::isValid() const
{
    return attributes && ::getAttribute(*attributes, "class");
}

bool FControlNode::readBinary(FStream& stream)
{
    if (!FViewNode::readBinary(stream))
        return false;
    auto* list = new FSkinAttributeList;
    if (attributes)
        attributes->release();
    // The old list is already gone when the entries are read, so a failure below does not bring it
    // back.
    attributes = list;
    return readAttributeList(*attributes, stream);
}

bool FControlNode::writeBinary(FStream& stream) const
{
    if (!FViewNode::writeBinary(stream))
        return false;
    // A node without a list writes an empty one, because readBinary expects a list after the view
    // record.
    FSkinAttributeList empty;
    return writeAttributeList(attributes ? *attributes : empty, stream);
}

bool FControlNode::getClassName(FString& out) const
{
    out = getAttributeText("class");
    return !out.isEmpty();
}

bool FControlNode::readIntAttribute(const char* name, int32_t& out) const
{
    const char* text = getAttributeText(name);
    if (!text[0])
        return false;
    // The scan's result is not passed on: for "abc" the method returns true and out stays as the
    // caller set it.
    SkinText::scanDecimal(text, out);
    return true;
}

bool FControlNode::getStringAttribute(const char* name, FString& out) const
{
    out = getAttributeText(name);
    return !out.isEmpty();
}

const char* FControlNode::getAttributeText(const char* name) const
{
    const char* text = attributes ? ::getAttribute(*attributes, name) : nullptr;
    return text ? text : "";
}

bool FControlNode::getJustification(uint32_t& out) const
{
    const char* text = getAttributeText("just");
    if (!text[0])
        return false;
    out = parseJustification(text);
    return true;
}

bool FControlNode::getSwitchStyle(uint32_t& out) const
{
    const char* text = getAttributeText("style");
    out = 0;
    if (!text[0])
        return false;
    // Uses the same word tables as FSwitchNode, but an absent "style" gives 0 here, not the
    // switch's initial 1.
    out = parseOptionChoice(text, kSwitchKindWords, 0) | parseOptionWords(text, kSwitchOptionWords);
    return true;
}

bool FControlNode::getTextStyle(uint32_t& out) const
{
    const char* text = getAttributeText("style");
    out = parseOptionWords(text, kTextDisplayWords);
    return text[0] != 0;
}

bool FControlNode::getEditStyle(uint32_t& out) const
{
    // Has to run first, since it assigns out and would wipe the edit bits. A "style" with only
    // unknown words still counts as present.
    const bool present = getTextStyle(out);
    out |= parseOptionWords(getAttributeText("style"), kEditWords);
    return present;
}
