// The compact kernels and the one-channel multi-mode kernels: the main road
// (a zone as created played through the voice pool is audible on its output
// buses), the level rhythm of the control ticks, the one-channel state use,
// the modulation work of voices with and without rows, the first-block row
// form of the state-variable pair, the refill without history, the
// four-point form of each layout, the slew's gap and the allocation-free
// render of every special kernel.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/kernels/monomultimodekernelpolicy.h"
#include "engine/kernels/nchannelkernelpolicy.h"
#include "engine/kernels/rawplaykernelpolicy.h"
#include "engine/kernels/stereotablekernelpolicy.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/modulation/stepenvelopeprocessor.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/adaptor/midievent.h"
#include "testsupport/allocationcounter.h"
#include "testsupport/tempfolder.h"

namespace
{

struct Totals
{
    double left = 0.0, right = 0.0;
    bool finite = true;
};

// Plays key 60 on a fresh zone over a file of `channels` channels and sums
// the magnitudes each bus receives over `blocks` blocks of 256 frames.
Totals playFreshZone(uint16_t channels, int blocks)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 20000, channels);
    voicetest::Program p;
    VstSample* zone = p.add(60, 60, folder.at("a.wav"));
    EXPECT_TRUE(zone->openSampleFile(false));
    CPlugIn plugIn{nullptr, 0, 0};
    plugIn.setNumOutputs(2);
    IVoiceHost host;
    auto voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, p.pool.get(), 4);
    voices->setChannelPatch(false, p.program.get(), true);
    voices->setSampleRateAndBlockSize(44100, 256);

    MidiEvent on;
    on.midiData[0] = 0x90;
    on.midiData[1] = 60;
    on.midiData[2] = 100;
    MidiEvent* list[1] = {&on};
    MidiEventList events;
    events.numEvents = 1;
    events.events = list;
    voices->processEvents(&events);
    EXPECT_EQ(voices->activeCount, 1);

    Totals totals;
    std::vector<float> left(256), right(256);
    float* outputs[2] = {left.data(), right.data()};
    for (int block = 0; block < blocks; ++block)
    {
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        voices->render(nullptr, outputs, 256);
        for (int j = 0; j < 256; ++j)
        {
            totals.finite = totals.finite && std::isfinite(left[j]) && std::isfinite(right[j]);
            totals.left += std::fabs(left[j]);
            totals.right += std::fabs(right[j]);
        }
    }
    return totals;
}

TEST(CompactKernels, AFreshZoneIsAudibleOnBothBusesInEitherLayout)
{
    for (uint16_t channels : {uint16_t(1), uint16_t(2)})
    {
        const Totals t = playFreshZone(channels, 8);
        EXPECT_TRUE(t.finite) << channels;
        // The test file is a rising ramp: the low-pass keeps a clearly
        // audible signal on both buses.
        EXPECT_GT(t.left, 1.0) << channels;
        EXPECT_GT(t.right, 1.0) << channels;
    }
}

// A kernel under test: a table cell by layout value, or a special kernel.
struct KernelCase
{
    const char* name;
    uint16_t channels;
    int layout;  // -1: the special kernel below
    SpecialKernel special;
};

void useKernel(VstSamplerVoice* voice, const KernelCase& c)
{
    voice->kernel = c.layout >= 0 ? voice->renderKernelTable.cells[kernelTableRow(c.layout)][0]
                                  : voice->renderKernelTable.special[int32_t(c.special)];
}

const KernelCase kTickedKernels[] = {
    {"mono multi-mode", 1, 7, SpecialKernel::count},
    {"compact state-variable, one channel", 1, -1, SpecialKernel::renderCompactStateVariable},
    {"compact state-variable, two channels", 2, -1, SpecialKernel::renderCompactStateVariable},
    {"compact ladder, two channels", 2, -1, SpecialKernel::renderCompactLadder},
    {"compact multi-mode, one channel", 1, -1, SpecialKernel::renderCompactMultiMode},
    {"compact multi-mode, two channels", 2, -1, SpecialKernel::renderCompactMultiMode},
};

