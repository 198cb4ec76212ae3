#pragma once
// A sampler voice playing a one- or two-channel 16-bit WAVE zone through a
// chosen table kernel, for the kernel tests. Sample n of the interleaved
// data holds (n & 0x7FFF) / 32768 unless the rig is given its own sample
// values. The amplitude envelope is off unless a test turns it on, so the
// kernels play at the zone's plain gains.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/streaming/afilestream.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "plugin/adaptor/cplugin.h"
#include "testsupport/tempfolder.h"

namespace voicetest
{

// Twelve rows whose first N a zone gets: constant sources, the voice's own
// output, Mod Values, and rows that read what earlier rows wrote.
struct RowSpec
{
    uint8_t source, amount, destination;
};
constexpr RowSpec kTestRows[12] = {
    {5, 22, 1},    // Mod. Wheel x Amount 1 -> Cutoff
    {3, 23, 5},    // Velocity x Amount 2 -> Pitch
    {11, 24, 2},   // Output x Amount 3 -> Resonance
    {24, 3, 3},    // Amount 3 x Velocity -> Volume
    {14, 25, 4},   // NoteOn (1) x Amount 4 -> Pan
    {22, 26, 8},   // Amount 1 x Amount 5 -> Amount 3
    {11, 27, 18},  // Output x Amount 6 -> Volume (2)
    {3, 28, 1},    // Velocity x Amount 7 -> Cutoff
    {29, 5, 5},    // Amount 8 x Mod. Wheel -> Pitch
    {14, 30, 2},   // NoteOn (1) x Amount 9 -> Resonance
    {31, 3, 6},    // Amount 10 x Velocity -> Amount 1
    {11, 32, 3},   // Output x Amount 11 -> Volume
};

// Gives the zone the first rows of kTestRows, with Mod Values 0.3 to 0.85.
inline void addRows(VstSample* zone, int rows)
{
    for (int m = 0; m < 12; ++m)
    {
        zone->modValue[m] = 0.3f + 0.05f * float(m);
        zone->modValueLow[m] = 0.0f;
        zone->modValueHigh[m] = 1.0f;
    }
    for (int n = 0; n < rows; ++n)
        zone->setRowSource(uint32_t(n), kTestRows[n].source);
    for (int n = 0; n < rows; ++n)
        zone->setRowAmountSource(uint32_t(n), kTestRows[n].amount);
    for (int n = 0; n < rows; ++n)
        zone->setRowDestination(uint32_t(n), kTestRows[n].destination);
}

// The four-point sum as the one-channel kernels form it: single-precision
// weights and x0, x2, x3 products; the x1 product, the subtractions, the x3
// term and dc in double, rounded once. The one-third weight w takes a x b
// rounded to single precision, or, as the two-channel kernels form it, in
// double precision (doubleWeight).
inline float fourPointReference(bool doubleWeight, float t, float x0, float x1, float x2, float x3, float dc)
{
    const float a = (t - 1.0f) * 0.5f, b = t - 2.0f, g = t - 3.0f;
    const float w =
        doubleWeight ? float(double(a) * double(b) * 0.3333333333333333) : float(double(a * b) * 0.3333333333333333);
    const float d = t * g;
    const float e0 = d * a, e1 = (b * d) * 0.5f, e2 = w * g, e3 = t * w;
    return float(((double(e1) * double(x1) - double(e2 * x0)) - double(e0 * x2)) + double(e3 * x3) + double(dc));
}

// The four-point sum as the two-channel kernels form it, channel by
// channel: the one-third weight w from a x b in double precision, then
// every product and the sum in single precision.
inline float fourPointFrameReference(float t, float x0, float x1, float x2, float x3, float dc)
{
    const float a = (t - 1.0f) * 0.5f, b = t - 2.0f, g = t - 3.0f;
    const float w = float(double(a) * double(b) * 0.3333333333333333);
    const float d = t * g;
    const float e0 = d * a, e1 = (b * d) * 0.5f, e2 = w * g, e3 = t * w;
    return (((e1 * x1 - e2 * x0) - e0 * x2) + e3 * x3) + dc;
}

// What a started voice hands the loop-form references of the kernel tests:
// one cell array for sources (0..21), Amount slots (22..33) and the other
// destinations (Cutoff 40, Resonance 41, Volume 42, Pan 43, Pitch 44,
// Volume (2) 45, then 46..48), the rows as cell indices, the read buffer
// and position, and the block values the kernels derive from the voice.
struct ReferenceStart
{
    int rows = 0;
    float cell[64] = {};
    int src[12] = {}, amt[12] = {}, dst[12] = {};
    std::vector<float> buffer;
    float position = 0;
    int64_t streamStart = 0;
    int history = 0, mode = 0;
    float pitch = 0, increment = 0, baseLeft = 0, baseRight = 0, fadeStep = 0, denormal = 0;
    float cutoff = 0, resonance = 0, depth = 0;
    uint8_t counter = 0;
    bool pitchRows = false;
    const VstSamplerVoices* pool = nullptr;
    AFileStream* stream = nullptr;
    AFsStream* accessor = nullptr;

