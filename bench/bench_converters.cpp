/*
 * Times four sample conversions of IntFloatConverterGeneric on blocks of 4096 frames. Each
 * benchmark fills its source once, before the timed loop, so an iteration holds just the
 * conversion call. DoNotOptimize on the destination keeps the compiler from dropping the results,
 * and reportPerFrame turns the iteration count into a time per frame, so mono and stereo rows
 * compare directly.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/convert/intfloatconvertergeneric.h"

namespace
{

// One block of the sizes the disk streamer reads, in frames.
constexpr int32_t kFrames = 4096;

// The fixed seed gives every run the same bytes, which keeps timings comparable.
std::vector<uint8_t> noiseBytes(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes)
    {
        state = state * 1664525u + 1013904223u;
        // The low byte of a generator modulo 2^32 repeats after at most 256 steps, so the top byte
        // is taken.
        byte = uint8_t(state >> 24);
    }
    return bytes;
}

// Reports the time per frame (an inverted rate of frames per second).
void reportPerFrame(benchmark::State& state)
{
    // For example, 1000 iterations in 4.096 ms are 4096000 frames, shown as 1 ns.
    state.counters["time_per_frame"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ReadInt16LE(benchmark::State& state)
{
    IntFloatConverterGeneric converter;
    const std::vector<uint8_t> source = noiseBytes(2 * kFrames);
    std::vector<float> destination(kFrames);
    for (auto _ : state)
    {
        converter.readInt16LE(source.data(), destination.data(), kFrames, 1.0f);
        benchmark::DoNotOptimize(destination.data());
    }
    reportPerFrame(state);
}
BENCHMARK(BM_ReadInt16LE);

void BM_ReadInt24LE(benchmark::State& state)
{
    IntFloatConverterGeneric converter;
    const std::vector<uint8_t> source = noiseBytes(3 * kFrames);
    std::vector<float> destination(kFrames);
    for (auto _ : state)
    {
        converter.readInt24LE(source.data(), destination.data(), kFrames, 1.0f);
        benchmark::DoNotOptimize(destination.data());
    }
    reportPerFrame(state);
}
BENCHMARK(BM_ReadInt24LE);

void BM_ReadInt24LEStereo(benchmark::State& state)
{
    IntFloatConverterGeneric converter;
    // Two 3-byte samples a frame: 6 x 4096 = 24576 bytes.
    const std::vector<uint8_t> source = noiseBytes(6 * kFrames);
    std::vector<float> left(kFrames), right(kFrames);
    for (auto _ : state)
    {
        converter.readInt24LEStereo(source.data(), left.data(), right.data(), kFrames, 0.5f, 0.5f);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
    reportPerFrame(state);
}
BENCHMARK(BM_ReadInt24LEStereo);

// A clipped float write with a gain ramp, the samples spanning -1.5..1.5.
void BM_WriteFloat32LEClipped(benchmark::State& state)
{
    IntFloatConverterGeneric converter;
    std::vector<float> source(kFrames);
    // Index 0 gives -1.5, index 300 gives 1.5 and 301 starts over; 100 of each 301 values lie
    // beyond -1..1.
    for (int32_t i = 0; i < kFrames; i++)
        source[size_t(i)] = float(i % 301 - 150) / 100.0f;
    std::vector<uint8_t> destination(4 * kFrames);
    for (auto _ : state)
    {
        float peak = converter.writeFloat32LEClipped(source.data(), destination.data(), kFrames, 1.0f, 1.0f / kFrames,
                                                     0.0f, false);
        benchmark::DoNotOptimize(peak);
        benchmark::DoNotOptimize(destination.data());
    }
    reportPerFrame(state);
}
BENCHMARK(BM_WriteFloat32LEClipped);

}  // namespace
