#pragma once
// FTypes::String: the 8-bit text type under every string of the system.
//
// It owns one malloc'd, NUL-terminated byte buffer and nothing else: no stored
// length, no spare capacity, no sharing. A string without a buffer is the
// empty text; an "allocated empty" text (buffer whose first byte is NUL) also
// exists and differs from it only in some comparisons (see compareCString).
// resize() is the only place that allocates, reallocates or frees the buffer.
//
// Conventions of every operation:
// - A length or count below 0 means the whole source (strlen of a C string;
//   an absent C string or a string without buffer has length 0).
// - Editing operations return the string itself and leave it unchanged when a
//   position is out of range or an allocation fails.
// - Case mode of comparisons and searches: 0 follows the program-wide flag
//   (isCaseSensitive), 2 is case-insensitive, any other value case-sensitive.
//   Only the ASCII letters fold, whatever the host's locale.
// - Counts never run past the end of a source text: the caller keeps them
//   within it (an explicit count copies the bytes there, NULs included).

#include <cstdint>

#include "platform/text/cfstring.h"

namespace FTypes
{

struct StringPart;

class String
{
public:
    // ----- construction ---------------------------------------------------
    String() = default;
    // First length bytes of text (all when below 0); null or length 0: empty.
    String(const char* text, int32_t length = -1);
    String(const String& other);
    // First length characters of other (all when below 0).
    String(const String& other, int32_t length);
    // count copies of c; count 0 or below: empty.
    String(int32_t count, char c);
    // Copy of the part's characters (up to the terminator when its length is
    // below 0); a part without start is empty.
    explicit String(const StringPart& part);
    String(String&& other) noexcept;
    virtual ~String();

    String& operator=(const String& other) { return assignString(other); }
    String& operator=(String&& other) noexcept { return takeFrom(other); }

    // Named forms of the constructors above.
    static String StringFromCString(const char* text, int32_t length = -1) { return String(text, length); }
    static String StringFromString(const String& other, int32_t length = -1) { return String(other, length); }
    static String StringFilled(int32_t count, char c) { return String(count, c); }
    static String StringFromPart(const StringPart& part) { return String(part); }

    // ----- access ---------------------------------------------------------
    // The text; null when the string has no buffer.
    const char* text() const { return buffer; }
    // strlen of the text, 0 without buffer.
    int32_t length() const;
    bool isEmpty() const { return !buffer || buffer[0] == '\0'; }
    // The byte at index (index within 0..length-1; no check).
    char operator[](int32_t index) const { return buffer[index]; }

    // ----- storage --------------------------------------------------------
    // Sets the buffer to n + 1 bytes. n = 0 frees it. Growing keeps the text
    // (added bytes undefined until written); shrinking cuts it at n; a new
    // buffer holds the empty text. False (text unchanged) on allocation
    // failure or a negative n.
    bool resize(int32_t n);
    // Frees the own buffer and takes heapText (malloc'd, NUL-terminated or null).
    String& adopt(char* heapText);
    // Frees the own buffer, takes other's and leaves other empty.
    String& takeFrom(String& other);

    // ----- assignment -----------------------------------------------------
    String& assignCString(const char* text, int32_t length = -1);
    String& assignString(const String& other, int32_t length = -1);
    String& assignFill(char c, int32_t count);
    // A Pascal string: length byte 0..255, then the bytes. Always leaves an
    // allocated text (length + 2 bytes), also for length 0.
    String& assignPascal(const unsigned char* pascalText);
    // Formats through a 4096-byte buffer (at most 4095 characters survive);
    // numbers are formatted in the "C" locale.
    String& printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // ----- append, insert, replace, remove --------------------------------
    String& appendCString(const char* text, int32_t length = -1);
    String& appendString(const String& other, int32_t length = -1);
    String& appendFill(char c, int32_t count);
    // Insert before the character at position (0..length; length appends).
    String& insertCString(int32_t position, const char* text, int32_t length = -1);
    String& insertString(int32_t position, const String& other, int32_t length = -1);
    String& insertFill(int32_t position, char c, int32_t count);
    // Replace count characters at position (count below 0: to the end; a run
    // past the end leaves the string unchanged).
    String& replaceCString(int32_t position, int32_t count, const char* text, int32_t length = -1);
    String& replaceString(int32_t position, int32_t count, const String& other, int32_t length = -1);
    String& replaceFill(int32_t position, int32_t count, char c, int32_t number);
    // count below 0 removes to the end; nothing when position is negative,
    // count is 0 or the run passes the end.
    String& removeRange(int32_t position, int32_t count);
    // In place, never reallocates; nothing for NUL.
    String& removeChar(char c);
    // In place; nothing when both are equal or the string is empty.
    String& replaceChar(char c, char replacement);

    // ----- trimming and case ----------------------------------------------
    String& trimWhitespace();
    String& trimLeading();
    String& trimTrailing();
    // Strips from both ends every byte that is not an ASCII letter (or, when
    // lettersOnly is false, not a letter or digit).
    String& trimToAlpha(bool lettersOnly);
    String& toLowerAscii();
    String& toUpperAscii();
    static int32_t toLowerChar(unsigned char c);
    static int32_t toUpperChar(unsigned char c);

