// The steady form of the plain kernels without rows (locals instead of the
// voice's fields, two-channel frames two at a time through four lanes) and
// of the compact state-variable kernels without rows: the lanes against the
// one-frame formula, and whole renders against the general sample loop, bit
// for bit; on each vector path (scalar, SSE2, AVX2), several such voices
// rendered side by side by their pool against the general loop.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/kernels/steadygroup.h"
#include "engine/kernels/stereotablekernelpolicy.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/tests/kernels/kernelpathparams.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/zones/vstsample.h"

namespace
{

uint32_t steadyBits(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

template<int Mode>
void expectLanesMatchOneFrame(const float* window, float tA, float tB, float dc)
{
    float lanes[4];
    StereoTableKernelPolicy::interpolatePair<Mode>(window, window + 2, tA, tB, dc, lanes);
    for (int k = 0; k < 4; ++k)
    {
        const float* x = window + 2 * (k / 2) + k % 2;
        const float one = StereoTableKernelPolicy::interpolate(Mode, k < 2 ? tA : tB, x[0], x[2], x[4], x[6], dc);
        ASSERT_EQ(steadyBits(lanes[k]), steadyBits(one)) << "mode " << Mode << ", lane " << k << ", t " << tA;
    }
}

TEST(SteadyKernels, InterpolationLanesEqualTheOneFrameFormula)
{
    if (!StereoTableKernelPolicy::kInterpolatesPairs)
        GTEST_SKIP() << "no four-lane interpolation on this processor";
    // Five interleaved frames: frame B's window starts one frame after A's.
    uint32_t random = 99;
    std::vector<float> window(10);
    const float fractions[] = {0.0f, 1e-7f, 0.25f, 0.5f, 0.7f, 0.99999994f};
    const float offsets[] = {0.0f, 1e-18f, -1e-18f};
    for (int round = 0; round < 200; ++round)
    {
        for (float& x : window)
        {
            random = random * 1664525u + 1013904223u;
            x = float(int32_t(random) >> 8) * (round % 3 == 0 ? 1e-38f : 1.0f / 8388608.0f);
        }
        for (float tA : fractions)
            for (float dc : offsets)
            {
                random = random * 1664525u + 1013904223u;
                const float tB = float(random >> 8) / 16777216.0f;
                expectLanesMatchOneFrame<0>(window.data(), tA, tB, dc);
                expectLanesMatchOneFrame<1>(window.data(), tA, tB, dc);
                expectLanesMatchOneFrame<2>(window.data(), tA, tB, dc);
            }
    }
}

#if ORV_STEADY_GROUPS
// The lanes clip the multi-mode filter's band integrator as the filter
// does: to -1..1, a value that is not a number to -1 (the ladder's clip
// keeps it).
TEST(SteadyKernels, BandClipOfTheLanesAsTheFilters)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const struct
    {
        float in, out;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), -1.0f},
                 {-kInfinity, -1.0f},
                 {-1.5f, -1.0f},
                 {-1.0f, -1.0f},
                 {-0.25f, -0.25f},
                 {-0.0f, -0.0f},
                 {0.75f, 0.75f},
                 {1.0f, 1.0f},
                 {1.0000001f, 1.0f},
                 {kInfinity, 1.0f}};
    for (const auto& c : cases)
    {
        alignas(16) float out[4];
        _mm_store_ps(out, GroupFrames4::clipBand(_mm_set1_ps(c.in)));
        EXPECT_EQ(steadyBits(out[0]), steadyBits(c.out)) << c.in;
    }
}
#endif

// What a block leaves in the voice.
struct SteadyVoiceState
{
    float values[17];
    double level;
    uint8_t counter;

    explicit SteadyVoiceState(const VstSamplerVoice& v)
        : values{v.slewedGainLeft, v.slewedGainRight, v.targetGainLeft, v.targetGainRight, v.sampleValue, v.fraction,
                 v.readPosition,   v.sources[1],      v.sources[2],     v.sources[11],     v.sources[12], v.sources[13],
                 v.volumeMod,      v.volume2Mod,      v.volumeFactor,   v.pitchMod,        v.sources[16]},
          level(v.level), counter(v.controlCounter)
    {
    }
};

