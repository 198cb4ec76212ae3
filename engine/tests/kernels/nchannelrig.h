#pragma once
// The N-channel kernel tests' rig: a voice started on a zone of one or two
// channels and then handed an AIFF zone of N channels, its stream and a
// read buffer of (128 + 3) x N floats owned by the test, and the N-channel
// sample loop written out plainly as the loop-form reference, with hooks
// for a filter run on every channel at the control rate of the filtered
// kernels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/kernels/nchannelkernelpolicy.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/streaming/afilestream.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/zones/vstsample.h"

namespace nchanneltest
{

using voicetest::KernelRig;

constexpr int kBlock = VstSamplerVoice::kBlockFrames;
constexpr int kBuses = 4;

// A ramp that differs per channel: frame f of channel c.
inline int16_t ramp(int64_t frame, int channel)
{
    return int16_t(((frame * 37 + channel * 4001) & 0x3FFF) - 0x2000);
}

inline float sampleOf(KernelRig::SampleOf sample, int64_t frame, int channel)
{
    return float(sample(frame, channel)) / 32768.0f;
}

// A voice of the rig's zone of one channel, or of startChannels (rows,
// glide, flags and filter preparation come from its start), then moved
// onto `zone`, an AIFF zone of `channels` channels:
// its stream, a fresh accessor and a read buffer of its own, filled as the
// start fills the voice's own. The kernel reads the zone's block values
// (Mod Values, shaper, gains) from `zone`.
struct NChannelRig
{
    KernelRig rig;
    int channels;
    KernelRig::SampleOf sample;
    CmRef<VstSample> zoneReference;
    VstSample* zone = nullptr;
    VstSamplerVoice* v = nullptr;
    std::vector<float> ring;
    std::vector<float> busData[kBuses];
    float* buses[kBuses] = {};
    VstSample* startZone = nullptr;
    AFileStream* startStream = nullptr;
    float* startBuffer = nullptr;

    explicit NChannelRig(int channelCount, KernelRig::SampleOf values = ramp, int64_t frames = 4000,
                         uint16_t startChannels = 1)
        : rig(frames, startChannels), channels(channelCount), sample(values)
    {
        using namespace samplefiletest;
        const std::string path = rig.folder.at("zone.aif");
        Bytes samples;
        for (int64_t f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                samples.be16(uint16_t(sample(f, c)));
        Bytes chunks;
        chunks.chunk("COMM", comm(uint16_t(channels), uint32_t(frames), 16), true);
        chunks.chunk("SSND", ssnd(0, samples), true);
        writeFile(path, form("AIFF", chunks).data);
        zoneReference = CmRef<VstSample>::adopt(zonetest::zoneOn(rig.program.pool.get(), path));
        zone = zoneReference.get();
        EXPECT_TRUE(zone->openSampleFile(false));
        EXPECT_EQ(zone->getChannelCount(), channels);
    }

    ~NChannelRig()
    {
        if (v == nullptr)
            return;
        if (v->accessor != nullptr)
            v->stream->closeAccessor(v->accessor);
        v->accessor = nullptr;
        v->stream = startStream;
        v->zone = startZone;
        v->readBuffer = startBuffer;
    }

    // Starts the rig zone's root key (unity pitch) and moves the voice onto
    // the N-channel zone with the member of `rows` rows.
    VstSamplerVoice* play(int rows, bool ampEnvelope = false, const RenderKernel* kernels = kNChannelPlainKernels)
    {
        rig.open(4, ampEnvelope);
        v = rig.play(rig.zone->rootKey, 0, rows);
        if (v == nullptr)
            return nullptr;
        EXPECT_EQ(v->rowCount, rows);
        startZone = v->zone;
        startStream = v->stream;
        startBuffer = v->readBuffer;
        v->stream->closeAccessor(v->accessor);
        v->zone = zone;
        v->stream = zone->getStream();
        v->accessor = v->stream->openAccessor();
        ring.assign(size_t(VstSamplerVoice::kReadBufferFrames * channels), 0.0f);
        v->readBuffer = ring.data();
        const int history = rig.voices->interpolationHistory;
        v->stream->read(v->accessor, ring.data(), std::max<int64_t>(v->streamStart - history, 0), kBlock + history);
        v->kernel = kernels[rows];
        return v;
    }

    void render(int frames)
    {
        for (int b = 0; b < kBuses; ++b)
        {
            busData[b].assign(size_t(frames), 0.0f);
            buses[b] = busData[b].data();
        }
        v->renderBlock(nullptr, buses, frames, 0);
    }

    bool silent(int bus) const
    {
        return std::all_of(busData[bus].begin(), busData[bus].end(), [](float x) { return x == 0.0f; });
    }
};

// The N-channel sample loop written out plainly: rows in a loop over their
// count, one cell array for sources and destinations, the channels of a
// frame in turn. A filtered kernel's reference sets the three hooks: the
// first control (after the first block's gains, the counter set to 0), the
// update on every 33rd sample and the filter of channel k.
struct Reference : voicetest::ReferenceStart
{
    std::function<void()> firstControl, control;
    std::function<float(int k, float x)> filter;
    int channels = 1;
    const VstSample* zone = nullptr;
    float slewLeft = 0, slewRight = 0;
    const float* shaper = nullptr;
    float drive = 0, shaperState[8] = {};
    double level = 0;

