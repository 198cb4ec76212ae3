#pragma once
// The instrument's record in the host's saved state: 64 bytes,
// sixteen 32-bit words in the host's byte order, stored under
// "VstPatchChunkInfoKey"; the program or bank chunk goes under
// "VstChunkInfoKey".

#include <cstdint>

inline constexpr const char* kVstPatchChunkInfoKey = "VstPatchChunkInfoKey";
inline constexpr const char* kVstChunkInfoKey = "VstChunkInfoKey";

struct PatchChunkInfo
{
    int32_t version = 1;
    int32_t pluginUniqueId = 0;
    int32_t pluginVersion = 0;
    int32_t numElements = 0;  // the declared parameter count
    int32_t future[12] = {};
};
static_assert(sizeof(PatchChunkInfo) == 64, "the saved record is exactly 64 bytes");
