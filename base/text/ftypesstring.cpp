/*
 * Implements a string kept in one malloc'd, zero-terminated buffer, whose length is counted afresh
 * on each call. A null buffer and an allocated "" are both empty texts. resize() manages the
 * block; most assignments go through assignBytes(), and appends, inserts and range replacements
 * through replaceBytes(). Both copy the source aside first when it lies in the string's own
 * buffer, and both leave the text as it was when memory runs out. Comparisons and searches take a
 * case mode, which ignoresCase() resolves.
 */
#include "base/text/ftypesstring.h"

#include <algorithm>
#include <utility>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "base/text/asciichars.h"
#include "base/text/ftypesstringpart.h"

namespace FTypes
{

namespace
{

// The program-wide flag of case mode 0. Atomic only so that threads reading it
// never race with a writer; callers that change it restore it themselves.
std::atomic<bool> gCaseSensitive{true};

// Mode 2 ignores case, mode 0 does so while the program-wide flag is off, and 1, like other
// values, compares exactly.
bool ignoresCase(int32_t caseMode)
{
    return caseMode == 2 || (caseMode == 0 && !gCaseSensitive.load(std::memory_order_relaxed));
}

int32_t lengthOf(const char* text)
{
    return text ? static_cast<int32_t>(std::strlen(text)) : 0;
}

int32_t compareText(const char* a, const char* b, int32_t caseMode)
{
    return ignoresCase(caseMode) ? Ascii::caseCompare(a, b) : std::strcmp(a, b);
}

int32_t compareTextN(const char* a, const char* b, size_t n, int32_t caseMode)
{
    if (n == 0)
        return 0;
    return ignoresCase(caseMode) ? Ascii::caseCompareN(a, b, n) : std::strncmp(a, b, n);
}

bool sameChar(char a, char b, bool ignoreCase)
{
    if (ignoreCase)
        return Ascii::toUpper(static_cast<unsigned char>(a)) == Ascii::toUpper(static_cast<unsigned char>(b));
    return a == b;
}

// The "C" locale, for number formatting whatever locale the host has set.
locale_t cLocale()
{
    // Created on first use and never freed; the initialisation of a function-local static is
    // thread-safe.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// A malloc'd copy of bytes that would otherwise move or be overwritten while
// the own buffer is resized; owns its block.
class ScratchCopy
{
public:
    // The copy carries no terminator, so it must be used together with its count. The extra byte
    // avoids a request for 0 bytes, and data() is null when malloc failed.
    ScratchCopy(const char* source, int32_t count)
        : copy(static_cast<char*>(std::malloc(static_cast<size_t>(count) + 1)))
    {
        if (copy)
            std::memcpy(copy, source, static_cast<size_t>(count));
    }
    ~ScratchCopy() { std::free(copy); }
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    const char* data() const { return copy; }

private:
    char* copy;
};

// This and the two predicates below tell trimRange() which characters stop the trimming.
bool keepNonSpace(unsigned char c)
{
    return !Ascii::isSpace(c);
}
bool keepAlpha(unsigned char c)
{
    return Ascii::isAlpha(c);
}
bool keepAlnum(unsigned char c)
{
    return Ascii::isAlnum(c);
}

}  // namespace

// ----- construction --------------------------------------------------------

String::String(const char* text, int32_t length)
{
    // A negative length means up to the terminator. A positive one is taken at its word and copies
    // that many bytes, so the source must hold them.
    if (!text || length == 0)
        return;
    assignBytes(text, length < 0 ? lengthOf(text) : length);
}

// A copy of an allocated empty text has no buffer, because assignBytes() frees the block for a
// count of 0.
String::String(const String& other) : String(other.buffer, -1) {}

String::String(const String& other, int32_t length)
{
    if (!other.buffer || length == 0)
        return;
    assignBytes(other.buffer, length < 0 ? other.length() : length);
}

String::String(int32_t count, char c)
{
    if (count > 0)
        replaceBytes(0, 0, nullptr, count, c);
}

String::String(const StringPart& part)
{
    if (!part.start)
        return;
    assignBytes(part.start, part.length < 0 ? lengthOf(part.start) : part.length);
}

String::String(String&& other) noexcept : buffer(other.buffer)
{
    other.buffer = nullptr;
}

String::~String()
{
    resize(0);
}

int32_t String::length() const
{
    return lengthOf(buffer);
}

// ----- storage -------------------------------------------------------------

bool String::resize(int32_t n)
{
    // n counts characters without the terminator, hence the extra byte below. Growing keeps the
    // old text and its terminator; the added room is unset until the caller fills and terminates
    // it. Shrinking cuts the text at n, and 0 frees the block.
    if (n < 0)
        return false;
    if (n == 0)
    {
        std::free(buffer);
        buffer = nullptr;
        return true;
    }
    const size_t bytes = static_cast<size_t>(n) + 1;
    if (buffer)
    {
        const int32_t oldLength = length();
        // A failed realloc leaves the old block valid, so buffer is replaced only after success;
        // otherwise the text would be lost.
        char* grown = static_cast<char*>(std::realloc(buffer, bytes));
        if (!grown)
            return false;
        buffer = grown;
        if (n < oldLength)
            buffer[n] = '\0';
        return true;
    }
    buffer = static_cast<char*>(std::malloc(bytes));
    if (!buffer)
        return false;
    // A fresh block starts as "", so length() can be called on it before the caller has filled it.
    buffer[0] = '\0';
    return true;
}

// Takes ownership of heapText, which must be zero-terminated and come from malloc. The own buffer
// is left alone, and null empties the string.
String& String::adopt(char* heapText)
{
    if (heapText != buffer)
    {
        resize(0);
        buffer = heapText;
    }
    return *this;
}

String& String::takeFrom(String& other)
{
    // Without this test, taking from itself would free the text first and then have nothing to
    // move.
    if (&other != this)
    {
        resize(0);
        buffer = other.buffer;
        other.buffer = nullptr;
    }
    return *this;
}

bool String::ownsPointer(const char* p) const
{
    if (!buffer || !p)
        return false;
    // Compare as integers: relational comparison of unrelated pointers is
    // unspecified.
    const auto at = reinterpret_cast<uintptr_t>(p);
    const auto begin = reinterpret_cast<uintptr_t>(buffer);
    // The terminator counts as inside: a pointer to it would dangle just the same once the buffer
    // moves.
    return at >= begin && at <= begin + static_cast<uintptr_t>(length());
}

// ----- assignment ----------------------------------------------------------

String& String::assignBytes(const char* source, int32_t count)
{
    // The bytes are copied as they are; a zero byte among them ends the text early as far as
    // length() is concerned.
    if (count <= 0)
    {
        resize(0);
        return *this;
    }
    // At an unchanged length the block is reused. memmove is needed because source may overlap the
    // buffer.
    if (buffer && count == length())
    {
        std::memmove(buffer, source, static_cast<size_t>(count));
        buffer[count] = '\0';
        return *this;
    }
    // resize() could move or cut the bytes that source points to. For "hello" with source at its
    // third character and count 3, "llo" is saved first, the block shrinks to 3, and "llo" is
    // written back. The copy lies outside the buffer, so the second call does not come here again.
    if (ownsPointer(source))
    {
        ScratchCopy copy(source, count);
        if (!copy.data())
            return *this;
        return assignBytes(copy.data(), count);
    }
    if (!resize(count))
        return *this;
    std::memcpy(buffer, source, static_cast<size_t>(count));
    buffer[count] = '\0';
    return *this;
}

String& String::assignCString(const char* text, int32_t length)
{
    if (text && text == buffer)
        return *this;
    if (!text)
        return assignBytes(nullptr, 0);
    return assignBytes(text, length < 0 ? lengthOf(text) : length);
}

String& String::assignString(const String& other, int32_t length)
{
    if (&other == this)
        return *this;
    if (!other.buffer)
        return assignBytes(nullptr, 0);
    return assignBytes(other.buffer, length < 0 ? other.length() : length);
}

// A negative count changes nothing and 0 frees the buffer. Filling with '\0' leaves an allocated
// empty text with count bytes of room, which fromUTF16() makes use of.
String& String::assignFill(char c, int32_t count)
{
    if (count < 0)
        return *this;
    if (count == 0)
    {
        resize(0);
        return *this;
    }
    if (!(buffer && count == length()) && !resize(count))
        return *this;
    std::memset(buffer, c, static_cast<size_t>(count));
    buffer[count] = '\0';
    return *this;
}

// The first byte is the length, 0 to 255, and the characters follow without terminator: 3, 'a',
// 'b', 'c' gives "abc".
String& String::assignPascal(const unsigned char* pascalText)
{
    if (!pascalText)
        return *this;
    const int32_t count = pascalText[0];
    if (ownsPointer(reinterpret_cast<const char*>(pascalText)))
    {
        // The length byte is copied along, hence count + 1, so the repeated call sees the same
        // Pascal form.
        ScratchCopy copy(reinterpret_cast<const char*>(pascalText), count + 1);
        if (copy.data())
            assignPascal(reinterpret_cast<const unsigned char*>(copy.data()));
        return *this;
    }
    // Sized length + 2 bytes, so even length 0 leaves an allocated text.
    if (!resize(count + 1))
        return *this;
    std::memcpy(buffer, pascalText + 1, static_cast<size_t>(count));
    buffer[count] = '\0';
    return *this;
}

// Formats under the "C" locale, so numbers keep a point as decimal separator, and then restores
// the locale; uselocale affects the calling thread only. The result is cut at 4095 characters.
// Arguments may point into the own text, because formatting into the local array is finished
// before the buffer changes.
String& String::printf(const char* format, ...)
{
    if (!format)
        return *this;
    char formatted[4096];
    const locale_t c = cLocale();
    const locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    va_list arguments;
    va_start(arguments, format);
    const int written = std::vsnprintf(formatted, sizeof(formatted), format, arguments);
    va_end(arguments);
    if (previous)
        uselocale(previous);
    // A failed vsnprintf leaves the array's content unspecified, so the text becomes empty.
    if (written < 0)
        formatted[0] = '\0';
    return assignBytes(formatted, lengthOf(formatted));
}

// ----- append, insert, replace, remove -------------------------------------

String& String::replaceBytes(int32_t position, int32_t count, const char* source, int32_t n, char fill)
{
    // Replaces count characters at position by n bytes of source, or by n copies of fill when
    // source is null. The callers guarantee that the range lies within the text. For "abcdef",
    // position 1, count 2 and source "XYZ", the new length is 6 - 2 + 3 = 7, the tail "def" moves
    // from index 3 to 4, and the text becomes "aXYZdef".
    const int32_t oldLength = length();
    // Computed in 64 bits, so that a sum beyond INT32_MAX is noticed and refused instead of
    // wrapping.
    const int64_t newLength64 = static_cast<int64_t>(oldLength) - count + n;
    if (newLength64 > INT32_MAX || newLength64 < 0)
        return *this;
    const auto newLength = static_cast<int32_t>(newLength64);

    if (source && ownsPointer(source))
    {
        ScratchCopy copy(source, n);
        if (!copy.data())
            return *this;
        return replaceBytes(position, count, copy.data(), n, fill);
    }

    // Growing has to come before the tail moves up, and shrinking after it has moved down; the
    // other order would touch bytes outside the block or cut off the tail.
    if (newLength > oldLength && !resize(newLength))
        return *this;
    // Still null only when there was no buffer and nothing is being added.
    if (!buffer)
        return *this;
    std::memmove(buffer + position + n, buffer + position + count, static_cast<size_t>(oldLength - position - count));
    if (source)
        std::memcpy(buffer + position, source, static_cast<size_t>(n));
    else
        std::memset(buffer + position, fill, static_cast<size_t>(n));
    buffer[newLength] = '\0';
    if (newLength < oldLength)
        resize(newLength);
    return *this;
}

String& String::appendCString(const char* text, int32_t length)
{
    // The own buffer as text is ignored; a pointer further into it is accepted, as replaceBytes()
    // copies it aside.
    if (!text || text == buffer || length == 0)
        return *this;
    const int32_t n = length < 0 ? lengthOf(text) : length;
    return n > 0 ? replaceBytes(this->length(), 0, text, n, 0) : *this;
}

String& String::appendString(const String& other, int32_t length)
{
    if (&other == this || !other.buffer || length == 0)
        return *this;
    const int32_t n = length < 0 ? other.length() : length;
    return n > 0 ? replaceBytes(this->length(), 0, other.buffer, n, 0) : *this;
}

String& String::appendFill(char c, int32_t count)
{
    return count > 0 ? replaceBytes(length(), 0, nullptr, count, c) : *this;
}

String& String::insertCString(int32_t position, const char* text, int32_t length)
{
    if (!text)
        return *this;
    const int32_t n = length < 0 ? lengthOf(text) : length;
    // A position equal to the length is valid and appends; anything outside 0 to length changes
    // nothing.
    if (position < 0 || position > this->length() || n == 0)
        return *this;
    return replaceBytes(position, 0, text, n, 0);
}

String& String::insertString(int32_t position, const String& other, int32_t length)
{
    if (!other.buffer)
        return *this;
    // Unlike appendString(), this accepts the string itself: inserting "ab" into itself at 1 gives
    // "aabb".
    return insertCString(position, other.buffer, length < 0 ? other.length() : length);
}

String& String::insertFill(int32_t position, char c, int32_t count)
{
    if (position < 0 || position > length() || count <= 0)
        return *this;
    return replaceBytes(position, 0, nullptr, count, c);
}

String& String::replaceCString(int32_t position, int32_t count, const char* text, int32_t length)
{
    const int32_t oldLength = this->length();
    if (position < 0 || position > oldLength)
        return *this;
    // A negative count reaches to the end of the text. An explicit range that runs past the end is
    // refused as a whole by the next test, not shortened.
    const int32_t removed = count < 0 ? oldLength - position : count;
    if (static_cast<int64_t>(position) + removed > oldLength)
        return *this;
    const int32_t n = !text ? 0 : (length < 0 ? lengthOf(text) : length);
    if (removed == 0 && n == 0)
        return *this;
    // With n of 0 the source is null and the fill writes 0 bytes, so the range is simply removed.
    return replaceBytes(position, removed, n > 0 ? text : nullptr, n, 0);
}

String& String::replaceString(int32_t position, int32_t count, const String& other, int32_t length)
{
    return replaceCString(position, count, other.buffer, other.buffer ? length : 0);
}

String& String::replaceFill(int32_t position, int32_t count, char c, int32_t number)
{
    const int32_t oldLength = length();
    if (position < 0 || position > oldLength || number < 0)
        return *this;
    const int32_t removed = count < 0 ? oldLength - position : count;
    if (static_cast<int64_t>(position) + removed > oldLength || (removed == 0 && number == 0))
        return *this;
    return replaceBytes(position, removed, nullptr, number, c);
}

String& String::removeRange(int32_t position, int32_t count)
{
    const int32_t oldLength = length();
    if (position < 0 || count == 0)
        return *this;
    const int32_t removed = count < 0 ? oldLength - position : count;
    // This also refuses a position at or past the end with a negative count, where removed is 0 or
    // below.
    if (removed <= 0 || static_cast<int64_t>(position) + removed > oldLength)
        return *this;
    // The final + 1 moves the terminator with the tail: removing 2 characters at 1 from "abcdef"
    // moves the 4 bytes of "def" and its zero.
    std::memmove(buffer + position, buffer + position + removed,
                 static_cast<size_t>(oldLength - position - removed) + 1);
    resize(oldLength - removed);
    return *this;
}

String& String::removeChar(char c)
{
    if (c == '\0' || !buffer)
        return *this;
    char* p = buffer;
    while (*p)
    {
        // After a shift p stays, since the next character now stands in its place; this is what
        // removes runs of c completely. The block keeps its size, and a text left empty stays
        // allocated.
        if (*p == c)
            std::memmove(p, p + 1, std::strlen(p + 1) + 1);
        else
            ++p;
    }
    return *this;
}

String& String::replaceChar(char c, char replacement)
{
    if (c == replacement || !buffer)
        return *this;
    // The length is taken once, before any change. A replacement of '\0' therefore still reaches
    // later matches, and the text then ends at the first of them.
    const int32_t n = length();
    for (int32_t i = 0; i < n; ++i)
        if (buffer[i] == c)
            buffer[i] = replacement;
    return *this;
}

// ----- trimming and case ---------------------------------------------------

String& String::trimRange(bool leading, bool trailing, bool (*keep)(unsigned char))
{
    // Moves begin and end inwards until keep accepts a character; rejected characters between two
    // accepted ones stay. For "  ab " begin becomes 2 and end 4, so 2 characters remain. end stops
    // at begin, so a text without an accepted character ends with 0 remaining and its buffer is
    // freed.
    const int32_t n = length();
    int32_t begin = 0;
    int32_t end = n;
    if (leading)
        while (begin < n && !keep(static_cast<unsigned char>(buffer[begin])))
            ++begin;
    if (trailing)
        while (end > begin && !keep(static_cast<unsigned char>(buffer[end - 1])))
            --end;
    if (begin == 0 && end == n)
        return *this;
    const int32_t remaining = end - begin;
    std::memmove(buffer, buffer + begin, static_cast<size_t>(remaining));
    buffer[remaining] = '\0';
    resize(remaining);
    return *this;
}

String& String::trimWhitespace()
{
    return trimRange(true, true, keepNonSpace);
}
String& String::trimLeading()
{
    return trimRange(true, false, keepNonSpace);
}
String& String::trimTrailing()
{
    return trimRange(false, true, keepNonSpace);
}

// For "12ab3!" the result is "ab" with lettersOnly and "12ab3" without.
String& String::trimToAlpha(bool lettersOnly)
{
    return trimRange(true, true, lettersOnly ? keepAlpha : keepAlnum);
}

String& String::toLowerAscii()
{
    for (char* p = buffer; p && *p; ++p)
        *p = static_cast<char>(Ascii::toLower(static_cast<unsigned char>(*p)));
    return *this;
}

String& String::toUpperAscii()
{
    for (char* p = buffer; p && *p; ++p)
        *p = static_cast<char>(Ascii::toUpper(static_cast<unsigned char>(*p)));
    return *this;
}

int32_t String::toLowerChar(unsigned char c)
{
    return Ascii::toLower(c);
}
int32_t String::toUpperChar(unsigned char c)
{
    return Ascii::toUpper(c);
}

// ----- comparison and search -----------------------------------------------

bool String::isCaseSensitive()
{
    return gCaseSensitive.load(std::memory_order_relaxed);
}
// Changes case mode 0 for the whole process, other threads included. Relaxed order is enough
// because no other data is published through the flag.
void String::setCaseSensitive(bool caseSensitive)
{
    gCaseSensitive.store(caseSensitive, std::memory_order_relaxed);
}

int32_t String::compareCString(const char* text, int32_t caseMode) const
{
    // The two empty forms compare equal here and in the next test: a null buffer against "" gives
    // 0, whichever side is null.
    if (!text)
        return length() > 0 ? -1 : 0;
    if (!buffer)
        return text[0] != '\0' ? 1 : 0;
    return compareText(buffer, text, caseMode);
}

int32_t String::compareString(const String& other, int32_t caseMode) const
{
    return compareCString(other.buffer, caseMode);
}

namespace
{

// Prefix comparison shared by both bounded forms; own is never null here.
int32_t boundedCompare(const char* own, const char* text, int32_t n, int32_t caseMode)
{
    // A negative n compares the whole texts: the common prefix first, then the lengths. Own "ab"
    // against "abc" gives m = 2, an equal prefix and, as 2 < 3, the result -1. With n given, only
    // the first m characters decide.
    const int32_t ownLength = lengthOf(own);
    const bool full = n < 0;
    if (full)
        n = lengthOf(text);
    const int32_t m = std::min(ownLength, n);
    const int32_t c = compareTextN(own, text ? text : "", static_cast<size_t>(m), caseMode);
    if (!full || c != 0)
        return c;
    return ownLength == n ? 0 : (ownLength < n ? -1 : 1);
}

}  // namespace

int32_t String::compareCStringN(const char* text, int32_t n, int32_t caseMode) const
{
    if (!buffer)
        return n == 0 ? 0 : 1;
    return boundedCompare(buffer, text, n, caseMode);
}

int32_t String::compareStringN(const String& other, int32_t n, int32_t caseMode) const
{
    // A missing own buffer is passed as "", because boundedCompare() needs a non-null own text.
    return boundedCompare(buffer ? buffer : "", other.buffer, n, caseMode);
}

namespace
{

// Compares count bytes at each possible start, 0 to last; backward only reverses the order of the
// starts. For "ab" in "abab" last is 2: backward tries 2 first and returns it, forward returns 0.
// An empty pattern is not found.
int32_t findRun(const char* own, const char* pattern, int32_t count, int32_t caseMode, bool backward)
{
    if (!own || !pattern || count <= 0)
        return -1;
    const int32_t ownLength = lengthOf(own);
    if (ownLength < count)
        return -1;
    const int32_t last = ownLength - count;
    for (int32_t i = 0; i <= last; ++i)
    {
        const int32_t at = backward ? last - i : i;
        if (compareTextN(own + at, pattern, static_cast<size_t>(count), caseMode) == 0)
            return at;
    }
    return -1;
}

// The terminator is not searched, so a c of '\0' gives -1, as does a null text. The case mode is
// resolved once, so a change of the flag during the search has no effect on it.
int32_t findByte(const char* own, char c, int32_t caseMode, bool backward)
{
    const int32_t n = lengthOf(own);
    const bool ignoreCase = ignoresCase(caseMode);
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t at = backward ? n - 1 - i : i;
        if (sameChar(own[at], c, ignoreCase))
            return at;
    }
    return -1;
}

}  // namespace

int32_t String::findCString(const char* text, int32_t length, int32_t caseMode) const
{
    if (!text)
        return -1;
    return findRun(buffer, text, length < 0 ? lengthOf(text) : length, caseMode, false);
}

int32_t String::findString(const String& other, int32_t length, int32_t caseMode) const
{
    return findCString(other.buffer, length, caseMode);
}

int32_t String::findChar(char c, int32_t caseMode) const
{
    return findByte(buffer, c, caseMode, false);
}

int32_t String::findLastCString(const char* text, int32_t length, int32_t caseMode) const
{
    if (!text)
        return -1;
    return findRun(buffer, text, length < 0 ? lengthOf(text) : length, caseMode, true);
}

int32_t String::findLastString(const String& other, int32_t length, int32_t caseMode) const
{
    return findLastCString(other.buffer, length, caseMode);
}

int32_t String::findLastChar(char c, int32_t caseMode) const
{
    return findByte(buffer, c, caseMode, true);
}

// ----- pieces and numbers --------------------------------------------------

StringPart String::part(int32_t position, int32_t length)
{
    const int32_t n = this->length();
    // Handled apart because the clamp below needs n - 1 to be at least 0.
    if (n == 0)
        return StringPart(*this, 0, 0);
    // Position and length are clamped, not refused: for "hello", position 10 and length 3 become 4
    // and 1, the part "o".
    position = std::clamp(position, 0, n - 1);
    length = std::min(std::max(length, 0), n - position);
    return StringPart(*this, position, length);
}

String String::substring(int32_t position, int32_t length) const
{
    const int32_t n = this->length();
    if (position < 0 || position >= n || length == 0)
        return String();
    // A length that is negative or too long takes the rest of the text: "hello" from 3 with length
    // 10 gives "lo". The sum is 64-bit so that a huge length cannot wrap.
    if (length < 0 || static_cast<int64_t>(position) + length > n)
        length = n - position;
    return String(buffer + position, length);
}

int32_t String::copyChars(char* destination, int32_t position, int32_t length) const
{
    const int32_t n = this->length();
    if (length < 0)
        length = n;
    // Unlike substring(), a range past the end is refused and destination stays untouched.
    // Otherwise destination must have room for length + 1 bytes; an empty range also returns 0,
    // but writes the terminator.
    if (!destination || position < 0 || static_cast<int64_t>(position) + length > n)
        return 0;
    if (length > 0)
        std::memcpy(destination, buffer + position, static_cast<size_t>(length));
    destination[length] = '\0';
    return length;
}

bool String::scanInt(int32_t& value) const
{
    // Anything before the first digit is skipped, a minus sign included: "size 42px" gives 42.
    // Without a digit, value is set to 0 and the result is false.
    const char* p = buffer;
    while (p && *p && !Ascii::isDigit(static_cast<unsigned char>(*p)))
        ++p;
    if (!p || !*p)
    {
        value = 0;
        return false;
    }
    value = static_cast<int32_t>(std::strtoll(p, nullptr, 10));
    return true;
}

// ----- concatenation -------------------------------------------------------

String String::plusString(const String& other) const
{
    // result is a separate object, so a string added to itself is doubled, although appendString()
    // ignores its own string.
    String result(*this);
    result.appendString(other);
    return result;
}

String String::plusCString(const char* text) const
{
    String result(*this);
    result.appendCString(text);
    return result;
}

String String::plusChar(char c) const
{
    String result(*this);
    result.appendFill(c, 1);
    return result;
}

String cStringPlusString(const char* text, const String& string)
{
    String result(text);
    result.appendString(string);
    return result;
}

String charPlusString(char c, const String& string)
{
    String result(1, c);
    result.appendString(string);
    return result;
}

// ----- hand-over, numbers and Pascal form ----------------------------------

void String::swap(String& other)
{
    std::swap(buffer, other.buffer);
}

// Reads from the start of the text, unlike scanInt(): strtoll skips leading white space, accepts a
// sign, yields 0 without digits and stays at the limit of its range on overflow.
int64_t String::toInt64() const
{
    return buffer ? std::strtoll(buffer, nullptr, 10) : 0;
}

// The block passes to the caller, who must release it with free; null when there was no buffer.
// The string is empty afterwards.
char* String::detach()
{
    char* text = buffer;
    buffer = nullptr;
    return text;
}

int32_t String::getDefaultCaseMode()
{
    // The result is the flag itself, not a mode for the comparisons, where 0 means asking the
    // flag.
    return isCaseSensitive() ? 1 : 0;
}

void String::setDefaultCaseMode(int32_t mode)
{
    // Any non-zero mode turns case sensitivity on, so a value from getDefaultCaseMode() can be
    // passed back to restore the flag.
    setCaseSensitive(mode != 0);
}

void String::copyToPascal(uint8_t out[256]) const
{
    // One length byte can hold 255 at most, so longer texts are cut there. Bytes of out after the
    // text are left as they were, and no terminator is written.
    const int32_t count = std::min(length(), 255);
    out[0] = static_cast<uint8_t>(count);
    if (count > 0)
        std::memcpy(out + 1, buffer, static_cast<size_t>(count));
}

String& String::appendChar(String& text, char c)
{
    return text.appendFill(c, 1);
}

String& String::appendText(String& text, const char* source)
{
    return text.appendCString(source, -1);
}

// ----- conversions ---------------------------------------------------------

bool String::fromUTF16(const char16_t* units, int32_t count)
{
    if (count < 0)
    {
        count = 0;
        while (units && units[count] != 0)
            ++count;
    }
    // A null units with a negative count has been counted as 0 and succeeds as an empty text; with
    // a positive count it empties the string and gives false.
    if (count == 0 || !units)
    {
        resize(0);
        return count == 0;
    }
    // An allocated empty text until the conversion succeeds.
    if (static_cast<int64_t>(count) * 2 > INT32_MAX || !assignFill('\0', 2 * count).buffer)
        return false;
    CFStringRef string = CFStringCreateWithCharacters(units, count);
    if (!string)
        return false;
    // A character outside ASCII makes this conversion fail, which also frees the buffer.
    const bool converted = fromCFString(string, kCFStringEncodingASCII);
    CFRelease(string);
    return converted;
}

bool String::toUTF16(char16_t* destination, int32_t capacity) const
{
    if (!destination)
        return false;
    if (capacity < 0)
        capacity = length();
    CFStringRef string = toCFString(kCFStringEncodingASCII);
    if (!string)
        return false;
    const CFIndex converted =
        CFStringGetBytes(string, kCFStringEncodingUnicode, 0x20, reinterpret_cast<uint8_t*>(destination),
                         static_cast<CFIndex>(capacity) * 2, nullptr);
    CFRelease(string);
    return converted > 0;
}

bool String::fromWideChars(const char16_t* units, int32_t size)
{
    if (size == 0)
    {
        resize(0);
        return true;
    }
    if (!units)
        return false;
    if (size < 0)
    {
        int64_t count = 0;
        while (units[count] != 0)
            ++count;
        if (2 * (count + 1) > INT32_MAX)
            return false;
        // Two bytes are reserved per unit, terminator included: "ab" gives 2 * 3 = 6. The copy
        // loop stops at the zero unit, so it does not read units for the extra room.
        size = static_cast<int32_t>(2 * (count + 1));
    }
    if (!resize(size))
        return false;
    for (int32_t i = 0; i < size; ++i)
    {
        // Only the low byte of a unit survives: 0x0141 becomes 0x41, "A".
        buffer[i] = static_cast<char>(units[i] & 0xFF);
        if (units[i] == 0)
            break;
    }
    // The last of the size places belongs to the terminator: the units of "abc" with size 3 and no
    // zero unit give "ab".
    buffer[size - 1] = '\0';
    buffer[size] = '\0';
    return true;
}

bool String::toWideChars(char16_t* destination, int32_t size) const
{
    if (!destination)
        return true;
    if (!buffer)
    {
        destination[0] = 0;
        return true;
    }
    if (size < 0)
        size = length() + 1;
    // Has to return before the final store, which would otherwise write at index -1.
    if (size == 0)
        return true;
    for (int32_t i = 0; i < size; ++i)
    {
        // Widened as a signed byte: 0x80..0xFF become 0xFF80..0xFFFF.
        destination[i] = static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(buffer[i])));
        if (buffer[i] == '\0')
            break;
    }
    // size includes the terminator: "abc" with size 3 is first copied whole, then its last unit is
    // overwritten, leaving "ab".
    destination[size - 1] = 0;
    return true;
}

bool String::fromCFString(CFStringRef string, CFStringEncoding encoding)
{
    if (!string)
        return false;
    if (encoding == kDefaultEncodingCode)
        encoding = kDefaultEncoding;
    // Room for two bytes per UTF-16 unit plus the terminator; texts that need
    // more in the target encoding do not convert.
    const int64_t room = 2 * static_cast<int64_t>(CFStringGetLength(string)) + 1;
    // The upper bound leaves space for the byte that resize() adds to the size it is given.
    if (room > INT32_MAX - 1 || !resize(static_cast<int32_t>(room)))
    {
        resize(0);
        return false;
    }
    if (!CFStringGetCString(string, buffer, room, encoding))
    {
        // Emptied so that no partly converted text remains; the previous text is already gone at
        // this point.
        resize(0);
        return false;
    }
    return true;
}

CFStringRef String::toCFString(CFStringEncoding encoding) const
{
    if (encoding == kDefaultEncodingCode)
        encoding = kDefaultEncoding;
    // The caller owns the returned CFString and must release it. It is null when Core Foundation
    // cannot create a string from these bytes.
    return CFStringCreateWithCString(buffer ? buffer : "", encoding);
}

}  // namespace FTypes
