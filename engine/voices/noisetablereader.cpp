#include "engine/voices/noisetablereader.h"

#include <cstdlib>
#include <mutex>

namespace
{

float noiseTable[kNoiseTableSize];
std::once_flag noiseTableFilled;

void fillNoiseTable()
{
    for (float& entry : noiseTable)
        entry = float(std::rand() * 9.313225750491594e-10 - 1.0);
}

}  // namespace

const float* NoiseTableReader::sharedTable()
{
    std::call_once(noiseTableFilled, fillNoiseTable);
    return noiseTable;
}

NoiseTableReader::NoiseTableReader() : table(sharedTable()) {}
