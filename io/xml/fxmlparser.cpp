/*
 * Reads XML from a stream and reports it through virtual hooks as it goes, without building a
 * tree. parse() asks readToken() for one piece at a time and passes it to a handler or skipper,
 * which may pull further tokens or characters itself. They share one read position (buffer, index
 * and lookahead byte), the stack of open element names and the error code; a set error ends
 * parse(). A hook may call parse() again to read the content of the element just opened.
 */
#include "io/xml/fxmlparser.h"

#include <cstring>

#include "base/filetypes/ffiletype.h"
#include "base/streams/fstream.h"
#include "base/text/cmstring.h"
#include "base/text/textof.h"
#include "io/xml/fxmlattribute.h"
#include "io/xml/fxmlentities.h"

namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// Blank, tab, CR or LF: what separates the parts of a tag.
bool isTagSpace(char c)
{
    return isBlank(c) || isLineEnd(c);
}

// The C library's isspace in the "C" locale, whatever the host's locale.
bool isSpaceChar(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Decodes the entity references of an attribute value in place in one pass
// from left to right; returns the new length. A reference runs from "&" to
// the next ";"; one that does not decode stays as written, and scanning goes
// on after its "&". A decoded byte is never looked at again.
int32_t decodeValueReferences(char* value, int32_t length)
{
    // out never passes i, since a reference shrinks to one byte, so writing cannot overrun unread
    // input. "a&amp;b" (7 characters) has its ";" at index 5, decodes "amp" and leaves "a&b",
    // length 3.
    int32_t out = 0;
    int32_t i = 0;
    while (i < length)
    {
        if (value[i] == '&')
        {
            const void* found = std::memchr(value + i + 1, ';', static_cast<size_t>(length - i - 1));
            if (found)
            {
                const int32_t end = static_cast<int32_t>(static_cast<const char*>(found) - value);
                const uint8_t character = FXmlEntities::decodeReference(value + i + 1, end - i - 1);
                // 0 means not decoded: the "&" is then copied below like an ordinary character.
                if (character != 0)
                {
                    value[out++] = static_cast<char>(character);
                    i = end + 1;
                    continue;
                }
            }
        }
        value[out++] = value[i++];
    }
    return out;
}

}  // namespace

FXmlParser::FXmlParser(FStream* stream) : stream(stream), readBuffer(kReadBufferSize), attributePool(0, 10)
{
    // The parser holds its own reference, given back in the destructor or by setStream().
    if (stream)
        stream->addRef();
    readBuffer.setFillPosition(0);
    // Both containers hold references to their entries: removeLast() gives one up, pop() hands it
    // to the caller. The addRef() and release() calls below rely on this.
    elementStack.setOwnership(CmContainer::kOwned);
    attributePool.setOwnership(CmContainer::kOwned);
}

FXmlParser::~FXmlParser()
{
    if (stream)
        stream->release();
}

void FXmlParser::setStream(FStream* newStream)
{
    // The new stream is referenced before the old one is released, so passing the current stream
    // again cannot destroy it in between.
    if (newStream)
        newStream->addRef();
    if (stream)
        stream->release();
    stream = newStream;
    // Bytes read ahead belong to the old stream and are dropped. The open elements and the line
    // count stay.
    readBuffer.setFillPosition(0);
    readIndex = 0;
    lookahead = 0;
}

// With 2048 bytes loaded from the start and all consumed, a peek moves the stream to 2049; 2049 -
// 2048 + 2048 - 1 gives 2048.
int64_t FXmlParser::getConsumedPosition() const
{
    if (!stream)
        return 0;
    // The stream stands behind the buffered bytes and a held lookahead byte.
    return stream->tell() - static_cast<int64_t>(readBuffer.getFillPosition()) + readIndex - (lookahead ? 1 : 0);
}

// ----- character source ---------------------------------------------------

