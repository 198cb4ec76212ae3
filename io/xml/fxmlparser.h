#pragma once
// FXmlParser: the one streaming XML reader of the system. It pulls bytes from
// an FStream in blocks of 2048 with one character of pushback, splits them
// into tokens and calls the hooks below, which subclasses override.
//
// The reader is tolerant on purpose, and the system's files rely on it:
// - An element's text is taken raw up to the element's own end tag, so child
//   tags that follow text reach characters() as part of the parent's text;
//   entity references in element text are not decoded (normalizeText can).
// - An end tag closes the innermost element when it matches over that
//   element's name length ("</ab>" closes "a").
// - Comments nest; CDATA sections and DOCTYPE declarations are skipped;
//   processing instructions are read and dropped.
// - Open elements at the end of the data are no error; a zero byte ends the
//   data; text after the last tag is not delivered.
//
// A startElement hook may call parse() again for a non-empty element: that
// call consumes the element's content and returns right after its end tag.
// This re-entry is the only recursion; readers that re-enter per element
// bound their own depth.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/queues/cmstack.h"
#include "base/streams/cmbuffer.h"
#include "base/text/ftypesstring.h"

class FFileType;
class FStream;

class FXmlParser
{
public:
    // Token kinds of readToken.
    enum TokenKind : int32_t
    {
        kEndOfData = 0,
        kMalformed = 1,
        kStartTag = 2,       // "<" and the name
        kEndTag = 3,         // "</", the name and ">"
        kEmptyTagClose = 4,  // "/>"
        kAttribute = 5,      // name part with "=", then the quoted value
        kTagClose = 6,       // ">"
        kText = 7,           // length returned through the limit
        kLineBreak = 8,
        kBlanks = 9,
        kInstructionStart = 10,  // "<?" and the target name
        kInstructionClose = 11,  // "?>"
        kCommentStart = 12,      // "<!" and the next two characters
        kCDataStart = 14,        // "<!" and the next seven characters
        kDoctypeStart = 16,      // "<!" and the next seven characters
    };

    // Error codes; getErrorText gives their texts.
    enum ErrorCode : int32_t
    {
        kNoError = 0,
        kMalformedData = 1,      // "Xml data malformed!"
        kRefused = 2,            // "Unexpected tag or invalid attributes!"
        kUnexpectedEnd = 3,      // "Unexpected end of file!"
        kMissingAttributes = 4,  // reserved for handlers
        kUnexpectedTag = 5,      // reserved for handlers
    };

    // Options bit set.
    enum Option : int32_t
    {
        kReportComments = 0x01,  // comments go to comment(); else skipped
        kKeepBlanks = 0x08,      // blanks in content start text tokens
        kStopAtRootEnd = 0x10,   // parse returns when the stack empties
    };

    static constexpr int32_t kReadBufferSize = 2048;
    // Longest token other than blanks and line breaks, and the size of the
    // text and comment chunks.
    static constexpr int64_t kTokenLimit = 4096;
    // An attribute name must stay below this length, a value below the next.
    static constexpr int32_t kMaxNameLength = 48;
    static constexpr int32_t kMaxValueLength = 2048;

    // Takes a reference on the stream, which may be null.
    explicit FXmlParser(FStream* stream);
    FXmlParser(const FXmlParser&) = delete;
    FXmlParser& operator=(const FXmlParser&) = delete;
    virtual ~FXmlParser();

    // Reads tokens and calls the hooks until the end of the data, an error,
    // or the end tag of the element that was innermost when parse was
    // called. The error code is reset first. True when it is 0 at the end.
    bool parse(void* userData);

    int32_t getError() const { return error; }
    void setError(int32_t code) { error = code; }
    // The text of the error code; "" for 0 and codes above 5.
    const char* getErrorText() const;
    // "Line %d" with the number of line breaks counted so far + 1.
    FTypes::String getErrorLine() const;
    int32_t getLine() const { return line; }
    // The innermost open element's name; empty when none is open.
    FTypes::String getCurrentElementName() const;
    // The same text, valid while that element stays open; "" when none is.
    const char* getCurrentElementText() const;
    int32_t getDepth() const { return elementStack.getCount(); }

    int32_t getOptions() const { return options; }
    void setOptions(int32_t bits) { options = bits; }

    // Normalizes element text into output (room for length characters):
    // blanks and tabs at the start and after each line break are dropped; a
    // CR or LF with one directly following CR or LF becomes one blank
    // (options 0x1) or one LF; with options 0x2, "&" followed by at most 10
    // characters and ";", none of them white space, is decoded like a
    // reference in an attribute value (one that does not decode keeps its
    // "&"). Returns the number of characters written, never above length.
    static int32_t normalizeText(int32_t options, char* output, const char* text, int32_t length);

    // The static record of the "XML File" type ("xml", "text/xml").
    static const FFileType& getXmlFileType();
    // The function of the early start-up hook "FXmlParser": enters the "XML
    // File" type into the known file types the first time it runs (the list
    // would hold a second copy otherwise). True.
    static bool registerFileType();

protected:
    // Hooks. attributes holds the tag's FXmlAttribute objects and is valid
    // only during the call; isEmpty is true for a "/>" tag. A false result
    // of startElement or endElement is a refusal (error 2), unless the hook
    // set an error itself.
    virtual bool startElement(const char* name, const CmArray& attributes, bool isEmpty, void* userData);
    virtual bool endElement(const char* name, void* userData);
    // text is not terminated; a call with length 0 ends an element's text.
    virtual void characters(const char* text, int32_t length, void* userData);
    // text is terminated; isComplete is false for all but the last piece of
    // a long comment. Called only with option 0x01.
    virtual void comment(const char* text, void* userData, bool isComplete);

    // Reads one token into buffer (room for limit + kTokenSlack characters,
    // terminated). limit is 4096 in every call and receives the token's
    // length. tagMode reads the inside of a tag, else content.
    int32_t readToken(char* buffer, int64_t& limit, bool tagMode);

    FStream* getStream() const { return stream; }
    // Releases the current stream and keeps the new one with a reference.
    // The read buffer is emptied.
    void setStream(FStream* newStream);
    // Position of the first byte not yet consumed, in stream terms.
    int64_t getConsumedPosition() const;

    static constexpr int64_t kTokenSlack = 16;

private:
    // Character source: the next byte (0 at the end of the data), the next
    // byte without consuming it, and one step back.
    char getChar();
    char peekChar();
    void ungetChar(char c);
    bool refill();
    // After a CR or LF: consumes the other one of a CR LF or LF CR pair.
    void consumeLinePair(char first);

    int32_t readTextToken(char first, char* buffer, int64_t& limit);
    int32_t readMarkupToken(char* buffer, int64_t& limit);
    int32_t readTagToken(char first, char* buffer, int64_t& limit);

    // token: the start-tag token; its buffer is reused for the attributes.
    void handleStartTag(char* token, void* userData);
    void handleEndTag(const char* token, void* userData);
    void handleText(const char* token, int32_t length, void* userData);
    void skipInstruction(char* token);
    bool parseAttribute(char* token, CmArray& attributes);
    // Skips a comment, or with collect passes its text to comment().
    void scanComment(bool collect, void* userData);
    void skipCData();
    void skipDoctype();

    FStream* stream = nullptr;
    int32_t line = 0;
    uint32_t readIndex = 0;
    char lookahead = 0;
    int32_t error = kNoError;
    CmBuffer readBuffer;    // the fill position counts the valid bytes
    CmStack elementStack;   // CmString names, innermost on top, owned
    CmArray attributePool;  // FXmlAttribute objects kept for reuse, owned
    int32_t options = 0;
};
