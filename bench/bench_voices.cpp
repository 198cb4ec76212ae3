#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/voices/voice.h"
#include "engine/voices/voicer.h"

namespace
{

constexpr int kVoices = 512;  // half of them may sound: 256 active

// Renders nothing; keeps a peak level so the steal walks compare levels,
// and fades when stopped so the pool stays full.
class QuietVoice : public Voice
{
public:
    QuietVoice() : Voice(nullptr, 0) {}
    void renderBlock(float**, float**, int frames, int offset) override
    {
        rendered += frames + offset;
        benchmark::DoNotOptimize(rendered);
    }
    bool release() override { return true; }
    bool stop() override { return true; }
    int64_t rendered = 0;
};

void fill(Voicer& voicer)
{
    for (int i = 0; i < kVoices; ++i)
        voicer.attachVoice(new QuietVoice);
}

// Note-ons into a pool with 256 active voices, each one stealing.
void BM_VoicerNoteOnWithSteal(benchmark::State& state)
{
    Voicer voicer(nullptr, 0);
    fill(voicer);
    voicer.stealMode = uint8_t(state.range(0));
    int key = 0;
    for (int i = 0; i < 256; ++i)
        voicer.noteOn(0, int16_t(i % 128), 100, 0);
    for (auto _ : state)
    {
        voicer.noteOn(0, int16_t(key), 100, 0);
        voicer.lastStartedVoice->level = double(key % 17) / 17.0;
        key = (key + 7) % 128;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = note-on events");
}
BENCHMARK(BM_VoicerNoteOnWithSteal)->Arg(0)->Arg(1)->Arg(2);

// Render of 256 voices, each with a start and a release inside the block.
void BM_VoicerRenderWithBlockSplit(benchmark::State& state)
{
    constexpr int kFrames = 512;
    Voicer voicer(nullptr, 0);
    fill(voicer);
    for (int i = 0; i < 256; ++i)
        voicer.startVoice(int16_t(i % 16), int16_t(i % 128), 100, 0, true);
    for (auto _ : state)
    {
        for (Voice* voice = voicer.activeHead; voice != nullptr; voice = voice->next)
        {
            voice->startDelay = 100;
            voice->releaseDelay = 300;
        }
        voicer.render(nullptr, nullptr, kFrames);
    }
    state.SetItemsProcessed(state.iterations() * 256 * kFrames);
    state.SetLabel("items = voice-samples");
}
BENCHMARK(BM_VoicerRenderWithBlockSplit);

}  // namespace
