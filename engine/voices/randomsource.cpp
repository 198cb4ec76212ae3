/*
 * Points a random source at a shared noise table: raw at first, switchable to filtered.
 */
#include "engine/voices/randomsource.h"

RandomSource::RandomSource() : table(NoiseTableReader::sharedTable()) {}

const float* RandomSource::selectTable(bool filtered)
{
    table = filtered ? NoiseTableReader::sharedFilteredTable() : NoiseTableReader::sharedTable();
    return table;
}
