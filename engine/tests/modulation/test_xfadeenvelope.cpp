// The crossfade curve: segment shapes, the level and byte tables, point
// moves with pushing, the built-in shapes, comparison and both stored forms.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/modulation/xfadeenvelope.h"
#include "engine/tests/presets/recordedelements.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

// Exercises a four-point crossfade curve: a rising segment from point 0 to 1, a level stretch to
// point 2 and a falling or rising segment to point 3, with one shape value for each sloped
// segment. The tests go from single segment values to the 128-entry tables built from them, then
// to editing the points, and last to writing a curve out and reading it into a fresh one, with
// isEqual as the judge.
TEST(XFadeEnvelope, SegmentShapes)
{
    XFadeEnvelope curve;
    curve.y[0] = 0;
    curve.y[1] = 65535;
    const float ts[] = {0.0f, 0.25f, 0.5f, 0.9f, 1.0f};
    const std::pair<float, float (*)(float)> shapes[] = {
        {0.0f, [](float t) { return t; }},
        {1.0f, [](float t) { return std::pow(t, 5.0f); }},
        {-1.0f, [](float t) { return 1.0f - std::pow(1.0f - t, 5.0f); }},
    };
    // Shape 0 is a straight line, 1 bends to the fifth power and -1 is its mirror image. Results
    // round to nearest: halfway with shape 1, 65535 / 32 + 0.5 is cut to 2048.
    for (const auto& [shape, f] : shapes)
    {
        curve.curveIn = shape;
        for (float t : ts)
            EXPECT_EQ(curve.curveValue(true, t), int32_t(65535.0f * f(t) + 0.5f)) << shape << " " << t;
    }
    curve.curveIn = std::nanf("");
    EXPECT_EQ(curve.curveValue(true, 0.5f), 0);
    curve.y[2] = 1000;
    curve.y[3] = 200;
    curve.curveOut = 0.3f;
    EXPECT_EQ(curve.curveValue(false, 0.0f), 1000);
    EXPECT_EQ(curve.curveValue(false, 1.0f), 200);
}

TEST(XFadeEnvelope, LevelAndByteTables)
{
    XFadeEnvelope curve;
    uint16_t levels[128];
    curve.fillLevelTable(levels);
    // The default ramp spans 127 positions but divides by 126, so it is full one entry before its
    // end and entries 126 and 127 are both 65535. The 63 rounds to nearest: entry 63 is 32768.
    for (int32_t j = 0; j <= 126; ++j)
        EXPECT_EQ(levels[j], (65535 * j + 63) / 126) << j;
    EXPECT_EQ(levels[127], 65535);

    uint8_t bytes[128];
    curve.reset(2);  // 32767 up to 30, down to 0 at 110
    curve.fillByteTable(bytes);
    EXPECT_EQ(bytes[0], 63);
    EXPECT_EQ(bytes[30], 63);
    EXPECT_EQ(bytes[127], 0);
    curve.reset(1);
    curve.fillByteTable(bytes);
    EXPECT_EQ(bytes[0], 127);

    // One step: no ramp, the end level stands at the end position.
    curve.reset(0);
    curve.setPoint(0, 10, 100, false);
    // The span from 10 to 11 would leave a divisor of 0 under the span-minus-one rule of the
    // default ramp, so this length needs its own case.
    curve.setPoint(1, 11, 900, false);
    curve.setPoint(2, 20, 900, false);
    curve.fillLevelTable(levels);
    EXPECT_EQ(levels[10], 100);
    EXPECT_EQ(levels[11], 900);
    // Positions past the table from a reader stay on it.
    curve.x[3] = 250;
    curve.x[2] = 200;
    // Two extra entries behind the 128 show a write past the table, which the out-of-range x
    // values above could cause.
    std::vector<uint16_t> guarded(130, 7);
    curve.fillLevelTable(guarded.data());
    EXPECT_EQ(guarded[128], 7);
    EXPECT_EQ(guarded[129], 7);
}

