// Effect registry look-ups and the effects' value texts, as the editor pages
// ask for them on every refresh.

#include <benchmark/benchmark.h>

#include <string>

#include "base/object/cmref.h"
#include "effects/base/vseffect.h"
#include "effects/base/vseffectregistry.h"
#include "effects/vst/audioeffectx.h"

namespace
{

// A minimal effect whose twelve parameters hold fixed values, index / 12 (index 3 gives 0.25), so
// the text benchmark formats different numbers without any audio work.
class BenchEffect : public VsEffect
{
public:
    int32_t getParameterCount() override { return 12; }
    float getParameter(int32_t index) override { return static_cast<float>(index) / 12.0f; }
    void process(float**, int32_t, double, double) override {}
};

VsEffect* createBenchEffect(const VsEffectRegistry::Entry*)
{
    return new BenchEffect();
}

class BenchAudioEffect : public AudioEffectX
{
public:
    BenchAudioEffect() : AudioEffectX(nullptr, 1, 1) {}
    void processReplace(float**, float**, int32_t) override {}
};

// Creating the last of a full registry's effects by name: a walk over every
// entry.
void BM_CreateEffectByName(benchmark::State& state)
{
    // The looked-up name is a constant: "Effect 99" is the last one registered only while
    // kCapacity is 100, so the two must change together.
    VsEffectRegistry registry;
    for (int32_t index = 0; index < VsEffectRegistry::kCapacity; ++index)
        registry.registerEffect(("Effect " + std::to_string(index)).c_str(), createBenchEffect, index, 0);
    for (auto _ : state)
    {
        // The reference lives for one iteration, so its destruction is timed along with the
        // look-up and the creation.
        CmRef<VsEffect> effect = CmRef<VsEffect>::adopt(registry.createEffectByName("Effect 99"));
        benchmark::DoNotOptimize(effect.get());
    }
}
BENCHMARK(BM_CreateEffectByName);

void BM_ParameterText(benchmark::State& state)
{
    BenchEffect effect;
    char text[VsEffect::kTextSize];
    int32_t index = 0;
    for (auto _ : state)
    {
        effect.getParameterText(index, text);
        benchmark::DoNotOptimize(text);
        // Wraps after index 11, staying within the twelve parameters BenchEffect reports.
        index = (index + 1) % 12;
    }
}
BENCHMARK(BM_ParameterText);

void BM_FormatFloat(benchmark::State& state)
{
    BenchAudioEffect effect;
    char text[16];
    float value = -1000.0f;
    for (auto _ : state)
    {
        // The limit of 15 is one less than the buffer's 16 characters.
        effect.formatFloat(value, text, 15);
        benchmark::DoNotOptimize(text);
        // Sweeps from -1000 to just past 1000 in about 2736 steps, then restarts, so the texts
        // vary in sign and length.
        value = value > 1000.0f ? -1000.0f : value + 0.731f;
    }
}
BENCHMARK(BM_FormatFloat);

}  // namespace
