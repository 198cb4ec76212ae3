#pragma once
// Typed float and double transfers of the zone chunk over the plug-in
// stream's integer readers and writers (the stream's byte order applies).
// A failed read leaves the value as it was. The chunk is outside input: the
// fit helpers refuse non-finite values (the fallback is taken) and hold the
// rest to a field's range, so no stored number reaches an integer
// conversion out of range.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/values/fittedvalue.h"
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

// A value held to low..high; NaN and infinities give fallback.
template<class T>
T fitted(T value, T low, T high, T fallback)
{
    return fittedValue(value, low, high, fallback);
}

inline int32_t fitted(int32_t value, int32_t low, int32_t high)
{
    return std::clamp(value, low, high);
}

// A frame position (sample range, loop points): 0..INT32_MAX, non-finite 0.
inline double fittedPosition(double value)
{
    return fitted(value, 0.0, double(std::numeric_limits<int32_t>::max()), 0.0);
}
}  // namespace zonestream
