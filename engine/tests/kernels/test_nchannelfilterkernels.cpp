// The N-channel kernels with a filter on every channel (state-variable,
// ladder, multi-mode), run directly on a voice handed an N-channel zone:
// every member against the loop-form reference with the filter written out,
// the first block's preparation of the channels the voice start leaves
// alone, the control clamps and coefficients, the control rate across
// blocks, the multi-mode bank's hand-over and its timing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/samplervoices/renderkernel.h"
#include "engine/tests/kernels/nchannelrig.h"
#include "testsupport/allocationcounter.h"

namespace
{

using nchanneltest::kBlock;
using nchanneltest::NChannelRig;
using nchanneltest::Reference;

enum class Kind
{
    stateVariable,
    ladder,
    multiMode,
};

const RenderKernel* kernelsOf(Kind kind)
{
    return kind == Kind::stateVariable ? kNChannelStateVariableKernels
           : kind == Kind::ladder      ? kNChannelLadderKernels
                                       : kNChannelMultiModeKernels;
}

const char* nameOf(Kind kind)
{
    return kind == Kind::stateVariable ? "state-variable" : kind == Kind::ladder ? "ladder" : "multi-mode";
}

int16_t silence(int64_t, int)
{
    return 0;
}

// 0.25 on every channel.
int16_t steady(int64_t, int)
{
    return 8192;
}

// The same ramp on every channel.
int16_t sameRamp(int64_t frame, int)
{
    return nchanneltest::ramp(frame, 0);
}

// Channel c plays a different sawtooth per channel.
int16_t saw(int64_t frame, int channel)
{
    return int16_t(((frame * (700 + 300 * channel)) & 0x7FFF) - 0x4000);
}

// The "Filter Type" whose output is the state-variable value `value` (0
// notch, 1 high, 2 band, 3 low).
int32_t filterTypeOf(int value)
{
    const int32_t types[4] = {3, 1, 2, 0};
    return types[value];
}

// What the voice start does for the filter: channel 0 (and
// channel 1 of a two-channel zone) cleared, the zone's "Filter Type" on
// value `value`, the multi-mode element 0 given rate, mode `value` and stage
// count. Every other channel is left holding garbage, and every
// state-variable tap a value of the wrong channel or type, that the first
// block must replace.
void startFilter(VstSamplerVoice& v, int channels, int value, int twoStage, float rate = 44100.0f)
{
    for (int i = 0; i < 8; ++i)
        v.svfState[i] = i % 2 == 0 || channels == 2 ? 0.0f : 0.7f;
    for (auto& s : v.svfUpperState)
        std::fill(s, s + 4, 0.7f);
    const int wrong = (value + 1) % 4;
    for (int k = 0; k < 6; ++k)
        v.svfUpperTap[k] = &v.svfUpperState[5 - k][wrong];
    v.filterTap = &v.svfState[wrong * 2 + 1];
    v.filterTap2 = &v.svfState[wrong * 2];
    v.zone->filterType = filterTypeOf(value);
    for (int k = 0; k < 8; ++k)
    {
        const bool started = k == 0 || (k == 1 && channels == 2);
        std::fill(v.ladderState[k], v.ladderState[k] + 8, started ? 0.0f : 0.5f);
        v.ladderClip[k] = started ? 1.0f / 3.0f : -0.9f;
    }
    v.filter.setSampleRate(rate, float(1.0 / double(rate)));
    v.filter.setMode(value);
    v.filter.setTwoStage(twoStage);
    for (MultiModeFilter& e : v.upperFilters)
    {
        e.setSampleRate(8000.0f, 1.0f / 8000.0f);
        e.setMode((value + 1) % 4);
        e.setTwoStage(1 - twoStage);
        std::fill(e.state[0], e.state[0] + MultiModeFilter::kStateSize, 0.5f);
        std::fill(e.state[1], e.state[1] + MultiModeFilter::kStateSize, 0.5f);
    }
}

// Plays the rig's N-channel zone on the kind's member of no rows with
// startFilter's preparation and the voice's base cutoff and resonance.
VstSamplerVoice* playFiltered(NChannelRig& n, Kind kind, float cutoff, float resonance, int value, int twoStage,
                              float rate = 44100.0f)
{
    VstSamplerVoice* v = n.play(0, false, kernelsOf(kind));
    if (v == nullptr)
        return nullptr;
    startFilter(*v, n.channels, value, twoStage, rate);
    v->cutoff = cutoff;
    v->resonance = resonance;
    return v;
}

// The three filters written out per channel from their definitions.
struct FilterReference
{
    Reference& r;
    Kind kind;
    int value = 3;
    float scale = 1.0f;
    // State-variable: notch, high, band, low per channel; frequency, damping.
    float svf[8][4] = {};
    float f = 0, d = 0;
    // Ladder: previous inputs, stage outputs, feedback value per channel;
    // clamped controls, the pair the coefficients belong to, coefficients.
    float previous[8][4] = {}, output[8][4] = {}, feedback[8] = {};
    float c = 0, res = 0, coefficientCutoff = 0, coefficientResonance = 0, gain = 0, pole = 0, input = 0;
    // Multi-mode: one element per channel, the values handed over and how
    // many channels still take them on this frame.
    MultiModeFilter bank[8];
    float hz = 0, handedResonance = 0;
    int pending = 0;