bool FXmlParser::refill()
{
    uint8_t* data = readBuffer.getData();
    uint32_t filled = 0;
    if (data)
    {
        // The lookahead byte was read from the stream before whatever follows now, so it goes in
        // first.
        if (lookahead)
        {
            data[filled++] = static_cast<uint8_t>(lookahead);
            lookahead = 0;
        }
        if (stream)
        {
            const int64_t count = stream->read(data + filled, static_cast<int64_t>(readBuffer.getSize() - filled));
            if (count > 0)
                filled += static_cast<uint32_t>(count);
        }
    }
    readBuffer.setFillPosition(filled);
    readIndex = 0;
    return filled > 0;
}

char FXmlParser::getChar()
{
    if (readIndex >= readBuffer.getFillPosition() && !refill())
        return 0;
    return static_cast<char>(readBuffer.getData()[readIndex++]);
}

char FXmlParser::peekChar()
{
    if (readIndex < readBuffer.getFillPosition())
        return static_cast<char>(readBuffer.getData()[readIndex]);
    // At the buffer's end only one byte is fetched and held apart. A refill() here would drop the
    // consumed bytes that ungetChar() can still step back over.
    if (!lookahead && stream)
    {
        char c = 0;
        if (stream->read(&c, 1) == 1)
            lookahead = c;
    }
    return lookahead;
}

void FXmlParser::ungetChar(char c)
{
    // Lets callers put back whatever getChar() returned, the end signal included, without a test.
    if (c == 0)
        return;
    // The byte is still in the buffer, so c is not stored. Callers must put back what was just
    // read, last character first.
    if (readIndex > 0)
    {
        --readIndex;
        return;
    }
    // Before the first buffered byte: reload the buffer from the byte before.
    if (!stream)
        return;
    // With the stream at 4096, 2048 bytes loaded and none consumed, the position is 2048 and the
    // byte before it is 2047; the buffer is reloaded from there. This needs a stream that can
    // seek.
    const int64_t position = getConsumedPosition() - 1;
    if (position < 0 || stream->seek(position, 0) != position)
        return;
    // The seek went back before the held byte, which will come from the stream again.
    lookahead = 0;
    refill();
}

void FXmlParser::consumeLinePair(char first)
{
    const char next = getChar();
    if (!((first == '\r' && next == '\n') || (first == '\n' && next == '\r')))
        ungetChar(next);
}

// ----- tokens -------------------------------------------------------------

int32_t FXmlParser::readToken(char* buffer, int64_t& limit, bool tagMode)
{
    // limit goes in as the most characters a token may take and comes out as its length. Fixed
    // delimiters and the terminator are stored without a test against it, so the buffer must be
    // larger than the limit, as kTokenSlack provides in parse().
    buffer[0] = '\0';
    const char c = getChar();
    if (c == 0)
    {
        limit = 0;
        return kEndOfData;
    }
    // Inside a tag blanks always separate the parts; keeping them applies to
    // content only.
    if (isBlank(c) && (tagMode || !(options & kKeepBlanks)))
    {
        const int64_t max = limit;
        int64_t n = 0;
        char next = c;
        while (isBlank(next))
        {
            if (n < max)
                buffer[n++] = next;
            next = getChar();
        }
        ungetChar(next);
        buffer[n] = '\0';
        limit = n;
        return kBlanks;
    }
    if (isLineEnd(c))
    {
        int64_t n = 0;
        buffer[n++] = c;
        const char next = getChar();
        if ((c == '\r' && next == '\n') || (c == '\n' && next == '\r'))
            buffer[n++] = next;
        else
            ungetChar(next);
        buffer[n] = '\0';
        limit = n;
        ++line;
        return kLineBreak;
    }
    if (tagMode)
        return readTagToken(c, buffer, limit);
    if (c == '<')
        return readMarkupToken(buffer, limit);
    return readTextToken(c, buffer, limit);
}

