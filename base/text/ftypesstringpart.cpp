/*
 * Compares and overwrites a run of characters in place inside a string's buffer, without
 * allocating. Comparisons go through compareRun; assignments cut the count to the run's length and
 * then write through copyOver, which does no clamping of its own. The bytes belong to the owner,
 * so a write changes its text at once.
 */
#include "base/text/ftypesstringpart.h"

#include <algorithm>
#include <cstring>

#include "base/text/asciichars.h"
#include "base/text/ftypesstring.h"

namespace FTypes
{

StringPart::StringPart(String& owner, int32_t position, int32_t length)
    : start(owner.text() ? const_cast<char*>(owner.text()) + position : nullptr), length(length), owner(&owner)
{
}

namespace
{

int32_t compareRun(const char* start, const char* text, int32_t length, int32_t caseMode)
{
    // The cast to size_t below would turn a negative length into a huge count.
    if (length <= 0)
        return 0;
    const char* a = start ? start : "";
    const char* b = text ? text : "";
    const bool ignoreCase = caseMode == 2 || (caseMode == 0 && !String::isCaseSensitive());
    return ignoreCase ? Ascii::caseCompareN(a, b, static_cast<size_t>(length))
                      : std::strncmp(a, b, static_cast<size_t>(length));
}

}  // namespace

int32_t StringPart::compareCString(const char* text, int32_t caseMode) const
{
    return compareRun(start, text, length, caseMode);
}

int32_t StringPart::compareString(const String& string, int32_t caseMode) const
{
    return compareRun(start, string.text(), length, caseMode);
}

int32_t StringPart::comparePart(const StringPart& other, int32_t caseMode) const
{
    return compareRun(start, other.start, length, caseMode);
}

String& StringPart::copyOver(const char* source, int32_t count)
{
    // strncpy's result, written so that a source overlapping the run (another
    // part of the same owner) is read before it is overwritten.
    if (start && source && count > 0)
    {
        const size_t n = static_cast<size_t>(count);
        // Stops at count bytes, so the source needs no terminator within them. Assigning "ab" with
        // length 5 to a run of 5 copies 2 bytes and zeroes 3; with length -1 the count is 2 and
        // nothing is padded.
        const size_t copied = strnlen(source, n);
        std::memmove(start, source, copied);
        std::memset(start + copied, 0, n - copied);
    }
    return *owner;
}

String& StringPart::assignCString(const char* text, int32_t length)
{
    if (!text)
        return *owner;
    const int32_t count = length < 0 ? static_cast<int32_t>(std::strlen(text)) : length;
    return copyOver(text, std::min(count, this->length));
}

String& StringPart::assignString(const String& string, int32_t length)
{
    // A string without buffer acts as "", so an explicit positive length still zeroes the run,
    // while a null C string leaves it unchanged.
    return assignCString(string.text() ? string.text() : "", length);
}

String& StringPart::assignPart(const StringPart& other, int32_t length)
{
    return copyOver(other.start, std::min(length < 0 ? other.length : length, this->length));
}

}  // namespace FTypes
