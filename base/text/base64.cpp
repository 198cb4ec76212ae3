/*
 * Converts a string to and from Base64 in place, building the result in a temporary buffer that
 * replaces the text only once the whole conversion has succeeded. Decoding inverts the alphabet
 * through a lookup table built at compile time. Both directions hand the finished buffer to
 * assignCString as a C string and free it afterwards; the zero fill from the allocation supplies
 * the terminator.
 */
#include "base/text/base64.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside the 6-bit range 0 to 63, so it can't be mistaken for a decoded value.
constexpr char kInvalid = 127;

// 6-bit values of the characters '+' to 'z'; kInvalid for the others there.
struct DecodeTable
{
    // '+' is 43 and 'z' is 122, which makes 80 entries: the 64 alphabet characters and 16 gaps.
    char values['z' - '+' + 1];

    constexpr DecodeTable() : values{}
    {
        for (char& v : values)
            v = kInvalid;
        for (int i = 0; i < 64; i++)
            values[kAlphabet[i] - '+'] = static_cast<char>(i);
    }
};

constexpr DecodeTable kDecodeTable;

}  // namespace

bool base64DecodeChar(char& c)
{
    // Keeps the index below inside the table. Bytes of 0x80 and above fail here whether char is
    // signed or unsigned.
    if (c < '+' || c > 'z')
        return false;
    c = kDecodeTable.values[c - '+'];
    return c != kInvalid;
}

char* base64AllocBuffer(const char* text, bool encoding)
{
    if (!text || !*text)
        return nullptr;
    const size_t length = std::strlen(text);
    // Encoding rounds up to whole groups of four: 4 bytes need (4 + 2) / 3 * 4 = 8 characters,
    // plus 1 for the terminator.
    const size_t size = encoding ? (length + 2) / 3 * 4 + 1 : length / 4 * 3 + 1;
    return static_cast<char*>(std::calloc(size, 1));
}

int32_t base64FreeBuffer(char* buffer)
{
    std::free(buffer);
    return 0;
}

bool base64Encode(FTypes::String& string)
{
    const char* text = string.text();
    if (!text || !*text)
        return false;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; i++)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;

    // A separate buffer is needed because text still points into the string being replaced.
    char* out = base64AllocBuffer(text, true);
    if (!out)
        return false;
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    char* o = out;
    size_t i = 0;
    for (; i + 3 <= length; i += 3)
    {
        *o++ = kAlphabet[in[i] >> 2];
        *o++ = kAlphabet[(in[i] & 3) << 4 | in[i + 1] >> 4];
        *o++ = kAlphabet[(in[i + 1] & 15) << 2 | in[i + 2] >> 6];
        *o++ = kAlphabet[in[i + 2] & 63];
    }
    // The missing low bits of the last character are zero: "Hi" (0x48, 0x69) gives the values 18,
    // 6 and 36, hence "SGk=".
    if (length - i == 1)
    {
        *o++ = kAlphabet[in[i] >> 2];
        *o++ = kAlphabet[(in[i] & 3) << 4];
        *o++ = '=';
        *o++ = '=';
    }
    else if (length - i == 2)
    {
        *o++ = kAlphabet[in[i] >> 2];
        *o++ = kAlphabet[(in[i] & 3) << 4 | in[i + 1] >> 4];
        *o++ = kAlphabet[(in[i + 1] & 15) << 2];
        *o++ = '=';
    }
    string.assignCString(out);
    base64FreeBuffer(out);
    return true;
}

bool base64Decode(FTypes::String& string)
{
    const char* text = string.text();
    if (!text || !*text)
        return false;
    const size_t length = std::strlen(text);
    if (length % 4 != 0)
        return false;

    // Padding: only '=' from the first one to the end, within the last three.
    size_t end = length;
    if (const char* pad = std::strchr(text, '='))
    {
        end = static_cast<size_t>(pad - text);
        // The length is a nonzero multiple of 4 here, so the subtraction can't wrap. With 8
        // characters, padding may start at index 5 at the earliest.
        if (end < length - 3)
            return false;
        for (size_t i = end; i < length; i++)
            if (text[i] != '=')
                return false;
    }

    char* out = base64AllocBuffer(text, false);
    if (!out)
        return false;
    unsigned char* o = reinterpret_cast<unsigned char*>(out);
    bool valid = true;
    unsigned char group[4];
    size_t filled = 0;
    for (size_t i = 0; i < end && valid; i++)
    {
        char c = text[i];
        if (!base64DecodeChar(c))
        {
            valid = false;
            break;
        }
        group[filled++] = static_cast<unsigned char>(c);
        if (filled == 4)
        {
            const unsigned char bytes[3] = {static_cast<unsigned char>(group[0] << 2 | group[1] >> 4),
                                            static_cast<unsigned char>((group[1] & 15) << 4 | group[2] >> 2),
                                            static_cast<unsigned char>((group[2] & 3) << 6 | group[3])};
            for (unsigned char b : bytes)
            {
                // The byte is still stored, but clearing valid ends the outer loop and the buffer
                // is then discarded.
                if (b >= 0x80)
                    valid = false;
                *o++ = b;
            }
            filled = 0;
        }
    }
    // "SGk=" arrives here with 18, 6 and 36: the bytes are 72 and 105, and the leftover 36 & 3 is
    // 0.
    if (valid && filled >= 2)
    {
        // A final group of two or three characters: its complete bytes, then
        // the bits left over as one more byte (zero from a standard encoder,
        // which then ends the text).
        const unsigned char first = static_cast<unsigned char>(group[0] << 2 | group[1] >> 4);
        if (first >= 0x80)
            valid = false;
        *o++ = first;
        if (filled == 2)
        {
            *o++ = static_cast<unsigned char>(group[1] & 15);
        }
        else
        {
            const unsigned char second = static_cast<unsigned char>((group[1] & 15) << 4 | group[2] >> 2);
            if (second >= 0x80)
                valid = false;
            *o++ = second;
            *o++ = static_cast<unsigned char>(group[2] & 3);
        }
    }
    if (valid)
        string.assignCString(out);
    base64FreeBuffer(out);
    return valid;
}