int32_t FXmlParser::readTagToken(char first, char* buffer, int64_t& limit)
{
    const int64_t max = limit;
    int64_t n = 0;
    auto finish = [&](int32_t kind)
    {
        buffer[n] = '\0';
        limit = n;
        return kind;
    };

    if (first == '/' || first == '?')
    {
        const char next = getChar();
        if (next == 0)
            return finish(kEndOfData);
        if (next != '>')
            return finish(kMalformed);
        buffer[n++] = first;
        buffer[n++] = '>';
        return finish(first == '/' ? kEmptyTagClose : kInstructionClose);
    }
    if (first == '>')
    {
        buffer[n++] = '>';
        return finish(kTagClose);
    }

    // Attribute: everything up to and including the next "=", then the
    // value with its quotes.
    buffer[n++] = first;
    // White space before the "=" is stored, that after it is skipped: a = "x" becomes the token a
    // ="x". parseAttribute() allows for both.
    char c = first;
    while (c != '=')
    {
        c = getChar();
        if (c == 0)
            return finish(kEndOfData);
        if (n >= max)
            return finish(kMalformed);
        buffer[n++] = c;
    }
    do
        c = getChar();
    while (isTagSpace(c));
    if (c == 0)
        return finish(kEndOfData);
    if (c != '"' && c != '\'')
        return finish(kMalformed);
    const char quote = c;
    if (n >= max)
        return finish(kMalformed);
    buffer[n++] = quote;
    do
    {
        c = getChar();
        if (c == 0)
            return finish(kEndOfData);
        if (n >= max)
            return finish(kMalformed);
        buffer[n++] = c;
    } while (c != quote);
    return finish(kAttribute);
}

int32_t FXmlParser::readMarkupToken(char* buffer, int64_t& limit)
{
    const int64_t max = limit;
    int64_t n = 0;
    auto finish = [&](int32_t kind)
    {
        buffer[n] = '\0';
        limit = n;
        return kind;
    };
    buffer[n++] = '<';

    const char kind = peekChar();
    if (kind == '/')
    {
        buffer[n++] = getChar();
        char c = 0;
        do
        {
            c = getChar();
            if (c == 0)
                return finish(kEndOfData);
            if (isTagSpace(c) || n >= max)
                return finish(kMalformed);
            buffer[n++] = c;
        } while (c != '>');
        return finish(kEndTag);
    }
    if (kind == '!')
    {
        buffer[n++] = getChar();
        // next is still unread and is included in the counts: "--" is 2, "DOCTYPE" and "[CDATA["
        // are 7. Any other character keeps kMalformed and reads nothing more.
        const char next = peekChar();
        int32_t count = 0;
        int32_t result = kMalformed;
        if (next == '-')
        {
            count = 2;
            result = kCommentStart;
        }
        else if (next == 'D' || next == 'd')
        {
            count = 7;
            result = kDoctypeStart;
        }
        else if (next == '[')
        {
            count = 7;
            result = kCDataStart;
        }
        // The characters after "<!" are taken as they come; a cut-off opener
        // still starts its construct, whose reader then meets the end of the
        // data and reports it.
        for (int32_t i = 0; i < count; ++i)
        {
            const char c = getChar();
            if (c != 0)
                buffer[n++] = c;
        }
        return finish(result);
    }

    // Start tag or processing instruction: the name runs up to white space
    // (or, for a tag, "/" or ">"), which is left for the next token.
    const bool instruction = kind == '?';
    if (instruction)
        buffer[n++] = getChar();
    for (;;)
    {
        const char c = getChar();
        // The data ended within the name. The token is still returned; handleStartTag() or
        // skipInstruction() then meets the end and sets the error.
        if (c == 0)
            break;
        if (isTagSpace(c) || (!instruction && (c == '/' || c == '>')))
        {
            // Put back so that the tag-mode reader sees "/>" or ">" whole.
            ungetChar(c);
            break;
        }
        if (n >= max)
            return finish(kMalformed);
        buffer[n++] = c;
    }
    return finish(instruction ? kInstructionStart : kStartTag);
}

