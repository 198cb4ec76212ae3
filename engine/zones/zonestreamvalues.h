#pragma once
// Typed float and double transfers of the zone chunk over the plug-in
// stream's integer readers and writers (the stream's byte order applies).
// A failed read leaves the value as it was.

#include <bit>
#include <cstdint>

#include "plugin/streams/vstfilestream.h"

namespace zonestream
{
inline bool writeF32(VstFileStream* stream, float value)
{
    return stream->writeUInt32(std::bit_cast<uint32_t>(value));
}

inline bool writeF64(VstFileStream* stream, double value)
{
    return stream->writeInt64(std::bit_cast<int64_t>(value));
}

inline bool readF32(VstFileStream* stream, float* value)
{
    uint32_t bits = 0;
    if (!stream->readUInt32(&bits))
        return false;
    *value = std::bit_cast<float>(bits);
    return true;
}

inline bool readF64(VstFileStream* stream, double* value)
{
    int64_t bits = 0;
    if (!stream->readInt64(&bits))
        return false;
    *value = std::bit_cast<double>(bits);
    return true;
}
}  // namespace zonestream
