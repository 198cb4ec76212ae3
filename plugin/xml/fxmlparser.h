#pragma once
// FxmlParser: a small tokenizer for XML held in memory. It splits the text
// into start tags with their attributes, end tags, text, comments and
// processing instructions, replaces character references, and calls a
// virtual handler for each; the subclass decides what the elements mean.
// The text is neither copied nor changed, and nothing is allocated: names,
// values and text live in a 4096-byte area on the stack of the running
// parseContent call, so each open element costs one area.
//
// Use: construct on the text and call parseContent (null). onStartTag gets
// the element's name, whether it was empty (closed with "/>"), and the
// attributes as two parallel arrays (valid during the call only). To read a
// non-empty element's content the handler calls parseContent with the
// element's name, which returns at the matching end tag. onText gets each
// text with references replaced; a text keeps its leading white space, and
// white space alone between tags is never reported. Texts longer than the
// area arrive in pieces of at most kTextPieceSize characters.
//
// An error stores one fixed text (getErrorText) and ends the parse;
// "<!DOCTYPE" and CDATA sections are not supported. A handler answering
// false also ends it.

#include <cstdint>

class FxmlParser
{
public:
    static constexpr int32_t kAreaSize = 4096;
    static constexpr int32_t kMaxAttributes = 64;
    static constexpr int32_t kTextPieceSize = kAreaSize - 4;

    // length 0 with a text: the text runs to its terminator.
    FxmlParser(const char* text, int32_t length);
    FxmlParser(const FxmlParser&) = delete;
    FxmlParser& operator=(const FxmlParser&) = delete;
    virtual ~FxmlParser();

    // False stops the parse.
    virtual bool onText(const char* text) = 0;
    // The answers of these two are not used.
    virtual bool onProcessingInstruction(const char* text);
    virtual bool onComment(const char* text);
    // False stops the parse.
    virtual bool onStartTag(const char* name, bool isEmpty, int32_t count, const char* const* names,
                            const char* const* values) = 0;
    // Reads text up to '<', "]]>" or the end into buffer; the position
    // behind its terminator, or null on an error.
    virtual char* readText(char* buffer, char* bufferEnd);
    // Reads a quoted attribute value into buffer; the position behind its
    // terminator, or null on an error.
    virtual char* readAttributeValue(char* buffer, char* bufferEnd);
    virtual void nextChar();

    // Parses until the end of the text (expectedEndTag null: true) or the
    // end tag named expectedEndTag (true); false on an error, at an end of
    // the text that comes too early, or when a handler stops the parse.
    bool parseContent(const char* expectedEndTag);
    // Reads a name into buffer; the position behind its terminator, or null.
    char* readName(char* buffer, char* bufferEnd);
    // Appends one character, or the character a reference stands for, at
    // position and moves position on; false for a broken reference.
    bool readCharOrEntity(char*& position);
    // Letters, digits, '-', '.', ':', '_' and bytes from 0x80 on.
    static bool isNameChar(int32_t character);
    // Over tab, line feed, carriage return and space.
    void skipWhitespace();

    // The last error, null while there was none.
    const char* getErrorText() const { return errorText; }
    // The line (from 1) of the place the parse reached: after an error, where
    // it stopped. Each line feed, carriage return and line feed, or lone
    // carriage return ends a line.
    int32_t getLine() const;

protected:
    const char* start;
    const char* end;
    const char* cursor;
    const char* errorText = nullptr;
    // The byte at the cursor as a signed character; 0 at and after the end.
    int32_t current;

private:
    // The byte offset bytes after the cursor, 0 beyond the end.
    int32_t peek(int32_t offset) const;
    // Copies characters into area up to the closing sequence; false with
    // tooLong or notClosed as the error.
    bool readUntil(const char* closing, char* area, const char* tooLong, const char* notClosed);
    bool parseStartTag(char* area);
};
