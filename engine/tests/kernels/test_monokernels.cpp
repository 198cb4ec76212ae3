// The table kernels of one-channel zones: every member against a loop-form
// reference, unity playback in the three interpolation modes, the gain
// slew, shaper index and pitch lookup, the modulation rows, the two filter
// stages, the end of a voice and the allocation-free render.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/voices/voicegroup.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/zones/vstsample.h"
#include "testsupport/allocationcounter.h"

using voicetest::addRows;
using voicetest::KernelRig;
using Policy = MonoTableKernelPolicy;

namespace
{

// Frames in a full render block. The reference also uses it as the unit of stream refills, so a
// position at or past it means the buffered block is used up.
constexpr int kBlock = VstSamplerVoice::kBlockFrames;

// The kernels' per-sample loop written out plainly: rows in a loop over
// their count, one cell array for sources and destinations. The multi-mode
// kernels take the two-channel kernels' pan factors, shaper feedback gain,
// slew threshold and four-point weights.
struct Reference : voicetest::ReferenceStart
{
    // Selects the filter as well as the rounding: kind 3 widens several intermediate products to
    // double where the other kinds stay in float, and the outputs are compared bit for bit.
    int kind = 0;  // 0 plain, 1 state-variable (low output), 2 ladder, 3 multi-mode
    float rate = 1, slewLeft = 0, slewRight = 0, scale = 1;
    float svf[4] = {}, freq = 0, damp = 0;
    // The starting clip of 1/3 makes the first ladder input lose k/3 although the filter state is
    // still zero. lastCut and lastRes start at -1, a value the clamped controls cannot take.
    float y[4] = {}, in = 0, prev[3] = {}, clip = 1.0f / 3.0f, p = 0, q = 0, k = 0, lastCut = -1, lastRes = -1;
    MultiModeFilter multiMode;
    const float* shaper = nullptr;
    float drive = 0, shaperState = 0;

    // Turns the row sums in cells 42 and 45 into left and right targets. Adding one makes an
    // unmodulated sum neutral: with both cells at 0 the factor is 1 * 1. Since it changes the
    // cells in place, it must run once per sample, after they were zeroed and the rows applied.
    void gains(float& targetLeft, float& targetRight)
    {
        cell[42] += 1.0f;
        cell[45] += 1.0f;
        const float factor = cell[45] * cell[42];
        if (kind == 3)
        {
            // The pan factor is formed in double here, while the other kinds form it in float
            // before the product is widened. Merging the two forms could change the last bit of a
            // gain.
            targetLeft = float(double(factor * baseLeft) * (1.0 - double(cell[43])));
            targetRight = float(double(factor * baseRight) * (double(cell[43]) + 1.0));
            return;
        }
        targetLeft = float(double(factor * baseLeft) * (1.0f - cell[43]));
        targetRight = float(double(factor * baseRight) * (1.0f + cell[43]));
    }

    float slew(float target, float current) const
    {
        return kind == 3 ? Policy::slewAbove<float>(1.2857, target, current, fadeStep)
                         : Policy::slew(target, current, fadeStep);
    }

    // The four-point weights of the multi-mode kernels: w from a and b in
    // double precision; the x1 product and the sum in double, rounded once.
    float interpolate(float t, const float* x) const
    {
        if (kind != 3 || mode != 2)
            return Policy::interpolate(mode, t, x[0], x[1], x[2], x[3], denormal);
        return voicetest::fourPointReference(true, t, x[0], x[1], x[2], x[3], denormal);
    }