    FilterReference(Reference& reference, Kind filterKind, int tap, int twoStage, float rate, float cutoffScale)
        : r(reference), kind(filterKind), value(tap), scale(cutoffScale)
    {
        for (float& x : feedback)
            x = 1.0f / 3.0f;
        for (MultiModeFilter& e : bank)
        {
            e.setSampleRate(rate, float(1.0 / double(rate)));
            e.setMode(tap);
            e.setTwoStage(twoStage);
        }
        r.firstControl = [this] { update(true); };
        r.control = [this] { update(false); };
        r.filter = [this](int k, float x) { return filter(k, x); };
    }

    float controlSum() const { return ((r.cutoff + r.cell[40]) + r.depth * r.cell[12]) * scale; }

    void update(bool first)
    {
        if (kind == Kind::stateVariable)
        {
            const float s = controlSum();
            f = s > 0.0f ? s : 0.0f;
            f = f > 1.2f ? 1.2f : f;
            d = 1.0f - (r.resonance + r.cell[41]);
            d = d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d;
        }
        else if (kind == Kind::ladder)
        {
            const float s = controlSum();
            c = s < 0.0f ? 0.0f : s > 1.0f ? 1.0f : s;
            const float rs = r.resonance + r.cell[41];
            res = rs < 0.0f ? 0.0f : rs > 0.875f ? 0.875f : rs;
            if (!first && c == coefficientCutoff && res == coefficientResonance)
                return;
            coefficientCutoff = c;
            coefficientResonance = res;
            const float q = float(c * 0.7246376811594204);
            const float q5 = q * (((q * q) * q) * q);
            gain = float(res * (6.75 / (c + 1.0) - 2.25) - q5);
            gain = gain < 0.0f ? 0.0f : gain;
            pole = float(c * -1.4 + 1.0);
            input = float((1.0 - pole) * 0.7692307692307692);
        }
        else
        {
            const float s = controlSum();
            hz = ((s * 18000.0f) * s) * s;
            handedResonance = r.resonance + r.cell[41];
            if (first)
                for (int k = 0; k < r.channels; ++k)
                {
                    bank[k].setCutoff(hz);
                    bank[k].setResonance(handedResonance);
                    bank[k].reset();
                }
            else
                pending = r.channels;
        }
    }