// Text inside an element runs to that element's own end tag or to the limit; other markup stays
// text. With "a" open, "x<b>y</b></a>" gives the token "x<b>y</b>". Outside any element the first
// "<" ends it.
int32_t FXmlParser::readTextToken(char first, char* buffer, int64_t& limit)
{
    const int64_t max = limit;
    int64_t n = 0;
    const CmString* element = static_cast<const CmString*>(elementStack.top());
    const char* name = textOf(element);
    const int32_t nameLength = static_cast<int32_t>(std::strlen(name));

    char c = first;
    while (n < max)
    {
        if (c == 0)
        {
            // Text cut off by the end of the data is not delivered.
            buffer[0] = '\0';
            limit = 0;
            return kEndOfData;
        }
        if (c != '<')
        {
            buffer[n++] = c;
        }
        else if (!element)
        {
            ungetChar(c);
            break;
        }
        else
        {
            // Look for "</" and the innermost element's name; only as many
            // characters as the name has are compared. matched counts the
            // characters that agreed: the "/", then those of the name.
            int32_t matched = 0;
            char next = getChar();
            if (next == '/')
            {
                matched = 1;
                while (matched <= nameLength)
                {
                    next = getChar();
                    if (next != name[matched - 1])
                        break;
                    ++matched;
                }
            }
            // The agreed characters need not be saved: index 0 is the "/", index i the name's
            // character i - 1.
            auto aheadChar = [name](int32_t index) { return index == 0 ? '/' : name[index - 1]; };
            if (matched == nameLength + 1)
            {
                // Put back last character first, because ungetChar() moves one byte back each
                // time. The end tag is then read as a token of its own.
                for (int32_t i = matched - 1; i >= 0; --i)
                    ungetChar(aheadChar(i));
                ungetChar(c);
                break;
            }
            // Not the end tag: the "<" and the characters that agreed are
            // text; the one that differed is read again, since it may start
            // the end tag itself. What does not fit into the token is read
            // again as well.
            ungetChar(next);
            buffer[n++] = c;
            int32_t taken = 0;
            while (taken < matched && n < max)
                buffer[n++] = aheadChar(taken++);
            for (int32_t i = matched - 1; i >= taken; --i)
                ungetChar(aheadChar(i));
        }
        // Tested before the next read, so no character is consumed that the token cannot hold.
        if (n >= max)
            break;
        c = getChar();
    }
    buffer[n] = '\0';
    limit = n;
    return kText;
}

// ----- parse loop ---------------------------------------------------------

bool FXmlParser::parse(void* userData)
{
    // Cleared on each entry, nested ones included; an error left by a nested call is seen by the
    // outer loop.
    error = kNoError;
    // A hook that calls parse() from startElement() enters with its element on the stack, say at
    // depth 3, and gets control back when the end tag brings the depth to 2. At the top level
    // entryDepth is 0, and the target -1 is never reached.
    const int32_t entryDepth = elementStack.getCount();
    char token[kTokenLimit + kTokenSlack];
    while (error == kNoError)
    {
        int64_t length = kTokenLimit;
        switch (readToken(token, length, false))
        {
            case kEndOfData:
                return error == kNoError;
            case kStartTag:
                handleStartTag(token, userData);
                break;
            case kEndTag:
                handleEndTag(token, userData);
                if (error == kNoError)
                {
                    const int32_t depth = elementStack.getCount();
                    if (((options & kStopAtRootEnd) && depth == 0) || depth == entryDepth - 1)
                        return true;
                }
                break;
            case kText:
                handleText(token, static_cast<int32_t>(length), userData);
                break;
            // Line breaks between tags are dropped even with kKeepBlanks, which only turns blanks
            // into text.
            case kLineBreak:
            case kBlanks:
                break;
            case kInstructionStart:
                if (error == kNoError)
                    skipInstruction(token);
                break;
            case kCommentStart:
                // An unreported comment is scanned all the same, to find its end.
                scanComment((options & kReportComments) != 0, userData);
                break;
            case kCDataStart:
                skipCData();
                break;
            case kDoctypeStart:
                skipDoctype();
                break;
            default:
                error = kMalformedData;
                return false;
        }
    }
    return error == kNoError;
}

