// The shared noise tables as random sources see them: one raw table shared
// with the voices' noise readers, a filtered table made from it in the same
// single fill, and table selection. Values come from the C library's rand(),
// whose sequence differs between libraries: only properties are checked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/voices/noisetablereader.h"
#include "engine/voices/randomsource.h"

namespace
{

TEST(RandomSource, StartsOnTheRawTableTheNoiseReadersShare)
{
    RandomSource source;
    NoiseTableReader reader;
    EXPECT_EQ(source.table, reader.table);
    EXPECT_EQ(source.table, NoiseTableReader::sharedTable());
    EXPECT_EQ(source.mask, 16383);
    EXPECT_EQ(source.position, 0);

    EXPECT_EQ(source.selectTable(true), NoiseTableReader::sharedFilteredTable());
    EXPECT_EQ(source.table, NoiseTableReader::sharedFilteredTable());
    EXPECT_NE(source.table, reader.table);
    EXPECT_EQ(source.selectTable(false), reader.table);
    EXPECT_EQ(source.table, reader.table);
}

TEST(RandomSource, RawNoiseLiesInMinusOneToOneAndTheFilteredTableFollowsIt)
{
    RandomSource source;
    const float* raw = NoiseTableReader::sharedTable();
    const float* filtered = NoiseTableReader::sharedFilteredTable();
    float previous = 0.0f;
    float low = 1.0f;
    float high = -1.0f;
    for (int32_t i = 0; i < kNoiseTableSize; ++i)
    {
        ASSERT_GE(raw[i], -1.0f) << i;
        ASSERT_LE(raw[i], 1.0f) << i;
        // The low pass's gain at rest is 0.45 / (1 - 0.75) = 1.8: the
        // filtered noise keeps within 1.8 times the raw noise's range.
        ASSERT_GE(filtered[i], -1.8f) << i;
        ASSERT_LE(filtered[i], 1.8f) << i;
        // s = s x 0.75 + r x 0.45 in single precision, from 0 before the
        // first entry.
        const float expected = previous * 0.75f + raw[i] * 0.45f;
        ASSERT_EQ(filtered[i], expected) << i;
        previous = filtered[i];
        low = std::min(low, raw[i]);
        high = std::max(high, raw[i]);
    }
    // Noise, not a constant: the raw values spread over most of the range.
    EXPECT_LT(low, -0.9f);
    EXPECT_GT(high, 0.9f);
}

TEST(RandomSource, LaterSourcesFindTheTablesFilled)
{
    RandomSource first;
    const std::vector<float> raw(first.table, first.table + kNoiseTableSize);
    const float* filtered = first.selectTable(true);
    const std::vector<float> smooth(filtered, filtered + kNoiseTableSize);

    // A refill would draw from rand(): the sequence must be where it was.
    std::srand(7);
    const int expected = std::rand();
    std::srand(7);
    RandomSource second;
    NoiseTableReader reader;
    EXPECT_EQ(std::rand(), expected);

    EXPECT_EQ(second.table, NoiseTableReader::sharedTable());
    EXPECT_EQ(std::vector<float>(second.table, second.table + kNoiseTableSize), raw);
    EXPECT_EQ(second.selectTable(true), filtered);
    EXPECT_EQ(std::vector<float>(filtered, filtered + kNoiseTableSize), smooth);
}

}  // namespace