    float filter(int k, float x)
    {
        if (kind == Kind::stateVariable)
        {
            float* s = svf[k];
            s[0] = x - s[2];
            s[1] = s[0] * d - s[3];
            s[2] = s[1] * f + s[2];
            s[3] = s[2] * f + s[3];
            return s[value];
        }
        if (kind == Kind::ladder)
        {
            float v = x - gain * feedback[k];
            for (int i = 0; i < 4; ++i)
            {
                if (i == 3)
                {
                    const float o = output[k][3];
                    feedback[k] = o > 1.0f ? 1.0f : o < -1.0f ? -1.0f : o;
                }
                const float y =
                    float(double(pole * output[k][i]) + double(input) * (double(v) + 0.3 * double(previous[k][i])));
                output[k][i] = y;
                previous[k][i] = v;
                v = y;
            }
            return v;
        }
        if (pending > 0)
        {
            --pending;
            bank[k].setCutoff(hz);
            bank[k].setResonance(handedResonance);
            bank[k].resetCoefficients();
        }
        bank[k].processMono(&x);
        return x;
    }
};

TEST(NChannelFilterKernels, EveryMemberMatchesTheLoopFormReference)
{
    const int channelCounts[] = {2, 3, 5, 8};
    for (Kind kind : {Kind::stateVariable, Kind::ladder, Kind::multiMode})
        for (int rows = 0; rows <= 12; ++rows)
        {
            const int channels = channelCounts[rows % 4];
            const int value = rows % 4;
            const int twoStage = rows / 4 % 2;
            SCOPED_TRACE(testing::Message() << nameOf(kind) << ", rows " << rows << ", channels " << channels);
            NChannelRig n(channels, saw);
            voicetest::addRows(n.rig.zone, rows);
            voicetest::addRows(n.zone, rows);
            n.zone->setFatness(rows % 3 == 1 ? 0.4f : 0.0f);
            n.zone->filterEnvelopeAmount = 0.8f;
            n.rig.open();
            VstSamplerVoice* v = n.play(rows, false, kernelsOf(kind));
            ASSERT_NE(v, nullptr);
            startFilter(*v, channels, value, twoStage);
            v->cutoff = kind == Kind::multiMode ? 0.35f + 0.02f * float(rows) : 0.2f + 0.05f * float(rows % 5);
            v->resonance = 0.3f + 0.04f * float(rows);
            v->controlCounter = 17;
            Reference r;
            r.start(n, rows);
            FilterReference filter(r, kind, value, twoStage, 44100.0f, float(n.rig.voices->currentRateInverse));
            const double energy = r.compare(n, {kBlock, 100, kBlock, 57, kBlock, 33});
            ASSERT_GE(energy, 0.0);
            EXPECT_GT(energy, 0.5);
            EXPECT_NE(v->state, 2) << "still playing";
            r.stream->closeAccessor(r.accessor);
        }
}

// A zone of four channels carrying the same samples: after the first block
// channels 1, 2 and 3 hold exactly channel 0's state and play its value,
// whatever they held before, for every kind and filter value.
TEST(NChannelFilterKernels, FirstBlockPreparesTheChannelsTheStartLeftAlone)
{
    for (Kind kind : {Kind::stateVariable, Kind::ladder, Kind::multiMode})
        for (int value = 0; value < 4; ++value)
        {
            SCOPED_TRACE(testing::Message() << nameOf(kind) << ", value " << value);
            NChannelRig n(4, sameRamp);
            VstSamplerVoice* v = playFiltered(n, kind, 0.4f, 0.6f, value, value % 2);
            ASSERT_NE(v, nullptr);
            n.render(40);
            for (int k = 1; k < 4; ++k)
                if (kind == Kind::stateVariable)
                {
                    const float* s = k == 1 ? nullptr : v->svfUpperState[k - 2];
                    for (int i = 0; i < 4; ++i)
                        EXPECT_EQ(k == 1 ? v->svfState[2 * i + 1] : s[i], v->svfState[2 * i]) << k << ", value " << i;
                    EXPECT_EQ(k == 1 ? v->filterTap2 : v->svfUpperTap[k - 2],
                              k == 1 ? &v->svfState[value * 2 + 1] : &v->svfUpperState[k - 2][value]);
                }
                else if (kind == Kind::ladder)
                {
                    EXPECT_EQ(0, std::memcmp(v->ladderState[k], v->ladderState[0], sizeof(v->ladderState[0]))) << k;
                    EXPECT_EQ(v->ladderClip[k], v->ladderClip[0]) << k;
                }
                else
                {
                    const MultiModeFilter& e = *v->filterBank[k];
                    EXPECT_EQ(e.sampleRate, v->filter.sampleRate) << k;
                    EXPECT_EQ(e.mode, v->filter.mode) << k;
                    EXPECT_EQ(e.twoStage, v->filter.twoStage) << k;
                    EXPECT_EQ(e.targetCoefficient, v->filter.targetCoefficient) << k;
                    EXPECT_EQ(0, std::memcmp(e.state, v->filter.state, sizeof(e.state))) << k;
                }
            // The same input through the same filter: both buses carry the
            // same sums.
            EXPECT_NE(n.busData[v->outputBus][39], 0.0f);
            EXPECT_EQ(n.busData[v->outputBus][39], n.busData[v->outputBus2][39]);
        }
}

// Every channel of a state-variable voice plays the value its zone's
// "Filter Type" chooses, from the first sample on, whatever the voice start
// left in the taps: started fresh (on a one-channel zone of type 0), or
// started as a two-channel note through the notch. Nothing sets a tap by
// hand; cutoff and resonance are those the start prepared.
TEST(NChannelFilterKernels, EveryChannelPlaysTheFilterTypeOfItsZone)
{
    for (uint16_t startChannels : {uint16_t(1), uint16_t(2)})
        for (int channels : {3, 8})
            for (int32_t type = 0; type < 4; ++type)
            {
                SCOPED_TRACE(testing::Message() << (startChannels == 1 ? "fresh" : "after a notch") << ", channels "
                                                << channels << ", type " << type);
                NChannelRig n(channels, saw, 4000, startChannels);
                n.rig.zone->filterType = startChannels == 1 ? 0 : 3;
                n.zone->filterType = type;
                VstSamplerVoice* v = n.play(0, false, kNChannelStateVariableKernels);
                ASSERT_NE(v, nullptr);
                ASSERT_EQ(v->voiceFlags.load() &
                              (VstSamplerVoice::kFilterOn | VstSamplerVoice::kLadder | VstSamplerVoice::kMultiMode),
                          int32_t(VstSamplerVoice::kFilterOn));
                const int value = type == 3 ? 0 : type == 0 ? 3 : type;
                Reference r;
                r.start(n, 0);
                FilterReference filter(r, Kind::stateVariable, value, 0, 44100.0f,
                                       float(n.rig.voices->currentRateInverse));
                const double energy = r.compare(n, {kBlock, 100, kBlock});
                ASSERT_GE(energy, 0.0);
                EXPECT_GT(energy, 0.5);
                r.stream->closeAccessor(r.accessor);
            }
}

// The state-variable controls: frequency f = the cutoff sum, at or below 0
// giving 0, above 1.2 giving 1.2; damping 1 - the resonance sum held to
// 0..1. Base values go through "Cutoff" and "Resonance" cells of 0.
TEST(NChannelFilterKernels, StateVariableControlsAreClamped)
{
    const struct
    {
        float cutoff, resonance, frequency, damping;
    } cases[] = {
        {0.5f, 0.25f, 0.5f, 0.75f}, {0.0f, 0.0f, 0.0f, 1.0f}, {-0.3f, -0.5f, 0.0f, 1.0f},
        {1.2f, 1.0f, 1.2f, 0.0f},   {3.0f, 1.7f, 1.2f, 0.0f}, {1.19f, 0.999f, 1.19f, 1.0f - 0.999f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff << ", resonance " << c.resonance);
        NChannelRig n(3);
        VstSamplerVoice* v = playFiltered(n, Kind::stateVariable, c.cutoff, c.resonance, 3, 0);
        ASSERT_NE(v, nullptr);
        n.render(16);
        EXPECT_EQ(v->svfFrequency, c.frequency);
        EXPECT_EQ(v->svfDamping, c.damping);
    }
}

// A frequency of 0 freezes band and low (a low-pass voice holds its last
// output) while high and notch follow the input; the state carries across
// blocks; two channels with different inputs share the coefficients and
// keep separate states; a "Filter Type" of 5 plays the low value; a tap
// moved by a filter preparation plays from the next sample.
TEST(NChannelFilterKernels, StateVariableChannelsKeepTheirStateAcrossBlocks)
{
    NChannelRig n(2, saw);
    n.rig.zone->filterActive = true;
    n.rig.zone->filterVendor = 0;
    n.rig.zone->filterSlope = 0.0f;
    n.rig.zone->filterType = 5;
    VstSamplerVoice* v = n.play(0, false, kNChannelStateVariableKernels);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->voiceFlags.load() & (VstSamplerVoice::kFilterOn | VstSamplerVoice::kLadder),
              int32_t(VstSamplerVoice::kFilterOn));
    EXPECT_EQ(v->filterTap, &v->svfState[6]) << "a type outside 1..3 plays the low value";
    v->filterTap2 = &v->svfState[7];
    v->cutoff = 0.3f;
    v->resonance = 0.2f;
    n.render(20);
    const float band[2] = {v->svfState[4], v->svfState[5]};
    const float low[2] = {v->svfState[6], v->svfState[7]};
    EXPECT_NE(band[0], band[1]) << "separate states";
    EXPECT_EQ(n.busData[v->outputBus2][19], low[1] * v->targetGainLeft);
    EXPECT_EQ(v->sources[11], low[1]) << "the Output holds the last channel's value";

