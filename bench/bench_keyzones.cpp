// Drawing of the key-zone map: a program of 128 zones (one per key, every
// velocity) and one of 1000 zones (125 keys of eight velocity layers) drawn
// into an offscreen 1000 x 400 pixels at the widest zoom; each run reports
// the merge passes its fill lists took.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "editor/keyzones/keyzonesview.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/zones/vstsample.h"
#include "plugin/adapters/coffscreencontext.h"

namespace
{

class BenchZoneSampler : public VstSampler
{
public:
    BenchZoneSampler() : VstSampler(nullptr, 1, 0)
    {
        setNumOutputs(2);
        createEngine();
    }
    ~BenchZoneSampler() override { destroyEngine(); }
};

// zones zones: key k of layer j covers k, velocities 128 / layers x j on.
void fillProgram(BenchZoneSampler& sampler, int32_t zones, int32_t layers)
{
    VstSamplerPatch* program = sampler.getCurrentPatch();
    const int32_t rows = 128 / layers;
    for (int32_t i = 0; i < zones; ++i)
    {
        const int32_t key = i / layers;
        const int32_t layer = i % layers;
        VstSample* zone = sampler.getSamplesPool()->createSample(program);
        zone->setRange(KeyVelocityRange(key, key, layer * rows, layer * rows + rows - 1));
        program->addSample(zone);
    }
}

void drawZones(benchmark::State& state)
{
    const auto zones = int32_t(state.range(0));
    BenchZoneSampler sampler;
    if (!sampler.getCurrentPatch())
    {
        state.SkipWithError("no program");
        return;
    }
    fillProgram(sampler, zones, zones > 128 ? 8 : 1);
    KeyZonesView view(CRect(0, 0, 1000, 400), nullptr, &sampler, 0);
    view.onAttachedTo(nullptr);
    view.setNavigation({0.0, 1.0, 0.0, 1.0});
    COffscreenContext context(nullptr, 1000, 400, CRgbaColor{0, 0, 0, 255});
    for (auto _ : state)
    {
        view.drawWithContext(&context);
        benchmark::ClobberMemory();
    }
    state.counters["mergePasses"] = view.getLastMergePasses();
    state.SetItemsProcessed(int64_t(state.iterations()) * zones);
    view.onRemovedFrom(nullptr);
}

}  // namespace

BENCHMARK(drawZones)->Arg(128)->Arg(1000)->Unit(benchmark::kMicrosecond);
