// The single volume-row kernels: the gains follow the one row through the
// volume factor and the slew (a gap above 1.2857 closing by 0.1 per frame),
// and the send form renders the same.

#include <gtest/gtest.h>

#include <vector>

#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/tests/kernels/kernelrig.h"

namespace
{

// "Mod. Wheel (1)" x "Amount 1" -> "Volume", filter off; the wheel cell
// set directly after the start.
VstSamplerVoice* playVolumeRow(voicetest::KernelRig& rig, float amount, float wheel)
{
    rig.zone->zoneFlags |= VstSampleParameters::kFilterBypass;
    rig.zone->modValue[0] = amount;
    rig.zone->modValueLow[0] = 0.0f;
    rig.zone->modValueHigh[0] = 1.0f;
    rig.zone->setRowSource(0, 5);
    rig.zone->setRowAmountSource(0, 22);
    rig.zone->setRowDestination(0, 3);
    rig.zone->updateFeatureFlags();
    rig.open();
    rig.voices->noteOn(0, 60, 100, 0);
    auto* voice = static_cast<VstSamplerVoice*>(rig.voices->lastStartedVoice);
    EXPECT_NE(voice, nullptr);
    if (voice == nullptr)
        return nullptr;
    EXPECT_EQ(voice->kernelChoice, -1 - int32_t(SpecialKernel::renderVolumeRow));
    voice->sources[5] = wheel;
    return voice;
}

TEST(VolumeRowKernels, GainsFollowTheRowThroughTheVolumeFactorAndTheSlew)
{
    const struct
    {
        float amount, wheel, factor;
        float tolerance;  // of the slewed gains after 40 blocks, x base: the eased step
                          // shrinks with the gap, so they close in geometrically
    } cases[] = {
        {1.0f, 0.5f, 1.5f, 0.06f},    // the row adds the wheel
        {0.5f, 0.5f, 1.0f, 0.06f},    // amount 0.5: no effect
        {0.0f, 0.25f, 0.75f, 0.06f},  // amount 0: minus the wheel
        // "Volume" -1: the gains fall towards 0.
        {0.0f, 1.0f, 0.0f, 0.15f},
    };
    for (const auto& c : cases)
    {
        voicetest::KernelRig rig;
        VstSamplerVoice* voice = playVolumeRow(rig, c.amount, c.wheel);
        ASSERT_NE(voice, nullptr);
        rig.render(voice, 1);
        // The first block starts at the unmodulated base gains.
        const float base = voice->baseGainLeft;
        ASSERT_GT(base, 0.0f);
        EXPECT_EQ(voice->volumeFactor, c.factor) << c.amount;
        for (int block = 0; block < 40; ++block)
            rig.render(voice, 128);
        EXPECT_NEAR(voice->slewedGainLeft, c.factor * base, c.tolerance * base) << c.amount;
        EXPECT_NEAR(voice->slewedGainRight, c.factor * voice->baseGainRight, c.tolerance * base) << c.amount;
    }
}

TEST(VolumeRowKernels, SendFormRendersAsThePlainForm)
{
    std::vector<float> outputs[2];
    for (int sends = 0; sends < 2; ++sends)
    {
        voicetest::KernelRig rig(4000, 2);
        VstSamplerVoice* voice = playVolumeRow(rig, 1.0f, 0.3f);
        ASSERT_NE(voice, nullptr);
        if (sends == 1)
            voice->kernel = voice->renderKernelTable.special[int32_t(SpecialKernel::renderVolumeRowSends)];
        outputs[sends] = rig.renderBlocks(voice, 4);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0].back(), 0.0f);
}

TEST(VolumeRowKernels, AGainGapAbove1_2857ClosesByATenthPerFrameThenEases)
{
    voicetest::KernelRig rig;
    VstSamplerVoice* voice = playVolumeRow(rig, 1.0f, 0.0f);
    ASSERT_NE(voice, nullptr);
    rig.render(voice, 1);
    const float base = voice->baseGainLeft;
    ASSERT_GT(base, 0.0f);
    ASSERT_EQ(voice->slewedGainLeft, base);
    // The wheel raises the target by a gap of 2.
    voice->sources[5] = 2.0f / base;
    int fixedSteps = 0;
    for (int frame = 0; frame < 12; ++frame)
    {
        const float before = voice->slewedGainLeft;
        rig.render(voice, 1);
        const float target = voice->volumeFactor * base;
        const double gap = double(target) - double(before);
        if (gap > 1.2857)
        {
            ASSERT_EQ(voice->slewedGainLeft, float(double(before) + 0.1)) << frame;
            ++fixedSteps;
        }
        else
            ASSERT_EQ(voice->slewedGainLeft, float(double(before) + gap * ((-3.5 * gap + 4.5) * voice->fadeStep)))
                << frame;
    }
    EXPECT_EQ(fixedSteps, 8);
}

}  // namespace
