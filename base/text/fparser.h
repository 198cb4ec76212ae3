#pragma once
// FParser: a small character reader over any stream, through its typed
// streamer. It holds one current character (0 once the stream is exhausted,
// or at a zero byte) and reads identifiers, tokens, lines and text up to a
// delimiter. Each operation leaves the current character on the first one it
// did not consume. The stream is not owned.
//
// Letters and digits are those of the "C" locale; the blank set is " \t" and
// the set of extra identifier characters empty until a subclass changes them.

#include <cstdint>

#include "base/text/fstring.h"

class FStreamer;

class FParser
{
public:
    // With a stream, its first character (from the stream's position) is
    // read at once.
    explicit FParser(FStreamer* stream = nullptr);
    virtual ~FParser() = default;

    // Makes it the stream, sets its position to 0 and reads the first
    // character.
    void setStream(FStreamer* stream);
    // Sets the stream's position to 0 and reads the first character again.
    void restart();

    char getCurrent() const { return current; }

    // Consumes the current character when it equals c (true), else false and
    // nothing is read. At the end, accept(0) is true and the current
    // character stays 0.
    bool accept(char c);
    // Membership in the blank set (never for 0).
    bool isWhitespace(char c) const;
    // A letter or digit, or a member of the extra identifier set (never 0).
    bool isIdentifierChar(char c) const;
    // key = the text before the first "=", value = the text after it. False
    // when there is no "=" (key then holds the whole text, value unchanged).
    static bool splitAssignment(const char* text, FTypes::String& key, FTypes::String& value);

    // False, nothing read, when the current character is no identifier
    // character; otherwise out = the run of identifier characters; true.
    virtual bool readIdentifier(FString& out);
    // Appends up to count characters from the current one on to out,
    // stopping at the end; returns the number appended.
    int32_t readChars(FString& out, int32_t count);
    // Advances while the current character is blank.
    void skipWhitespace();
    // Advances past the next "\n" or "\r" (one character); false when the
    // stream ends first.
    bool skipLine();
    // out = the characters up to the next "\n" or "\r", which is consumed;
    // true. When the stream ends first, true only for a non-empty line.
    // "\r\n" counts as two line ends.
    bool readLine(FString& out);
    // out = the characters up to the next blank or the end; with
    // skipTrailingBlanks the blanks after it are skipped too. True when out
    // is not empty.
    bool readToken(FString& out, bool skipTrailingBlanks);
    // out = the characters read until they end with the delimiter, which is
    // consumed and removed from out; true. When the stream ends first: false,
    // out holding everything read. A null or empty delimiter is found at once.
    bool readUntil(const char* delimiter, FString& out);

protected:
    // Reads the next character into current (0 when no byte could be read).
    void advance();

    FString whitespace;
    FString identifierChars;
    FStreamer* stream = nullptr;
    char current = 0;
};