void FXmlParser::handleStartTag(char* token, void* userData)
{
    if (error != kNoError)
        return;
    // The name is kept in its own object: the token buffer (the caller's) is
    // reused for the tag's attributes, and a hook that re-enters parse() lets the nested
    // call pop the name from the stack.
    CmString* name = new CmString(token + 1);
    CmArray attributes(0, 10);  // pool objects, handed back below
    bool isEmpty = false;
    bool closed = false;
    while (!closed && error == kNoError)
    {
        int64_t length = kTokenLimit;
        switch (readToken(token, length, true))
        {
            case kBlanks:
            case kLineBreak:
                break;
            case kAttribute:
                if (!parseAttribute(token, attributes))
                    error = kMalformedData;
                break;
            case kEmptyTagClose:
                isEmpty = true;
                closed = true;
                break;
            case kTagClose:
                closed = true;
                break;
            default:
                error = kMalformedData;
                break;
        }
    }

    if (error == kNoError)
    {
        // An empty element never enters the stack and gets no endElement() call; isEmpty tells the
        // hook. A hook must not call parse() for it, since that would read on in the parent.
        if (!isEmpty)
        {
            name->addRef();  // the stack's reference
            // Pushed before the hook runs, so that a nested parse() and getCurrentElementText()
            // find this element on top.
            elementStack.push(name);
        }
        // An error the hook has set itself is kept rather than replaced by kRefused.
        if (!startElement(textOf(name), attributes, isEmpty, userData) && error == kNoError)
            error = kRefused;
    }
    name->release();

    // Also reached after an error, so the attributes read so far return to the pool. This waits
    // until the hook is done, because a nested parse() takes its attributes from the same pool.
    for (int32_t i = 0; i < attributes.getCount(); ++i)
        attributePool.add(attributes.at(i));
    attributes.removeAll();
}

bool FXmlParser::parseAttribute(char* token, CmArray& attributes)
{
    char* p = token;
    const char* name = p;
    while (*p && !isTagSpace(*p) && *p != '=')
        ++p;
    const int32_t nameLength = static_cast<int32_t>(p - name);
    if (nameLength >= kMaxNameLength)
        return false;
    while (isTagSpace(*p))
        ++p;
    if (*p != '=')
        return false;
    ++p;
    while (isTagSpace(*p))
        ++p;
    const char quote = *p;
    if (quote != '"' && quote != '\'')
        return false;
    char* value = ++p;
    while (*p && *p != quote)
        ++p;
    int32_t valueLength = static_cast<int32_t>(p - value);
    // Checked on the written form, before references shrink it: "&amp;" counts as five.
    if (valueLength >= kMaxValueLength)
        return false;
    valueLength = decodeValueReferences(value, valueLength);

    FXmlAttribute* attribute = static_cast<FXmlAttribute*>(attributePool.last());
    if (attribute)
    {
        attribute->addRef();  // kept when the pool lets go of it
        attributePool.removeLast();
    }
    else
    {
        attribute = new FXmlAttribute;
    }
    // Neither text is terminated at its end inside the token, so the lengths are needed.
    attribute->setName(name, nameLength);
    attribute->setValue(value, valueLength);
    if (!attributes.add(attribute))
    {
        // No container holds the attribute at this point, so its one reference is dropped here.
        attribute->release();
        return false;
    }
    return true;
}

void FXmlParser::handleEndTag(const char* token, void* userData)
{
    // pop() hands over the stack's reference, released at the end; text points into name and must
    // not be used after that. The element is already off the stack when endElement() runs, so the
    // current element is then its parent.
    CmString* name = static_cast<CmString*>(elementStack.pop());
    if (!name)
    {
        error = kMalformedData;
        return;
    }
    const char* text = textOf(name);
    if (std::strncmp(token + 2, text, std::strlen(text)) != 0)
        error = kMalformedData;
    else if (!endElement(text, userData) && error == kNoError)
        error = kRefused;
    name->release();
}

void FXmlParser::handleText(const char* token, int32_t length, void* userData)
{
    // Delivers one run of text in pieces. If readTextToken() stopped at its limit, the loop reads
    // on; if it stopped before an end tag, the loop meets "<" and "/" and ends at once.
    characters(token, length, userData);
    char chunk[kTokenLimit];
    int32_t count = 0;
    while (error == kNoError)
    {
        const char c = getChar();
        if (c == 0)
        {
            error = kUnexpectedEnd;
            return;
        }
        if (c == '<')
        {
            const char next = getChar();
            // Only a "<" that can open markup ends the run; in "a < b" a blank follows it and it
            // stays text.
            if (next == '/' || next == '?' || next == '!' || next == '_' || isAsciiLetter(next))
            {
                ungetChar(next);
                ungetChar(c);
                break;
            }
            ungetChar(next);
        }
        chunk[count++] = c;
        // chunk has no room for a terminator, so hooks must go by the length.
        if (count == kTokenLimit)
        {
            characters(chunk, count, userData);
            count = 0;
        }
    }
    if (error != kNoError)
        return;
    // After the rest comes one call with length 0, which tells the hook that the run is complete.
    // An error skips both.
    if (count > 0)
        characters(chunk, count, userData);
    characters(chunk, 0, userData);
}

