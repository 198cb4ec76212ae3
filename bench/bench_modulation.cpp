// Per-sample cost of the voice modulation players and the voice filter, as
// the render kernels call them once per block.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/kernels/envelopelanes.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/vslfo.h"
#include "engine/samplervoices/kernelpath.h"

namespace
{

constexpr int32_t kFrames = 256;

// Reports the time per sample (an inverted rate of samples per second).
void reportPerSample(benchmark::State& state)
{
    state.counters["time_per_sample"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The blocks of a segment that lasts longer than a run of blocks between
// two triggers (the longest a segment can be, 10 s): the envelope renders
// its running sums, not a held level.
constexpr int kBlocksPerTrigger = 1500;

// A long curved segment (bend != 0) or a straight one, triggered again
// before it ends.
void BM_EnvelopeRenderBlock(benchmark::State& state)
{
    MultiPointEnvelope envelope;
    envelope.pointCount = 3;
    envelope.points[0] = {1.0, 0.0, 0, state.range(0) ? 0.5 : 0.0};
    envelope.points[1] = {1.0, 1.0, 0, 0};
    envelope.points[2] = {0.1, 1.0, 0, 0};
    envelope.sustainIndex = 2;
    envelope.normalize();
    MPEProcessor processor(44100);
    processor.setEnvelope(&envelope);
    processor.trigger(0);
    std::vector<float> buffer(kFrames);
    int blocks = 0;
    for (auto _ : state)
    {
        if (++blocks == kBlocksPerTrigger)
        {
            blocks = 0;
            processor.trigger(0);
        }
        processor.renderBlock(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportPerSample(state);
}
BENCHMARK(BM_EnvelopeRenderBlock)->Arg(0)->Arg(1)->ArgName("curved");

// Four envelopes' blocks as a voice group renders them (renderEnvelopeBlocks)
// on each path (0 scalar: one after the other, 1 SSE2, 2 AVX2), straight or
// curved segments of different lengths; the time is per envelope sample.
void BM_EnvelopeLanes(benchmark::State& state)
{
    const auto path = KernelPath(state.range(0));
    if (!kernelPathAvailable(path))
    {
        state.SkipWithError("this processor lacks the path's instructions");
        return;
    }
    constexpr int kEnvelopes = 4;
    MultiPointEnvelope envelopes[kEnvelopes];
    std::vector<MPEProcessor> processors(kEnvelopes, MPEProcessor(44100));
    std::vector<float> buffers(size_t(kEnvelopes) * kFrames);
    MPEProcessor* list[kEnvelopes];
    float* out[kEnvelopes];
    int32_t frames[kEnvelopes];
    for (int k = 0; k < kEnvelopes; ++k)
    {
        envelopes[k].pointCount = 3;
        envelopes[k].points[0] = {1.0 - 0.05 * k, 1.0, 0, state.range(1) ? -0.5 - 0.1 * k : 0.0};
        envelopes[k].points[1] = {1.0, 0.1, 0, 0};
        envelopes[k].points[2] = {0.1, 0.0, 0, 0};
        envelopes[k].sustainIndex = 2;
        envelopes[k].normalize();
        processors[size_t(k)].setEnvelope(&envelopes[k]);
        processors[size_t(k)].trigger(0);
        list[k] = &processors[size_t(k)];
        out[k] = buffers.data() + k * kFrames;
        frames[k] = kFrames;
    }
    int blocks = 0;
    for (auto _ : state)
    {
        if (++blocks == kBlocksPerTrigger)
        {
            blocks = 0;
            for (MPEProcessor& processor : processors)
                processor.trigger(0);
        }
        renderEnvelopeBlocks(list, out, frames, kEnvelopes, path);
        benchmark::DoNotOptimize(buffers.data());
    }
    state.counters["time_per_sample"] = benchmark::Counter(double(state.iterations()) * kFrames * kEnvelopes,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EnvelopeLanes)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"path", "curved"});

// Arg 0: running at full level; arg 1: a fade-in ramp that never ends within
// the measurement.
void BM_LfoRenderBlock(benchmark::State& state)
{
    VsLFO lfo;
    lfo.setRate(0.4, 120, 44100);
    if (state.range(0))
    {
        lfo.setFade(1.0);
        lfo.trigger();
        lfo.fadeCountdown = 1 << 30;
        lfo.fadeStep = 0;
    }
    std::vector<float> buffer(kFrames);
    for (auto _ : state)
    {
        lfo.renderBlock(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportPerSample(state);
}
BENCHMARK(BM_LfoRenderBlock)->Arg(0)->Arg(1)->ArgName("ramp");

// Per mode, two stages, a stereo pair of noise-like samples per call.
void BM_FilterProcessStereo(benchmark::State& state)
{
    MultiModeFilter filter;
    filter.setMode(int32_t(state.range(0)));
    filter.setTwoStage(1);
    filter.setCutoff(3000);
    filter.setResonance(0.6f);
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    uint32_t seed = 12345;
    for (int32_t i = 0; i < kFrames; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        left[size_t(i)] = float(int32_t(seed)) * 4.656613e-10f;
        right[size_t(i)] = -left[size_t(i)];
    }
    // Fresh input every block, so that repeated filtering cannot decay into
    // denormal values.
    std::vector<float> workLeft(kFrames);
    std::vector<float> workRight(kFrames);
    for (auto _ : state)
    {
        workLeft = left;
        workRight = right;
        for (int32_t i = 0; i < kFrames; ++i)
            filter.processStereo(&workLeft[size_t(i)], &workRight[size_t(i)]);
        benchmark::DoNotOptimize(workLeft.data());
        benchmark::DoNotOptimize(workRight.data());
    }
    reportPerSample(state);
}
BENCHMARK(BM_FilterProcessStereo)->DenseRange(0, 3)->ArgName("mode");

}  // namespace
