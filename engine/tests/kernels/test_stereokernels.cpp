// The table kernels of two-channel zones: every member against a loop-form
// reference, the two-channel arithmetic (pitch lookup, gain slew,
// interpolation, level), the block set-up and end of block, the three
// filter stages with their refresh cadence, separate channels and the
// allocation-free render.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/filters/multimodefilter.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/multimodestage.h"
#include "engine/kernels/statevariablestage.h"
#include "engine/kernels/stereotablekernelpolicy.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/streaming/afilestream.h"
#include "engine/tests/kernels/kernelrig.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"
#include "testsupport/allocationcounter.h"

using voicetest::addRows;
using voicetest::KernelRig;
using Policy = StereoTableKernelPolicy;

namespace
{

constexpr int kBlock = VstSamplerVoice::kBlockFrames;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Layout values of the two-channel rows: plain, state-variable, ladder,
// multi-mode.
constexpr int kLayouts[4] = {3, 4, 5, 6};

// Zone settings that give a two-channel zone the filter kind 0..3 (none,
// state-variable, ladder, multi-mode).
void setKind(VstSample* zone, int kind)
{
    // Kinds 0 and 1 write the same zone values, so these fields alone do not tell them apart. The
    // tests that call play() separate the two by the layout number they pass, 3 or 4, while the
    // test that starts voices through noteOn() has to bypass the filter on the zone itself.
    zone->filterSlope = kind == 2 ? 1.0f : 0.0f;
    zone->filterVendor = kind == 3 ? 1 : 0;
}

// The two-channel frame written out plainly from its steps: rows in a loop
// over their count, one cell array for sources and destinations, each
// filter as its equations.
struct Reference : voicetest::ReferenceStart
{
    // The state below carries over from one block() call to the next, as the voice's does. The
    // exception is level, which starts again at 0 in each call.
    int kind = 0;
    // The two current gains are the slewed values and not the targets. Later blocks continue from
    // them, and the first block sets them straight to the targets.
    float currentLeft = 0, currentRight = 0, scale = 1;
    float svfNotch[2] = {}, svfHigh[2] = {}, svfBand[2] = {}, svfLow[2] = {}, f = 0, d = 0;
    // stage[0] is the ladder's input after feedback and stage[1] to stage[4] are its four poles.
    // prevIn[s - 1] keeps the input that pole s had one frame earlier. Feedback starts at 1/3 and
    // not at 0, so even a silent zone with resonance gives a short start-up signal.
    float stage[5][2] = {}, prevIn[4][2] = {}, feedback[2] = {1.0f / 3.0f, 1.0f / 3.0f};
    float p = 0, g = 0, k = 0, lastC = 0, lastR = 0;
    MultiModeFilter multiMode;
    const float* fatTable = nullptr;
    float fatness = 0, fatState[2] = {};
    double level = 0;

    // Adds the resting value 1 to the two volume cells in place, so it has to run exactly once
    // after those cells were cleared and the rows summed; a second call would count the 1 twice.
    // Cell 43 tilts the balance linearly: 0.25 gives 0.75 times the left base gain and 1.25 times
    // the right. The products are formed in double and rounded once, because the test compares
    // results bit for bit.
    void targets(float& left, float& right)
    {
        cell[42] += 1.0f;
        cell[45] += 1.0f;
        const float volume = cell[45] * cell[42];
        left = float(double(volume * baseLeft) * (1.0 - double(cell[43])));
        right = float(double(volume * baseRight) * (double(cell[43]) + 1.0));
    }

    // Turns the modulated cutoff and resonance into the coefficients of the active filter. block()
    // calls it once at set-up with first set and then from the frame counter. Kind 0 falls through
    // all branches and changes nothing.
    void refresh(bool first)
    {
        const float c = (cutoff + cell[40] + depth * cell[12]) * scale;
        if (kind == 1)
        {
            // The clamps are written as comparisons, and a value that is not a number fails both
            // of them and passes through unchanged. std::clamp or min/max in another order could
            // give a different result for such input.
            f = c < 0.0f ? 0.0f : c > 1.2f ? 1.2f : c;
            const float e = 1.0f - (resonance + cell[41]);
            d = e < 0.0f ? 0.0f : e > 1.0f ? 1.0f : e;
        }
        else if (kind == 2)
        {
            const float cc = c < 0.0f ? 0.0f : c > 1.0f ? 1.0f : c;
            const float rs = resonance + cell[41];
            const float rr = rs < 0.0f ? 0.0f : rs > 0.875f ? 0.875f : rs;
            // The comparison uses the clamped values, so a cutoff moving from 2 to 3 counts as
            // unchanged and keeps the coefficients. The first call has to skip this test, since
            // lastC and lastR then hold no computed control.
            if (!first && cc == lastC && rr == lastR)
                return;
            lastC = cc;
            lastR = rr;
            // With cutoff 0.5 and resonance 0.5, t is 0.3623 and its fifth power 0.00624, so k =
            // 0.5 * (6.75 / 1.5 - 2.25) - 0.00624 = 1.11876. At low resonance the power term wins
            // and k would be negative, hence the floor at 0.
            const float t = float(double(cc) * 0.7246376811594204);
            k = float(double(rr) * (6.75 / (double(cc) + 1.0) - 2.25) - double(t * (t * t * t * t)));
            k = k < 0.0f ? 0.0f : k;
            // The factor 0.76923 is 1 / 1.3 and cancels the 1 + 0.3 weights of a pole's two
            // inputs, so a constant signal passes each pole at gain 1. Cutoff 0.5 gives p = 0.3
            // and g = 0.7 / 1.3 = 0.5385.
            p = float(1.0 - 1.4 * double(cc));
            g = float((1.0 - double(p)) * 0.7692307692307692);
        }
        else if (kind == 3)
        {
            driveMultiMode(multiMode, ((cutoff + cell[40]) + depth * cell[12]) * scale, first);
        }
    }

