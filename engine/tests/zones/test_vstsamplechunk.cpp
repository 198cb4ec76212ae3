// The zone chunk: a full round trip with every setting changed, newer and
// older versions, oversized counts, outside-input bounds and the
// settings-only read.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <vector>

#include "engine/tests/zones/zonefixtures.h"
#include "plugin/streams/vstmemorystream.h"
#include "testsupport/tempfolder.h"

using namespace zonetest;

namespace
{

using Bytes = std::vector<uint8_t>;

// Serialises the zone into a memory stream and returns a copy of the bytes, because the stream and
// its buffer end with this function. The swap setting has to match the one in readInto, and it
// puts numbers most significant byte first, the order that be32, put32 and the byte patterns below
// rely on.
Bytes chunkOf(VstSample& zone)
{
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    // EXPECT instead of ASSERT, as a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(zone.writeChunk(&stream));
    return Bytes(stream.getBuffer(), stream.getBuffer() + stream.getDataSize());
}

// Reads bytes into zone; the result and where the stream stopped.
std::pair<bool, int64_t> readInto(VstSample& zone, Bytes bytes, bool settingsOnly = false)
{
    // The stream works on the by-value parameter, so a caller's const bytes stay as they are and
    // one good chunk can be the base for several cases.
    VstMemoryStream stream(bytes.data(), int64_t(bytes.size()));
    stream.setSwapBytes(1);
    const bool ok = zone.readChunk(&stream, settingsOnly);
    // The position is taken whether or not the read succeeded. Tests use it to check where the
    // next record in a larger stream would start.
    return {ok, stream.tell()};
}

// Each of the three high bytes is widened to uint32_t before the shift. Left as a promoted int, a
// byte of 0x80 or more shifted by 24 would reach the sign bit. There is no bounds check: at + 3
// must be inside b.
uint32_t be32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Overwrites four bytes in place and never changes the size, so the offsets of other fields stay
// valid. 4120 is 0x1018 and is stored as 00 00 10 18.
void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

// The length at offset 4 counts what follows the tag and the length itself, hence size minus 8.
// Call it after inserting or erasing bytes, and before appending anything that is meant to lie
// behind the chunk.
void fixLength(Bytes& b)
{
    put32(b, 4, uint32_t(b.size() - 8));
}

// Returns the offset of the first match only, so a pattern needs enough neighbouring values to be
// unique in the chunk. The tests search by stored values instead of fixed offsets, which means
// that their patterns must follow the values set in changedZone.
size_t find(const Bytes& b, const Bytes& pattern)
{
    auto at = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
    EXPECT_NE(at, b.end());
    return size_t(at - b.begin());
}

// Sixteen bytes, a before b, as the chunk stores a start and its end side by side. The result
// serves both as a search pattern and as replacement bytes.
Bytes doubles(double a, double b)
{
    Bytes out;
    for (double v : {a, b})
        for (int i = 0; i < 8; ++i)
            out.push_back(uint8_t(std::bit_cast<uint64_t>(v) >> (56 - 8 * i)));
    return out;
}

// A zone (no store) with every chunk setting away from its default.
CmRef<VstSample> changedZone()
{
    CmRef<VstSample> z = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
    // The carriage return inside the name has to survive writing and reading;
    // RoundTripKeepsEveryByte compares the name with it.
    z->setName("Line\rtwo");
    z->muteWord = 1;
    z->gain = 1.5;
    z->pan = 0.25;
    z->spread = 0.3f;
    z->outputBoost = 0.2f;
    z->rootKey = 61;
    z->octave = 6;
    z->tuneCoarse = -3;
    z->tuneFine = 0.7f;
    // The low byte has every bit set but this one, so the round trip covers a cleared flag as well
    // as set ones.
    z->zoneFlags = 0xFF & ~VstSample::kControllersInRelease;
    z->env1.points[1].level = 0.4;
    z->env2.points[2].duration = 0.3;
    z->filterEnvelopeAmount = 0.8f;
    z->filterVelocity = 0.1f;
    z->amplifierAmount = 0.9f;
    z->velocityAmount = 0.6f;
    *z->getStepEnvelope().getStep(3) = 0.9;
    // Amount source 32 stands for Mod Value index 10, counted from 22 as index 0, so 0.7 lands in
    // modValue[10]. ExtraRowsAreSkippedAndBadIdsReadAsZero later looks for destination 21 in this
    // row.
    z->setRow(5, 3, 0, 32, 0.7f, 21);
    z->modValueLow[4] = 0.1f;
    z->modValueHigh[4] = 0.9f;
    z->controllerNumber[2] = 80;
    z->modifiers[1] = {0.3f, 0.4f, 2};
    z->modifiers[6] = {0.2f, 0.6f, 3};
    z->modifiers[12] = {0.1f, 0.7f, 1};
    z->cutoff = 0.4f;
    z->resonance = 0.3f;
    z->filterSlope = 1.0f;
    z->filterType = 2;
    z->filterVendor = 1;
    z->fatness = 0.5f;
    for (int32_t k = 0; k < VstSample::kLoopCount; ++k)
    {
        VstSampleLoop& loop = *z->getLoop(k);
        // Each loop gets its own points, 100 and 200 for the first and 103 and 203 for the last.
        // That makes doubles(100, 200) match loop 0 alone, and 203 is the end expected when the
        // sample end reads as 0.
        loop.start = 100.0 + k;
        loop.end = 200.0 + k;
        loop.tune = 5.0;
        loop.spare = 1.0;
        loop.spareValue1 = 7;
        loop.spareValue2 = 8;
        loop.fade = 16;
        loop.mode = 1 + k % 2;
    }
    // The range encloses all the loops. Reading fits loop points to the sample range, so a loop
    // outside 50..400 would come back altered and break the byte comparison.
    z->setSampleRange(50, 400, 300);
    z->voiceGroup = 3;
    z->glide = 0.2f;
    z->voicePriority = 0.4f;
    z->outputIndex = 2;
    z->setRange(KeyVelocityRange(40, 70, 20, 110));
    z->lfoFrequency[1] = 0.6f;
    z->lfoWaveform[0] = 3;
    z->lfoDelay[1] = 0.2f;
    z->lfoSync[0] = 1.0f;
    z->setKeyFadeRange(45, 60);
    z->setVelocityFadeRange(30, 90);
    z->conditionLow[1] = 0.2f;
    z->conditionSource[2] = 64;
    z->playIf[3] = 6;
    z->playIfBool[2] = 1;
    z->releaseMode = 1;
    z->releaseAmount = 0.5f;
    z->keyOffDecay = 0.3f;
    // Passing true creates the curve. This has to come before the next call, since a table cannot
    // be enabled for a modifier without a curve.
    z->getModifierCurve(3, true)->setPoint(1, 60, 30000, true);
    z->enableModifierCurveTable(3, true);
    z->flags2 |= VstSample::kAlwaysInRam | VstSample::kUnloadedOnRequest;
    z->setLfoBypass(true);
    z->legato = 2;
    z->overlapCounter = 5;
    z->setSendLevel(2, 0.8f);
    z->triggerLogic = 3;
    return z;
}

// Writes, reads into a fresh zone and writes again. As the source differs from the defaults, a
// stored setting that the reader drops or misplaces comes back different and shows up in the
// second chunk, without a check for each field.
TEST(VstSampleChunk, RoundTripKeepsEveryByte)
{
    CmRef<VstSample> source = changedZone();
    const Bytes first = chunkOf(*source);
    // Fatal, because the header checks below read up to byte 11.
    ASSERT_GT(first.size(), 12u);
    EXPECT_EQ(be32(first, 0), 0x5678536Du);
    EXPECT_EQ(be32(first, 4), first.size() - 8);
    EXPECT_EQ(be32(first, 8), 4120u);

    CmRef<VstSample> copy = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
    const auto [ok, end] = readInto(*copy, first);
    EXPECT_TRUE(ok);
    EXPECT_EQ(end, int64_t(first.size()));
    EXPECT_STREQ(copy->name(), "Line\rtwo");
    EXPECT_EQ(chunkOf(*copy), first);
}

// Raises the version from 4120 to 4125 and lengthens the block by 20 bytes of 0xAB. The reader has
// to load the fields it knows and then go to the end given by the length, not stop after its last
// known field.
TEST(VstSampleChunk, NewerVersionSkipsUnknownTail)
{
    CmRef<VstSample> source = changedZone();
    Bytes bytes = chunkOf(*source);
    // Taken before the insertions: the old size plus the 20 unknown bytes, without the 8 that
    // follow the chunk.
    const size_t chunkEnd = bytes.size() + 20;
    bytes.insert(bytes.end(), 20, 0xAB);
    put32(bytes, 8, 4125);
    // Done before the 0xCD bytes are added, so the stored length leaves them out.
    fixLength(bytes);
    bytes.insert(bytes.end(), 8, 0xCD);  // what follows the chunk
    CmRef<VstSample> copy = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
    const auto [ok, end] = readInto(*copy, bytes);
    EXPECT_TRUE(ok);
    EXPECT_EQ(end, int64_t(chunkEnd));
    EXPECT_EQ(copy->triggerLogic, 3);
}

// Stores 14 rows where the zone holds 12, with ids beyond their limits in the first two. The
// fields behind the matrix read correctly only if the reader steps over both surplus rows.
TEST(VstSampleChunk, ExtraRowsAreSkippedAndBadIdsReadAsZero)
{
    CmRef<VstSample> source = changedZone();
    Bytes bytes = chunkOf(*source);
    // Row count 12, then row 0 = (4, 22, 0).
    const size_t rows = find(bytes, {0, 12, 0, 0, 0, 4, 0, 0, 0, 22, 0, 0, 0, 0});
    // The count takes two bytes, so its low byte is at rows + 1 and the first row starts at rows +
    // 2.
    bytes[rows + 1] = 14;
    put32(bytes, rows + 2, 200);      // source
    // A row is source, amount source and destination at four bytes each. Row 1 starts 12 bytes
    // after row 0 and its destination 8 bytes further, which gives 20.
    put32(bytes, rows + 2 + 20, 99);  // row 1 destination
    // Past the count and the 12 real rows of 12 bytes; 24 bytes make exactly two more rows.
    bytes.insert(bytes.begin() + std::ptrdiff_t(rows + 2 + 12 * 12), 24, 0x11);
    fixLength(bytes);
    CmRef<VstSample> copy = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
    EXPECT_TRUE(readInto(*copy, bytes).first);
    EXPECT_EQ(copy->rows[0].source, 0);
    // A bad id zeroes only its own field: the amount source next to the refused source 200 is
    // kept.
    EXPECT_EQ(copy->rows[0].amountSource, 22);
    EXPECT_EQ(copy->rows[1].destination, 0);
    EXPECT_EQ(copy->rows[5].destination, 21);
    EXPECT_EQ(copy->lowKey, 40);
    EXPECT_EQ(copy->triggerLogic, 3);

    // A count that reaches past the block is refused.
    bytes[rows + 1] = 0x7F;
    // 127 rows would take 1524 bytes. The offset still points at the count, as the insertion was
    // made behind it.
    EXPECT_FALSE(readInto(*copy, bytes).first);
}

// Makes three copies of a good chunk with one header field changed in each. A refusal must come
// before settings are stored, so the fresh zone keeps trigger logic 0 and low key -1 where the
// source has 3 and 40.
TEST(VstSampleChunk, RefusesBadTagVersionAndOversizedBlock)
{
    CmRef<VstSample> source = changedZone();
    const Bytes good = chunkOf(*source);
    Bytes wrongTag = good;
    wrongTag[0] = 'X';
    Bytes old = good;
    put32(old, 8, 4104);
    Bytes longBlock = good;
    // The true value is the size minus 8, so this length claims 8 bytes more than the stream
    // holds.
    put32(longBlock, 4, uint32_t(good.size()));
    for (const Bytes& bytes : {wrongTag, old, longBlock})
    {
        CmRef<VstSample> copy = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
        EXPECT_FALSE(readInto(*copy, bytes).first);
        EXPECT_EQ(copy->triggerLogic, 0);
        EXPECT_EQ(copy->lowKey, -1);
    }
}

// Turns a current chunk into a version-4112 one by editing its tail, version, mute word and start
// range. On reading, the old negative start range becomes its magnitude plus a modulation row that
// is added to the matrix.
TEST(VstSampleChunk, Version4112ConvertsTheStartRange)
{
    CmRef<VstSample> source = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
    source->setSampleRange(123, 456, 0);
    Bytes bytes = chunkOf(*source);
    // Fields 50..56 (43 bytes) become the two dropped values of old chunks.
    ASSERT_GT(bytes.size(), 100u);
    // The removed fields are the last in the chunk, so cutting from the end leaves all earlier
    // offsets as they were.
    bytes.erase(bytes.end() - 43, bytes.end());
    bytes.insert(bytes.end(), 8, 0);
    put32(bytes, 8, 4112);
    put32(bytes, 12, 1);  // mute word, dropped
    // The start range follows the two 8-byte sample positions, hence 16 past the match. The cast
    // stores -200 in two's complement.
    put32(bytes, find(bytes, doubles(123, 456)) + 16, uint32_t(-200));
    fixLength(bytes);
    CmRef<VstSample> copy = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
    EXPECT_TRUE(readInto(*copy, bytes).first);
    EXPECT_EQ(copy->getStartRange(), 200);
    EXPECT_EQ(copy->muteWord, 0u);
    // Rows 0 and 1 are in use; row 2 is the first free one.
    EXPECT_EQ(copy->rows[2].source, 3);
    EXPECT_EQ(copy->rows[2].amountSource, 32);
    EXPECT_EQ(copy->rows[2].destination, 21);
    EXPECT_EQ(copy->modValue[2], 0.0f);
    EXPECT_EQ(copy->modValueLow[2], 0.0f);
    EXPECT_EQ(copy->modValueHigh[2], 1.0f);
}

// Gives two zones on different files different values, then copies settings only. The file, name,
// key range and loop points belong to the target and stay; filter and envelope values come from
// the source. The clone at the end takes the file and range along too.
TEST(VstSampleChunk, SettingsOnlyCopyKeepsTheSampleBinding)
{
    // Declared first and therefore destroyed last, after the zones and the pool that work with its
    // files.
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 1000, 1);
    writeWave(folder.at("b.wav"), 1000, 1);
    CmRef<VstSamplesPool> pool = makePool();
    CmRef<VstSample> target = CmRef<VstSample>::adopt(zoneOn(pool.get(), folder.at("a.wav")));
    CmRef<VstSample> source = CmRef<VstSample>::adopt(zoneOn(pool.get(), folder.at("b.wav")));
    target->setName("keep");
    target->setRange(KeyVelocityRange(10, 20, 5, 50));
    target->getLoop(0)->end = 77;
    source->setRange(KeyVelocityRange(60, 70, 1, 127));
    source->cutoff = 0.25f;
    source->filterVendor = 1;
    source->env2.points[1].level = 0.33;
    source->getLoop(0)->end = 500;