    // The next block goes on from the state left: rendered as one block of
    // 30 or as 20 + 10, the result is the same.
    NChannelRig whole(2, saw);
    whole.rig.zone->filterActive = true;
    whole.rig.zone->filterVendor = 0;
    whole.rig.zone->filterSlope = 0.0f;
    whole.rig.zone->filterType = 5;
    VstSamplerVoice* w = whole.play(0, false, kNChannelStateVariableKernels);
    ASSERT_NE(w, nullptr);
    w->filterTap2 = &w->svfState[7];
    w->cutoff = 0.3f;
    w->resonance = 0.2f;
    whole.render(30);
    n.render(10);
    EXPECT_EQ(0, std::memcmp(v->svfState, w->svfState, sizeof(v->svfState)));
    EXPECT_EQ(n.busData[v->outputBus][9], whole.busData[w->outputBus][29]);

    // Frequency 0 from the next update on: band and low hold.
    v->cutoff = -1.0f;
    n.render(40);
    ASSERT_EQ(v->svfFrequency, 0.0f);
    const float heldBand = v->svfState[4], heldLow = v->svfState[6];
    n.render(1);
    const float notch = v->svfState[0];
    n.render(1);
    EXPECT_EQ(v->svfState[4], heldBand);
    EXPECT_EQ(v->svfState[6], heldLow);
    EXPECT_EQ(n.busData[v->outputBus][0], heldLow * v->targetGainLeft) << "a low-pass voice holds its output";
    EXPECT_NE(v->svfState[0], notch) << "the notch follows the input";
    EXPECT_EQ(v->svfState[2], v->svfState[0] * v->svfDamping - v->svfState[6]) << "and so does the high value";

