/*
 * Generates WAVE files for benchmarks to read: a 44-byte header, then noise from a generator with
 * a fixed seed, so equal arguments give equal bytes on every run.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace orvbench
{

inline void putLittleEndian(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(char(value >> (8 * i)));
}

// Writes a 44100 Hz WAVE of noise into the temporary folder and returns its
// path. Float files keep every sample within -0.5..0.5; integer files take any
// bit pattern.
inline std::string writeNoiseWave(const std::string& name, int32_t bits, int32_t channels, int64_t frames,
                                  bool isFloat = false)
{
    const std::string path = std::string(P_tmpdir) + "/" + name;
    const uint32_t align = uint32_t(channels * bits / 8);
    const uint32_t dataSize = uint32_t(align * frames);
    std::ofstream out(path, std::ios::binary);
    out.write("RIFF", 4);
    putLittleEndian(out, 36 + dataSize, 4);
    out.write("WAVEfmt ", 8);
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, isFloat ? 3 : 1, 2);
    putLittleEndian(out, uint32_t(channels), 2);
    putLittleEndian(out, 44100, 4);
    putLittleEndian(out, 44100 * align, 4);
    putLittleEndian(out, align, 2);
    putLittleEndian(out, uint32_t(bits), 2);
    out.write("data", 4);
    putLittleEndian(out, dataSize, 4);
    uint32_t state = 12345;
    for (uint32_t i = 0; i < dataSize / 4; ++i)
    {
        state = state * 1664525u + 1013904223u;
        // For floats the top nine bits are fixed and the generator fills the 23 mantissa bits, so
        // samples run from 0.125 to just below 0.25 and can't be NaN or infinite.
        putLittleEndian(out, isFloat ? 0x3E000000u | (state >> 9) : state, 4);
    }
    // Bytes past the last whole word: one 6-byte frame gets one word, then bytes 4 and 5.
    for (uint32_t i = dataSize / 4 * 4; i < dataSize; ++i)
        out.put(char(i));
    return path;
}

}  // namespace orvbench
