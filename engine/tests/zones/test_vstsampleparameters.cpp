// The zone's modulation matrix: row setters and their bounds, the active-row
// and used-Mod-Value lists, the voice feature flags with their switches, the
// LFO bypass and the key marks of the trigger conditions.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/zones/vstsampleparameters.h"

namespace
{

// A parameter block with every matrix row cleared.
struct EmptyMatrix : VstSampleParameters
{
    // A new zone already has sources in rows 0 and 1. Clearing them makes the active rows and
    // flags in a test come only from what the test sets. Destinations need no clearing, as a new
    // zone has none.
    EmptyMatrix()
    {
        for (uint32_t row = 0; row < kRowCount; ++row)
        {
            setRowSource(row, 0);
            setRowAmountSource(row, 0);
        }
    }
};

TEST(VstSampleParameters, NewZoneHasDefaultRowsAndFlags)
{
    VstSampleParameters zone;
    EXPECT_EQ(zone.rows[0].source, 4);
    EXPECT_EQ(zone.rows[0].amountSource, 22);
    EXPECT_EQ(zone.rows[1].source, 5);
    EXPECT_EQ(zone.rows[1].amountSource, 1);
    EXPECT_EQ(zone.activeRowCount, 0);  // no destinations yet
    EXPECT_EQ(zone.featureFlags, uint32_t(VstSampleParameters::kFeatureFilter));
    EXPECT_TRUE(zone.filterActive);
    // The filter runs, but its envelope amount is at the neutral 0.5 and no active row reads the
    // envelope.
    EXPECT_FALSE(zone.filterEnvelopeNeeded);
    EXPECT_TRUE(zone.amplifierEnvelopeActive);
    EXPECT_FLOAT_EQ(zone.modValue[0], 7.0f / 12.0f);
    EXPECT_EQ(zone.modifiers[5].function, 1);
    EXPECT_FLOAT_EQ(zone.modifiers[10].range, 0.05f);
}

// A row is active only with a source, an amount source and a destination, while the feature flags
// need just a destination. Row (1, 0, 1) therefore counts as inactive and still sets flag 1.
TEST(VstSampleParameters, RowsCountForFlagsOnceTheyHaveADestination)
{
    struct Case
    {
        uint8_t source, amountSource, destination;
        int32_t wantActive;
        uint32_t wantFlags;  // besides the filter flag
    } cases[] = {
        {1, 0, 1, 0, 1},  // inactive row still asks for LFO 1
        {1, 0, 0, 0, 0},  // no destination: nothing
        {2, 17, 5, 1, 2 | 4 | 8}, {34, 3, 19, 1, 128 | 256}, {3, 3, 20, 1, 512}, {3, 3, 21, 1, 1024},
    };
    for (const Case& c : cases)
    {
        EmptyMatrix zone;
        zone.setRow(0, c.source, 0, c.amountSource, 0, c.destination);
        EXPECT_EQ(zone.activeRowCount, c.wantActive) << int(c.source);
        EXPECT_EQ(zone.featureFlags, c.wantFlags | VstSampleParameters::kFeatureFilter) << int(c.source);
    }
}

// Rows 2 and 5 move up to places 0 and 1 of the active lists. Ids 22 to 33 stand for Mod Value
// indexes 0 to 11, so 22, 25 and 33 list 0, 3 and 11. The 0 passed for source 1 is stored nowhere,
// as that source is no Mod Value.
TEST(VstSampleParameters, ActiveRowsListUsedModValues)
{
    EmptyMatrix zone;
    zone.setRow(2, 22, 0.75f, 25, 0.25f, 3);
    zone.setRow(5, 1, 0, 33, 0.9f, 1);
    ASSERT_EQ(zone.activeRowCount, 2);
    EXPECT_EQ(zone.activeSources[0], 22);
    EXPECT_EQ(zone.activeAmountSources[0], 25);
    EXPECT_EQ(zone.activeDestinations[1], 1);
    ASSERT_EQ(zone.usedModValueCount, 3);
    EXPECT_EQ(zone.usedModValues[0], 0);
    EXPECT_EQ(zone.usedModValues[1], 3);
    EXPECT_EQ(zone.usedModValues[2], 11);
    EXPECT_FLOAT_EQ(zone.modValue[0], 0.75f);
    EXPECT_FLOAT_EQ(zone.modValue[3], 0.25f);
    EXPECT_FLOAT_EQ(zone.modValue[11], 0.9f);
}

// Each refused id is outside its limit: sources end at 34, destinations at 21 and rows at 11. A
// refused setter changes nothing.
TEST(VstSampleParameters, RowSettersIgnoreIdsAndRowsOutOfRange)
{
    EmptyMatrix zone;
    zone.setRow(3, 1, 0, 2, 0, 4);
    zone.setRowSource(3, 35);
    zone.setRowDestination(3, 22);
    zone.setRowAmountSource(3, 40);
    zone.setRowSource(12, 3);
    zone.setRow(12, 22, 0.1f, 22, 0.1f, 1);
    EXPECT_EQ(zone.rows[3].source, 1);
    EXPECT_EQ(zone.rows[3].amountSource, 2);
    EXPECT_EQ(zone.rows[3].destination, 4);
    // The call for row 12 also carried 0.1 for Mod Value index 0. The whole call is dropped, so
    // the default is still there.
    EXPECT_FLOAT_EQ(zone.modValue[0], 7.0f / 12.0f);
}

// The row is added while the bypass is on, which shows that recomputing the flags respects it.
// Switching it off brings back both bits, 1 for source 1 and 2 for amount source 2, without
// setting the row again.
TEST(VstSampleParameters, LfoBypassKeepsLfoFlagsClear)
{
    EmptyMatrix zone;
    zone.setLfoBypass(true);
    zone.setRow(0, 1, 0, 2, 0, 1);
    EXPECT_EQ(zone.featureFlags & 3u, 0u);
    EXPECT_TRUE(zone.flags2 & VstSampleParameters::kLfoBypass);
    zone.setLfoBypass(false);
    EXPECT_EQ(zone.featureFlags & 3u, 3u);
    EXPECT_FALSE(zone.flags2 & VstSampleParameters::kLfoBypass);
}

TEST(VstSampleParameters, GlideShaperSendsAndFilterSwitches)
{
    EmptyMatrix zone;
    zone.glide = 1e-5f;
    zone.fatness = 0.5f;
    zone.sendLevel[3] = 0.1f;
    // Fields written directly do not refresh the flags, so this call has to follow them.
    zone.updateFeatureFlags();
    EXPECT_EQ(zone.featureFlags, 64u | 8u | 16u | 32u | 2048u);

    zone.glide = 0;
    // Still above zero but too small to count: the flags below come out as 0. The glide of 1e-5
    // above does count.
    zone.fatness = 0.001f;
    zone.sendLevel[3] = 0;
    zone.zoneFlags |= VstSampleParameters::kFilterBypass | VstSampleParameters::kEnv2Bypass;
    zone.updateFeatureFlags();
    EXPECT_EQ(zone.featureFlags, 0u);
    EXPECT_FALSE(zone.filterActive);
    EXPECT_FALSE(zone.amplifierEnvelopeActive);
}

// An amount off 0.5 in either direction needs the envelope as long as the filter runs. A row with
// source 12 needs it even when the filter is bypassed. The envelope's own bypass overrides both.
TEST(VstSampleParameters, FilterEnvelopeNeededUnlessEnv1Bypassed)
{
    struct Case
    {
        float amount;
        uint8_t rowSource;
        uint32_t zoneFlags;
        bool want;
    } cases[] = {
        {0.5f, 0, 0, false},
        {0.51f, 0, 0, true},
        {0.49f, 0, 0, true},
        {0.51f, 0, VstSampleParameters::kFilterBypass, false},
        {0.5f, 12, VstSampleParameters::kFilterBypass, true},  // a row reads it
        {0.5f, 12, VstSampleParameters::kEnv1Bypass, false},
        {0.9f, 0, VstSampleParameters::kEnv1Bypass, false},
    };
    for (const Case& c : cases)
    {
        EmptyMatrix zone;
        zone.filterEnvelopeAmount = c.amount;
        zone.zoneFlags = c.zoneFlags;
        // Last on purpose: the amount and the flags are plain assignments, and setRow recomputes
        // the result from them.
        zone.setRow(0, c.rowSource, 0, 0, 0, 1);
        EXPECT_EQ(zone.filterEnvelopeNeeded, c.want) << c.amount << " " << int(c.rowSource);
    }
}

// Play-if values 5 and 6 select conditions 1 and 2, that is indexes 0 and 1. Keys are marked from
// the first condition of the wanted type, and only if some play-if entry uses it.
TEST(VstSampleParameters, ConditionKeysMarkOnlyTheFirstMatchingCondition)
{
    VstSampleParameters zone;
    zone.conditionSource[1] = VstSampleParameters::kConditionKeySwitch;
    zone.conditionLow[1] = 24.0f / 127.0f;
    zone.conditionHigh[1] = 26.0f / 127.0f;
    zone.playIf[2] = 6;  // condition 2

    uint8_t table[128] = {};
    // The bounds are key numbers over 127 and both ends count, so 24 to 26 marks three keys.
    zone.collectKeySwitchKeys(table);
    for (int32_t key = 0; key < 128; ++key)
        EXPECT_EQ(table[key], (key >= 24 && key <= 26) ? 1 : 0) << key;

    uint8_t none[128] = {};
    zone.collectKeyboardRangeKeys(none);
    zone.conditionSource[0] = VstSampleParameters::kConditionKeySwitch;  // first, but unused
    // Condition 1 now matches first but no play-if entry uses it. The search does not go on to
    // condition 2, which would have marked keys, so the table stays empty.
    zone.collectKeySwitchKeys(none);
    EXPECT_EQ(std::memcmp(none, std::array<uint8_t, 128>{}.data(), 128), 0);

    zone.conditionSource[0] = VstSampleParameters::kConditionKeyboardRange;
    zone.playIf[3] = 5;
    // Equal bounds still cover one key, here key 0.
    zone.conditionLow[0] = 0;
    zone.conditionHigh[0] = 0;
    zone.collectKeyboardRangeKeys(none);
    EXPECT_EQ(none[0], 1);
    EXPECT_EQ(none[1], 0);
}

// Curves exist only after a call that asks for creation, and a table needs its curve first. Index
// 13 is refused even with creation, so modifiers run from 0 to 12.
TEST(VstSampleParameters, ModifierCurvesAndTables)
{
    VstSampleParameters zone;
    EXPECT_EQ(zone.getModifierCurve(3, false), nullptr);
    EXPECT_EQ(zone.getModifierCurve(13, true), nullptr);
    EXPECT_FALSE(zone.enableModifierCurveTable(3, true));  // no curve yet
    EXPECT_FALSE(zone.enableModifierCurveTable(13, false));

    XFadeEnvelope* curve = zone.getModifierCurve(3, true);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(zone.getModifierCurve(3, false), curve);
    // Gives a falling curve, which the table turns into 65535 for the first of its 128 steps and 0
    // for the last.
    curve->reset(1);
    ASSERT_TRUE(zone.enableModifierCurveTable(3, true));
    ASSERT_TRUE(zone.hasModifierCurveTable(3));
    EXPECT_EQ(zone.getModifierCurveTable(3)[0], 65535);
    EXPECT_EQ(zone.getModifierCurveTable(3)[127], 0);

    EXPECT_TRUE(zone.enableModifierCurveTable(3, false));
    // Switching off a table that is already off also succeeds.
    EXPECT_TRUE(zone.enableModifierCurveTable(3, false));
    EXPECT_FALSE(zone.hasModifierCurveTable(3));
    EXPECT_EQ(zone.getModifierCurve(3, false), curve);  // the curve stays
    EXPECT_FALSE(zone.hasModifierCurveTable(40));
}

}  // namespace