    target->copyFrom(source.get(), true);
    EXPECT_STREQ(target->getSamplePath()->getString(), folder.at("a.wav").c_str());
    EXPECT_STREQ(target->name(), "keep");
    EXPECT_EQ(target->getRange(), KeyVelocityRange(10, 20, 5, 50));
    EXPECT_EQ(target->getLoop(0)->end, 77);
    EXPECT_EQ(target->cutoff, 0.25f);
    EXPECT_EQ(target->filterVendor, 1);
    EXPECT_EQ(target->env2.points[1].level, 0.33);

    CmRef<VstSample> twin = CmRef<VstSample>::adopt(source->clone());
    ASSERT_NE(twin.get(), nullptr);
    EXPECT_EQ(twin->getSamplePath(), source->getSamplePath());
    EXPECT_EQ(twin->getRange(), source->getRange());
    // Still the two files opened above: cloning the zone registers no further path.
    EXPECT_EQ(pool->getPathCount(), 2);
}

}  // namespace

namespace
{

// A version-4105 zone record fills a fixed 4096 bytes from its tag, whatever
// its stored length says: the next zone's record starts right there.
TEST(VstSampleChunk, Version4105RecordIsFollowedAt4096Bytes)
{
    CmRef<VstSample> next = changedZone();
    const Bytes nextChunk = chunkOf(*next);
    // 4088 is the record size minus 8, the length that fits the record, while 256 ends far too
    // early. Both have to leave the stream at 4096.
    for (uint32_t storedLength : {4088u, 256u})
    {
        Bytes bytes(VstSample::kFixedRecordSize, 0);
        put32(bytes, 0, VstSample::kChunkTag);
        put32(bytes, 4, storedLength);
        put32(bytes, 8, uint32_t(VstSample::kOldestChunkVersion));
        bytes.insert(bytes.end(), nextChunk.begin(), nextChunk.end());

        // One stream serves both reads, so the second zone starts exactly where the first read
        // stopped.
        VstMemoryStream stream(bytes.data(), int64_t(bytes.size()));
        stream.setSwapBytes(1);
        CmRef<VstSample> old = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
        // The old record is not loaded, yet the stream still moves past it. A caller can go on
        // with the next zone after a false result.
        EXPECT_FALSE(old->readChunk(&stream, false)) << storedLength;
        EXPECT_EQ(stream.tell(), VstSample::kFixedRecordSize) << storedLength;
        CmRef<VstSample> following = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
        EXPECT_TRUE(following->readChunk(&stream, false)) << storedLength;
        EXPECT_STREQ(following->name(), next->name()) << storedLength;
        EXPECT_EQ(stream.tell(), int64_t(bytes.size())) << storedLength;
    }
}

}  // namespace

