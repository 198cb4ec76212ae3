/*
 * Maps a normalised control value to a row of one tempo table and hands out that row's factor or
 * its label. Both lookups go through the same index function, so text and factor stay in step for
 * the same value.
 */
#include "effects/fx/syncnote.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{

struct SyncNote
{
    const char* label;
    float factor;
};

// Rows 1, 2, 5, 8 and 11 keep their decimal constants, not exact fractions.
constexpr SyncNote kSyncNotes[] = {
    {"8/4", 0.125f},  {"7/4", 0.142857f}, {"6/4", 0.166667f},  {"5/4", 0.2f},   {"4/4", 0.25f}, {"3/4", 0.333333f},
    {"4/4T", 0.375f}, {"2/4", 0.5f},      {"1/4D", 0.666667f}, {"1/2T", 0.75f}, {"1/4", 1.0f},  {"1/8D", 1.333333f},
    {"1/4T", 1.5f},   {"1/8", 2.0f},      {"1/16D", 8.0f / 3}, {"1/8T", 3.0f},  {"1/16", 4.0f}, {"1/32D", 16.0f / 3},
    {"1/16T", 6.0f},  {"1/32", 8.0f},     {"1/64", 16.0f},
};
constexpr int32_t kLastIndex = 20;

int32_t syncIndex(float value)
{
    // 0.5 gives 10.45, so row 10, 1/4. Truncation goes towards zero, so values just below 0 still
    // pick row 0; 1.0 gives 20 and reaches the last row through the fallback below.
    const float scaled = std::trunc(20.9f * value);
    // NaN and values outside the table fall on the last row.
    if (!(scaled >= 0.0f && scaled < static_cast<float>(kLastIndex)))
        return kLastIndex;
    return static_cast<int32_t>(scaled);
}

}  // namespace

float syncNoteFactor(float value)
{
    return kSyncNotes[syncIndex(value)].factor;
}

void syncNoteText(char* text, float value)
{
    std::snprintf(text, 8, "%s", kSyncNotes[syncIndex(value)].label);
}
