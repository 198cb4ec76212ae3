// The bank of ready-made crossfade shapes: each entry against the shape
// table, the count, setEntry from a two-point curve, and copies.

#include <gtest/gtest.h>

#include "engine/modulation/xfadepresetbank.h"

namespace
{

// Compares each of the bank's twelve curves with a table written out here and with a curve reset
// to the same kind, so an error shared by the bank and the curve class still shows. The later
// tests change single entries, through setEntry or directly, and check that neighbours, copies and
// the source stay separate.
struct XFadeBankShape
{
    uint8_t x[4];
    uint16_t y[4];
    float curveIn, curveOut;
};

// The built-in shapes, written out independently of the curve's own table.
const XFadeBankShape kXFadeBankShapes[12] = {
    {{0, 0, 0, 127}, {0, 0, 0, 65535}, 0.0f, 0.0f},
    {{0, 0, 0, 127}, {65535, 65535, 65535, 0}, 0.0f, 0.0f},
    {{0, 30, 30, 110}, {32767, 32767, 32767, 0}, 0.0f, 0.1f},
    {{30, 110, 110, 127}, {0, 32767, 32767, 32767}, -0.1f, 0.0f},
    {{0, 30, 30, 70}, {32767, 32767, 32767, 0}, 0.0f, 0.1f},
    {{20, 70, 74, 118}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{60, 118, 118, 127}, {0, 32767, 32767, 32767}, -0.1f, 0.0f},
    {{0, 20, 20, 60}, {32767, 32767, 32767, 0}, 0.0f, 0.1f},
    {{20, 50, 58, 90}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{50, 88, 88, 123}, {0, 32767, 32767, 0}, -0.1f, 0.1f},
    {{80, 118, 118, 127}, {0, 32767, 32767, 32767}, -0.1f, 0.0f},
    {{0, 0, 0, 127}, {0, 0, 0, 65535}, 0.0f, 0.4f},
};

// Points are integers and must match exactly; the shapes are floats and are compared with a small
// tolerance.
void expectXFadeBankEntry(const XFadeEnvelope& entry, const XFadeBankShape& shape)
{
    EXPECT_EQ(entry.getCount(), 4u);
    for (int32_t p = 0; p < 4; ++p)
    {
        EXPECT_EQ(entry.x[p], shape.x[p]) << "point " << p;
        EXPECT_EQ(entry.y[p], shape.y[p]) << "point " << p;
    }
    EXPECT_FLOAT_EQ(entry.curveIn, shape.curveIn);
    EXPECT_FLOAT_EQ(entry.curveOut, shape.curveOut);
}

TEST(XFadePresetBank, HoldsTheTwelveBuiltInShapesInKindOrder)
{
    const XFadePresetBank bank;
    EXPECT_EQ(bank.getCount(), 12);
    for (int32_t i = 0; i < 12; ++i)
    {
        // The helper does not know which entry it was given, so the trace adds the index to its
        // failure messages.
        SCOPED_TRACE(i);
        expectXFadeBankEntry(bank.entries[i], kXFadeBankShapes[i]);
        XFadeEnvelope reference;
        reference.reset(i);
        EXPECT_TRUE(bank.entries[i].isEqual(reference));
    }
    EXPECT_EQ(bank.getEntry(12), nullptr);
    EXPECT_EQ(bank.getEntry(-1), nullptr);
}

TEST(XFadePresetBank, SetEntryFromATwoPointCurveKeepsFourPointsAndTakesBothShapes)
{
    XFadePresetBank bank;
    XFadeEnvelope two(2);
    two.setPoint(0, 10, 1000, false);
    two.setPoint(1, 90, 60000, false);
    two.curveIn = 0.3f;
    two.curveOut = -0.7f;
    bank.setEntry(3, two);
    // The entry keeps its own count of four and takes over points 0 and 1. The shapes 0.3 and -0.7
    // occur in no built-in curve, so finding them here proves they were copied.
    const XFadeEnvelope& entry = bank.entries[3];
    EXPECT_EQ(entry.getCount(), 4u);
    EXPECT_EQ(entry.x[0], 10);
    EXPECT_EQ(entry.y[0], 1000);
    EXPECT_EQ(entry.x[1], 90);
    EXPECT_EQ(entry.y[1], 60000);
    EXPECT_FLOAT_EQ(entry.curveIn, 0.3f);
    EXPECT_FLOAT_EQ(entry.curveOut, -0.7f);
    // The neighbours are untouched and an index off the bank changes nothing.
    expectXFadeBankEntry(bank.entries[2], kXFadeBankShapes[2]);
    expectXFadeBankEntry(bank.entries[4], kXFadeBankShapes[4]);
    const XFadePresetBank before(bank);
    bank.setEntry(12, two);
    bank.setEntry(-1, two);
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_TRUE(bank.entries[i].isEqual(before.entries[i])) << i;
}

TEST(XFadePresetBank, CopiesAndAssignmentsAreEqualEntryByEntry)
{
    XFadePresetBank bank;
    // These edits take two entries away from their built-in shapes; a copy that merely rebuilt the
    // twelve shapes would fail below.
    bank.entries[5].setPoint(1, 60, 40000, true);
    bank.entries[11].curveIn = -0.25f;
    const XFadePresetBank copy(bank);
    XFadePresetBank assigned;
    assigned = bank;
    // The list needs one element type, and &assigned is a pointer to non-const, hence the cast.
    for (const XFadePresetBank* other : {&copy, static_cast<const XFadePresetBank*>(&assigned)})
    {
        EXPECT_EQ(other->getCount(), 12);
        for (int32_t i = 0; i < 12; ++i)
        {
            EXPECT_TRUE(other->entries[i].isEqual(bank.entries[i])) << i;
            // Equal values at different addresses show that each bank holds its own entries, so
            // editing one cannot change another.
            EXPECT_NE(&other->entries[i], &bank.entries[i]);
        }
    }
}

}  // namespace
