// The N-channel kernels: ns per voice-sample and per channel-sample at 0, 2
// and 12 modulation rows, for 4- and 8-channel zones at 44.1 kHz with
// 128-frame blocks; without filter playing or through their silent release
// tail, and playing with each filter kind (state-variable, ladder,
// multi-mode) on every channel. No voice start picks these kernels, so each voice starts on a
// one-channel zone and is then handed the N-channel zone, its stream and a
// read buffer of (128 + 3) x N floats.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchvoiceloop.h"
#include "bench/benchwave.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/streaming/afilestream.h"
#include "engine/voices/voicegroup.h"
#include "engine/voices/voicegroupnodepool.h"
#include "engine/zones/vstsample.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr int kFrames = VstSamplerVoice::kBlockFrames;
constexpr int kVoices = 16;
constexpr int64_t kFileFrames = 44100 * 4;

// Rows with constant sources, the voice's output and Mod Values, on
// filter, gain, pan, pitch and Amount destinations.
constexpr uint8_t kRows[12][3] = {
    {5, 22, 1},   {11, 23, 3}, {3, 24, 2}, {24, 3, 4},  {14, 25, 5}, {22, 26, 8},
    {11, 27, 18}, {3, 28, 1},  {29, 5, 3}, {14, 30, 2}, {31, 3, 6},  {11, 32, 3},
};

void putBigEndian(std::ofstream& out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.put(char(value >> (8 * i)));
}

// A 16-bit 44100 Hz AIFF of noise with `channels` channels in the
// temporary folder (WAVE files stop at six channels); returns its path.
std::string writeNoiseAiff(int channels, int64_t frames)
{
    const std::string path = std::string(P_tmpdir) + "/kernels" + std::to_string(channels) + ".aif";
    const uint32_t dataSize = uint32_t(frames * channels * 2);
    std::ofstream out(path, std::ios::binary);
    out.write("FORM", 4);
    putBigEndian(out, 4 + 26 + 16 + dataSize, 4);
    out.write("AIFFCOMM", 8);
    putBigEndian(out, 18, 4);
    putBigEndian(out, uint32_t(channels), 2);
    putBigEndian(out, uint32_t(frames), 4);
    putBigEndian(out, 16, 2);
    const uint8_t rate[10] = {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
    out.write(reinterpret_cast<const char*>(rate), 10);
    out.write("SSND", 4);
    putBigEndian(out, 8 + dataSize, 4);
    putBigEndian(out, 0, 4);
    putBigEndian(out, 0, 4);
    uint32_t state = 12345;
    for (uint32_t i = 0; i < dataSize / 2; ++i)
    {
        state = state * 1664525u + 1013904223u;
        putBigEndian(out, state >> 16, 2);
    }
    return path;
}

struct NChannelSetup : IVstSampler
{
    // A voice moved onto the N-channel zone: its own read buffer, given back
    // at the end, and the one it reads from instead.
    struct Moved
    {
        VstSamplerVoice* voice;
        float* ownBuffer;
        std::vector<float> ring;
    };

    CPlugIn plugIn{nullptr, 0, 0};
    IVoiceHost host;
    VoiceGroupNodePool nodes;
    VstSamplesPool* samples = new VstSamplesPool(nullptr, nullptr);
    VstSamplerPatch* program = new VstSamplerPatch(this, nullptr, "Bench");
    VstSample* startZone = nullptr;
    VstSample* zone = nullptr;
    int channels;
    const RenderKernel* kernels = kNChannelPlainKernels;
    std::unique_ptr<VstSamplerVoices> voices;
    std::vector<Moved> moved;
    IVstSampleStore* getSampleStore() const override { return samples; }
    VoiceGroupNodePool* getVoiceGroupNodePool() const override { return const_cast<VoiceGroupNodePool*>(&nodes); }
    int32_t getTotalOutputCount() const override { return 2; }

    // filter: -1 none, 0 state-variable, 1 ladder, 2 multi-mode; the start
    // zone asks for it, so the voice start prepares channel 0's filter.
    NChannelSetup(int channelCount, int rows, int filter = -1) : channels(channelCount)
    {
        plugIn.setNumOutputs(2);
        samples->setActivePatch(program);
        const VstPath startFile(orvbench::writeNoiseWave("kernels.wav", 16, 1, kFileFrames, false).c_str());
        startZone = samples->createSample(nullptr);
        startZone->setSampleFile(&startFile);
        startZone->setRange(KeyVelocityRange(0, 127, 0, 127));
        startZone->openSampleFile(false);
        program->addSample(startZone);
        startZone->zoneFlags |= VstSampleParameters::kNoTranspose;
        startZone->filterActive = filter >= 0;
        startZone->filterVendor = filter == 2 ? 1 : 0;
        startZone->filterSlope = filter == 1 ? 1.0f : 0.0f;
        startZone->cutoff = 0.6f;
        startZone->resonance = 0.5f;
        const RenderKernel* const filtered[3] = {kNChannelStateVariableKernels, kNChannelLadderKernels,
                                                 kNChannelMultiModeKernels};
        if (filter >= 0)
            kernels = filtered[filter];
        const VstPath file(writeNoiseAiff(channels, kFileFrames).c_str());
        zone = samples->createSample(nullptr);
        zone->setSampleFile(&file);
        zone->openSampleFile(false);
        for (VstSample* z : {startZone, zone})
        {
            for (int r = 0; r < rows; ++r)
                z->setRow(uint32_t(r), kRows[r][0], 0.6f, kRows[r][1], 0.55f, kRows[r][2]);
            z->updateFeatureFlags();
        }
        voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, samples, 2 * kVoices);
        voices->setSampleRateAndBlockSize(44100, kFrames);
        voices->setChannelPatch(false, program, true);
        if (startZone->getVoiceGroup() != nullptr)
            startZone->getVoiceGroup()->maxVoices = kVoices;
        moved.reserve(2 * kVoices);
    }

    ~NChannelSetup()
    {
        for (Moved& m : moved)
        {
            moveBack(m.voice);
            m.voice->readBuffer = m.ownBuffer;
        }
        voices.reset();
        zone->release();
        program->release();
        samples->release();
    }

    // Back on the zone it started on, its accessor on the N-channel stream
    // closed.
    void moveBack(VstSamplerVoice* v)
    {
        if (v->zone != zone)
            return;
        if (v->accessor != nullptr)
            v->stream->closeAccessor(v->accessor);
        v->accessor = nullptr;
        v->stream = startZone->getStream();
        v->zone = startZone;
    }

    // The start's block read again from the N-channel zone into the voice's
    // ring, and the kernel of rows.
    void moveOnto(VstSamplerVoice* v, int rows)
    {
        Moved* m = nullptr;
        for (Moved& candidate : moved)
            if (candidate.voice == v)
                m = &candidate;
        if (m == nullptr)
        {
            moved.push_back(
                {v, v->readBuffer, std::vector<float>(size_t(VstSamplerVoice::kReadBufferFrames * channels))});
            m = &moved.back();
        }
        v->readBuffer = m->ring.data();
        v->stream->closeAccessor(v->accessor);
        v->zone = zone;
        v->stream = zone->getStream();
        v->accessor = v->stream->openAccessor();
        const int history = voices->interpolationHistory;
        v->stream->read(v->accessor, v->readBuffer, v->streamStart - history, kFrames + history);
        v->kernel = kernels[rows];
    }

    // kVoices fresh notes on the N-channel kernel of rows; released at once
    // for the tail.
    void start(int rows, bool tail)
    {
        for (Moved& m : moved)
            moveBack(m.voice);
        voices->stopAllVoices();
        voices->render(nullptr, nullptr, 0);
        for (int k = 0; k < kVoices; ++k)
        {
            voices->noteOn(0, int16_t(40 + k), 100, 0);
            auto* voice = static_cast<VstSamplerVoice*>(voices->lastStartedVoice);
            if (voice == nullptr || voice->accessor == nullptr)
                continue;
            moveOnto(voice, rows);
            if (tail)
                voice->release();
        }
    }
};