    // Reads one channel of the interleaved ring, which is why the points are x[0], x[2], x[4] and
    // x[6]; the caller offsets x by the channel number. Mode 0 is linear, mode 2 uses four points
    // and any other mode three. The order of the float operations is part of the result, so
    // regrouping a term can break the exact comparison.
    float interpolate(float t, const float* x) const
    {
        if (mode == 0)
            return (x[2] - x[0]) * t + x[0] + denormal;
        const float a = (t - 1.0f) * 0.5f;
        const float b = t - 2.0f;
        if (mode == 2)
        {
            const float gg = t - 3.0f;
            // At t = 0.5 this gives a = -0.25, b = -1.5 and w = 0.125, from which the four points
            // get the weights 0.3125, 0.9375, -0.3125 and 0.0625.
            const float w = float(double(a) * double(b) * 0.3333333333333333);
            const float dd = t * gg;
            return (((b * dd) * 0.5f * x[2] - w * gg * x[0]) - dd * a * x[4]) + t * w * x[6] + denormal;
        }
        // At t = 0 the product b * a is 1 and the other term vanishes, leaving x[0] plus the
        // offset. At t = 0.5 the weights are 0.375, 0.75 and -0.125.
        return b * a * x[0] + (a * x[4] - b * x[2]) * t + denormal;
    }

    // Runs one channel h through the state-variable or ladder filter and returns the low-pass
    // output. Kind 0 returns the sample unchanged; kind 3 does not come here, because block()
    // hands both of its channels to the multi-mode filter in one call.
    float filter(int h, float x)
    {
        if (kind == 1)
        {
            // The four updates depend on their order: notch takes the band of the previous frame,
            // while band takes the new high and low takes the new band. Swapping any two changes
            // the filter.
            svfNotch[h] = x - svfBand[h];
            svfHigh[h] = svfNotch[h] * d - svfLow[h];
            svfBand[h] = svfBand[h] + svfHigh[h] * f;
            svfLow[h] = svfLow[h] + svfBand[h] * f;
            return svfLow[h];
        }
        if (kind == 2)
        {
            stage[0][h] = x - k * feedback[h];
            // The poles run upwards because pole s needs the output that pole s - 1 has just
            // produced. y saves the old output before it is overwritten; for pole 4 that old value
            // becomes the feedback of the next frame, so the loop is two frames long.
            for (int s = 1; s <= 4; ++s)
            {
                const float y = stage[s][h];
                stage[s][h] =
                    float(double(p * y) + double(g) * (double(stage[s - 1][h]) + 0.3 * double(prevIn[s - 1][h])));
                prevIn[s - 1][h] = stage[s - 1][h];
                if (s == 4)
                    feedback[h] = y;
            }
            // Limiting the feedback to -1..1 bounds what the resonance can subtract from the next
            // input to k. The output returned below is not limited.
            feedback[h] = feedback[h] > 1.0f ? 1.0f : feedback[h] < -1.0f ? -1.0f : feedback[h];
            return stage[4][h];
        }
        return x;
    }

