/*
 * Builds the skin's node tree while the XML reader walks the text. An element the table knows
 * becomes a node that place hangs into the tree; startElement then calls parse again for the
 * element's content, so the call stack follows the nesting of the elements. The members section
 * and parent say where the next node, text piece or comment goes, and startElement puts both back
 * once the nested parse has returned. Unwanted elements go through the same recursion with
 * skipping set. The finished tree leaves through takeDescription, to be called after parsing
 * because place needs the description.
 */
#include "gui/skin/description/uiparser.h"

#include <cstring>
#include <string>

#include "base/streams/fmemorystream.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/skinschemeservice.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/structure/fcommentnode.h"
#include "gui/skin/structure/fconditionnodes.h"
#include "gui/skin/structure/fscriptnode.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/tree/skinoptions.h"
#include "io/xml/fxmlentities.h"

namespace
{

// Comment texts are written with "&", "<" and ">" escaped (so that no
// comment text can end the comment early); reading takes them back.
void decodeCommentText(FTagNode* node)
{
    const char* text = node->getName();
    if (!std::strchr(text, '&'))
        return;
    static const struct
    {
        const char* entity;
        char character;
    } entities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    // One pass from left to right into a second buffer, so a decoded character is not looked at
    // again: "&amp;lt;" gives "&" and then the plain letters "lt;", which is the text "&lt;" and
    // not "<".
    std::string decoded;
    for (const char* p = text; *p;)
    {
        bool replaced = false;
        for (const auto& entry : entities)
        {
            size_t length = std::strlen(entry.entity);
            if (std::strncmp(p, entry.entity, length) == 0)
            {
                decoded.push_back(entry.character);
                p += length;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            decoded.push_back(*p++);
    }
    node->setName(decoded.c_str());
}

}  // namespace

UIParser::UIParser(const char* text, int32_t length) : FXmlParser(nullptr)
{
    auto* stream = new FMemoryStream(const_cast<char*>(text ? text : ""), text ? length : 0);
    setStream(stream);
    // Drops the reference that came with new; from here on the stream lives by the parser's hold
    // on it.
    stream->release();
    setUp();
}

UIParser::UIParser(FStream* stream, FFileSystem* fileSystem) : FXmlParser(stream)
{
    // Must come before the file system is set, since setUp makes the description that receives it.
    setUp();
    if (fileSystem)
        description->setFileSystem(fileSystem, nullptr);
}

UIParser::~UIParser()
{
    // Null once takeDescription has handed the description over, so only one that nobody took is
    // released here.
    if (description)
        description->release();
}

void UIParser::setUp()
{
    description = new UIDescription;
    // Changes the comment bit alone and keeps the reader's other options. The skin option is read
    // once, at construction, so a later change of it does not reach this parser.
    int32_t bits = getOptions();
    if (skinOptions & SkinOption::kKeepComments)
        bits |= kReportComments;
    else
        bits &= ~kReportComments;
    setOptions(bits);
}

UIDescription* UIParser::takeDescription(bool finalize)
{
    UIDescription* result = description;
    // Clearing the member passes the single reference to the caller: the destructor then has
    // nothing to release, and a second call returns null.
    description = nullptr;
    if (result && finalize)
        result->resolveTemplates();
    return result;
}

bool UIParser::skipContent(bool isEmpty, void* userData)
{
    if (isEmpty)
        return true;
    // Set only for the outermost skipped element. Elements inside it take the skipping branch of
    // startElement, which does not come back here, so the flag is not cleared before the whole
    // content has been read.
    skipping = true;
    nesting++;
    bool result = parse(userData);
    nesting--;
    skipping = false;
    return result;
}

// Picks the receiving node from section and id, then attaches once at the end. On success node may
// be null: a section element such as "header" only switches section, and its own node is deleted
// because root keeps the section nodes. Then descend stays null as well, so the content starts
// without a parent and is placed by section alone.
bool UIParser::place(FTagNode*& node, int32_t id, FTagNode*& descend, bool& owned, FTagNode*& restoreParent)
{
    FSkinNode* root = description->getRoot();
    FTagNode* target = nullptr;        // appended to
    FTagNode* sortedTarget = nullptr;  // inserted in name order
    auto discard = [&node]()
    {
        delete node;
        node = nullptr;
    };
    switch (section)
    {
        case kTopLevel:
            switch (id)
            {
                case SkinElement::kSkin:
                    discard();
                    return true;
                case SkinElement::kHeader:
                    section = kHeader;
                    root->getHeader();
                    discard();
                    return true;
                case SkinElement::kResources:
                    section = kResources;
                    root->getResources();
                    discard();
                    return true;
                case SkinElement::kScheme:
                    section = kScheme;
                    root->getScheme();
                    discard();
                    return true;
                case SkinElement::kScripts:
                    section = kScripts;
                    root->getScripts();
                    discard();
                    return true;
                case SkinElement::kDefinitions:
                    section = kDefinitions;
                    root->getDefinitions();
                    discard();
                    return true;
                case SkinElement::kTemplates:
                    // The section stays at top level here, so the "template" children are met by
                    // the kTemplate case of this same switch.
                    root->getTemplates();
                    discard();
                    return true;
                case SkinElement::kCustomSettings:
                    // Custom settings may stand outside the resources element. Switching to the
                    // resources section stores them there and lets their "customitem" and
                    // "customgroup" children be accepted.
                    section = kResources;
                    if (!(sectionMask & kResources))
                    {
                        discard();
                        return true;
                    }
                    sortedTarget = root->getResources();
                    break;
                case SkinElement::kTemplate:
                    section = kTemplates;
                    // Once the template is finished, parent becomes the templates section instead
                    // of the earlier parent, so a comment that follows a template is added to that
                    // section.
                    restoreParent = root->getTemplates();
                    if (!(sectionMask & kTemplates))
                    {
                        // Returns true although nothing was attached: startElement tests the same
                        // mask and skips the content.
                        discard();
                        return true;
                    }
                    sortedTarget = restoreParent;
                    break;
                default:
                    break;
            }
            break;
        case kHeader:
            if (id == SkinElement::kInfo || id == SkinElement::kInclude || id == SkinElement::kBitmap ||
                id == SkinElement::kTranslations)
                target = root->getHeader();
            break;
        case kResources:
            switch (id)
            {
                case SkinElement::kBitmap:
                case 9:   // filmstrip
                case 10:  // dbitmap
                case 11:  // themebitmap
                case 13:  // section
                    // Inside another element, such as a collection, the bitmap is appended and
                    // document order is kept. Directly in the resources section parent is null,
                    // and the node goes in by name.
                    if (parent)
                        target = parent;
                    else
                        sortedTarget = root->getResources();
                    break;
                case SkinElement::kCollection:
                case SkinElement::kCursor:
                case 15:  // animation
                case 17:  // bitmapfont
                case SkinElement::kShape:
                case SkinElement::kPreset:
                case SkinElement::kCustomSettings:
                    sortedTarget = root->getResources();
                    break;
                case 19:  // area: kept only inside the element around it
                    if (parent)
                        target = parent;
                    else
                        owned = true;
                    break;
                case 32:  // customitem
                case 33:  // customgroup
                    // Outside a "customsettings" element the node is still accepted, so the parse
                    // goes on, but it is held only until its content has been read.
                    if (parent && parent->getElementId() == SkinElement::kCustomSettings)
                        target = parent;
                    else
                        owned = true;
                    break;
                default:
                    break;
            }
            break;
        case kScheme:
            if (id == SkinElement::kCursor || id == SkinElement::kColor || id == SkinElement::kSize ||
                id == SkinElement::kFont)
                target = root->getScheme();
            break;
        case kTemplates:
            // An id of 35 or less leaves target null, which ends the parse as an unexpected tag.
            if (id > 35)
                target = parent;
            break;
        case kScripts:
            if (id == SkinElement::kScript)
                target = root->getScripts();
            break;
        case kDefinitions:
            if (id == SkinElement::kDefine)
                target = root->getDefinitions();
            break;
        default:
            break;
    }
    if (owned)
    {
        // The unattached node still serves as parent for its content; startElement deletes it
        // afterwards.
        descend = node;
        return true;
    }
    bool attached = false;
    if (target)
        attached = target->addChild(node);
    else if (sortedTarget)
        attached = sortedTarget->addChildSorted(node);
    if (!attached)
    {
        // A refused node still belongs to this function. The error tells the two cases apart: a
        // receiver that refused the node means malformed data, no receiver at all means an
        // unexpected tag.
        discard();
        setError(target || sortedTarget ? kMalformedData : kUnexpectedTag);
        return false;
    }
    descend = node;
    return true;
}

bool UIParser::startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData)
{
    if (skipping)
    {
        // An empty element opens no level, so it passes even at the nesting limit. Others are
        // counted as usual, which bounds the recursion in skipped content too.
        if (isEmpty)
            return true;
        if (nesting >= kMaxNesting)
        {
            setError(kMalformedData);
            return false;
        }
        nesting++;
        bool result = parse(userData);
        nesting--;
        return result;
    }
    // nesting is the number of elements now open: with 256 open, the next one ends the parse here,
    // even an empty one.
    if (nesting >= kMaxNesting)
    {
        setError(kMalformedData);
        return false;
    }
    // "unknown" is entry 0 of the table: a plain node no section accepts.
    int32_t id = findElementId(name);
    FTagNode* node = id >= 0 ? createTagNode(id) : nullptr;
    if (!node)
        return skipContent(isEmpty, userData);
    node->readAttributes(attributes);
    // Validity can be judged only after the attributes are read. An invalid node is no error; it
    // is dropped with its content.
    if (!node->isValid())
    {
        delete node;
        return skipContent(isEmpty, userData);
    }

    // A variant outside templates decides at once whether its content is
    // read; the content is attached as if the variant were not there.
    if (id == SkinElement::kVariant && (section == kTopLevel || section == kResources || section == kDefinitions))
    {
        // Neither section nor parent changes here, so the content lands where the variant stood.
        // Inside templates the variant goes on to place like other elements; the header, scheme
        // and scripts sections refuse it there.
        auto* wizard = static_cast<UIWizard*>(userData);
        bool holds = !wizard || wizard->evaluateCondition(static_cast<FVariantNode*>(node)->getCondition(), nullptr);
        delete node;
        if (isEmpty)
            return true;
        if (!holds)
            return skipContent(false, userData);
        nesting++;
        bool result = parse(userData);
        nesting--;
        return result;
    }

    uint32_t savedSection = section;
    // Starts as the current parent; place replaces it only for a template.
    FTagNode* restoreParent = parent;
    FTagNode* descend = nullptr;
    bool owned = false;
    if (!place(node, id, descend, owned, restoreParent))
        return false;
    if (id == SkinElement::kScript)
        scriptLineStart = true;

    bool result = true;
    if (!isEmpty)
    {
        // The top level is 0 and can never match a mask bit, hence its own test. For the scheme
        // section, 4 & 255 gives 4 and the content is read.
        if (section == kTopLevel || (sectionMask & section))
        {
            parent = descend;
            nesting++;
            result = parse(userData);
            nesting--;
        }
        else
        {
            result = skipContent(false, userData);
        }
    }
    if (owned)
    {
        // An unfinished comment that is a child of this node would leave openComment pointing at
        // freed memory after the delete.
        if (openComment && openComment->getParent() == node)
            openComment = nullptr;
        delete node;
    }
    section = savedSection;
    parent = restoreParent;
    return result;
}

// The element name is not looked at: section and parent still describe the content being closed,
// because startElement restores them only after its nested parse returns. The scheme is thus
// applied during reading, and translations are loaded only when there is a file system to open
// them with.
bool UIParser::endElement(const char*, void*)
{
    if (!description)
        return true;
    FSkinNode* root = description->getRoot();
    if (section == kScheme)
    {
        FTagNode* scheme = root->findSection(SkinElement::kScheme);
        ISkinSchemeService* service = getSkinSchemeService();
        if (scheme && scheme->getChildCount() > 0 && service)
            service->loadFromSection(scheme);
    }
    else if (section == kHeader)
    {
        if (description->getFileSystem())
            description->loadTranslations();
    }
    if (parent && parent->getElementId() == SkinElement::kScript)
        static_cast<FScriptNode*>(parent)->trimTrailingLineBreaks();
    return true;
}

void UIParser::characters(const char* text, int32_t length, void*)
{
    if (!parent || parent->getElementId() != SkinElement::kScript || length <= 0)
        return;
    // Entities decoded; each CR LF, LF CR, lone CR or LF one line feed, so
    // that empty lines stay; the indentation at the start of each line goes.
    std::string decoded;
    decoded.reserve(static_cast<size_t>(length));
    // The line state carries over from the previous piece, as one script's text may arrive in
    // several calls. Example: "a", CR LF, CR LF, two spaces, "b" becomes "a", two line feeds, "b".
    bool lineStart = scriptLineStart;
    for (int32_t i = 0; i < length; i++)
    {
        char c = text[i];
        if (c == '\r' || c == '\n')
        {
            if (i + 1 < length && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c)
                i++;
            decoded.push_back('\n');
            lineStart = true;
            continue;
        }
        if (lineStart && (c == ' ' || c == '\t'))
            continue;
        lineStart = false;
        if (c == '&')
        {
            // Looks for the ";" behind at most 11 characters. For "&lt;" at i = 0, end stops at 3,
            // the two characters "lt" are decoded and i moves to 3. Another "&" first, no ";" in
            // reach or an unknown reference leaves the "&" as plain text.
            int32_t end = i + 1;
            while (end < length && end <= i + 11 && text[end] != ';' && text[end] != '&')
                end++;
            if (end < length && text[end] == ';')
            {
                if (uint8_t character = FXmlEntities::decodeReference(text + i + 1, end - i - 1))
                {
                    decoded.push_back(static_cast<char>(character));
                    i = end;
                    continue;
                }
            }
        }
        decoded.push_back(c);
    }
    // Stored even when nothing is appended: a piece of indentation only leaves the state at line
    // start.
    scriptLineStart = lineStart;
    if (!decoded.empty())
        static_cast<FScriptNode*>(parent)->appendText(decoded.data(), static_cast<int32_t>(decoded.size()));
}

void UIParser::comment(const char* text, void*, bool isComplete)
{
    if (!description)
        return;
    // Later pieces of a comment go to the node the first piece made. Decoding waits for the last
    // piece, since an entity may be split, as in "&l" and "t;".
    if (openComment)
    {
        openComment->appendName(text);
        if (isComplete)
        {
            decodeCommentText(openComment);
            openComment = nullptr;
        }
        return;
    }
    FSkinNode* root = description->getRoot();
    // With no element around it, a comment goes to the resources or scheme section when one of
    // these is being read, else to root.
    FTagNode* target = parent;
    if (!target)
    {
        if (section == kResources)
            target = root->getResources();
        else if (section == kScheme)
            target = root->getScheme();
        else
            target = root;
    }
    auto* node = new FCommentNode(text);
    if (!target->addChild(node))
    {
        delete node;
        return;
    }
    if (isComplete)
        decodeCommentText(node);
    else
        openComment = node;
}