namespace
{

// The values are unsigned, so negative numbers need a cast at the call: a negative constant in the
// braces would be a narrowing error.
Bytes be32s(std::initializer_list<uint32_t> values)
{
    Bytes out;
    for (uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (24 - 8 * i)));
    return out;
}

// Only eight bytes, so that overwriting a start leaves the end stored behind it untouched.
Bytes firstDouble(double value)
{
    Bytes out = doubles(value, 0);
    out.resize(8);
    return out;
}

uint32_t bitsOf(float value)
{
    return std::bit_cast<uint32_t>(value);
}

// Numbers a chunk holds are outside input: each case overwrites stored
// values of the changed zone's chunk (found by the bytes around them) and
// checks what the zone keeps. No value that does not fit its field reaches
// a conversion; NaN and infinities are refused.
TEST(VstSampleChunk, StoredNumbersAreHeldToTheirRanges)
{
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kMaxPosition = double(std::numeric_limits<int32_t>::max());
    // Root key, octave, coarse and fine tuning of the changed zone, after the word stored before
    // them. That word only helps the search; the cases write from offset 4.
    const Bytes tuning = be32s({0xFFFFFFFFu, 61, 6, uint32_t(-3), bitsOf(0.7f)});
    // The order is low key, high key, low velocity, high velocity. The lowest key may be -1 while
    // velocities stop at 0, so -5 reads as -1, 500 and 128 as 127, and 0x80000000 as 0.
    const Bytes keys = be32s({40, 70, 20, 110});
    const Bytes condition = be32s({bitsOf(0.2f), bitsOf(1.0f), 2});
    // The value is written at bytes past the start of the matched pattern, and the check then
    // looks at a zone read from the result.
    struct Case
    {
        const char* what;
        Bytes pattern;
        size_t at;
        Bytes value;
        // std::function can hold both the plain lambdas and the one that captures kMaxPosition by
        // reference. EXPECT_EQ binds its arguments to references, so that constant has to be
        // captured.
        std::function<void(const VstSample&)> check;
    };
    const Case cases[] = {
        {"NaN start", doubles(50, 400), 0, firstDouble(kNaN),
         [](const VstSample& z) { EXPECT_EQ(z.getSampleStart(), 0.0); }},
        {"huge range", doubles(50, 400), 0, doubles(-1e300, 1e300),
         [&](const VstSample& z)
         {
             EXPECT_EQ(z.getSampleStart(), 0.0);
             EXPECT_EQ(z.getSampleEnd(), kMaxPosition);
         }},
        // An end read as 0 takes the loops' end, as a stored 0 does.
        {"infinite end", doubles(50, 400), 0, doubles(50, -kInf),
         [](const VstSample& z) { EXPECT_EQ(z.getSampleEnd(), 203.0); }},
        // Loop points are then fitted to the range 50..400: a loop may end
        // on frame 400, its stored end the frame after.
        {"loop points", doubles(100, 200), 0, doubles(kNaN, 1e300),
         [](const VstSample& z)
         {
             EXPECT_EQ(z.getLoop(0)->start, 50.0);
             EXPECT_EQ(z.getLoop(0)->end, 401.0);
         }},
        {"loop tune", doubles(100, 200), 16, firstDouble(kInf),
         [](const VstSample& z) { EXPECT_EQ(z.getLoop(0)->tune, 0.0); }},
        {"tuning", tuning, 4, be32s({300, 0x80000000u, 1000, bitsOf(std::nanf(""))}),
         [](const VstSample& z)
         {
             // 300 is held to 127, the lowest int to octave 0 and 1000 semitones to 11. NaN has no
             // nearest bound and gives the middle value 0.5.
             EXPECT_EQ(z.rootKey, 127);
             EXPECT_EQ(z.octave, 0);
             EXPECT_EQ(z.tuneCoarse, 11);
             EXPECT_EQ(z.tuneFine, 0.5f);
         }},
        {"tuning high", tuning, 4, be32s({uint32_t(-7), 0x7FFFFFFFu, uint32_t(-50), bitsOf(9.0f)}),
         [](const VstSample& z)
         {
             EXPECT_EQ(z.rootKey, 0);
             EXPECT_EQ(z.octave, 10);
             EXPECT_EQ(z.tuneCoarse, -11);
             EXPECT_EQ(z.tuneFine, 1.0f);
         }},
        {"keys", keys, 0, be32s({uint32_t(-5), 500, 0x80000000u, 128}),
         [](const VstSample& z) { EXPECT_EQ(z.getRange(), KeyVelocityRange(-1, 127, 0, 127)); }},
        {"trigger range", condition, 0, be32s({bitsOf(std::nanf("")), bitsOf(7.0f)}),
         [](const VstSample& z)
         {
             EXPECT_EQ(z.conditionLow[1], 0.0f);
             EXPECT_EQ(z.conditionHigh[1], 1.0f);
         }},
    };
    CmRef<VstSample> source = changedZone();
    const Bytes good = chunkOf(*source);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes bytes = good;
        // The replacement has the same size as what it covers, so the stored length stays right
        // and fixLength is not needed.
        const size_t at = find(bytes, c.pattern) + c.at;
        std::copy(c.value.begin(), c.value.end(), bytes.begin() + std::ptrdiff_t(at));
        CmRef<VstSample> copy = CmRef<VstSample>::adopt(new VstSample(nullptr, 44100, 1024));
        EXPECT_TRUE(readInto(*copy, bytes).first);
        c.check(*copy);
        // The region export of what was read stays within its numbers.
        char buffer[4 * VstSample::kRegionLineSize] = {};
        // The result is not compared. The call runs the export's number formatting on the values
        // that were just held to their ranges.
        copy->writeRegionXml(buffer, sizeof buffer, 1);
    }
}