    // Renders frames into left and right, adding to what they hold, so the caller passes cleared
    // buffers. The first call also does the set-up, and it does so even when frames is 0.
    void block(float* left, float* right, int frames, bool first)
    {
        level = 0;
        if (first)
        {
            // Set-up order matters: the block rows write into the cleared cells, targets() then
            // reads them for the starting gains, and refresh() last takes its modulation from
            // cells the rows may have filled.
            cell[1] = cell[2] = cell[12] = 0;
            cell[13] = 1.0f;
            cell[42] = cell[45] = 0;
            blockRows();
            targets(currentLeft, currentRight);
            counter = 0;
            refresh(true);
        }
        for (int j = 0; j < frames; ++j)
        {
            // The refill happens at the start of the frame that needs it and not at the end of the
            // one before, so a position may rest at or above kBlock between calls. Subtracting the
            // block length keeps the fraction.
            if (position >= float(kBlock))
            {
                streamStart += kBlock;
                // The last history frames, two floats each, move to the front before the read
                // overwrites the rest. This lets the interpolation reach across the seam between
                // two ring blocks.
                for (int n = 0; n < 2 * history; ++n)
                    buffer[size_t(n)] = buffer[size_t(2 * kBlock + n)];
                stream->read(accessor, buffer.data() + 2 * history, streamStart, kBlock);
                position -= float(kBlock);
            }
            // These cells are cleared even when no row targets them, because targets() adds 1 to
            // two of them in place. With no rows at all the volume would otherwise grow with each
            // frame.
            cell[45] = cell[42] = cell[44] = 0;
            for (int r = 1; r < rows; ++r)
                cell[dst[r]] = 0;
            // An amount of 0.5 contributes nothing, 1 adds the source fully and 0 subtracts it.
            // Rows run in order, so a row can use what an earlier row has just written. Row 0
            // assigns where the others add, which is why the clearing loop above starts at row 1.
            for (int r = 0; r < rows; ++r)
                cell[dst[r]] = (r == 0 ? 0.0f : cell[dst[r]]) + (2.0f * cell[amt[r]] - 1.0f) * cell[src[r]];
            float targetLeft, targetRight;
            targets(targetLeft, targetRight);
            currentLeft = Policy::slew(targetLeft, currentLeft, fadeStep);
            currentRight = Policy::slew(targetRight, currentRight, fadeStep);
            // Cell 13 multiplies after the slew, so its changes reach the output without
            // smoothing.
            const float gainLeft = currentLeft * cell[13];
            const float gainRight = currentRight * cell[13];
            // The old counter value is tested, so 33 frames pass from one refresh to the next: the
            // first falls on frame 32, then 65, then 98. The counter lives outside the loop and
            // keeps its count across calls of any length.
            if (kind != 0 && counter++ > 31)
            {
                counter = 0;
                refresh(false);
            }
            const int i = int(position);
            const float t = position - float(i);
            float x[2];
            for (int h = 0; h < 2; ++h)
            {
                x[h] = interpolate(t, buffer.data() + 2 * i + h);
                if (fatTable != nullptr)
                {
                    // Maps -1..1 to the entries 1 to 4093; the mask wraps anything beyond into the
                    // table, so the index stays in 0..4095 for loud input.
                    const float w = fatTable[int(float((double(x[h]) + 1.0) * 2046.0 + 1.0)) & 4095];
                    fatState[h] = float(w + fatState[h] * 0.996);
                    // The shaped value goes through a leaky sum with factor 0.996 per channel,
                    // then mixes with the direct table value. At fatness 0.4 the dry part weighs
                    // 0.6 and u weighs 0.2.
                    const float u = float(double(fatness) * 0.025) * fatState[h] + ((1.0f - fatness) + 0.5f) * w;
                    x[h] = (1.0f - fatness) * x[h] + u * (0.5f * fatness);
                }
            }
            if (kind == 3)
                multiMode.processStereo(&x[0], &x[1]);
            else
                for (int h = 0; h < 2; ++h)
                    x[h] = filter(h, x[h]);
            // The left sample after the filter, before gain, is stored for the rows. A row that
            // reads cell 11 therefore sees the value of the previous frame.
            cell[11] = x[0];
            const float outLeft = x[0] * gainLeft;
            const float outRight = x[1] * gainRight;
            // The level is the highest positive output of either channel, with no absolute value
            // taken, so a block that stays negative reports 0.
            if (double(outLeft) > level)
                level = outLeft;
            if (double(outRight) > level)
                level = outRight;
            left[j] += outLeft;
            right[j] += outRight;
            // The position moves on after the frame is written. With pitch rows the step is
            // recomputed per frame from cell 44 and capped at 124; without them the fixed
            // increment is used.
            position += pitchRows ? std::min(factor(pitch + cell[44]), 124.0f) : increment;
        }
    }
};

// The reference for a voice that has started and not yet rendered.
Reference referenceOf(const VstSamplerVoice& v, const VstSample& zone, int kind, int rows)
{
    // Call this between play() and the first render: it copies the voice's multi-mode filter and
    // starting values, which rendering would already have moved on.
    Reference r;
    r.kind = kind;
    r.load(v, zone, rows);
    r.fatness = zone.fatness;
    // A fatness of 0.001 or less leaves the table null, which is how block() knows to skip the
    // shaping stage.
    r.fatTable = zone.fatness > 0.001f ? zone.getShaperTable() : nullptr;
    r.multiMode = v.filter;
    return r;
}

// Renders the voice and the reference side by side in the same block sizes and demands equal bits
// for each frame. Denormal sign, level, ring position and refresh counter all carry over, so an
// error in one block also shows up in later ones.
TEST(StereoKernels, EveryMemberMatchesTheLoopFormReference)
{
    // The uneven sizes make ring refills and filter refreshes fall inside calls as well as at
    // their edges, and the 0 checks that an empty call changes nothing it should keep.
    const int blocks[] = {kBlock, 100, 0, kBlock, 57, kBlock};
    for (int kind = 0; kind < 4; ++kind)
        for (int rows = 0; rows <= 12; ++rows)
            for (int mode : {0, 1, 2})
            {
                SCOPED_TRACE(testing::Message() << "kind " << kind << ", rows " << rows << ", mode " << mode);
                KernelRig rig(4000, 2);
                setKind(rig.zone, kind);
                addRows(rig.zone, rows);
                // Odd row counts run with the fatness stage and even ones without it, so both
                // paths meet each filter kind and interpolation mode without another loop.
                rig.zone->setFatness(rows % 2 == 1 ? 0.4f : 0.0f);
                rig.open();
                rig.voices->setInterpolation(mode);
                VstSamplerVoice* v = rig.play(60, kLayouts[kind], rows);
                ASSERT_NE(v, nullptr);
                ASSERT_EQ(v->rowCount, rows);
                Reference r = referenceOf(*v, *rig.zone, kind, rows);
                bool first = true;
                double energy = 0, rightEnergy = 0;
                for (int frames : blocks)
                {
                    rig.render(v, frames);
                    std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
                    r.block(left.data(), right.data(), frames, first);
                    first = false;
                    for (int j = 0; j < frames; ++j)
                    {
                        ASSERT_EQ(left[size_t(j)], rig.left[size_t(j)]) << "frame " << j;
                        ASSERT_EQ(right[size_t(j)], rig.right[size_t(j)]) << "frame " << j;
                    }
                    ASSERT_EQ(v->level, r.level);
                    // The offset changes sign after each call, including the one with 0 frames.
                    // Leaving out that flip would make the next block differ in its lowest bits.
                    r.denormal = -r.denormal;
                    for (int j = 0; j < frames; ++j)
                    {
                        // Guards against a match of two silent outputs, which would satisfy the
                        // comparisons above.
                        energy += std::fabs(left[size_t(j)]);
                        rightEnergy += std::fabs(right[size_t(j)] - left[size_t(j)]);
                    }
                }
                EXPECT_GT(energy, 1.0);
                // The right channel is one step above the left: each plays its own.
                EXPECT_GT(rightEnergy, 0.001);
                r.stream->closeAccessor(r.accessor);
            }
}

TEST(StereoKernels, OctaveRatioSlewAndInterpolation)
{
    KernelRig rig(4000, 2);
    rig.open();
    const VstSamplerVoices& pool = *rig.voices;
    const struct
    {
        float octaves, ratio;
    } pitches[] = {
        {0.0f, 1.0f},
        {0.5f * 12.0f / 65536.0f, 1.0f},
        {12.0f, pool.pitchUpTable[65535]},
        {30.0f, pool.pitchUpTable[65535]},
        {kNaN, pool.pitchUpTable[65535]},
        {-12.0f, pool.pitchDownTable[65535]},
        {-1e30f, pool.pitchDownTable[65535]},
    };
    for (const auto& c : pitches)
        EXPECT_EQ(Policy::pitchFactor(pool, c.octaves), c.ratio) << c.octaves;
    // Each table spans 12 octaves in 65536 steps, so the last entry lies one step short of the
    // full ratio: 4096 * 2^(-12/65536) is 4095.48.
    EXPECT_NEAR(pool.pitchUpTable[65535], 4095.48, 0.01);
    EXPECT_NEAR(pool.pitchDownTable[65535], 0.000244, 0.000001);

    // Gap above 1.2857: the fixed step; just below: the eased step, which
    // nearly stalls; within the step: the target.
    const float s = 1.0f / (0.05f * 44100.0f);
    const struct
    {
        float target, current, next;
    } slews[] = {
        {1.3f, 0.0f, 0.1f},
        {0.0f, 1.3f, float(double(1.3f) - 0.1)},
        {1.28f, 0.0f, float(double(1.28f) * ((double(1.28f) * -3.5 + 4.5) * double(s)))},
        {-1.28f, 0.0f, float(-double(1.28f) * ((double(1.28f) * -3.5 + 4.5) * double(s)))},
        {0.5f, 0.5f - 0.5f * s, 0.5f},
        {0.25f, 0.25f, 0.25f},
    };
    for (const auto& c : slews)
        EXPECT_EQ(Policy::slew(c.target, c.current, s), c.next) << c.target << " from " << c.current;
    // Between 1.2857 and 9/7 this family takes the fixed step where the
    // one-channel family eases (and nearly stalls).
    EXPECT_EQ(Policy::slew(1.28571f, 0.0f, s), 0.1f);
    EXPECT_LT(MonoTableKernelPolicy::slew(1.28571f, 0.0f, s), 0.001f);

    // At t = 0 every mode gives x0 + dc; 1, 3, 4 and -1 are the three-point
    // formula; 2 weighs the four points around its first two.
    const float dc = 1e-9f;
    for (int mode : {0, 1, 2, 3, 4, -1})
        EXPECT_EQ(Policy::interpolate(mode, 0.0f, 0.75f, -0.5f, 0.25f, 1.0f, dc), 0.75f + dc) << mode;
    const struct
    {
        int mode;
        float weights[4];
    } cases[] = {
        {2, {0.3125f, 0.9375f, -0.3125f, 0.0625f}}, {1, {0.375f, 0.75f, -0.125f, 0.0f}},
        {3, {0.375f, 0.75f, -0.125f, 0.0f}},        {4, {0.375f, 0.75f, -0.125f, 0.0f}},
        {-1, {0.375f, 0.75f, -0.125f, 0.0f}},       {0, {0.5f, 0.5f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases)
        for (int point = 0; point < 4; ++point)
        {
            // A single 1 among zeros makes the result equal to the weight of that point. The
            // expected weights are exact binary fractions, so exact comparison is possible.
            float x[4] = {};
            x[point] = 1.0f;
            EXPECT_EQ(Policy::interpolate(c.mode, 0.5f, x[0], x[1], x[2], x[3], 0.0f), c.weights[point])
                << "mode " << c.mode << ", point " << point;
        }
    // Samples beyond -1..1 wrap around the fatness table.
    EXPECT_EQ(Policy::shaperIndex(1.002f), 1);
    EXPECT_EQ(Policy::shaperIndex(1.0f), 4093);
    EXPECT_EQ(Policy::shaperIndex(-1.0f), 1);
}

int16_t negativeFrames(int64_t, int)
{
    return -12000;
}

int16_t rampFrames(int64_t frame, int)
{
    // The mask keeps the values in 0..16383, so they are not negative and the level can rise. A
    // frame's value also tells its position in the file.
    return int16_t(frame & 0x3FFF);
}

TEST(StereoKernels, BlockSetUpAndEndOfBlock)
{
    // Base gains: the linear pan law and the velocity term.
    {
        const struct
        {
            float pan, velocityAmount;
            double velocity;
            float left, right;  // of the gain at pan 0.5, velocity 1
        } cases[] = {
            {0.5f, 0.7f, 1.0, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0, 2.0f, 0.0f}, {1.0f, 0.0f, 1.0, 0.0f, 2.0f},
            {0.5f, 0.7f, 0.0, 0.3f, 0.3f}, {0.5f, 1.0f, 0.0, 0.0f, 0.0f},
        };
        float unity = 0;
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "pan " << c.pan << ", velocity " << c.velocity);
            KernelRig rig(4000, 2);
            rig.zone->pan = c.pan;
            rig.zone->velocityAmount = c.velocityAmount;
            rig.open();
            VstSamplerVoice* v = rig.play(60, 3, 0);
            ASSERT_NE(v, nullptr);
            // Velocity is replaced after the voice has started and still takes effect, because the
            // base gains are worked out in the first render.
            v->velocity = c.velocity;
            rig.render(v, kBlock);
            if (unity == 0)
                unity = v->baseGainLeft;
            ASSERT_GT(unity, 0.0f);
            EXPECT_NEAR(v->baseGainLeft, unity * c.left, 1e-6f);
            EXPECT_NEAR(v->baseGainRight, unity * c.right, 1e-6f);
            if (c.right == 0.0f)
            {
                EXPECT_EQ(v->baseGainRight, 0.0f);
            }
            // The first block starts at its targets.
            EXPECT_EQ(v->slewedGainLeft, v->baseGainLeft);
            EXPECT_EQ(v->slewedGainRight, v->baseGainRight);
        }
    }
    // The fatness stage: off at exactly 0.001 and under "DCF Bypass".
    {
        const struct
        {
            float fatness;
            bool bypass, shaped;
        } cases[] = {{0.001f, false, false}, {0.4f, true, false}, {0.4f, false, true}, {0.0011f, false, true}};
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "fatness " << c.fatness << ", bypass " << c.bypass);
            KernelRig rig(4000, 2);
            rig.zone->setFatness(c.fatness);
            if (c.bypass)
                rig.zone->zoneFlags |= VstSampleParameters::kFilterBypass;
            rig.open();
            // Playing the root key makes the voice step one file frame per output frame, so output
            // j can be compared with a known file frame.
            VstSamplerVoice* v = rig.play(rig.zone->rootKey, 3, 0);
            ASSERT_NE(v, nullptr);
            const int history = rig.voices->interpolationHistory;
            rig.render(v, kBlock);
            bool plain = true;
            for (int j = 0; j < kBlock; ++j)
            {
                // Ring frame 0 holds file frame streamStart - history. The position reaches the
                // end of the ring only after the last frame here, so no refill has changed
                // streamStart yet. The small tolerance below leaves room for the anti-denormal
                // offset.
                const double expected = double((2 * (j + v->streamStart - history)) & 0x7FFF) / 32768.0;
                plain = plain && std::fabs(rig.left[size_t(j)] / v->baseGainLeft - expected) < 1e-6;
            }
            EXPECT_EQ(plain, !c.shaped);
        }
    }
    // p equal to the block length refills and starts the new ring block at
    // frame 0; a negative block leaves the level at 0.
    {
        KernelRig rig(4000, 2, rampFrames);
        rig.open();
        VstSamplerVoice* v = rig.play(rig.zone->rootKey, 3, 0);
        ASSERT_NE(v, nullptr);
        // The empty render does the set-up without moving the position, so that the position can
        // then be placed exactly on the ring's end.
        rig.render(v, 0);
        const int32_t start = v->streamStart;
        const int history = rig.voices->interpolationHistory;
        v->readPosition = float(kBlock);
        rig.render(v, 1);
        EXPECT_EQ(v->streamStart, start + kBlock);
        EXPECT_EQ(v->readPosition, 1.0f);
        EXPECT_NEAR(rig.left[0] / v->baseGainLeft, double((start + kBlock - history) & 0x3FFF) / 32768.0, 1e-6);
        EXPECT_GT(v->level, 0.0);

        KernelRig negative(4000, 2, negativeFrames);
        negative.open();
        VstSamplerVoice* n = negative.play(60, 3, 0);
        ASSERT_NE(n, nullptr);
        negative.render(n, kBlock);
        EXPECT_LT(negative.left[5], 0.0f);
        EXPECT_EQ(n->level, 0.0);
    }
    // A 0-frame call runs the set-up (first block, gains) and the end test,
    // which asks the amplitude envelope even when it is off.
    {
        KernelRig rig(4000, 2);
        rig.open();
        VstSamplerVoice* v = rig.play(60, 3, 0);
        ASSERT_NE(v, nullptr);
        rig.render(v, 0);
        EXPECT_EQ(v->voiceFlags.load() & VstSamplerVoice::kFirstBlock, 0);
        EXPECT_EQ(v->slewedGainLeft, v->baseGainLeft);
        EXPECT_GT(v->slewedGainLeft, 0.0f);
        EXPECT_NE(v->state, 2);
        // The same 0-frame call that left the voice running above now ends it, so the envelope
        // state is the only thing that differs.
        v->ampEnvelope->state = MPEProcessor::kIdle;
        rig.render(v, 0);
        EXPECT_EQ(v->state, 2);
    }
    // An idle amplitude envelope with data left ends the voice after the
    // whole block is written; a stream end stops it on the frame where its
    // ring is silent, and nothing is written after it.
    for (bool idle : {false, true})
    {
        SCOPED_TRACE(idle ? "idle envelope" : "stream end");
        // 40000 frames are far more than the two blocks played in the idle case, so the data
        // cannot be what ends the voice. The 600 frames of the other case run out while the
        // envelope is still active.
        KernelRig rig(idle ? 40000 : 600, 2);
        rig.open(4, true);
        VstSamplerVoice* v = rig.play(60, 3, 0);
        ASSERT_NE(v, nullptr);
        rig.render(v, kBlock);
        ASSERT_NE(v->state, 2);
        int blocks = 0;
        while (v->state != 2 && blocks < 100)
        {
            if (idle)
                v->ampEnvelope->state = MPEProcessor::kIdle;
            rig.render(v, kBlock);
            ++blocks;
        }
        EXPECT_EQ(v->accessor, nullptr);
        if (idle)
            EXPECT_EQ(blocks, 1);
        else
        {
            // Shows that the voice stopped by itself and not because the loop reached its limit.
            EXPECT_LT(blocks, 100);
            EXPECT_FALSE(v->ampEnvelope->isIdle());
            EXPECT_EQ(rig.left[kBlock - 1], 0.0f);
        }
    }
}

