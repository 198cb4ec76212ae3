// The multi-point envelope's data: the default shape, point editing limits,
// the binary record (round trip, old form, oversized and hostile records)
// and the preset element round trip.

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "engine/modulation/multipointenvelope.h"
#include "engine/tests/presets/recordedelements.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

std::vector<uint8_t> bytesOf(VstMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.getDataSize());
}

// The points are compared as raw bytes over the full array, so slots past pointCount and the sign
// of a zero count as well.
bool sameState(const MultiPointEnvelope& a, const MultiPointEnvelope& b)
{
    return std::memcmp(a.points, b.points, sizeof a.points) == 0 && a.pointCount == b.pointCount &&
           a.sustainIndex == b.sustainIndex && a.loopStart == b.loopStart && a.loopEnd == b.loopEnd && a.mode == b.mode;
}

MultiPointEnvelope sampleEnvelope()
{
    MultiPointEnvelope envelope;
    envelope.insertPoint(1);
    // These values and the two below survive six-decimal text exactly (0.0625 becomes 0.062500),
    // which lets the preset test compare points byte for byte.
    envelope.points[1] = {0.125, 0.75, 0, 0.25};
    envelope.points[3].duration = 0.0625;
    envelope.points[3].bend = -0.75;
    envelope.normalize();
    envelope.mode = MultiPointEnvelope::kSync | MultiPointEnvelope::kLoop;
    envelope.loopStart = 1;
    envelope.loopEnd = 2;
    return envelope;
}

// A version-2 record with the given header values and count point triples.
void writeRecord(VstMemoryStream& stream, int32_t count, int32_t sustain, int16_t loopStart, int16_t loopEnd)
{
    stream.writeInt32(2);
    stream.writeInt32(32);
    stream.writeInt32(count);
    // A negative count writes no points, only the header and the tail. Each duration differs, so a
    // reader that loses its place shows up: point 31 holds 0.001 * 32.
    for (int32_t i = 0; i < count; ++i)
    {
        stream.writeInt64(std::bit_cast<int64_t>(0.001 * (i + 1)));
        stream.writeInt64(std::bit_cast<int64_t>(0.5));
        stream.writeInt64(std::bit_cast<int64_t>(0.0));
    }
    stream.writeInt32(sustain);
    stream.writeInt32(MultiPointEnvelope::kLoop);
    stream.writeInt16(loopStart);
    stream.writeInt16(loopEnd);
    stream.writeInt32(-1);
}

TEST(MultiPointEnvelope, DefaultIsFourPointsWithSustainAtTwoAndAFiveMillisecondRelease)
{
    const MultiPointEnvelope envelope;
    ASSERT_EQ(envelope.pointCount, 4);
    EXPECT_EQ(envelope.sustainIndex, 2);
    EXPECT_EQ(envelope.loopStart, 1);
    EXPECT_EQ(envelope.loopEnd, 2);
    EXPECT_EQ(envelope.points[2].duration, 0.0005);
    EXPECT_EQ(envelope.points[1].duration, 0.25);
    EXPECT_EQ(envelope.points[3].level, 0.0);
    EXPECT_EQ(envelope.points[0].delta, 1.0);
    EXPECT_EQ(envelope.points[2].delta, -1.0);
    // The total is computed, 0.25 + 0.0005 from points 1 and 2, so it is compared with rounding
    // tolerance, while the stored defaults are matched exactly.
    EXPECT_DOUBLE_EQ(envelope.getTotalTime(), 0.2505);
}

TEST(MultiPointEnvelope, BendTablesRiseFromZeroAndMirrorEachOther)
{
    const MultiPointEnvelope envelope;
    const float* up = MultiPointEnvelope::bendUpTable();
    const float* down = MultiPointEnvelope::bendDownTable();
    EXPECT_EQ(up[0], 0.0f);
    // 0.03125 is 0.5 to the fifth power, what a fifth-power curve gives halfway through 4096
    // entries.
    EXPECT_EQ(up[2048], 0.03125f);
    // Both ends of the mirror rule down[i] = 1 - up[4095 - i]: up[0] is 0, so down[4095] is 1.
    EXPECT_EQ(down[4095], 1.0f);
    EXPECT_EQ(down[0], 1.0f - up[4095]);
}

TEST(MultiPointEnvelope, EditsOutsideTheLimitsChangeNothing)
{
    MultiPointEnvelope envelope;
    const MultiPointEnvelope before = envelope;
    envelope.removePoint(envelope.pointCount - 1);
    envelope.removePoint(-1);
    EXPECT_TRUE(sameState(envelope, before));

    while (envelope.pointCount < MultiPointEnvelope::kCapacity)
        envelope.insertPoint(-1);
    const MultiPointEnvelope full = envelope;
    // 0 signals refusal at full capacity; with room to spare the same call returns 1.
    EXPECT_EQ(envelope.insertPoint(1), 0);
    EXPECT_TRUE(sameState(envelope, full));
}