    // A new tap plays from the next sample.
    v->filterTap = &v->svfState[0];
    v->filterTap2 = &v->svfState[1];
    n.render(1);
    EXPECT_EQ(v->sources[11], v->svfState[1]);
    EXPECT_EQ(n.busData[v->outputBus][0], v->svfState[0] * v->targetGainLeft);
}

// The ladder's coefficients for the reference cutoffs at resonance 0.875,
// and resonance 0, with the cutoff sum clamped to 0..1 and the resonance
// to 0..0.875.
TEST(NChannelFilterKernels, LadderCoefficientsMatchTheirReferenceValues)
{
    const struct
    {
        float cutoff, resonance, feedback, pole, gain;
    } cases[] = {
        {0.0f, 0.875f, 3.9375f, 1.0f, 0.0f},        {-0.4f, 2.0f, 3.9375f, 1.0f, 0.0f},
        {0.5f, 0.875f, 1.962506f, 0.3f, 0.538462f}, {1.0f, 0.875f, 0.784571f, -0.4f, 1.076923f},
        {4.0f, 0.9f, 0.784571f, -0.4f, 1.076923f},  {0.5f, 0.0f, 0.0f, 0.3f, 0.538462f},
        {1.0f, -0.2f, 0.0f, -0.4f, 1.076923f},      {float(1.0 / 1.4), 0.0f, 0.0f, 0.0f, float(1.0 / 1.3)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff << ", resonance " << c.resonance);
        NChannelRig n(3);
        VstSamplerVoice* v = playFiltered(n, Kind::ladder, c.cutoff, c.resonance, 3, 0);
        ASSERT_NE(v, nullptr);
        n.render(8);
        EXPECT_NEAR(v->ladderFeedback, c.feedback, 1e-6f);
        EXPECT_NEAR(v->ladderPole, c.pole, 1e-6f);
        EXPECT_NEAR(v->ladderGain, c.gain, 1e-6f);
        EXPECT_GE(v->ladderFeedback, 0.0f);
    }
}

