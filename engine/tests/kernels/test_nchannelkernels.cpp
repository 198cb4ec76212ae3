// The kernels of zones of up to eight interleaved channels, run directly on
// a voice started on a one-channel zone and then handed an N-channel zone,
// its stream and a read buffer of (128 + 3) x N floats owned by the test:
// every member against a loop-form reference, the source and destination
// numbers, the modulation rows in both forms, the buses, glide, refill and
// interpolation, the policy's slew and shaper, the end of a voice, fast
// pitches and the allocation-free render.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/kernels/nchannelkernelpolicy.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/tests/kernels/nchannelrig.h"
#include "engine/zones/vstsample.h"
#include "testsupport/allocationcounter.h"

using voicetest::KernelRig;
using Policy = NChannelKernelPolicy;

namespace
{

using nchanneltest::kBlock;
using nchanneltest::kBuses;
using nchanneltest::NChannelRig;
using nchanneltest::ramp;
using nchanneltest::Reference;
using nchanneltest::sampleOf;

TEST(NChannelKernels, EveryMemberMatchesTheLoopFormReference)
{
    for (int rows = 0; rows <= 12; ++rows)
        for (int mode : {0, 1, 2})
        {
            const int channels = 3 + rows % 3;
            SCOPED_TRACE(testing::Message() << "rows " << rows << ", mode " << mode << ", channels " << channels);
            NChannelRig n(channels);
            voicetest::addRows(n.rig.zone, rows);
            voicetest::addRows(n.zone, rows);
            n.zone->setFatness(rows % 2 == 1 ? 0.4f : 0.0f);
            n.rig.open();
            n.rig.voices->setInterpolation(mode);
            VstSamplerVoice* v = n.play(rows);
            ASSERT_NE(v, nullptr);
            Reference r;
            r.start(n, rows);
            const double energy = r.compare(n, {kBlock, 100, kBlock, 57, kBlock});
            ASSERT_GE(energy, 0.0);
            EXPECT_GT(energy, 1.0);
            EXPECT_NE(v->state, 2) << "still playing";
            r.stream->closeAccessor(r.accessor);
        }
}

TEST(NChannelKernels, SourceAndDestinationNumbersAddressTheirQuantities)
{
    VstSamplerVoice v(nullptr, nullptr);
    const struct
    {
        int number;
        const float* cell;
        const char* label;
    } sources[35] = {
        {0, &v.sources[0], " -- OFF -- "},
        {1, &v.sources[1], "LFO 1"},
        {2, &v.sources[2], "LFO 2"},
        {3, &v.sources[3], "NoteOn Velocity"},
        {4, &v.sources[4], "Pitch Wheel (1)"},
        {5, &v.sources[5], "Mod. Wheel (1)"},
        {6, &v.sources[6], "Aftertouch"},
        {7, &v.sources[7], "Midi Contr. 1"},
        {8, &v.sources[8], "Midi Contr. 2"},
        {9, &v.sources[9], "Midi Contr. 3"},
        {10, &v.sources[10], "Midi Contr. 4"},
        {11, &v.sources[11], "Output"},
        {12, &v.sources[12], "DCF Envelope"},
        {13, &v.sources[13], "DCA Envelope"},
        {14, &v.sources[14], "NoteOn (1)"},
        {15, &v.sources[15], "NoteOff Velocity"},
        {16, &v.sources[16], "Glide"},
        {17, &v.sources[17], "Noise"},
        {18, &v.sources[18], "NoteOn (2)"},
        {19, &v.sources[19], "NoteOn Velo.^2"},
        {20, &v.sources[20], "Pitch Wheel (2)"},
        {21, &v.sources[21], "Mod. Wheel (2)"},
        {22, &v.amounts[0], "Amount 1"},
        {23, &v.amounts[1], "Amount 2"},
        {24, &v.amounts[2], "Amount 3"},
        {25, &v.amounts[3], "Amount 4"},
        {26, &v.amounts[4], "Amount 5"},
        {27, &v.amounts[5], "Amount 6"},
        {28, &v.amounts[6], "Amount 7"},
        {29, &v.amounts[7], "Amount 8"},
        {30, &v.amounts[8], "Amount 9"},
        {31, &v.amounts[9], "Amount 10"},
        {32, &v.amounts[10], "Amount 11"},
        {33, &v.amounts[11], "Amount 12"},
        {34, &v.stepEnvelopeValue, "Step Envelope"},
    };
    for (const auto& s : sources)
        EXPECT_EQ(v.sourceTable[s.number], s.cell) << "source " << s.number << " " << s.label;

    const struct
    {
        int number;
        const float* cell;
        const char* label;
    } destinations[22] = {
        {0, &v.sources[0], " -- NONE -- "},
        {1, &v.cutoffMod, "Cutoff"},
        {2, &v.resonanceMod, "Resonance"},
        {3, &v.volumeMod, "Volume"},
        {4, &v.panMod, "Pan"},
        {5, &v.pitchMod, "Pitch"},
        {6, &v.amounts[0], "Amount 1"},
        {7, &v.amounts[1], "Amount 2"},
        {8, &v.amounts[2], "Amount 3"},
        {9, &v.amounts[3], "Amount 4"},
        {10, &v.amounts[4], "Amount 5"},
        {11, &v.amounts[5], "Amount 6"},
        {12, &v.amounts[6], "Amount 7"},
        {13, &v.amounts[7], "Amount 8"},
        {14, &v.amounts[8], "Amount 9"},
        {15, &v.amounts[9], "Amount 10"},
        {16, &v.amounts[10], "Amount 11"},
        {17, &v.amounts[11], "Amount 12"},
        {18, &v.volume2Mod, "Volume (2)"},
        {19, &v.attackMod, "Envelope Attack"},
        {20, &v.releaseMod, "Envelope Release"},
        {21, &v.sampleStartMod, "Sample Start"},
    };
    for (const auto& d : destinations)
        EXPECT_EQ(v.destinationTable[d.number], d.cell) << "destination " << d.number << " " << d.label;
}

// Sets row r of both zones (the voice takes its rows from the start zone).
void setRow(NChannelRig& n, int r, uint32_t source, uint32_t amount, uint32_t destination)
{
    for (VstSample* z : {n.rig.zone, n.zone})
    {
        z->setRowSource(uint32_t(r), source);
        z->setRowAmountSource(uint32_t(r), amount);
        z->setRowDestination(uint32_t(r), destination);
    }
}

// Mod Value m of the kernel's zone: low + (high - low) x value.
void setModValue(NChannelRig& n, int m, float low, float high, float value)
{
    n.zone->modValueLow[m] = low;
    n.zone->modValueHigh[m] = high;
    n.zone->modValue[m] = value;
}

TEST(NChannelKernels, ModulationRowsSumChainAndReadTheirOwnDestination)
{
    // Mod Values: Amount 2 = 0.8 (x0.6 per row), Amount 3 = 0.25, Amount 5
    // = 0.2 + (0.6 - 0.2) x 0.5, refreshed at every block start.
    const float a5 = 0.2f + (0.6f - 0.2f) * 0.5f;
    const float k = 2.0f * 0.8f - 1.0f;
    const float a3 = 0.25f;

    // Rows 0 and 1 on "Cutoff" sum; row 3 reads "Amount 1" after row 2
    // wrote it in the same sample.
    NChannelRig n(3);
    setRow(n, 0, 24, 23, 1);  // Amount 3 x Amount 2 -> Cutoff
    setRow(n, 1, 26, 23, 1);  // Amount 5 x Amount 2 -> Cutoff
    setRow(n, 2, 24, 23, 6);  // Amount 3 x Amount 2 -> Amount 1
    setRow(n, 3, 22, 23, 3);  // Amount 1 x Amount 2 -> Volume
    setModValue(n, 0, 0.0f, 1.0f, 0.9f);
    setModValue(n, 1, 0.0f, 1.0f, 0.8f);
    setModValue(n, 2, 0.0f, 1.0f, a3);
    setModValue(n, 4, 0.2f, 0.6f, 0.5f);
    VstSamplerVoice* v = n.play(4);
    ASSERT_NE(v, nullptr);
    for (int frames : {kBlock, 17})
    {
        n.render(frames);
        EXPECT_EQ(v->amounts[4], a5);
        EXPECT_FLOAT_EQ(v->amounts[4], 0.4f);
        EXPECT_EQ(v->cutoffMod, k * a3 + k * a5);
        EXPECT_EQ(v->amounts[0], k * a3);
        EXPECT_EQ(v->volumeMod, k * (k * a3) + 1.0f);
    }

    // Row 0 reads its own destination: 0 after the block form of the first
    // block, then the previous sample's value, from the block's fresh Mod
    // Value on.
    NChannelRig own(1);
    setRow(own, 0, 22, 23, 6);  // Amount 1 x Amount 2 -> Amount 1
    setModValue(own, 0, 0.2f, 0.6f, 0.5f);
    const float a1 = a5;
    setModValue(own, 1, 0.0f, 1.0f, 0.8f);
    v = own.play(1);
    ASSERT_NE(v, nullptr);
    own.render(kBlock);
    EXPECT_EQ(v->amounts[0], 0.0f);
    own.render(5);
    float expected = a1;
    for (int j = 0; j < 5; ++j)
        expected = k * expected;
    EXPECT_EQ(v->amounts[0], expected);
}

// Constant channels: 0.25, 0.5, -0.125 (or their negatives).
int16_t levels(int64_t, int channel)
{
    const int16_t value[3] = {8192, 16384, -4096};
    return value[channel % 3];
}

int16_t negativeLevels(int64_t, int channel)
{
    return int16_t(-8192 * (channel + 1));
}

TEST(NChannelKernels, ChannelsAlternateBetweenTheVoiceBusesAtTheLeftGain)
{
    const struct
    {
        int channels;
        int outputIndex;  // negative: through the racks
        KernelRig::SampleOf sample;
        float pan;
    } cases[] = {
        {3, -1, levels, 0.0f},         {3, 1, levels, 0.0f},  {1, -1, levels, 0.0f}, {1, 1, levels, 0.0f},
        {3, -1, negativeLevels, 0.0f}, {3, -1, levels, 1.0f}, {8, 1, levels, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, output " << c.outputIndex << ", pan " << c.pan);
        NChannelRig n(c.channels, c.sample);
        n.rig.zone->outputIndex = c.outputIndex;
        n.zone->pan = 0.3;  // the kernel's zone sets the block's pan
        VstSamplerVoice* v = n.play(0);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->outputBus, c.outputIndex < 0 ? 0 : 1);
        ASSERT_EQ(v->outputBus2, c.outputIndex < 0 ? 1 : 0);
        v->panMod = c.pan;
        n.render(kBlock);
        const float gain = v->targetGainLeft;
        ASSERT_NE(v->baseGainLeft, v->baseGainRight);
        if (c.pan == 1.0f)
            EXPECT_EQ(gain, 0.0f);
        else
            EXPECT_EQ(gain, v->baseGainLeft);
        float even = 0, odd = 0;
        double peak = 0;
        for (int ch = 0; ch < c.channels; ++ch)
        {
            const float out = sampleOf(c.sample, 0, ch) * gain;
            (ch % 2 == 0 ? even : odd) += out;
            peak = std::max(peak, double(out));
        }
        for (int j = 0; j < kBlock; ++j)
        {
            ASSERT_EQ(n.busData[v->outputBus][size_t(j)], even) << j;
            ASSERT_EQ(n.busData[v->outputBus2][size_t(j)], odd) << j;
        }
        EXPECT_TRUE(n.silent(2) && n.silent(3));
        if (c.channels == 1 || c.pan == 1.0f)
        {
            EXPECT_TRUE(n.silent(v->outputBus2));
        }
        EXPECT_EQ(v->level, peak);
        if (c.sample == negativeLevels)
        {
            EXPECT_EQ(v->level, 0.0);
        }
        EXPECT_EQ(v->sources[11], sampleOf(c.sample, 0, c.channels - 1)) << "the last channel is the Output";
    }
}

TEST(NChannelKernels, GlideRampsToItsDistanceAndModulatesThePitch)
{
    const struct
    {
        float step, sign;
        float ramp[5];
    } cases[] = {
        {0.25f, -1.0f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}},
        {0.3f, -1.0f, {0.3f, 0.6f, 0.9f, 1.2f, 1.2f}},
        {0.3f, 1.0f, {0.3f, 0.6f, 0.9f, 1.2f, 1.2f}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", sign " << c.sign);
        NChannelRig n(4);
        VstSamplerVoice* v = n.play(0);
        ASSERT_NE(v, nullptr);
        v->glideDistance = 1.0f;
        v->glideStep = c.step;
        v->glideDirection = c.sign;
        v->sources[16] = 0.0f;
        for (float expected : c.ramp)
        {
            n.render(1);
            EXPECT_FLOAT_EQ(v->sources[16], expected);
            EXPECT_FLOAT_EQ(v->pitchMod, c.sign * expected);
        }
    }
}

