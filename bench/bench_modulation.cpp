// Per-sample cost of the voice modulation players and the voice filter, as
// the render kernels call them once per block.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/vslfo.h"

namespace
{

constexpr int32_t kFrames = 256;

// Reports the time per sample (an inverted rate of samples per second).
void reportPerSample(benchmark::State& state)
{
    state.counters["time_per_sample"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A long curved segment (bend != 0) followed by a straight one: the
// envelope stays in its running state for the whole measurement.
void BM_EnvelopeRenderBlock(benchmark::State& state)
{
    MultiPointEnvelope envelope;
    envelope.points[0] = {1.0e6, 0.0, 0, state.range(0) ? 0.5 : 0.0};
    envelope.points[1] = {1.0e6, 1.0, 0, 0};
    envelope.normalize();
    MPEProcessor processor(44100);
    processor.setEnvelope(&envelope);
    processor.trigger(0);
    std::vector<float> buffer(kFrames);
    for (auto _ : state)
    {
        processor.renderBlock(buffer.data(), kFrames);
        benchmark::DoNotOptimize(buffer.data());
    }
    reportPerSample(state);
}
BENCHMARK(BM_EnvelopeRenderBlock)->Arg(0)->Arg(1)->ArgName("curved");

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
