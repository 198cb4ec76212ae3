// The envelope player: segment timing (zero-length segments, tempo sync,
// scales), the loop before the sustain point, releases, the hand-over of a
// running envelope and the time left after a fast release.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/modulation/mpeprocessor.h"
#include "engine/tests/presets/recordedelements.h"
#include "testsupport/allocationcounter.h"

namespace
{

// 12800 Hz x 10 s per unit: a duration of 2^-9 is exactly 250 samples.
constexpr double kRate = 12800;
constexpr double kQuarterThousand = 1.0 / 512;

// 0 -> (instant) 1.0 -> (250 samples, straight) 0.5 sustain -> 0.
MultiPointEnvelope rampEnvelope(int32_t mode)
{
    // Only points and mode are set here, so the point count, the sustain index and the loop bounds
    // stay at the defaults of MultiPointEnvelope; the tests that loop in a chosen place set the
    // bounds themselves.
    MultiPointEnvelope envelope;
    // Each entry is duration, level, delta, bend, and a point's duration is the time from it to
    // the next point. So point 0 jumps at once to point 1, point 1 takes 250 samples to reach 0.5,
    // and point 2, the sustain point, holds the 250 samples of the release.
    envelope.points[0] = {0, 0, 0, 0};
    envelope.points[1] = {kQuarterThousand, 1.0, 0, 0};
    envelope.points[2] = {kQuarterThousand, 0.5, 0, 0};
    envelope.points[3] = {0, 0, 0, 0};
    envelope.mode = mode;
    // The deltas were given as 0 above; normalize() fills them in from the levels, so a test that
    // changes a level must call it again.
    envelope.normalize();
    return envelope;
}

std::vector<float> render(MPEProcessor& processor, int32_t frames)
{
    // -9 lies outside the envelope's range of -1..1, so a sample that renderBlock leaves unwritten
    // cannot pass for a level or for the silence after the end.
    std::vector<float> out(size_t(frames), -9.0f);
    processor.renderBlock(out.data(), frames);
    return out;
}

// The first sample at which the envelope holds its sustain level.
int32_t sustainStart(const std::vector<float>& values)
{
    // The exact comparison works because 0.5 has an exact float form and the ramp stays above it
    // until its end: the last ramp sample is 1 - 0.5 x 249 / 250 = 0.502.
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == 0.5f)
            return int32_t(i);
    // -1 means the level never came up, which equals none of the expected positions.
    return -1;
}

TEST(MPEProcessor, ZeroLengthSegmentIsSkippedWithinTheBlock)
{
    MPEProcessor processor(44100);
    // A null envelope selects the built-in default one, which is what this test plays.
    processor.setEnvelope(nullptr);
    processor.trigger(0);
    const std::vector<float> out = render(processor, 8);
    // The default envelope's instant rise: full level from the first sample.
    for (float value : out)
        EXPECT_EQ(value, 1.0f);
    // Index 1 shows that the walk has left the empty segment 0, and the running state that it is
    // inside segment 1, not yet holding the sustain.
    EXPECT_EQ(processor.index, 1);
    EXPECT_EQ(processor.state, MPEProcessor::kRunning);
}

// Finds the sample at which the 250-sample decay reaches the sustain. With sync the length is
// multiplied by 120 / tempo: 60 gives 500 samples and 240 gives 125. A tempo of 0 leaves the
// length unscaled instead of dividing by it, and without the sync bit the tempo has no effect.
TEST(MPEProcessor, SyncedSegmentsFollowTheTempoAndIgnoreTheTripletBit)
{
    struct Case
    {
        int32_t mode;
        double tempo;
        int32_t sustainAt;
    };
    const Case cases[] = {
        {0, 60, 250},
        {MultiPointEnvelope::kSync, 60, 500},
        {MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet, 60, 500},
        {MultiPointEnvelope::kSync, 0, 250},
        {MultiPointEnvelope::kSync, 240, 125},
    };
    for (const Case& c : cases)
    {
        const MultiPointEnvelope envelope = rampEnvelope(c.mode);
        MPEProcessor processor(kRate);
        processor.setEnvelope(&envelope);
        processor.tempo = c.tempo;
        processor.trigger(0);
        const std::vector<float> out = render(processor, 1000);
        EXPECT_EQ(sustainStart(out), c.sustainAt) << c.mode << " at " << c.tempo;
        EXPECT_EQ(out[0], 1.0f);
        EXPECT_EQ(processor.state, MPEProcessor::kSustaining);
    }
}

