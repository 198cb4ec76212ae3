#pragma once
// The shared noise table: 16384 values uniform in -1..1 from the C library's
// unseeded rand(), filled once by the first reader. Each voice reads it
// through its own reader, which walks the table down, then up, and so on.

#include <cstdint>

inline constexpr int32_t kNoiseTableSize = 16384;

struct NoiseTableReader
{
    const float* table;
    int32_t position = kNoiseTableSize - 1;
    uint8_t reverse = 0;

    NoiseTableReader();

    // The entry at the position (mirrored while reverse is set), then one
    // step down; passing below 0 restarts at the top with reverse flipped.
    float next()
    {
        const float value = table[reverse ? kNoiseTableSize - 1 - position : position];
        if (--position < 0)
        {
            position = kNoiseTableSize - 1;
            reverse = uint8_t(reverse ^ 1);
        }
        return value;
    }

    static const float* sharedTable();
};
