/*
 * Measures voice handling at two levels. The first two benchmarks drive a bare Voicer with stub
 * voices, so what they time is note dispatch, stealing and block splitting without any audio work.
 * The last two build real sampler voices over zones on a noise file and time note-ons and
 * rendering. SamplerSetup stands in for the sampler there, owning the sample pool, the program and
 * the voices that refer to both.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/benchwave.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"

#include "engine/voices/voice.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/voices/voicer.h"
#include "engine/zones/vstsample.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/streams/vstpath.h"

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
        // The running sum gives each call a visible effect, so the render calls cannot be
        // optimized away.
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
    // The 256 notes before the timed loop go twice through keys 0 to 127 and bring the pool to its
    // limit, so stealing starts with the first timed note.
    Voicer voicer(nullptr, 0);
    fill(voicer);
    voicer.stealMode = uint8_t(state.range(0));
    int key = 0;
    for (int i = 0; i < 256; ++i)
        voicer.noteOn(0, int16_t(i % 128), 100, 0);
    for (auto _ : state)
    {
        voicer.noteOn(0, int16_t(key), 100, 0);
        // Gives the new voice one of 17 levels from 0 to 16/17, for example 3/17 for key 20, so
        // later steals find differing levels. It relies on the note-on having started a voice.
        voicer.lastStartedVoice->level = double(key % 17) / 17.0;
        // 7 and 128 share no factor, so all 128 keys come up before one repeats: 119, 126, then 5.
        key = (key + 7) % 128;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = note-on events");
}
// Each argument is a stealMode value, run as a benchmark of its own.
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
            // Both delays are written again before each render so that every block has the same
            // split points, frames 100 and 300 of 512. This walk over the active list is part of
            // the measured time.
            voice->startDelay = 100;
            voice->releaseDelay = 300;
        }
        voicer.render(nullptr, nullptr, kFrames);
    }
    // Counts 256 voices of 512 frames, 131072 voice-samples per iteration, which holds while all
    // started voices stay active.
    state.SetItemsProcessed(state.iterations() * 256 * kFrames);
    state.SetLabel("items = voice-samples");
}
BENCHMARK(BM_VoicerRenderWithBlockSplit);

}  // namespace

namespace
{

// A program of zoneCount zones on one sample, each over keys 0..127, on a
// pool of 512 sampler voices.
struct SamplerSetup : IVstSampler
{
    CPlugIn plugIn{nullptr, 0, 0};
    IVoiceHost host;
    VoiceGroupNodePool nodes;
    VstSamplesPool* samples = new VstSamplesPool(nullptr, nullptr);
    VstSamplerPatch* program = new VstSamplerPatch(this, nullptr, "Bench");
    IVstSampleStore* getSampleStore() const override { return samples; }
    // The interface wants a mutable pool from a const method. The cast is valid because the
    // benchmarks do not declare their setup const.
    VoiceGroupNodePool* getVoiceGroupNodePool() const override { return const_cast<VoiceGroupNodePool*>(&nodes); }
    int32_t getTotalOutputCount() const override { return 2; }
    std::unique_ptr<VstSamplerVoices> voices;

    explicit SamplerSetup(int zoneCount)
    {
        plugIn.setNumOutputs(2);
        samples->setActivePatch(program);
        const VstPath file(orvbench::writeNoiseWave("voices.wav", 16, 1, 44100 * 4, false).c_str());
        for (int z = 0; z < zoneCount; ++z)
        {
            VstSample* zone = samples->createSample(nullptr);
            zone->setSampleFile(&file);
            zone->setRange(KeyVelocityRange(0, 127, 0, 127));
            zone->openSampleFile(false);
            program->addSample(zone);
        }
        // The voices come last, after the zones are in the program, and setChannelPatch then gives
        // them that program.
        voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, samples, 512);
        voices->setSampleRateAndBlockSize(44100, 256);
        voices->setChannelPatch(false, program, true);
    }
    ~SamplerSetup()
    {
        // The voices were built on the pool and play the program, so they go before either is
        // released.
        voices.reset();
        program->release();
        samples->release();
    }
};

// Note-ons into a cell of 16 zones: dispatch, conditions and 16 starts.
void BM_SamplerNoteOn16Zones(benchmark::State& state)
{
    SamplerSetup setup(16);
    int key = 0;
    for (auto _ : state)
    {
        setup.voices->noteOn(0, int16_t(key), 100, 0);
        setup.voices->noteOff(0, int16_t(key), 0, true);
        // No render runs in the timed part, so voices pile up. At 16 per note the 17th note makes
        // 272 and triggers the clearing, well below the 512 in the pool. The stop and the
        // zero-frame render after it are not timed.
        if (setup.voices->activeCount > 256)
        {
            state.PauseTiming();
            setup.voices->stopAllVoices();
            setup.voices->render(nullptr, nullptr, 0);
            state.ResumeTiming();
        }
        key = (key + 5) % 128;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("items = note-on events");
}
BENCHMARK(BM_SamplerNoteOn16Zones);

// Render of 256 sampler voices (the kernel table as registered).
void BM_SamplerRender256Voices(benchmark::State& state)
{
    constexpr int kFrames = 256;
    SamplerSetup setup(1);
    std::vector<float> left(kFrames), right(kFrames);
    float* outputs[2] = {left.data(), right.data()};
    // Two notes on each of 128 keys with a single zone make the 256 voices.
    for (int k = 0; k < 128; ++k)
    {
        setup.voices->noteOn(0, int16_t(k), 100, 0);
        setup.voices->noteOn(0, int16_t(k), 90, 0);
    }
    for (auto _ : state)
    {
        // Calls the voices directly instead of through render, which leaves the voicer's own block
        // handling out of the figure.
        for (Voice* voice = setup.voices->activeHead; voice != nullptr; voice = voice->next)
            voice->renderBlock(nullptr, outputs, kFrames, 0);
        benchmark::DoNotOptimize(left.data());
    }
    state.SetItemsProcessed(state.iterations() * setup.voices->activeCount * kFrames);
    state.SetLabel("items = voice-samples");
}
BENCHMARK(BM_SamplerRender256Voices);

}  // namespace