    void control(bool first)
    {
        // Takes the row contribution in cell 40 and the envelope in cell 12, so it must follow the
        // row loop of its sample. Cutoff, row and envelope are summed before the scale applies.
        const float c = (cutoff + cell[40] + depth * cell[12]) * scale;
        if (kind == 3)
            driveMultiMode(multiMode, c, first);
        if (kind == 1)
        {
            // With 0.0f as the first argument, std::max yields 0 for a NaN cutoff, so the filter
            // state does not take it up. Frequency ends in 0 to 1.2 and damping in 0 to 1: a
            // resonance sum of 0.25 gives damping 0.75.
            freq = std::min(std::max(0.0f, c), 1.2f);
            damp = std::min(std::max(0.0f, 1.0f - (resonance + cell[41])), 1.0f);
        }
        if (kind != 2)
            return;
        const float cut = std::min(std::max(0.0f, c), 1.0f);
        const float res = std::min(std::max(0.0f, resonance + cell[41]), 0.875f);
        // Unchanged clamped values keep the coefficients. A first call computes them regardless,
        // so a starting voice has valid ones.
        if (!first && cut == lastCut && res == lastRes)
            return;
        lastCut = cut;
        lastRes = res;
        const float f = float(cut * (1.0 / 1.38));
        // For cut 1 and resonance 0.2 this is 0.2 * 1.125 minus (1/1.38)^5, about 0.225 - 0.200 =
        // 0.025. Low resonance would make the difference negative, so it is held at 0 and the loop
        // never feeds back with the opposite sign.
        k = std::max(0.0f, float(res * (6.75 / (cut + 1.0) - 2.25) - f * f * f * f * f));
        p = float(1.0 - 1.4 * cut);
        // With input weights of 1 and 0.3, a gain of (1 - p) / 1.3 gives a stage unity gain for a
        // constant signal. Cut 1 gives p = -0.4 and q = 1.4 / 1.3; cut 0 gives p = 1 and q = 0,
        // which freezes the stages.
        q = float((1.0 - p) * (1.0 / 1.3));
    }

    float filter(float x)
    {
        if (kind == 1)
        {
            // The four values are notch, high, band and low. The order matters: notch and high use
            // the previous sample's band and low, then low integrates the band just updated.
            svf[0] = x - svf[2];
            svf[1] = svf[0] * damp - svf[3];
            svf[2] += svf[1] * freq;
            svf[3] += svf[2] * freq;
            return svf[3];
        }
        if (kind == 2)
        {
            // The feedback uses clip as the previous sample left it. That sample stored the last
            // stage before updating it, so the fed-back value is the ladder output from two
            // samples ago, limited to -1 to 1.
            const float u = x - k * clip;
            y[0] = float(double(p * y[0]) + (double(u) + double(in) * 0.3) * q);
            in = u;
            for (int n = 1; n < 4; ++n)
            {
                // Taken before the assignment below overwrites y[3]; moving it after would shorten
                // the feedback delay by one sample.
                if (n == 3)
                    clip = std::min(std::max(y[3], -1.0f), 1.0f);
                y[n] = float(double(p * y[n]) + (double(y[n - 1]) + double(prev[n - 1]) * 0.3) * q);
                // Saved only after the stage has used the old value, because a stage mixes its
                // input with 0.3 of that input one sample earlier.
                prev[n - 1] = y[n - 1];
            }
            return y[3];
        }
        if (kind == 3)
            multiMode.processMono(&x);
        return x;
    }

