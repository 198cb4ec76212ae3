/*
 * Checks the stream classes that sit between a caller and a source: a block-buffering stream, a
 * read-only block reader, a counter that stores nothing and a stream over a caller's buffer. Most
 * sources are filled with bytes equal to their own offset, so a wrong position shows up as a wrong
 * value, and the source counts the reads that reach it, so the tests can tell buffered access from
 * direct access. Sources are reference counted: a test that releases its pointer early relies on
 * the wrapping stream to keep the source alive, while one that inspects the source after the
 * stream is gone releases it last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "base/containers/cmbufferpool.h"
#include "base/object/fclassregistry.h"
#include "base/streams/cmbuffer.h"
#include "base/streams/fmemorystream.h"
#include "io/streams/fblockstreamreader.h"
#include "io/streams/fbufferedstream.h"
#include "io/streams/fbufferstream.h"
#include "io/resources/fstreamproxy.h"
#include "io/streams/fstreamcounter.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// A memory stream that counts the reads that reach it.
class CountingStream : public FMemoryStream
{
public:
    // Each byte holds its own offset modulo 256, so a source of 40 holds 0 to 39. The final rewind
    // matters because the write leaves the position at the end, where a read would find nothing.
    explicit CountingStream(int count)
    {
        Bytes bytes(static_cast<size_t>(count));
        std::iota(bytes.begin(), bytes.end(), uint8_t(0));
        FMemoryStream::write(bytes.data(), count);
        rewind();
    }
    using FMemoryStream::read;
    // Counts calls, not bytes, so one large direct read and one block fill both add 1. The using
    // declaration above keeps the base class's other read overloads visible, which this override
    // would otherwise hide.
    int64_t read(void* buffer, int64_t count) override
    {
        ++reads;
        return FMemoryStream::read(buffer, count);
    }
    int reads = 0;
};

// Builds what a CountingStream holds from offset "from" on: sequence(20, 3) gives 20, 21, 22.
// Values wrap after 255.
Bytes sequence(int from, int count)
{
    Bytes bytes(static_cast<size_t>(count));
    std::iota(bytes.begin(), bytes.end(), uint8_t(from));
    return bytes;
}

TEST(BufferedStream, ReadsServeSmallRequestsFromTheBlockAndLargeOnesDirect)
{
    auto* source = new CountingStream(40);
    FBufferedStream stream(source, 16, false);
    // The stream holds its own reference, so the raw pointer stays valid for the read counts
    // below.
    source->release();

    struct Step
    {
        int64_t want, got;
        int from;
        int sourceReads;
    };
    // With 16-byte blocks, the first read loads 0..15 and takes 10. The second takes the 6 left
    // and loads 16..31 for the other 4. The third takes 12 from the block, then asks the source
    // directly for the remaining 18 and gets the last 8, so 20 of 30 arrive with one more source
    // read.
    const Step steps[] = {{10, 10, 0, 1}, {10, 10, 10, 2}, {30, 20, 20, 3}};
    for (const Step& step : steps)
    {
        // The filler 0xEE lies outside the source's values 0..39, so a byte that is counted as
        // read but never stored fails the comparison.
        Bytes out(static_cast<size_t>(step.want), 0xEE);
        EXPECT_EQ(stream.read(out.data(), step.want), step.got);
        out.resize(static_cast<size_t>(step.got));
        EXPECT_EQ(out, sequence(step.from, static_cast<int>(step.got)));
        EXPECT_EQ(source->reads, step.sourceReads);
    }
    EXPECT_EQ(stream.tell(), 40);
    // Seeking from the end is not supported: nothing moves.
    EXPECT_EQ(stream.seek(0, 2), 40);
    EXPECT_EQ(stream.seek(-3, 2), 40);
    // Position 40 is far from the first block, so this also shows that rewinding brings back byte
    // 0 and not leftover block content.
    stream.rewind();
    uint8_t byte = 0xFF;
    EXPECT_EQ(stream.read(&byte, 1), 1);
    EXPECT_EQ(byte, 0);
}

TEST(BufferedStream, WriteBackPutsGatheredBytesAtTheirPlace)
{
    // The test keeps its reference past the inner scope, because the source is examined after the
    // buffered stream has been destroyed.
    auto* source = new CountingStream(40);
    {
        FBufferedStream stream(source, 16, true, &CmBufferPool::global());
        EXPECT_TRUE(stream.hasBuffer());
        ASSERT_EQ(stream.seek(5, 0), 5);
        EXPECT_EQ(stream.write("ABCD", 4), 4);
        // Still only in the block.
        EXPECT_EQ(source->getData()[5], 5);
        // Offset 40 belongs to block 32..47, so the block 0..15 with the four written bytes is
        // left here. By the end of the scope at the latest it must have reached the source.
        EXPECT_EQ(stream.seek(40, 0), 40);
    }
    Bytes expected = sequence(0, 40);
    std::copy_n("ABCD", 4, expected.begin() + 5);
    EXPECT_EQ(Bytes(source->getData(), source->getData() + 40), expected);
    source->release();
}

TEST(BufferedStream, WriteBackKeepsSourceBytesBetweenSeparateWrites)
{
    // Two writes in one block with a gap: the write-back must not store
    // undefined bytes over the gap.
    auto* source = new CountingStream(40);
    FBufferedStream stream(source, 16, true);
    // Both writes fall in block 16..31: 18 and 19, then 24. Offsets 20 to 23 were never written
    // and must still hold the source's own values after the flush.
    stream.seek(18, 0);
    EXPECT_EQ(stream.write("xy", 2), 2);
    stream.seek(24, 0);
    EXPECT_EQ(stream.write("z", 1), 1);
    stream.flush();
    Bytes expected = sequence(0, 40);
    expected[18] = 'x';
    expected[19] = 'y';
    expected[24] = 'z';
    EXPECT_EQ(Bytes(source->getData(), source->getData() + 40), expected);
    // A block write past the source's end pads the gap with zeros.
    stream.seek(45, 0);
    // The source ends at 40, so storing offset 45 makes it 46 bytes long, with 40..44 as the gap.
    // Without the flush the byte would still be only in the block.
    EXPECT_EQ(stream.write("q", 1), 1);
    stream.flush();
    ASSERT_EQ(source->getSize(), 46);
    EXPECT_EQ(source->getData()[40], 0);
    EXPECT_EQ(source->getData()[45], 'q');
    source->release();
}

TEST(BufferedStream, AReadAfterAWriteWithoutWriteBackTakesTheRestOfTheBlockFromTheSource)
{
    // Without write-back a write lives only in the block; a read in the same
    // block sees it and still gets every other byte the source holds there.
    struct Case
    {
        const char* name;
        int64_t writeAt;
        const char* bytes;
        int64_t readAt, want, got;
    };
    // Blocks are 16 bytes long and the source ends at 40. The fourth case therefore reads block
    // 32..47 but gets only 32..39, and the fifth reads 2..17, which crosses the border at 16.
    const Case cases[] = {
        {"inside the first block, read from its start", 2, "ab", 0, 10, 10},
        {"inside the first block, read from the written bytes", 2, "ab", 2, 10, 10},
        {"near the end of a block, read the whole block", 13, "ab", 0, 16, 16},
        {"in the source's last, short block", 37, "a", 32, 16, 8},
        {"a read that goes on into the next block", 4, "abc", 2, 16, 16},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        auto* source = new CountingStream(40);
        FBufferedStream stream(source, 16, false);
        const auto length = static_cast<int64_t>(std::strlen(test.bytes));
        ASSERT_EQ(stream.seek(test.writeAt, 0), test.writeAt);
        ASSERT_EQ(stream.write(test.bytes, length), length);
        ASSERT_EQ(stream.seek(test.readAt, 0), test.readAt);

        Bytes out(static_cast<size_t>(test.want), 0xEE);
        EXPECT_EQ(stream.read(out.data(), test.want), test.got);
        EXPECT_EQ(stream.tell(), test.readAt + test.got);
        Bytes expected = sequence(static_cast<int>(test.readAt), static_cast<int>(test.got));
        for (int64_t i = 0; i < length; ++i)
        {
            // Turns a source offset into an index of the output. Writing at 4 and reading from 2
            // puts the first written byte at index 2. Written bytes outside the range read are
            // skipped.
            const int64_t at = test.writeAt + i - test.readAt;
            if (at >= 0 && at < test.got)
                expected[static_cast<size_t>(at)] = static_cast<uint8_t>(test.bytes[i]);
        }
        // Drops the filler after the last byte delivered, so that the sizes match as well: the
        // fourth case asks for 16 but compares 8.
        out.resize(static_cast<size_t>(std::max<int64_t>(test.got, 0)));
        EXPECT_EQ(out, expected);
        // The source never sees the written bytes.
        EXPECT_EQ(Bytes(source->getData(), source->getData() + 40), sequence(0, 40));
        source->release();
    }
}

TEST(BufferedStream, PooledBlockGoesBackToThePool)
{
    // The pool is declared before the streams that borrow from it, so it is destroyed after them
    // and can still take their blocks back.
    CmBufferPool pool;
    {
        FBufferedStream stream(nullptr, 64, false, &pool);
        EXPECT_TRUE(stream.hasBuffer());
        // The count covers blocks waiting in the pool, not those on loan: 0 while the stream holds
        // its block, 1 once it is destroyed.
        EXPECT_EQ(pool.getCount(), 0);
    }
    EXPECT_EQ(pool.getCount(), 1);
    FBufferedStream again(nullptr, 32, false, &pool);
    EXPECT_EQ(pool.getCount(), 0);  // the 64-byte block is large enough
}

// Objects made by name have had no source or buffer set, so a read must return 0 instead of
// reaching for one. The kind is checked before the cast to FStream, and the caller releases each
// object.
TEST(BufferedStream, EmptyInstanceByClassNameTransfersNothing)
{
    for (const char* name : {"FBufferedStream", "FBlockStreamReader", "FStreamCounter", "FBufferStream"})
    {
        SCOPED_TRACE(name);
        CmObject* object = FClassRegistry::getInstance()->createInstance(name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->isKindOf("FStream"));
        auto* stream = static_cast<FStream*>(object);
        uint8_t byte = 0;
        EXPECT_EQ(stream->read(&byte, 1), 0);
        object->release();
    }
}

// The buffered stream and the stream window take their source's byte order;
// the block reader keeps its own.
TEST(BufferedStream, OnlyTheBufferedStreamAndTheWindowTakeTheSourcesByteOrder)
{
    // Both values are needed: with flag 0 alone, a stream that takes the source's flag looks the
    // same as one that keeps its own 0.
    for (const int16_t flag : {int16_t(0), int16_t(1)})
    {
        FMemoryStream source;
        // The flag is set before the three streams are built on the source. They are declared
        // after it, so they are also destroyed before it.
        source.setSwapFlag(flag);
        FBufferedStream buffered(&source, 16, false);
        FStreamProxy window(&source, 0, 0);
        FBlockStreamReader reader(&source, 8);
        struct Case
        {
            const char* kind;
            int16_t flag;
            bool takesTheSources;
        } cases[] = {
            {"buffered stream", buffered.getSwapFlag(), true},
            {"stream window", window.getSwapFlag(), true},
            {"block reader", reader.getSwapFlag(), false},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.kind) + ", source flag " + std::to_string(flag));
            EXPECT_EQ(c.flag, c.takesTheSources ? flag : 0);
        }
    }
}

TEST(BlockStreamReader, ReadsWholeBlocksAndServesTheRestFromTheBlock)
{
    auto* source = new CountingStream(20);
    FBlockStreamReader reader(source, 8);
    source->release();

    // Bytes 0..7 come from one source read; the third read needs byte 8 of
    // the next block.
    const int readsAfter[] = {1, 1, 2};
    for (int i = 0; i < 3; ++i)
    {
        Bytes out(3);
        EXPECT_EQ(reader.read(out.data(), 3), 3);
        EXPECT_EQ(out, sequence(3 * i, 3));
        EXPECT_EQ(source->reads, readsAfter[i]);
    }
    Bytes rest(20);
    // Nine bytes are already consumed, so a request for 20 gets 9..19, which is 11 bytes. After
    // that the reader refuses to write, and a seek from the end returns -1.
    EXPECT_EQ(reader.read(rest.data(), 20), 11);
    rest.resize(11);
    EXPECT_EQ(rest, sequence(9, 11));
    EXPECT_EQ(reader.tell(), 20);
    uint8_t byte = 0;
    EXPECT_EQ(reader.write(&byte, 1), 0);
    EXPECT_EQ(reader.seek(0, 2), -1);
}

TEST(BlockStreamReader, SeeksInsideTheBlockCostNoSourceAccess)
{
    auto* source = new CountingStream(40);
    FBlockStreamReader reader(source, 8);
    source->release();
    uint8_t byte = 0;
    ASSERT_EQ(reader.read(&byte, 1), 1);
    // One byte was read, so the position is 1 and block 0..7 is held. Going to 6 and then back by
    // 4 gives 2, still inside the block, and the source's read count stays at 1.
    EXPECT_EQ(reader.seek(6, 0), 6);
    EXPECT_EQ(reader.seek(-4, 1), 2);
    ASSERT_EQ(reader.read(&byte, 1), 1);
    EXPECT_EQ(byte, 2);
    EXPECT_EQ(source->reads, 1);

    // Beyond the block: the source is sought.
    EXPECT_EQ(reader.seek(30, 0), 30);
    ASSERT_EQ(reader.read(&byte, 1), 1);
    EXPECT_EQ(byte, 30);
    // After a seek away, the old block must not answer a seek back.
    EXPECT_EQ(reader.seek(35, 0), 35);
    EXPECT_EQ(reader.seek(33, 0), 33);
    ASSERT_EQ(reader.read(&byte, 1), 1);
    EXPECT_EQ(byte, 33);
    // After whole blocks went straight to the caller, the held block is stale.
    reader.rewind();
    ASSERT_EQ(reader.read(&byte, 1), 1);
    Bytes big(16);
    ASSERT_EQ(reader.read(big.data(), 16), 16);
    EXPECT_EQ(big, sequence(1, 16));
    // The position is 17 after 1 + 16 bytes, so stepping back 3 gives 14. A stale block would
    // deliver some other byte here.
    EXPECT_EQ(reader.seek(-3, 1), 14);
    ASSERT_EQ(reader.read(&byte, 1), 1);
    EXPECT_EQ(byte, 14);
}

TEST(BlockStreamReader, FlushContinuesAtTheSourcePosition)
{
    auto* source = new CountingStream(40);
    FBlockStreamReader reader(source, 8);
    uint8_t byte = 0;
    ASSERT_EQ(reader.read(&byte, 1), 1);
    // Moves the source behind the reader's back, which the reader cannot notice by itself.
    // Flushing drops the held block and takes over the source's position, so reading goes on at 20
    // and not at 1.
    source->seek(20, 0);
    reader.flush();
    EXPECT_EQ(reader.tell(), 20);
    ASSERT_EQ(reader.read(&byte, 1), 1);
    EXPECT_EQ(byte, 20);
    source->release();
}

TEST(StreamCounter, CountsWithoutKeeping)
{
    FStreamCounter counter;
    const Bytes ten(10, 1);
    EXPECT_EQ(counter.write(ten.data(), 10), 10);
    EXPECT_EQ(counter.seek(4, 0), 4);
    EXPECT_EQ(counter.write(ten.data(), 2), 2);
    EXPECT_EQ(counter.tell(), 6);
    // The size is the furthest position reached. Going back to 4 and writing 2 ends at 6 and
    // leaves the size at 10.
    EXPECT_EQ(counter.getSize(), 10);

    struct Case
    {
        int64_t offset;
        int32_t mode;
        int64_t position;
        int64_t size;
    };
    // The steps build on each other, starting at position 6 and size 10. Mode 2 subtracts from the
    // size: 10 - 4 = 6, and 10 + 2 = 12, which also raises the size to 12. Then 12 + 20 = 32
    // raises it again. Targets below 0 stop at 0 and leave the size alone.
    const Case cases[] = {
        {-5, 0, 0, 10}, {3, 1, 3, 10}, {4, 2, 6, 10}, {-2, 2, 12, 12}, {20, 1, 32, 32}, {-100, 1, 0, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(counter.seek(c.offset, c.mode), c.position);
        EXPECT_EQ(counter.getSize(), c.size);
    }
    // An unknown mode returns -1 and leaves the position where it was.
    EXPECT_EQ(counter.seek(1, 3), -1);
    EXPECT_EQ(counter.tell(), 0);
    uint8_t byte = 0;
    EXPECT_EQ(counter.read(&byte, 1), 0);
    // Rewinding clears the size too, unlike a seek to 0.
    counter.rewind();
    EXPECT_EQ(counter.getSize(), 0);
}

TEST(BufferStream, ReadsWritesAndSeeksOnTheCallersBuffer)
{
    CmBuffer buffer(64, 7);
    FBufferStream stream(&buffer);
    // The buffer's fill position serves as the stream position. At 64 of 64 nothing is left to
    // read, and after that empty read the position is reported as 0.
    ASSERT_TRUE(buffer.setFillPosition(64));
    uint8_t out[4] = {};
    EXPECT_EQ(stream.read(out, 4), 0);
    EXPECT_EQ(stream.tell(), 0);

    EXPECT_EQ(stream.seek(60, 0), 60);
    EXPECT_EQ(stream.read(out, 8), 4);
    EXPECT_EQ(stream.tell(), 64);
    // Mode 2 subtracts the offset from the end; out of range is ignored.
    EXPECT_EQ(stream.seek(10, 2), 54);
    EXPECT_EQ(stream.seek(-1, 2), 54);
    EXPECT_EQ(stream.seek(65, 2), 54);
    // Modes 0 and 1 grow the buffer.
    EXPECT_EQ(stream.seek(100, 0), 100);
    EXPECT_GE(buffer.getSize(), 100u);
    EXPECT_EQ(stream.write("abc", 3), 3);
    EXPECT_EQ(stream.tell(), 103);
    EXPECT_EQ(stream.seek(-3, 1), 100);
    EXPECT_EQ(stream.read(out, 3), 3);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{'a', 'b', 'c'}));
    stream.rewind();
    EXPECT_EQ(buffer.getFillPosition(), 0u);

    // A stream without a buffer accepts calls but moves nothing and stays at 0.
    FBufferStream empty;
    EXPECT_EQ(empty.write("x", 1), 0);
    EXPECT_EQ(empty.seek(5, 0), 0);
    EXPECT_EQ(empty.tell(), 0);
}

}  // namespace
