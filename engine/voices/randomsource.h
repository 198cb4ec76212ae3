#pragma once
// RandomSource: a random modulation source's view of the shared noise
// tables (NoiseTableReader): the table it reads, the index mask and its
// position. Made with the voice engine; the first source or reader made in
// the process fills both tables, later ones find them filled.

#include <cstdint>

#include "engine/voices/noisetablereader.h"

struct RandomSource
{
    const float* table;
    int32_t mask = kNoiseTableSize - 1;
    int32_t position = 0;

    // Reads the raw table from position 0.
    RandomSource();

    // The filtered table when filtered is set, else the raw one; the source
    // reads it from now on.
    const float* selectTable(bool filtered);
};
