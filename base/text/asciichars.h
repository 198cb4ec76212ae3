#pragma once
// Character classes and case folding of the "C" locale, independent of the
// locale a host process may have set: only the ASCII letters fold, and bytes
// 0x80..0xFF are never letters, digits or spaces. Shared by the string types
// and by the readers of hexadecimal texts (identifiers, URL escapes).

#include <cstddef>
#include <cstdint>

namespace FTypes::Ascii
{

constexpr bool isSpace(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}
constexpr bool isAlpha(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool isAlnum(unsigned char c)
{
    return isAlpha(c) || isDigit(c);
}
// 0 to 15 for a hexadecimal digit (either case), -1 for anything else.
constexpr int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
constexpr unsigned char toLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}
constexpr unsigned char toUpper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

// strcasecmp / strncasecmp with ASCII folding; the difference of the first
// folded bytes that differ (as unsigned values), 0 when equal.
inline int32_t caseCompare(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const int ca = toLower(static_cast<unsigned char>(*a));
        const int cb = toLower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

inline int32_t caseCompareN(const char* a, const char* b, size_t n)
{
    for (; n > 0; --n, ++a, ++b)
    {
        const int ca = toLower(static_cast<unsigned char>(*a));
        const int cb = toLower(static_cast<unsigned char>(*b));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
    return 0;
}

}  // namespace FTypes::Ascii
