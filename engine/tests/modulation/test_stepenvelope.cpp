// The step envelope and its player: timing in sync and free mode, output
// polarity and slew, setter limits, the binary record (oversized, negative
// and hostile timing values) and the preset element round trip.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "engine/modulation/stepenvelopeprocessor.h"
#include "engine/tests/presets/recordedelements.h"
#include "plugin/streams/vstmemorystream.h"
#include "testsupport/allocationcounter.h"

namespace
{

void writeRecord(VstMemoryStream& stream, int32_t mode, int32_t denominator, double frequency, int32_t count)
{
    stream.writeInt32(1);
    stream.writeInt32(mode);
    stream.writeInt32(denominator);
    stream.writeInt64(std::bit_cast<int64_t>(frequency));
    stream.writeInt32(count);
    for (int32_t i = 0; i < count; ++i)
        stream.writeInt64(std::bit_cast<int64_t>(double(i % 2)));
    stream.writeInt32(-1);
}

TEST(StepEnvelope, TimingFollowsTempoOrFrequency)
{
    struct Case
    {
        int32_t mode;
        int32_t denominator;
        double frequency;
        double tempo;
        double cycle;
        int32_t step;
    };
    // With sync, 16 sixteenths at 120 BPM last four beats, 2 s or 88200 samples, and triplets take
    // two thirds of that. Without sync the results fit a rate of 0.01 + 29.99 * frequency Hz: 0
    // gives 100 s, 4410000 samples, and 1 gives 30 Hz, 1470 samples. A tempo of 0 ends at the same
    // 100 s. Step lengths drop the fraction: 5512.5 becomes 5512 and 91.875 becomes 91.
    const Case cases[] = {
        {StepEnvelope::kSync, 16, 0, 120, 88200, 5512},
        {StepEnvelope::kSync | StepEnvelope::kTriplet, 16, 0, 120, 58800, 3675},
        {StepEnvelope::kSync, 4, 0, 0, 4410000, 275625},
        {0, 16, 0, 120, 4410000, 275625},
        {0, 16, 1, 120, 1470, 91},
    };
    for (const Case& c : cases)
    {
        StepEnvelope pattern(16, c.mode);
        pattern.denominator = c.denominator;
        pattern.frequency = c.frequency;
        const StepEnvelopeProcessor player(&pattern, 44100, c.tempo);
        EXPECT_NEAR(player.cycleLength, c.cycle, 1e-6) << c.mode << " " << c.frequency;
        EXPECT_EQ(player.stepLength, c.step) << c.mode << " " << c.frequency;
    }
}

TEST(StepEnvelope, PolarityDecidesTheOutputOfMidLevelSteps)
{
    for (const int32_t mode : {0, int32_t(StepEnvelope::kUnipolar)})
    {
        const StepEnvelope pattern(16, mode | StepEnvelope::kSync);
        StepEnvelopeProcessor player(&pattern, 44100, 120);
        std::vector<float> out(6000, -9.0f);
        player.renderBlock(out.data(), 6000);
        // A step at 0.5 goes out unchanged when unipolar and as 2 * 0.5 - 1 = 0 when bipolar. The
        // first sample already has that value, so playback starts without a slew.
        const float expected = mode ? 0.5f : 0.0f;
        EXPECT_EQ(out[0], expected);
        EXPECT_EQ(out[5999], expected);
        EXPECT_EQ(player.position, 6000);
    }
}

TEST(StepEnvelope, BipolarJumpArrivesAfterFiveMilliseconds)
{
    StepEnvelope pattern(2, StepEnvelope::kSync);
    pattern.denominator = 4;
    pattern.steps[0] = 0;
    pattern.steps[1] = 1;
    StepEnvelopeProcessor player(&pattern, 44100, 120);
    ASSERT_EQ(player.stepLength, 22050);
    std::vector<float> out(22050 + 300);
    player.renderBlock(out.data(), int32_t(out.size()));
    EXPECT_EQ(out[22049], -1.0f);
    // 2 / slewStep = 220.5 samples of slew.
    EXPECT_LT(out[22050 + 219], 1.0f);
    // Sample 22050 already takes the first slew step. The sample 219 after it is therefore at -1 +
    // 220 * 2 / 220.5, about 0.995; one more step would overshoot, so the output is held at
    // exactly 1.0.
    EXPECT_EQ(out[22050 + 220], 1.0f);
}

TEST(StepEnvelope, SettersClampCountAndDenominator)
{
    StepEnvelope pattern;
    const int32_t counts[][2] = {{1, 2}, {-4, 2}, {2, 2}, {17, 17}, {32, 32}, {40, 32}};
    for (const auto& c : counts)
    {
        pattern.setStepCount(c[0]);
        EXPECT_EQ(pattern.stepCount, c[1]) << c[0];
    }
    pattern.setDenominator(0);
    EXPECT_EQ(pattern.denominator, 1);
    // getStep checks against the current step count, not the 32 slots: with four steps, index 3 is
    // the last that gives a pointer.
    pattern.setStepCount(4);
    EXPECT_NE(pattern.getStep(3), nullptr);
    EXPECT_EQ(pattern.getStep(4), nullptr);
    EXPECT_EQ(pattern.getStep(-1), nullptr);
}

TEST(StepEnvelope, PositionWrapsAfterAPass)
{
    // Step length is a whole number, 1470 / 4 = 367.5 cut to 367, so four steps cover 1468 samples
    // and run out before the pass does.
    StepEnvelope pattern(4, StepEnvelope::kUnipolar);
    pattern.frequency = 1;  // 1470 samples per pass, 367 per step
    pattern.steps[0] = 0.25;
    StepEnvelopeProcessor player(&pattern, 44100, 120);
    std::vector<float> out(1470);
    player.renderBlock(out.data(), 1470);
    EXPECT_EQ(player.position, 1470);  // equal to the pass: not wrapped
    player.renderBlock(out.data(), 10);
    EXPECT_EQ(player.position, 10);
    // The counted steps wrapped two samples before the pass did: twelve
    // samples of slew from 0.5 towards step 0.
    EXPECT_NEAR(out[9], 0.5f - 12 * player.slewStep, 1e-5f);
}

TEST(StepEnvelope, RecordRoundTripsAndKeepsThirtyTwoOfALongerOne)
{
    StepEnvelope written(5, StepEnvelope::kSync | StepEnvelope::kTriplet);
    written.steps[4] = 0.125;
    written.denominator = 8;
    written.frequency = 0.75;
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(written.writeChunk(stream));
    EXPECT_EQ(stream.getDataSize(), 4 * 3 + 8 + 4 + 5 * 8 + 4);
    stream.rewind();
    StepEnvelope read(16, 0);
    ASSERT_TRUE(read.readChunk(stream));
    EXPECT_EQ(read.stepCount, 5);
    EXPECT_EQ(read.steps[4], 0.125);
    EXPECT_EQ(read.mode, written.mode);
    EXPECT_EQ(read.denominator, 8);
    EXPECT_EQ(read.frequency, 0.75);

    VstMemoryStream longer;
    // The last eight steps must be read past as well, or the marker would not be the next value.
    // The target still holds the five-step pattern, so this load has to replace it.
    writeRecord(longer, 0, 4, 0.5, 40);
    longer.writeInt32(0x1234);
    longer.rewind();
    ASSERT_TRUE(read.readChunk(longer));
    EXPECT_EQ(read.stepCount, 32);
    EXPECT_EQ(read.steps[31], 1.0);
    int32_t next = 0;
    ASSERT_TRUE(longer.readInt32(&next));
    EXPECT_EQ(next, 0x1234);
}

TEST(StepEnvelope, NegativeCountOrShortRecordIsRefused)
{
    VstMemoryStream negative;
    writeRecord(negative, 0, 4, 0.5, -3);
    VstMemoryStream full;
    writeRecord(full, 0, 4, 0.5, 8);
    VstMemoryStream shortened;
    // Two missing bytes cut only into the closing word; all eight steps are there, and the record
    // is still refused.
    shortened.writeExact(full.getBuffer(), full.getDataSize() - 2);
    for (VstMemoryStream* stream : {&negative, &shortened})
    {
        stream->rewind();
        StepEnvelope pattern;
        EXPECT_FALSE(pattern.readChunk(*stream));
        // 16 and 1 are the defaults. The records carry a denominator of 4, so a value applied
        // before the failure would be caught.
        EXPECT_EQ(pattern.stepCount, 16);
        EXPECT_EQ(pattern.denominator, 1);
    }
}

TEST(StepEnvelope, HostileTimingRendersWithoutDivisionByZeroOrHanging)
{
    struct Case
    {
        int32_t mode;
        int32_t denominator;
        double frequency;
    };
    // readChunk accepts all of these, and the step length must still come out as at least 1. Put
    // straight into the timing formula, the first gives about 0.0014 samples a pass, the second a
    // negative length, -0.01 / 29.99 a rate of zero, -1 a negative rate and 1e300 a pass close to
    // nothing. The last is a NaN, for which ordering comparisons are false.
    const Case cases[] = {
        {StepEnvelope::kSync, 1000000000, 0},
        {StepEnvelope::kSync, -5, 0},
        {0, 4, -0.01 / 29.99},
        {0, 4, -1},
        {0, 4, 1e300},
        {0, 4, std::bit_cast<double>(0x7ff8000000000000ull)},
    };
    for (const Case& c : cases)
    {
        VstMemoryStream stream;
        writeRecord(stream, c.mode, c.denominator, c.frequency, 16);
        stream.rewind();
        StepEnvelope pattern;
        ASSERT_TRUE(pattern.readChunk(stream));
        StepEnvelopeProcessor player(&pattern, 44100, 120);
        EXPECT_GE(player.stepLength, 1);
        float out[4096];
        for (int32_t block = 0; block < 4; ++block)
            player.renderBlock(out, 4096);
        EXPECT_GE(player.position, 0) << c.denominator << " " << c.frequency;
    }
}

TEST(StepEnvelope, PresetElementsRoundTrip)
{
    StepEnvelope written(3, StepEnvelope::kUnipolar | StepEnvelope::kSync | StepEnvelope::kTriplet);
    written.steps[1] = 0.25;
    written.denominator = 16;
    written.frequency = 0.5;
    orvtest::RecordingStore store;
    ASSERT_TRUE(written.store(&store));
    ASSERT_EQ(store.elements.size(), 4u);
    EXPECT_EQ(*store.elements[1].find("level"), "0.250000");
    // The three flags join into one word: abs for unipolar, sync, then t for triplet.
    EXPECT_EQ(*store.elements[3].find("mode"), "abssynct");
    EXPECT_EQ(*store.elements[3].find("denom"), "16");

    StepEnvelope read(16, 0);
    EXPECT_TRUE(orvtest::restoreAll(read, store.elements));
    EXPECT_EQ(read.stepCount, 3);
    EXPECT_EQ(read.steps[1], 0.25);
    EXPECT_EQ(read.mode, written.mode);
    EXPECT_EQ(read.denominator, 16);
    EXPECT_EQ(read.frequency, 0.5);

    // One element more than the 32 slots: the extra one makes restoring report failure, yet the
    // first 32 stay. A Step without a level ends up at 0.5.
    std::vector<orvtest::RecordedElement> tooMany(33, {"Step", {}});
    StepEnvelope overflowing;
    EXPECT_FALSE(orvtest::restoreAll(overflowing, tooMany));
    EXPECT_EQ(overflowing.stepCount, 32);
    EXPECT_EQ(overflowing.steps[31], 0.5);
}

TEST(StepEnvelope, RenderingAllocatesNothing)
{
    // Without the counter in place, a count of zero would prove nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    // A null pattern is accepted for playback. The player is built before the counter starts, so
    // only setTempo and renderBlock are measured.
    StepEnvelopeProcessor player(nullptr, 44100, 120);
    float out[512];
    orvtest::AllocationCounter counter;
    player.setTempo(90);
    player.renderBlock(out, 512);
    EXPECT_EQ(counter.stop(), 0u);
}

}  // namespace