TEST(XFadeEnvelope, PushingKeepsOrderAndPlateau)
{
    struct Case
    {
        int32_t x;
        uint8_t want[4];
    } cases[] = {
        {100, {30, 100, 110, 127}},
        {120, {30, 120, 120, 127}},
        {200, {30, 127, 127, 127}},
        {10, {10, 10, 110, 127}},
    };
    // Shape 3 starts with x at 30, 110, 110, 127. Moving point 1 to 120 drags point 2 along,
    // moving it to 10 pulls point 0 down, and 200 is first held at 127. Points 1 and 2 share one
    // level, so a pushing move writes both y values.
    for (const Case& c : cases)
    {
        XFadeEnvelope curve;
        curve.reset(3);
        curve.setPoint(1, c.x, 5000, true);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(curve.x[i], c.want[i]) << c.x << " point " << i;
        EXPECT_EQ(curve.y[1], 5000);
        EXPECT_EQ(curve.y[2], 5000);
    }
    XFadeEnvelope loose;
    loose.setPoint(2, 90, 77, false);
    EXPECT_EQ(loose.x[2], 90);
    EXPECT_EQ(loose.y[1], 0);
}

TEST(XFadeEnvelope, ShapesAssignAndEquality)
{
    XFadeEnvelope eleven, other;
    eleven.reset(11);
    for (int32_t kind : {12, -1})
    {
        other.reset(kind);
        EXPECT_TRUE(other.isEqual(eleven)) << kind;
    }
    EXPECT_FLOAT_EQ(eleven.curveOut, 0.4f);

    XFadeEnvelope two(2);
    two.assign(eleven);
    EXPECT_EQ(two.getCount(), 2u);
    EXPECT_FALSE(two.isEqual(eleven));  // counts differ

    other.curveIn = std::nanf("");
    // NaN never equals itself, so isEqual must compare the values even when both sides are the
    // same object.
    EXPECT_FALSE(other.isEqual(other));
}

TEST(XFadeEnvelope, BinaryFormRoundTripsAndRefusesShortRecords)
{
    XFadeEnvelope written;
    written.reset(5);
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(written.writeToStream(&stream));
    // The record is a 32-bit 1, then x as one byte and y as two for each point, then two 4-byte
    // shapes: 24 bytes, high byte first.
    ASSERT_EQ(stream.getDataSize(), 4 + 4 * 3 + 8);
    const std::vector<uint8_t> head(stream.getBuffer(), stream.getBuffer() + 7);
    EXPECT_EQ(head, (std::vector<uint8_t>{0, 0, 0, 1, 20, 0, 0}));

    stream.rewind();
    XFadeEnvelope read;
    ASSERT_TRUE(read.readFromStream(&stream));
    EXPECT_TRUE(read.isEqual(written));

    // The cuts fall before and inside the leading number, after two whole points, and one byte
    // short of the end. The curve must stay as it was, so nothing may be stored until the whole
    // record has been read.
    for (int64_t size : {0, 3, 10, 23})
    {
        VstMemoryStream cut(const_cast<uint8_t*>(stream.getBuffer()), size);
        cut.setSwapBytes(1);
        XFadeEnvelope untouched;
        EXPECT_FALSE(untouched.readFromStream(&cut)) << size;
        EXPECT_TRUE(untouched.isEqual(XFadeEnvelope())) << size;
    }
}

TEST(XFadeEnvelope, PresetElementRoundTrip)
{
    XFadeEnvelope written;
    written.reset(8);
    orvtest::RecordingStore store;
    ASSERT_TRUE(written.store(&store));
    ASSERT_EQ(store.elements.size(), 1u);
    const orvtest::RecordedElement& element = store.elements[0];
    EXPECT_EQ(element.name, "XFadeEnvelope");
    ASSERT_EQ(element.attributes.size(), 11u);
    EXPECT_EQ(element.attributes[0].first, "idx");
    EXPECT_EQ(*element.find("x1"), "50");
    EXPECT_EQ(*element.find("curveIn"), "-0.100000");

    XFadeEnvelope read;
    ASSERT_TRUE(orvtest::restoreAll(read, store.elements));
    EXPECT_TRUE(read.isEqual(written));

    // Attributes that are absent leave the curve's own values in place, which is why x3 is still
    // 127 below.
    orvtest::RecordedElement only{"XFadeEnvelope", {{"curveIn", "0.25"}, {"y3", "x"}}};
    XFadeEnvelope partial;
    ASSERT_TRUE(orvtest::restoreAll(partial, {only}));
    EXPECT_FLOAT_EQ(partial.curveIn, 0.25f);
    EXPECT_EQ(partial.y[3], 0);  // no number stores 0
    EXPECT_EQ(partial.x[3], 127);
}

}  // namespace