void FXmlParser::skipInstruction(char* token)
{
    for (;;)
    {
        int64_t length = kTokenLimit;
        // Tag mode fits because the rest of <?xml version="1.0"?> reads as blanks, an attribute
        // and "?>". The attributes are dropped, so an encoding named there has no effect.
        const int32_t kind = readToken(token, length, true);
        if (kind == kInstructionClose)
            return;
        if (kind != kBlanks && kind != kAttribute)
        {
            error = kMalformedData;
            return;
        }
    }
}

void FXmlParser::scanComment(bool collect, void* userData)
{
    // Pieces of a long comment go out when this many characters are held.
    constexpr int32_t kPieceSize = 4094;
    char text[kPieceSize + 1];
    int32_t count = 0;
    auto keep = [&](char c)
    {
        if (!collect)
            return;
        text[count++] = c;
        if (count == kPieceSize)
        {
            text[count] = '\0';
            comment(text, userData, false);
            count = 0;
        }
    };

    // Nested comments are counted, so the "-->" of an inner one does not end the outer.
    // "<!--a<!--b-->c-->" reaches the hook as "abc".
    int32_t depth = 0;
    // The last "-" of a nested "<!--" is read again as an ordinary character,
    // but it belongs to the opener and is not part of the text.
    bool openerDash = false;
    for (;;)
    {
        const char c = getChar();
        const bool reread = openerDash;
        openerDash = false;
        if (c == 0)
        {
            error = kUnexpectedEnd;
            return;
        }
        if (isLineEnd(c))
        {
            consumeLinePair(c);
            ++line;
            keep(c);
        }
        else if (c == '-')
        {
            const char second = getChar();
            if (second == '-')
            {
                const char third = getChar();
                if (third == '>')
                {
                    if (depth == 0)
                    {
                        if (count > 0)
                        {
                            text[count] = '\0';
                            comment(text, userData, true);
                        }
                        return;
                    }
                    --depth;
                    continue;
                }
                ungetChar(third);
            }
            // Only one "-" is settled per pass. In "a--->" the first dash is kept; the other two
            // are read again and close the comment with the ">", leaving "a-".
            ungetChar(second);
            if (!reread)
                keep('-');
        }
        else if (c == '<')
        {
            const char opener[3] = {'!', '-', '-'};
            int32_t matched = 0;
            char next = 0;
            while (matched < 3)
            {
                next = getChar();
                if (next != opener[matched])
                    break;
                ++matched;
            }
            if (matched == 3)
            {
                ++depth;
                // Reading the last dash again lets a nested "<!--->" close at once; openerDash
                // keeps that dash out of the text.
                ungetChar('-');
                openerDash = true;
                continue;
            }
            ungetChar(next);
            keep('<');
            for (int32_t i = 0; i < matched; ++i)
                keep(opener[i]);
        }
        else
        {
            keep(c);
        }
    }
}

void FXmlParser::skipCData()
{
    for (;;)
    {
        const char c = getChar();
        if (c == 0)
        {
            error = kUnexpectedEnd;
            return;
        }
        if (isLineEnd(c))
        {
            consumeLinePair(c);
            ++line;
        }
        else if (c == ']')
        {
            // In "]]]>" the first "]" is followed by "]]", so both go back and the next pass finds
            // the end.
            const char second = getChar();
            if (second == ']')
            {
                const char third = getChar();
                if (third == '>')
                    return;
                ungetChar(third);
            }
            ungetChar(second);
        }
    }
}