// With the loop from point 1 to point 2, only the 250-sample decay repeats, so 1000 samples hold
// four passes and each sample must equal the one 250 later.
TEST(MPEProcessor, LoopRepeatsSegmentOneUntilReleased)
{
    MultiPointEnvelope envelope = rampEnvelope(MultiPointEnvelope::kLoop);
    envelope.loopStart = 1;
    envelope.loopEnd = 2;
    MPEProcessor processor(kRate);
    processor.setEnvelope(&envelope);
    processor.trigger(0);
    const std::vector<float> out = render(processor, 1000);
    for (size_t i = 0; i < 750; ++i)
        ASSERT_EQ(out[i], out[i + 250]) << i;
    // The wrap lands on the start level: sample 249 is 0.502 and sample 250 is 1.0 again, so the
    // loop's end level of 0.5 is not held for a sample.
    EXPECT_EQ(out[250], 1.0f);
    EXPECT_LT(out[249], 0.51f);
    EXPECT_EQ(processor.state, MPEProcessor::kRunning);
    EXPECT_TRUE(processor.looping);

    // 100 samples into the fifth pass the level is 1 - 0.5 x 100 / 250 = 0.8. The release has to
    // start from there and not from the sustain level, or the output would jump.
    render(processor, 100);
    const double level = processor.currentLevel;
    processor.release(false);
    const std::vector<float> released = render(processor, 300);
    EXPECT_NEAR(released[0], level, 1e-6);
    // From 0.8 the release falls to 0 over the 250 samples of point 2, so it is near 0.48 here and
    // over before sample 299.
    EXPECT_LT(released[100], released[0]);
    EXPECT_EQ(released[299], 0.0f);
    EXPECT_TRUE(processor.isIdle());
}

