/*
 * Reads XML property lists into a tree of PlistValue nodes and writes flat string dictionaries as
 * XML. parseXml checks the size, then the characters with isXmlText, and only then runs Reader, a
 * recursive-descent parser that moves one offset forward through the text. A Reader method that
 * fails returns false, its callers give up in turn, and the first message recorded reaches the
 * caller of parseXml. The tree is built in a local value and handed over only on success. Numbers,
 * dates and data stay text: their content is neither converted nor checked.
 */
#include "platform/preferences/plistvalue.h"

#include <cstdint>

namespace orv
{

namespace
{

// Decodes one UTF-8 sequence at text[pos]. Returns its length and the code
// point, or 0 for a malformed, overlong or surrogate sequence.
std::size_t decodeUtf8(std::string_view text, std::size_t pos, std::uint32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    // The smallest code point that needs this length; a lower result is an overlong form. E0 80 AF
    // decodes to 0x2F, below 0x800, and is refused.
    std::uint32_t minimum = 0;
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    else if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        code = lead & 0x1Fu;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        code = lead & 0x0Fu;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        code = lead & 0x07u;
        minimum = 0x10000;
    }
    else
    {
        // Continuation bytes (80 to BF), C0 and C1, which could only start overlong forms, and F5
        // to FF, which start nothing up to 0x10FFFF.
        return 0;
    }
    if (text.size() - pos < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0u) != 0x80u)
            return 0;
        // Each following byte adds six bits: E2 82 AC gives 2, then 0x82, then 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// Applied to raw text by isXmlText and to numeric references by readReference, so &#0; cannot
// bring in what a raw null byte could not.
bool isXmlChar(std::uint32_t code)
{
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// Does no check of its own, so the code point must have passed isXmlChar. 0xE9 becomes C3 A9: 0xC0
// | 3, then 0x80 | 0x29.
void appendUtf8(std::string& out, std::uint32_t code)
{
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Accepts ASCII names only. Any other byte ends the name early, and the tag around it is then
// refused as malformed.
bool isNameChar(char c, bool first)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':')
        return true;
    return !first && ((c >= '0' && c <= '9') || c == '-' || c == '.');
}

// Recursive-descent reader over a document already checked by isXmlText.
// Every step either advances or fails, and nesting is bounded, so any input
// ends in a value or an error.
class Reader
{
public:
    // Keeps a view and no copy, so the text must outlive the reader.
    explicit Reader(std::string_view text) : input(text) {}

    bool readDocument(PlistValue& out)
    {
        // A byte order mark passes isXmlText as an ordinary character, so it has to be skipped
        // here; anywhere else between elements it is an error.
        if (startsWith("\xEF\xBB\xBF"))
            offset = 3;
        if (!skipMisc())
            return false;
        if (startsWith("<!DOCTYPE"))
        {
            if (!skipDoctype() || !skipMisc())
                return false;
        }
        if (atEnd() || input[offset] != '<')
            return fail("expected <plist>");
        std::string name;
        bool empty = false;
        if (!readStartTag(name, empty))
            return false;
        if (name != "plist")
            return fail("root element is not <plist>");
        if (empty)
            return fail("<plist> holds no value");
        if (!skipMisc())
            return false;
        if (!readValue(out, 1))
            return false;
        if (!skipMisc() || !readEndTag("plist") || !skipMisc())
            return false;
        if (!atEnd())
            return fail("text after </plist>");
        return true;
    }

    const std::string& error() const { return firstError; }

private:
    bool atEnd() const { return offset >= input.size(); }
    // substr shortens the length at the end of input, so a prefix longer than the rest compares
    // unequal. It throws when offset is beyond the end, so offset must never pass input.size().
    bool startsWith(std::string_view prefix) const { return input.substr(offset, prefix.size()) == prefix; }

    // Returns false so that a caller can report and give up in one statement. The position is
    // where offset stands: an unterminated comment is reported at its start, because skipPast does
    // not move offset when it fails.
    bool fail(const std::string& what)
    {
        if (firstError.empty())
            firstError = what + " at byte " + std::to_string(offset);
        return false;
    }

    bool skipPast(std::string_view terminator, const char* what)
    {
        const std::size_t end = input.find(terminator, offset);
        if (end == std::string_view::npos)
            return fail(std::string("unterminated ") + what);
        offset = end + terminator.size();
        return true;
    }

