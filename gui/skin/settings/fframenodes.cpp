/*
 * Loads and stores the layout containers as attribute text or as a binary record followed by a
 * compiled tail. Text reading fills gaps from the current scheme and may translate the title;
 * binary reading takes the stored numbers as they are. Both reading paths strip the orientation
 * bits from the style, so the rest of the class can rely on their absence.
 */
#include "gui/skin/settings/fframenodes.h"

#include <cstdlib>

#include "gui/language/utranslator.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/settings/decimalattribute.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/skin/tree/skinhooks.h"
#include "gui/skin/tree/skinoptions.h"
#include "base/streams/fstream.h"

namespace
{

// The orientation words are listed here, yet readAttributes masks their bits out again after
// parsing.
const SkinOptionWord kFrameStyleWords[] = {
    {"vertical", FFrameNode::kVertical},
    {"horizontal", FFrameNode::kHorizontal},
    {"noautosize", FFrameNode::kNoAutoSize},
    {"wordwrap", FFrameNode::kWordWrap},
    {"clip", FFrameNode::kClip},
    {"clipfirst", FFrameNode::kClipFirst},
    {"equalsize", FFrameNode::kEqualSize},
    {"table", FFrameNode::kTable},
    {nullptr, 0},
};

// The mask is 0x3. A style of "vertical clip" parses to 0x2 | 0x20 = 0x22 and is kept as 0x20.
constexpr uint32_t kOrientation = FFrameNode::kHorizontal | FFrameNode::kVertical;

// Gives 0 when no scheme lookup is installed.
int32_t schemeMargin()
{
    int32_t margin = 0;
    if (ISkinSchemeLookup* scheme = getSkinSchemeLookup())
        scheme->getMetric("margin", margin);
    return margin;
}

}  // namespace

void FFrameNode::readAttributes(const CmArray& attributes)
{
    FTagNode::readAttributes(attributes);
    readDecimalAttribute(attributes, "width", width);
    readDecimalAttribute(attributes, "height", height);
    // Only a missing attribute falls back to the scheme. "0" counts as present and stays 0, and so
    // does text without a number, which also reads as 0.
    if (!readDecimalAttribute(attributes, "margin", margin))
        margin = schemeMargin();
    // Spacing has no metric of its own here and falls back to the same "margin" metric.
    if (!readDecimalAttribute(attributes, "spacing", spacing))
        spacing = schemeMargin();
    if (const char* text = getAttribute(attributes, "attach"))
        attach = parseAttachment(text);
    style = parseOptionWords(getAttribute(attributes, "style"), kFrameStyleWords) & ~kOrientation;
    const char* text = getAttribute(attributes, "title");
    if (text && (skinOptions & SkinOption::kTranslate))
        if (const char* translation = UTranslator::get().lookup(text))
            text = translation;
    title = text;
}

void FFrameNode::writeAttributes(FSkinAttributeList& attributes) const
{
    FTagNode::writeAttributes(attributes);
    setIntAttribute(attributes, "width", width);
    setIntAttribute(attributes, "height", height);
    setIntAttribute(attributes, "margin", margin);
    setIntAttribute(attributes, "spacing", spacing);
    FString words;
    writeAttachment(attach, words);
    setAttribute(attributes, "attach", words.text() ? words.text() : "");
    FString styleWords;
    writeOptionWords(style & ~kOrientation, kFrameStyleWords, styleWords);
    setAttribute(attributes, "style", styleWords.text() ? styleWords.text() : "");
    setAttribute(attributes, "title", getTitle());
}

bool FFrameNode::readBinary(FStream& stream)
{
    if (!FTagNode::readBinary(stream))
        return false;
    // The chain stops at the first failed integer, leaving the later fields unread, and the call
    // still returns true. Since bits starts at 0 and is assigned regardless, a record that ends
    // early gives style 0, not the old style.
    int32_t bits = 0;
    (void)(stream.readInt32(width) && stream.readInt32(height) && stream.readInt32(margin) &&
           stream.readInt32(spacing) && stream.readInt32(bits));
    style = uint32_t(bits) & ~kOrientation;
    return true;
}

bool FFrameNode::writeBinary(FStream& stream) const
{
    // No mask is needed: style is set only by the two reading methods, which both strip the
    // orientation.
    return FTagNode::writeBinary(stream) && stream.writeInt32(width) && stream.writeInt32(height) &&
           stream.writeInt32(margin) && stream.writeInt32(spacing) && stream.writeInt32(int32_t(style));
}

// The title is read only once the attach bits were, and both must succeed.
bool FFrameNode::readCompiledTail(FStream& stream)
{
    return stream.readUInt32(attach) && title.readFromStream(stream);
}

bool FFrameNode::writeCompiledTail(FStream& stream) const
{
    return stream.writeUInt32(attach) && title.writeToStream(stream);
}
