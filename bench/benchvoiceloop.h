#pragma once
// The timed loop the kernel benchmarks share: every sounding voice of a
// pool renders one block per iteration into two scratch buses; when fewer
// than the started number still sound, restart() starts them again outside
// the timing. Answers the voice-samples rendered. throughPool renders
// through the pool's voice loop instead, which renders runs of steady voices
// side by side on the pool's kernel path.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"

template<class Restart>
int64_t renderVoiceBlocks(benchmark::State& state, VstSamplerVoices& voices, int voiceCount, Restart restart,
                          bool throughPool = false)
{
    constexpr int kFrames = VstSamplerVoice::kBlockFrames;
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    int64_t samples = 0;
    for (auto _ : state)
    {
        int sounding = 0;
        for (Voice* voice = voices.activeHead; voice != nullptr; voice = voice->next)
            if (voice->state != 2)
            {
                if (!throughPool)
                    voice->renderBlock(nullptr, outputs, kFrames, 0);
                ++sounding;
            }
        if (throughPool)
        {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            voices.Voicer::render(nullptr, outputs, kFrames);
        }
        samples += int64_t(sounding) * kFrames;
        benchmark::DoNotOptimize(left.data());
        if (sounding < voiceCount)
        {
            state.PauseTiming();
            restart();
            state.ResumeTiming();
        }
    }
    return samples;
}
