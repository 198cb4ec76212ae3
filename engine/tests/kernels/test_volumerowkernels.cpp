// The single volume-row kernels: the gains follow the one row through the
// volume factor and the slew (a gap above 1.2857 closing by 0.1 per frame),
// the send form renders the same, the four-point interpolation of each
// layout and the gain fade of a release.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/tests/kernels/kernelrig.h"

namespace
{

// How playVolumeRow starts its note.
struct VolumeRowStart
{
    int key = 60;
    int interpolation = 1;
    bool ampEnvelope = false;
    double rate = 44100.0;
};

// "Mod. Wheel (1)" x "Amount 1" -> "Volume", filter off; the wheel cell
// set directly after the start.
VstSamplerVoice* playVolumeRow(voicetest::KernelRig& rig, float amount, float wheel, const VolumeRowStart& how = {})
{
    rig.zone->zoneFlags |= VstSampleParameters::kFilterBypass;
    rig.zone->modValue[0] = amount;
    rig.zone->modValueLow[0] = 0.0f;
    rig.zone->modValueHigh[0] = 1.0f;
    rig.zone->setRowSource(0, 5);
    rig.zone->setRowAmountSource(0, 22);
    rig.zone->setRowDestination(0, 3);
    rig.zone->updateFeatureFlags();
    rig.open(4, how.ampEnvelope);
    rig.voices->setSampleRateAndBlockSize(how.rate, VstSamplerVoice::kBlockFrames);
    rig.voices->setInterpolation(how.interpolation);
    rig.voices->noteOn(0, int16_t(how.key), 100, 0);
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
        // A sample longer than the 40 blocks: the voice plays them all.
        voicetest::KernelRig rig(8000);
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
        // The gap in single precision, the step in double.
        const double gap = double(target - before);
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

// A 16-bit value of its own for every frame and channel.
int16_t noiseSample(int64_t frame, int channel)
{
    uint32_t x = uint32_t(frame) * 2654435761u + uint32_t(channel) * 40503u + 12345u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    return int16_t(x >> 16);
}

// Four-point interpolation at a pitch between the frames: one channel takes
// the weights as the two-channel kernels form them with the sum in double
// precision, two channels the two-channel kernels' own form, each channel's
// sum in single precision. Every output frame of six blocks against a
// reference made from the file's frames.
TEST(VolumeRowKernels, FourPointInterpolationOfEachLayoutBitForBit)
{
    for (const uint16_t channels : {uint16_t(1), uint16_t(2)})
    {
        SCOPED_TRACE(testing::Message() << channels << " channels");
        voicetest::KernelRig rig(4000, channels, noiseSample);
        VolumeRowStart how;
        how.key = rig.zone->rootKey + 5;
        how.interpolation = 2;
        // Amount 0.5: the row adds nothing, the gains stay at the base gains.
        VstSamplerVoice* voice = playVolumeRow(rig, 0.5f, 0.3f, how);
        ASSERT_NE(voice, nullptr);
        ASSERT_EQ(rig.voices->interpolationHistory, 3);
        const int64_t first = voice->streamStart - 3;
        const auto sampleAt = [&](int64_t frame, int c) { return float(noiseSample(frame, c)) / 32768.0f; };
        for (int n = 0; n < 16 * channels; ++n)
            ASSERT_EQ(voice->readBuffer[n], sampleAt(first + n / channels, n % channels)) << n;

        float p = voice->readPosition;
        int64_t blockStart = first;
        int otherForm = 0;
        for (int block = 0; block < 6; ++block)
        {
            const float dc = voice->antiDenormal;
            rig.render(voice, VstSamplerVoice::kBlockFrames);
            const float increment = voice->blockIncrement;
            ASSERT_NE(increment, float(int32_t(increment))) << "fractions between the frames";
            for (int j = 0; j < VstSamplerVoice::kBlockFrames; ++j)
            {
                if (p >= 128.0f)
                {
                    p -= 128.0f;
                    blockStart += 128;
                }
                const int32_t i = int32_t(p);
                const float t = p - float(i);
                float y[2] = {};
                for (int c = 0; c < channels; ++c)
                {
                    float x[4];
                    for (int m = 0; m < 4; ++m)
                        x[m] = sampleAt(blockStart + i + m, c);
                    y[c] = channels == 1 ? voicetest::fourPointReference(true, t, x[0], x[1], x[2], x[3], dc)
                                         : voicetest::fourPointFrameReference(t, x[0], x[1], x[2], x[3], dc);
                    const float other = channels == 1
                                            ? voicetest::fourPointReference(false, t, x[0], x[1], x[2], x[3], dc)
                                            : voicetest::fourPointReference(true, t, x[0], x[1], x[2], x[3], dc);
                    otherForm += other != y[c] ? 1 : 0;
                }
                const float right = channels == 1 ? y[0] : y[1];
                ASSERT_EQ(rig.left[size_t(j)], y[0] * voice->targetGainLeft) << "block " << block << ", frame " << j;
                ASSERT_EQ(rig.right[size_t(j)], right * voice->targetGainRight) << "block " << block << ", frame " << j;
                p += increment;
            }
            ASSERT_EQ(p, voice->readPosition);
        }
        // The frames include sums that the form of the other layout rounds
        // otherwise.
        EXPECT_GT(otherForm, 0);
    }
}

// At the release the gain fade's step is 1 over the rest of the amplitude
// envelope (at most the pool's fade time) in frames, the frames rounded to
// single precision before the division: at 48 kHz and 0.05 s a step that
// the division of the unrounded frames would round otherwise.
TEST(VolumeRowKernels, ReleaseFadeStepDividesByTheFramesInSinglePrecision)
{
    voicetest::KernelRig rig;
    rig.zone->setParameter(240, 0.9f);  // "DCA Release": seconds
    VolumeRowStart how;
    how.ampEnvelope = true;
    how.rate = 48000.0;
    VstSamplerVoice* voice = playVolumeRow(rig, 1.0f, 0.0f, how);
    ASSERT_NE(voice, nullptr);
    rig.render(voice, 64);
    rig.voices->noteOff(0, int16_t(how.key), 0, false);
    rig.render(voice, 64);
    ASSERT_GE(voice->ampEnvelope->getLevel(), double(rig.voices->fadeTime)) << "the fade time limits the step";
    const float frames = float(double(rig.voices->fadeTime) * 48000.0);
    EXPECT_EQ(voice->fadeStep, 1.0f / frames);
    EXPECT_NE(voice->fadeStep, float(1.0 / (double(rig.voices->fadeTime) * 48000.0)));
}

}  // namespace
