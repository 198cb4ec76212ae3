/*
 * Turns a tree of skin nodes back into skin XML by walking it depth first. Each node fills a
 * temporary attribute list, which becomes its start tag, and its text and children follow before
 * the end tag. Saving wraps the whole walk in a safe-save callback, and one FXmlWriter carries the
 * indentation depth through the recursion. The nodes are only read: translation keys replace texts
 * in the temporary list, so the description in memory keeps its wording.
 */
#include "gui/skin/description/uskinxmlwriter.h"

#include <string>

#include "base/streams/fstream.h"
#include "base/text/fstring.h"
#include "gui/language/utranslator.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/tree/skinoptions.h"
#include "io/filesystem/fsafesave.h"
#include "io/progress/uprogresshook.h"
#include "io/xml/fxmlattribute.h"
#include "io/xml/fxmlwriter.h"

namespace
{

// "&", "<" and ">" as entities; the reader decodes them again.
std::string escapeContent(const char* text, size_t length)
{
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; i++)
    {
        // Each character is looked at once and the output is never scanned again, so the "&" of a
        // new entity is not escaped twice: "a<b&c" becomes "a&lt;b&amp;c".
        switch (text[i])
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out.push_back(text[i]);
                break;
        }
    }
    return out;
}

// Replaces the attribute's value by its translation key. A missing or empty value, or a text the
// translator has no key for, is left as it is.
void translateToKey(FSkinAttributeList& attributes, const char* name)
{
    const char* text = getAttribute(attributes, name);
    if (!text || !text[0])
        return;
    if (const char* key = UTranslator::get().findKeyForText(text))
    {
        FString copy{FTypes::String(key)};
        setAttribute(attributes, name, copy.text());
    }
}

// The text's lines, split at line feeds; empty lines at either end are left
// out, empty lines between others are kept as bare line ends.
void writeTextLines(FXmlWriter& writer, const char* text)
{
    std::string content(text);
    // A text made only of line feeds has no first character to keep and writes nothing. Otherwise
    // "\n\na\n\nb\n" is cut to "a\n\nb", which gives the line a, a bare line end and the line b.
    size_t first = content.find_first_not_of('\n');
    if (first == std::string::npos)
        return;
    size_t last = content.find_last_not_of('\n');
    content = content.substr(first, last - first + 1);
    size_t start = 0;
    // The last line has no line feed, so its end is the content's size; start then becomes size +
    // 1, which ends the loop.
    while (start <= content.size())
    {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = escapeContent(content.data() + start, end - start);
        if (line.empty())
            writer.getStream()->write("\r\n", 2);
        else
            writer.writeLine(line.c_str(), writer.getDepth());
        start = end + 1;
    }
}

}  // namespace

void USkinXmlWriter::writeNodeTag(const FTagNode& node, FString& out)
{
    FSkinAttributeList attributes;
    node.writeAttributes(attributes);
    std::string tag = "<";
    const char* name = getElementName(node.getElementId());
    tag += name ? name : "";
    for (int32_t i = 0; i < getAttributeCount(attributes); i++)
    {
        const char* value = getAttributeValue(attributes, i);
        if (!value || !value[0])
            continue;
        tag += ' ';
        tag += getAttributeName(attributes, i);
        tag += "=\"";
        tag += value;
        tag += '"';
    }
    tag += "/>";
    out = FString(FTypes::String(tag.c_str()));
}

void USkinXmlWriter::writeNode(FXmlWriter& writer, const FTagNode& node)
{
    if (node.getElementId() == SkinElement::kComment)
    {
        std::string text = escapeContent(node.getName(), std::char_traits<char>::length(node.getName()));
        writer.writeComment(text.c_str());
        return;
    }
    // An element id without a name cannot be written as a tag, so the node is dropped together
    // with its whole subtree.
    const char* name = getElementName(node.getElementId());
    if (!name)
        return;
    FSkinAttributeList attributes;
    node.writeAttributes(attributes);
    if ((skinOptions & SkinOption::kTranslate) && node.isKindOf(SkinElement::kView))
    {
        translateToKey(attributes, "title");
        translateToKey(attributes, "tip");
    }
    const char* text = node.getText();
    bool hasText = text && text[0];
    // Only a node with neither children nor text gets the self-closing form; every other start tag
    // needs the endElement call below.
    if (node.getChildCount() == 0 && !hasText)
    {
        writer.writeStartTag(name, attributes, true);
        return;
    }
    writer.writeStartTag(name, attributes, false);
    if (hasText)
        writeTextLines(writer, text);
    for (int32_t i = 0; i < node.getChildCount(); i++)
        writeNode(writer, *node.getChild(i));
    writer.endElement(name);
}

bool USkinXmlWriter::writeDescription(const UIDescription& description, FStream& stream, UProgressHook* progress)
{
    if (progress)
        progress->begin();
    FXmlWriter writer(&stream, FXmlWriter::kSkipEmptyValues | FXmlWriter::kEscapeValues);
    FSkinNode* root = description.getRoot();
    for (int32_t i = 0; i < root->getChildCount(); i++)
    {
        // Templates lose their enclosing element here, so each one gets the CR that other sections
        // get once as a whole. The description must already have a root node.
        FTagNode* child = root->getChild(i);
        if (child->getElementId() == SkinElement::kTemplates)
        {
            for (int32_t j = 0; j < child->getChildCount(); j++)
            {
                writeNode(writer, *child->getChild(j));
                stream.write("\r", 1);
            }
            continue;
        }
        writeNode(writer, *child);
        stream.write("\r", 1);
    }
    if (progress)
        progress->end();
    return true;
}

bool USkinXmlWriter::saveDescription(const UIDescription& description, FPath& path, UProgressHook* progress)
{
    // The callback always reports success, so a false result comes from saveSafely itself.
    return FSafeSave::saveSafely(path,
                                 [&](FStream& stream) { return writeDescription(description, stream, progress); });
}
