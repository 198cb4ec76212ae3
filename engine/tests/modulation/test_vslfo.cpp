// The voice LFO (rates, tempo sync, fade ramps, waveform tables) and the
// shared random table's reader arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/modulation/randomtablereader.h"
#include "engine/modulation/vslfo.h"
#include "testsupport/allocationcounter.h"

namespace
{

// Drives a table-based LFO and a random table reader and compares the results with worked-out
// numbers. A cycle is 4096 phase units long: the rate setters decide the step per sample, the
// phase picks an entry of the chosen waveform table, and the fade state scales it. Phase and gain
// carry over between blocks, so the order of setter, trigger and render calls matters.
std::vector<float> render(VsLFO& lfo, int32_t count)
{
    std::vector<float> out(size_t(count), -9.0f);
    lfo.renderBlock(out.data(), count);
    return out;
}

TEST(VsLFO, FreshOscillatorRunsTheSineAtThreeHertz)
{
    VsLFO lfo;
    EXPECT_EQ(lfo.sampleRate, 44100);
    EXPECT_EQ(lfo.rate, 3.0);
    EXPECT_NEAR(lfo.increment, 0.27863945578, 1e-11);
    EXPECT_EQ(lfo.fade, 0.5);
    EXPECT_EQ(lfo.waveform, 0);
    const std::vector<float> out = render(lfo, 7350);
    EXPECT_EQ(out[0], 0.0f);
    // Half a cycle of 1/3 s: the sine's peak.
    EXPECT_NEAR(out[7349], 1.0f, 1e-6);
    EXPECT_NEAR(lfo.phase, 7350 * lfo.increment, 1e-9);
}

// With a tempo, the rate is a position from 0 to 1 in the sync factors; with tempo 0 it is plain
// hertz, and tempo -1 keeps the last tempo. Rate 0.5 at 120 takes the factor 0.75, so 2 beats per
// second give 1.5 cycles per second. A rate below 0 counts as 0.
TEST(VsLFO, RateFollowsTempoFactorsOrHertz)
{
    struct Case
    {
        double rate;
        double tempo;
        double sampleRate;
        double increment;
    };
    const double scale = 4096.0 / 44100;
    const double halfScale = 4096.0 / 22050;
    const Case cases[] = {
        {0.5, 120, 44100, 120.0 / 60 * scale * 0.75}, {1.0, 120, 0, 120.0 / 60 * halfScale * 4.0},
        {0.0, 60, 0, 60.0 / 60 * halfScale * 0.125},  {-0.5, 60, 0, 60.0 / 60 * halfScale * 0.125},
        {0.3, -1, 0, 60.0 / 60 * halfScale * 0.375},  {5.0, 0, 0, 5.0 * halfScale},
    };
    VsLFO lfo;
    lfo.setRate(3.0, 0, 22050);
    for (const Case& c : cases)
    {
        lfo.setRate(c.rate, c.tempo, c.sampleRate);
        EXPECT_DOUBLE_EQ(lfo.increment, c.increment) << c.rate << " " << c.tempo;
        // A sample rate of 0 keeps the last one, so 22050 has to be put back before the cases that
        // expect halfScale.
        if (c.sampleRate != 0)
            lfo.setRate(c.rate, -1, 22050);
    }
}

TEST(VsLFO, SampleRateSetterLeavesThePhaseScale)
{
    VsLFO lfo;
    lfo.setSampleRate(96000);
    EXPECT_EQ(lfo.sampleRate, 96000);
    EXPECT_EQ(lfo.phaseScale, 4096.0 / 44100);
}

// Below 0.5 the gain falls from 1 to 0, above it the gain rises, over at most 3 seconds or 132300
// samples. The length grows with the distance from 0.5: (0.625 - 0.5) * 2 * 132300 = 33075. Close
// to the centre there is no ramp: 0.49 is silent at once and 0.51 has full gain.
TEST(VsLFO, FadeRampsAfterATrigger)
{
    struct Case
    {
        double fade;
        int32_t rampLength;
        float firstGain;
        float afterRamp;
    };
    const Case cases[] = {
        {0.0, 132300, 1.0f, 0.0f}, {0.625, 33075, 0.0f, 1.0f}, {0.49, 0, 0.0f, 0.0f},
        {0.5, 0, 1.0f, 1.0f},      {0.51, 0, 1.0f, 1.0f},      {1.0, 132300, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        VsLFO lfo;
        lfo.setWaveform(2);  // "Pulse": 1 from the middle of the cycle
        // At 0 Hz the phase rests on 2048, where the pulse is 1, so the output is the gain itself.
        // With retrigger on, trigger would move the phase to 0, where the pulse is low.
        lfo.setRate(0, 0, 0);
        lfo.phase = 2048;
        lfo.setRetrigger(false);
        lfo.setFade(c.fade);
        lfo.trigger();
        EXPECT_EQ(lfo.fadeCountdown, c.rampLength) << c.fade;
        const std::vector<float> out = render(lfo, c.rampLength + 100);
        EXPECT_EQ(out[0], c.firstGain) << c.fade;
        if (c.rampLength > 0)
        {
            EXPECT_NEAR(out[size_t(c.rampLength / 2)], 0.5f, 1e-4) << c.fade;
        }
        const std::vector<float> later = render(lfo, 64);
        EXPECT_NEAR(later[63], c.afterRamp, 1e-6) << c.fade;
    }
}

TEST(VsLFO, SilentLfoKeepsItsPhaseAndRetriggerRestartsIt)
{
    VsLFO lfo;
    render(lfo, 100);
    const double phase = lfo.phase;
    lfo.setRetrigger(false);
    lfo.setFade(0.49);
    lfo.trigger();
    // At zero gain the block is still written, but the phase does not advance, so a later fade
    // setting resumes at the same point of the cycle.
    const std::vector<float> out = render(lfo, 32);
    EXPECT_EQ(out[31], 0.0f);
    EXPECT_EQ(lfo.phase, phase);
    lfo.setFade(0.5);
    render(lfo, 0);
    EXPECT_EQ(lfo.phase, phase);
    lfo.setRetrigger(true);
    lfo.trigger();
    EXPECT_EQ(lfo.phase, 0.0);
}

TEST(VsLFO, WaveformTablesHoldTheirLandmarks)
{
    VsLFO lfo;
    const auto& tables = lfoWaveTables;
    EXPECT_EQ(tables[0][0], 0.0f);
    EXPECT_EQ(tables[0][2048], 1.0f);
    // The triangle moves by 2 / 4096 per entry: 2047 * 2 and (4095 - 2048) * 2 are both 4094, so
    // its peak is two equal entries just below 1.
    EXPECT_EQ(tables[1][2047], 4094.0f / 4096);
    EXPECT_EQ(tables[1][2048], 4094.0f / 4096);
    EXPECT_EQ(tables[1][4095], 0.0f);
    EXPECT_EQ(tables[2][2047], 0.0f);
    EXPECT_EQ(tables[2][2048], 1.0f);
    EXPECT_EQ(tables[3][1024], 0.25f);
    for (int32_t i = 0; i <= 820; ++i)
        ASSERT_EQ(tables[4][i], 0.0f) << i;
    // After the flat part each entry adds 1.25 / 4096: (4095 - 820) * 1.25 = 4093.75, which is the
    // last value checked.
    EXPECT_EQ(tables[4][821], 0.00030517578125f);
    EXPECT_EQ(tables[4][4095], 0.99945068359375f);
    EXPECT_EQ(tables[5][614], 0.0f);
    EXPECT_EQ(tables[5][615], 1.0f);
    EXPECT_EQ(tables[6][1228], 0.0f);
    EXPECT_EQ(tables[6][1229], 1.0f);
    EXPECT_NEAR(tables[7][2048], 1.0 - 0.5 * (1.0 - 0.333333), 1e-6);
    EXPECT_EQ(tables[8][2048], 0.125f);
    EXPECT_EQ(tables[9][4095], 1.0f);
    EXPECT_EQ(tables[9][2047], 0.875f);

    lfo.setWaveform(4);
    lfo.setWaveform(10);
    lfo.setWaveform(-1);
    EXPECT_EQ(lfo.getWaveform(), 4);
}

TEST(VsLFO, SyncFactorsAreCyclesPerBeat)
{
    EXPECT_EQ(lfoSyncFactors[0], 0.125);
    EXPECT_EQ(lfoSyncFactors[3], 0.3333333333333);
    EXPECT_EQ(lfoSyncFactors[9], 1.333333333333);
    EXPECT_EQ(lfoSyncFactors[13], 4.0);
}

TEST(RandomTableReader, StepsThroughTheSharedTable)
{
    RandomTableReader reader;
    for (float value : randomTable)
        ASSERT_TRUE(value >= 0.0f && value <= 1.0f);
    // next() moves the position first and then reads, so a fresh reader skips entry 0 until it
    // wraps.
    EXPECT_EQ(reader.next(), randomTable[1]);
    EXPECT_EQ(reader.next(), randomTable[2]);
    reader.position = kRandomTableSize - 1;
    EXPECT_EQ(reader.next(), randomTable[0]);
}

TEST(RandomTableReader, BlockReadWrapsAndAdvances)
{
    RandomTableReader reader;
    reader.position = 16000;
    std::vector<float> out(20000);
    orvtest::AllocationCounter counter;
    // Unlike next(), the block read starts at the position itself. It ends at (16000 + 20000) mod
    // 16384 = 3232, the first entry not yet read.
    readRandomTableBlock(reader, out.data(), 20000);
    EXPECT_EQ(counter.stop(), 0u);
    EXPECT_EQ(reader.position, 3232);
    EXPECT_EQ(out[0], randomTable[16000]);
    EXPECT_EQ(out[383], randomTable[16383]);
    EXPECT_EQ(out[384], randomTable[0]);
    EXPECT_EQ(out[384 + 16384], randomTable[0]);
    EXPECT_EQ(out[19999], randomTable[3231]);
}

TEST(VsLFO, RenderingAllocatesNothing)
{
    // Without an installed counter a count of 0 would prove nothing.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    VsLFO lfo;
    lfo.setFade(0.7);
    float out[256];
    orvtest::AllocationCounter counter;
    lfo.trigger();
    lfo.setRate(0.5, 120, 48000);
    lfo.renderBlock(out, 256);
    EXPECT_EQ(counter.stop(), 0u);
}

}  // namespace