// Renders voices[0] on the steady form and voices[1] on the general loop
// block by block: blocks of odd lengths, a refill every few blocks, a gain
// change that the slew follows and a release mid-way. The buses and what
// each block leaves in the voice (the filter's state included) must match
// bit for bit.
void expectSteadyAsGeneral(voicetest::KernelRig& steady, voicetest::KernelRig& general, VstSamplerVoice* const* voices)
{
    const int blocks[] = {VstSamplerVoice::kBlockFrames, 57, 1, 100, VstSamplerVoice::kBlockFrames, 2, 127};
    for (int round = 0; round < 6; ++round)
        for (int frames : blocks)
        {
            if (round == 2 && frames == 1)
                for (int n = 0; n < 2; ++n)
                    voices[n]->levelScale *= 0.25f;
            if (round == 4 && frames == 1)
            {
                ASSERT_TRUE(voices[0]->release());
                ASSERT_TRUE(voices[1]->release());
            }
            steady.render(voices[0], frames);
            general.render(voices[1], frames);
            ASSERT_EQ(std::memcmp(steady.left.data(), general.left.data(), sizeof(float) * size_t(frames)), 0)
                << "round " << round;
            ASSERT_EQ(std::memcmp(steady.right.data(), general.right.data(), sizeof(float) * size_t(frames)), 0);
            const SteadyVoiceState a(*voices[0]), b(*voices[1]);
            ASSERT_EQ(std::memcmp(a.values, b.values, sizeof a.values), 0) << "round " << round;
            ASSERT_EQ(a.level, b.level);
            ASSERT_EQ(a.counter, b.counter);
            ASSERT_EQ(std::memcmp(voices[0]->svfState, voices[1]->svfState, sizeof voices[0]->svfState), 0);
            ASSERT_EQ(steadyBits(voices[0]->svfFrequency), steadyBits(voices[1]->svfFrequency));
            ASSERT_EQ(steadyBits(voices[0]->svfDamping), steadyBits(voices[1]->svfDamping));
        }
}

// The pitch option sends a voice through the general loop; with no pitch
// row its position moves by the same increment, so both voices must render
// the same bits. Blocks of odd lengths, a refill every few blocks, gain
// changes that the slew follows and a release mid-way.
TEST(SteadyKernels, SteadyBlocksRenderAsTheGeneralLoop)
{
    const struct
    {
        int layout, channels;
        bool ampEnvelope;
    } cases[] = {{0, 1, false}, {0, 1, true}, {3, 2, false}, {3, 2, true}};
    for (const auto& c : cases)
        for (int mode : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message()
                         << "layout " << c.layout << ", envelope " << c.ampEnvelope << ", mode " << mode);
            voicetest::KernelRig steady(20000, uint16_t(c.channels)), general(20000, uint16_t(c.channels));
            VstSamplerVoice* voices[2] = {};
            voicetest::KernelRig* rigs[2] = {&steady, &general};
            for (int n = 0; n < 2; ++n)
            {
                rigs[n]->zone->pan = 0.3f;
                rigs[n]->open(4, c.ampEnvelope);
                rigs[n]->voices->setInterpolation(mode);
                voices[n] = rigs[n]->play(rigs[n]->zone->rootKey + 3, c.layout, 0);
                ASSERT_NE(voices[n], nullptr);
            }
            // The first voice meets the steady form's conditions: no noise,
            // LFO, pitch or step envelope source, no glide, no shaper.
            ASSERT_EQ(voices[0]->zoneOptions & 0x8f, 0);
            ASSERT_EQ(voices[0]->glideStep, 0.0f);
            ASSERT_LE(steady.zone->fatness, VstSampleParameters::kShaperThreshold);
            voices[1]->zoneOptions |= 0x8;
            expectSteadyAsGeneral(steady, general, voices);
        }
}

