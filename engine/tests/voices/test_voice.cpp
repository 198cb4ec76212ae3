// Voice gains and the shared noise table's reader.

#include <gtest/gtest.h>

#include <vector>

#include "engine/voices/noisetablereader.h"
#include "engine/voices/voice.h"

namespace
{

// The expected gains fit p = pan + spread x random x room, left = (1 - p) x volume and right = p x
// volume, where room is the distance from the pan to the nearer end. Pan 0.8 with spread 1 and
// random -1 gives 0.8 - 0.2 = 0.6. With velocityGain both sides are also scaled by the velocity:
// 0.5 x 0.5 x 0.25 = 0.0625.
struct GainCase
{
    double pan, volume, velocity, spread, spreadRandom;
    bool velocityGain, randomSpread;
    double left, right;
};

TEST(Voice, GainsFollowPanSpreadVelocityAndVolume)
{
    const GainCase cases[] = {
        {0.5, 1.0, 0.5, 0.0, 0.0, false, false, 0.5, 0.5},
        {0.8, 1.0, 0.5, 1.0, -1.0, false, true, 0.4, 0.6},
        // Below the threshold the spread leaves the pan alone.
        {0.8, 1.0, 0.5, 0.000005, -1.0, false, true, 0.2, 0.8},
        // Below the centre the room is the pan itself.
        {0.25, 2.0, 0.5, 0.5, 1.0, false, true, 2 * 0.625, 2 * 0.375},
        {0.5, 0.5, 0.25, 0.0, 0.0, true, false, 0.0625, 0.0625},
    };
    for (const GainCase& c : cases)
    {
        Voice voice(nullptr, 3);
        voice.setGainOptions(true, c.velocityGain, c.randomSpread);
        voice.velocity = c.velocity;
        voice.spreadRandom = c.spreadRandom;
        voice.volume = c.volume;
        voice.spread = c.spread;
        // The fields above are written directly, so setPan comes last: its computation is the one
        // that sees all of them.
        voice.setPan(c.pan);
        EXPECT_NEAR(voice.gainLeft, c.left, 1e-12) << c.pan << " " << c.spread;
        EXPECT_NEAR(voice.gainRight, c.right, 1e-12) << c.pan << " " << c.spread;
    }
}

TEST(Voice, GainsStayWhileTheComputationIsOff)
{
    Voice voice(nullptr, 7);
    EXPECT_EQ(voice.channel, 7);
    EXPECT_EQ(voice.program, 7);
    // Gain options are left unset here. Computed gains would be 0 and 0.1 instead of the initial
    // 0.5 on both sides.
    voice.setVolume(0.1);
    voice.setPan(1.0);
    EXPECT_EQ(voice.gainLeft, 0.5);
    EXPECT_EQ(voice.gainRight, 0.5);
    EXPECT_FALSE(voice.release());
    EXPECT_FALSE(voice.stop());
}

TEST(Voice, StartDrawsTheSpreadFromItsNoiseReader)
{
    Voice voice(nullptr, 0);
    voice.setGainOptions(true, false, true);
    voice.spread = 1.0;
    voice.start(60, 1.0);
    const float* table = NoiseTableReader::sharedTable();
    // A fresh reader starts at the top of the table, so the first draw is the last entry.
    EXPECT_EQ(voice.spreadRandom, double(table[kNoiseTableSize - 1]));
    EXPECT_NEAR(voice.gainRight, 0.75 * (0.5 + 0.5 * voice.spreadRandom), 1e-12);

    // Without random spread nothing is drawn.
    Voice plain(nullptr, 0);
    plain.setGainOptions(true, false, false);
    plain.start(60, 1.0);
    EXPECT_EQ(plain.spreadRandom, 0.0);
    // The untouched start position proves that no value was consumed.
    EXPECT_EQ(plain.noiseSource.position, kNoiseTableSize - 1);
}

TEST(NoiseTableReader, WalksTheTableDownThenUpWithinMinusOneToOne)
{
    NoiseTableReader reader;
    const float* table = reader.table;
    for (int32_t i = 0; i < kNoiseTableSize; ++i)
    {
        ASSERT_GE(table[i], -1.0f);
        ASSERT_LE(table[i], 1.0f);
    }
    std::vector<float> walk;
    // Both end entries are read twice. A table of four would give 3 2 1 0 0 1 2 3 3 2, and the two
    // extra reads show the second way down beginning.
    for (int32_t i = 0; i < 2 * kNoiseTableSize + 2; ++i)
        walk.push_back(reader.next());
    EXPECT_EQ(walk[0], table[kNoiseTableSize - 1]);
    EXPECT_EQ(walk[kNoiseTableSize - 1], table[0]);
    // After the bottom the reverse flag mirrors the position: 0 upwards.
    EXPECT_EQ(walk[kNoiseTableSize], table[0]);
    EXPECT_EQ(walk[kNoiseTableSize + 1], table[1]);
    EXPECT_EQ(walk[2 * kNoiseTableSize - 1], table[kNoiseTableSize - 1]);
    EXPECT_EQ(walk[2 * kNoiseTableSize], table[kNoiseTableSize - 1]);
    EXPECT_EQ(reader.reverse, 0);
}

}  // namespace
