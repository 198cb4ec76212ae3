/*
 * Cuts a text into tokens one call at a time, with a delimiter set that may change between calls.
 * The cursor points into the object's own source text and position counts the bytes passed, so
 * both return to the start whenever source is replaced.
 */
#include "base/text/cmtokens.h"

#include <cstring>

CM_DEFINE_CLASS(CmTokens, CmObject)

namespace
{

// Gives the cursor a readable terminator when source is empty.
const char kEmptyText[] = "";

}  // namespace

CmTokens::CmTokens(const char* text) : source(text), cursor(start()) {}

// The copy keeps the last token and delimiter but scans from the beginning, since other's cursor
// points into other's text.
CmTokens::CmTokens(const CmTokens& other)
    : CmObject(other), source(other.source), cursor(start()), token(other.token), lastDelimiter(other.lastDelimiter)
{
}

CmTokens& CmTokens::assign(const CmTokens& other)
{
    // Self-assignment returns early and so keeps the scan position.
    if (&other == this)
        return *this;
    CmObject::assign(other);
    source = other.source;
    cursor = start();
    position = 0;
    token = other.token;
    lastDelimiter = other.lastDelimiter;
    return *this;
}

const char* CmTokens::start() const
{
    return source.isEmpty() ? kEmptyText : source.text();
}

const char* CmTokens::reset()
{
    cursor = start();
    position = 0;
    return cursor;
}

// Skips leading delimiters, so tokens are not empty, and stops on the ending delimiter. "a,,b"
// with "," gives "a" at position 1, then "b" at position 4, then "". The next call rewrites token,
// whose text is returned.
const char* CmTokens::nextToken(const char* delimiters)
{
    if (!delimiters)
        delimiters = kEmptyText;
    if (*cursor == '\0')
    {
        token.resize(0);
        lastDelimiter = 0;
        return kEmptyText;
    }
    const size_t skipped = std::strspn(cursor, delimiters);
    cursor += skipped;
    position += static_cast<int32_t>(skipped);
    if (*cursor == '\0')
    {
        // The delimiter that ended the previous token stays the last one.
        token.resize(0);
        return kEmptyText;
    }
    size_t n;
    if (const char* end = std::strpbrk(cursor, delimiters))
    {
        n = static_cast<size_t>(end - cursor);
        lastDelimiter = *end;
    }
    else
    {
        n = std::strlen(cursor);
        lastDelimiter = 0;
    }
    token.assignCString(cursor, static_cast<int32_t>(n));
    cursor += n;
    position += static_cast<int32_t>(n);
    return token.text();
}

const CmTokens* CmTokens::asTokens(const CmObject& object)
{
    if (!object.isKindOf("CmTokens"))
        return nullptr;
    return dynamic_cast<const CmTokens*>(&object);
}

bool CmTokens::isEqual(const CmObject& other) const
{
    if (const CmTokens* tokens = asTokens(other))
        return source.isEqual(tokens->source);
    return CmObject::isEqual(other);
}

int32_t CmTokens::compare(const CmObject& other) const
{
    if (const CmTokens* tokens = asTokens(other))
        return source.compare(tokens->source);
    return CmObject::compare(other);
}
