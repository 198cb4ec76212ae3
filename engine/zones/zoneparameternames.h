#pragma once
// Names and unit labels of the zone parameter ids 0..256, and the name
// tables the display texts use. Ids without a parameter (210, 238, 257 and
// up) are named "not Used" and have an empty label. Names fit 23
// characters; out holds at least 24 bytes.

#include <cstdint>

void zoneParameterName(uint32_t id, char* out);
void zoneParameterLabel(uint32_t id, char* out);

// Name tables; an index out of range gives "".
const char* lfoWaveformName(int32_t index);       // 0..9
const char* modifierFunctionName(int32_t index);  // 0..9
const char* lfoSyncNoteName(int32_t index);       // 0..13
const char* triggerBoolName(int32_t index);       // 0..2
