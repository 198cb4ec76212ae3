/*
 * Fills one shared table of random values on first use and copies runs of it out, with each reader
 * holding its own position.
 */
#include "engine/modulation/randomtablereader.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

float randomTable[kRandomTableSize];

namespace
{

std::once_flag randomTableFilled;

}  // namespace

void RandomTableReader::fillTable()
{
    for (float& entry : randomTable)
        entry = float(std::rand() * 4.656612875245797e-10);
}

RandomTableReader::RandomTableReader() : table(randomTable)
{
    std::call_once(randomTableFilled, &RandomTableReader::fillTable);
}

void readRandomTableBlock(RandomTableReader& reader, float* out, int32_t count)
{
    int32_t position = reader.position & reader.mask;
    int32_t left = count;
    while (left > 0)
    {
        // A run stops at the table's end: from position 16380, a count of 10 copies 4 entries,
        // wraps to 0, copies 6 and leaves position 6.
        const int32_t run = std::min(left, kRandomTableSize - position);
        std::copy(reader.table + position, reader.table + position + run, out);
        out += run;
        left -= run;
        position = (position + run) & reader.mask;
    }
    reader.position = position;
}
