/*
 * Parses a translation text in an XML-like form and passes language names and translated strings
 * to a UTranslator. parse() starts readContent, which recurses through handleElement for nested
 * elements; state set on the way in (the current table, string key and language code) tells
 * readText what a piece of text means and is put back on the way out. The first failure stores its
 * message and unwinds the recursion with false, leaving position where composeReport places its
 * mark. checkText runs the same parse without a translator, just to find errors.
 */
#include "gui/language/dictionnaryparser.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "base/text/ftypesstring.h"
#include "gui/language/macromantext.h"
#include "gui/language/utranslator.h"

namespace
{

bool isWhitespace(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Wider than XML names: a digit may come first, and any byte from 0x80 up is accepted whatever the
// encoding.
bool isNameStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
           c >= 0x80;
}

bool isNameChar(unsigned char c)
{
    return isNameStart(c) || c == '.' || c == '-';
}

// The byte a backslash escape stands for; 0 when the backslash stays.
char escaped(unsigned char c)
{
    switch (c)
    {
        case 'n':
            return '\n';
        case 't':
            return '\t';
        // These three would otherwise act as syntax: "<" ends a text, a quote ends an attribute
        // value and a backslash starts an escape.
        case '<':
        case '\\':
        case '"':
            return static_cast<char>(c);
        default:
            return 0;
    }
}

constexpr int32_t kContextMinimum = 30;
constexpr int32_t kContextMaximum = 300;
constexpr int32_t kTrailingBytes = 200;

}  // namespace

// A null text is parsed as an empty one and a negative length counts as 0. The initialisers of end
// and position read begin, so begin has to be declared ahead of them in the class.
DictionnaryParser::DictionnaryParser(UTranslator* translator, const char* text, int32_t length, bool addLanguages)
    : translator(translator), begin(text ? text : ""), end(text ? text + std::max(length, 0) : begin), position(begin),
      addLanguages(addLanguages)
{
    current = position < end ? static_cast<unsigned char>(*position) : 0;
}

// At the end position stays put and current is 0, which the loops take as their stop sign. A zero
// byte inside the text reads the same way.
void DictionnaryParser::advance()
{
    if (position < end)
        position++;
    current = position < end ? static_cast<unsigned char>(*position) : 0;
}

void DictionnaryParser::moveTo(const char* p)
{
    position = p;
    current = position < end ? static_cast<unsigned char>(*position) : 0;
}

// Keeps the first message, the one nearest the cause, and returns false so that callers can fail
// and leave in one statement.
bool DictionnaryParser::fail(const char* message)
{
    if (!error)
        error = message;
    return false;
}

void DictionnaryParser::skipWhitespace()
{
    while (current && isWhitespace(current))
        advance();
}

bool DictionnaryParser::parse()
{
    error = nullptr;
    return readContent(nullptr, 0);
}

// Reads one nesting level until its end tag, or until the end of the text at the top level, where
// expectedEnd is null. Each child element runs a further readContent through handleElement.
bool DictionnaryParser::readContent(const char* expectedEnd, int32_t depth)
{
    for (;;)
    {
        // White space is dropped before a tag but belongs to a text that follows it, so the start
        // is remembered and restored below. Under rawText nothing is skipped, and a translation
        // made of blanks alone is kept.
        const char* textStart = position;
        if (!rawText)
            skipWhitespace();
        // Running out of text inside an open element fails without a message; composeReport then
        // leaves that line empty.
        if (current == 0)
            return expectedEnd == nullptr;
        if (current != '<')
        {
            moveTo(textStart);
            if (!readText())
                return false;
            continue;
        }
        advance();
        if (current == '/')
        {
            advance();
            return readEndTag(expectedEnd);
        }
        if (current == '?')
        {
            if (!readDelimited("?>", "Too int32 processing instruction",
                               "Non closed processing instruction ( '<? ... ?>')"))
                return false;
            continue;
        }
        if (current == '!')
        {
            advance();
            if (current != '-')
                return fail("Non supported '<!' tag");
            advance();
            if (current != '-')
                return fail("Non supported '<!' tag");
            if (!readDelimited("-->", "Too int32 comment", "Non closed comment"))
                return false;
            continue;
        }
        Tag tag;
        if (!readStartTag(tag))
            return false;
        // The limit bounds the recursion and so the stack. Top-level elements have depth 1, and an
        // element at depth kMaxDepth is still accepted.
        if (depth + 1 > kMaxDepth)
            return fail("Elements are nested too deeply");
        if (!handleElement(tag, depth + 1))
            return false;
    }
}

bool DictionnaryParser::readEndTag(const char* expectedEnd)
{
    std::string name;
    int32_t used = 0;
    if (!expectedEnd || !isNameStart(current))
        return fail("Non expected end tag");
    readName(name, used);
    if (error || name != expectedEnd)
    {
        // fail() keeps an earlier message, so the one from readName is cleared to let the end tag
        // message through.
        error = nullptr;
        return fail("Non expected end tag");
    }
    skipWhitespace();
    if (current != '>')
        return fail("syntax error at end tag");
    advance();
    return true;
}

