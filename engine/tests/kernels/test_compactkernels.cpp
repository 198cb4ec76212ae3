// The compact kernels on the main road: a zone as created (filter on, no
// modulation rows) played through the voice pool is audible on the zone's
// output buses, for one- and two-channel files.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/kernels/ivoicehost.h"
#include "engine/kernels/vstsamplervoice.h"
#include "engine/kernels/vstsamplervoices.h"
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

}  // namespace