TEST(StereoKernels, StateVariableStage)
{
    VstSamplerVoice v(nullptr, nullptr);
    v.cutoffScale = 1.0f;
    const struct
    {
        float cutoff, resonance, f, d;
    } controls[] = {
        {0.5f, 0.25f, 0.5f, 0.75f}, {3.0f, 1.5f, 1.2f, 0.0f}, {-0.3f, -0.5f, 0.0f, 1.0f},
        {kNaN, 0.0f, kNaN, 1.0f},   {0.2f, kNaN, 0.2f, kNaN},
    };
    for (const auto& c : controls)
    {
        v.cutoff = c.cutoff;
        v.resonance = c.resonance;
        StateVariableStage::control<Policy>(v);
        // A value that is not a number differs from itself, so those cases need the isnan test
        // beside the plain comparison.
        EXPECT_TRUE(v.svfFrequency == c.f || (std::isnan(c.f) && std::isnan(v.svfFrequency))) << c.cutoff;
        EXPECT_TRUE(v.svfDamping == c.d || (std::isnan(c.d) && std::isnan(v.svfDamping))) << c.resonance;
    }

    // A constant input settles at low d u, notch u, band 0, high 0, on each
    // channel alone; f = 0 holds band and low.
    v.svfFrequency = 0.3f;
    v.svfDamping = 0.6f;
    // The state holds pairs with left at the even and right at the odd index: notch 0 and 1, high
    // 2 and 3, band 4 and 5, low 6 and 7. The output is read through the taps, which have to be
    // set by hand because this voice was not started by play().
    std::fill(v.svfState, v.svfState + 8, 0.0f);
    v.filterTap = &v.svfState[6];
    v.filterTap2 = &v.svfState[7];
    for (int n = 0; n < 4000; ++n)
    {
        StateVariableStage::process<0>(v, 0.5f);
        EXPECT_EQ(StateVariableStage::process<1>(v, 0.0f), 0.0f);
    }
    EXPECT_NEAR(v.svfState[6], 0.6f * 0.5f, 1e-5f);
    EXPECT_NEAR(v.svfState[0], 0.5f, 1e-5f);
    EXPECT_NEAR(v.svfState[4], 0.0f, 1e-5f);
    EXPECT_NEAR(v.svfState[2], 0.0f, 1e-5f);
    // With f at 0 nothing is added to band or low, but the notch still follows the new input.
    v.svfFrequency = 0.0f;
    const float band = v.svfState[4], low = v.svfState[6];
    EXPECT_EQ(StateVariableStage::process<0>(v, -0.9f), low);
    EXPECT_EQ(v.svfState[4], band);
    EXPECT_EQ(v.svfState[0], -0.9f - band);

    // Filter types choose both taps; a type outside 0..3 plays low-pass.
    const struct
    {
        int type, tap;
    } taps[] = {{0, 6}, {1, 2}, {2, 4}, {3, 0}, {7, 6}};
    for (const auto& t : taps)
    {
        KernelRig rig(4000, 2);
        rig.zone->filterType = t.type;
        rig.open();
        VstSamplerVoice* n = rig.play(60, 4, 0);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->filterTap, &n->svfState[t.tap]) << t.type;
        EXPECT_EQ(n->filterTap2, &n->svfState[t.tap + 1]) << t.type;
    }
}

