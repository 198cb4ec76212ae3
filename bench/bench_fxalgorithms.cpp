// Cost per stereo frame of every registered effect algorithm type at
// 44100 Hz, processing 256-frame blocks of noise in place. Each block is
// refilled from a fixed noise source first (a copy of 2 KB, small beside the
// processing; pausing the timer would cost more), so recursive algorithms
// never settle into silence or run away.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "effects/fx/fx.h"
#include "effects/fx/fxfactory.h"

namespace
{

constexpr int32_t kFrames = 256;

void BM_FXAlgorithm(benchmark::State& state, int32_t typeId)
{
    std::unique_ptr<FX> fx(createEffect(typeId, nullptr, nullptr));
    fx->setSampleRate(44100.0f);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> noiseLeft(kFrames);
    std::vector<float> noiseRight(kFrames);
    for (int32_t i = 0; i < kFrames; ++i)
    {
        noiseLeft[i] = uniform(random);
        noiseRight[i] = uniform(random);
    }
    std::vector<float> left(kFrames);
    std::vector<float> right(kFrames);
    float* io[2] = {left.data(), right.data()};
    double position = 0.0;
    for (auto _ : state)
    {
        std::copy(noiseLeft.begin(), noiseLeft.end(), left.begin());
        std::copy(noiseRight.begin(), noiseRight.end(), right.begin());
        fx->process(io, kFrames, position);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        position += kFrames / 22050.0;  // 120 beats per minute
    }
    state.counters["time_per_frame"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One benchmark per live type id, named after the type.
const bool registered = []
{
    for (int32_t id = 0; id <= kFXMaxTypeId; ++id)
    {
        char name[FX::kTextSize] = {};
        createEffect(id, name, nullptr);
        if (name[0] != '\0')
            benchmark::RegisterBenchmark(("BM_FXAlgorithm/" + std::to_string(id) + "/" + name).c_str(), BM_FXAlgorithm,
                                         id);
    }
    return true;
}();

}  // namespace