    static int destinationCell(int id)
    {
        static const int cells[22] = {0,  40, 41, 42, 43, 44, 22, 23, 24, 25, 26,
                                      27, 28, 29, 30, 31, 32, 33, 45, 46, 47, 48};
        return cells[id];
    }

    // 2^octaves from the pool's tables, the last entry beyond them.
    float factor(float octaves) const
    {
        const int last = VstSamplerVoices::kPitchTableSize - 1;
        if (octaves < 0)
        {
            const float i = octaves * float(-65536.0 / 12.0);
            return pool->pitchDownTable[i >= 65536.0f ? last : int(i)];
        }
        const float i = octaves * float(65536.0 / 12.0);
        return pool->pitchUpTable[i >= 65536.0f ? last : int(i)];
    }

    // The multi-mode filter's control: the cutoff 18000 x c^3 Hz of the
    // control c and the resonance sum, handed over with the state cleared
    // on the first control and the coefficients reset on every later one.
    void driveMultiMode(MultiModeFilter& filter, float c, bool first) const
    {
        filter.setCutoff(((c * 18000.0f) * c) * c);
        filter.setResonance(resonance + cell[41]);
        if (first)
            filter.reset();
        else
            filter.resetCoefficients();
    }

    // All destinations cleared, then every row added.
    void blockRows()
    {
        for (int r = 0; r < rows; ++r)
            cell[dst[r]] = 0;
        for (int r = 0; r < rows; ++r)
            cell[dst[r]] += (2.0f * cell[amt[r]] - 1.0f) * cell[src[r]];
    }

    // From a voice that has started and not yet rendered, with an accessor
    // of its own on the stream (the test closes it).
    void load(const VstSamplerVoice& v, const VstSample& zone, int rowCount)
    {
        rows = rowCount;
        pool = v.pool;
        std::copy(v.sources, v.sources + 22, cell);
        std::copy(v.amounts, v.amounts + 12, cell + 22);
        for (int n = 0; n < rows; ++n)
        {
            src[n] = zone.activeSources[n];
            amt[n] = zone.activeAmountSources[n];
            dst[n] = destinationCell(zone.activeDestinations[n]);
        }
        for (int n = 0; n < zone.usedModValueCount; ++n)
        {
            const int m = zone.usedModValues[n];
            cell[22 + m] = zone.modValueLow[m] + (zone.modValueHigh[m] - zone.modValueLow[m]) * zone.modValue[m];
        }
        buffer.assign(v.readBuffer, v.readBuffer + VstSamplerVoice::kReadBufferFrames * 2);
        position = v.readPosition;
        streamStart = v.streamStart;
        history = v.pool->interpolationHistory;
        mode = v.pool->interpolationMode;
        pitch = v.basePitch;
        increment = factor(pitch);
        pitchRows = (v.zoneOptions & 0x8) != 0;
        float g = float(double(v.noteLevel) * 1.0 * zone.derivedGain) * v.levelScale;
        g = float(double(g) * (1.0 - double(zone.velocityAmount) * (1.0 - v.velocity * v.velocity)));
        baseLeft = float(double(g * v.panGainLeft) * (1.0 - zone.pan));
        baseRight = float(double(v.panGainRight * g) * zone.pan);
        fadeStep = v.fadeStep;
        denormal = v.antiDenormal;
        cutoff = v.cutoff;
        resonance = v.resonance;
        depth = float(2.0 * double(zone.filterEnvelopeAmount) - 1.0);
        counter = v.controlCounter;
        stream = v.stream;
        accessor = v.stream->openAccessor();
    }
};

struct KernelRig
{
    orvtest::TempFolder folder;
    Program program;
    VstSample* zone = nullptr;
    CPlugIn plugIn{nullptr, 0, 0};
    IVoiceHost host;
    std::unique_ptr<VstSamplerVoices> voices;
    std::vector<float> left, right;
    float* buses[2] = {};