TEST(CompactKernels, LevelIsMeasuredOnlyOnTheControlTicks)
{
    for (const KernelCase& c : kTickedKernels)
    {
        voicetest::KernelRig rig(4000, c.channels);
        rig.zone->cutoff = 1.0f;
        rig.open();
        VstSamplerVoice* voice = rig.play(60, c.layout >= 0 ? c.layout : 0, 0);
        ASSERT_NE(voice, nullptr) << c.name;
        useKernel(voice, c);
        // Frames 0..31: no tick, so the level stays at the 0 the render
        // slot set although the output is not silent.
        rig.render(voice, 32);
        EXPECT_EQ(voice->level, 0.0) << c.name;
        EXPECT_GT(std::fabs(rig.left[31]), 0.0f) << c.name;
        // Frame 32 is the first tick.
        rig.render(voice, 1);
        EXPECT_GT(voice->level, 0.0) << c.name;
        // Frames 33..64: no tick again.
        rig.render(voice, 32);
        EXPECT_EQ(voice->level, 0.0) << c.name;
    }
}

TEST(CompactKernels, OneChannelPathsLeaveTheSecondChannelAloneAndFeedBothBusesAlike)
{
    for (const KernelCase& c : kTickedKernels)
    {
        if (c.channels != 1)
            continue;
        voicetest::KernelRig rig(4000, 1);
        rig.zone->pan = 0.5f;
        rig.open();
        VstSamplerVoice* voice = rig.play(60, c.layout >= 0 ? c.layout : 0, 0);
        ASSERT_NE(voice, nullptr) << c.name;
        useKernel(voice, c);
        voice->shaperState[1] = 0.25f;
        voice->svfState[1] = 0.5f;
        rig.render(voice, 128);
        // The multi-mode filter's first block clears both of its channels.
        std::fill(voice->filter.state[1], voice->filter.state[1] + MultiModeFilter::kStateSize, 0.75f);
        rig.render(voice, 128);
        EXPECT_EQ(voice->shaperState[1], 0.25f) << c.name;
        EXPECT_EQ(voice->svfState[1], 0.5f) << c.name;
        for (float s : voice->filter.state[1])
            ASSERT_EQ(s, 0.75f) << c.name;
        ASSERT_EQ(voice->panGainLeft, voice->panGainRight) << c.name;
        for (int j = 0; j < 128; ++j)
            ASSERT_EQ(rig.left[size_t(j)], rig.right[size_t(j)]) << c.name << " frame " << j;
        EXPECT_NE(rig.left[127], 0.0f) << c.name;
    }
}

// Two rows on Amount slots 1 and 2, modulated by constant sources, as a
// zone compiles them; the Amount slots hold 0.3 and 0.8.
void setTwoRows(VstSample* zone, const uint8_t (&rows)[2][3])
{
    for (int m = 0; m < 2; ++m)
    {
        zone->modValue[m] = m == 0 ? 0.3f : 0.8f;
        zone->modValueLow[m] = 0.0f;
        zone->modValueHigh[m] = 1.0f;
    }
    for (uint32_t r = 0; r < 2; ++r)
    {
        zone->setRowSource(r, rows[r][0]);
        zone->setRowAmountSource(r, rows[r][1]);
        zone->setRowDestination(r, rows[r][2]);
    }
    zone->updateFeatureFlags();
}

const KernelCase kCompactKernels[] = {
    {"compact state-variable, one channel", 1, -1, SpecialKernel::renderCompactStateVariable},
    {"compact state-variable sends, two channels", 2, -1, SpecialKernel::renderCompactStateVariableSends},
    {"compact ladder, one channel", 1, -1, SpecialKernel::renderCompactLadder},
    {"compact multi-mode, two channels", 2, -1, SpecialKernel::renderCompactMultiMode},
};

TEST(CompactKernels, ModulationWorkRunsOnlyForAVoiceWithRows)
{
    // LFO 1 x Amount 1 -> Cutoff, Step Envelope x Amount 1 -> Resonance:
    // the voice starts with LFO 1, the step envelope and Amount slot 1 in
    // use; as a voice without rows it must leave all three alone.
    const uint8_t rows[2][3] = {{1, 22, 1}, {34, 22, 2}};
    for (const KernelCase& c : kCompactKernels)
        for (int rowCount : {0, 2})
        {
            SCOPED_TRACE(testing::Message() << c.name << ", rows " << rowCount);
            voicetest::KernelRig rig(4000, c.channels);
            setTwoRows(rig.zone, rows);
            rig.open();
            VstSamplerVoice* voice = rig.play(60, 0, 0);
            ASSERT_NE(voice, nullptr);
            ASSERT_EQ(voice->kernelChoice, -1 - int32_t(SpecialKernel::renderCompactStateVariable));
            useKernel(voice, c);
            voice->rowCount = uint8_t(rowCount);
            voice->amounts[0] = -7.0f;
            const double phase = voice->lfo1.phase;
            const int32_t step = voice->stepEnvelope->position;
            for (int block = 0; block < 3; ++block)
                rig.render(voice, 128);
            const bool worked = rowCount != 0;
            EXPECT_EQ(voice->amounts[0] != -7.0f, worked);
            EXPECT_EQ(voice->lfo1.phase != phase, worked);
            EXPECT_EQ(voice->stepEnvelope->position != step, worked);
            // The filter still plays from its base values.
            EXPECT_NE(rig.left[127], 0.0f);
            EXPECT_TRUE(std::isfinite(rig.left[127]));
        }
}

