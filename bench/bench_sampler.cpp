/*
 * Measures how fast a complete sampler engine renders block after block while 64 stereo voices
 * sound and note events keep arriving. A noise file is written, 64 zones on it are added to
 * program 0, and patchChanged is called before the first note is queued. Notes enter through
 * queueNote and audio leaves through clearAndProcess, so the timed part is one call of each per
 * block.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/benchwave.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr int32_t kFrames = 256;
constexpr int32_t kSoundingVoices = 64;

// The engine with one program of 64 long stereo zones, one per key.
class BenchSampler : public VstSampler
{
public:
    BenchSampler() : VstSampler(nullptr, 1, 0)
    {
        setNumOutputs(2);
        stereoOutputs = 1;
        createEngine();
        setBlockSize(kFrames);
    }
    ~BenchSampler() override { destroyEngine(); }
};

// One block of process with 64 voices sounding and the editor's queue
// holding a note pair; reported per frame.
void BM_SamplerProcess(benchmark::State& state)
{
    // Twenty seconds at 44100, or 882000 frames: a voice that reads one file frame per output
    // frame lasts about 3445 blocks.
    const std::string path = orvbench::writeNoiseWave("bench_sampler.wav", 16, 2, 44100 * 20);
    BenchSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    const VstPath file(path.c_str());
    for (int32_t key = 0; key < kSoundingVoices; ++key)
    {
        VstSample* zone = sampler.getSamplesPool()->createSample(program);
        zone->setSampleFile(&file);
        // The keys run from 30 to 93, which leaves key 10 free for the note pair of the timed
        // loop.
        zone->setRange(KeyVelocityRange(30 + key, 30 + key, 0, 127));
        program->addSample(zone);
    }
    sampler.patchChanged(program, true);
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    auto startVoices = [&]
    {
        for (int32_t key = 0; key < kSoundingVoices; ++key)
            sampler.queueNote(0, 30 + key, 100, true);
        sampler.clearAndProcess(outputs, kFrames);
    };
    startVoices();
    int64_t frames = 0;
    int32_t block = 0;
    for (auto _ : state)
    {
        // Editor events every block: a short note on a key without zone.
        sampler.queueNote(0, 10, 100, (block & 1) == 0);
        sampler.clearAndProcess(outputs, kFrames);
        benchmark::DoNotOptimize(left.data());
        frames += kFrames;
        // The count is read only after every 256th block, 65536 frames, when the pair on key 10 is
        // complete. The refill renders its block with the timer paused and does not add it to
        // frames.
        if (++block % 256 == 0 && sampler.getVoices()->activeCount < kSoundingVoices)
        {
            state.PauseTiming();
            startVoices();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(frames);
    state.counters["time/frame"] =
        benchmark::Counter(double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    std::remove(path.c_str());
}
BENCHMARK(BM_SamplerProcess)->Unit(benchmark::kMicrosecond);

}  // namespace