// Expects current on the last character of the opening token and steps over it first.
bool DictionnaryParser::readDelimited(const char* closing, const char* overflowMessage, const char* openMessage)
{
    // The token counts from after "<?" or "<!--"; closing is matched in full.
    const size_t closingLength = std::strlen(closing);
    int32_t used = 1;
    advance();
    for (;;)
    {
        if (current == 0)
            return fail(openMessage);
        // The remaining length is tested first so that memcmp does not read past the end.
        if (static_cast<size_t>(end - position) >= closingLength && std::memcmp(position, closing, closingLength) == 0)
        {
            for (size_t i = 0; i < closingLength; i++)
                advance();
            return true;
        }
        // Counting starts at 1, so the body may hold up to kTokenSize - 2 bytes before this fails.
        if (++used >= kTokenSize)
            return fail(overflowMessage);
        advance();
    }
}

// Appends to out and adds the length plus one to used. One counter runs through a whole start tag,
// so its name, attribute names and values share the kTokenSize budget: <String Key="OK"> uses 7 +
// 4 + 3 = 14.
bool DictionnaryParser::readName(std::string& out, int32_t& used)
{
    if (!isNameStart(current))
        return fail("Name is not legal");
    while (current && isNameChar(current))
    {
        if (used + 1 >= kTokenSize)
            return fail("Name too int32");
        out.push_back(static_cast<char>(current));
        used++;
        advance();
    }
    used++;  // terminator
    return true;
}

bool DictionnaryParser::readValue(std::string& out, int32_t& used)
{
    if (current != '"')
        return fail("Attribute value invalid (or too int32)");
    advance();
    while (current && current != '"')
    {
        char c = static_cast<char>(current);
        // A known escape becomes one byte, so \" does not close the value. With any other letter
        // the backslash is kept and the letter follows as itself: \q stays \q.
        if (current == '\\')
        {
            const char* next = position + 1;
            char replacement = next < end ? escaped(static_cast<unsigned char>(*next)) : 0;
            if (replacement)
            {
                advance();
                c = replacement;
            }
        }
        if (used + 1 >= kTokenSize)
            return fail("Attribute value invalid (or too int32)");
        out.push_back(c);
        used++;
        advance();
    }
    // A value cut off by the end of the text passes here; readStartTag then fails, as it finds
    // neither ">" nor a further attribute.
    if (current == '"')
        advance();
    used++;
    return true;
}

bool DictionnaryParser::readStartTag(Tag& tag)
{
    int32_t used = 0;
    if (!readName(tag.name, used))
        return false;
    for (;;)
    {
        skipWhitespace();
        if (current == '>')
        {
            advance();
            return true;
        }
        // The slash has to be followed directly by ">"; white space between them is an error.
        if (current == '/')
        {
            advance();
            if (current != '>')
                return fail("Name is not legal");
            advance();
            tag.selfClosing = true;
            return true;
        }
        if (static_cast<int32_t>(tag.attributes.size()) >= kMaxAttributes)
            return fail("Too many attribute/value pairs");
        std::pair<std::string, std::string> attribute;
        if (!readName(attribute.first, used))
            return false;
        skipWhitespace();
        if (current != '=')
            return fail("Attribute field not valid");
        advance();
        skipWhitespace();
        if (!readValue(attribute.second, used))
            return false;
        tag.attributes.push_back(std::move(attribute));
    }
}

// Decides from the current state which tags are allowed, sets the state for the tag's content and
// puts it back afterwards. The table checks come first, so the table tags themselves are accepted
// only outside both tables.
bool DictionnaryParser::handleElement(const Tag& tag, int32_t depth)
{
    const char* name = tag.name.c_str();
    const int32_t attributeCount = static_cast<int32_t>(tag.attributes.size());
    // A self-closing tag has no content to read, so <en/> inside a String counts as correct but
    // adds no translation. The name stays valid during the recursion because the caller holds the
    // tag.
    auto content = [&]() { return tag.selfClosing || readContent(name, depth); };

    if (inLanguageTable)
    {
        if (tag.name != "language")
            return fail("This tag is not supported in that context!");
        if (attributeCount != 1)
            return fail("The language tag requires a single key/value pair!");
        if (tag.attributes[0].first != "key")
            return fail("This tag doesnt support this attribute name!");
        // Language elements may nest within the table, so the outer code is saved and put back
        // rather than just cleared.
        const std::string previous = languageCode;
        const bool hadCode = hasLanguageCode;
        languageCode = tag.attributes[0].second;
        hasLanguageCode = true;
        const bool ok = content();
        languageCode = previous;
        hasLanguageCode = hadCode;
        return ok;
    }
    if (inStringTable)
    {
        if (tag.name == "String")
        {
            if (hasStringKey)
                return fail("The string key is already set!");
            if (attributeCount != 1)
                return fail("The string tag requires a single 'key' attribute with value!");
            if (tag.attributes[0].first != "Key")
                return fail("The string tag doesn't support this attribute name!");
            // Counted before the content is read, so a string without translations counts too.
            stringCount++;
            stringKey = tag.attributes[0].second;
            hasStringKey = true;
            const bool ok = content();
            hasStringKey = false;
            stringKey.clear();
            return ok;
        }
        if (!hasStringKey)
            return fail("You must set the string key first!");
        if (attributeCount > 0)
            return fail("Attribute/value pairs are not supported in that context!");
        if (hasLanguageCode)
            return fail("You haven't finished the previous translation!");
        // Inside a String the tag name itself is the language code: <en>Yes</en> gives the text
        // "Yes" for "en".
        languageCode = tag.name;
        hasLanguageCode = true;
        // Has to be set before content() runs, since readContent checks it before skipping the
        // first white space.
        rawText = true;
        const bool ok = content();
        rawText = false;
        hasLanguageCode = false;
        languageCode.clear();
        return ok;
    }
    if (attributeCount > 0)
        return fail("This tag doesn't support attributes (or unknown tag)!");
    bool* flag = tag.name == "LanguageTable" ? &inLanguageTable : tag.name == "StringTable" ? &inStringTable : nullptr;
    if (!flag)
        return fail("This tag is not supported in that context!");
    *flag = true;
    const bool ok = content();
    *flag = false;
    return ok;
}