// A two-channel or one-channel zone with the state-variable filter of
// filterType (or, filter false, with the filter off; the filter envelope at
// 0.8 where on), panned to 0.3, in a pool of voiceCount voices on
// interpolation mode.
void openStateVariablePool(voicetest::KernelRig& rig, int filterType, bool filterEnvelope, bool ampEnvelope,
                           int voiceCount, int mode, bool filter = true)
{
    VstSample& zone = *rig.zone;
    zone.pan = 0.3f;
    zone.filterActive = filter;
    zone.filterType = filterType;
    zone.filterEnvelopeNeeded = filterEnvelope;
    zone.filterEnvelopeAmount = 0.8f;
    rig.open(voiceCount, ampEnvelope);
    rig.voices->setInterpolation(mode);
}

// The compact state-variable kernels take the steady form for a voice
// without rows or pitch modulation; the pitch option sends the second voice
// through the general loop. Both layouts, both kernels, each filter output,
// with and without the envelopes, over blocks of odd lengths, refills, a
// gain change and a release.
TEST(SteadyKernels, CompactStateVariableBlocksRenderAsTheGeneralLoop)
{
    const struct
    {
        uint16_t channels;
        SpecialKernel kernel;
        int filterType;
        bool ampEnvelope, filterEnvelope;
        // The second channel's tap on another output than the first's: the
        // two channels are then filtered one by one instead of in lanes.
        bool splitTaps;
    } cases[] = {
        {1, SpecialKernel::renderCompactStateVariable, 0, false, false, false},
        {1, SpecialKernel::renderCompactStateVariable, 3, true, true, false},
        {1, SpecialKernel::renderCompactStateVariableSends, 1, true, false, false},
        {2, SpecialKernel::renderCompactStateVariable, 0, false, true, false},
        {2, SpecialKernel::renderCompactStateVariable, 2, true, true, false},
        {2, SpecialKernel::renderCompactStateVariableSends, 3, false, false, false},
        {2, SpecialKernel::renderCompactStateVariableSends, 1, true, true, false},
        {2, SpecialKernel::renderCompactStateVariable, 3, true, true, true},
    };
    for (const auto& c : cases)
        for (int mode : {0, 1, 2})
        {
            SCOPED_TRACE(testing::Message()
                         << "channels " << c.channels << ", kernel " << int(c.kernel) << ", filter type "
                         << c.filterType << ", split taps " << c.splitTaps << ", mode " << mode);
            voicetest::KernelRig steady(20000, c.channels), general(20000, c.channels);
            VstSamplerVoice* voices[2] = {};
            voicetest::KernelRig* rigs[2] = {&steady, &general};
            for (int n = 0; n < 2; ++n)
            {
                openStateVariablePool(*rigs[n], c.filterType, c.filterEnvelope, c.ampEnvelope, 4, mode);
                voices[n] = rigs[n]->play(rigs[n]->zone->rootKey + 3, 0, 0);
                ASSERT_NE(voices[n], nullptr);
                voices[n]->kernel = voices[n]->renderKernelTable.special[int32_t(c.kernel)];
                if (c.splitTaps)
                    voices[n]->filterTap2 = &voices[n]->svfState[3];
            }
            ASSERT_EQ(voices[0]->rowCount, 0);
            ASSERT_EQ(voices[0]->zoneOptions & 0x8, 0);
            voices[1]->zoneOptions |= 0x8;
            expectSteadyAsGeneral(steady, general, voices);
        }
}

// The multi-mode filter's values that a block may change.
struct MultiModeFilterState
{
    float values[14 + 2 * MultiModeFilter::kStateSize];
    int32_t countdown, flags;

    explicit MultiModeFilterState(const MultiModeFilter& f)
        : values{f.coefficient, f.feedback, f.inputGain, f.coefficient2, f.feedback2, f.stageGain, f.a1,
                 f.a2,          f.b0,       f.b1,        f.b2,           f.slew,      f.damping,   f.targetCoefficient},
          countdown(f.countdown), flags(f.flags)
    {
        std::memcpy(values + 14, f.state, sizeof f.state);
    }
};

