#include "engine/voices/noisetablereader.h"

#include <cstdlib>
#include <mutex>

namespace
{

float noiseTable[kNoiseTableSize];
float filteredNoiseTable[kNoiseTableSize];
std::once_flag noiseTableFilled;

void fillNoiseTables()
{
    float filtered = 0.0f;
    for (int32_t i = 0; i < kNoiseTableSize; ++i)
    {
        const float raw = float(std::rand() * 9.313225750491594e-10 - 1.0);
        noiseTable[i] = raw;
        // A one-pole low pass with unity gain at rest (0.25 = 1 - 0.75):
        // each value is a weighted mean of raw values and 0, so the table
        // stays within -1..1 as the raw one does, for the sources that
        // read it as a modulation of that range.
        filtered = filtered * 0.75f + raw * 0.25f;
        filteredNoiseTable[i] = filtered;
    }
}

}  // namespace

const float* NoiseTableReader::sharedTable()
{
    std::call_once(noiseTableFilled, fillNoiseTables);
    return noiseTable;
}

const float* NoiseTableReader::sharedFilteredTable()
{
    std::call_once(noiseTableFilled, fillNoiseTables);
    return filteredNoiseTable;
}

NoiseTableReader::NoiseTableReader() : table(sharedTable()) {}