bool DictionnaryParser::isJapaneseText() const
{
    return hasLanguageCode && strcasecmp(languageCode.c_str(), "jp") == 0;
}

// Collects bytes up to the next "<" and hands them over according to the current table. Outside
// Japanese, escapes are resolved and the remaining bytes converted; Japanese text is taken byte
// for byte, backslashes included.
bool DictionnaryParser::readText()
{
    std::string text;
    const bool japanese = isJapaneseText();
    while (current && current != '<')
    {
        unsigned char c = current;
        if (!japanese)
        {
            if (c == '\\')
            {
                const char* next = position + 1;
                char replacement = next < end ? escaped(static_cast<unsigned char>(*next)) : 0;
                if (replacement)
                {
                    advance();
                    c = static_cast<unsigned char>(replacement);
                }
            }
            else
                c = windows1252ToMacRoman(c);
        }
        if (static_cast<int32_t>(text.size()) + 1 >= kTokenSize)
            return fail("Text too long");
        text.push_back(static_cast<char>(c));
        advance();
    }
    if (inLanguageTable)
    {
        if (!hasLanguageCode)
            return fail("The language code is not set! Can't read a language name yet!");
        // When addLanguages is false the names are still checked for their place and length, but
        // not passed on.
        if (translator && addLanguages)
            translator->addLanguage(languageCode.c_str(), text.c_str());
        return true;
    }
    if (inStringTable)
    {
        if (!hasStringKey)
            return fail("The key is not set!");
        if (!hasLanguageCode)
            return fail("The language is not set!");
        // Without a translator each text counts. With one, a text it answers false for is left out
        // of the count, and parsing goes on.
        if (!translator || translator->addTranslation(stringKey.c_str(), languageCode.c_str(), text.c_str()))
            translationCount++;
        return true;
    }
    return fail("The context is not valid for raw text yet!");
}

void DictionnaryParser::composeReport(FTypes::String& report) const
{
    const char* stop = std::min(position, end);
    // Start of the line holding the position, then two lines further back,
    // then more while the context is short, never more than the maximum.
    auto lineStart = [&](const char* p)
    {
        while (p > begin && p[-1] != '\n' && p[-1] != '\r')
            p--;
        return p;
    };
    const char* from = lineStart(stop);
    // Stepping to from - 1 first is what moves back: lineStart(from) would return from itself.
    for (int32_t i = 0; i < 2 && from > begin; i++)
        from = lineStart(from - 1);
    while (from > begin && stop - from < kContextMinimum)
        from = lineStart(from - 1);
    // For an error at offset 500 of a 1000-byte text in one line, from moves from 0 to 200; the
    // report shows bytes 200 to 499, the mark, then 500 to 699.
    if (stop - from > kContextMaximum)
        from = stop - kContextMaximum;

    report.assignCString("An error occurred while parsing translation:\n");
    report.appendCString(error ? error : "");
    report.appendCString("\n\n");
    report.appendCString(from, static_cast<int32_t>(stop - from));
    report.appendCString("  <====== HERE ======  ");
    report.appendCString(stop, static_cast<int32_t>(std::min<ptrdiff_t>(end - stop, kTrailingBytes)));
}

// Returns null when the text parses, leaving report untouched. Otherwise it returns a pointer into
// the caller's text where parsing stopped; that can be the end of the text, so it must not be read
// without comparing it to text + length.
const char* DictionnaryParser::checkText(const char* text, int32_t length, FTypes::String& report)
{
    DictionnaryParser parser(nullptr, text, length, false);
    if (parser.parse())
        return nullptr;
    parser.composeReport(report);
    return parser.position;
}
