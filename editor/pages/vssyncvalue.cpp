/*
 * Fills the list by doubling a denominator from 1, and turns a denominator back into the index of
 * the first power of two that reaches it.
 */
#include "editor/pages/vssyncvalue.h"

#include <cstdio>

VsSyncValue::VsSyncValue(int32_t largestDenominator)
{
    char text[16];
    // The 64-bit counter can double past the largest int32_t limit, so the loop still ends.
    for (int64_t d = 1; d <= largestDenominator; d *= 2)
    {
        std::snprintf(text, sizeof text, "1/%d", int32_t(d));
        addString(text);
    }
}

VsSyncValue::~VsSyncValue() = default;

CmObject* VsSyncValue::clone() const
{
    return new UStringListValue(*this);
}

int32_t VsSyncValue::syncEntryOf(int32_t denominator)
{
    int32_t i = 0;
    while (i < 30 && (int64_t(1) << i) < denominator)
        ++i;
    return i;
}