void FXmlParser::skipDoctype()
{
    // A ">" ends the declaration only outside quotes and outside the "[...]" part, so in
    // "<!DOCTYPE a [<!ELEMENT b ANY>]>" the last one does. Quotes are tested first, which makes
    // brackets inside them plain characters.
    bool quoted = false;
    bool subset = false;
    for (;;)
    {
        const char c = getChar();
        if (c == 0)
        {
            error = kUnexpectedEnd;
            return;
        }
        if (isLineEnd(c))
        {
            consumeLinePair(c);
            ++line;
        }
        else if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '[')
            subset = true;
        else if (c == ']')
            subset = false;
        else if (c == '>' && !subset)
            return;
    }
}

// ----- hooks and queries ----------------------------------------------------

bool FXmlParser::startElement(const char*, const CmArray&, bool, void*)
{
    // The base accepts each tag; an override that returns false ends the parse with kRefused.
    return true;
}

bool FXmlParser::endElement(const char*, void*)
{
    return true;
}

void FXmlParser::characters(const char*, int32_t, void*) {}

void FXmlParser::comment(const char*, void*, bool) {}

const char* FXmlParser::getErrorText() const
{
    switch (error)
    {
        case kMalformedData:
            return "Xml data malformed!";
        case kRefused:
            return "Unexpected tag or invalid attributes!";
        case kUnexpectedEnd:
            return "Unexpected end of file!";
        case kMissingAttributes:
            return "Not enough actual attributes in tag!";
        case kUnexpectedTag:
            return "Unexpected Tag!";
        default:
            return "";
    }
}

FTypes::String FXmlParser::getErrorLine() const
{
    FTypes::String text;
    text.printf("Line %d", line + 1);
    return text;
}

FTypes::String FXmlParser::getCurrentElementName() const
{
    return FTypes::String(getCurrentElementText());
}

const char* FXmlParser::getCurrentElementText() const
{
    return textOf(static_cast<const CmString*>(elementStack.top()));
}

// Strips blanks at line starts, reduces line ends and, with option 0x2, decodes references. Each
// step writes no more than it reads, so output needs at most length characters; it gets no
// terminator.
int32_t FXmlParser::normalizeText(int32_t options, char* output, const char* text, int32_t length)
{
    if (!output || !text || length <= 0)
        return 0;
    int32_t out = 0;
    int32_t i = 0;
    bool lineStart = true;
    while (i < length)
    {
        const char c = text[i];
        if (lineStart && isBlank(c))
        {
            ++i;
            continue;
        }
        if (isLineEnd(c))
        {
            ++i;
            // Two line-end characters in a row become one, whichever they are. With option 0x1,
            // "a", CR, LF, two blanks and "b" come out as "a b".
            if (i < length && isLineEnd(text[i]))
                ++i;
            output[out++] = (options & 0x1) ? ' ' : '\n';
            lineStart = true;
            continue;
        }
        lineStart = false;
        if (c == '&' && (options & 0x2))
        {
            // At most 10 characters, none of them white space, then ";".
            int32_t end = -1;
            for (int32_t j = i + 1; j < length && j <= i + 11; ++j)
            {
                if (text[j] == ';')
                {
                    end = j;
                    break;
                }
                if (isSpaceChar(text[j]))
                    break;
            }
            if (end >= 0)
            {
                const uint8_t character = FXmlEntities::decodeReference(text + i + 1, end - i - 1);
                // "&;" has nothing to decode and gives 0, so it is copied as written.
                if (character != 0)
                {
                    output[out++] = static_cast<char>(character);
                    i = end + 1;
                    continue;
                }
            }
        }
        output[out++] = c;
        ++i;
    }
    return out;
}

// ----- file type ----------------------------------------------------------

const FFileType& FXmlParser::getXmlFileType()
{
    // Built at the first call and kept for the whole run, since the registry is given its address.
    static const FFileType type("XML File", nullptr, "xml", "xml", "text/xml");
    return type;
}

bool FXmlParser::registerFileType()
{
    // Start-up runs on the loading thread alone; no lock is needed.
    static bool registered = false;
    if (!registered)
    {
        registered = true;
        FFileType::registerFileType(&getXmlFileType());
    }
    return true;
}
