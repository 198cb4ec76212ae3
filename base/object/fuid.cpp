/*
 * Stores, compares, generates and converts 16-byte identifiers to and from text. The byte array is
 * the whole state: the word getters and the text writers read it in order, while generate and the
 * parsers fill a local buffer and copy it over at the end. The registry text is cut from the plain
 * hex text, and both parsers share parsePairs with different position tables.
 */
#include "base/object/fuid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/text/asciichars.h"

FUID::FUID(const uint8_t* bytes) : data{}
{
    if (bytes)
        std::memcpy(data, bytes, sizeof(data));
}

FUID& FUID::assign(const FUID& other)
{
    std::memcpy(data, other.data, sizeof(data));
    return *this;
}

void FUID::fromBytes(const uint8_t* bytes)
{
    if (bytes)
        std::memcpy(data, bytes, sizeof(data));
}

void FUID::toBytes(uint8_t* bytes) const
{
    if (bytes)
        std::memcpy(bytes, data, sizeof(data));
}

// Builds the word by shifts, so the result does not depend on the processor's byte order: bytes 00
// 00 01 46 give 0x00000146. The offset must be at most 12.
uint32_t FUID::wordAt(int offset) const
{
    return (uint32_t(data[offset]) << 24) | (uint32_t(data[offset + 1]) << 16) | (uint32_t(data[offset + 2]) << 8) |
           uint32_t(data[offset + 3]);
}

bool FUID::isSet() const
{
    for (uint8_t b : data)
        if (b != 0)
            return true;
    return false;
}

bool FUID::operator==(const FUID& other) const
{
    return std::memcmp(data, other.data, sizeof(data)) == 0;
}

bool FUID::generate()
{
    uint8_t bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes))
    {
        // The kernel may deliver fewer bytes than asked for, so the loop requests the remainder
        // until all 16 are there. A call interrupted by a signal is simply repeated.
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += size_t(got);
    }
    // RFC 4122 version 4 (random) and variant 10xx bits.
    bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);
    // Keeps the low six bits and forces the top two to 10, so 0xFF becomes 0xBF and 0x00 becomes
    // 0x80.
    bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);
    // Nothing is stored before this point, so a failed generate leaves the old identifier in
    // place.
    std::memcpy(data, bytes, sizeof(data));
    return true;
}

void FUID::toHexString(char* string) const
{
    if (!string)
        return;
    // Each call writes two digits and a terminator, and the next call overwrites that terminator.
    // Byte 15 lands at 30 and 31, with its terminator at 32.
    for (int i = 0; i < 16; i++)
        std::snprintf(string + 2 * i, 3, "%02X", data[i]);
    string[32] = 0;
}

namespace
{

using FTypes::Ascii::hexValue;

// One byte from two characters: as many leading hex digits as there are.
uint8_t readPair(const char* pair)
{
    // "4G" gives 4 and "G4" gives 0. Stopping at a bad first character also keeps the negative
    // result out of the arithmetic below.
    int high = hexValue(pair[0]);
    if (high < 0)
        return 0;
    int low = hexValue(pair[1]);
    if (low < 0)
        return uint8_t(high);
    return uint8_t(high * 16 + low);
}

constexpr int kHexPositions[16] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};
// Offsets of the digit pairs in the 38-character form. They step over the opening brace at 0 and
// the hyphens at 9, 14, 19 and 24; the last pair ends at 36, just before the closing brace.
constexpr int kRegistryPositions[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};

}  // namespace

// Does no length check of its own: callers must have made sure that every position and the
// character after it lie inside the string.
bool FUID::parsePairs(const char* string, const int* positions)
{
    uint8_t bytes[16];
    for (int i = 0; i < 16; i++)
        bytes[i] = readPair(string + positions[i]);
    std::memcpy(data, bytes, sizeof(data));
    return true;
}

bool FUID::fromHexString(const char* string)
{
    if (!string || std::strlen(string) != 32)
        return false;
    return parsePairs(string, kHexPositions);
}

void FUID::toRegistryString(char* string) const
{
    if (!string)
        return;
    char hex[kHexStringSize];
    toHexString(hex);
    // The precisions cut the unbroken 32 digits into groups of 8, 4, 4, 4 and 12, each starting
    // where the one before ended.
    std::snprintf(string, kRegistryStringSize, "{%.8s-%.4s-%.4s-%.4s-%.12s}", hex, hex + 8, hex + 12, hex + 16,
                  hex + 20);
}

bool FUID::fromRegistryString(const char* string)
{
    if (!string || std::strlen(string) != 38)
        return false;
    return parsePairs(string, kRegistryPositions);
}

void FUID::print(char* string, int32_t style) const
{
    if (!string)
        return;
    const char* format;
    switch (style)
    {
        case 0:
            format = "INLINE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
            break;
        case 1:
            format = "DECLARE_UID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
            break;
        case 2:
            format = "FUID (0x%08X, 0x%08X, 0x%08X, 0x%08X)";
            break;
        default:
            format = "DECLARE_CLASS_IID (Interface, 0x%08X, 0x%08X, 0x%08X, 0x%08X)";
            break;
    }
    // The longest style yields 77 characters, which with the terminator fits kPrintStringSize.
    std::snprintf(string, kPrintStringSize, format, getLong1(), getLong2(), getLong3(), getLong4());
}