TEST(StereoKernels, LadderStage)
{
    VstSamplerVoice v(nullptr, nullptr);
    v.cutoffScale = 1.0f;
    const struct
    {
        float cutoff, resonance, p, g, k;
    } cases[] = {
        {0.5f, 0.5f, 0.3f, 0.53846151f, 1.1187562f}, {1.0f, 0.0f, -0.4f, 1.0769231f, 0.0f},
        {4.0f, 0.1776f, -0.4f, 1.0769231f, 0.0f},    {0.0f, 0.875f, 1.0f, 0.0f, 3.9375f},
        {-1.0f, 2.0f, 1.0f, 0.0f, 3.9375f},
    };
    for (const auto& c : cases)
    {
        v.cutoff = c.cutoff;
        v.resonance = c.resonance;
        LadderStage::firstControl<Policy>(v);
        EXPECT_EQ(v.ladderPole, c.p) << c.cutoff << ", " << c.resonance;
        EXPECT_EQ(v.ladderGain, c.g) << c.cutoff << ", " << c.resonance;
        EXPECT_FLOAT_EQ(v.ladderFeedback, c.k) << c.cutoff << ", " << c.resonance;
    }
    v.cutoff = 1.0f;
    v.resonance = 0.18f;
    LadderStage::firstControl<Policy>(v);
    EXPECT_GT(v.ladderFeedback, 0.0f);
    // A control that is not a number passes the clamps and recomputes.
    v.cutoff = kNaN;
    // This goes through the ordinary refresh, which skips unchanged controls. A value that is not
    // a number compares unequal to the stored one, so the skip does not apply.
    LadderStage::control<Policy>(v);
    EXPECT_TRUE(std::isnan(v.ladderCutoff));
    EXPECT_TRUE(std::isnan(v.ladderPole));

    // A constant input settles at x / (1 + k) (x itself at r = 0) on the
    // left while the right stays silent; frame 0 subtracts k/3.
    for (float resonance : {0.0f, 0.5f})
    {
        VstSamplerVoice s(nullptr, nullptr);
        s.cutoffScale = 1.0f;
        s.cutoff = 0.5f;
        s.resonance = resonance;
        LadderStage::firstControl<Policy>(s);
        const float k = s.ladderFeedback;
        LadderStage::process<0>(s, 0.4f);
        EXPECT_EQ(s.ladderState[0][4], 0.4f - k * (1.0f / 3.0f));
        // The right channel beside it runs exactly as on its own.
        VstSamplerVoice alone(nullptr, nullptr);
        alone.cutoffScale = 1.0f;
        alone.cutoff = 0.5f;
        alone.resonance = resonance;
        LadderStage::firstControl<Policy>(alone);
        float y = 0;
        for (int n = 0; n < 5000; ++n)
        {
            y = LadderStage::process<0>(s, 0.4f);
            ASSERT_EQ(LadderStage::process<1>(s, -0.2f), LadderStage::process<1>(alone, -0.2f));
        }
        // At rest each pole passes its input at gain 1, so y = x - k * y. For resonance 0.5 this
        // is 0.4 / 2.11876 = 0.1888, well inside the feedback limit.
        EXPECT_NEAR(y, 0.4f / (1.0f + k), 1e-5f) << resonance;
    }
}

