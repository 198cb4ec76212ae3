/*
 * Parses XML by recursive descent over a byte range that it only reads. The cursor and current,
 * the byte under it, move together, and the reading methods decide on current. parseContent tells
 * markup from text, gathers names, values and text in its own stack area and passes them to the
 * virtual handlers. A start-tag handler calls parseContent again for the element's content, so
 * nesting in the document becomes nesting on the stack. Failures store a fixed message in
 * errorText and travel back up as false or null.
 */
#include "plugin/xml/fxmlparser.h"

#include <cstring>

namespace
{
// The named character references, each standing for one character.
struct NamedEntity
{
    const char* name;
    char character;
};
constexpr NamedEntity kNamedEntities[] = {
    {"excl", '!'},   {"quot", '"'},   {"num", '#'},    {"dollar", '$'}, {"percnt", '%'}, {"amp", '&'},
    {"apos", '\''},  {"lpar", '('},   {"rpar", ')'},   {"ast", '*'},    {"plus", '+'},   {"comma", ','},
    {"hyphen", '-'}, {"period", '.'}, {"sol", '/'},    {"colon", ':'},  {"semi", ';'},   {"lt", '<'},
    {"equals", '='}, {"gt", '>'},     {"quest", '?'},  {"commat", '@'}, {"lsqb", '['},   {"bsol", '\\'},
    {"rsqb", ']'},   {"circ", '^'},   {"horbar", '_'}, {"grave", '`'},  {"lcub", '{'},   {"verbar", '|'},
    {"rcub", '}'},   {"tilde", '~'},
};
// Longer names are cut to this length but still consumed whole. The longest name in the table has
// six letters, so a cut name cannot match by accident.
constexpr int32_t kEntityNameMax = 63;

bool isLetter(int32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(int32_t c)
{
    return c >= '0' && c <= '9';
}

// Gives -1 for a character that is no hex digit, which is what ends the digit loop in
// readCharOrEntity. 'b' gives 'b' - 'a' + 10 = 11.
int32_t hexValue(int32_t c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters arrive sign-extended, so byte 0xC3 comes in as -61. The cast turns it back into 195
// before the comparison.
bool isHighByte(int32_t c)
{
    return c != 0 && uint8_t(c) >= 0x80;
}

// The messages have static storage, so a pointer from getErrorText stays valid after the parser is
// gone.
const char kErrorNameNotLegal[] = "Name is not legal";
const char kErrorNameTooLong[] = "Name too longDONT";
const char kErrorBadToken[] = "Bad token encountered";
const char kErrorTextTooLong[] = "Char Data too longDONT";
const char kErrorValueTooLong[] = "Attribute value too longDONT";
const char kErrorValueInvalid[] = "Attribute value invalid";
const char kErrorEndTagSyntax[] = "syntax error at end tag";
const char kErrorUnexpectedEndTag[] = "Non expected end tag";
const char kErrorCommentTooLong[] = "Too longDONT comment";
const char kErrorCommentNotClosed[] = "Non closed comment";
const char kErrorUnsupportedTag[] = "Non supported '<!' tag";
const char kErrorInstructionTooLong[] = "Too longDONT processing instruction";
const char kErrorInstructionNotClosed[] = "Non closed processing instruction ( '<? ... ?>')";
const char kErrorTooManyAttributes[] = "Too many attribute/value pairs";
const char kErrorAttributeNotValid[] = "Attribute field not valid";
}  // namespace

// The initializers depend on the order in which the members are declared: current reads through
// cursor and compares it with end, so both must come first. A null text gives an empty range with
// current 0, which parseContent(null) accepts as a complete document.
FxmlParser::FxmlParser(const char* text, int32_t length)
    : start(text), end(text ? text + (length == 0 ? int32_t(std::strlen(text)) : length) : nullptr), cursor(text),
      current(text && cursor < end ? int32_t(static_cast<signed char>(*cursor)) : 0)
{
}

FxmlParser::~FxmlParser() = default;

bool FxmlParser::onProcessingInstruction(const char*)
{
    return true;
}

bool FxmlParser::onComment(const char*)
{
    return true;
}

// At the end the cursor stays put and current stays 0, so calling this again there is harmless.
// Code that sets the cursor directly must refresh current as well.
void FxmlParser::nextChar()
{
    if (cursor < end)
        ++cursor;
    current = cursor < end ? int32_t(static_cast<signed char>(*cursor)) : 0;
}

// Scans from the start on each call instead of keeping a counter while parsing. A carriage return
// directly before a line feed is passed over and the line feed counts, so "a\r\nb" has two lines,
// not three.
int32_t FxmlParser::getLine() const
{
    int32_t line = 1;
    for (const char* at = start; at && at < cursor; ++at)
        if (*at == '\n' || (*at == '\r' && (at + 1 >= end || at[1] != '\n')))
            ++line;
    return line;
}

// Compares the remaining distance rather than forming a pointer that could lie beyond the end. The
// offset must not be negative.
int32_t FxmlParser::peek(int32_t offset) const
{
    return end - cursor > offset ? int32_t(static_cast<signed char>(cursor[offset])) : 0;
}

bool FxmlParser::isNameChar(int32_t c)
{
    return isLetter(c) || isDigit(c) || c == '-' || c == '.' || c == ':' || c == '_' || isHighByte(c);
}

void FxmlParser::skipWhitespace()
{
    while (current == ' ' || current == '\t' || current == '\n' || current == '\r')
        nextChar();
}

char* FxmlParser::readName(char* buffer, char* bufferEnd)
{
    // A first character is held to a stricter rule than the later ones: '-' and '.' may continue a
    // name but not begin it.
    if (!(isLetter(current) || isDigit(current) || current == '_' || current == ':' || isHighByte(current)))
    {
        errorText = kErrorNameNotLegal;
        return nullptr;
    }
    char* out = buffer;
    while (isNameChar(current))
    {
        // Keeps one byte for the terminator. The test comes before the write, so a call whose
        // buffer is already used up fails without storing anything.
        if (out >= bufferEnd - 1)
        {
            errorText = kErrorNameTooLong;
            return nullptr;
        }
        *out++ = char(current);
        nextChar();
    }
    *out++ = 0;
    return out;
}

// Stores exactly one byte on success, which the callers' room checks rely on. On failure position
// is unchanged, but the cursor has already moved into the reference.
bool FxmlParser::readCharOrEntity(char*& position)
{
    if (current != '&')
    {
        *position++ = char(current);
        nextChar();
        return true;
    }
    nextChar();
    // Remains the result for a well-formed reference whose name is not in the table, so "&foo;"
    // becomes '?'.
    char character = '?';
    if (current == '#')
    {
        nextChar();
        int32_t value = 0;
        if (current == 'x')
        {
            nextChar();
            // Masking at each digit keeps value within 16 bits, so a long run of digits cannot
            // overflow the int32. "&#x41;" goes 4, then 4 * 16 + 1 = 65, which is 'A'.
            for (; hexValue(current) >= 0; nextChar())
                value = (value * 16 + hexValue(current)) & 0xFFFF;
        }
        else
        {
            for (; isDigit(current); nextChar())
                value = (value * 10 + current - '0') & 0xFFFF;
        }
        character = char(value & 0xFF);
    }
    else
    {
        char name[kEntityNameMax + 1];
        int32_t length = 0;
        for (; isLetter(current) || isDigit(current); nextChar())
            if (length < kEntityNameMax)
                name[length++] = char(current);
        name[length] = 0;
        for (const NamedEntity& entity : kNamedEntities)
            if (std::strcmp(entity.name, name) == 0)
                character = entity.character;
    }
    if (current != ';')
        return false;
    nextChar();
    *position++ = character;
    return true;
}

char* FxmlParser::readText(char* buffer, char* bufferEnd)
{
    char* out = buffer;
    // The stop characters are looked for in the source, not in the output, so "a &lt; b" yields "a
    // < b" without ending at the replaced '<'.
    while (bufferEnd - out > 3 && current != 0 && current != '<' &&
           !(current == ']' && peek(1) == ']' && peek(2) == '>'))
    {
        if (!readCharOrEntity(out))
        {
            errorText = kErrorBadToken;
            return nullptr;
        }
    }
    if (out >= bufferEnd)
    {
        errorText = kErrorTextTooLong;
        return nullptr;
    }
    *out++ = 0;
    return out;
}

char* FxmlParser::readAttributeValue(char* buffer, char* bufferEnd)
{
    if (current != '\'' && current != '"')
    {
        errorText = kErrorValueInvalid;
        return nullptr;
    }
    // Only the same kind of quote closes the value; the other kind is ordinary text, as is a quote
    // written as a reference.
    int32_t quote = current;
    nextChar();
    char* out = buffer;
    while (bufferEnd - out > 3 && current != 0 && current != '<' && current != quote)
    {
        if (!readCharOrEntity(out))
        {
            errorText = kErrorBadToken;
            return nullptr;
        }
    }
    // Out of room before the value ended: the rest must not be taken for
    // markup.
    if (out >= bufferEnd || (bufferEnd - out <= 3 && current != 0 && current != '<' && current != quote))
    {
        errorText = kErrorValueTooLong;
        return nullptr;
    }
    *out++ = 0;
    nextChar();
    return out;
}

bool FxmlParser::readUntil(const char* closing, char* area, const char* tooLong, const char* notClosed)
{
    size_t closingLength = std::strlen(closing);
    char* out = area;
    for (;;)
    {
        // Must precede the memcmp, which would otherwise read past the end of the text.
        if (end - cursor < int64_t(closingLength))
        {
            errorText = notClosed;
            return false;
        }
        if (std::memcmp(cursor, closing, closingLength) == 0)
            break;
        if (out >= area + kAreaSize - 1)
        {
            errorText = tooLong;
            return false;
        }
        *out++ = char(current);
        nextChar();
    }
    *out = 0;
    // Steps with nextChar instead of moving the cursor at once, so that current matches the byte
    // behind the closing sequence.
    for (size_t i = 0; i < closingLength; ++i)
        nextChar();
    return true;
}

// Packs the name and all attributes one after another into area, each with its terminator. For <a
// b="c"> area holds a, b and c at offsets 0, 2 and 4, with names[0] at 2 and values[0] at 4. A
// nested parseContent has its own area, so these strings survive while the handler reads the
// element's content.
bool FxmlParser::parseStartTag(char* area)
{
    const char* names[kMaxAttributes];
    const char* values[kMaxAttributes];
    char* areaEnd = area + kAreaSize;
    char* next = readName(area, areaEnd);
    if (!next)
        return false;
    int32_t count = 0;
    bool isEmpty = false;
    for (;;)
    {
        skipWhitespace();
        if (current == '>')
        {
            nextChar();
            break;
        }
        if (current == '/' && peek(1) == '>')
        {
            nextChar();
            nextChar();
            isEmpty = true;
            break;
        }
        // Tested after the two closing forms, so a tag with exactly 64 attributes passes and the
        // 65th is refused before it is written to the arrays.
        if (count == kMaxAttributes)
        {
            errorText = kErrorTooManyAttributes;
            return false;
        }
        names[count] = next;
        if (!(next = readName(next, areaEnd)))
            return false;
        skipWhitespace();
        if (current != '=')
        {
            errorText = kErrorAttributeNotValid;
            return false;
        }
        nextChar();
        skipWhitespace();
        values[count] = next;
        if (!(next = readAttributeValue(next, areaEnd)))
            return false;
        ++count;
    }
    return onStartTag(area, isEmpty, count, names, values);
}

// Each call handles one nesting level and returns once its own end tag is consumed. expectedEndTag
// must stay unchanged meanwhile; the name given to onStartTag qualifies, because it lies in the
// outer call's area, not in this one.
bool FxmlParser::parseContent(const char* expectedEndTag)
{
    char area[kAreaSize];
    for (;;)
    {
        const char* remembered = cursor;
        skipWhitespace();
        // Running out of text is success only at the outermost level, since an open element still
        // lacks its end tag. This exit stores no error text.
        if (current == 0)
            return expectedEndTag == nullptr;
        if (current == '<')
        {
            nextChar();
            if (current == '/')
            {
                nextChar();
                // An unreadable name, an end tag with no open element and a mismatched name share
                // one error, which replaces what readName stored. The comparison is
                // case-sensitive.
                if (readName(area, area + kAreaSize) && expectedEndTag && std::strcmp(area, expectedEndTag) == 0)
                {
                    skipWhitespace();
                    if (current != '>')
                    {
                        errorText = kErrorEndTagSyntax;
                        return false;
                    }
                    nextChar();
                    return true;
                }
                errorText = kErrorUnexpectedEndTag;
                return false;
            }
            if (current == '?')
            {
                nextChar();
                if (!readUntil("?>", area, kErrorInstructionTooLong, kErrorInstructionNotClosed))
                    return false;
                onProcessingInstruction(area);
                continue;
            }
            if (current == '!')
            {
                nextChar();
                if (current != '-' || peek(1) != '-')
                {
                    errorText = kErrorUnsupportedTag;
                    return false;
                }
                nextChar();
                nextChar();
                if (!readUntil("-->", area, kErrorCommentTooLong, kErrorCommentNotClosed))
                    return false;
                onComment(area);
                continue;
            }
            if (!parseStartTag(area))
                return false;
            continue;
        }
        // Text, from the remembered position so that it keeps its leading
        // white space.
        cursor = remembered;
        // Rewinding the cursor leaves current on the character behind the white space, so it is
        // reloaded before readText looks at it.
        current = cursor < end ? int32_t(static_cast<signed char>(*cursor)) : 0;
        // readText stops once three bytes or fewer remain. With the end at 4092 + 3 = 4095, a
        // piece holds at most 4092 characters, which is kTextPieceSize, and its terminator still
        // fits.
        if (!readText(area, area + kTextPieceSize + 3))
            return expectedEndTag == nullptr;
        // Without this test the loop would report empty texts forever, as the cursor would never
        // move.
        if (cursor == remembered)
        {
            // "]]>" outside a CDATA section: nothing can be read past it.
            errorText = kErrorBadToken;
            return false;
        }
        if (!onText(area))
            return false;
    }
}