namespace
{

// Renders frames values in blocks of block values (the last one shorter).
std::vector<float> renderInBlocks(MPEProcessor& processor, int32_t frames, int32_t block)
{
    // The processor keeps its place between the calls, so the joined parts can be compared with a
    // single long render. The block size must be above 0, or the loop would not advance.
    std::vector<float> out;
    for (int32_t done = 0; done < frames; done += block)
    {
        const std::vector<float> part = render(processor, std::min(block, frames - done));
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace

TEST(MPEProcessor, BlocksOfAnySizeGiveTheValuesOfOneBlock)
{
    // Curved and straight segments of fractional lengths, played straight
    // through or with the loop, released inside a curved one: the running
    // sums go on from block to block, so every value is the one a single
    // block gives, to the bit.
    MultiPointEnvelope envelope;
    envelope.pointCount = 5;
    // At 44100 Hz a unit is 441000 samples, so the segments last 5424.3, 3131.1, 4277.7 and 8820
    // samples. The fractions make the segment ends fall between samples.
    envelope.points[0] = {0.0123, 0, 0, 0.3};
    envelope.points[1] = {0.0071, 1.0, 0, 0};
    envelope.points[2] = {0.0097, 0.6, 0, -0.7};
    envelope.points[3] = {0.02, 0.45, 0, 0.4};
    envelope.points[4] = {0, 0, 0, 0};
    envelope.sustainIndex = 3;
    envelope.loopStart = 1;
    envelope.loopEnd = 3;
    constexpr int32_t kReleased = 9000;
    // Both released in the curved third segment, the loop in its second
    // pass.
    const struct
    {
        // The third segment runs from about 8555 to 12833, so 11000 lies inside it. A loop pass
        // lasts 3131.1 + 4277.7 = 7408.8 samples, and 11000 + 7408.8 rounded up is 18409, the same
        // spot one pass later.
        int32_t mode, held;
    } cases[] = {{0, 11000}, {MultiPointEnvelope::kLoop, 18409}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        envelope.mode = c.mode;
        envelope.normalize();
        MPEProcessor whole(44100);
        whole.setEnvelope(&envelope);
        whole.trigger(0);
        const std::vector<float> held = render(whole, c.held);
        whole.release(false);
        const std::vector<float> released = render(whole, kReleased);
        // Two equal neighbours would mean a held level, and the release would then not start
        // inside a moving segment as the case needs.
        ASSERT_NE(held[size_t(c.held) - 1], held[size_t(c.held) - 2]) << "released inside a segment";
        ASSERT_EQ(released[size_t(kReleased) - 1], 0.0f);
        for (int32_t block : {1, 7, 64, 1000, 4096})
        {
            SCOPED_TRACE(block);
            MPEProcessor processor(44100);
            processor.setEnvelope(&envelope);
            processor.trigger(0);
            // The comparison covers the length and each value exactly; a tolerance would hide a
            // sum that is restarted or rounded at a block border.
            EXPECT_TRUE(renderInBlocks(processor, c.held, block) == held);
            processor.release(false);
            EXPECT_TRUE(renderInBlocks(processor, kReleased, block) == released);
        }
    }
}

TEST(MPEProcessor, LongSegmentsStayOnTheirFormulaInBlocksOfAnySize)
{
    // At 48 kHz: a 0.5 s curved attack, a 10 s decay to the sustain level
    // (curved or straight), then the sustain. Every value is held against
    // the segment's formula at its sample, t samples into a segment of
    // length n from level L by delta D with bend b:
    //   L + |b| D T[trunc(t / n 4096)] + (1 - |b|) t D / n.
    constexpr double kRate48k = 48000;
    constexpr int32_t kAttack = 24000;
    constexpr int32_t kDecay = 480000;
    constexpr int32_t kFrames = kAttack + kDecay + 24000;
    for (const double decayBend : {-0.6, 0.0, 0.35})
    {
        SCOPED_TRACE(decayBend);
        MultiPointEnvelope envelope;
        envelope.pointCount = 4;
        // A unit is 480000 samples at this rate, so 0.05 gives the 24000 of kAttack and 1.0 the
        // 480000 of kDecay. The two constants must change together with these durations.
        envelope.points[0] = {0.05, 0.0, 0, 0.3};
        envelope.points[1] = {1.0, 1.0, 0, decayBend};
        envelope.points[2] = {0.0005, 0.4, 0, 0};
        envelope.points[3] = {0, 0, 0, 0};
        envelope.sustainIndex = 2;
        envelope.normalize();

        // Prefilled with the sustain level, so the 24000 samples after the decay need no segment
        // of their own.
        std::vector<double> formula(size_t(kFrames), 0.4);
        // A segment lasts rate x 10 s x its duration samples.
        const auto fillSegment = [&](int32_t start, int32_t count, const EnvelopePoint& point)
        {
            const double n = kRate48k * 10.0 * point.duration;
            // A failed ASSERT_EQ leaves only this lambda, not the test; the values of that segment
            // then keep the prefilled 0.4.
            ASSERT_EQ(int32_t(n), count);
            const float* table =
                point.bend >= 0 ? MultiPointEnvelope::bendUpTable() : MultiPointEnvelope::bendDownTable();
            // The sign of the bend has already chosen the table, so only its size weighs the curve
            // against the straight line.
            const double amount = std::fabs(point.bend);
            for (int32_t t = 0; t < count; ++t)
            {
                // t stays below n, so the entry stays below the table size. Halfway through the
                // attack, t = 12000 of 24000 gives entry 2048, and the level is 0.3 x T[2048] +
                // 0.7 x 0.5.
                const int32_t entry = int32_t(double(t) / n * MultiPointEnvelope::kBendTableSize);
                formula[size_t(start + t)] =
                    point.level + amount * point.delta * table[entry] + (1 - amount) * t * point.delta / n;
            }
        };
        fillSegment(0, kAttack, envelope.points[0]);
        fillSegment(kAttack, kDecay, envelope.points[1]);

        std::vector<std::vector<float>> renders;
        for (const int32_t block : {1, 64, 512, 4096})
        {
            SCOPED_TRACE(block);
            MPEProcessor processor(kRate48k);
            processor.setEnvelope(&envelope);
            processor.trigger(0);
            renders.push_back(renderInBlocks(processor, kFrames, block));
            double worst = 0;
            int32_t at = -1;
            for (int32_t i = 0; i < kFrames; ++i)
            {
                const double error = std::fabs(double(renders.back()[size_t(i)]) - formula[size_t(i)]);
                if (error > worst)
                {
                    worst = error;
                    at = i;
                }
            }
            // Over the 480000 samples of the decay this leaves about 4e-12 per sample for an error
            // that always goes the same way, so a sum that drifts with the length of the segment
            // fails here.
            EXPECT_LE(worst, 2e-6) << "at sample " << at;
        }
        // The first render uses blocks of one sample, the form with the most block borders, and
        // the others must match it to the bit.
        for (size_t k = 1; k < renders.size(); ++k)
            EXPECT_TRUE(renders[k] == renders[0]) << k;
    }
}

// Both segment 0 and the loop have no length, so a walk that kept jumping back would never use up
// a sample and renderBlock would not return. Coming back at all is the main check; the player must
// also hold one level and stay active.
TEST(MPEProcessor, LoopOfEmptySegmentsHoldsInsteadOfSpinning)
{
    MultiPointEnvelope envelope = rampEnvelope(MultiPointEnvelope::kLoop);
    envelope.points[1].duration = 0;
    envelope.loopStart = 1;
    envelope.loopEnd = 2;
    MPEProcessor processor(kRate);
    processor.setEnvelope(&envelope);
    processor.trigger(0);
    const std::vector<float> out = render(processor, 64);
    EXPECT_EQ(out[63], out[0]);
    EXPECT_FALSE(processor.isIdle());
}

// No sample has been rendered at the release, so there is no running level to start from and the
// sustain point's 0.5 is taken. Its 250 samples then run as usual: 0.25 at sample 125 and 0 from
// sample 250.
TEST(MPEProcessor, ReleaseBeforeTheFirstBlockStartsFromTheSustainLevel)
{
    const MultiPointEnvelope envelope = rampEnvelope(0);
    MPEProcessor processor(kRate);
    processor.setEnvelope(&envelope);
    processor.trigger(0);
    processor.release(false);
    const std::vector<float> out = render(processor, 300);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[125], 0.25f);
    EXPECT_EQ(out[299], 0.0f);
    EXPECT_TRUE(processor.isIdle());
}

TEST(MPEProcessor, FastReleaseFadesToZeroInTenMilliseconds)
{
    const MultiPointEnvelope envelope = rampEnvelope(0);
    MPEProcessor processor(kRate);
    processor.setEnvelope(&envelope);
    processor.trigger(0);
    // 300 samples take the envelope past its 250-sample decay, so the fade starts from the sustain
    // level.
    render(processor, 300);
    processor.release(true);
    // 0.001 units at 128000 samples per unit: 128 samples.
    std::vector<float> out = render(processor, 200);
    // The fade replaces the 250 samples of the sustain point: halfway through its 128 samples the
    // level is 0.25, where the normal release would still be near 0.37.
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[64], 0.25f);
    EXPECT_EQ(out[130], 0.0f);
    EXPECT_TRUE(processor.isIdle());
}

// getLevel() gives a time in seconds here, not a level: the last point's duration x 10 s x the
// release scale, so 0.3 x 10 x 0.5 = 1.5. A zero or tiny product comes back as 0.001.
TEST(MPEProcessor, TimeLeftAfterAFastReleaseCountsTheLastPoint)
{
    struct Case
    {
        double lastDuration;
        float releaseScale;
        double expected;
    };
    const Case cases[] = {{0.3, 0.5f, 1.5}, {0.3, 1.0f, 3.0}, {0, 1.0f, 0.001}, {0.3, 1e-8f, 0.001}};
    for (const Case& c : cases)
    {
        MultiPointEnvelope envelope = rampEnvelope(0);
        envelope.points[3].duration = c.lastDuration;
        MPEProcessor processor(kRate);
        processor.setEnvelope(&envelope);
        processor.setModulationScale(c.releaseScale);
        processor.trigger(0);
        processor.release(true);
        EXPECT_DOUBLE_EQ(processor.getLevel(), c.expected) << c.lastDuration;
    }
}

TEST(MPEProcessor, ScalesWrapNegativeValuesAndShortenSegments)
{
    const MultiPointEnvelope envelope = rampEnvelope(0);
    MPEProcessor processor(kRate);
    processor.setEnvelope(&envelope);
    // A negative value v becomes 1 + v: -0.5 gives 0.5 and -0.75 gives 0.25. The second case tells
    // this wrap from a plain change of sign.
    processor.setModulationOffset(-0.5f);
    EXPECT_EQ(processor.attackScale, 0.5f);
    processor.setModulationScale(-0.75f);
    EXPECT_EQ(processor.releaseScale, 0.25f);
    processor.trigger(0);
    render(processor, 300);
    processor.release(false);
    // The release segment carries the scale twice: 250 / 16 = 15.625
    // samples, of which 15 are written.
    const std::vector<float> out = render(processor, 32);
    EXPECT_GT(out[14], 0.0f);
    // Zero and not the -9 of the prefilled buffer: the rest of the block is cleared once the
    // envelope ends.
    EXPECT_EQ(out[15], 0.0f);
}

// Asks for the level at a sample count without trigger() or a render: 1 - 0.5 x 125 / 250 = 0.75.
// The call is no pure query, since it moves the state: past the 250 samples it leaves the player
// sustaining.
TEST(MPEProcessor, LevelAtJumpsIntoTheEnvelope)
{
    const MultiPointEnvelope envelope = rampEnvelope(0);
    MPEProcessor processor(kRate);
    processor.setEnvelope(&envelope);
    EXPECT_DOUBLE_EQ(processor.levelAt(125), 0.75);
    EXPECT_EQ(processor.position, 0);
    EXPECT_DOUBLE_EQ(processor.levelAt(600), 0.5);
    EXPECT_EQ(processor.state, MPEProcessor::kSustaining);
}

TEST(MPEProcessor, CopiedStateContinuesAndIgnoresTheNextTrigger)
{
    const MultiPointEnvelope envelope = rampEnvelope(0);
    MPEProcessor first(kRate);
    first.setEnvelope(&envelope);
    first.trigger(0);
    render(first, 100);
    // Built with another rate and no envelope, so the matching output shows that copyState()
    // brings over what the timing needs; at 44100 Hz the decay would last about 861 samples.
    MPEProcessor second(44100);
    second.copyState(&first);
    second.trigger(0);
    // Samples 100 to 149 lie inside the decay, where each value differs from the last, so a
    // restart by the trigger or a wrong position would show.
    EXPECT_EQ(render(second, 50), render(first, 50));
    second.release(false);
    EXPECT_FALSE(second.handOver);
}

// Each block must end: the segment walk advances or stops whatever the
// tempo, the block size and the rounding of the segment lengths.
TEST(MPEProcessor, SyncedLoopsRenderEveryBlockToItsEndAtAnyTempo)
{
    struct Shape
    {
        const char* name;
        std::vector<double> durations;  // in units of 10 s, one per point
        int32_t sustain;
        int16_t loopStart, loopEnd;
        double bend;
    };
    // The last shape goes below one sample for a whole pass: its loop of 0.000003 + 0.000007 units
    // is 4.41 samples at 44100 Hz, and at 999.9 BPM about 0.53. The walk must then wrap more than
    // once between two samples.
    const Shape shapes[] = {
        {"5/50/5 ms, loop 1..2", {0.0005, 0.005, 0.0005, 0}, 3, 1, 2, 0},
        {"5/50/5 ms, loop 1..2, bent", {0.0005, 0.005, 0.0005, 0}, 3, 1, 2, 0.7},
        {"5/50/5 ms, loop 0..2", {0.0005, 0.005, 0.0005, 0}, 2, 0, 2, 0},
        {"short points, loop 1..3", {0.0001, 0.00013, 0.00007, 0.0003, 0}, 4, 1, 3, -0.4},
        {"sub-sample points", {0.00001, 0.000003, 0.000007, 0.0005, 0}, 3, 1, 3, 0},
    };
    // The factor 120 / tempo is exact for 60, 120 and 240 and a rounded fraction for the others,
    // so segment ends fall both on and between samples.
    const double tempos[] = {97, 60, 120, 133.7, 97.0001, 31.3, 240, 999.9};
    const double rates[] = {44100, 48000, 96000};
    const int32_t blocks[] = {64, 441, 512};
    for (const Shape& shape : shapes)
        for (const double tempo : tempos)
            for (const double rate : rates)
                for (const int32_t block : blocks)
                {
                    SCOPED_TRACE(::testing::Message()
                                 << shape.name << " at " << tempo << " BPM, " << rate << " Hz, " << block << " frames");
                    MultiPointEnvelope envelope;
                    envelope.pointCount = int32_t(shape.durations.size());
                    // The levels alternate between 0.4 and 1.0, and the last point gets one of
                    // them too, not 0. The silence checked at the end therefore does not come from
                    // that point's given level.
                    for (int32_t i = 0; i < envelope.pointCount; ++i)
                        envelope.points[i] = {shape.durations[size_t(i)], i % 2 ? 1.0 : 0.4, 0, shape.bend};
                    envelope.sustainIndex = shape.sustain;
                    envelope.loopStart = shape.loopStart;
                    envelope.loopEnd = shape.loopEnd;
                    envelope.mode = MultiPointEnvelope::kSync | MultiPointEnvelope::kLoop;
                    envelope.normalize();
                    MPEProcessor processor(rate);
                    processor.setEnvelope(&envelope);
                    processor.tempo = tempo;
                    processor.trigger(0);
                    std::vector<float> out(static_cast<size_t>(block));
                    // Two seconds of looping, then the release to the end.
                    for (int32_t n = 0; n < int32_t(2 * rate) / block; ++n)
                    {
                        processor.renderBlock(out.data(), block);
                        ASSERT_TRUE(std::isfinite(out[size_t(block) - 1]));
                    }
                    // The loop has to keep the envelope alive however many passes fit into the two
                    // seconds.
                    EXPECT_FALSE(processor.isIdle());
                    processor.release(false);
                    // The limit turns a release that never ends into a failure instead of a hang.
                    // The longest one, 0.0005 units at 96000 Hz and 31.3 BPM, takes about 1840
                    // samples, or 29 blocks of 64.
                    for (int32_t n = 0; n < 100 && !processor.isIdle(); ++n)
                        processor.renderBlock(out.data(), block);
                    EXPECT_TRUE(processor.isIdle());
                    // An idle player reports false, which tells a caller that there is nothing
                    // left to play.
                    EXPECT_FALSE(processor.renderBlock(out.data(), block));
                    EXPECT_EQ(out[size_t(block) - 1], 0.0f);
                }
}

// Whatever a preset holds, the points the player reads are finite and
// within their ranges, and the envelope renders finite levels in -1..1.
TEST(MPEProcessor, PresetNumbersOutsideTheirRangesPlayFiniteLevels)
{
    for (const char* bad : {"nan", "inf", "-inf", "1e10", "-1e10"})
    {
        SCOPED_TRACE(bad);
        // The bad text reaches a duration, a level and a bend, at points before, at and after the
        // sustain, so the loop and the release both run over restored values.
        const std::vector<orvtest::RecordedElement> elements = {
            {"MpPoint", {{"duration", "0"}, {"level", bad}, {"bend", bad}}},
            {"MpPoint", {{"duration", bad}, {"level", "1"}, {"bend", bad}}},
            {"Sustain", {{"duration", "0.001"}, {"level", bad}}},
            {"MpPoint", {{"duration", bad}, {"level", "0"}}},
            {"Params", {{"mode", "syncloop"}, {"loopS", "1"}, {"loopE", "2"}}},
        };
        MultiPointEnvelope envelope;
        orvtest::restoreAll(envelope, elements);
        envelope.normalize();
        for (int32_t i = 0; i < envelope.pointCount; ++i)
        {
            const EnvelopePoint& point = envelope.points[i];
            // A NaN fails both comparisons, so these range checks reject it as well as the
            // infinities.
            EXPECT_TRUE(point.duration >= 0 && point.duration <= MultiPointEnvelope::kMaximumDuration) << i;
            EXPECT_TRUE(point.level >= -1 && point.level <= 1) << i;
            EXPECT_TRUE(point.bend >= -1 && point.bend <= 1) << i;
            // The delta is derived from neighbouring levels, and a difference of two infinities
            // would be NaN even if each level were limited afterwards.
            EXPECT_TRUE(std::isfinite(point.delta)) << i;
        }
        MPEProcessor processor(44100);
        processor.setEnvelope(&envelope);
        processor.tempo = 97;
        processor.trigger(0);
        std::vector<float> out(512);
        for (int32_t n = 0; n < 200; ++n)
        {
            // The first 100 blocks play the synced loop and the rest the release, so both paths
            // meet the repaired numbers.
            if (n == 100)
                processor.release(false);
            processor.renderBlock(out.data(), 512);
            for (float value : out)
                ASSERT_TRUE(value >= -1 && value <= 1) << value << " in block " << n;
        }
    }
}

TEST(MPEProcessor, RenderingAllocatesNothing)
{
    // Stops the test if the counter is not in place, since a count of 0 would then prove nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    MultiPointEnvelope envelope = rampEnvelope(MultiPointEnvelope::kLoop);
    // The bend takes the rendering through the curve table as well as the loop.
    envelope.points[1].bend = 0.5;
    MPEProcessor processor(kRate);
    processor.setEnvelope(&envelope);
    // A plain array, and not the render() helper, whose vector would itself allocate. The envelope
    // and the processor are also set up before the counter starts.
    float buffer[256];
    orvtest::AllocationCounter counter;
    processor.trigger(0);
    // 256 samples are more than the 250 of one segment, so each of the two blocks also crosses a
    // segment's end.
    processor.renderBlock(buffer, 256);
    processor.release(false);
    processor.renderBlock(buffer, 256);
    EXPECT_EQ(counter.stop(), 0u);
}

}  // namespace