// Renders the voices block after block, restarting them (untimed) when one
// ends.
void renderVoices(benchmark::State& state, NChannelSetup& setup, int channels, int rows, bool tail)
{
    setup.start(rows, tail);
    const int64_t samples = renderVoiceBlocks(state, *setup.voices, kVoices, [&] { setup.start(rows, tail); });
    state.SetItemsProcessed(samples);
    state.counters["time/voice-sample"] =
        benchmark::Counter(double(samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["time/channel-sample"] =
        benchmark::Counter(double(samples * channels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_NChannelKernel(benchmark::State& state)
{
    const int channels = int(state.range(0));
    const int rows = int(state.range(1));
    const bool tail = state.range(2) != 0;
    NChannelSetup setup(channels, rows);
    renderVoices(state, setup, channels, rows, tail);
    state.SetLabel(tail ? "release tail" : "playing");
}
BENCHMARK(BM_NChannelKernel)->ArgsProduct({{4, 8}, {0, 2, 12}, {0, 1}})->ArgNames({"channels", "rows", "tail"});

// The filtered members, playing: filter 0 state-variable, 1 ladder, 2
// multi-mode.
void BM_NChannelFilterKernel(benchmark::State& state)
{
    const int filter = int(state.range(0));
    const int channels = int(state.range(1));
    const int rows = int(state.range(2));
    NChannelSetup setup(channels, rows, filter);
    renderVoices(state, setup, channels, rows, false);
    const char* names[3] = {"state-variable", "ladder", "multi-mode"};
    state.SetLabel(names[filter]);
}
BENCHMARK(BM_NChannelFilterKernel)
    ->ArgsProduct({{0, 1, 2}, {4, 8}, {0, 2, 12}})
    ->ArgNames({"filter", "channels", "rows"});

}  // namespace
