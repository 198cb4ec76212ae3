#pragma once
// The shared random table: 16384 values in 0..1 from the C library's
// unseeded rand(), so the same on every run. The first RandomTableReader
// constructed fills it; voices then read it without locks, each through its
// own reader.

#include <cstdint>

inline constexpr int32_t kRandomTableSize = 16384;
extern float randomTable[kRandomTableSize];

struct RandomTableReader
{
    const float* table;
    int32_t mask = kRandomTableSize - 1;
    int32_t position = 0;

    RandomTableReader();

    // Steps on, then answers the entry: a fresh reader's first value is
    // entry 1.
    float next()
    {
        position = (position + 1) & mask;
        return table[position];
    }

    static void fillTable();
};

// Copies count entries starting at the reader's position (wrapping after
// the last entry) and advances the position by count.
void readRandomTableBlock(RandomTableReader& reader, float* out, int32_t count);