    // Everything the reference needs of a voice that has started on the
    // rig's N-channel zone and not yet rendered.
    void start(const NChannelRig& n, int rowCount)
    {
        load(*n.v, *n.zone, rowCount);
        buffer = n.ring;
        channels = n.channels;
        zone = n.zone;
        drive = n.zone->fatness;
        shaper = n.zone->fatness > 0.001f ? n.zone->getShaperTable() : nullptr;
    }

    // Renders the blocks through the voice and the reference, compared bit
    // for bit (both buses, the untouched buses, the level, the "Output"
    // source), the anti-denormal offset flipping per block; returns the sum
    // of the left bus's magnitudes, or -1 at the first difference.
    double compare(NChannelRig& n, const std::vector<int>& blocks)
    {
        bool first = true;
        double energy = 0;
        for (int frames : blocks)
        {
            n.render(frames);
            std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
            block(left, right, frames, first);
            first = false;
            const VstSamplerVoice& v = *n.v;
            EXPECT_EQ(0, std::memcmp(left.data(), n.buses[v.outputBus], sizeof(float) * size_t(frames)));
            EXPECT_EQ(0, std::memcmp(right.data(), n.buses[v.outputBus2], sizeof(float) * size_t(frames)));
            EXPECT_TRUE(n.silent(2) && n.silent(3));
            EXPECT_EQ(v.level, level);
            EXPECT_EQ(v.sources[11], cell[11]) << "the Output holds the last channel's value";
            if (testing::Test::HasFailure())
                return -1.0;
            denormal = -denormal;
            for (float x : left)
                energy += std::fabs(x);
        }
        return energy;
    }

    void gains(float& targetLeft, float& targetRight)
    {
        cell[42] += 1.0f;
        cell[45] += 1.0f;
        const float factor = cell[45] * cell[42];
        targetLeft = factor * baseLeft * (1.0f - cell[43]);
        targetRight = factor * baseRight * (1.0f + cell[43]);
    }

    void block(std::vector<float>& left, std::vector<float>& right, int frames, bool first)
    {
        level = 0;
        cell[12] = 0;
        cell[13] = 1.0f;
        for (int n = 0; n < zone->usedModValueCount; ++n)
        {
            const int m = zone->usedModValues[n];
            cell[22 + m] = zone->modValueLow[m] + (zone->modValueHigh[m] - zone->modValueLow[m]) * zone->modValue[m];
        }
        if (first)
        {
            cell[1] = cell[2] = 0;
            cell[42] = cell[45] = 0;
            blockRows();
            gains(slewLeft, slewRight);
            if (firstControl)
            {
                counter = 0;
                firstControl();
            }
        }
        for (int j = 0; j < frames; ++j)
        {
            if (position >= float(kBlock))
            {
                streamStart += kBlock;
                for (int n = 0; n < history * channels; ++n)
                    buffer[size_t(n)] = buffer[size_t(kBlock * channels + n)];
                stream->read(accessor, buffer.data() + history * channels, streamStart, kBlock);
                position -= float(kBlock);
            }
            const int i = int(position);
            cell[42] = cell[45] = cell[44] = 0;
            for (int r = 1; r < rows; ++r)
                cell[dst[r]] = 0;
            for (int r = 0; r < rows; ++r)
                cell[dst[r]] = (r == 0 ? 0.0f : cell[dst[r]]) + (2.0f * cell[amt[r]] - 1.0f) * cell[src[r]];
            float targetLeft, targetRight;
            gains(targetLeft, targetRight);
            slewLeft = NChannelKernelPolicy::slew(targetLeft, slewLeft, fadeStep);
            slewRight = NChannelKernelPolicy::slew(targetRight, slewRight, fadeStep);
            const float gainLeft = slewLeft * cell[13];
            if (control && counter++ > 31)
            {
                counter = 0;
                control();
            }
            const float f = position - float(i);
            for (int k = 0; k < channels; ++k)
            {
                const float* p = buffer.data() + i * channels + k;
                float x = NChannelKernelPolicy::interpolate(mode, f, p[0], p[channels], p[2 * channels],
                                                            p[3 * channels], denormal);
                if (shaper != nullptr)
                {
                    const float w = shaper[int(float((double(x) + 1.0) * 2046.0 + 1.0)) & 4095];
                    shaperState[k] = float(w + shaperState[k] * 0.996);
                    const float m = drive * 0.025f * shaperState[k] + ((1.0f - drive) + 0.5f) * w;
                    x = (1.0f - drive) * x + 0.5f * drive * m;
                }
                if (filter)
                    x = filter(k, x);
                cell[11] = x;
                const float out = x * gainLeft;
                level = std::max(level, double(out));
                (k % 2 == 0 ? left : right)[size_t(j)] += out;
            }
            position += pitchRows ? std::min(factor(pitch + cell[44]), 124.0f) : increment;
        }
    }
};

}  // namespace nchanneltest
