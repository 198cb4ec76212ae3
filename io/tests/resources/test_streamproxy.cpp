/*
 * Checks a proxy that shows a section of a shared byte stream as a stream of its own. The tests
 * wrap an in-memory stream whose bytes follow from their index, so a value read through a window
 * tells where it came from. Positions count from the window's start and stay between 0 and its
 * end. Each test gives up its own reference to the wrapped stream with release.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "base/streams/fmemorystream.h"
#include "io/resources/fstreamproxy.h"

namespace
{

// 2000 bytes, byte i = i mod 251.
FMemoryStream* numberedStream()
{
    auto* stream = new FMemoryStream;
    for (int32_t i = 0; i < 2000; ++i)
    {
        const auto byte = static_cast<uint8_t>(i % 251);
        stream->write(&byte, 1);
    }
    return stream;
}

TEST(StreamProxyTest, SeeksStayInsideTheWindow)
{
    FMemoryStream* base = numberedStream();
    FStreamProxy window(base, 1000, 100);
    struct Case
    {
        int64_t offset;
        int32_t mode;
        int64_t expected;
    };
    // The cases share one window, and mode 1 counts from where the previous case ended: 40 + 10
    // gives 50, then 50 - 100 stops at 0. Mode 2 counts from the end, so -10 gives 90. The unknown
    // mode 7 moves to 0, not to 30.
    const Case cases[] = {
        {150, 0, 100}, {-5, 0, 0},   {40, 0, 40}, {10, 1, 50}, {-100, 1, 0},
        {-10, 2, 90},  {10, 2, 100}, {30, 7, 0},  {99, 0, 99},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(window.seek(c.offset, c.mode), c.expected) << c.offset << " mode " << c.mode;
        EXPECT_EQ(window.tell(), c.expected);
    }

    uint8_t byte = 0;
    window.seek(150, 0);
    EXPECT_EQ(window.read(&byte, 1), 0) << "nothing past the window's end";
    window.seek(-5, 0);
    ASSERT_EQ(window.read(&byte, 1), 1);
    EXPECT_EQ(byte, 1000 % 251) << "the first byte of the window";
    base->release();
}

TEST(StreamProxyTest, ReadsAndWritesAreCutAtTheWindowEnd)
{
    FMemoryStream* base = numberedStream();
    FStreamProxy window(base, 1000, 100);
    uint8_t buffer[300] = {};
    EXPECT_EQ(window.read(buffer, sizeof buffer), 100);
    // The window's last byte is base byte 1099, and 1099 - 4 * 251 = 95.
    EXPECT_EQ(buffer[99], 1099 % 251);
    EXPECT_EQ(window.read(buffer, sizeof buffer), 0);

    window.seek(95, 0);
    const uint8_t marks[10] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(window.write(marks, sizeof marks), 5) << "writes never pass the end";
    EXPECT_EQ(base->getData()[1099], 0xEE);
    EXPECT_EQ(base->getData()[1100], 1100 % 251);

    window.rewind();
    EXPECT_EQ(window.tell(), 0);

    FStreamProxy empty;
    // A proxy without a stream answers -1, which tells it apart from a window at its end, where a
    // read gives 0.
    EXPECT_EQ(empty.read(buffer, 1), -1);
    EXPECT_EQ(empty.write(buffer, 1), -1);
    EXPECT_EQ(empty.tell(), -1);
    base->release();
}

TEST(StreamProxyTest, WindowsOverOneStreamReadAlternately)
{
    FMemoryStream* base = numberedStream();
    FStreamProxy first(base, 100, 50);
    FStreamProxy second(base, 1500, 50);
    std::string fromFirst;
    std::string fromSecond;
    for (int32_t step = 0; step < 10; ++step)
    {
        char chunk[5];
        ASSERT_EQ(first.read(chunk, 5), 5);
        fromFirst.append(chunk, 5);
        // Both windows read through the same base, so a read has to continue at its own window's
        // place, not where the other one stopped.
        ASSERT_EQ(second.read(chunk, 5), 5);
        fromSecond.append(chunk, 5);
    }
    for (int32_t i = 0; i < 50; ++i)
    {
        EXPECT_EQ(static_cast<uint8_t>(fromFirst[i]), (100 + i) % 251);
        EXPECT_EQ(static_cast<uint8_t>(fromSecond[i]), (1500 + i) % 251);
    }
    base->release();
}

TEST(StreamProxyTest, AWindowAnywhereKeepsItsArithmeticInRange)
{
    // Starts and lengths as a damaged archive directory may give them: the
    // window's end and every seek saturate at the 64-bit limit instead of
    // overflowing, and nothing is read beyond the wrapped stream.
    constexpr int64_t kMax = INT64_MAX;
    const struct
    {
        int64_t start;
        int64_t length;
        int64_t end;      // seek(0, 2)
        int64_t readAll;  // read from the window start
    } cases[] = {
        {kMax - 5, 100, 5, 0},
        {1000, kMax, kMax - 1000, 1000},
        {kMax, kMax, 0, 0},
        {INT64_MIN, kMax, kMax, -1},
    };
    FMemoryStream* base = numberedStream();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        FStreamProxy window(base, c.start, c.length);
        // Start kMax - 5 leaves room for 5 positions, so the length 100 is cut to 5.
        EXPECT_EQ(window.seek(0, 2), c.end);
        EXPECT_EQ(window.seek(kMax, 2), c.end);
        EXPECT_EQ(window.seek(kMax, 1), c.end);
        EXPECT_EQ(window.seek(kMax, 0), c.end);
        EXPECT_EQ(window.seek(INT64_MIN, 1), 0);
        EXPECT_EQ(window.tell(), 0);
        char buffer[1500];
        // From 1000 the base has 1000 bytes left, fewer than the 1500 asked for. The negative
        // start makes the read fail with -1.
        EXPECT_EQ(window.read(buffer, sizeof buffer), c.readAll);
    }
    base->release();
}

TEST(StreamProxyTest, AnOpenWindowRunsToTheStreamEnd)
{
    FMemoryStream* base = numberedStream();
    base->setSwapFlag(1);
    // Length 0 leaves the window open: from 1990 it reaches the base's end at 2000, which is 10
    // bytes.
    FStreamProxy window(base, 1990, 0);
    EXPECT_EQ(window.getSwapFlag(), 1) << "the byte order of the wrapped stream";
    char buffer[64];
    EXPECT_EQ(window.read(buffer, sizeof buffer), 10);
    EXPECT_EQ(window.seek(-4, 2), 6) << "relative to the wrapped stream's end";

    auto* copy = static_cast<FStreamProxy*>(window.clone());
    EXPECT_EQ(copy->tell(), 6);
    EXPECT_EQ(copy->getStream(), base);
    EXPECT_EQ(copy->read(buffer, sizeof buffer), 4);
    copy->release();
    base->release();
}

}  // namespace