TEST(CompactKernels, TwoRowsToOneDestinationHoldTheirSumOnEveryFrame)
{
    // Velocity x Amount 1 -> Cutoff and Mod. Wheel (1) x Amount 2 -> Cutoff.
    const uint8_t rows[2][3] = {{3, 22, 1}, {5, 23, 1}};
    for (const KernelCase& c : kCompactKernels)
    {
        SCOPED_TRACE(c.name);
        voicetest::KernelRig rig(4000, c.channels);
        setTwoRows(rig.zone, rows);
        rig.open();
        VstSamplerVoice* voice = rig.play(60, 0, 0);
        ASSERT_NE(voice, nullptr);
        useKernel(voice, c);
        voice->sources[5] = 0.25f;
        const float sum = (2.0f * 0.3f - 1.0f) * voice->sources[3] + (2.0f * 0.8f - 1.0f) * 0.25f;
        for (int block = 0; block < 3; ++block)
        {
            rig.render(voice, 100);
            ASSERT_EQ(voice->cutoffMod, sum) << block;
        }
    }
}

TEST(CompactKernels, StateVariablePairDiffersOnlyInTheFirstBlockRowForm)
{
    // Row 2 carries Amount slot 1 into "Volume"; row 1 writes Amount slot 1,
    // once reading it (the per-frame form keeps its refreshed value 0.3, the
    // block form clears it to 0 first), once reading the velocity (both
    // forms agree).
    const struct
    {
        const char* name;
        uint8_t rows[2][3];
        bool firstBlockDiffers;
    } cases[] = {
        {"row 1 reads its own Amount slot", {{22, 5, 6}, {22, 5, 3}}, true},
        {"row 1 reads the velocity", {{3, 5, 6}, {22, 5, 3}}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> out[2];
        float factor[2][2] = {};
        for (int sends = 0; sends < 2; ++sends)
        {
            voicetest::KernelRig rig(4000, 1);
            setTwoRows(rig.zone, c.rows);
            rig.open();
            VstSamplerVoice* voice = rig.play(60, 0, 0);
            ASSERT_NE(voice, nullptr);
            voice->kernel =
                voice->renderKernelTable.special[int32_t(sends != 0 ? SpecialKernel::renderCompactStateVariableSends
                                                                    : SpecialKernel::renderCompactStateVariable)];
            voice->sources[5] = 1.0f;  // amount factor 1
            for (int block = 0; block < 3; ++block)
            {
                rig.render(voice, 128);
                if (block < 2)
                    factor[sends][block] = voice->volumeFactor;
                out[sends].insert(out[sends].end(), rig.left.begin(), rig.left.end());
            }
        }
        if (c.firstBlockDiffers)
        {
            EXPECT_EQ(factor[0][0], 1.3f);
            EXPECT_EQ(factor[1][0], 1.0f);
            EXPECT_NE(out[0][0], out[1][0]);
        }
        else
            EXPECT_EQ(out[0], out[1]);
        // From the second block on the Amount slot is refreshed in both.
        EXPECT_EQ(factor[0][1], factor[1][1]);
    }
}

// The kernels of this family that play both layouts, or one.
const KernelCase kRefillKernels[] = {
    {"mono multi-mode", 1, 7, SpecialKernel::count},
    {"compact state-variable, one channel", 1, -1, SpecialKernel::renderCompactStateVariable},
    {"compact ladder, two channels", 2, -1, SpecialKernel::renderCompactLadder},
    {"raw, one channel", 1, -1, SpecialKernel::renderRaw},
    {"volume row, two channels", 2, -1, SpecialKernel::renderVolumeRow},
};

TEST(CompactKernels, WithoutHistoryARefillWritesTheNewFramesFromTheFirstFloat)
{
    for (const KernelCase& c : kRefillKernels)
    {
        SCOPED_TRACE(c.name);
        voicetest::KernelRig rig(4000, c.channels);
        rig.open();
        rig.voices->setInterpolation(-1);
        ASSERT_EQ(rig.voices->interpolationHistory, 0);
        VstSamplerVoice* voice = rig.play(rig.zone->rootKey, c.layout >= 0 ? c.layout : 0, 0);
        ASSERT_NE(voice, nullptr);
        useKernel(voice, c);
        const int64_t start = voice->streamStart;
        for (int block = 0; block < 3; ++block)
        {
            rig.render(voice, 128);
            // Unity pitch: the first block plays what the start read, every
            // later one refills once.
            ASSERT_EQ(voice->streamStart, start + 128 * block);
            for (int n = 0; n < 128 * c.channels; ++n)
                ASSERT_EQ(voice->readBuffer[n], float((voice->streamStart * c.channels + n) & 0x7FFF) / 32768.0f)
                    << "block " << block << ", float " << n;
        }
    }
}

// The kernels that serve both layouts: one channel takes the four-point
// weights as the two-channel kernels form them and sums in double
// precision, rounding once; two channels take the two-channel kernels'
// form, whose sum runs in single precision.
TEST(CompactKernels, FourPointFormOfEachLayout)
{
    using Interpolate = float (*)(int32_t, float, float, float, float, float, float);
    enum Form
    {
        kOneChannel,
        kTwoChannels
    };
    const struct
    {
        const char* name;
        Interpolate interpolate;
        Form form;
    } policies[] = {
        {"mono multi-mode", &MonoMultiModeKernelPolicy::interpolate, kOneChannel},
        {"compact", &CompactKernelPolicy::interpolate, kOneChannel},
        {"raw play", &RawPlayKernelPolicy::interpolate, kOneChannel},
        {"volume row", &VolumeRowKernelPolicy::interpolate, kOneChannel},
        {"compact, one channel", &CompactKernelPolicy::interpolateIn<1>, kOneChannel},
        {"compact, two channels", &CompactKernelPolicy::interpolateIn<2>, kTwoChannels},
        {"raw play, two channels", &RawPlayKernelPolicy::interpolateIn<2>, kTwoChannels},
    };
    uint32_t seed = 12345;
    const auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return float(int32_t(seed >> 8) - (1 << 23)) / float(1 << 23);
    };
    int singleDiffers = 0, weightDiffers = 0;
    for (int n = 0; n < 2000; ++n)
    {
        const float t = 0.5f * (next() + 1.0f), x0 = next(), x1 = next(), x2 = next(), x3 = next();
        const float dc = n % 2 == 0 ? 1e-9f : -1e-9f;
        const float oneChannel = voicetest::fourPointReference(true, t, x0, x1, x2, x3, dc);
        const float twoChannels = voicetest::fourPointFrameReference(t, x0, x1, x2, x3, dc);
        singleDiffers += twoChannels != oneChannel ? 1 : 0;
        weightDiffers += voicetest::fourPointReference(false, t, x0, x1, x2, x3, dc) != oneChannel ? 1 : 0;
        for (const auto& p : policies)
            ASSERT_EQ(p.interpolate(2, t, x0, x1, x2, x3, dc), p.form == kOneChannel ? oneChannel : twoChannels)
                << p.name << ", input " << n;
    }
    // The inputs include sums where single precision rounds otherwise, and
    // weights that differ with the precision of a x b.
    EXPECT_GT(singleDiffers, 0);
    EXPECT_GT(weightDiffers, 0);
}