// The sustain index and loop end follow their point, not their number: inserting at 1 takes both
// from 2 to 3, and removing point 1 takes them back.
TEST(MultiPointEnvelope, InsertAndRemoveBeforeTheSustainPointMoveSustainAndLoopEnd)
{
    MultiPointEnvelope envelope;
    envelope.loopEnd = 2;
    EXPECT_EQ(envelope.insertPoint(1), 1);
    EXPECT_EQ(envelope.pointCount, 5);
    EXPECT_EQ(envelope.sustainIndex, 3);
    EXPECT_EQ(envelope.loopEnd, 3);
    EXPECT_EQ(envelope.points[2].level, 1.0);
    envelope.removePoint(1);
    EXPECT_EQ(envelope.sustainIndex, 2);
    EXPECT_EQ(envelope.loopEnd, 2);
    EXPECT_EQ(envelope.pointCount, 4);
}

TEST(MultiPointEnvelope, VersionTwoRecordRoundTripsByteForByte)
{
    MultiPointEnvelope written = sampleEnvelope();
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(written.writeChunk(stream));
    // Five points make 148 bytes: three header words, 24 bytes a point, sustain and mode, two
    // 16-bit loop indexes and the closing word.
    EXPECT_EQ(stream.getDataSize(), 4 * 3 + 5 * 24 + 4 * 2 + 2 * 2 + 4);

    stream.rewind();
    MultiPointEnvelope read;
    ASSERT_TRUE(read.readChunk(stream));
    EXPECT_TRUE(sameState(read, written));

    // Writing the loaded envelope again checks the record itself, including words that sameState
    // doesn't look at. The second stream needs the same byte order setting for the bytes to match.
    VstMemoryStream again;
    again.setSwapBytes(1);
    ASSERT_TRUE(read.writeChunk(again));
    EXPECT_EQ(bytesOf(again), bytesOf(stream));
}

TEST(MultiPointEnvelope, VersionOneRecordIsReadAndThenReportedAsOld)
{
    MultiPointEnvelope written = sampleEnvelope();
    VstMemoryStream stream;
    ASSERT_TRUE(written.writeChunkV1(stream));
    // Marks the spot just after the record; reading it back shows that readChunk consumed exactly
    // the record's bytes.
    stream.writeInt32(0x1234);
    stream.rewind();

    MultiPointEnvelope read;
    read.points[0].level = 0.9;
    // False here doesn't mean that nothing was loaded: an old record is applied and then reported
    // through the return value, while a refused record leaves the envelope as it was. The result
    // alone doesn't tell the two apart.
    EXPECT_FALSE(read.readChunk(stream));
    EXPECT_EQ(read.pointCount, 5);
    EXPECT_EQ(read.sustainIndex, written.sustainIndex);
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(read.points[i].duration, written.points[i].duration) << i;
        EXPECT_EQ(read.points[i].level, written.points[i].level) << i;
    }
    int32_t next = 0;
    ASSERT_TRUE(stream.readInt32(&next));
    EXPECT_EQ(next, 0x1234);
}

TEST(MultiPointEnvelope, OversizedRecordKeepsThirtyTwoPointsAndEndsAtTheRecordsEnd)
{
    VstMemoryStream stream;
    // Eight of the 40 points don't fit, yet their 192 bytes must still be read past; otherwise
    // sustain would be taken from point data and the marker after the record would be missed.
    writeRecord(stream, 40, 5, 1, 3);
    stream.writeInt32(0x1234);
    stream.rewind();
    MultiPointEnvelope envelope;
    ASSERT_TRUE(envelope.readChunk(stream));
    EXPECT_EQ(envelope.pointCount, 32);
    EXPECT_EQ(envelope.points[31].duration, 0.001 * 32);
    EXPECT_EQ(envelope.sustainIndex, 5);
    int32_t next = 0;
    ASSERT_TRUE(stream.readInt32(&next));
    EXPECT_EQ(next, 0x1234);
}

