// The whole render against its parts, in one binary and one run:
// - BM_Render: a piano-like program (40 stereo 16-bit zones of 2 to 6 s with
//   sustain loops, 20 key ranges over keys 21..108 in two velocity layers,
//   an amplitude envelope with a 0.5 s release, one voice group of 128
//   voices) plays a dense, pedalled passage of 60 s (chords, arpeggios in
//   both hands, the sustain pedal changed every two bars) through
//   VstSampler::process in 512-frame blocks at the offline level. Reported
//   per voice-sample: the pool's active voices x frames, counted every block.
// - BM_RenderStereoKernel: the plain two-channel kernel alone, as in
//   bench_kernels.
// - BM_RenderFloor: the least a voice can cost, the fastest loop of a
//   four-point interpolated read, a gain ramp and a stereo pan into two
//   buses, in AVX2 lanes where the processor has them.
// - BM_LoadToFirstNote: from an empty program to the first block in which
//   a note of the loaded program sounds.
// The render and the load are timed on the wall clock: offline, each block
// waits for the disk streamer's thread, and that wait is part of the cost.
// scripts/bench.sh prints the four as one table.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "bench/benchkernelsetup.h"
#include "bench/benchvoiceloop.h"
#include "bench/benchwave.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"
#include "plugin/adaptor/midievent.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr int32_t kRenderBlock = 512;
constexpr int32_t kRenderRate = 44100;
constexpr int32_t kRenderSeconds = 60;
constexpr int32_t kRenderRanges = 20;
constexpr int32_t kRenderLayers = 2;
constexpr int32_t kRenderGroupVoices = 128;

// The 40 sample files, written once per run into the temporary folder.
const std::vector<std::string>& renderSampleFiles()
{
    static const std::vector<std::string> files = []
    {
        std::vector<std::string> paths;
        for (int32_t i = 0; i < kRenderRanges * kRenderLayers; ++i)
        {
            const int64_t frames = int64_t(kRenderRate) * (2 + i % 5);
            paths.push_back(orvbench::writeNoiseWave("orv_bench_render_" + std::to_string(i) + ".wav", 16, 2, frames));
        }
        return paths;
    }();
    return files;
}

// The engine as an offline host runs it.
class RenderSampler : public VstSampler
{
public:
    RenderSampler() : VstSampler(nullptr, 1, 0)
    {
        setNumOutputs(2);
        stereoOutputs = 1;
        createEngine();
        setSampleRate(float(kRenderRate));
        setBlockSize(kRenderBlock);
    }
    ~RenderSampler() override { destroyEngine(); }
    int32_t getCallingThreadLevel() override { return kOfflineLevel; }

    // Fills program slot 0 with the piano: keys 21..108 in 20 ranges, each
    // with a soft (velocity 0..79) and a loud (80..127) zone rooted at the
    // range's middle, looped over its last second.
    void loadPiano()
    {
        VstSamplerPatch* program = getProgramPatch(0);
        const std::vector<std::string>& files = renderSampleFiles();
        for (int32_t range = 0; range < kRenderRanges; ++range)
        {
            const int32_t low = 21 + range * 88 / kRenderRanges;
            const int32_t high = 21 + (range + 1) * 88 / kRenderRanges - 1;
            for (int32_t layer = 0; layer < kRenderLayers; ++layer)
            {
                const int32_t index = range * kRenderLayers + layer;
                VstSample* zone = getSamplesPool()->createSample(program);
                const VstPath file(files[size_t(index)].c_str());
                zone->setSampleFile(&file);
                zone->setRange(KeyVelocityRange(low, high, layer == 0 ? 0 : 80, layer == 0 ? 79 : 127));
                zone->rootKey = (low + high) / 2;
                zone->filterActive = false;
                zone->zoneFlags |= VstSampleParameters::kFilterBypass;
                // Release: 0.5 s (durations in units of 10 s).
                zone->env2.points[2].duration = 0.05;
                zone->env2.normalize();
                program->addSample(zone);
                zone->openSampleFile(false);
                const double frames = double(kRenderRate) * (2 + index % 5);
                zone->setLoopStart(0, frames - kRenderRate);
                zone->setLoopEnd(0, frames - 64);
                zone->setLoopMode(0, VstSampleLoop::kLoopUntilRelease);
                zone->updateFeatureFlags();
                if (VoiceGroup* group = zone->getVoiceGroup())
                    group->maxVoices = kRenderGroupVoices;
            }
        }
        patchChanged(program, true);
    }
};

// One MIDI event of the passage at its frame.
struct RenderEvent
{
    int64_t frame;
    uint8_t status, data1, data2;
};

