/*
 * Reads a stream with one character of lookahead: advance() pulls the next byte into current, and
 * the readers test current before they consume it. Zero doubles as the end mark, so the reading
 * loops stop at a zero byte just as they do at the end of the stream. Characters are collected in
 * a local std::string and handed to the result in one call, not one by one.
 */
#include "base/text/fparser.h"

#include <cstring>
#include <string>

#include "base/streams/fstreamer.h"

namespace
{

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

}  // namespace

FParser::FParser(FStreamer* stream) : whitespace(" \t"), stream(stream)
{
    if (stream)
        advance();
}

void FParser::setStream(FStreamer* newStream)
{
    stream = newStream;
    restart();
}

void FParser::restart()
{
    // Cleared before the test, so a parser left without a stream reads as being at its end.
    current = 0;
    if (!stream)
        return;
    stream->seek(0, 0);
    advance();
}

void FParser::advance()
{
    char c = 0;
    if (!stream || !stream->readChar(c))
        c = 0;
    current = c;
}

bool FParser::accept(char c)
{
    if (c != current)
        return false;
    advance();
    return true;
}

bool FParser::isWhitespace(char c) const
{
    // Mode 1 compares exactly, whatever the program-wide case flag says.
    return c != 0 && whitespace.findChar(c, 1) >= 0;
}

bool FParser::isIdentifierChar(char c) const
{
    return isAsciiLetterOrDigit(c) || (c != 0 && identifierChars.findChar(c, 1) >= 0);
}

bool FParser::splitAssignment(const char* text, FTypes::String& key, FTypes::String& value)
{
    const char* equals = text ? std::strchr(text, '=') : nullptr;
    if (!equals)
    {
        key.assignCString(text);
        return false;
    }
    // The split is at the first "=": "a=b=c" gives the key "a" and the value "b=c".
    key.assignCString(text, static_cast<int32_t>(equals - text));
    value.assignCString(equals + 1);
    return true;
}

bool FParser::readIdentifier(FString& out)
{
    if (!isIdentifierChar(current))
        return false;
    std::string text;
    while (isIdentifierChar(current))
    {
        text.push_back(current);
        advance();
    }
    out.assignCString(text.c_str());
    return true;
}

int32_t FParser::readChars(FString& out, int32_t count)
{
    std::string text;
    while (static_cast<int32_t>(text.size()) < count && current != 0)
    {
        text.push_back(current);
        advance();
    }
    if (!text.empty())
        out.appendCString(text.c_str());
    return static_cast<int32_t>(text.size());
}

void FParser::skipWhitespace()
{
    while (isWhitespace(current))
        advance();
}

bool FParser::skipLine()
{
    while (current != 0 && !isLineEnd(current))
        advance();
    if (current == 0)
        return false;
    advance();
    return true;
}

bool FParser::readLine(FString& out)
{
    std::string text;
    while (current != 0 && !isLineEnd(current))
    {
        text.push_back(current);
        advance();
    }
    out.assignCString(text.c_str());
    if (current == 0)
        return !text.empty();
    advance();
    return true;
}

bool FParser::readToken(FString& out, bool skipTrailingBlanks)
{
    std::string text;
    // Leading blanks are not skipped: starting on one gives an empty token and false. Line ends
    // are not in the default blank set, so a token can run across lines.
    while (current != 0 && !isWhitespace(current))
    {
        text.push_back(current);
        advance();
    }
    out.assignCString(text.c_str());
    if (skipTrailingBlanks)
        skipWhitespace();
    return !text.empty();
}

bool FParser::readUntil(const char* delimiter, FString& out)
{
    const size_t length = delimiter ? std::strlen(delimiter) : 0;
    std::string text;
    for (;;)
    {
        // Tested before the end check, so a delimiter formed by the last characters of the stream
        // is still found. With "--" and the input "a---b", the match comes after "a--": out is "a"
        // and current is the third "-".
        if (text.size() >= length && text.compare(text.size() - length, length, delimiter ? delimiter : "") == 0)
        {
            text.resize(text.size() - length);
            out.assignCString(text.c_str());
            return true;
        }
        if (current == 0)
        {
            out.assignCString(text.c_str());
            return false;
        }
        text.push_back(current);
        advance();
    }
}
