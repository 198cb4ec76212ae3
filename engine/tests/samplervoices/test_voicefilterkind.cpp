// The filter a voice plays on the table kernels: for every "Filter Vendor"
// and "Filter dB" the zone's kernel row plays the filter the voice start
// prepared, so a voice that played another zone before sounds exactly as a
// fresh one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/samplervoices/ivoicehost.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/tests/kernels/voicefixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "plugin/adaptor/cplugin.h"
#include "testsupport/tempfolder.h"

namespace
{

constexpr int kPreviousKey = 40;
constexpr int kKey = 60;
constexpr int kFrames = 128;

// A pool of one voice over two zones: key 40 plays a short two-channel zone
// through the notch of the state-variable filter (it leaves both taps on the
// notch and its filter state behind), key 60 the zone under test, whose
// "Fatness" keeps it from the compact kernels.
struct OneVoice
{
    orvtest::TempFolder folder;
    voicetest::Program program;
    VstSample* zone = nullptr;
    CPlugIn plugIn{nullptr, 0, 0};
    IVoiceHost host;
    std::unique_ptr<VstSamplerVoices> voices;

    OneVoice(uint16_t channels, int32_t vendor, float slope)
    {
        zonetest::writeWave(folder.at("previous.wav"), 300, 2);
        zonetest::writeWave(folder.at("zone.wav"), 20000, channels);
        VstSample* previous = program.add(kPreviousKey, kPreviousKey, folder.at("previous.wav"));
        zone = program.add(kKey, kKey, folder.at("zone.wav"));
        EXPECT_TRUE(previous->openSampleFile(false));
        EXPECT_TRUE(zone->openSampleFile(false));
        previous->filterType = 3;
        previous->updateFeatureFlags();
        zone->filterVendor = vendor;
        zone->filterSlope = slope;
        zone->cutoff = 0.6f;
        zone->resonance = 0.4f;
        zone->setFatness(0.3f);
        zone->updateFeatureFlags();
        plugIn.setNumOutputs(2);
        voices = std::make_unique<VstSamplerVoices>(&plugIn, &host, program.pool.get(), 1);
        voices->setSampleRateAndBlockSize(44100, kFrames);
        voices->setChannelPatch(false, program.program.get(), true);
    }

    VstSamplerVoice* play(int key)
    {
        voices->noteOn(0, int16_t(key), 100, 0);
        return static_cast<VstSamplerVoice*>(voices->lastStartedVoice);
    }

    // blocks blocks of both buses, one after the other.
    std::vector<float> render(int blocks)
    {
        std::vector<float> out;
        std::vector<float> left(kFrames), right(kFrames);
        float* outputs[2] = {left.data(), right.data()};
        for (int block = 0; block < blocks; ++block)
        {
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            voices->render(nullptr, outputs, kFrames);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    }
};

double magnitude(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float x : samples)
        sum += std::isfinite(x) ? std::fabs(double(x)) : 1e30;
    return sum;
}

TEST(VoiceFilterKind, EveryVendorAndSlopeSoundsOnAReusedVoiceAsOnAFreshOne)
{
    const struct
    {
        int32_t vendor;
        float slope;
        int layout[2];  // kernel row of one and of two channels
    } cases[] = {
        {0, 0.0f, {VstSample::kMonoTwoPole, VstSample::kStereoTwoPole}},
        {0, 1.0f, {VstSample::kMonoLadder, VstSample::kStereoLadder}},
        {1, 0.0f, {VstSample::kMonoMultimode, VstSample::kStereoMultimode}},
        {1, 1.0f, {VstSample::kMonoMultimode, VstSample::kStereoMultimode}},
        {2, 0.0f, {VstSample::kMonoTwoPole, VstSample::kStereoTwoPole}},
        {2, 1.0f, {VstSample::kMonoLadder, VstSample::kStereoLadder}},
    };
    for (const auto& c : cases)
        for (uint16_t channels : {uint16_t(1), uint16_t(2)})
        {
            SCOPED_TRACE(testing::Message()
                         << "vendor " << c.vendor << ", dB " << c.slope << ", channels " << channels);
            OneVoice fresh(channels, c.vendor, c.slope);
            const VstSamplerVoice* v = fresh.play(kKey);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->kernelChoice, kernelTableRow(c.layout[channels - 1]) * kKernelColumns);
            const std::vector<float> expected = fresh.render(16);
            EXPECT_GT(magnitude(expected), 10.0);

            OneVoice reused(channels, c.vendor, c.slope);
            const VstSamplerVoice* previous = reused.play(kPreviousKey);
            ASSERT_NE(previous, nullptr);
            for (int block = 0; block < 8 && reused.voices->activeCount > 0; ++block)
                reused.render(1);
            ASSERT_EQ(reused.voices->activeCount, 0) << "the previous zone has ended";
            ASSERT_EQ(reused.play(kKey), previous);
            EXPECT_EQ(reused.render(16), expected);
        }
}

}  // namespace