// A voice held for hours reads its stream past 2^31 frames: the refill's
// position counts on instead of wrapping to a negative frame.
TEST(NChannelKernels, RefillCountsTheStreamPositionPastTwoToTheThirtyFirst)
{
    NChannelRig n(2);
    n.rig.open();
    VstSamplerVoice* v = n.play(0);
    ASSERT_NE(v, nullptr);
    n.render(kBlock);
    constexpr int64_t kNearLimit = int64_t(INT32_MAX) - 100;
    v->streamStart = kNearLimit;
    v->readPosition = 128.0f;
    n.render(1);
    EXPECT_EQ(v->streamStart, kNearLimit + kBlock);
}

TEST(NChannelKernels, RefillAndInterpolationReadTheRingOfNChannelFrames)
{
    // position: where the voice stands before its one-frame block; refill:
    // whether that sample refills first.
    const struct
    {
        int mode;
        float position;
        bool refill;
    } cases[] = {
        {2, 128.0f, true}, {2, 128.5f, true}, {0, 128.25f, true}, {1, 130.75f, true}, {-1, 127.5f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", position " << c.position);
        const int channels = 5;
        NChannelRig n(channels);
        n.rig.open();
        n.rig.voices->setInterpolation(c.mode);
        VstSamplerVoice* v = n.play(0);
        ASSERT_NE(v, nullptr);
        const int history = n.rig.voices->interpolationHistory;
        n.render(kBlock);
        v->readPosition = c.position;
        const int64_t before = v->streamStart;
        n.render(1);
        const float p = c.refill ? c.position - float(kBlock) : c.position;
        EXPECT_EQ(v->streamStart, before + (c.refill ? kBlock : 0));
        EXPECT_EQ(v->readPosition, p + v->blockIncrement);
        // Ring frame m holds stream frame streamStart - history + m.
        const int i = int(p);
        for (int m = 0; m < kBlock + history; ++m)
            for (int ch = 0; ch < channels; ++ch)
                ASSERT_EQ(n.ring[size_t(m * channels + ch)], sampleOf(ramp, v->streamStart - history + m, ch))
                    << "frame " << m << ", channel " << ch;
        if (history == 0)
        {
            for (size_t m = size_t(kBlock * channels); m < n.ring.size(); ++m)
                ASSERT_EQ(n.ring[m], 0.0f) << "spare frames are never refilled";
        }
        float even = 0, odd = 0;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float* x = n.ring.data() + i * channels + ch;
            const float y =
                Policy::interpolate(c.mode, p - float(i), x[0], x[channels], x[2 * channels], x[3 * channels],
                                    v->antiDenormal * -1.0f);  // the sign flipped after the block
            (ch % 2 == 0 ? even : odd) += y * v->targetGainLeft;
        }
        EXPECT_EQ(n.busData[v->outputBus][0], even);
        EXPECT_EQ(n.busData[v->outputBus2][0], odd);
    }
}