    // ----- comparison and search ------------------------------------------
    // strcmp-like (only the sign is defined). An absent other text orders
    // before a non-empty own text (-1); a string without buffer orders after
    // every non-empty text (+1); an allocated empty text compares like "".
    int32_t compareCString(const char* text, int32_t caseMode = 0) const;
    int32_t compareString(const String& other, int32_t caseMode = 0) const;
    // Prefix comparison over at most min(own length, n) characters; n below 0
    // compares fully with a length tie-break. A string without buffer gives 0
    // for n = 0 and +1 otherwise.
    int32_t compareCStringN(const char* text, int32_t n, int32_t caseMode = 0) const;
    // As compareCStringN, but a string without buffer counts as "".
    int32_t compareStringN(const String& other, int32_t n, int32_t caseMode = 0) const;
    int32_t findCString(const char* text, int32_t length = -1, int32_t caseMode = 0) const;
    int32_t findString(const String& other, int32_t length = -1, int32_t caseMode = 0) const;
    int32_t findChar(char c, int32_t caseMode = 0) const;
    int32_t findLastCString(const char* text, int32_t length = -1, int32_t caseMode = 0) const;
    int32_t findLastString(const String& other, int32_t length = -1, int32_t caseMode = 0) const;
    int32_t findLastChar(char c, int32_t caseMode = 0) const;

    // Program-wide flag of case mode 0; initially set (case-sensitive).
    static bool isCaseSensitive();
    static void setCaseSensitive(bool caseSensitive);

    // ----- pieces and numbers ---------------------------------------------
    // View of a run of this string's buffer: position clamped into
    // 0..length-1, length into 0..(characters after position).
    StringPart part(int32_t position, int32_t length);
    // Empty when position is outside 0..length-1 or length is 0; a negative
    // length or one past the end takes the rest.
    String substring(int32_t position, int32_t length = -1) const;
    // Copies length characters (whole string when below 0) from position into
    // destination plus a NUL; returns the count, or 0 when the run is outside
    // the text or destination is null.
    int32_t copyChars(char* destination, int32_t position, int32_t length) const;
    // Converts from the first decimal digit on (a sign before it is ignored)
    // and stores the low 32 bits; without a digit stores 0 and returns false.
    bool scanInt(int32_t& value) const;

    // ----- concatenation --------------------------------------------------
    String plusString(const String& other) const;
    String plusCString(const char* text) const;
    String plusChar(char c) const;

    // ----- hand-over, numbers and Pascal form -------------------------------
    // Exchanges the two buffers.
    void swap(String& other);
    // strtoll (base 10) of the text; 0 for an empty string.
    int64_t toInt64() const;
    // Hands the buffer (malloc'd; the caller frees it with free()) to the
    // caller and leaves the string empty; null when it had none.
    char* detach();
    // The case-mode-0 flag as a mode: 1 case-sensitive (initial), 0 not.
    static int32_t getDefaultCaseMode();
    static void setDefaultCaseMode(int32_t mode);
    // out[0] = the length (at most 255), then that many characters.
    void copyToPascal(uint8_t out[256]) const;
    // appendFill (c, 1) on text; returns text.
    static String& appendChar(String& text, char c);
    // appendCString (source, -1) on text; returns text.
    static String& appendText(String& text, const char* source);

    // ----- conversions (overridable, in this order) ------------------------
    // The default encoding of this class for the Core Foundation conversions.
    static constexpr CFStringEncoding kDefaultEncoding = kCFStringEncodingASCII;
    // Encoding code standing for the class's default encoding.
    static constexpr CFStringEncoding kDefaultEncodingCode = 0xFFFF;

    // Replaces the text by count UTF-16 units (up to the first 0 unit when
    // below 0) converted to ASCII; false (string empty) when that fails.
    virtual bool fromUTF16(const char16_t* units, int32_t count);
    // Writes the text as UTF-16 into at most capacity units (own length when
    // below 0), no terminator; true when at least one character was written.
    virtual bool toUTF16(char16_t* destination, int32_t capacity) const;
    // Narrowing copy of size units (size counts the terminator; below 0: twice
    // the units up to and including the 0 unit); each unit's low byte.
    virtual bool fromWideChars(const char16_t* units, int32_t size);
    // Widening copy of at most size units (own length + 1 when below 0),
    // bytes sign-extended (0xE9 becomes 0xFFE9), zero unit at size - 1.
    virtual bool toWideChars(char16_t* destination, int32_t size) const;
    // Replaces the text by string's characters in encoding (0xFFFF: default);
    // the text needs at most two bytes per UTF-16 unit. False (string empty)
    // on failure or a null string.
    virtual bool fromCFString(CFStringRef string, CFStringEncoding encoding);
    // A new CFString (caller releases) of the text in encoding (0xFFFF:
    // default); null when the bytes are not valid in it.
    virtual CFStringRef toCFString(CFStringEncoding encoding) const;

private:
    char* buffer = nullptr;

    // Replaces the whole text by length bytes of source (source may lie in
    // the own buffer).
    String& assignBytes(const char* source, int32_t length);
    // Replaces count characters at position by n bytes of source, or by n
    // copies of fill when source is null. Positions were checked by the caller.
    String& replaceBytes(int32_t position, int32_t count, const char* source, int32_t n, char fill);
    bool ownsPointer(const char* p) const;
    String& trimRange(bool leading, bool trailing, bool (*keep)(unsigned char));
};

String cStringPlusString(const char* text, const String& string);
String charPlusString(char c, const String& string);

}  // namespace FTypes