// Each vector path renders a pool of one- or two-channel voices (keys
// apart, so their reads and refills fall on other frames) on the compact
// state-variable, ladder or multi-mode kernel or the table kernel without
// filter through the voice loop, which hands runs of steady voices to the group loop (on AVX2
// up to eight one-channel or four two-channel voices, on SSE2 half as many,
// none on the scalar path; a run shorter than a register leaves lanes
// empty). A second pool plays the same notes with the pitch option, so that
// every voice takes the general loop alone. The buses and every voice's
// state must match bit for bit over blocks of odd lengths, a gain change
// the slew follows, a note released inside a block and, per case, a voice
// on the general loop in the middle of the run or one that plays both
// outputs into one bus, in every interpolation mode; on short samples
// every voice's stream ends and the voice stops on the frame whose refill
// drains its ring.
class SteadyKernelPaths : public testing::TestWithParam<KernelPath>
{
};

TEST_P(SteadyKernelPaths, VoiceGroupsRenderAsTheGeneralLoop)
{
    const KernelPath path = GetParam();
    if (!kernelPathAvailable(path))
        GTEST_SKIP() << "this processor lacks the path's instructions";
    // The table kernel without filter, in place of a compact one.
    constexpr auto plain = SpecialKernel::count;
    const struct
    {
        uint16_t channels;
        SpecialKernel kernel;
        int filterType, mode;
        bool ampEnvelope, filterEnvelope;
        // The voice (-1 none) that takes the general loop in both pools.
        int generalVoice;
        // The voice (-1 none) that plays both outputs into one bus.
        int oneBusVoice;
        // The sample's frames: a short one ends every voice's stream during
        // the rounds, each voice stopping on the frame of the refill that
        // drains its ring, in the middle of its group's block.
        int sampleFrames = 20000;
        // The multi-mode kernel's filter type is 2 x its mode (0 low-pass,
        // 1 high-pass, 2 band-pass, 3 band-reject) + 1 for two stages.
    } cases[] = {
        {2, SpecialKernel::renderCompactStateVariable, 0, 1, true, true, -1, -1},
        {2, SpecialKernel::renderCompactStateVariable, 1, 0, false, true, 2, -1},
        {2, SpecialKernel::renderCompactStateVariableSends, 2, 1, true, false, -1, 1},
        {2, SpecialKernel::renderCompactStateVariable, 3, 1, false, false, 4, -1},
        {2, SpecialKernel::renderCompactStateVariableSends, 3, 0, true, true, -1, 5},
        {2, SpecialKernel::renderCompactStateVariable, 3, 2, true, true, -1, -1},
        {2, SpecialKernel::renderCompactStateVariable, 1, 2, false, true, 3, 0},
        {1, SpecialKernel::renderCompactStateVariable, 0, 1, true, true, -1, -1},
        {1, SpecialKernel::renderCompactStateVariable, 3, 0, false, true, 2, -1},
        {1, SpecialKernel::renderCompactStateVariableSends, 2, 2, true, false, -1, 6},
        {1, SpecialKernel::renderCompactStateVariable, 1, 1, false, false, 5, 0},
        {1, SpecialKernel::renderCompactStateVariable, 3, 2, true, true, 4, -1},
        {2, SpecialKernel::renderCompactLadder, 0, 1, true, true, -1, -1},
        {2, SpecialKernel::renderCompactLadder, 0, 2, false, true, 4, 1},
        {1, SpecialKernel::renderCompactLadder, 0, 0, true, true, -1, 3},
        {1, SpecialKernel::renderCompactLadder, 0, 2, false, false, 2, -1},
        {1, plain, 0, 1, true, false, -1, -1},
        {1, plain, 0, 0, false, true, 3, -1},
        {1, plain, 0, 2, true, true, -1, 2},
        {2, plain, 0, 1, true, false, -1, -1},
        {2, plain, 0, 0, false, true, 5, 1},
        {2, plain, 0, 2, true, true, 2, -1},
        {1, SpecialKernel::renderCompactMultiMode, 0, 1, true, true, -1, -1},
        {1, SpecialKernel::renderCompactMultiMode, 3, 2, false, true, 2, -1},
        {1, SpecialKernel::renderCompactMultiMode, 4, 0, true, false, -1, 3},
        {1, SpecialKernel::renderCompactMultiMode, 7, 1, true, true, 4, -1},
        {2, SpecialKernel::renderCompactMultiMode, 1, 2, true, true, -1, -1},
        {2, SpecialKernel::renderCompactMultiMode, 2, 1, false, true, 3, 1},
        {2, SpecialKernel::renderCompactMultiMode, 5, 0, true, true, -1, -1},
        {2, SpecialKernel::renderCompactMultiMode, 6, 2, true, false, 2, -1},
        {1, SpecialKernel::renderCompactStateVariable, 0, 1, false, true, -1, -1, 3000},
        {2, SpecialKernel::renderCompactStateVariable, 3, 0, true, false, 3, -1, 3000},
        {1, SpecialKernel::renderCompactLadder, 0, 2, true, true, -1, 1, 3000},
        {1, plain, 0, 1, false, false, 2, -1, 3000},
        {2, plain, 0, 2, true, true, -1, -1, 3000},
        {1, SpecialKernel::renderCompactMultiMode, 3, 1, false, true, -1, -1, 3000},
    };
    const int keys[] = {3, -5, 7, 0, 12, -2, 5};
    constexpr int kVoices = int(sizeof keys / sizeof keys[0]);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "channels " << c.channels << ", kernel " << int(c.kernel) << ", filter type "
                                        << c.filterType << ", mode " << c.mode << ", general voice " << c.generalVoice
                                        << ", one-bus voice " << c.oneBusVoice << ", frames " << c.sampleFrames);
        // The multi-mode filter hears a loud square wave near its cutoff,
        // which its resonance drives into the band integrator's clip.
        const bool multiMode = c.kernel == SpecialKernel::renderCompactMultiMode;
        const voicetest::KernelRig::SampleOf square = [](int64_t frame, int channel)
        { return int16_t((frame / 24 + channel) % 2 == 0 ? 30000 : -30000); };
        voicetest::KernelRig grouped(c.sampleFrames, c.channels, multiMode ? square : nullptr),
            general(c.sampleFrames, c.channels, multiMode ? square : nullptr);
        voicetest::KernelRig* rigs[2] = {&grouped, &general};
        VstSamplerVoice* voices[2][kVoices] = {};
        // One block of frames in both pools; the buses and every started
        // voice's state must match.
        int started = 0;
        const auto renderBoth = [&](int frames, int round)
        {
            for (int n = 0; n < 2; ++n)
            {
                voicetest::KernelRig& rig = *rigs[n];
                if (round == 1 && frames == 1)
                    voices[n][1]->levelScale *= 0.25f;
                if (round == 3 && frames == 100)
                    rig.voices->noteOff(0, int16_t(rig.zone->rootKey + keys[3]), 40, false);
                rig.left.assign(size_t(frames), 0.0f);
                rig.right.assign(size_t(frames), 0.0f);
                rig.buses[0] = rig.left.data();
                rig.buses[1] = rig.right.data();
                rig.voices->Voicer::render(nullptr, rig.buses, frames);
            }
            ASSERT_EQ(std::memcmp(grouped.left.data(), general.left.data(), sizeof(float) * size_t(frames)), 0);
            ASSERT_EQ(std::memcmp(grouped.right.data(), general.right.data(), sizeof(float) * size_t(frames)), 0);
            for (int k = 0; k < started; ++k)
            {
                const VstSamplerVoice& a = *voices[0][k];
                const VstSamplerVoice& b = *voices[1][k];
                const SteadyVoiceState sa(a), sb(b);
                ASSERT_EQ(std::memcmp(sa.values, sb.values, sizeof sa.values), 0) << "voice " << k;
                ASSERT_EQ(sa.level, sb.level) << "voice " << k;
                ASSERT_EQ(sa.counter, sb.counter) << "voice " << k;
                ASSERT_EQ(std::memcmp(a.svfState, b.svfState, sizeof a.svfState), 0) << "voice " << k;
                ASSERT_EQ(std::memcmp(a.ladderState, b.ladderState, sizeof a.ladderState), 0) << "voice " << k;
                ASSERT_EQ(std::memcmp(a.ladderClip, b.ladderClip, sizeof a.ladderClip), 0) << "voice " << k;
                const MultiModeFilterState fa(a.filter), fb(b.filter);
                ASSERT_EQ(std::memcmp(fa.values, fb.values, sizeof fa.values), 0) << "voice " << k;
                ASSERT_EQ(fa.countdown, fb.countdown) << "voice " << k;
                ASSERT_EQ(fa.flags, fb.flags) << "voice " << k;
                ASSERT_EQ(a.state, b.state) << "voice " << k;
                ASSERT_EQ(a.framesRendered, b.framesRendered) << "voice " << k;
            }
        };
        for (int n = 0; n < 2; ++n)
        {
            // Half of a pool's voices start notes.
            openStateVariablePool(*rigs[n], multiMode ? c.filterType / 2 : c.filterType, c.filterEnvelope,
                                  c.ampEnvelope, 2 * kVoices + 2, c.mode, c.kernel != plain);
            if (multiMode)
            {
                // A resonant cutoff that the filter envelope sweeps.
                VstSample& zone = *rigs[n]->zone;
                zone.filterVendor = 1;
                zone.filterSlope = c.filterType % 2 == 1 ? 1.0f : 0.0f;
                zone.cutoff = 0.4f;
                zone.resonance = 0.95f;
            }
            rigs[n]->voices->kernelPath = path;
        }
        // The voices start two by two a block apart, so that the sign periods
        // of each two end on one frame, and those of the others in other
        // blocks.
        for (int k = 0; k < kVoices; ++k)
        {
            for (int n = 0; n < 2; ++n)
            {
                // Layout 0 plays one channel, 3 two, both without filter.
                voices[n][k] = rigs[n]->play(rigs[n]->zone->rootKey + keys[k], c.channels == 1 ? 0 : 3, 0);
                ASSERT_NE(voices[n][k], nullptr);
                if (c.kernel != plain)
                    voices[n][k]->kernel = voices[n][k]->renderKernelTable.special[int32_t(c.kernel)];
                if (n == 1 || k == c.generalVoice)
                    voices[n][k]->zoneOptions |= 0x8;
                if (k == c.oneBusVoice)
                    voices[n][k]->outputBus2 = voices[n][k]->outputBus;
            }
            started = k + 1;
            if (k % 2 == 1 || k == kVoices - 1)
            {
                ASSERT_NO_FATAL_FAILURE(renderBoth(37 + 13 * k, -1)) << "start of voice " << k;
            }
        }
        ASSERT_EQ(voices[0][0]->rowCount, 0);
        if (c.kernel == SpecialKernel::renderCompactMultiMode)
        {
            ASSERT_EQ(voices[0][0]->filter.mode, c.filterType / 2);
            ASSERT_EQ(voices[0][0]->filter.twoStage, c.filterType % 2);
        }
        // Seven voices of their own, the run's first one a group candidate
        // on the vector paths (all but the general one).
        ASSERT_EQ(grouped.voices->activeCount, kVoices);
        if (path != KernelPath::scalar)
        {
            ASSERT_GE(voices[0][0]->steadyGroupKind(VstSamplerVoice::kBlockFrames), 0);
        }
        // Past every voice's first sign period (4096 frames).
        const int blocks[] = {VstSamplerVoice::kBlockFrames, 57, 1, 100, VstSamplerVoice::kBlockFrames, 2, 127};
        for (int round = 0; round < 10; ++round)
            for (int frames : blocks)
                ASSERT_NO_FATAL_FAILURE(renderBoth(frames, round)) << "round " << round << ", frames " << frames;
        if (c.sampleFrames < 20000)
        {
            EXPECT_EQ(grouped.voices->activeCount, 0) << "every short sample has ended";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, SteadyKernelPaths, kAllKernelPaths, kernelPathName);

}  // namespace