TEST(NChannelKernels, SlewThresholdAndShaperIndexOfThePolicy)
{
    // A jump of 2.0: 0.1 per sample while the gap is above 1.2857, then eased.
    const float s = 1.0f / (0.05f * 44100.0f);
    float c = 0.0f;
    int fixedSteps = 0;
    while (2.0 - double(c) > 1.2857)
    {
        const float next = Policy::slew(2.0f, c, s);
        EXPECT_FLOAT_EQ(next - c, 0.1f);
        c = next;
        ++fixedSteps;
    }
    EXPECT_EQ(fixedSteps, 8);
    const double d = 2.0 - double(c);
    EXPECT_EQ(Policy::slew(2.0f, c, s), float(double(c) + d * ((-3.5 * d + 4.5) * s)));
    EXPECT_EQ(Policy::slew(0.5f, 0.5f - s * 0.5f, s), 0.5f);  // within one step: lands
    // A gap between 1.2857 and 9/7 still moves by the fixed step here, where
    // the one-channel kernels ease.
    const float target = 1.28571f;
    EXPECT_EQ(Policy::slew(target, 0.0f, s), 0.1f);
    EXPECT_EQ(Policy::slew(-target, 0.0f, s), -0.1f);
    EXPECT_LT(MonoTableKernelPolicy::slew(target, 0.0f, s), 0.1f);

    const struct
    {
        float y;
        int32_t index;
    } shaper[] = {{-1.0f, 1}, {1.0f, 4093}, {0.0f, 2047}, {1.002f, 1}, {-1.002f, 4093}};
    for (const auto& e : shaper)
        EXPECT_EQ(Policy::shaperIndex(e.y), e.index) << e.y;
}

