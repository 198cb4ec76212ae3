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
        // A one-pole low pass with a gain of 1.8 at rest (0.45 / (1 - 0.75)):
        // the filtered noise is slower and louder than the raw noise and
        // stays within -1.8..1.8.
        filtered = filtered * 0.75f + raw * 0.45f;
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
