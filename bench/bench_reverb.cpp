// The whole reverb as the product runs it: VsEffect::process on the wrapped
// Ambience, in 256-frame blocks. Nanoseconds per frame and the real-time
// factor (seconds of audio per second of CPU) over head count, room size,
// rate and layout; the cost of a silent block after the hold time; and the
// cost of the 64-frame block in which the room is laid out anew.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "base/object/cmref.h"
#include "effects/ambience/ambience.h"
#include "effects/ambience/parameters/ambienceparametertext.h"
#include "effects/vst/vstfxwrapper.h"

namespace
{

using P = AmbienceParameterText;

constexpr int32_t kBlock = 256;
// A second of noise at 44.1 kHz, replayed.
constexpr int32_t kNoiseFrames = 44100;

// The reverb with its room planner in view.
class ProbedAmbience : public Ambience
{
public:
    ProbedAmbience() : Ambience(silentHostCallback) {}
    int32_t fadeLeft() const { return planner->samplesLeft(); }
    int32_t heads() const { return planner->heads(); }
};

// Efficiency/Cpu for H heads: the value whose head pairs round to H / 2.
float efficiencyFor(int64_t heads)
{
    return static_cast<float>(64 - heads / 2) / 63.0f;
}

struct Reverb
{
    Reverb(float rate, bool surround, int64_t heads, int64_t roomMs)
    {
        wrapper->setParameter(P::kEfficiency, efficiencyFor(heads));
        // Room Size runs from 12 to 192.
        wrapper->setParameter(P::kRoomSize, roomMs <= 12 ? 0.0f : 1.0f);
        if (surround)
            wrapper->setChannelLayout(11, 11);
        wrapper->setSampleRate(rate, kBlock);
        wrapper->setActive(true);
        for (auto& channel : channels)
            channel.assign(kBlock, 0.0f);
        silence.assign(kBlock, 0.0f);
        uint32_t state = 1;
        for (auto& channel : noise)
        {
            channel.resize(kNoiseFrames);
            for (float& v : channel)
            {
                state = state * 1664525u + 1013904223u;
                v = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
            }
        }
    }

    // The block's input: noise (a new stretch each call) or silence. The
    // processing overwrites it, so every block is given its input anew.
    void fill(bool sound)
    {
        for (int32_t c = 0; c < 2; ++c)
            std::copy(sound ? noise[c].begin() + offset : silence.begin(),
                      sound ? noise[c].begin() + offset + kBlock : silence.end(), channels[c].begin());
        offset = (offset + kBlock) % (kNoiseFrames - kBlock);
    }

    void process(int32_t frames = kBlock)
    {
        float* pointers[4] = {channels[0].data(), channels[1].data(), channels[2].data(), channels[3].data()};
        wrapper->process(pointers, frames, 0.0, 0.0);
    }

    // Sound for the given seconds.
    void run(float rate, float seconds, bool sound)
    {
        const auto blocks = static_cast<int64_t>(seconds * rate / kBlock) + 1;
        for (int64_t i = 0; i < blocks; ++i)
        {
            fill(sound);
            process();
        }
    }

    ProbedAmbience* effect = new ProbedAmbience;
    CmRef<VstFxWrapper> wrapper = CmRef<VstFxWrapper>::adopt(new VstFxWrapper(effect));
    std::vector<float> channels[4];
    std::vector<float> noise[2];
    std::vector<float> silence;
    int32_t offset = 0;
};

void setCounters(benchmark::State& state, const Reverb& reverb, float rate)
{
    state.counters["per_frame"] =
        benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime"] = benchmark::Counter(kBlock / rate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["heads"] = static_cast<double>(reverb.effect->heads());
}

// Arguments: heads, room size in ms, rate in Hz, surround (0 or 1).
void BM_Reverb(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(2));
    Reverb reverb(rate, state.range(3) != 0, state.range(0), state.range(1));
    // Past the fades and the pre-delay, with the room filled.
    reverb.run(rate, 0.5f, true);
    for (auto _ : state)
    {
        reverb.fill(true);
        reverb.process();
        benchmark::DoNotOptimize(reverb.channels[0].data());
    }
    setCounters(state, reverb, rate);
}

// Silent input once the hold time has run out: the skipped blocks.
void BM_ReverbSilentAfterHold(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(2));
    Reverb reverb(rate, state.range(3) != 0, state.range(0), state.range(1));
    reverb.run(rate, 0.5f, true);
    reverb.run(rate, 2.2f, false);
    for (auto _ : state)
    {
        reverb.fill(false);
        reverb.process();
        benchmark::DoNotOptimize(reverb.channels[0].data());
    }
    setCounters(state, reverb, rate);
}

void reverbArguments(benchmark::internal::Benchmark* b)
{
    for (int64_t surround : {0, 1})
        for (int64_t rate : {44100, 96000})
            for (int64_t room : {12, 192})
                for (int64_t heads : {2, 32, 116, 128})
                    b->Args({heads, room, rate, surround});
}

// The 64-frame block at whose end the room gets its new layout (a new Room
// Size after the 20 ms fade), in ns. Arguments: heads, rate in Hz.
void BM_ReverbReplanChunk(benchmark::State& state)
{
    const auto rate = static_cast<float>(state.range(1));
    Reverb reverb(rate, false, state.range(0), 192);
    reverb.run(rate, 0.5f, true);
    bool large = true;
    for (auto _ : state)
    {
        large = !large;
        reverb.wrapper->setParameter(P::kRoomSize, large ? 1.0f : 0.5f);
        reverb.fill(true);
        reverb.process(64);  // hands the parameter over: the fade starts
        while (reverb.effect->fadeLeft() > 64)
            reverb.process(64);
        const auto begin = std::chrono::steady_clock::now();
        reverb.process(64);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
    }
    state.counters["heads"] = static_cast<double>(reverb.effect->heads());
}

}  // namespace

BENCHMARK(BM_Reverb)->Apply(reverbArguments);
BENCHMARK(BM_ReverbSilentAfterHold)->Apply(reverbArguments);
BENCHMARK(BM_ReverbReplanChunk)->Args({116, 44100})->Args({128, 96000})->UseManualTime();