TEST(StereoKernels, MultiModeStage)
{
    const struct
    {
        float rate, cutoff, hz, filterHz;
    } cases[] = {
        {44100.0f, 1.0f, 18000.0f, 18000.0f}, {32000.0f, 1.0f, 18000.0f, 13120.0f}, {44100.0f, 0.5f, 2250.0f, 2250.0f},
        {44100.0f, 0.0f, 0.0f, 0.0f},         {44100.0f, -0.5f, -2250.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, c " << c.cutoff);
        VstSamplerVoice v(nullptr, nullptr);
        v.filter.setSampleRate(c.rate, 1.0f / c.rate);
        v.cutoffScale = 1.0f;
        v.cutoff = c.cutoff;
        v.resonance = 0.9f;
        v.resonanceMod = 0.3f;
        MultiModeStage::firstControl<Policy>(v);
        MultiModeFilter expected;
        expected.setSampleRate(c.rate, 1.0f / c.rate);
        expected.setCutoff(c.filterHz);
        EXPECT_EQ(v.multiModeCutoff, c.hz);
        EXPECT_EQ(v.filter.targetCoefficient, expected.targetCoefficient);
        // Resonance 0.9 plus modulation 0.3 makes 1.2, which is limited to 1.
        EXPECT_EQ(v.filter.resonance, 1.0f);
        // No smoothing: the working coefficient is the target at once.
        EXPECT_EQ(v.filter.coefficient, v.filter.targetCoefficient);
        v.cutoffMod = 0.1f;
        MultiModeStage::control<Policy>(v);
        EXPECT_EQ(v.filter.coefficient, v.filter.targetCoefficient);
    }

    // A voice keeps its kind and mode after the zone's filter type changes.
    KernelRig rig(4000, 2);
    setKind(rig.zone, 3);
    rig.zone->filterType = 2;
    addRows(rig.zone, 3);
    rig.open();
    VstSamplerVoice* v = rig.play(60, 6, 3);
    ASSERT_NE(v, nullptr);
    const int32_t choice = v->kernelChoice;
    EXPECT_EQ(choice, kernelTableRow(6) * kKernelColumns + 3);
    rig.render(v, kBlock);
    rig.zone->filterType = 0;
    rig.zone->filterVendor = 0;
    // The zone's flags are brought in line with its new settings, so a voice that looked its
    // kernel up again at the next render would be caught by the checks below.
    rig.zone->updateFeatureFlags();
    rig.render(v, kBlock);
    EXPECT_EQ(v->kernelChoice, choice);
    EXPECT_EQ(v->filter.mode, MultiModeFilter::kBandPass);
}

// The value each filter kind refreshes.
float refreshed(const VstSamplerVoice& v, int kind)
{
    return kind == 1 ? v.svfFrequency : kind == 2 ? v.ladderCutoff : v.multiModeCutoff;
}

TEST(StereoKernels, RefreshCadenceAndSeparateChannels)
{
    // In 16-frame calls the first refresh falls on frame 0 of the third
    // (voice frame 32), the next on frame 1 of the fifth (frame 65).
    for (int kind = 1; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        KernelRig rig(4000, 2);
        setKind(rig.zone, kind);
        // Starting at 0.3 and shrinking, the cutoff stays inside the clamps of all three filters.
        // Each refresh therefore gives a new value, which the ladder's skip for unchanged controls
        // would otherwise hide.
        rig.zone->cutoff = 0.3f;
        rig.open();
        VstSamplerVoice* v = rig.play(60, kLayouts[kind], 0);
        ASSERT_NE(v, nullptr);
        const struct
        {
            int frames;
            bool changes;
        } steps[] = {{16, false}, {16, false}, {1, true}, {15, false}, {16, false}, {1, false}, {1, true}};
        float last = -1.0f;
        for (const auto& s : steps)
        {
            v->cutoff *= 0.9f;
            const float before = refreshed(*v, kind);
            rig.render(v, s.frames);
            // The first call is left out, because its set-up computes the coefficients on top of
            // the normal cadence.
            if (last >= 0.0f)
            {
                EXPECT_EQ(refreshed(*v, kind) != before, s.changes) << s.frames;
            }
            last = refreshed(*v, kind);
        }
    }

    // Identical inputs give identical outputs; a silent right input beside
    // a loud left one gives exactly the right output of a silent zone (the
    // anti-denormal offset and the ladder's start-up feedback alone).
    const KernelRig::SampleOf inputs[3] = {
        [](int64_t f, int) { return int16_t((f * 37) % 20000 - 10000); },
        [](int64_t f, int c) { return int16_t(c == 0 ? (f * 37) % 20000 - 10000 : 0); },
        [](int64_t, int) { return int16_t(0); },
    };
    for (int kind = 0; kind < 4; ++kind)
    {
        std::vector<float> outputs[3][2];
        for (int input = 0; input < 3; ++input)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", input " << input);
            KernelRig rig(4000, 2, inputs[input]);
            setKind(rig.zone, kind);
            rig.zone->resonance = 0.8f;
            // Inputs 1 and 2 have to share all settings, since their right channels are compared
            // bit for bit. Input 0 is compared only with itself and can use fatness.
            rig.zone->setFatness(input == 0 ? 0.3f : 0.0f);
            rig.open();
            VstSamplerVoice* v = rig.play(60, kLayouts[kind], 0);
            ASSERT_NE(v, nullptr);
            for (int b = 0; b < 4; ++b)
            {
                rig.render(v, kBlock);
                ASSERT_EQ(v->baseGainLeft, v->baseGainRight);
                outputs[input][0].insert(outputs[input][0].end(), rig.left.begin(), rig.left.end());
                outputs[input][1].insert(outputs[input][1].end(), rig.right.begin(), rig.right.end());
            }
        }
        SCOPED_TRACE(kind);
        double energy = 0;
        for (float x : outputs[1][0])
            energy += std::fabs(x);
        EXPECT_GT(energy, 1.0);
        EXPECT_EQ(outputs[0][0], outputs[0][1]);
        // The right channel has the same silent input in both runs, so any leak from the loud left
        // one would show here. The next check makes sure that the left channels did differ.
        EXPECT_EQ(outputs[1][1], outputs[2][1]);
        EXPECT_NE(outputs[1][0], outputs[2][0]);
    }
}

