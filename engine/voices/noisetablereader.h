#pragma once
// The shared noise tables, 16384 floats each, filled together once by the
// first reader (NoiseTableReader or RandomSource, both made when the engine
// starts, never on the audio thread): the raw table, values uniform in -1..1
// from the C library's unseeded rand(), and the filtered table, a one-pole
// low pass of it (s = 0.75 s + 0.45 r in single precision, from s = 0),
// whose gain of 1.8 at rest keeps it within -1.8..1.8.
// Each voice reads the raw table through its own reader, which walks the
// table down, then up, and so on.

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

    // The raw and the filtered table; the first call fills both.
    static const float* sharedTable();
    static const float* sharedFilteredTable();
};