// The passage: at 120 beats per minute, a four-note chord in the left hand
// on every beat (held one beat), four-note chords in the right hand on the
// off-beats, sixteenth-note arpeggios in both hands (held an eighth), the
// sustain pedal lifted for an eighth before every other bar. Velocities
// cover both layers.
std::vector<RenderEvent> renderPassage()
{
    std::vector<RenderEvent> events;
    uint32_t random = 2026;
    auto next = [&random](uint32_t n)
    {
        random = random * 1664525u + 1013904223u;
        return (random >> 8) % n;
    };
    const int64_t beat = kRenderRate / 2;
    const int64_t sixteenth = beat / 4;
    const int64_t end = int64_t(kRenderRate) * kRenderSeconds;
    auto note = [&](int64_t at, int64_t length, int32_t key, int32_t velocity)
    {
        if (at + length >= end)
            return;
        events.push_back({at, 0x90, uint8_t(key), uint8_t(velocity)});
        events.push_back({at + length, 0x80, uint8_t(key), 64});
    };
    static constexpr int32_t kChord[4] = {0, 4, 7, 12};
    for (int64_t at = 0, b = 0; at < end; at += beat, ++b)
    {
        if (b % 8 == 0)
        {
            if (at > 0)
                events.push_back({at - sixteenth * 2, 0xB0, 64, 0});
            events.push_back({at + 64, 0xB0, 64, 127});
        }
        const int32_t bass = 28 + int32_t(next(24));
        const int32_t treble = 60 + int32_t(next(24));
        for (int32_t k : kChord)
        {
            note(at, beat, bass + k, 50 + int32_t(next(70)));
            note(at + beat / 2, beat / 2, treble + k, 40 + int32_t(next(87)));
        }
        for (int32_t s = 0; s < 4; ++s)
        {
            note(at + s * sixteenth, 2 * sixteenth, bass + 12 + kChord[s], 40 + int32_t(next(80)));
            note(at + s * sixteenth + 37, 2 * sixteenth, std::min(108, treble + 12 + kChord[3 - s]),
                 40 + int32_t(next(87)));
        }
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const RenderEvent& a, const RenderEvent& b) { return a.frame < b.frame; });
    return events;
}