    // Adds one block to both channels and leaves position, slews, filter state and counter ready
    // for the next. Blocks must therefore be rendered in order, with first set for the opening one
    // alone.
    void block(float* left, float* right, int frames, bool first)
    {
        if (first)
        {
            // Cell 13 multiplies both gains and cell 12 feeds the cutoff sum. At 1 and 0 they
            // leave the level and the cutoff as they are.
            cell[1] = cell[2] = cell[12] = 0;
            cell[13] = 1.0f;
            cell[42] = cell[45] = 0;
            blockRows();
            // Writing the targets straight into the slew state makes the voice start at its gain
            // instead of ramping from zero. The rows must have run first, since their sums enter
            // the targets.
            gains(slewLeft, slewRight);
            counter = 0;
            control(true);
        }
        for (int j = 0; j < frames; ++j)
        {
            // One refill is enough for an advance of at most 124: a position below 128 can reach
            // just under 252, and subtracting 128 leaves it inside the block again.
            if (position >= float(kBlock))
            {
                streamStart += kBlock;
                // The last history frames move to the front before the read overwrites what lies
                // behind them, so interpolation runs across the block boundary without a gap.
                for (int n = 0; n < history; ++n)
                    buffer[size_t(n)] = buffer[size_t(kBlock + n)];
                stream->read(accessor, buffer.data() + history, streamStart, kBlock);
                position -= float(kBlock);
            }
            const int i = int(position);
            cell[42] = cell[45] = cell[44] = 0;
            if (rows > 0)
            {
                // The first row's destination is left out on purpose. A first row that reads its
                // own destination thus sees the previous sample's value, while one that reads a
                // later row's destination sees 0.
                for (int r = 1; r < rows; ++r)
                    cell[dst[r]] = 0;
                // The first row overwrites its destination and later rows add to theirs, so rows
                // sharing one sum up. An amount of 0 to 1 maps to -1 to 1: 0.5 contributes nothing
                // and 0.95 multiplies the source by 0.9.
                for (int r = 0; r < rows; ++r)
                    cell[dst[r]] = (r == 0 ? 0.0f : cell[dst[r]]) + (2.0f * cell[amt[r]] - 1.0f) * cell[src[r]];
            }
            float targetLeft, targetRight;
            gains(targetLeft, targetRight);
            slewLeft = slew(targetLeft, slewLeft);
            slewRight = slew(targetRight, slewRight);
            const float gainLeft = slewLeft * cell[13];
            const float gainRight = slewRight * cell[13];
            // The counter is tested before it is incremented, so values 0 to 31 pass and the 33rd
            // sample updates the filter, before that sample is filtered. Kind 0 has no controls
            // and leaves the counter alone.
            if (kind != 0 && counter++ > 31)
            {
                counter = 0;
                control(false);
            }
            const float f = position - float(i);
            const float* b = buffer.data() + i;
            float v = interpolate(f, b);
            if (shaper != nullptr)
            {
                // Maps -1 to 1 onto entries 1 to 4093. The mask wraps larger inputs instead of
                // clamping them: 3.0 gives 8185, which becomes 4089.
                const float w = shaper[int(float((double(v) + 1.0) * 2046.0 + 1.0)) & 4095];
                // A leaky sum of the shaped samples, carried across blocks. With a drive of 0.4
                // the output is 0.6 of the input plus 0.2 of m, where m is 1.1 times the shaped
                // value plus the small feedback.
                shaperState = float(w + shaperState * 0.996);
                const float feedback = kind == 3 ? float(double(drive) * 0.025) : drive * 0.025f;
                const float m = feedback * shaperState + ((1.0f - drive) + 0.5f) * w;
                v = (1.0f - drive) * v + 0.5f * drive * m;
            }
            v = filter(v);
            // Stored after the filter, so a row that takes cell 11 as its source reads the output
            // of the previous sample.
            cell[11] = v;
            left[j] += v * gainLeft;
            right[j] += v * gainRight;
            // The position moves after the output, so the first sample plays the starting
            // position. Modulated pitch is looked up again per sample and capped at 124 frames;
            // otherwise the block's fixed increment applies.
            position += pitchRows ? std::min(factor(pitch + cell[44]) * rate, 124.0f) : increment;
        }
    }
};

// The reference for a voice that has started and not yet rendered.
Reference referenceOf(const VstSamplerVoice& v, const VstSample& zone, int kind, int rows)
{
    Reference r;
    r.kind = kind;
    r.load(v, zone, rows);
    r.drive = zone.fatness;
    r.shaper = zone.fatness > 0.001f ? zone.getShaperTable() : nullptr;
    // The filter is copied so that both sides start from the same state and then run
    // independently.
    r.multiMode = v.filter;
    return r;
}

TEST(MonoKernels, EveryMemberMatchesTheLoopFormReference)
{
    // The lengths 100 and 57 end blocks away from a refill boundary, so position, control counter
    // and filter state have to carry over correctly in the middle of a buffer.
    const int blocks[] = {kBlock, 100, kBlock, 57, kBlock};
    for (int kind = 0; kind < 4; ++kind)
        for (int rows = 0; rows <= 12; ++rows)
            for (int mode : {0, 1, 2})
            {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", rows " << rows << ", mode " << mode);
                KernelRig rig;
                // The multi-mode filter as low-pass and band-reject (the
                // other two leave little of the slow ramp), with one stage
                // and with two.
                rig.zone->filterVendor = kind == 3 ? 1 : 0;
                // Type follows the lowest bit of the row count and slope the next one, so any four
                // successive row counts cover all four pairings for the multi-mode filter.
                rig.zone->filterSlope = kind == 2 || (kind == 3 && rows / 2 % 2 == 1) ? 1.0f : 0.0f;
                rig.zone->filterType = kind == 3 && rows % 2 == 1 ? 3 : 0;
                addRows(rig.zone, rows);
                rig.zone->setFatness(rows % 2 == 1 ? 0.4f : 0.0f);
                rig.open();
                rig.voices->setInterpolation(mode);
                VstSamplerVoice* v = rig.play(60, kind == 3 ? VstSample::kMonoMultimode : kind, rows);
                ASSERT_NE(v, nullptr);
                ASSERT_EQ(v->rowCount, rows);
                Reference r = referenceOf(*v, *rig.zone, kind, rows);
                bool first = true;
                double energy = 0;
                for (int frames : blocks)
                {
                    rig.render(v, frames);
                    std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
                    r.block(left.data(), right.data(), frames, first);
                    first = false;
                    ASSERT_EQ(0, std::memcmp(left.data(), rig.left.data(), sizeof(float) * size_t(frames)));
                    ASSERT_EQ(0, std::memcmp(right.data(), rig.right.data(), sizeof(float) * size_t(frames)));
                    // The offset changes sign from block to block, and the reference has to follow
                    // or the next comparison fails in the low bits.
                    r.denormal = -r.denormal;
                    for (float x : left)
                        energy += std::fabs(x);
                }
                // Guards against two silent outputs, which would also compare equal.
                EXPECT_GT(energy, 1.0);
                r.stream->closeAccessor(r.accessor);
            }
}