TEST(NChannelKernels, FatnessTurnsOnAboveItsThresholdWithAStatePerChannel)
{
    const struct
    {
        float fatness;
        bool bypass, on;
    } cases[] = {{0.001f, false, false}, {0.0011f, false, true}, {0.5f, true, false}, {0.5f, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fatness " << c.fatness << ", bypass " << c.bypass);
        NChannelRig n(6);
        n.zone->setFatness(0.5f);  // builds the table, which a low setting keeps
        n.zone->setFatness(c.fatness);
        ASSERT_NE(n.zone->getShaperTable(), nullptr);
        if (c.bypass)
            n.zone->zoneFlags |= VstSampleParameters::kFilterBypass;
        VstSamplerVoice* v = n.play(0);
        ASSERT_NE(v, nullptr);
        n.render(kBlock);
        for (int ch = 0; ch < 8; ++ch)
            EXPECT_EQ(v->shaperState[ch] != 0.0f, c.on && ch < 6) << "channel " << ch;
    }
}

TEST(NChannelKernels, VoiceEndsAfterTheBlockOfItsStreamEndOrIdleEnvelope)
{
    // The stream ends in the middle of a block: every block runs to its end
    // until the refill that leaves the ring silent, where the voice stops.
    {
        NChannelRig n(3, ramp, 300);
        VstSamplerVoice* v = n.play(0, true);
        ASSERT_NE(v, nullptr);
        int blocks = 0;
        while (v->state != 2 && blocks < 10)
        {
            ASSERT_FALSE(v->isStreamAtEnd());
            const float position = v->readPosition;
            n.render(100);
            ++blocks;
            if (v->state == 2)
                EXPECT_GE(v->readPosition, float(kBlock));
            else
                EXPECT_EQ(v->readPosition, std::fmod(position + 100.0f, float(kBlock)));
        }
        EXPECT_GE(blocks, 2);
        EXPECT_LT(blocks, 10);
        EXPECT_GT(v->streamStart + kBlock, 300);
        EXPECT_FALSE(v->ampEnvelope->isIdle());
        EXPECT_EQ(v->accessor, nullptr);
    }
    // An idle amplitude envelope ends the voice while the stream has data.
    {
        NChannelRig n(3);
        VstSamplerVoice* v = n.play(0, true);
        ASSERT_NE(v, nullptr);
        n.render(kBlock);
        ASSERT_NE(v->state, 2);
        v->ampEnvelope->state = MPEProcessor::kIdle;
        ASSERT_FALSE(v->isStreamAtEnd());
        n.render(100);
        EXPECT_EQ(v->state, 2);
        EXPECT_EQ(v->readPosition, 100.0f);
    }
    // Nine channels, more than a voice holds: finished at the first block,
    // nothing written, nothing read.
    {
        NChannelRig n(9);
        VstSamplerVoice* v = n.play(0);
        ASSERT_NE(v, nullptr);
        const int64_t start = v->streamStart;
        n.render(kBlock);
        EXPECT_EQ(v->state, 2);
        EXPECT_EQ(v->accessor, nullptr);
        for (int b = 0; b < kBuses; ++b)
            EXPECT_TRUE(n.silent(b)) << "bus " << b;
        EXPECT_EQ(v->streamStart, start);
        EXPECT_EQ(v->readPosition, 0.0f);
        EXPECT_EQ(v->level, 0.0);
    }
}

TEST(NChannelKernels, FastPitchesStayInsideTheRing)
{
    // 12 octaves up from the block pitch or from the pitch modulation (a
    // glide of 12 octaves): the advance stops at blockFrames - 4 frames, so
    // every read stays inside the (128 + 3) x N floats of the test's ring.
    const struct
    {
        int mode;
        bool modulated;
    } cases[] = {{2, false}, {2, true}, {-1, false}, {-1, true}, {0, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", modulated " << c.modulated);
        NChannelRig n(8, ramp, 40000);  // 2 blocks advance 124 x 256 frames
        n.rig.open();
        n.rig.voices->setInterpolation(c.mode);
        VstSamplerVoice* v = n.play(0);
        ASSERT_NE(v, nullptr);
        if (c.modulated)
        {
            v->zoneOptions |= 0x8;  // pitch modulated
            v->glideDistance = 12.0f;
            v->glideStep = 12.0f;
            v->glideDirection = 1.0f;
        }
        else
            v->basePitch = 12.0f;
        const int64_t start = v->streamStart;
        for (int b = 0; b < 2; ++b)
        {
            n.render(kBlock);
            for (int bus = 0; bus < 2; ++bus)
                for (float x : n.busData[bus])
                    ASSERT_TRUE(std::isfinite(x));
            ASSERT_LT(v->readPosition, float(kBlock + 124));
        }
        ASSERT_NE(v->state, 2);
        // Every sample advanced by 124 frames: read past or still ahead.
        EXPECT_EQ(double(v->readPosition) + double(v->streamStart - start), 124.0 * 2 * kBlock);
    }
}

TEST(NChannelKernels, ThousandBlocksOfAnEightChannelVoiceAllocateNothing)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    NChannelRig n(8, ramp, 1000 * kBlock + 4096);
    voicetest::addRows(n.rig.zone, 12);
    voicetest::addRows(n.zone, 12);
    n.zone->setFatness(0.3f);
    VstSamplerVoice* v = n.play(12, true);
    ASSERT_NE(v, nullptr);
    n.render(kBlock);
    orvtest::AllocationCounter counter;
    for (int b = 0; b < 1000; ++b)
        v->renderBlock(nullptr, n.buses, kBlock, 0);
    EXPECT_EQ(counter.stop(), 0u);
    EXPECT_NE(v->state, 2);
}

}  // namespace
