/*
 * Checks how a byte buffer grows, edits its contents in place and travels through a stream. Two
 * numbers drive it: the size, which is the memory held, and the fill position, where the next
 * append goes. They move separately, so many checks look at both after one call. CmBuffer adds
 * comparison as an object and a stored form, read back here from streams that can tell how much is
 * left and from one that cannot.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/streams/cmbuffer.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/streams/opaquestream.h"
#include "base/text/ftypesstring.h"

using FTypes::Buffer;

namespace
{

TEST(Buffer, AppendsGrowBySizeAndStep)
{
    Buffer buffer;
    EXPECT_TRUE(buffer.appendByte('a'));
    // An empty buffer takes a whole step of 4096 for a single byte, and only the fill position
    // tells how much of it is in use.
    EXPECT_EQ(buffer.getSize(), 4096u);
    EXPECT_EQ(buffer.getFillPosition(), 1u);

    Buffer big;
    const std::vector<uint8_t> bytes(5000, 1);
    EXPECT_TRUE(big.appendBytes(bytes.data(), 5000));
    // Growth adds the bytes asked for and a step: 0 + 5000 + 4096 = 9096, then 9096 + 5000 + 4096
    // = 18192.
    EXPECT_EQ(big.getSize(), 9096u);
    EXPECT_TRUE(big.appendBytes(bytes.data(), 5000));
    EXPECT_EQ(big.getSize(), 18192u);
    EXPECT_EQ(big.getFillPosition(), 10000u);
    EXPECT_FALSE(big.appendBytes(nullptr, 1));
    EXPECT_FALSE(big.appendString(nullptr));

    // Built from bytes: the fill position stays 0, so appends overwrite them.
    const uint8_t ten[10] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    Buffer from(ten, sizeof(ten));
    EXPECT_EQ(from.getSize(), 10u);
    EXPECT_EQ(from.getFillPosition(), 0u);
    EXPECT_TRUE(from.appendByte(1));
    EXPECT_EQ(from.getSize(), 10u);
    EXPECT_EQ(from.getData()[0], 1);

    Buffer text;
    EXPECT_TRUE(text.appendString("ab"));
    EXPECT_TRUE(text.appendStringWithTerminator(FTypes::String("cd")));
    EXPECT_TRUE(text.appendStringWithTerminator(FTypes::String()));
    // "ab" goes in without a terminator, "cd" with one, and the empty string adds just its
    // terminator: 2 + 3 + 1 = 6.
    EXPECT_EQ(text.getFillPosition(), 6u);
    EXPECT_EQ(std::memcmp(text.getData(), "abcd\0\0", 6), 0);
}

TEST(Buffer, SizeFillPositionAndScratchByte)
{
    Buffer buffer(8, 0xEE);
    EXPECT_TRUE(buffer.setFillPosition(8));
    // The fill position may equal the size but not pass it. A refused value leaves the old one in
    // place.
    EXPECT_FALSE(buffer.setFillPosition(9));
    EXPECT_EQ(buffer.getFillPosition(), 8u);
    EXPECT_EQ(*buffer.byteAt(7), 0xEE);
    *buffer.byteAt(8) = 0x55;  // the scratch byte
    // An index past the end gives a spare byte that reads as zero again on the next call, so the
    // 0x55 is lost and no buffer memory is touched.
    EXPECT_EQ(*buffer.byteAt(8), 0);
    buffer.resize(4);
    // Shrinking pulls the fill position back from 8 to the new size.
    EXPECT_EQ(buffer.getFillPosition(), 4u);
    // The old bytes stay and just the two new ones get the fill value.
    buffer.resizeAndFill(6, 0x11, false);
    EXPECT_EQ(buffer.getData()[3], 0xEE);
    EXPECT_EQ(buffer.getData()[5], 0x11);
    // Reserving less than the current size does not shrink the buffer.
    buffer.reserve(2);
    EXPECT_EQ(buffer.getSize(), 6u);
    buffer.rewind();
    // The remainder starts at the fill position, so after the rewind it is the whole buffer.
    buffer.fillRemainder(0);
    EXPECT_EQ(buffer.getData()[0], 0);
    buffer.resize(0);
    EXPECT_EQ(buffer.getData(), nullptr);
    EXPECT_EQ(buffer.getFillPosition(), 0u);
}

TEST(Buffer, PrependInsertAndCopyWithin)
{
    Buffer buffer;
    EXPECT_FALSE(buffer.prependString(""));
    EXPECT_FALSE(buffer.prependString(nullptr));
    EXPECT_EQ(buffer.getSize(), 0u);
    buffer.appendString("cd");
    const uint32_t size = buffer.getSize();
    EXPECT_TRUE(buffer.prependString("ab"));
    EXPECT_TRUE(buffer.prependByte('>'));
    // Prepending enlarges the buffer by the inserted length even though most of the 4096 bytes are
    // unused.
    EXPECT_EQ(buffer.getSize(), size + 3);
    EXPECT_EQ(buffer.getFillPosition(), 5u);
    EXPECT_EQ(std::memcmp(buffer.getData(), ">abcd", 5), 0);
    buffer.insertSpaceAtFront(2, true);
    EXPECT_EQ(std::memcmp(buffer.getData(), "\0\0>abcd", 7), 0);
    EXPECT_EQ(buffer.getFillPosition(), 7u);

    Buffer small(reinterpret_cast<const uint8_t*>("0123"), 4);
    // The arguments are source, target and count. Bytes 0 to 2 move one place up, which needs an
    // overlap-aware copy: a plain forward one would give "0000".
    EXPECT_TRUE(small.copyWithin(0, 1, 3));  // overlapping
    EXPECT_EQ(std::memcmp(small.getData(), "0012", 4), 0);
    EXPECT_TRUE(small.copyWithin(2, 4, 2));  // grows to 6
    EXPECT_EQ(small.getSize(), 6u);
    EXPECT_EQ(std::memcmp(small.getData(), "001212", 6), 0);
    // The source range 5 to 6 runs past the size of 6. A target past the end grows the buffer, but
    // a source past it is refused.
    EXPECT_FALSE(small.copyWithin(5, 0, 2));
    EXPECT_FALSE(small.copyWithin(0, 0, 0));
}

TEST(Buffer, CopiesMovesAndEquality)
{
    Buffer a(reinterpret_cast<const uint8_t*>("abc"), 3);
    a.setFillPosition(1);
    Buffer b(a);
    EXPECT_EQ(b.getFillPosition(), 1u);
    b.setFillPosition(3);
    EXPECT_TRUE(a.isEqual(b));  // fill positions do not count
    b.getData()[2] = 'x';
    EXPECT_FALSE(a.isEqual(b));
    EXPECT_TRUE(Buffer().isEqual(Buffer()));

    Buffer c;
    // The block changes owner, so a is left empty and the two never share it.
    c.take(a);
    EXPECT_EQ(a.getData(), nullptr);
    EXPECT_EQ(c.getSize(), 3u);
    void* block = c.detach();
    EXPECT_EQ(c.getSize(), 0u);
    // Detaching passes ownership to the caller, who must release the block with the C library's
    // free.
    std::free(block);
    c = b;
    EXPECT_TRUE(c.isEqual(b));
}

TEST(CmBuffer, EqualByBytesAndStoredAsSizeFillAndBytes)
{
    CmBuffer a(reinterpret_cast<const uint8_t*>("hello"), 5);
    CmBuffer b(a);
    a.setFillPosition(2);
    b.setFillPosition(5);
    // The cast picks the comparison that takes any object. It also has to answer false for another
    // class, as with the memory stream below.
    EXPECT_TRUE(a.isEqual(static_cast<const CmObject&>(b)));
    CmBuffer other(reinterpret_cast<const uint8_t*>("hellO"), 5);
    EXPECT_FALSE(a.isEqual(static_cast<const CmObject&>(other)));
    FMemoryStream notABuffer;
    EXPECT_FALSE(a.isEqual(static_cast<const CmObject&>(notABuffer)));

    FMemoryStream stream;
    // With the swap flag set, both 32-bit numbers are stored high byte first. The flag stays on
    // the stream, so reading back uses the same order.
    stream.setSwapFlag(1);
    ASSERT_TRUE(a.writeToStream(stream));
    const std::vector<uint8_t> expected = {0, 0, 0, 5, 0, 0, 0, 2, 'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize()), expected);
    stream.rewind();
    CmBuffer back;
    ASSERT_TRUE(back.readFromStream(stream));
    EXPECT_TRUE(back.isEqual(a));
    EXPECT_EQ(back.getFillPosition(), 2u);
}

TEST(CmBuffer, RefusesStoredFormsTheDataCannotHold)
{
    struct
    {
        const char* what;
        std::vector<uint8_t> stored;
        bool ok;
        // What the buffer must hold afterwards, after failure too.
        uint32_t size, fill;
    } cases[] = {
        {"size beyond the data", {0xFF, 0xFF, 0xFF, 0xF0, 0, 0, 0, 0, 1, 2}, false, 0, 0},
        {"short by one", {3, 0, 0, 0, 0, 0, 0, 0, 1, 2}, false, 0, 0},
        {"truncated header", {3, 0, 0}, false, 0, 0},
        {"fill beyond the size", {2, 0, 0, 0, 9, 0, 0, 0, 1, 2}, true, 2, 2},
        {"empty", {0, 0, 0, 0, 0, 0, 0, 0}, true, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without a known remainder the size cannot be checked in advance, yet both kinds of
        // stream must give the same outcome.
        for (bool opaque : {false, true})
        {
            FMemoryStream stream;
            stream.write(c.stored.data(), static_cast<int64_t>(c.stored.size()));
            stream.rewind();
            OpaqueStream wrapper(stream);
            // Starting with 7 bytes shows that a failed read empties the buffer and does not keep
            // the old contents.
            CmBuffer buffer(7, 0);
            EXPECT_EQ(opaque ? buffer.readFromStream(wrapper) : buffer.readFromStream(stream), c.ok);
            EXPECT_EQ(buffer.getSize(), c.size);
            EXPECT_EQ(buffer.getFillPosition(), c.fill);
        }
    }
}

}  // namespace