TEST(MonoKernels, UnityPitchPlaysTheStreamFramesInEveryMode)
{
    for (int mode : {0, 1, 2})
    {
        SCOPED_TRACE(mode);
        KernelRig rig;
        rig.open();
        rig.voices->setInterpolation(mode);
        VstSamplerVoice* v = rig.play(rig.zone->rootKey, 0, 0);
        ASSERT_NE(v, nullptr);
        ASSERT_EQ(v->basePitch, 0.0f);
        const int64_t start = v->streamStart;
        const int history = rig.voices->interpolationHistory;
        for (int b = 0; b < 4; ++b)
        {
            rig.render(v, kBlock);
            // One refill per 128 samples (the first block plays the frames
            // the start read).
            EXPECT_EQ(v->streamStart, start + int64_t(b) * kBlock);
            ASSERT_GT(v->baseGainLeft, 0.0f);
            for (int j = 0; j < kBlock; ++j)
            {
                // Playback begins history frames before streamStart, because the buffer holds
                // those frames in front of the block. The stream is a ramp that repeats every
                // 32768 frames, so a sample divided by its gain identifies its frame.
                const int64_t frame = int64_t(b) * kBlock + j + (start - history);
                const double expected = double(frame & 0x7FFF) / 32768.0;
                ASSERT_NEAR(rig.left[size_t(j)] / v->baseGainLeft, expected, 1e-6) << j;
            }
        }
    }
}

TEST(MonoKernels, FastPitchesPlayAtTheAdvanceLimitInsideTheReadBuffer)
{
    // An advance of blockFrames - 4 frames per sample keeps the window of
    // four points inside the refilled data; mode -1 (no history) reads the
    // buffer's spare frames past the block.
    const struct
    {
        // An octave value of 12 asks for 4096 frames per sample and 7.5 for about 181, both above
        // the cap. An increment of 0 marks the case whose advance is not checked.
        int mode;
        float pitch, increment;
    } cases[] = {{2, 12.0f, 124.0f}, {-1, 12.0f, 124.0f}, {1, 7.5f, 124.0f}, {-1, 0.5f, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", pitch " << c.pitch);
        KernelRig rig(40000);
        rig.open();
        rig.voices->setInterpolation(c.mode);
        VstSamplerVoice* v = rig.play(60, 0, 0);
        ASSERT_NE(v, nullptr);
        v->basePitch = c.pitch;
        const int64_t start = v->streamStart;
        rig.render(v, kBlock);
        if (c.increment > 0)
        {
            // At 124 frames per sample a block covers 124 * 128 = 15872 frames, counted as refills
            // plus the remaining position.
            EXPECT_EQ(v->blockIncrement, c.increment);
            // Every frame advanced was either refilled past or is still ahead.
            EXPECT_EQ(double(v->readPosition) + double(v->streamStart - start), double(c.increment) * kBlock);
            EXPECT_LT(v->readPosition, float(kBlock) + c.increment);
        }
        for (int j = 0; j < kBlock; ++j)
            ASSERT_TRUE(std::isfinite(rig.left[size_t(j)]));
    }
}