    // The 16-bit value of a frame's channel.
    using SampleOf = int16_t (*)(int64_t frame, int channel);

    explicit KernelRig(int64_t frames = 4000, uint16_t channels = 1, SampleOf sample = nullptr)
    {
        const std::string path = folder.at("zone.wav");
        if (sample == nullptr)
            zonetest::writeWave(path, frames, channels);
        else
            writeWave(path, frames, channels, sample);
        zone = program.add(0, 127, path);
        EXPECT_TRUE(zone->openSampleFile(false));
        zone->cutoff = 0.5f;
        zone->resonance = 0.4f;
    }

    // Builds the pool (128-frame blocks at 44.1 kHz) with the zone's
    // current settings; amplitude envelope off unless ampEnvelope.
    void open(int voiceCount = 4, bool ampEnvelope = false)
    {
        zone->amplifierEnvelopeActive = ampEnvelope;
        plugIn.setNumOutputs(2);
        voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, program.pool.get(), voiceCount);
        voices->setSampleRateAndBlockSize(44100, VstSamplerVoice::kBlockFrames);
        voices->setChannelPatch(false, program.program.get(), true);
    }

    static void writeWave(const std::string& path, int64_t frames, uint16_t channels, SampleOf sample)
    {
        using namespace samplefiletest;
        Bytes samples;
        for (int64_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                samples.le16(uint16_t(sample(f, c)));
        Bytes chunks;
        chunks.chunk("fmt ", waveFormat(1, channels, 44100, uint16_t(channels * 2), 16), false);
        chunks.chunk("data", samples, false);
        writeFile(path, riff(chunks).data);
    }

    // Starts key and plays it with the kernel of layout 0..7 and rows.
    VstSamplerVoice* play(int key, int layout, int rows)
    {
        voices->noteOn(0, int16_t(key), 100, 0);
        auto* voice = static_cast<VstSamplerVoice*>(voices->lastStartedVoice);
        if (voice == nullptr)
            return nullptr;
        voice->kernel = voice->renderKernelTable.cells[kernelTableRow(layout)][rows];
        return voice;
    }

    // One kernel call of frames frames into fresh buses.
    void render(VstSamplerVoice* voice, int frames)
    {
        left.assign(size_t(frames), 0.0f);
        right.assign(size_t(frames), 0.0f);
        buses[0] = left.data();
        buses[1] = right.data();
        voice->renderBlock(nullptr, buses, frames, 0);
    }

    // blocks kernel calls of 128 frames; per block the left then the right
    // bus, one after the other.
    std::vector<float> renderBlocks(VstSamplerVoice* voice, int blocks)
    {
        std::vector<float> out;
        for (int block = 0; block < blocks; ++block)
        {
            render(voice, VstSamplerVoice::kBlockFrames);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    }
};

}  // namespace voicetest
