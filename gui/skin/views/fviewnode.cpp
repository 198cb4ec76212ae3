/*
 * Holds the data common to view elements and moves it between attributes, node and compiled
 * stream. A position comes either as finished numbers or as an expression; a non-empty
 * positionExpression means that the rectangle is still to be worked out. resolve does that after
 * loading and clears the text on success. The expression and the no-focus flag travel in the
 * compiled tail, apart from the main record.
 */
#include "gui/skin/views/fviewnode.h"

#include "base/streams/fstream.h"
#include "gui/language/utranslator.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/attributes/positionexpression.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/skin/tree/skinoptions.h"

namespace
{

// A null text, the option being off and a text without a translation all give back the argument
// itself.
const char* skinTranslation(const char* text)
{
    if (!text || !(skinOptions & SkinOption::kTranslate))
        return text;
    const char* translation = UTranslator::get().lookup(text);
    return translation ? translation : text;
}

}  // namespace

void FViewNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    URect rect;
    // Numbers in size win over rect, and both drop an old expression. A rect of 10,20,110,70
    // becomes x 10, y 20, width 100, height 50. Other size text becomes the expression only when
    // rect gives nothing either.
    if (getPosSizeAttribute(attributes, "size", &position, &width, &height))
    {
        positionExpression = "";
    }
    else if (getRectAttribute(attributes, "rect", &rect))
    {
        setPositionFromRect(*this, rect);
        positionExpression = "";
    }
    else
    {
        positionExpression = getAttribute(attributes, "size");
    }
    // Unlike title and tip, an absent attach leaves the earlier attachment in place.
    if (const char* text = getAttribute(attributes, "attach"))
        attachment = parseAttachment(text);
    title = skinTranslation(getAttribute(attributes, "title"));
    tip = skinTranslation(getAttribute(attributes, "tip"));
    cursor = getAttribute(attributes, "cursor");
    const char* focus = getAttribute(attributes, "focus");
    noFocus = focus && FString(focus).findCString("no", -1, 1) >= 0;
}

void FViewNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    if (position.x != 0 || position.y != 0 || width != 0 || height != 0)
        setPosSizeAttribute(attributes, "size", position, width, height);
    else
        setAttribute(attributes, "size", "");
    FString words;
    writeAttachment(attachment, words);
    setAttribute(attributes, "attach", textOf(words));
    setAttribute(attributes, "title", getTitle());
    setAttribute(attributes, "tip", getTip());
    setAttribute(attributes, "cursor", getCursor());
    if (noFocus)
        setAttribute(attributes, "focus", "no");
}

void FViewNode::resolve()
{
    // The node's own position comes first, so its rectangle is ready when the children resolve.
    resolvePosition(0);
    FTagNode::resolve();
}

bool FViewNode::readBinary(FStream& stream)
{
    int32_t attach = 0;
    if (!FTagNode::readBinary(stream) || !stream.readInt32(position.x) || !stream.readInt32(position.y) ||
        !stream.readInt32(width) || !stream.readInt32(height) || !stream.readInt32(attach))
        return false;
    attachment = static_cast<uint32_t>(attach);
    return title.readFromStream(stream) && tip.readFromStream(stream) && cursor.readFromStream(stream);
}

bool FViewNode::writeBinary(FStream& stream) const
{
    return FTagNode::writeBinary(stream) && stream.writeInt32(position.x) && stream.writeInt32(position.y) &&
           stream.writeInt32(width) && stream.writeInt32(height) &&
           stream.writeInt32(static_cast<int32_t>(attachment)) && title.writeToStream(stream) &&
           tip.writeToStream(stream) && cursor.writeToStream(stream);
}

FTagNode* FViewNode::getTemplate() const
{
    return findAncestor(SkinElement::kTemplate);
}

bool FViewNode::resolvePosition(int32_t depth)
{
    // Tested before the depth, so a node already resolved returns true at any depth.
    if (positionExpression.isEmpty())
        return true;
    if (depth > kMaxPositionDepth)
        return false;
    URect rect;
    // On failure the text stays for a later try and the result is still true, so true does not
    // mean that the rectangle is set.
    if (evaluatePositionExpression(*this, positionExpression.text(), &rect, depth))
    {
        setPositionFromRect(*this, rect);
        positionExpression = "";
    }
    return true;
}

URect FViewNode::getRect() const
{
    // With x 2147483600 and width 100 the right edge stops at 2147483647 instead of wrapping to a
    // negative number.
    return URect(position.x, position.y, SkinText::saturatedAdd(position.x, width),
                 SkinText::saturatedAdd(position.y, height));
}

void FViewNode::setPosition(int32_t x, int32_t y, int32_t newWidth, int32_t newHeight)
{
    position.x = x;
    position.y = y;
    width = newWidth;
    height = newHeight;
}

bool FViewNode::readCompiledTail(FStream& stream)
{
    uint8_t focus = 0;
    if (!positionExpression.readFromStream(stream) || !stream.readUChar(focus))
        return false;
    noFocus = focus != 0;
    return true;
}

bool FViewNode::writeCompiledTail(FStream& stream) const
{
    return positionExpression.writeToStream(stream) && stream.writeUChar(noFocus ? 1 : 0);
}