void BM_Render(benchmark::State& state)
{
    RenderSampler sampler;
    sampler.loadPiano();
    const std::vector<RenderEvent> passage = renderPassage();
    std::vector<MidiEvent> events(passage.size());
    std::vector<MidiEvent*> pointers(passage.size());
    std::vector<float> left(kRenderBlock), right(kRenderBlock);
    float* outputs[2] = {left.data(), right.data()};
    const int64_t end = int64_t(kRenderRate) * kRenderSeconds;
    VstSamplerVoices& voices = *sampler.getVoices();
    int64_t voiceSamples = 0;
    int64_t mostVoices = 0;
    for (auto _ : state)
    {
        size_t next = 0;
        for (int64_t at = 0; at < end; at += kRenderBlock)
        {
            MidiEventList list;
            list.events = pointers.data();
            for (; next < passage.size() && passage[next].frame < at + kRenderBlock; ++next)
            {
                MidiEvent& event = events[size_t(list.numEvents)];
                event = MidiEvent();
                event.deltaFrames = int32_t(passage[next].frame - at);
                event.midiData[0] = passage[next].status;
                event.midiData[1] = passage[next].data1;
                event.midiData[2] = passage[next].data2;
                pointers[size_t(list.numEvents++)] = &event;
            }
            sampler.processEvents(&list);
            voiceSamples += int64_t(voices.activeCount) * kRenderBlock;
            mostVoices = std::max<int64_t>(mostVoices, voices.activeCount);
            sampler.clearAndProcess(outputs, kRenderBlock);
            benchmark::DoNotOptimize(left.data());
        }
        state.PauseTiming();
        voices.stopAllVoices();
        sampler.clearAndProcess(outputs, kRenderBlock);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(voiceSamples);
    state.counters["time/voice-sample"] =
        benchmark::Counter(double(voiceSamples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["mean voices"] = double(voiceSamples) / double(state.iterations() * end);
    state.counters["most voices"] = double(mostVoices);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The plain two-channel kernel (no filter, no modulation rows) at 44.1 kHz.
void BM_RenderStereoKernel(benchmark::State& state)
{
    constexpr int kLayout = 3;
    orvbench::KernelSetup setup(kLayout, 0);
    setup.start(kLayout, 0);
    const int64_t samples =
        renderVoiceBlocks(state, *setup.voices, orvbench::kKernelVoices, [&] { setup.start(kLayout, 0); });
    state.SetItemsProcessed(samples);
    state.counters["time/voice-sample"] =
        benchmark::Counter(double(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderStereoKernel);

// The floor: per voice a stereo float source read at a fractional step
// through four-point (cubic Lagrange) weights, a per-sample gain ramp, and
// a constant pan into the two buses; 128-frame blocks as the kernels.
// The floor's voice: a read position and step in frames of the source, a
// gain that ramps by gainStep per frame and the two pan factors.
struct FloorVoice
{
    double position = 0;
    double step = 1;
    float gain = 0, gainStep = 0, panLeft = 0, panRight = 0;
};

// The floor's work for one voice and block, one frame at a time: the
// four-point interpolated read of an interleaved stereo source, the gain
// ramp and the pan, added into the two buses.
void floorBlockScalar(const float* source, FloorVoice& voice, float* left, float* right, int frames)
{
    double position = voice.position;
    float gain = voice.gain;
    for (int k = 0; k < frames; ++k)
    {
        const int32_t i = int32_t(position);
        const float t = float(position - double(i));
        const float* x = source + 2 * i;
        const float a = (t - 1.0f) * 0.5f, b = t - 2.0f, g = t - 3.0f;
        const float w = a * b * (1.0f / 3.0f);
        const float w0 = -w * g, w1 = (b * t * g) * 0.5f, w2 = -t * g * a, w3 = t * w;
        const float l = w0 * x[0] + w1 * x[2] + w2 * x[4] + w3 * x[6];
        const float r = w0 * x[1] + w1 * x[3] + w2 * x[5] + w3 * x[7];
        left[k] += l * gain * voice.panLeft;
        right[k] += r * gain * voice.panRight;
        gain += voice.gainStep;
        position += voice.step;
    }
    voice.position = position;
    voice.gain = gain;
}

#if defined(__x86_64__)
// The same work eight frames at a time in AVX2 lanes: positions in double,
// the window's points fetched by gathers, the weights and sums as above.
// frames is a multiple of 8.
__attribute__((target("avx2"))) void floorBlockAvx2(const float* source, FloorVoice& voice, float* left, float* right,
                                                    int frames)
{
    const double s = voice.step;
    __m256d positionLow =
        _mm256_setr_pd(voice.position, voice.position + s, voice.position + 2 * s, voice.position + 3 * s);
    __m256d positionHigh = _mm256_add_pd(positionLow, _mm256_set1_pd(4 * s));
    const __m256d advance = _mm256_set1_pd(8 * s);
    const float gs = voice.gainStep;
    __m256 gain = _mm256_add_ps(_mm256_set1_ps(voice.gain),
                                _mm256_setr_ps(0, gs, 2 * gs, 3 * gs, 4 * gs, 5 * gs, 6 * gs, 7 * gs));
    const __m256 gainAdvance = _mm256_set1_ps(8 * gs);
    const __m256 panLeft = _mm256_set1_ps(voice.panLeft), panRight = _mm256_set1_ps(voice.panRight);
    const __m256 one = _mm256_set1_ps(1.0f), two = _mm256_set1_ps(2.0f), three = _mm256_set1_ps(3.0f);
    const __m256 half = _mm256_set1_ps(0.5f), third = _mm256_set1_ps(1.0f / 3.0f);
    for (int k = 0; k < frames; k += 8)
    {
        const __m128i indexLow = _mm256_cvttpd_epi32(positionLow);
        const __m128i indexHigh = _mm256_cvttpd_epi32(positionHigh);
        const __m128 fractionLow = _mm256_cvtpd_ps(_mm256_sub_pd(positionLow, _mm256_cvtepi32_pd(indexLow)));
        const __m128 fractionHigh = _mm256_cvtpd_ps(_mm256_sub_pd(positionHigh, _mm256_cvtepi32_pd(indexHigh)));
        const __m256 t = _mm256_set_m128(fractionHigh, fractionLow);
        const __m256i at = _mm256_slli_epi32(_mm256_set_m128i(indexHigh, indexLow), 1);
        const __m256 a = _mm256_mul_ps(_mm256_sub_ps(t, one), half);
        const __m256 b = _mm256_sub_ps(t, two);
        const __m256 g = _mm256_sub_ps(t, three);
        const __m256 w = _mm256_mul_ps(_mm256_mul_ps(a, b), third);
        const __m256 tg = _mm256_mul_ps(t, g);
        const __m256 w0 = _mm256_mul_ps(w, g);  // negated below
        const __m256 w1 = _mm256_mul_ps(_mm256_mul_ps(b, tg), half);
        const __m256 w2 = _mm256_mul_ps(tg, a);  // negated below
        const __m256 w3 = _mm256_mul_ps(t, w);
        __m256 l = _mm256_mul_ps(w1, _mm256_i32gather_ps(source + 2, at, 4));
        l = _mm256_sub_ps(l, _mm256_mul_ps(w0, _mm256_i32gather_ps(source, at, 4)));
        l = _mm256_sub_ps(l, _mm256_mul_ps(w2, _mm256_i32gather_ps(source + 4, at, 4)));
        l = _mm256_add_ps(l, _mm256_mul_ps(w3, _mm256_i32gather_ps(source + 6, at, 4)));
        __m256 r = _mm256_mul_ps(w1, _mm256_i32gather_ps(source + 3, at, 4));
        r = _mm256_sub_ps(r, _mm256_mul_ps(w0, _mm256_i32gather_ps(source + 1, at, 4)));
        r = _mm256_sub_ps(r, _mm256_mul_ps(w2, _mm256_i32gather_ps(source + 5, at, 4)));
        r = _mm256_add_ps(r, _mm256_mul_ps(w3, _mm256_i32gather_ps(source + 7, at, 4)));
        _mm256_storeu_ps(left + k,
                         _mm256_add_ps(_mm256_loadu_ps(left + k), _mm256_mul_ps(_mm256_mul_ps(l, gain), panLeft)));
        _mm256_storeu_ps(right + k,
                         _mm256_add_ps(_mm256_loadu_ps(right + k), _mm256_mul_ps(_mm256_mul_ps(r, gain), panRight)));
        gain = _mm256_add_ps(gain, gainAdvance);
        positionLow = _mm256_add_pd(positionLow, advance);
        positionHigh = _mm256_add_pd(positionHigh, advance);
    }
    voice.position += s * frames;
    voice.gain += gs * float(frames);
}
#endif

// The floor: the fastest correct loop for a voice's least work, with the
// widest vectors this processor has (AVX2 where it is there, else frame by
// frame; the label names the path).
void BM_RenderFloor(benchmark::State& state)
{
    constexpr int kVoices = orvbench::kKernelVoices;
    constexpr int kFrames = VstSamplerVoice::kBlockFrames;
    static_assert(kFrames % 8 == 0, "the AVX2 floor renders eight frames at a time");
    constexpr int kSourceFrames = kRenderRate * 4;
    std::vector<float> source(size_t(2 * (kSourceFrames + 4)));
    uint32_t random = 7;
    for (float& x : source)
    {
        random = random * 1664525u + 1013904223u;
        x = float(int32_t(random) >> 16) * (1.0f / 32768.0f);
    }
    std::vector<FloorVoice> floorVoices(kVoices);
    for (int v = 0; v < kVoices; ++v)
    {
        FloorVoice& voice = floorVoices[size_t(v)];
        voice.step = 0.75 + 0.03 * v;
        voice.gainStep = 1e-6f;
        voice.panLeft = 0.5f + 0.02f * float(v);
        voice.panRight = 1.0f - voice.panLeft;
    }
    auto block = &floorBlockScalar;
    state.SetLabel("scalar");
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2"))
    {
        block = &floorBlockAvx2;
        state.SetLabel("avx2");
    }
#endif
    std::vector<float> left(kFrames), right(kFrames);
    int64_t samples = 0;
    for (auto _ : state)
    {
        for (FloorVoice& voice : floorVoices)
        {
            if (voice.position + voice.step * kFrames >= kSourceFrames)
                voice.position = 0;
            block(source.data(), voice, left.data(), right.data(), kFrames);
        }
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        samples += int64_t(kVoices) * kFrames;
    }
    state.SetItemsProcessed(samples);
    state.counters["time/voice-sample"] =
        benchmark::Counter(double(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RenderFloor);

// From an empty engine (made outside the timing) to the first block in
// which a note of the freshly loaded 40-zone program sounds.
void BM_LoadToFirstNote(benchmark::State& state)
{
    renderSampleFiles();
    std::vector<float> left(kRenderBlock), right(kRenderBlock);
    float* outputs[2] = {left.data(), right.data()};
    for (auto _ : state)
    {
        state.PauseTiming();
        auto* sampler = new RenderSampler;
        state.ResumeTiming();
        sampler->loadPiano();
        sampler->queueNote(0, 60, 100, true);
        sampler->clearAndProcess(outputs, kRenderBlock);
        if (sampler->getVoices()->activeCount == 0)
            state.SkipWithError("the first note did not sound");
        state.PauseTiming();
        delete sampler;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadToFirstNote)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