TEST(MultiPointEnvelope, HostileIndexesAreKeptWithinTheStoredPoints)
{
    struct Case
    {
        int32_t count;
        int32_t sustain;
        int16_t loopStart;
        int16_t loopEnd;
        int32_t expectedSustain;
        int16_t expectedStart;
        int16_t expectedEnd;
    };
    // A sustain index that is too large doesn't simply go to the last point: 40 with six points
    // gives 2, not 5. Loop indexes are clamped to the stored range, so with three points -7
    // becomes 0 and 200 becomes 2. Each is limited on its own: 32767 and -32768 give 5 and 0, a
    // start after the end. With no points all three are 0.
    const Case cases[] = {
        {6, -3, 1, 2, 0, 1, 2}, {6, 40, 1, 2, 2, 1, 2},         {3, 31, -7, 200, 2, 0, 2},
        {0, 0, 1, 2, 0, 0, 0},  {6, 4, 32767, -32768, 4, 5, 0},
    };
    for (const Case& c : cases)
    {
        VstMemoryStream stream;
        writeRecord(stream, c.count, c.sustain, c.loopStart, c.loopEnd);
        stream.rewind();
        MultiPointEnvelope envelope;
        ASSERT_TRUE(envelope.readChunk(stream)) << c.sustain;
        EXPECT_EQ(envelope.pointCount, c.count);
        EXPECT_EQ(envelope.sustainIndex, c.expectedSustain) << c.sustain;
        EXPECT_EQ(envelope.loopStart, c.expectedStart) << c.loopStart;
        EXPECT_EQ(envelope.loopEnd, c.expectedEnd) << c.loopEnd;
    }
}

TEST(MultiPointEnvelope, RefusedRecordsLeaveTheEnvelopeUnchanged)
{
    VstMemoryStream negativeCount;
    writeRecord(negativeCount, -5, 0, 1, 2);
    VstMemoryStream negativeVersion;
    negativeVersion.writeInt32(-1);
    VstMemoryStream cutShort;
    writeRecord(cutShort, 6, 2, 1, 2);
    VstMemoryStream truncated;
    // Dropping six bytes removes the closing word and the loop end, so the data runs out only
    // after the points, sustain and mode. None of those may have been applied by then.
    truncated.writeExact(cutShort.getBuffer(), cutShort.getDataSize() - 6);
    for (VstMemoryStream* stream : {&negativeCount, &negativeVersion, &truncated})
    {
        stream->rewind();
        // A non-default envelope also exposes a reader that resets to the defaults before failing.
        MultiPointEnvelope envelope = sampleEnvelope();
        const MultiPointEnvelope before = envelope;
        EXPECT_FALSE(envelope.readChunk(*stream));
        EXPECT_TRUE(sameState(envelope, before));
    }
}

TEST(MultiPointEnvelope, PresetElementsRoundTripPointsSustainModeAndLoop)
{
    const int32_t modes[] = {0, MultiPointEnvelope::kSync, MultiPointEnvelope::kSync | MultiPointEnvelope::kTriplet,
                             MultiPointEnvelope::kLoop, 7};
    const char* const texts[] = {"", "sync", "synct", "loop", "synctloop"};
    for (int32_t i = 0; i < 5; ++i)
    {
        MultiPointEnvelope written = sampleEnvelope();
        written.mode = modes[i];
        written.loopEnd = 3;
        orvtest::RecordingStore store;
        ASSERT_TRUE(written.store(&store));
        // Five points, then Params. The point at the sustain index, 3 in the sample, is stored
        // under the name Sustain, and restoring takes the index from that element's place.
        ASSERT_EQ(store.elements.size(), 6u);
        EXPECT_EQ(store.elements[3].name, "Sustain");
        EXPECT_EQ(*store.elements[1].find("duration"), "0.125000");
        EXPECT_EQ(store.elements[5].name, "Params");
        EXPECT_EQ(*store.elements[5].find("mode"), texts[i]);
        EXPECT_EQ(*store.elements[5].find("loopE"), "3");

        MultiPointEnvelope read;
        EXPECT_TRUE(orvtest::restoreAll(read, store.elements));
        EXPECT_TRUE(sameState(read, written)) << texts[i];
    }
}

TEST(MultiPointEnvelope, PresetLevelsAreClampedAndUnknownElementsIgnored)
{
    // Only three elements become points: Other is skipped and takes no index, which makes Sustain
    // point 1. Levels 3 and -2 are limited to 1.0 and -1.0.
    std::vector<orvtest::RecordedElement> elements = {
        {"MpPoint", {{"duration", "0.5"}, {"level", "3"}}},
        {"Other", {{"level", "0.5"}}},
        {"Sustain", {{"duration", "0.25"}, {"level", "-2"}, {"bend", "0.5"}}},
        {"MpPoint", {{"duration", "0"}, {"level", "0"}}},
    };
    MultiPointEnvelope envelope;
    EXPECT_TRUE(orvtest::restoreAll(envelope, elements));
    ASSERT_EQ(envelope.pointCount, 3);
    EXPECT_EQ(envelope.points[0].level, 1.0);
    EXPECT_EQ(envelope.points[1].level, -1.0);
    EXPECT_EQ(envelope.points[1].bend, 0.5);
    EXPECT_EQ(envelope.sustainIndex, 1);
    EXPECT_EQ(envelope.mode, 0);
}

}  // namespace
