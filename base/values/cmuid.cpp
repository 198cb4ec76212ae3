/*
 * Converts a 16-byte identifier to and from text for attributes, archives and callers. The
 * hexadecimal writers share toHexString and a buffer of kHexSize bytes, while the readers differ
 * in strictness: attributes go through fromHexString, archives through the lenient fromHex. Both
 * base-32 directions treat the bytes as one 128-bit integer, and the two parsers here fill a
 * complete 16-byte array before handing it to fromBytes.
 */
#include "base/values/cmuid.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/text/asciichars.h"

CM_DEFINE_CLASS(CmUID, CmObject)

namespace
{

using UInt128 = unsigned __int128;

constexpr int kDigits = 32;
constexpr int kBase32Chars = 26;

using FTypes::Ascii::hexValue;

UInt128 toNumber(const uint8_t* bytes)
{
    UInt128 n = 0;
    // Going from byte 15 down leaves byte 0 in the low eight bits, whatever the machine's byte
    // order. Byte 0 = 1 and byte 1 = 2 with the rest 0 give 513.
    for (int j = 15; j >= 0; j--)
        n = (n << 8) | bytes[j];
    return n;
}

}  // namespace

bool CmUID::writeToAttributes(FAttributes& attributes)
{
    char hex[kHexSize];
    toHexString(hex);
    // The buffer ends with this call, so the tree has to take a copy (true).
    return attributes.setCString("GUID", hex, true);
}

bool CmUID::readFromAttributes(FAttributes& attributes)
{
    const char* text = attributes.getCString("GUID");
    return fromHexString(text ? text : "");
}

bool CmUID::writeToArchive(FArchive& archive)
{
    char hex[kHexSize];
    toHexString(hex);
    return FString(hex).writeToArchive(archive);
}

bool CmUID::readFromArchive(FArchive& archive)
{
    FString hex;
    if (!hex.readFromArchive(archive))
        return false;
    return fromHex(hex.text());
}

bool CmUID::isEqual(const CmObject& other) const
{
    if (!other.isKindOf("CmUID"))
        return false;
    const CmUID* uid = dynamic_cast<const CmUID*>(&other);
    return uid && static_cast<const FUID&>(*uid) == static_cast<const FUID&>(*this);
}

int32_t CmUID::toHex(char* buffer) const
{
    if (!buffer)
        return 0;
    toHexString(buffer);
    return kDigits;
}

bool CmUID::fromHex(const char* text)
{
    if (!text)
        return true;
    const size_t length = strnlen(text, kDigits);
    uint8_t bytes[16];
    // The current bytes are loaded first because the loop overwrites only those that have a pair:
    // "FF" replaces byte 0 and keeps the other fifteen.
    toBytes(bytes);
    for (size_t i = 0; i < length; i += 2)
    {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);  // the NUL when the length is odd
        int value = 16 * (high < 0 ? 0 : high);
        if (low >= 0)
            value += low;
        bytes[i / 2] = static_cast<uint8_t>(value);
    }
    fromBytes(bytes);
    return true;
}

FTypes::String& CmUID::toString(FTypes::String& out) const
{
    char hex[kHexSize];
    toHexString(hex);
    return out.assignCString(hex);
}

void CmUID::toBase32(char* buffer) const
{
    if (!buffer)
        return;
    const UInt128 n = toNumber(getBytes());
    for (int k = 0; k < kBase32Chars; k++)
    {
        // With byte 0 = 42 and the rest 0, k = 0 gives 10 ('A') and k = 1 gives 1 ('1').
        const int digit = static_cast<int>((n >> (5 * k)) & 31);
        buffer[k] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    }
    buffer[kBase32Chars] = 0;
}

bool CmUID::fromBase32(const char* text)
{
    if (!text || strnlen(text, kBase32Chars) < size_t(kBase32Chars))
        return false;
    UInt128 n = 0;
    for (int k = 0; k < kBase32Chars; k++)
    {
        const int code = static_cast<unsigned char>(text[k]);
        // 'V' (86) gives 31; 'a' (97) gives 42, which the mask below turns into 10, the same as
        // 'A'.
        const int value = code < 'A' ? code - 48 : code - 55;
        // Bits beyond 127 fall off the top of the 128-bit number.
        n |= static_cast<UInt128>(value & 31) << (5 * k);
    }
    uint8_t bytes[16];
    for (int j = 0; j < 16; j++)
        bytes[j] = static_cast<uint8_t>(n >> (8 * j));
    fromBytes(bytes);
    return true;
}