TEST(StereoKernels, SixtyFourVoicesOfEveryKindAllocateNothing)
{
    // Without the counting allocator in place, a count of 0 would prove nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    for (int kind = 0; kind < 4; ++kind)
    {
        SCOPED_TRACE(kind);
        KernelRig rig(44100 + 4096, 2);
        setKind(rig.zone, kind);
        // noteOn() picks the layout from the zone, not from an argument, so the filter has to be
        // switched off here for the plain kernel to be chosen.
        if (kind == 0)
        {
            rig.zone->filterActive = false;
            rig.zone->zoneFlags |= VstSampleParameters::kFilterBypass;
        }
        rig.zone->setRow(0, 1, 0.0f, 3, 0.0f, 1);   // LFO 1 x Velocity -> Cutoff
        rig.zone->setRow(1, 17, 0.0f, 5, 0.0f, 4);  // Noise x Mod. Wheel -> Pan
        rig.zone->setRow(2, 12, 0.0f, 3, 0.0f, 2);  // DCF Envelope x Velocity -> Resonance
        rig.zone->zoneFlags |= VstSampleParameters::kNoTranspose;
        rig.zone->updateFeatureFlags();
        rig.open(128, true);
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        ASSERT_NE(rig.zone->getVoiceGroup(), nullptr);
        // The group limit has to admit all 64 keys from 30 to 93; a lower one would leave fewer
        // voices to measure.
        rig.zone->getVoiceGroup()->maxVoices = 64;
        for (int key = 30; key < 94; ++key)
            rig.voices->noteOn(0, int16_t(key), 100, 0);
        ASSERT_EQ(rig.voices->activeCount, 64);
        for (Voice* voice = rig.voices->activeHead; voice != nullptr; voice = voice->next)
            ASSERT_EQ(static_cast<VstSamplerVoice*>(voice)->kernelChoice,
                      kernelTableRow(kLayouts[kind]) * kKernelColumns + 3);
        // One block is rendered before counting starts, which keeps the voices' first-block set-up
        // out of the measured part.
        rig.voices->render(nullptr, outputs, kBlock);
        orvtest::AllocationCounter counter;
        for (int b = 0; b < 44100 / kBlock; ++b)
            rig.voices->render(nullptr, outputs, kBlock);
        EXPECT_EQ(counter.stop(), 0u);
        // All voices are still playing, so the count covers the full load for the whole second.
        EXPECT_EQ(rig.voices->activeCount, 64);
    }
}

}  // namespace
