// Filling the sound page's waveform cache from a 10-minute stereo 16-bit
// WAVE file (26,460,000 frames, about 106 MB): cold, with the file's peak
// picture computed from the samples, and warm, read back from the ".peak"
// file the first fill left beside it. Reported per frame of the file.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/wave/wavepeakcache.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr int64_t kBenchFrames = 44100LL * 600;

// Writes the lowest byte first, as WAVE headers need: 44100 is 0xAC44 and goes out as 44 AC 00 00.
// bytes must not exceed 4, since a shift by 32 or more is undefined for this type.
void putLittle(std::FILE* file, uint32_t value, int32_t bytes)
{
    for (int32_t k = 0; k < bytes; ++k)
        std::fputc(int((value >> (8 * k)) & 0xFF), file);
}

// The file, written once per run into a folder of its own.
const std::string& benchWaveFile()
{
    // Later calls return the stored path at once. It is also kept when the file cannot be created,
    // so there is no second attempt, and the benchmarks rely on checking loadFromPath.
    static std::string path;
    if (!path.empty())
        return path;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "orv_bench_wavepeakcache";
    std::filesystem::create_directories(folder);
    path = (folder / "tenminutes.wav").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return path;
    const uint32_t dataBytes = uint32_t(kBenchFrames * 4);
    std::fputs("RIFF", file);
    // 36 is what follows this field before the samples: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header.
    putLittle(file, 36 + dataBytes, 4);
    std::fputs("WAVEfmt ", file);
    putLittle(file, 16, 4);
    putLittle(file, 1, 2);
    putLittle(file, 2, 2);
    putLittle(file, 44100, 4);
    putLittle(file, 44100 * 4, 4);
    putLittle(file, 4, 2);
    putLittle(file, 16, 2);
    std::fputs("data", file);
    putLittle(file, dataBytes, 4);
    std::vector<int16_t> block(2 * 44100);
    // One second per pass, exactly 600 passes, so no partial block arises. Time is taken from the
    // file's start, which keeps the sines continuous across blocks.
    for (int64_t start = 0; start < kBenchFrames; start += 44100)
    {
        for (int64_t i = 0; i < 44100; ++i)
        {
            const double t = double(start + i) / 44100.0;
            const double envelope = 0.5 + 0.5 * std::sin(t * 0.7);
            block[size_t(2 * i)] = int16_t(20000.0 * envelope * std::sin(t * 1382.3));
            block[size_t(2 * i + 1)] = int16_t(15000.0 * envelope * std::sin(t * 2073.4));
        }
        // Samples go out in the machine's byte order, which matches the format on little-endian
        // machines.
        std::fwrite(block.data(), sizeof(int16_t), block.size(), file);
    }
    std::fclose(file);
    return path;
}

// Removes the whole Images folder beside the WAVE file, which is why that file needs a folder of
// its own. With the error code, a failed removal does not throw.
void dropPeakFile()
{
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(benchWaveFile()).parent_path() / "Images", ignored);
}

void fillCold(benchmark::State& state)
{
    const VstPath path(benchWaveFile().c_str());
    WavePeakCache cache;
    for (auto _ : state)
    {
        // Deleting the peak file is not timed, yet it must precede every load, or only the first
        // would be cold.
        state.PauseTiming();
        dropPeakFile();
        state.ResumeTiming();
        if (!cache.loadFromPath(path, 0, 16))
            state.SkipWithError("the file did not fill the cache");
        benchmark::DoNotOptimize(cache.getUpperPeaks());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBenchFrames);
}
BENCHMARK(fillCold)->Unit(benchmark::kMillisecond)->Iterations(3);

void fillFromPeakFile(benchmark::State& state)
{
    const VstPath path(benchWaveFile().c_str());
    WavePeakCache cache;
    // This untimed load leaves a peak file behind, so the benchmark is warm even when fillCold has
    // not run.
    cache.loadFromPath(path, 0, 16);
    for (auto _ : state)
    {
        if (!cache.loadFromPath(path, 0, 16))
            state.SkipWithError("the file did not fill the cache");
        benchmark::DoNotOptimize(cache.getUpperPeaks());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kBenchFrames);
}
BENCHMARK(fillFromPeakFile)->Unit(benchmark::kMillisecond);

}  // namespace
