// The raw-play kernels: the pitch-bend wheel's fixed range, and that rows,
// filter and LFOs of a "Raw Play" zone are never heard.

#include <gtest/gtest.h>

#include <vector>

#include "engine/kernels/renderkernel.h"
#include "engine/kernels/vstsamplervoice.h"
#include "engine/tests/kernels/kernelrig.h"

namespace
{

VstSamplerVoice* playRaw(voicetest::KernelRig& rig)
{
    rig.zone->zoneFlags |= VstSampleParameters::kRawPlay;
    rig.open();
    rig.voices->noteOn(0, 60, 100, 0);
    auto* voice = static_cast<VstSamplerVoice*>(rig.voices->lastStartedVoice);
    EXPECT_NE(voice, nullptr);
    if (voice != nullptr)
    {
        EXPECT_EQ(voice->kernelChoice, -1 - int32_t(SpecialKernel::renderRaw));
    }
    return voice;
}

TEST(RawPlayKernels, PitchBendMovesThePitchBySixthOfAnOctaveFromTheNextCall)
{
    const struct
    {
        int16_t lsb, msb;
        double octaves;
    } cases[] = {
        {127, 127, 0.99987792968750 / 6.0},
        {0, 0, -1.0 / 6.0},
        {0, 64, 0.0},
    };
    for (const auto& c : cases)
    {
        voicetest::KernelRig rig;
        VstSamplerVoice* voice = playRaw(rig);
        ASSERT_NE(voice, nullptr);
        rig.render(voice, 64);
        const float unbent = voice->pitch;
        rig.voices->pitchBend(0, c.lsb, c.msb);
        EXPECT_EQ(voice->pitch, unbent);  // nothing changes within the call
        rig.render(voice, 64);
        EXPECT_NEAR(voice->pitch - unbent, c.octaves, 1e-6) << c.msb;
    }
}

TEST(RawPlayKernels, RowsFilterAndLfosOfARawPlayZoneAreNeverHeard)
{
    std::vector<float> plain, modulated;
    for (bool modulate : {false, true})
    {
        voicetest::KernelRig rig(4000, 2);
        if (modulate)
        {
            voicetest::addRows(rig.zone, 4);
            rig.zone->cutoff = 0.1f;
            rig.zone->lfoFrequency[0] = 0.7f;
            rig.zone->fatness = 0.6f;
        }
        VstSamplerVoice* voice = playRaw(rig);
        ASSERT_NE(voice, nullptr);
        std::vector<float>& out = modulate ? modulated : plain;
        for (int block = 0; block < 4; ++block)
        {
            rig.render(voice, 128);
            out.insert(out.end(), rig.left.begin(), rig.left.end());
            out.insert(out.end(), rig.right.begin(), rig.right.end());
        }
    }
    ASSERT_EQ(plain.size(), modulated.size());
    for (size_t n = 0; n < plain.size(); ++n)
        ASSERT_EQ(plain[n], modulated[n]) << n;
    EXPECT_NE(plain.back(), 0.0f);
}

}  // namespace