// On silence with c = 0.5 and r = 0.875 the feedback value 1/3 rings out
// (-0.055, -0.132, -0.149 on every channel); at resonance 0 silence stays
// silent; a steady input x settles at x / (1 + G).
TEST(NChannelFilterKernels, LadderRingsFromItsStartAndSettlesOnSteadyInput)
{
    for (float resonance : {0.875f, 0.0f})
    {
        NChannelRig n(3, silence);
        VstSamplerVoice* v = playFiltered(n, Kind::ladder, 0.5f, resonance, 3, 0);
        ASSERT_NE(v, nullptr);
        const float expected[3] = {-0.055f, -0.132f, -0.149f};
        for (float e : expected)
        {
            n.render(1);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(v->ladderState[k][3], resonance > 0 ? e : 0.0f, resonance > 0 ? 1.5e-3f : 1e-8f)
                    << "channel " << k << ", resonance " << resonance;
        }
    }

    NChannelRig n(3, steady);
    VstSamplerVoice* v = playFiltered(n, Kind::ladder, 0.5f, 0.5f, 3, 0);
    ASSERT_NE(v, nullptr);
    for (int b = 0; b < 20; ++b)
        n.render(kBlock);
    const float settled = 0.25f / (1.0f + v->ladderFeedback);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(v->ladderState[k][3], settled, 1e-5f) << "channel " << k;
    EXPECT_NEAR(n.busData[v->outputBus][kBlock - 1], 2.0f * settled * v->targetGainLeft, 1e-5f);
}

// Controls that are not numbers: the state-variable frequency takes 0 while
// its damping and the ladder's cutoff and resonance pass the lower clamps;
// a ladder pair holding one never equals the last, so every update
// recomputes.
TEST(NChannelFilterKernels, ControlsThatAreNotNumbers)
{
    const float nan = std::nanf("");
    {
        NChannelRig n(3);
        VstSamplerVoice* v = playFiltered(n, Kind::stateVariable, nan, nan, 3, 0);
        ASSERT_NE(v, nullptr);
        n.render(8);
        EXPECT_EQ(v->svfFrequency, 0.0f);
        EXPECT_TRUE(std::isnan(v->svfDamping));
    }
    NChannelRig n(3);
    VstSamplerVoice* v = playFiltered(n, Kind::ladder, 0.5f, nan, 3, 0);
    ASSERT_NE(v, nullptr);
    n.render(8);
    EXPECT_TRUE(std::isnan(v->ladderResonance));
    EXPECT_EQ(v->ladderPole, float(1.0 - 1.4 * 0.5f));
    v->ladderPole = 0.125f;
    n.render(32);
    EXPECT_EQ(v->ladderPole, float(1.0 - 1.4 * 0.5f)) << "recomputed at sample 32";
    v->cutoff = nan;
    v->resonance = 0.5f;
    n.render(33);
    EXPECT_TRUE(std::isnan(v->ladderCutoff));
}

