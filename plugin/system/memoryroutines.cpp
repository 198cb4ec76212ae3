/*
 * Clears and copies blocks of bytes, in 16-byte steps when the addresses allow it and with a
 * single library call otherwise. Null pointers and lengths of 0 or less do nothing, which is
 * checked before the length is cast to the unsigned size_t.
 */
#include "plugin/system/memoryroutines.h"

#include <cstring>

namespace
{

// Must stay a power of two, because the alignment test and the rounding use kUnit - 1 as a bit
// mask.
constexpr uintptr_t kUnit = 16;

bool isAligned(const void* pointer)
{
    return (reinterpret_cast<uintptr_t>(pointer) & (kUnit - 1)) == 0;
}

}  // namespace

void purgeMemory() {}

void zeroMemory(void* buffer, int64_t length)
{
    if (!buffer || length <= 0)
        return;
    auto* bytes = static_cast<unsigned char*>(buffer);
    if (!isAligned(bytes))
    {
        std::memset(bytes, 0, size_t(length));
        return;
    }
    // Rounds down to whole units: a length of 37 gives 32 bytes in two steps and 5 single bytes.
    const size_t bulk = size_t(length) & ~size_t(kUnit - 1);
    for (size_t offset = 0; offset < bulk; offset += kUnit)
        std::memset(bytes + offset, 0, kUnit);
    for (size_t offset = bulk; offset < size_t(length); ++offset)
        bytes[offset] = 0;
}

void copyMemory(const void* source, void* destination, int64_t length)
{
    if (!source || !destination || length <= 0)
        return;
    const auto* from = static_cast<const unsigned char*>(source);
    auto* to = static_cast<unsigned char*>(destination);
    if (!isAligned(from) || !isAligned(to))
    {
        std::memcpy(to, from, size_t(length));
        return;
    }
    const size_t bulk = size_t(length) & ~size_t(kUnit - 1);
    for (size_t offset = 0; offset < bulk; offset += kUnit)
        std::memcpy(to + offset, from + offset, kUnit);
    for (size_t offset = bulk; offset < size_t(length); ++offset)
        to[offset] = from[offset];
}
