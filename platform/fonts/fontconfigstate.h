#pragma once
// The process's font configuration as the font stand-ins share it (not for
// callers outside platform/fonts).

#include <fontconfig/fontconfig.h>

#include <cstdint>

namespace fontconfigstate
{

// The current configuration with a reference for the caller
// (FcConfigDestroy), built on first use; null when fontconfig fails.
FcConfig* acquireConfig();
// Counts every rebuild of the configuration, so holders of objects made on an
// older one know to remake them.
uint32_t getGeneration();
// A copy of the face pattern of id (FcPatternDestroy), or null.
FcPattern* copyPattern(uint32_t id);

}  // namespace fontconfigstate
