// Key and velocity ranges: key stepping in its three modes, velocity
// clamping and the overlap test, on the plain record and on the store.

#include <gtest/gtest.h>

#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsampleparameters.h"

namespace
{

// Runs the plain range and its store through shared tables of key steps and overlaps and expects
// the same answers from both, so a change to one class has to be matched in the other. Further
// tests follow single objects through velocity shifts, conversions and zone ranges. Store results
// go back through toKeyVelocityRange, the form the equality checks compare.
struct ShiftCase
{
    int32_t lowKey, highKey, delta, mode;
    int32_t wantLow, wantHigh;
};

// Mode 0 adds delta to both keys and clamps each on its own to 0..127. Modes 1 and 2 move the low
// key up to the next white or next black key and put both bounds there, so 64..70 in mode 1
// becomes 65..65 and the width is lost.
const ShiftCase kShiftCases[] = {
    {125, 127, 5, 0, 127, 127},                          // clamped at the top, width shrinks
    {2, 10, -5, 0, 0, 5},                                // clamped at the bottom
    {40, 50, 3, 0, 43, 53},     {64, 70, 9, 1, 65, 65},  // E steps one semitone, delta ignored
    {60, 60, 0, 1, 62, 62},                              // C
    {71, 80, 0, 1, 72, 72},                              // B
    {61, 61, 0, 2, 63, 63},                              // C sharp
    {63, 63, 0, 2, 66, 66},                              // D sharp
    {70, 70, 0, 2, 73, 73},                              // A sharp
    {127, 127, 0, 1, 129, 129},                          // G: cursor modes do not clamp
    {40, 50, 7, 9, 40, 50},                              // unknown mode leaves the range alone
};

TEST(KeyVelocityRange, ShiftKeysOnRecordAndStore)
{
    for (const ShiftCase& c : kShiftCases)
    {
        // Velocities 10 to 20 are expected back, so a key step that touched them would fail.
        KeyVelocityRange range(c.lowKey, c.highKey, 10, 20);
        range.shiftKeys(c.delta, c.mode);
        EXPECT_EQ(range, KeyVelocityRange(c.wantLow, c.wantHigh, 10, 20)) << c.lowKey << " mode " << c.mode;

        KeyVelocityRangeStore store(c.lowKey, c.highKey, 10, 20);
        store.shiftKeys(c.delta, c.mode);
        EXPECT_EQ(store.toKeyVelocityRange(), range);
    }
}

TEST(KeyVelocityRange, ShiftVelocityClampsEachBound)
{
    KeyVelocityRange range(0, 10, 5, 127);
    range.shiftVelocity(-10);
    EXPECT_EQ(range, KeyVelocityRange(0, 10, 0, 117));
    // 0 + 200 and 117 + 200 both stop at 127, so the range shrinks to one velocity.
    range.shiftVelocity(200);
    EXPECT_EQ(range, KeyVelocityRange(0, 10, 127, 127));

    const int32_t keys[2] = {1, 2};
    const int32_t velocities[2] = {120, 125};
    KeyVelocityRangeStore store(keys, velocities);
    // 120 + 5 fits, while 125 + 5 = 130 is cut to 127.
    store.shiftVelocity(5);
    EXPECT_EQ(store.toKeyVelocityRange(), KeyVelocityRange(1, 2, 125, 127));
}

TEST(KeyVelocityRange, OverlapNeedsKeysAndVelocities)
{
    // Bounds are inclusive on both axes, so one common key or velocity is enough. The default
    // range, with keys -1 to -1, does not even overlap 0..127.
    struct Case
    {
        KeyVelocityRange a, b;
        bool want;
    } cases[] = {
        {{36, 48, 0, 127}, {48, 60, 0, 127}, true},  // shared key
        {{36, 47, 0, 127}, {48, 60, 0, 127}, false},
        {{36, 48, 0, 64}, {40, 60, 64, 127}, true},  // shared velocity
        {{36, 48, 0, 63}, {40, 60, 64, 127}, false},
        {{}, {0, 127, 0, 127}, false},  // unassigned keys
        {{0, 127, 0, 127}, {}, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a.overlaps(c.b), c.want) << c.a.lowKey << ".." << c.a.highKey;
        EXPECT_EQ(KeyVelocityRangeStore(c.a).overlaps(c.b), c.want);
    }
}

TEST(KeyVelocityRange, DefaultsAndConversionsKeepAllFourValues)
{
    EXPECT_EQ(KeyVelocityRange(), KeyVelocityRange(-1, -1, 0, 127));
    EXPECT_EQ(KeyVelocityRangeStore().toKeyVelocityRange(), KeyVelocityRange());

    KeyVelocityRange unordered;
    unordered.setAll(90, 10, 100, 3);  // stored as given
    EXPECT_EQ(unordered, KeyVelocityRange(90, 10, 100, 3));

    KeyVelocityRangeStore store;
    store.assign(unordered);
    KeyVelocityRangeStore copy;
    copy.copyFrom(store);
    EXPECT_EQ(copy.toKeyVelocityRange(), unordered);
    // Sets both key bounds and leaves the velocities alone, even in their reversed order.
    copy.setKey(64);
    EXPECT_EQ(copy.toKeyVelocityRange(), KeyVelocityRange(64, 64, 100, 3));
}

TEST(KeyVelocityRange, StoreTakesAndTestsAZoneRange)
{
    VstSampleParameters zone;
    zone.lowKey = 36;
    zone.highKey = 48;
    zone.lowVelocity = 10;
    zone.highVelocity = 90;
    EXPECT_EQ(KeyVelocityRangeStore(&zone).toKeyVelocityRange(), KeyVelocityRange(36, 48, 10, 90));
    // A null zone gives the default range instead of failing.
    EXPECT_EQ(KeyVelocityRangeStore(static_cast<const VstSampleParameters*>(nullptr)).toKeyVelocityRange(),
              KeyVelocityRange());

    EXPECT_TRUE(KeyVelocityRangeStore(48, 60, 90, 127).overlapsZone(&zone));
    // The keys still meet at 48, but 91 lies just above the zone's top velocity of 90.
    EXPECT_FALSE(KeyVelocityRangeStore(48, 60, 91, 127).overlapsZone(&zone));
    EXPECT_FALSE(KeyVelocityRangeStore(0, 127, 0, 127).overlapsZone(nullptr));
    EXPECT_FALSE(KeyVelocityRangeStore().overlapsZone(&zone));
}

}  // namespace
