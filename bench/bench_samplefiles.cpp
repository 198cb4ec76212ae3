// Read throughput of sample files: readFloatFrames over a stereo WAVE file of
// 16-bit, 24-bit and float samples, reported per frame and in bytes per
// second of file data.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/samples/audiofile.h"
#include "plugin/streams/vstpath.h"

#include "benchwave.h"

namespace
{

constexpr int32_t kChannels = 2;
constexpr int32_t kBlockFrames = 8192;
constexpr int32_t kFileFrames = 1 << 18;

// A stereo WAVE of noise with the given sample width in the temporary folder.
std::string makeFile(int32_t bits, bool isFloat)
{
    return orvbench::writeNoiseWave("orv_bench_samples_" + std::to_string(bits) + ".wav", bits, kChannels, kFileFrames,
                                    isFloat);
}

void readFile(benchmark::State& state, int32_t bits, bool isFloat)
{
    const std::string path = makeFile(bits, isFloat);
    VstPath vstPath(path.c_str());
    CmRef<AudioFile> file = CmRef<AudioFile>::adopt(new AudioFile(vstPath));
    if (file->getFormat() != AudioFile::kFormatWave || !file->open(1))
    {
        state.SkipWithError("the benchmark file does not open");
        return;
    }
    std::vector<float> buffer(size_t(kBlockFrames) * kChannels);
    int64_t frames = 0;
    for (auto _ : state)
    {
        file->seekFrame(0);
        for (int64_t done = 0; done < kFileFrames; done += kBlockFrames)
            frames += file->readFloatFrames(kBlockFrames, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
    }
    file->close();
    state.counters["time_per_frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(frames * kChannels * bits / 8);
    std::remove(path.c_str());
}

void BM_ReadFloatFrames16(benchmark::State& state)
{
    readFile(state, 16, false);
}
BENCHMARK(BM_ReadFloatFrames16);

void BM_ReadFloatFrames24(benchmark::State& state)
{
    readFile(state, 24, false);
}
BENCHMARK(BM_ReadFloatFrames24);

void BM_ReadFloatFramesFloat(benchmark::State& state)
{
    readFile(state, 32, true);
}
BENCHMARK(BM_ReadFloatFramesFloat);

}  // namespace
