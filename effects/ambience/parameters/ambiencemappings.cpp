/*
 * Defines the shared curves by their end points. The header's extern declarations give these const
 * objects external linkage. Static initialisers elsewhere must not use them, because construction
 * order across source files is not fixed.
 */
#include "effects/ambience/parameters/ambiencemappings.h"

namespace ambiencemappings
{

// Halfway, x = 0.5 gives 100 * sqrt(200), about 1414 ms.
const FFXMappingExpon timeMs(100.0f, 20000.0f);
const FFXMappingExpon roomSize(12.0f, 192.0f);
const FFXMappingLinear headPairs(1.0f, 64.0f);
const FFXMappingExpon lowShelfHz(25.0f, 6000.0f);
const FFXMappingExpon highShelfHz(250.0f, 22000.0f);
const FFXMappingLinear shelfGainDb(-18.0f, 6.0f);
const FFXMappingExpon lowCrossoverHz(25.0f, 1000.0f);
const FFXMappingExpon highCrossoverHz(500.0f, 22000.0f);
const FFXMappingExpon timeMultiplier(0.1f, 4.0f);
const FFXMappingPower predelayMs(0.0f, 500.0f, 2.0f);
const FFXMappingPower gatingAmount(0.0f, 1.0f, 2.0f);
const FFXMappingLinear gatingAttackMs(10.0f, 1500.0f);
const FFXMappingLinear gatingReleaseMs(10.0f, 1500.0f);
const FFXMappingLinear seed(3966889.0f, 8334647.0f);
const FFXMappingExpon diffusionHz(10.0f, 20000.0f);

}  // namespace ambiencemappings
