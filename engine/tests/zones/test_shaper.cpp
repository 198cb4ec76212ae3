// The Fatness shaper: the two shared curves, the table fill, the feature
// flag and an allocation failure that must leave the zone unchanged.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/zones/vstsampleparameters.h"
#include "plugin/memory/countedallocators.h"

namespace
{

// Checks how setFatness builds a zone's shaper table from two shared curves and reports it in
// featureFlags. The table and flag are compared after a strong drive, a weak drive and a failed
// allocation. Send levels use another bit of the same field.
TEST(Shaper, SharedCurvesFollowTheBendFormula)
{
    // With a = 1 - i / 2048, curve A is 1 - 10^(ln a + 1) * a * 0.1. Curve B, at the points
    // tested, is the mean of A and i / 2048.
    const float* a = VstSampleParameters::shaperCurveA();
    const float* b = VstSampleParameters::shaperCurveB();
    // a = 0.5: bend = 10^(ln 0.5 + 1) * 0.05 = 0.1013498
    EXPECT_NEAR(a[1024], 1.0 - 0.1013498, 1e-6);
    EXPECT_NEAR(b[1024], 0.5 * (1.0 - 0.1013498 + 0.5), 1e-6);
    EXPECT_FLOAT_EQ(a[0], 0.0f);  // a = 1: bend 1
    EXPECT_FLOAT_EQ(b[0], 0.0f);
    EXPECT_NEAR(a[2047], 1.0 - std::pow(10.0, std::log(1.0 / 2048) + 1) / 2048 * 0.1, 1e-7);
}

TEST(Shaper, DriveFillsTableAndFlagThenLowDriveKeepsTable)
{
    VstSampleParameters zone;
    EXPECT_EQ(zone.getShaperTable(), nullptr);
    zone.setFatness(0.5f);
    const float* table = zone.getShaperTable();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(zone.featureFlags & VstSampleParameters::kFeatureShaper);
    // The table has two halves that meet between entries 2047 and 2048: B runs upward, and A runs
    // downward with its sign changed. For i = 700 these are entries 2748 and 1347. The k term adds
    // a straight line to the scaled curve.
    const float k = 0.5f / 2048;
    for (int32_t i : {0, 1, 700, 2047})
    {
        EXPECT_FLOAT_EQ(table[2048 + i], 0.5f * VstSampleParameters::shaperCurveB()[i] + i * k) << i;
        EXPECT_FLOAT_EQ(table[2047 - i], -(0.5f * VstSampleParameters::shaperCurveA()[i] + i * k)) << i;
    }
    const float kept = table[3000];

    // The weak drive is stored, but the table stays allocated and unchanged. The flag, not the
    // pointer, therefore tells whether the shaper is in use.
    zone.setFatness(0.001f);
    EXPECT_FLOAT_EQ(zone.fatness, 0.001f);
    EXPECT_EQ(zone.getShaperTable(), table);
    EXPECT_FLOAT_EQ(table[3000], kept);
    EXPECT_FALSE(zone.featureFlags & VstSampleParameters::kFeatureShaper);
}

TEST(Shaper, FailedAllocationAppliesNothing)
{
    VstSampleParameters zone;
    const int32_t arraysBefore = countedmemory::liveArrays.load();
    countedmemory::failNextAllocations(1);
    zone.setFatness(0.5f);
    // Cancels a failure still pending, so it cannot hit a later allocation.
    countedmemory::failNextAllocations(0);
    EXPECT_EQ(zone.getShaperTable(), nullptr);
    EXPECT_FLOAT_EQ(zone.fatness, 0.0f);
    EXPECT_FALSE(zone.featureFlags & VstSampleParameters::kFeatureShaper);
    EXPECT_EQ(countedmemory::liveArrays.load(), arraysBefore);
}

TEST(Shaper, SendLevelsSetTheSendFlag)
{
    VstSampleParameters zone;
    zone.setSendLevel(4, 1.0f);  // no such send
    EXPECT_FALSE(zone.featureFlags & VstSampleParameters::kFeatureSends);
    zone.setSendLevel(2, 0.25f);
    EXPECT_TRUE(zone.featureFlags & VstSampleParameters::kFeatureSends);
    zone.setSendLevel(2, 0);
    EXPECT_FALSE(zone.featureFlags & VstSampleParameters::kFeatureSends);
}

}  // namespace
