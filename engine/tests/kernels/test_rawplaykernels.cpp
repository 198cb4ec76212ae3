// The raw-play kernels: the pitch-bend wheel's fixed range, that rows,
// filter and LFOs of a "Raw Play" zone are never heard, the play to the
// stream's end without the amplitude envelope, and "Drum Mode" with sends.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/samplervoices/renderkernel.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/tests/kernels/kernelrig.h"

namespace
{

// Callers set up the zone first, because the flags are refreshed, the pool opened and the note
// started in here. Returns null after a recorded failure if no voice started, so each caller
// asserts the result before using it.
VstSamplerVoice* playRaw(voicetest::KernelRig& rig, int key = 60, SpecialKernel expected = SpecialKernel::renderRaw)
{
    rig.zone->zoneFlags |= VstSampleParameters::kRawPlay;
    rig.zone->updateFeatureFlags();
    rig.open();
    rig.voices->noteOn(0, int16_t(key), 100, 0);
    auto* voice = static_cast<VstSamplerVoice*>(rig.voices->lastStartedVoice);
    EXPECT_NE(voice, nullptr);
    if (voice != nullptr)
    {
        // A special kernel is stored as a negative choice, -1 minus its number: number 0 gives -1,
        // number 2 gives -3.
        EXPECT_EQ(voice->kernelChoice, -1 - int32_t(expected));
    }
    return voice;
}

TEST(RawPlayKernels, PitchBendMovesThePitchBySixthOfAnOctaveFromTheNextCall)
{
    // The two bytes form msb x 128 + lsb, centred on 8192: 127, 127 is 16383, and (16383 - 8192) /
    // 8192 = 0.9998779296875, so full up falls just short of a sixth of an octave while full down
    // reaches it.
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
        // Taken after a first render and subtracted below, so the key's own pitch drops out of the
        // comparison.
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
        (modulate ? modulated : plain) = rig.renderBlocks(voice, 4);
    }
    ASSERT_EQ(plain.size(), modulated.size());
    for (size_t n = 0; n < plain.size(); ++n)
        ASSERT_EQ(plain[n], modulated[n]) << n;
    // Two silent renders would also be equal; this rules that out.
    EXPECT_NE(plain.back(), 0.0f);
}

TEST(RawPlayKernels, WithoutTheAmpEnvelopeTheSlewedBaseGainsPlayToTheStreamEnd)
{
    constexpr int64_t kLength = 1000;
    voicetest::KernelRig rig(kLength);
    // At the root key the voice advances one stream frame per output frame, so output frame and
    // file frame can be matched one to one.
    VstSamplerVoice* voice = playRaw(rig, rig.zone->rootKey);
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->voiceFlags.load() & VstSamplerVoice::kAmpEnvelope, 0);
    // The ring begins interpolationHistory frames before streamStart, so this is the first frame
    // heard.
    const int64_t first = voice->streamStart - rig.voices->interpolationHistory;
    int blocks = 0;
    // The cap turns a voice that never stops into a failure instead of a hang.
    while (voice->state != 2 && blocks < 20)
    {
        rig.render(voice, 128);
        ASSERT_GT(voice->baseGainLeft, 0.0f);
        // With the slew settled exactly on the base gain, dividing by that gain below recovers the
        // bare sample, frame / 32768.
        ASSERT_EQ(voice->slewedGainLeft, voice->baseGainLeft);
        for (int j = 0; j < 128; ++j)
        {
            const int64_t frame = first + int64_t(blocks) * 128 + j;
            if (frame >= 768)  // the stream's end is the streaming tests' matter
                break;
            ASSERT_NEAR(rig.left[size_t(j)] / voice->baseGainLeft, double(frame) / 32768.0, 1e-6) << frame;
            ASSERT_NEAR(rig.right[size_t(j)] / voice->baseGainRight, double(frame) / 32768.0, 1e-6) << frame;
        }
        ++blocks;
    }
    // Every frame of the file played, and the end of the stream ended the
    // voice within a block after.
    EXPECT_GE(int64_t(blocks) * 128, kLength - first);
    // With first at 0, 1000 frames need 8 blocks (1127 / 128 rounded down), so 8 or 9 pass.
    EXPECT_LE(blocks, int((kLength - first + 127) / 128) + 1);
}

TEST(RawPlayKernels, DrumModeWithASendLevelRendersAsWithout)
{
    std::vector<float> outputs[2];
    for (int sends = 0; sends < 2; ++sends)
    {
        voicetest::KernelRig rig(4000, 2);
        rig.zone->setLoopMode(0, 3);
        if (sends != 0)
            rig.zone->setSendLevel(0, 0.5f);
        // The send level must select another kernel, so the equality below compares two kernels,
        // not one with itself.
        VstSamplerVoice* voice =
            playRaw(rig, 60, sends != 0 ? SpecialKernel::renderRawDrumSends : SpecialKernel::renderRaw);
        ASSERT_NE(voice, nullptr);
        outputs[sends] = rig.renderBlocks(voice, 4);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0].back(), 0.0f);
}

}  // namespace