TEST(CompactKernels, SlewTakesTheFixedStepAboveAGapOf1_2857)
{
    // A gap between 1.2857 and 9/7: the special kernels step by 0.1, the
    // one-channel table kernels already ease.
    using Slew = float (*)(float, float, float);
    const float s = 1.0f / (0.05f * 44100.0f);
    const float target = 1.2857100f;
    ASSERT_GT(double(target), 1.2857);
    ASSERT_LT(double(target), 1.2857142857142858);
    const struct
    {
        const char* name;
        Slew slew;
        bool fixedStep;
    } cases[] = {
        {"compact", &CompactKernelPolicy::slew, true},
        {"mono multi-mode", &MonoMultiModeKernelPolicy::slew, true},
        {"raw play", &RawPlayKernelPolicy::slew, true},
        {"volume row", &VolumeRowKernelPolicy::slew, true},
        {"one-channel table", &MonoTableKernelPolicy::slew, false},
    };
    for (const auto& c : cases)
    {
        const double d = double(target);
        const float eased = float(d * ((-3.5 * d + 4.5) * s));
        EXPECT_EQ(c.slew(target, 0.0f, s), c.fixedStep ? 0.1f : eased) << c.name;
        EXPECT_EQ(c.slew(-target, 0.0f, s), c.fixedStep ? -0.1f : -eased) << c.name;
    }
}

