#pragma once
// A pair of 16-bit numbers packed into one 32-bit number (the category pairs
// of the content archives use it): first x 65536 + second, the second added
// as a signed value, so {1, -1} packs to 65535. The sum wraps around in 32
// bits.

#include <cstdint>

#include "base/geometry/geometryarithmetic.h"

constexpr int32_t packInt16Pair(int16_t first, int16_t second)
{
    return FTypes::geometry::wrappingAdd(FTypes::geometry::wrappingMultiply(first, 65536), second);
}
