/*
 * Moves the one own field of the graphics, link and hover pad elements between attributes, node
 * and compiled stream. Each method that reads or writes calls FViewNode first and then handles
 * that field, so the common record comes before it in the stream.
 */
#include "gui/skin/views/fspecialviewnodes.h"

#include "base/streams/fstream.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/skinnodefields.h"
#include "gui/skin/attributes/skinoptionwords.h"

namespace
{

// Each word is one bit, so both together give 0x1 | 0x2 = 0x3; the entry with a null word ends the
// table.
const SkinOptionWord kHoverPadWords[] = {{"hesitate", 0x1}, {"modified", 0x2}, {nullptr, 0}};

}  // namespace

// ----- graphics ------------------------------------------------------------------------

void FGraphicsViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    readTextAttribute(attributes, "script", script);
}

void FGraphicsViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "script", getScriptName());
}

bool FGraphicsViewNode::readBinary(FStream& stream)
{
    // The && keeps the script from being read after a failed view record, when the stream no
    // longer stands at its start.
    return FViewNode::readBinary(stream) && script.readFromStream(stream);
}

bool FGraphicsViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && script.writeToStream(stream);
}

// ----- a -----------------------------------------------------------------------------

void FLinkViewNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    readTranslatedAttribute(attributes, "href", target);
}

void FLinkViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setAttribute(attributes, "href", getTarget());
}

bool FLinkViewNode::isValid() const
{
    // getName has to return a non-null text, as its first character tells whether there is a name.
    // An empty href with the name "site" is valid; both empty is not.
    return !target.isEmpty() || *getName();
}

bool FLinkViewNode::readBinary(FStream& stream)
{
    return FViewNode::readBinary(stream) && target.readFromStream(stream);
}

bool FLinkViewNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && target.writeToStream(stream);
}

// ----- hoverpad ------------------------------------------------------------------------

void FHoverPadNode::readAttributes(const CmArray& attributes)
{
    FViewNode::readAttributes(attributes);
    style = readFlagAttribute(attributes, "style", kHoverPadWords);
}

void FHoverPadNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FViewNode::writeAttributes(attributes);
    setFlagAttribute(attributes, "style", style, kHoverPadWords);
}

bool FHoverPadNode::readBinary(FStream& stream)
{
    int32_t bits = 0;
    // The bits pass through a signed local, and style changes only once both reads have succeeded.
    if (!FViewNode::readBinary(stream) || !stream.readInt32(bits))
        return false;
    style = uint32_t(bits);
    return true;
}

bool FHoverPadNode::writeBinary(FStream& stream) const
{
    return FViewNode::writeBinary(stream) && stream.writeInt32(int32_t(style));
}