TEST(CompactKernels, SlewFormsTheGapInSinglePrecisionWhereTheTwoChannelFrameDoes)
{
    // From 0x3AB473B4 towards 1.0 the gap rounded to single precision gives
    // a step one unit in the last place larger than the gap in double. The
    // families of the two-channel frame's slew (both layouts' special
    // kernels, the one-channel multi-mode kernels) round it; the
    // one-channel and n-channel table kernels keep it in double.
    using Slew = float (*)(float, float, float);
    const auto bits = [](float x)
    {
        uint32_t u;
        std::memcpy(&u, &x, sizeof u);
        return u;
    };
    float current;
    const uint32_t currentBits = 0x3AB473B4u;
    std::memcpy(&current, &currentBits, sizeof current);
    const float s = 1.0f / 2205.0f;
    const struct
    {
        const char* name;
        Slew slew;
        uint32_t next;
    } cases[] = {
        {"two-channel table", &StereoTableKernelPolicy::slew, 0x3AF01969u},
        {"compact", &CompactKernelPolicy::slew, 0x3AF01969u},
        {"mono multi-mode", &MonoMultiModeKernelPolicy::slew, 0x3AF01969u},
        {"raw play", &RawPlayKernelPolicy::slew, 0x3AF01969u},
        {"volume row", &VolumeRowKernelPolicy::slew, 0x3AF01969u},
        {"one-channel table", &MonoTableKernelPolicy::slew, 0x3AF01968u},
        {"n-channel table", &NChannelKernelPolicy::slew, 0x3AF01968u},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(bits(c.slew(1.0f, current, s)), c.next) << c.name;
        // Downwards the same gap, the same step.
        EXPECT_EQ(bits(c.slew(-1.0f, -current, s)), c.next | 0x80000000u) << c.name;
    }
}

TEST(CompactKernels, EverySpecialKernelRendersWithoutAllocating)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    const KernelCase kernels[] = {
        {"mono multi-mode", 1, 7, SpecialKernel::count},
        {"compact multi-mode, one channel", 1, -1, SpecialKernel::renderCompactMultiMode},
        {"compact multi-mode, two channels", 2, -1, SpecialKernel::renderCompactMultiMode},
        {"compact state-variable, two channels", 2, -1, SpecialKernel::renderCompactStateVariable},
        {"compact state-variable sends, one channel", 1, -1, SpecialKernel::renderCompactStateVariableSends},
        {"compact ladder, one channel", 1, -1, SpecialKernel::renderCompactLadder},
        {"compact ladder, two channels", 2, -1, SpecialKernel::renderCompactLadder},
        {"raw, two channels", 2, -1, SpecialKernel::renderRaw},
        {"raw drum sends, one channel", 1, -1, SpecialKernel::renderRawDrumSends},
        {"volume row, one channel", 1, -1, SpecialKernel::renderVolumeRow},
        {"volume row sends, two channels", 2, -1, SpecialKernel::renderVolumeRowSends},
    };
    // LFO 1 x Amount 1 -> Volume and Step Envelope x Amount 2 -> Cutoff: the
    // modulation work runs in the kernels that have it.
    const uint8_t rows[2][3] = {{1, 22, 3}, {34, 23, 1}};
    for (const KernelCase& c : kernels)
    {
        SCOPED_TRACE(c.name);
        voicetest::KernelRig rig(20000, c.channels);
        setTwoRows(rig.zone, rows);
        rig.open(4, true);
        VstSamplerVoice* voice = rig.play(60, c.layout >= 0 ? c.layout : 0, 2);
        ASSERT_NE(voice, nullptr);
        useKernel(voice, c);
        if (c.layout >= 0)
            voice->kernel = voice->renderKernelTable.cells[kernelTableRow(c.layout)][2];
        // The start triggers the amplitude envelope itself for the raw-play
        // and volume-row kernels.
        if (c.layout < 0 &&
            (c.special >= SpecialKernel::renderVolumeRow || c.special <= SpecialKernel::renderRawDrumSends))
            voice->ampEnvelope->trigger(0);
        std::vector<float> left(128), right(128);
        float* buses[2] = {left.data(), right.data()};
        voice->renderBlock(nullptr, buses, 128, 0);
        // Sounding blocks, a release and the voice's end.
        int sounding = 0;
        orvtest::AllocationCounter counter;
        for (int block = 0; block < 40; ++block)
        {
            if (block == 30)
                voice->release();
            sounding += voice->state != 2 ? 1 : 0;
            voice->renderBlock(nullptr, buses, 128, 0);
        }
        EXPECT_EQ(counter.stop(), 0u);
        EXPECT_GT(sounding, 30);
    }
}

}  // namespace
