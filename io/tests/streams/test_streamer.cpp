/*
 * Checks the byte formats that the streamer classes read and write. The tests work on
 * FMemoryStream because its raw contents can be compared with literal bytes: a value is written,
 * the bytes are checked, the stream is rewound and the value is read back. Input that is short or
 * carries a wrong length is laid down as raw bytes with fill and then read through the typed
 * calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/streams/cmbuffer.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/streams/opaquestream.h"
#include "io/streams/streamers/fpointstream.h"
#include "io/streams/streamers/fsizedblock.h"
#include "io/streams/streamers/ibstreamer.h"

namespace
{

using Bytes = std::vector<uint8_t>;

Bytes contentOf(const FMemoryStream& stream)
{
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// A stream holding bytes, positioned at 0.
void fill(FMemoryStream& stream, const Bytes& bytes)
{
    stream.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.rewind();
}

void fill(FMemoryStream& stream, const std::string& text)
{
    fill(stream, Bytes(text.begin(), text.end()));
}

// The expected bytes are spelled out rather than taken from the host's memory layout, so the test
// holds on machines of either byte order. Flag 0 stores the low byte first, flag 1 the high byte
// first.
TEST(Streamer, ScalarsFollowTheSwapFlagOnAnyMachine)
{
    struct Case
    {
        const char* what;
        std::function<bool(FStreamer&)> write;
        Bytes littleEndian;
        std::function<bool(FStreamer&)> readBack;  // reads and checks the value
    };
    const Case cases[] = {
        {"int16",
         [](FStreamer& s) { return s.writeInt16(-2); },
         {0xFE, 0xFF},
         [](FStreamer& s)
         {
             int16_t v;
             return s.readInt16(v) && v == -2;
         }},
        {"uint16",
         [](FStreamer& s) { return s.writeUInt16(0x1234); },
         {0x34, 0x12},
         [](FStreamer& s)
         {
             uint16_t v;
             return s.readUInt16(v) && v == 0x1234;
         }},
        {"int32",
         [](FStreamer& s) { return s.writeInt32(1); },
         {1, 0, 0, 0},
         [](FStreamer& s)
         {
             int32_t v;
             return s.readInt32(v) && v == 1;
         }},
        {"uint32",
         [](FStreamer& s) { return s.writeUInt32(0x11223344); },
         {0x44, 0x33, 0x22, 0x11},
         [](FStreamer& s)
         {
             uint32_t v;
             return s.readUInt32(v) && v == 0x11223344;
         }},
        {"int64",
         [](FStreamer& s) { return s.writeInt64(-1 - 0x100); },
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](FStreamer& s)
         {
             int64_t v;
             return s.readInt64(v) && v == -1 - 0x100;
         }},
        {"uint64",
         [](FStreamer& s) { return s.writeUInt64(0x0102030405060708ull); },
         {8, 7, 6, 5, 4, 3, 2, 1},
         [](FStreamer& s)
         {
             uint64_t v;
             return s.readUInt64(v) && v == 0x0102030405060708ull;
         }},
        {"float",
         [](FStreamer& s) { return s.writeFloat(1.0f); },
         {0, 0, 0x80, 0x3F},
         [](FStreamer& s)
         {
             float v;
             return s.readFloat(v) && v == 1.0f;
         }},
        {"double",
         [](FStreamer& s) { return s.writeDouble(-2.0); },
         {0, 0, 0, 0, 0, 0, 0, 0xC0},
         [](FStreamer& s)
         {
             double v;
             return s.readDouble(v) && v == -2.0;
         }},
        {"bool",
         [](FStreamer& s) { return s.writeBool(true); },
         {1, 0},
         [](FStreamer& s)
         {
             // A bool takes two bytes like an int16, so it follows the swap flag too: 01 00 or 00
             // 01.
             bool v;
             return s.readBool(v) && v;
         }},
    };
    for (const Case& c : cases)
    {
        for (int16_t flag : {0, 1})
        {
            SCOPED_TRACE(std::string(c.what) + (flag ? " flag 1" : " flag 0"));
            FMemoryStream stream;
            stream.setSwapFlag(flag);
            ASSERT_TRUE(c.write(stream));
            Bytes expected = c.littleEndian;
            if (flag)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(contentOf(stream), expected);
            stream.rewind();
            EXPECT_TRUE(c.readBack(stream));
        }
    }
}

TEST(Streamer, ShortReadsGiveZeroAndFalse)
{
    FMemoryStream stream;
    fill(stream, Bytes{1, 2, 3});
    int32_t value = 77;
    EXPECT_FALSE(stream.readInt32(value));
    // The failed read overwrites the 77 with 0, so a caller that ignores the result sees neither a
    // stale value nor part of one.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(stream.tell(), 3);  // the three bytes are consumed

    double d = 5.0;
    EXPECT_FALSE(stream.readDouble(d));
    EXPECT_EQ(d, 0.0);
    bool b = true;
    EXPECT_FALSE(stream.readBool(b));
    EXPECT_FALSE(b);

    FMemoryStream twoBytes;
    // Both bytes count: only the second is nonzero, so testing the first alone would give false.
    fill(twoBytes, Bytes{0x00, 0x02});
    EXPECT_TRUE(twoBytes.readBool(b));
    EXPECT_TRUE(b);

    // Four elements over 10 bytes: two whole, the third short, the fourth kept.
    FMemoryStream ten;
    fill(ten, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 3});
    int32_t values[4] = {9, 9, 9, 9};
    // The 10 bytes split into 4 + 4 + 2. Reading stops at the first short element, which becomes
    // 0, and does not touch the one after it, so the last 9 remains.
    EXPECT_FALSE(ten.readInt32Array(values, 4));
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 0);
    EXPECT_EQ(values[3], 9);
    EXPECT_TRUE(ten.readInt32Array(values, 0));

    const int16_t shorts[2] = {1, -1};
    FMemoryStream out;
    out.setSwapFlag(1);
    EXPECT_TRUE(out.writeInt16Array(shorts, 2));
    EXPECT_EQ(contentOf(out), (Bytes{0, 1, 0xFF, 0xFF}));
}

// The stored length takes 4 bytes and includes the terminating zero. That keeps "" (length 1 and a
// zero byte) distinct from a null pointer (length 0 and nothing after it), and makes the size of
// "abc" 4 + 3 + 1 = 8.
TEST(Streamer, LengthPrefixedTexts)
{
    FMemoryStream stream;
    EXPECT_TRUE(stream.writeCString(""));
    EXPECT_EQ(contentOf(stream), (Bytes{1, 0, 0, 0, 0}));
    FMemoryStream null;
    EXPECT_TRUE(null.writeCString(nullptr));
    EXPECT_EQ(contentOf(null), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(FStream::getCStringSize("abc"), 8);

    FMemoryStream text;
    text.setSwapFlag(1);
    ASSERT_TRUE(text.writeCString("hello"));
    text.rewind();
    char* read = text.readCStringAlloc();
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read, "hello");
    delete[] read;
    EXPECT_EQ(text.readCStringAlloc(), nullptr);  // at the end

    null.rewind();
    EXPECT_EQ(null.readCStringAlloc(), nullptr);
}

TEST(Streamer, ForgedTextLengthsAreRefused)
{
    // A length far beyond the data: null, no huge allocation (the sanitizer
    // would report a 2 GB request).
    FMemoryStream forged;
    fill(forged, Bytes{0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'});
    EXPECT_EQ(forged.readCStringAlloc(), nullptr);

    // A stored text without its terminator still comes back terminated.
    FMemoryStream unterminated;
    // The length 3 is used up by the letters, so the reader has to add a zero of its own behind
    // them.
    fill(unterminated, Bytes{3, 0, 0, 0, 'a', 'b', 'c'});
    char* text = unterminated.readCStringAlloc();
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "abc");
    delete[] text;

    // A stream that cannot tell its remaining bytes and delivers them in
    // pieces: a text arrives whole, a forged length gives null.
    FMemoryStream backing;
    std::string big(100000, 'q');
    backing.writeCString(big.c_str());
    backing.writeInt32(0x7FFFFFFF);
    backing.write("abc", 3);
    backing.rewind();
    // With pieces of 4000, the 100001 bytes of the text need at least 26 reads, so
    // readCStringAlloc has to carry on after a short one.
    OpaqueStream opaque(backing, 4000);
    EXPECT_EQ(opaque.getRemainingBytes(), FStream::kUnknownRemaining);
    char* whole = opaque.readCStringAlloc();
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(std::string(whole), big);
    delete[] whole;
    // The second length promises 0x7FFFFFFF bytes with three behind it. As the remaining count is
    // unknown, only running out of data reveals this.
    EXPECT_EQ(opaque.readCStringAlloc(), nullptr);
}

TEST(Streamer, IBStreamerWorksThroughTheInterface)
{
    FMemoryStream backing;
    IBStreamer streamer(static_cast<IBStream*>(&backing));
    // The flag is set on the streamer, which orders the bytes before they pass through the
    // interface; the backing stream just stores what it gets.
    streamer.setSwapFlag(1);
    EXPECT_TRUE(streamer.writeInt32(0x01020304));
    EXPECT_EQ(contentOf(backing), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(streamer.seek(0, 0), 0);
    int32_t v = 0;
    EXPECT_TRUE(streamer.readInt32(v));
    EXPECT_EQ(v, 0x01020304);
    EXPECT_FALSE(streamer.readInt32(v));  // at the end: 0 bytes
    EXPECT_EQ(streamer.seek(-1, 0), -1);  // memory streams keep negative positions
}

// beginWrite reserves 4 bytes for the length, and endWrite goes back to fill in the count and
// returns to the end: 1 + 4 + 6 = 11. The 0xAA in front shows that the length lands at the block's
// start, not at the stream's.
TEST(Streamer, SizedBlockFillsItsLength)
{
    FMemoryStream stream;
    stream.writeUChar(0xAA);
    FSizedBlock block(&stream);
    EXPECT_EQ(block.beginWrite(), 4);
    stream.write("123456", 6);
    EXPECT_EQ(block.endWrite(), 6);
    EXPECT_EQ(stream.tell(), 11);
    EXPECT_EQ(contentOf(stream), (Bytes{0xAA, 6, 0, 0, 0, '1', '2', '3', '4', '5', '6'}));
    stream.writeUChar(0xBB);

    // Skips the 0xAA, so that beginRead finds the length at offset 1. skipToEnd then moves from 5
    // to 5 + 6 = 11 without the test reading the payload.
    stream.seek(1, 0);
    FSizedBlock reader(&stream);
    EXPECT_EQ(reader.beginRead(), 6);
    reader.skipToEnd();
    EXPECT_EQ(stream.tell(), 11);
    uint8_t after = 0;
    EXPECT_TRUE(stream.readUChar(after));
    EXPECT_EQ(after, 0xBB);

    FSizedBlock unused(&stream);
    EXPECT_EQ(unused.endWrite(), 0);
}

TEST(Streamer, ReadLineCutsCrLfAndKeepsALoneNewline)
{
    // The capacity includes the terminating zero, so 3 takes "ab" of "abcdef" and leaves "c" as
    // the next character. A CR LF pair is consumed but not returned, giving length 2 at position
    // 4, while a lone newline counts as part of the line, giving length 3.
    struct
    {
        const char* data;
        int64_t capacity;
        int64_t length;
        const char* text;
        int64_t position;
    } cases[] = {
        {"ab\r\ncd", 80, 2, "ab", 4}, {"ab\ncd", 80, 3, "ab\n", 3}, {"abcdef", 3, 2, "ab", 3},
        {"ab", 80, 2, "ab", 2},       {"", 80, 0, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.data);
        FMemoryStream stream;
        fill(stream, std::string(c.data));
        char buffer[80];
        std::memset(buffer, 'z', sizeof(buffer));
        EXPECT_EQ(stream.readLine(buffer, c.capacity), c.length);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(stream.tell(), c.position);
    }
    FMemoryStream untouched;
    EXPECT_EQ(untouched.readLine(nullptr, 0), 0);
}

// The first call returns "ab c" without the outer blanks and passes over its line end and the
// empty line after it: 2 + 4 + 1 + 2 + 2 = 11, where "xy" starts.
TEST(Streamer, ReadTrimmedLineSwallowsLineEndsAndBlanks)
{
    FMemoryStream stream;
    fill(stream, std::string("  ab c \r\n\r\nxy"));
    CmBuffer line;
    ASSERT_TRUE(stream.readTrimmedLine(&line, true));
    EXPECT_EQ(line.getFillPosition(), 4u);
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), "ab c");
    char next = 0;
    ASSERT_TRUE(stream.readChar(next));
    EXPECT_EQ(next, 'x');

    // Last line without an end: the stream is left at the end of the data.
    stream.seek(-1, 1);
    ASSERT_TRUE(stream.readTrimmedLine(&line, true));
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), "xy");
    EXPECT_EQ(stream.tell(), 13);
    EXPECT_FALSE(stream.readTrimmedLine(&line, true));  // nothing left
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), "xy");

    FMemoryStream blanks;
    fill(blanks, std::string(" \t\n z "));
    // A line of blanks is still a line: the result is true with empty text. The blank before z is
    // kept for the next call, which trims nothing because of the false.
    ASSERT_TRUE(blanks.readTrimmedLine(&line, true));
    EXPECT_EQ(line.getFillPosition(), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), "");
    ASSERT_TRUE(blanks.readTrimmedLine(&line, false));
    EXPECT_STREQ(reinterpret_cast<const char*>(line.getData()), " z ");
}

TEST(Streamer, CopiesWriteOnlyWhatWasRead)
{
    FMemoryStream source;
    fill(source, Bytes(2000, 7));
    source.seek(10, 0);

    // 2000 bytes asked from 1990 available: false, and exactly the 1990
    // bytes arrive.
    FMemoryStream target;
    EXPECT_FALSE(target.readFrom(&source, 2000));
    EXPECT_EQ(target.getSize(), 1990);

    FMemoryStream exact;
    source.seek(0, 0);
    EXPECT_TRUE(source.writeTo(&exact, 1500));
    EXPECT_EQ(exact.getSize(), 1500);

    // Whole-stream copies start at the beginning.
    FMemoryStream whole;
    // Moves the source away from its start: a copy from the current position would bring only 1300
    // bytes.
    source.seek(700, 0);
    EXPECT_TRUE(whole.readFrom(&source));
    EXPECT_EQ(whole.getSize(), 2000);
    EXPECT_TRUE(whole.isEqualContent(&source));
    whole.seek(5, 0);
    // Changes one byte from 7 to 8 at equal size, so only a comparison of the bytes can notice.
    whole.writeUChar(8);
    EXPECT_FALSE(whole.isEqualContent(&source));
}

}  // namespace

namespace
{

// x is 0x0201 so that its bytes differ and show the order, and y is negative so that the sign must
// survive. The flag turns the bytes within each integer, not the order of x and y.
TEST(Streamer, PointIsXThenYAsTwoInt32InTheSwapFlagsOrder)
{
    struct Case
    {
        int16_t swapFlag;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x01, 0x02, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
        {1, {0x00, 0x00, 0x02, 0x01, 0xFF, 0xFF, 0xFF, 0xFE}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.swapFlag);
        FMemoryStream stream;
        stream.setSwapFlag(c.swapFlag);
        ASSERT_TRUE(writePoint(stream, FTypes::Point(0x0201, -2)));
        EXPECT_EQ(contentOf(stream), c.bytes);

        stream.rewind();
        FTypes::Point back(7, 7);
        ASSERT_TRUE(readPoint(stream, back));
        EXPECT_EQ(back.x, 0x0201);
        EXPECT_EQ(back.y, -2);
    }
}

// The three inputs end before x, inside x and inside y. Only a coordinate with all its 4 bytes is
// kept, here x = 5; the old 7 must not survive in either.
TEST(Streamer, ShortPointReadIsFalseAndLeavesMissingCoordinatesZero)
{
    struct Case
    {
        Bytes bytes;
        int32_t x;
    };
    const Case cases[] = {{{}, 0}, {{0x05, 0x00}, 0}, {{0x05, 0x00, 0x00, 0x00, 0x09}, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bytes.size());
        FMemoryStream stream;
        fill(stream, c.bytes);
        FTypes::Point point(7, 7);
        EXPECT_FALSE(readPoint(stream, point));
        EXPECT_EQ(point.x, c.x);
        EXPECT_EQ(point.y, 0);
    }
}

TEST(Streamer, SingleByteReadAtTheEndIsFalse)
{
    FMemoryStream stream;
    fill(stream, Bytes{0x41});
    char value = 0;
    ASSERT_TRUE(stream.readChar(value));
    EXPECT_EQ(value, 'A');
    EXPECT_FALSE(stream.readChar(value));
    uint8_t unsignedValue = 0;
    EXPECT_FALSE(stream.readUChar(unsignedValue));
}

}  // namespace