// A program whose zone holds a NaN sample start: on load the zone takes
// the whole file, and its loops stay inside it.
TEST(VstSampleChunk, NaNStartTakesTheWholeFileOnOpen)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 1000, 1);
    CmRef<VstSamplesPool> pool = makePool();
    CmRef<VstSample> source = CmRef<VstSample>::adopt(zoneOn(pool.get(), folder.at("a.wav")));
    source->setSampleRange(50, 400, 0);
    source->getLoop(0)->start = 100;
    source->getLoop(0)->end = 200;
    Bytes bytes = chunkOf(*source);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const size_t range = find(bytes, doubles(50, 400));
    const Bytes poisoned = doubles(nan, nan);
    std::copy(poisoned.begin(), poisoned.end(), bytes.begin() + std::ptrdiff_t(range));
    // The loop's own points are still intact here, since the sample range was overwritten at
    // another offset.
    const size_t loop = find(bytes, doubles(100, 200));
    std::copy(poisoned.begin(), poisoned.end(), bytes.begin() + std::ptrdiff_t(loop));

    CmRef<VstSample> copy = CmRef<VstSample>::adopt(zoneOn(pool.get(), folder.at("a.wav")));
    EXPECT_TRUE(readInto(*copy, bytes).first);
    // The range settles in this step, once the file's length is known. It is fatal because the
    // four checks below depend on it.
    ASSERT_TRUE(copy->openSampleFile(true));
    EXPECT_EQ(copy->getSampleStart(), 0.0);
    // The end is the last frame itself, so 1000 frames give 999.
    EXPECT_EQ(copy->getSampleEnd(), 999.0);
    EXPECT_EQ(copy->getLoop(0)->start, 0.0);
    EXPECT_EQ(copy->getLoop(0)->end, 0.0);
}

}  // namespace