// With 16-frame blocks the control counter runs on across blocks: updates
// at voice samples 32, 65 and 98. A base cutoff changed before the third
// block is in force after it, one changed before the fifth after that; a
// ladder update whose clamped pair did not change recomputes nothing.
TEST(NChannelFilterKernels, ControlUpdatesFallEveryThirtyThreeSamplesAcrossBlocks)
{
    for (Kind kind : {Kind::stateVariable, Kind::ladder, Kind::multiMode})
    {
        SCOPED_TRACE(nameOf(kind));
        NChannelRig n(3);
        VstSamplerVoice* v = playFiltered(n, kind, 0.3f, 0.5f, 3, 0);
        ASSERT_NE(v, nullptr);
        auto control = [&] {
            return kind == Kind::stateVariable ? v->svfFrequency
                   : kind == Kind::ladder      ? v->ladderCutoff
                                               : v->multiModeCutoff;
        };
        const struct
        {
            float cutoffBefore;
            uint8_t counterAfter;
            bool changed;
        } blocks[] = {{0.3f, 16, false}, {0.4f, 32, false}, {0.4f, 15, true}, {0.5f, 31, false}, {0.5f, 14, true}};
        float last = -1.0f;
        for (const auto& b : blocks)
        {
            v->cutoff = b.cutoffBefore;
            n.render(16);
            EXPECT_EQ(v->controlCounter, b.counterAfter);
            if (last >= 0.0f)
            {
                EXPECT_EQ(control() != last, b.changed) << "counter " << int(b.counterAfter);
            }
            last = control();
        }
        if (kind != Kind::ladder)
            continue;
        // Unchanged pair at sample 98: the coefficients stay as planted.
        v->ladderPole = 0.125f;
        n.render(16);
        n.render(16);
        EXPECT_EQ(v->controlCounter, 13);
        EXPECT_EQ(v->ladderPole, 0.125f);
        v->resonance = 0.6f;
        n.render(16);
        n.render(16);
        EXPECT_EQ(v->ladderPole, float(1.0 - 1.4 * 0.5f)) << "a changed resonance recomputes at sample 131";
    }
}

// The bank of a three-channel zone: every element cleared at the first
// block and handed the same values on the update frames 32, 65 and 98. A
// "Cutoff" cell change seen first on frame 1 is heard from frame 32, on
// frame 32 at once, on frame 33 from 65, on frame 66 from 98.
TEST(NChannelFilterKernels, MultiModeBankTakesItsUpdatesOnTheUpdateFrames)
{
    const struct
    {
        int changeFrame, heardFrame;
    } cases[] = {{1, 32}, {32, 32}, {33, 65}, {66, 98}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "change on frame " << c.changeFrame);
        NChannelRig n(3, saw);
        VstSamplerVoice* v = playFiltered(n, Kind::multiMode, 0.4f, 0.3f, 0, 0);
        ASSERT_NE(v, nullptr);
        std::fill(v->filter.state[1], v->filter.state[1] + MultiModeFilter::kStateSize, 0.5f);
        n.render(1);
        for (int k = 0; k < 3; ++k)
        {
            const MultiModeFilter& e = *v->filterBank[k];
            EXPECT_EQ(e.state[1][0], 0.0f) << "element " << k << " was reset";
            EXPECT_EQ(e.sampleRate, 44100.0f);
        }
        EXPECT_EQ(v->upperFilters[2].state[1][0], 0.5f) << "no fourth element is touched";
        const float before = v->filter.targetCoefficient;
        int heard = -1;
        for (int frame = 1; frame < 110 && heard < 0; ++frame)
        {
            if (frame == c.changeFrame)
                v->cutoffMod = 0.2f;
            n.render(1);
            for (int k = 1; k < 3; ++k)
                ASSERT_EQ(v->filterBank[k]->targetCoefficient, v->filter.targetCoefficient) << frame;
            if (v->filter.targetCoefficient != before)
            {
                heard = frame;
                EXPECT_EQ(v->filter.coefficient, v->filter.targetCoefficient) << "no glide";
            }
        }
        EXPECT_EQ(heard, c.heardFrame);
    }
}

