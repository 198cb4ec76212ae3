#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/streams/fmemorystream.h"

namespace
{

// A memory stream that counts its raw reads.
class CountingStream : public FMemoryStream
{
public:
    int64_t read(void* buffer, int64_t count) override
    {
        ++reads;
        return FMemoryStream::read(buffer, count);
    }
    int reads = 0;
};

// Arrays longer than one raw read: every element in the swap flag's byte
// order, and a stream that ends inside a later element keeps the whole
// elements before it, gives 0 for the one cut short and leaves the rest.
TEST(StreamerArrays, LongArraysReadInTheSwapFlagsOrderAndStopAtTheCutElement)
{
    constexpr int32_t kCount = 700;  // 2800 bytes of int32, 5600 of double
    const struct
    {
        int16_t swap;
        int64_t keptBytes;  // -1: the whole array
    } cases[] = {
        {0, -1}, {1, -1}, {0, 4 * 300 + 2}, {1, 4 * 256}, {0, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes;
        for (int32_t i = 0; i < kCount; ++i)
        {
            const uint32_t value = 0x01020304u * uint32_t(i + 1);
            for (int b = 0; b < 4; ++b)
                bytes.push_back(uint8_t(value >> (8 * (c.swap != 0 ? 3 - b : b))));
        }
        if (c.keptBytes >= 0)
            bytes.resize(size_t(c.keptBytes));
        CountingStream stream;
        stream.setSwapFlag(c.swap);
        stream.write(bytes.data(), int64_t(bytes.size()));
        stream.rewind();

        std::vector<uint32_t> values(kCount, 0xDEADBEEFu);
        const int32_t whole = c.keptBytes < 0 ? kCount : int32_t(c.keptBytes / 4);
        EXPECT_EQ(stream.readUInt32Array(values.data(), kCount), whole == kCount) << c.swap << " " << c.keptBytes;
        for (int32_t i = 0; i < kCount; ++i)
        {
            const uint32_t expected = i < whole ? 0x01020304u * uint32_t(i + 1) : i == whole ? 0u : 0xDEADBEEFu;
            ASSERT_EQ(values[size_t(i)], expected) << c.swap << " " << c.keptBytes << " element " << i;
        }
        EXPECT_EQ(stream.tell(), int64_t(bytes.size()));
        // Runs of elements per raw read, not one read per element (a
        // picture's rows of pixels were read 4 bytes at a time).
        EXPECT_LT(stream.reads, 10) << c.swap << " " << c.keptBytes;
    }

    // Eight-byte elements over several raw reads, written and read back.
    std::vector<double> doubles(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        doubles[size_t(i)] = 0.5 * i - 100.25;
    for (int16_t swap : {0, 1})
    {
        FMemoryStream stream;
        stream.setSwapFlag(swap);
        ASSERT_TRUE(stream.writeDoubleArray(doubles.data(), kCount));
        stream.rewind();
        std::vector<double> back(kCount, 0.0);
        EXPECT_TRUE(stream.readDoubleArray(back.data(), kCount));
        EXPECT_EQ(back, doubles) << swap;
    }
}

}  // namespace
