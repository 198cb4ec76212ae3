#pragma once
// Sample files for the streaming tests: 16-bit WAVE files (44-byte header)
// whose every sample is a known function of its frame and channel.

#include <cstdint>
#include <string>

#include "engine/tests/samples/samplefilebytes.h"

namespace streamtest
{

inline int16_t sampleAt(int64_t frame, int32_t channel)
{
    return int16_t((frame * 7 + channel * 1000) % 20000 - 10000);
}

inline float floatAt(int64_t frame, int32_t channel)
{
    return float(sampleAt(frame, channel)) / 32768.0f;
}

inline void writeRampWave(const std::string& path, int64_t frames, uint16_t channels)
{
    using namespace samplefiletest;
    Bytes samples;
    samples.data.reserve(size_t(frames) * channels * 2);
    for (int64_t f = 0; f < frames; ++f)
        for (int32_t c = 0; c < channels; ++c)
            samples.le16(uint16_t(sampleAt(f, c)));
    const Bytes file = riff(Bytes()
                                .chunk("fmt ", waveFormat(1, channels, 44100, uint16_t(channels * 2), 16), false)
                                .chunk("data", samples, false));
    writeFile(path, file.data);
}

}  // namespace streamtest