// What the bank is handed: 18000 x c^3 Hz and the resonance sum, both
// unclamped; the filter keeps 18000 Hz at 44100 Hz, limits it to 13120 Hz
// at 32000 Hz, uses 0 Hz for a negative cutoff and resonance 1 above 1.
TEST(NChannelFilterKernels, MultiModeHandsTheBankUnclampedValues)
{
    const struct
    {
        float cutoff, resonance, rate, handedHz, usedHz, usedResonance;
    } cases[] = {
        {1.0f, 0.3f, 44100.0f, 18000.0f, 18000.0f, 0.3f},
        {1.0f, 0.3f, 32000.0f, 18000.0f, 13120.0f, 0.3f},
        {0.5f, 1.4f, 44100.0f, 2250.0f, 2250.0f, 1.0f},
        {-0.5f, 0.3f, 44100.0f, -2250.0f, 0.0f, 0.3f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff << " at " << c.rate << " Hz");
        NChannelRig n(4);
        VstSamplerVoice* v = playFiltered(n, Kind::multiMode, c.cutoff, c.resonance, 0, 0, c.rate);
        ASSERT_NE(v, nullptr);
        n.render(40);
        EXPECT_EQ(v->multiModeCutoff, c.handedHz);
        EXPECT_EQ(v->multiModeResonance, c.resonance);
        MultiModeFilter probe;
        probe.setSampleRate(c.rate, float(1.0 / double(c.rate)));
        probe.setCutoff(c.usedHz);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(v->filterBank[k]->targetCoefficient, probe.targetCoefficient) << k;
            EXPECT_EQ(v->filterBank[k]->resonance, c.usedResonance) << k;
        }
    }
}

// A zone of no channels filters nothing and calls no filter operation:
// every element keeps what it held.
TEST(NChannelFilterKernels, NoChannelsCallNoFilterOperation)
{
    NChannelRig n(1);
    VstSamplerVoice* v = n.play(0, false, kNChannelMultiModeKernels);
    ASSERT_NE(v, nullptr);
    VstSample* empty = n.rig.program.add(0, 0);
    ASSERT_EQ(empty->getChannelCount(), 0);
    v->zone = empty;
    v->filter.targetCoefficient = 0.25f;
    v->filter.countdown = 7;
    v->upperFilters[0].countdown = 7;
    for (int b = 0; b < 3; ++b)
        n.render(kBlock);
    EXPECT_EQ(v->filter.targetCoefficient, 0.25f);
    EXPECT_EQ(v->filter.countdown, 7);
    EXPECT_EQ(v->upperFilters[0].countdown, 7);
    EXPECT_TRUE(n.silent(0) && n.silent(1));
    v->zone = n.zone;
}

TEST(NChannelFilterKernels, EightChannelVoicesOfEveryKindAllocateNothing)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    for (Kind kind : {Kind::stateVariable, Kind::ladder, Kind::multiMode})
    {
        SCOPED_TRACE(nameOf(kind));
        NChannelRig n(8, nchanneltest::ramp, 300 * kBlock + 4096);
        voicetest::addRows(n.rig.zone, 12);
        voicetest::addRows(n.zone, 12);
        VstSamplerVoice* v = n.play(12, false, kernelsOf(kind));
        ASSERT_NE(v, nullptr);
        startFilter(*v, 8, 1, 1);
        v->cutoff = 0.4f;
        v->resonance = 0.5f;
        n.render(kBlock);
        orvtest::AllocationCounter counter;
        for (int b = 0; b < 300; ++b)
            v->renderBlock(nullptr, n.buses, kBlock, 0);
        EXPECT_EQ(counter.stop(), 0u);
        EXPECT_NE(v->state, 2);
    }
}

}  // namespace
