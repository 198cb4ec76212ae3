// The compact kernels and the one-channel multi-mode kernels: the main road
// (a zone as created played through the voice pool is audible on its output
// buses), the level rhythm of the control ticks,
// and the one-channel state use.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/kernels/ivoicehost.h"
#include "engine/kernels/vstsamplervoice.h"
#include "engine/kernels/vstsamplervoices.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/adaptor/midievent.h"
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
        rig.render(voice, 128);
        EXPECT_EQ(voice->shaperState[1], 0.25f) << c.name;
        EXPECT_EQ(voice->svfState[1], 0.5f) << c.name;
        ASSERT_EQ(voice->panGainLeft, voice->panGainRight) << c.name;
        for (int j = 0; j < 128; ++j)
            ASSERT_EQ(rig.left[size_t(j)], rig.right[size_t(j)]) << c.name << " frame " << j;
        EXPECT_NE(rig.left[127], 0.0f) << c.name;
    }
}

}  // namespace