TEST(MonoKernels, InterpolationWeightsAndPitchLookup)
{
    const struct
    {
        int mode;
        float weights[4];
    } cases[] = {
        {2, {0.3125f, 0.9375f, -0.3125f, 0.0625f}},
        {1, {0.375f, 0.75f, -0.125f, 0.0f}},
        {4, {0.375f, 0.75f, -0.125f, 0.0f}},
        {0, {0.5f, 0.5f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
        for (int point = 0; point < 4; ++point)
        {
            // A single 1 among zeros makes the result equal that point's weight. At a fraction of
            // 0 only the first point may count, so a whole position returns the stored frame
            // exactly.
            float p[4] = {};
            p[point] = 1.0f;
            EXPECT_EQ(Policy::interpolate(c.mode, 0.5f, p[0], p[1], p[2], p[3], 0.0f), c.weights[point])
                << "mode " << c.mode << ", point " << point;
            EXPECT_EQ(Policy::interpolate(c.mode, 0.0f, p[0], p[1], p[2], p[3], 0.0f), point == 0 ? 1.0f : 0.0f);
        }

    KernelRig rig;
    rig.open();
    const VstSamplerVoices& pool = *rig.voices;
    // The table spans 12 octaves, so its last entry is close to 2^12 and one octave lies near
    // 65536 / 12, entry 5461. Pitches beyond the range, and NaN, end at a last entry.
    const float last = pool.pitchUpTable[65535];
    EXPECT_NEAR(last, 4096.0f, 1.0f);
    const struct
    {
        float octaves, factor;
    } pitches[] = {
        {12.0f, last},
        {40.0f, last},
        {std::numeric_limits<float>::quiet_NaN(), last},
        {-12.0f, pool.pitchDownTable[65535]},
        {-1e30f, pool.pitchDownTable[65535]},
        {1.0f, pool.pitchUpTable[5461]},
        {0.0f, 1.0f},
    };
    for (const auto& c : pitches)
        EXPECT_EQ(Policy::pitchFactor(pool, c.octaves), c.factor) << c.octaves;
}

TEST(MonoKernels, GainSlewAndShaperIndex)
{
    // A jump of 2.0: 0.1 per sample while the gap is above 9/7, then eased.
    const float s = 1.0f / (0.05f * 44100.0f);
    float c = 0.0f;
    int fixedSteps = 0;
    // The easing factor -3.5 * d + 4.5 reaches zero at d = 9/7 and would turn negative above it,
    // hence the fixed step there. The gap falls from 2.0 to 1.3 in seven steps, and the eighth
    // leaves 1.2.
    while (2.0 - double(c) > 1.2857142857142858)
    {
        const float next = Policy::slew(2.0f, c, s);
        EXPECT_FLOAT_EQ(next - c, 0.1f);
        c = next;
        ++fixedSteps;
    }
    EXPECT_EQ(fixedSteps, 8);
    const double d = 2.0 - double(c);
    EXPECT_EQ(Policy::slew(2.0f, c, s), float(double(c) + d * ((-3.5 * d + 4.5) * s)));
    EXPECT_EQ(Policy::slew(-2.0f, 0.0f, s), -0.1f);
    EXPECT_EQ(Policy::slew(0.5f, 0.5f - s * 0.5f, s), 0.5f);  // within one step: lands
    EXPECT_EQ(Policy::slew(0.5f, 0.5f, s), 0.5f);

    const struct
    {
        float y;
        int32_t index;
    } shaper[] = {
        {1.0f, 4093},
        {-1.0f, 1},
        {0.0f, 2047},
        {3.0f, 4089},
        {-3.0f, 5},
        {1e20f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : shaper)
        EXPECT_EQ(Policy::shaperIndex(c.y), c.index) << c.y;

    // The first block starts at its targets, without a ramp.
    KernelRig rig;
    rig.open();
    VstSamplerVoice* v = rig.play(60, 0, 0);
    ASSERT_NE(v, nullptr);
    rig.render(v, kBlock);
    EXPECT_EQ(v->slewedGainLeft, v->baseGainLeft);
    EXPECT_EQ(v->slewedGainRight, v->baseGainRight);
    EXPECT_GT(v->baseGainLeft, 0.0f);
}

TEST(MonoKernels, AmountRowsReadThePreviousSampleOrTheEarlierRows)
{
    // Row 1 "Amount 3" -> "Amount 3" with an amount of 0.95: each sample
    // multiplies Amount 3 by 0.9, from its fresh Mod Value at a block start.
    {
        KernelRig rig;
        rig.zone->setRow(0, 24, 0.8f, 25, 0.95f, 8);
        rig.open();
        VstSamplerVoice* v = rig.play(60, 0, 1);
        ASSERT_NE(v, nullptr);
        rig.render(v, kBlock);
        rig.render(v, 10);
        float expected = 0.8f;
        // Multiplied one step at a time to round as the kernel does. There are 10 factors although
        // 138 samples were played, because the second block starts again from 0.8.
        for (int j = 0; j < 10; ++j)
            expected *= 2.0f * 0.95f - 1.0f;
        EXPECT_EQ(v->amounts[2], expected);
    }
    // The same row second, after a row that writes Amount 3: 0 plus the
    // first row's contribution, then the product.
    {
        KernelRig rig;
        rig.zone->setRow(0, 26, 0.6f, 27, 0.75f, 8);
        rig.zone->setRow(1, 24, 0.8f, 25, 0.95f, 8);
        rig.open();
        VstSamplerVoice* v = rig.play(60, 0, 2);
        ASSERT_NE(v, nullptr);
        rig.render(v, kBlock);
        rig.render(v, 7);
        const float first = (2.0f * 0.75f - 1.0f) * 0.6f;
        // The first row gives 0.5 * 0.6 = 0.3 and the second adds 0.9 * 0.3, about 0.57. The first
        // row overwrites the amount on each sample, so seven samples give the same result as one.
        EXPECT_EQ(v->amounts[2], first + (2.0f * 0.95f - 1.0f) * first);
    }
}

TEST(MonoKernels, StateVariableControlAndOutputs)
{
    VstSamplerVoice v(nullptr, nullptr);
    const struct
    {
        float cutoffSum, resonanceSum, frequency, damping;
    } controls[] = {
        {0.5f, 0.25f, 0.5f, 0.75f}, {-0.3f, 1.0f, 0.0f, 0.0f}, {2.0f, 1.7f, 1.2f, 0.0f},
        {1.1f, 0.0f, 1.1f, 1.0f},   {0.3f, -0.6f, 0.3f, 1.0f},
    };
    for (const auto& c : controls)
    {
        v.cutoff = c.cutoffSum;
        v.resonance = c.resonanceSum;
        v.cutoffScale = 1.0f;
        v.envelopeDepth = 0.0f;
        StateVariableStage::control(v);
        EXPECT_EQ(v.svfFrequency, c.frequency) << c.cutoffSum;
        EXPECT_EQ(v.svfDamping, c.damping) << c.resonanceSum;
    }

    // f = 0 holds low and band; the tap chooses what plays (type 3: notch =
    // input minus band).
    v.svfFrequency = 0.0f;
    v.svfDamping = 0.5f;
    v.svfState[4] = 0.25f;  // band
    v.svfState[6] = -0.5f;  // low
    const struct
    {
        float* tap;
        float output;
    } taps[] = {{&v.svfState[0], 1.0f - 0.25f},
                {&v.svfState[2], 0.75f * 0.5f + 0.5f},
                {&v.svfState[4], 0.25f},
                {&v.svfState[6], -0.5f}};
    for (const auto& t : taps)
    {
        v.filterTap = t.tap;
        EXPECT_EQ(StateVariableStage::process<0>(v, 1.0f), t.output);
        EXPECT_EQ(v.svfState[4], 0.25f);
        EXPECT_EQ(v.svfState[6], -0.5f);
    }

    // Through a note: type 3 taps the notch, types outside 0..3 the low;
    // the first control update uses the first block's values and the next
    // one falls on the note's 33rd sample.
    for (int type : {3, 7})
    {
        KernelRig rig;
        rig.zone->filterType = type;
        rig.open();
        VstSamplerVoice* n = rig.play(60, 1, 0);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->filterTap, type == 3 ? &n->svfState[0] : &n->svfState[6]);
        rig.render(n, 1);
        const float first = n->svfFrequency;
        EXPECT_EQ(first, std::min(std::max(0.0f, n->cutoff * n->cutoffScale), 1.2f));
        // Changed after the first update, so the old frequency must hold through sample 32 and the
        // new one appear on sample 33.
        n->cutoff *= 0.5f;
        rig.render(n, 31);
        EXPECT_EQ(n->svfFrequency, first);
        rig.render(n, 1);
        EXPECT_EQ(n->svfFrequency, std::min(std::max(0.0f, n->cutoff * n->cutoffScale), 1.2f));
        EXPECT_NE(n->svfFrequency, first);
    }
}

TEST(MonoKernels, LadderCoefficientsClampAndFirstSample)
{
    VstSamplerVoice v(nullptr, nullptr);
    v.cutoffScale = 1.0f;
    v.envelopeDepth = 0.0f;
    const struct
    {
        float cutoff, resonance, cut, res, pole, gain;
    } cases[] = {
        {0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.0f},
        {-2.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
        {1.0f, 1.0f, 1.0f, 0.875f, -0.4f, float((1.0 - double(-0.4f)) * (1.0 / 1.3))},
        {5.0f, 0.2f, 1.0f, 0.2f, -0.4f, float((1.0 - double(-0.4f)) * (1.0 / 1.3))},
    };
    for (const auto& c : cases)
    {
        v.cutoff = c.cutoff;
        v.resonance = c.resonance;
        LadderStage::firstControl(v);
        EXPECT_EQ(v.ladderCutoff, c.cut);
        EXPECT_EQ(v.ladderResonance, c.res);
        EXPECT_EQ(v.ladderPole, c.pole);
        EXPECT_EQ(v.ladderGain, c.gain);
        EXPECT_NEAR(v.ladderGain, c.cut > 0 ? 1.4 / 1.3 : 0.0, 1e-6);
    }
    // Checks the coefficients left by the last case, cut 1 and resonance 0.2, where the feedback
    // is just above zero.
    EXPECT_FLOAT_EQ(v.ladderFeedback, float(0.2 * (6.75 / 2.0 - 2.25) - std::pow(float(1.0 / 1.38), 5.0f)));

    // Cut 0: every stage keeps its value, so the output holds.
    v.cutoff = 0.0f;
    v.resonance = 0.5f;
    LadderStage::firstControl(v);
    for (int n = 0; n < 4; ++n)
        v.ladderState[0][n] = 0.1f * float(n + 1);
    const float held = v.ladderState[0][3];
    EXPECT_EQ(LadderStage::process<0>(v, 0.7f), held);
    EXPECT_EQ(LadderStage::process<0>(v, -0.7f), held);

    // A fresh voice subtracts k/3 from its first input.
    VstSamplerVoice fresh(nullptr, nullptr);
    fresh.cutoffScale = 1.0f;
    fresh.cutoff = 0.5f;
    fresh.resonance = 0.6f;
    LadderStage::firstControl(fresh);
    ASSERT_GT(fresh.ladderFeedback, 0.0f);
    LadderStage::process<0>(fresh, 0.25f);
    EXPECT_EQ(fresh.ladderState[0][4], 0.25f - fresh.ladderFeedback * (1.0f / 3.0f));

    // An unchanged control keeps the coefficients; a changed one recomputes.
    fresh.ladderPole = 0.123f;
    LadderStage::control(fresh);
    EXPECT_EQ(fresh.ladderPole, 0.123f);
    fresh.resonanceMod = 0.1f;
    LadderStage::control(fresh);
    EXPECT_EQ(fresh.ladderPole, float(1.0 - 1.4 * 0.5f));
}

TEST(MonoKernels, VoiceEndsAfterItsStreamAndEarlyReleaseIsNotRetriggered)
{
    // The stream ends while the amplitude envelope sustains: the voice ends
    // after that block, which is still written whole.
    {
        KernelRig rig(600);
        rig.open(4, true);
        VstSamplerVoice* v = rig.play(60, 0, 0);
        ASSERT_NE(v, nullptr);
        int blocks = 0;
        // The limit of 100 blocks lets a voice that does not end fail the test instead of hanging
        // it; 600 frames last about five blocks.
        while (v->state != 2 && blocks < 100)
        {
            rig.render(v, kBlock);
            ++blocks;
        }
        EXPECT_LT(blocks, 100);
        // An envelope still running shows that the end of the stream, not the envelope, finished
        // the voice.
        EXPECT_FALSE(v->ampEnvelope->isIdle());
        EXPECT_EQ(v->accessor, nullptr);
    }
    // Released before its first block: that block releases the envelope and
    // does not trigger it again.
    {
        KernelRig rig;
        rig.open(4, true);
        VstSamplerVoice* v = rig.play(60, 0, 0);
        ASSERT_NE(v, nullptr);
        ASSERT_TRUE(v->release());
        rig.render(v, kBlock);
        EXPECT_EQ(v->ampEnvelope->state, MPEProcessor::kReleasing);
        EXPECT_EQ(v->voiceFlags.load() & (VstSamplerVoice::kReleasePending | VstSamplerVoice::kFirstBlock), 0);
        EXPECT_GT(v->fadeStep, 0.0f);
    }
}

TEST(MonoKernels, TenSecondsOfSixtyFourVoicesAllocateNothing)
{
    // Without the counting hooks a result of 0 allocations would prove nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    // Ten seconds at 44100 Hz plus a reserve, so that voices advancing one frame per sample do not
    // reach the end while being counted.
    KernelRig rig(441000 + 4096);
    rig.zone->setRow(0, 1, 0.0f, 3, 0.0f, 1);   // LFO 1 x Velocity -> Cutoff
    rig.zone->setRow(1, 17, 0.0f, 5, 0.0f, 4);  // Noise x Mod. Wheel -> Pan
    rig.zone->setRow(2, 12, 0.0f, 3, 0.0f, 2);  // DCF Envelope x Velocity -> Resonance
    rig.zone->zoneFlags |= VstSampleParameters::kNoTranspose;
    rig.zone->filterSlope = 1.0f;
    rig.zone->updateFeatureFlags();
    rig.open(128, true);
    std::vector<float> left(kBlock), right(kBlock);
    float* outputs[2] = {left.data(), right.data()};
    ASSERT_NE(rig.zone->getVoiceGroup(), nullptr);
    rig.zone->getVoiceGroup()->maxVoices = 64;
    for (int key = 30; key < 94; ++key)
        rig.voices->noteOn(0, int16_t(key), 100, 0);
    ASSERT_EQ(rig.voices->activeCount, 64);
    for (Voice* voice = rig.voices->activeHead; voice != nullptr; voice = voice->next)
        ASSERT_EQ(static_cast<VstSamplerVoice*>(voice)->kernelChoice, 2 * kKernelColumns + 3);
    // The first block runs before counting starts, which keeps the work of starting the voices out
    // of the measurement.
    rig.voices->render(nullptr, outputs, kBlock);
    orvtest::AllocationCounter counter;
    for (int b = 0; b < 44100 * 10 / kBlock; ++b)
        rig.voices->render(nullptr, outputs, kBlock);
    EXPECT_EQ(counter.stop(), 0u);
    EXPECT_EQ(rig.voices->activeCount, 64);
}

}  // namespace
