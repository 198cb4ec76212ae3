/*
 * Clamps the count to the capacity before strncpy, so its zero padding stays inside too.
 */
#include "base/text/fcharbuffer.h"

#include <algorithm>
#include <cstring>

void FCharBuffer::copyFrom(const char* text, int32_t count)
{
    const int32_t n = std::min(count, capacity);
    if (!text || !destination || n < 1)
        return;
    std::strncpy(destination, text, static_cast<size_t>(n));
}
