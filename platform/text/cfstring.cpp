/*
 * Implements reference-counted, immutable strings that hold their text as UTF-16 in the machine's
 * byte order. The create functions convert into that form and the getters convert out of it,
 * through a short-lived iconv descriptor for each call. A string starts with one reference, owned
 * by its creator, and is deleted when CFRelease drops the last. Failures show as null, false or a
 * short count, and a text that fails to convert leaves no half-made string behind.
 */
#include "platform/text/cfstring.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <new>
#include <string>

struct OrvCFString
{
    // Mutable because retain and release change the count through a reference to a constant
    // string.
    mutable std::atomic<int32_t> references{1};
    std::u16string units;
};

namespace
{

// iconv's name for UTF-16 in the machine's byte order, never with a BOM.
constexpr const char* kMachineUTF16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// Null marks an unsupported encoding. Callers test for it before they convert anything.
const char* iconvName(CFStringEncoding encoding)
{
    switch (encoding)
    {
        case kCFStringEncodingMacRoman:
            return "MACINTOSH";
        case kCFStringEncodingASCII:
            return "ASCII";
        case kCFStringEncodingShiftJIS_X0213:
            return "SHIFT_JISX0213";
        case kCFStringEncodingUTF8:
            return "UTF-8";
        case kCFStringEncodingUnicode:
            return kMachineUTF16;
        default:
            return nullptr;
    }
}

// One iconv conversion descriptor, closed with its owner.
class Converter
{
public:
    // A null name gives the same invalid descriptor as a failed iconv_open, so isOpen() covers
    // both.
    Converter(const char* to, const char* from) : cd(to && from ? iconv_open(to, from) : reinterpret_cast<iconv_t>(-1))
    {
    }
    ~Converter()
    {
        if (isOpen())
            iconv_close(cd);
    }
    // A copy would close the same descriptor a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool isOpen() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // Converts inLength bytes at in into out (room outRoom bytes), flushing any
    // pending shift state. Returns the bytes written, or -1 with errno set
    // (EILSEQ: no form / invalid input, EINVAL: truncated input, E2BIG: no room).
    long convert(const void* in, size_t inLength, void* out, size_t outRoom)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        char* inPtr = static_cast<char*>(const_cast<void*>(in));
        char* outPtr = static_cast<char*>(out);
        size_t inLeft = inLength;
        size_t outLeft = outRoom;
        // Just -1 is a failure; iconv may also return a positive count of inexact conversions. How
        // far the input got is not reported, so callers treat a failed piece as a whole.
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return -1;
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return -1;
        return static_cast<long>(outRoom - outLeft);
    }

private:
    iconv_t cd;
};

// Returns 2 for a complete surrogate pair, such as D83D DE00, and 1 for anything else. An unpaired
// surrogate thus stands alone and its conversion fails alone. The index must be below the size.
size_t unitsOfCodePoint(const std::u16string& units, size_t at)
{
    char16_t u = units[at];
    if (u >= 0xD800 && u <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF)
        return 2;
    return 1;
}

}  // namespace

CFStringRef CFStringCreateWithCString(const char* text, CFStringEncoding encoding)
{
    if (!text)
        return nullptr;
    const char* from = iconvName(encoding);
    if (!from)
        return nullptr;

    const size_t length = std::strlen(text);
    auto* string = new (std::nothrow) OrvCFString;
    if (!string)
        return nullptr;
    if (length == 0)
        return string;

    Converter converter(kMachineUTF16, from);
    if (!converter.isOpen())
    {
        delete string;
        return nullptr;
    }
    // No supported encoding yields more than one UTF-16 unit per input byte,
    // except UTF-16 itself which yields half; two units per byte is ample.
    std::u16string units(2 * length + 2, u'\0');
    long produced = converter.convert(text, length, units.data(), units.size() * sizeof(char16_t));
    if (produced < 0)
    {
        delete string;
        return nullptr;
    }
    // The count is in bytes: "abc" in ASCII gives 6, so 3 units remain of the 8 reserved.
    units.resize(static_cast<size_t>(produced) / sizeof(char16_t));
    string->units = std::move(units);
    return string;
}