    // Whitespace, comments and processing instructions.
    bool skipMisc()
    {
        for (;;)
        {
            while (!atEnd() && isSpace(input[offset]))
                ++offset;
            if (startsWith("<!--"))
            {
                if (!skipPast("-->", "comment"))
                    return false;
            }
            else if (startsWith("<?"))
            {
                // The XML declaration needs no case of its own: it starts with "<?" too and is
                // skipped here, so its encoding is not looked at.
                if (!skipPast("?>", "processing instruction"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    // <!DOCTYPE ...> with quoted literals and an optional [internal subset].
    bool skipDoctype()
    {
        offset += 9;
        char quote = 0;
        int brackets = 0;
        for (; !atEnd(); ++offset)
        {
            const char c = input[offset];
            // A '>' ends the doctype only outside quotes and brackets. In <!DOCTYPE plist
            // [<!ENTITY a "]>">]> the quoted "]>" is passed over and the last '>' ends it.
            // Entities declared there are not recorded, so readReference refuses them as unknown.
            if (quote != 0)
            {
                if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '[')
            {
                ++brackets;
            }
            else if (c == ']')
            {
                --brackets;
            }
            else if (c == '>' && brackets <= 0)
            {
                ++offset;
                return true;
            }
        }
        return fail("unterminated doctype");
    }

    bool readName(std::string& name)
    {
        const std::size_t start = offset;
        while (!atEnd() && isNameChar(input[offset], offset == start))
            ++offset;
        if (offset == start)
            return fail("expected a name");
        name.assign(input.substr(start, offset - start));
        return true;
    }

    // At '<': reads the element name and skips its attributes.
    bool readStartTag(std::string& name, bool& empty)
    {
        ++offset;
        if (!readName(name))
            return false;
        for (;;)
        {
            const std::size_t before = offset;
            while (!atEnd() && isSpace(input[offset]))
                ++offset;
            if (atEnd())
                return fail("unterminated tag");
            if (input[offset] == '>')
            {
                ++offset;
                empty = false;
                return true;
            }
            if (startsWith("/>"))
            {
                offset += 2;
                empty = true;
                return true;
            }
            // Attributes need white space before them: in a="1"b="2" the b stands right where the
            // last value ended, so the tag is refused.
            if (offset == before)
                return fail("malformed tag");
            // Read for its form only. Name and value are dropped, so the version of <plist> has no
            // effect.
            std::string attribute;
            if (!readName(attribute))
                return false;
            while (!atEnd() && isSpace(input[offset]))
                ++offset;
            if (atEnd() || input[offset] != '=')
                return fail("attribute without value");
            ++offset;
            while (!atEnd() && isSpace(input[offset]))
                ++offset;
            if (atEnd() || (input[offset] != '"' && input[offset] != '\''))
            {
                return fail("unquoted attribute value");
            }
            const char quote = input[offset++];
            // Looks for the same kind of quote that opened the value, so "it's" is read whole.
            const std::size_t end = input.find(quote, offset);
            if (end == std::string_view::npos)
                return fail("unterminated attribute value");
            if (input.substr(offset, end - offset).find('<') != std::string_view::npos)
            {
                return fail("'<' in attribute value");
            }
            offset = end + 1;
        }
    }

    bool readEndTag(std::string_view name)
    {
        if (!startsWith("</"))
            return fail("expected </" + std::string(name) + ">");
        offset += 2;
        std::string found;
        if (!readName(found))
            return false;
        // Comparing with the element that is open is what enforces nesting: <array></dict> fails
        // here.
        if (found != name)
            return fail("</" + found + "> closes <" + std::string(name) + ">");
        while (!atEnd() && isSpace(input[offset]))
            ++offset;
        if (atEnd() || input[offset] != '>')
            return fail("unterminated end tag");
        ++offset;
        return true;
    }

    bool readReference(std::string& out)
    {
        const std::size_t end = input.find(';', offset);
        // offset is on the '&'. A ';' at most 12 bytes on leaves room for 11 characters, more than
        // &#x10FFFF; needs, and a stray '&' is not paired with a ';' far behind it.
        if (end == std::string_view::npos || end - offset > 12)
            return fail("malformed reference");
        const std::string_view ref = input.substr(offset + 1, end - offset - 1);
        if (ref == "amp")
        {
            out += '&';
        }
        else if (ref == "lt")
        {
            out += '<';
        }
        else if (ref == "gt")
        {
            out += '>';
        }
        else if (ref == "quot")
        {
            out += '"';
        }
        else if (ref == "apos")
        {
            out += '\'';
        }
        else if (ref.size() >= 2 && ref[0] == '#')
        {
            // Only a small x marks hexadecimal; &#X41; is read as decimal and fails at the X.
            const bool hex = ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            if (digits.empty())
                return fail("malformed character reference");
            std::uint32_t code = 0;
            for (const char c : digits)
            {
                std::uint32_t digit = 0;
                if (c >= '0' && c <= '9')
                {
                    digit = static_cast<std::uint32_t>(c - '0');
                }
                else if (hex && c >= 'a' && c <= 'f')
                {
                    digit = static_cast<std::uint32_t>(c - 'a' + 10);
                }
                else if (hex && c >= 'A' && c <= 'F')
                {
                    digit = static_cast<std::uint32_t>(c - 'A' + 10);
                }
                else
                {
                    return fail("malformed character reference");
                }
                code = code * (hex ? 16u : 10u) + digit;
                // Tested after each digit, so code is at most 0x10FFFF before the next one and
                // code * 16 + 15 fits in 32 bits. For &#x41; it goes 4, then 65.
                if (code > 0x10FFFF)
                    return fail("character reference out of range");
            }
            if (!isXmlChar(code))
                return fail("character reference to a character XML does not allow");
            appendUtf8(out, code);
        }
        else
        {
            return fail("unknown entity");
        }
        offset = end + 1;
        return true;
    }

    // Character data up to the end tag of name: references, CDATA sections
    // and comments are allowed, elements are not. Line ends become "\n".
    bool readText(std::string& out, std::string_view name)
    {
        while (!atEnd())
        {
            const char c = input[offset];
            if (c == '&')
            {
                if (!readReference(out))
                    return false;
            }
            else if (c == '<')
            {
                if (startsWith("</"))
                    return readEndTag(name);
                if (startsWith("<![CDATA["))
                {
                    // Starts after the nine characters of the opening marker. The content is
                    // copied as it stands, so '&' and '<' have no special meaning in it.
                    const std::size_t start = offset + 9;
                    const std::size_t end = input.find("]]>", start);
                    if (end == std::string_view::npos)
                        return fail("unterminated CDATA section");
                    out.append(input.substr(start, end - start));
                    offset = end + 3;
                }
                else if (startsWith("<!--"))
                {
                    if (!skipPast("-->", "comment"))
                        return false;
                }
                else
                {
                    return fail("element inside <" + std::string(name) + ">");
                }
            }
            else if (c == '\r')
            {
                // A carriage return followed by a line feed gives one line feed, and so does one
                // on its own. A carriage return that must survive is written as &#13;, which goes
                // through readReference and not through here.
                out += '\n';
                ++offset;
                if (!atEnd() && input[offset] == '\n')
                    ++offset;
            }
            else
            {
                out += c;
                ++offset;
            }
        }
        return fail("unterminated <" + std::string(name) + ">");
    }

    bool readValue(PlistValue& out, int depth)
    {
        // Bounds the recursion and with it the stack used. The root value has depth 1, each dict
        // or array adds one, and a value at exactly kMaxDepth is still read.
        if (depth > PlistValue::kMaxDepth)
            return fail("nested too deeply");
        if (atEnd() || input[offset] != '<' || startsWith("</"))
            return fail("expected a value");
        std::string name;
        bool empty = false;
        if (!readStartTag(name, empty))
            return false;
        // Clears what the caller passed in, so kind, text, items and entries come from this
        // element alone.
        out = PlistValue();
        if (name == "dict")
        {
            out.kind = PlistValue::Kind::Dictionary;
            if (empty)
                return true;
            for (;;)
            {
                if (!skipMisc())
                    return false;
                if (startsWith("</"))
                    return readEndTag("dict");
                if (atEnd() || input[offset] != '<')
                    return fail("text inside <dict>");
                std::string keyName;
                bool keyEmpty = false;
                if (!readStartTag(keyName, keyEmpty))
                    return false;
                if (keyName != "key")
                    return fail("<" + keyName + "> where <key> belongs");
                std::string key;
                if (!keyEmpty && !readText(key, "key"))
                    return false;
                if (!skipMisc())
                    return false;
                PlistValue value;
                // Each key needs a value: in <key>a</key></dict> this call meets "</" and fails.
                if (!readValue(value, depth + 1))
                    return false;
                // Added without looking for an equal key, so duplicates stay in document order and
                // find chooses between them.
                out.entries.emplace_back(std::move(key), std::move(value));
            }
        }
        if (name == "array")
        {
            out.kind = PlistValue::Kind::Array;
            if (empty)
                return true;
            for (;;)
            {
                if (!skipMisc())
                    return false;
                if (startsWith("</"))
                    return readEndTag("array");
                if (atEnd() || input[offset] != '<')
                    return fail("text inside <array>");
                PlistValue item;
                if (!readValue(item, depth + 1))
                    return false;
                out.items.push_back(std::move(item));
            }
        }
        if (name == "true" || name == "false")
        {
            out.kind = PlistValue::Kind::Boolean;
            // text repeats the element's name, so code that reads only text sees "true" or
            // "false".
            out.text = name;
            if (empty)
                return true;
            // <true></true> counts the same as <true/>, with nothing but white space allowed
            // inside.
            while (!atEnd() && isSpace(input[offset]))
                ++offset;
            return readEndTag(name);
        }
        struct TextKind
        {
            const char* name;
            PlistValue::Kind kind;
        };
        // Elements whose content is kept as plain text. An empty one such as <string/> leaves text
        // empty, and <integer>x</integer> is accepted, since only the kind is recorded.
        static constexpr TextKind kTextKinds[] = {
            {"string", PlistValue::Kind::String}, {"integer", PlistValue::Kind::Integer},
            {"real", PlistValue::Kind::Real},     {"data", PlistValue::Kind::Data},
            {"date", PlistValue::Kind::Date},
        };
        for (const TextKind& textKind : kTextKinds)
        {
            if (name == textKind.name)
            {
                out.kind = textKind.kind;
                return empty || readText(out.text, name);
            }
        }
        return fail("unknown element <" + name + ">");
    }

    std::string_view input;
    std::size_t offset = 0;
    std::string firstError;
};

// '&' has to be escaped as well, or the text "&lt;" would read back as "<". Quotes can stay,
// because the text goes between tags and not into an attribute.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text)
    {
        switch (c)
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
            // A literal carriage return would read back as a line feed.
            case '\r':
                out += "&#13;";
                break;
            default:
                out += c;
                break;
        }
    }
}

}  // namespace

// Defaulted here and not in the class, so they are generated where PlistValue is a complete type;
// its entries and items hold PlistValues themselves.
PlistValue::PlistValue() = default;
PlistValue::PlistValue(const PlistValue& other) = default;
PlistValue::PlistValue(PlistValue&& other) noexcept = default;
PlistValue& PlistValue::operator=(const PlistValue& other) = default;
PlistValue& PlistValue::operator=(PlistValue&& other) noexcept = default;
PlistValue::~PlistValue() = default;

// Searches from the end, so of two entries with the same key the later one wins. Only this value's
// own entries are searched, not nested dictionaries. The pointer leads into entries, so it is good
// only while they are unchanged.
const PlistValue* PlistValue::find(std::string_view key) const
{
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        if (it->first == key)
            return &it->second;
    }
    return nullptr;
}

int PlistValue::parseXml(std::string_view xml, PlistValue& out, std::string* error)
{
    // Each refusal leaves out untouched and returns 2. error may be null and is written only on
    // refusal, so it keeps its old text on success.
    const auto refuse = [&](const std::string& reason)
    {
        if (error != nullptr)
            *error = reason;
        return 2;
    };
    if (xml.size() > kMaxDocumentBytes)
        return refuse("document too large");
    // Reader depends on this test: it copies text byte by byte and does not look at the encoding
    // again.
    if (!isXmlText(xml))
        return refuse("not UTF-8, or holds characters that XML does not allow");
    Reader reader(xml);
    PlistValue value;
    if (!reader.readDocument(value))
        return refuse(reader.error());
    out = std::move(value);
    return 0;
}

// Writes the pairs in the order given, duplicates included. Only markup characters and carriage
// returns are escaped, so keys and values must pass isXmlText for parseXml to accept the result.
std::string PlistValue::xmlForStringDictionary(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    if (pairs.empty())
    {
        out += "<dict/>\n";
    }
    else
    {
        out += "<dict>\n";
        for (const auto& [key, value] : pairs)
        {
            out += "\t<key>";
            appendEscaped(out, key);
            out += "</key>\n\t<string>";
            appendEscaped(out, value);
            out += "</string>\n";
        }
        out += "</dict>\n";
    }
    out += "</plist>\n";
    return out;
}

bool PlistValue::isXmlText(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size())
    {
        std::uint32_t code = 0;
        const std::size_t length = decodeUtf8(text, pos, code);
        // A length of 0 has to end the loop, as pos would no longer move. An empty text never gets
        // here and passes.
        if (length == 0 || !isXmlChar(code))
            return false;
        pos += length;
    }
    return true;
}

}  // namespace orv
