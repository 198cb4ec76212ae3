// The voice kernels: ns per voice-sample with 128-frame blocks.
// - The table kernels of each row at 0, 4 and 12 modulation rows: the
//   one-channel rows (no filter, state-variable, ladder, multi-mode) at
//   44.1 kHz, the two-channel rows (no filter, state-variable, ladder,
//   multi-mode) at 44.1 and 96 kHz.
// - The special kernels (compact multi-mode, state-variable and its send
//   form, ladder; raw play and its drum-send form; volume row and its send
//   form) on one- and two-channel zones at 44.1 kHz, with 0 and 2
//   modulation rows (the volume-row kernels with their one row).
// - The compact filtered kernels without rows through the pool's voice
//   loop, which renders their steady blocks side by side, on each kernel
//   path (scalar: every voice alone).

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/benchkernelsetup.h"
#include "bench/benchvoiceloop.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/zones/vstsample.h"

namespace
{

using orvbench::KernelSetup;
constexpr int kVoices = orvbench::kKernelVoices;

// Renders the started voices block after block (one by one, or through the
// pool's voice loop), restarting them (untimed through restart) when one
// ends, and reports ns per voice-sample.
template<class Restart>
void timeVoices(benchmark::State& state, KernelSetup& setup, Restart restart, bool throughPool = false)
{
    const int64_t samples = renderVoiceBlocks(state, *setup.voices, kVoices, restart, throughPool);
    state.SetItemsProcessed(samples);
    state.counters["time/voice-sample"] =
        benchmark::Counter(double(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// kVoices voices of one table kernel.
void runKernel(benchmark::State& state, int layout, int rows, int sampleRate)
{
    KernelSetup setup(layout, rows, sampleRate);
    setup.start(layout, rows);
    timeVoices(state, setup, [&] { setup.start(layout, rows); });
    static const char* const kinds[8] = {
        "plain",         "state-variable",    "ladder",    "stereo plain", "stereo state-variable",
        "stereo ladder", "stereo multi-mode", "multi-mode"};
    state.SetLabel(kinds[layout]);
}

// The special kernels, by the zone the voice start gives each one: the
// filter kind (as a one-channel layout value), raw play, loop mode 3 and an
// effect-send level.
struct SpecialZone
{
    const char* name;
    SpecialKernel kernel;
    int layout;
    bool rawPlay, sends;
};
constexpr SpecialZone kSpecialZones[] = {
    {"compact multi-mode", SpecialKernel::renderCompactMultiMode, 7, false, false},
    {"compact state-variable", SpecialKernel::renderCompactStateVariable, 1, false, false},
    {"compact state-variable sends", SpecialKernel::renderCompactStateVariableSends, 1, false, true},
    {"compact ladder", SpecialKernel::renderCompactLadder, 2, false, false},
    {"raw", SpecialKernel::renderRaw, 0, true, false},
    {"raw drum sends", SpecialKernel::renderRawDrumSends, 0, true, true},
    {"volume row", SpecialKernel::renderVolumeRow, 0, false, false},
    {"volume row sends", SpecialKernel::renderVolumeRowSends, 0, false, true},
};

// The layout value of z's filter kind with one or two channels.
int specialLayout(const SpecialZone& z, bool stereo)
{
    return !stereo ? z.layout : z.layout == 7 ? 6 : z.layout + 3;
}

// Starts the setup's notes as the voice start chooses their kernel; false,
// the benchmark skipped, where it chose another than z's.
bool startSpecial(benchmark::State& state, KernelSetup& setup, const SpecialZone& z)
{
    setup.start(0, 0, true);
    const auto* first = static_cast<const VstSamplerVoice*>(setup.voices->activeHead);
    if (first != nullptr && first->kernelChoice == -1 - int32_t(z.kernel))
        return true;
    state.SkipWithError("the voice start chose another kernel");
    return false;
}

// Velocity x Amount 1 -> "Volume", then Mod. Wheel (1) x Amount 2 -> Cutoff;
// the volume-row kernels play the first one alone (one row is what they
// are chosen for).
constexpr uint8_t kSpecialRows[2][3] = {{3, 22, 3}, {5, 23, 1}};

void BM_SpecialKernel(benchmark::State& state)
{
    const SpecialZone& z = kSpecialZones[state.range(0)];
    const bool stereo = state.range(1) == 2;
    const int rows = int(state.range(2));
    KernelSetup setup(specialLayout(z, stereo), 0);
    VstSample& zone = *setup.zone;
    for (int r = 0; r < rows; ++r)
        zone.setRow(uint32_t(r), kSpecialRows[r][0], 0.6f, kSpecialRows[r][1], 0.55f, kSpecialRows[r][2]);
    if (z.kernel == SpecialKernel::renderVolumeRow || z.kernel == SpecialKernel::renderVolumeRowSends)
        zone.zoneFlags |= VstSampleParameters::kFilterBypass;
    if (z.rawPlay)
        zone.zoneFlags |= VstSampleParameters::kRawPlay;
    if (z.kernel == SpecialKernel::renderRawDrumSends)
        zone.setLoopMode(0, 3);
    if (z.sends)
        zone.setSendLevel(0, 0.5f);
    zone.updateFeatureFlags();
    if (!startSpecial(state, setup, z))
        return;
    timeVoices(state, setup, [&] { setup.start(0, 0, true); });
    state.SetLabel(z.name);
}
BENCHMARK(BM_SpecialKernel)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {1, 2}, {0, 2}})
    ->ArgNames({"kernel", "channels", "rows"});
BENCHMARK(BM_SpecialKernel)->ArgsProduct({{6, 7}, {1, 2}, {1}})->ArgNames({"kernel", "channels", "rows"});

// A special kernel's voices (no rows) through the voice loop on a path.
void BM_SpecialKernelGroups(benchmark::State& state)
{
    const SpecialZone& z = kSpecialZones[state.range(0)];
    const bool stereo = state.range(1) == 2;
    const auto path = KernelPath(state.range(2));
    if (!kernelPathAvailable(path))
    {
        state.SkipWithError("this processor lacks the path's instructions");
        return;
    }
    KernelSetup setup(specialLayout(z, stereo), 0);
    setup.voices->kernelPath = path;
    if (!startSpecial(state, setup, z))
        return;
    timeVoices(
        state, setup, [&] { setup.start(0, 0, true); }, true);
    state.SetLabel(z.name);
}
BENCHMARK(BM_SpecialKernelGroups)
    ->ArgsProduct({{0, 1, 3}, {1, 2}, {0, 1, 2}})
    ->ArgNames({"kernel", "channels", "path"});

void BM_MonoKernel(benchmark::State& state)
{
    runKernel(state, int(state.range(0)), int(state.range(1)), 44100);
}
BENCHMARK(BM_MonoKernel)->ArgsProduct({{0, 1, 2, 7}, {0, 4, 12}})->ArgNames({"layout", "rows"});

void BM_StereoKernel(benchmark::State& state)
{
    runKernel(state, int(state.range(0)), int(state.range(1)), int(state.range(2)));
}
BENCHMARK(BM_StereoKernel)
    ->ArgsProduct({{3, 4, 5, 6}, {0, 4, 12}, {44100, 96000}})
    ->ArgNames({"layout", "rows", "rate"});

}  // namespace