CFStringRef CFStringCreateWithCharacters(const UniChar* units, CFIndex count)
{
    // A null pointer is accepted with a count of 0 and gives an empty string.
    if (count < 0 || (!units && count > 0))
        return nullptr;
    auto* string = new (std::nothrow) OrvCFString;
    if (!string)
        return nullptr;
    if (count > 0)
        string->units.assign(units, static_cast<size_t>(count));
    return string;
}

// Counts UTF-16 units, not characters: one outside the basic plane counts as 2. Null has length 0.
CFIndex CFStringGetLength(CFStringRef string)
{
    return string ? static_cast<CFIndex>(string->units.size()) : 0;
}

// All or nothing: a character without a form in the encoding, or a buffer too small for text and
// terminator, returns false. The buffer may then hold part of the text without a terminator.
bool CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    if (!string || !buffer || bufferSize < 1)
        return false;
    const char* to = iconvName(encoding);
    if (!to)
        return false;
    if (string->units.empty())
    {
        buffer[0] = '\0';
        return true;
    }
    Converter converter(to, kMachineUTF16);
    if (!converter.isOpen())
        return false;
    // One byte stays free for the terminator.
    long produced = converter.convert(string->units.data(), string->units.size() * sizeof(char16_t), buffer,
                                      static_cast<size_t>(bufferSize - 1));
    if (produced < 0)
        return false;
    buffer[produced] = '\0';
    return true;
}

// Converts as many leading characters as possible and returns how many UTF-16 units it consumed;
// the bytes go to usedLength. Without a buffer it only measures, and maxLength is ignored.
CFIndex CFStringGetBytes(CFStringRef string, CFStringEncoding encoding, uint8_t lossByte, uint8_t* buffer,
                         CFIndex maxLength, CFIndex* usedLength)
{
    if (usedLength)
        *usedLength = 0;
    const char* to = iconvName(encoding);
    if (!string || !to || (buffer && maxLength < 0))
        return 0;

    const std::u16string& units = string->units;
    if (encoding == kCFStringEncodingUnicode)
    {
        // Same form as the storage: copy whole units, unpaired surrogates included.
        CFIndex count = static_cast<CFIndex>(units.size());
        if (buffer)
        {
            // Rounds down to whole units: room for 5 bytes takes 2 units, 4 bytes.
            count = std::min<CFIndex>(count, maxLength / static_cast<CFIndex>(sizeof(char16_t)));
            std::memcpy(buffer, units.data(), static_cast<size_t>(count) * sizeof(char16_t));
        }
        if (usedLength)
            *usedLength = count * static_cast<CFIndex>(sizeof(char16_t));
        return count;
    }

    Converter converter(to, kMachineUTF16);
    if (!converter.isOpen())
        return 0;

    CFIndex used = 0;
    size_t at = 0;
    while (at < units.size())
    {
        // Going one code point at a time lets a failure cost only that character, and keeps a
        // multi-byte form from being cut at the buffer's end.
        const size_t count = unitsOfCodePoint(units, at);
        uint8_t piece[16];
        long produced = converter.convert(units.data() + at, count * sizeof(char16_t), piece, sizeof(piece));
        if (produced < 0)
        {
            // A loss byte of 0 means no replacement: the conversion stops here and the result
            // tells where. Otherwise one byte stands for the whole code point, even for a pair of
            // units.
            if (lossByte == 0)
                break;
            piece[0] = lossByte;
            produced = 1;
        }
        if (buffer)
        {
            // With room for 2 bytes, "aé" in UTF-8 stops after the "a": the next piece needs 2 and
            // 1 is left. The result is 1 unit and 1 byte.
            if (produced > maxLength - used)
                break;
            std::memcpy(buffer + used, piece, static_cast<size_t>(produced));
        }
        used += produced;
        at += count;
    }
    if (usedLength)
        *usedLength = used;
    return static_cast<CFIndex>(at);
}

CFStringRef CFRetain(CFStringRef string)
{
    // Relaxed is enough, because the caller already holds a reference that keeps the string alive.
    if (string)
        string->references.fetch_add(1, std::memory_order_relaxed);
    return string;
}

void CFRelease(CFStringRef string)
{
    // fetch_sub returns the count from before, so 1 means this was the last reference. The
    // acquire-release order makes the other threads' use of the string finish before the delete.
    if (string && string->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete string;
}
