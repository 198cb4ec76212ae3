#pragma once
// The reverb's parameter curves: one mapping object per mapped quantity,
// built when the library loads. The effect's parameter actions, its display
// texts and its text entry all go through these, so that a value shows
// exactly what the processing receives.

#include "effects/ambience/parameters/ffxmapping.h"

namespace ambiencemappings
{

extern const FFXMappingExpon timeMs;            // 100 ... 20000 ms
extern const FFXMappingExpon roomSize;          // 12 ... 192 (mean head spacing, ms)
extern const FFXMappingLinear headPairs;        // 1 ... 64
extern const FFXMappingExpon lowShelfHz;        // 25 ... 6000 Hz
extern const FFXMappingExpon highShelfHz;       // 250 ... 22000 Hz
extern const FFXMappingLinear shelfGainDb;      // -18 ... 6 dB
extern const FFXMappingExpon lowCrossoverHz;    // 25 ... 1000 Hz
extern const FFXMappingExpon highCrossoverHz;   // 500 ... 22000 Hz
extern const FFXMappingExpon timeMultiplier;    // 0.1 ... 4
extern const FFXMappingPower predelayMs;        // 0 ... 500 ms, x squared
extern const FFXMappingPower gatingAmount;      // 0 ... 1, x squared
extern const FFXMappingLinear gatingAttackMs;   // 10 ... 1500 ms
extern const FFXMappingLinear gatingReleaseMs;  // 10 ... 1500 ms
extern const FFXMappingLinear seed;             // 3966889 ... 8334647
extern const FFXMappingExpon diffusionHz;       // 10 ... 20000 Hz

}  // namespace ambiencemappings
