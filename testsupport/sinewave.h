#pragma once
// A small 16-bit mono WAVE file of a sine, for tests that need a sample the
// engine can open and play.

#include <cmath>
#include <cstdint>
#include <string>

#include "testsupport/filebytes.h"

namespace testsupport
{

// The bytes of a 16-bit mono WAVE file: frames of a sine at hz with the
// peak amplitude (of 32767) at rate.
inline std::string sineWaveBytes(double hz, int32_t frames, int32_t rate = 48000, double amplitude = 12000.0)
{
    std::string bytes;
    auto put32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](uint16_t v)
    {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char(v >> 8));
    };
    bytes += "RIFF";
    put32(36 + uint32_t(frames) * 2);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(1);
    put32(uint32_t(rate));
    put32(uint32_t(rate) * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(uint32_t(frames) * 2);
    const double pi = 3.14159265358979323846;
    for (int32_t i = 0; i < frames; ++i)
        put16(uint16_t(int16_t(std::lround(amplitude * std::sin(2.0 * pi * hz * i / rate)))));
    return bytes;
}

inline void writeSineWave(const std::string& path, double hz, int32_t frames, int32_t rate = 48000)
{
    writeFileBytes(path, sineWaveBytes(hz, frames, rate));
}

}  // namespace testsupport
