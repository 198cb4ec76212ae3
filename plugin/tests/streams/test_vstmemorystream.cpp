// VstMemoryStream: growth in whole blocks, reads at the end, seeking, the
// failed state after an allocation failure, and streams over a caller's
// buffer.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "plugin/memory/countedallocators.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

CmRef<VstMemoryStream> newStream()
{
    return CmRef<VstMemoryStream>::adopt(new VstMemoryStream());
}

TEST(VstMemoryStream, GrowsInWholeGrowthBlocks)
{
    CmRef<VstMemoryStream> stream = newStream();
    EXPECT_EQ(stream->getCapacity(), 0);
    EXPECT_EQ(stream->write("a", 1), 1);
    EXPECT_EQ(stream->getCapacity(), 16384);
    EXPECT_EQ(stream->getDataSize(), 1);
    EXPECT_EQ(stream->tell(), 1);
    std::string block(16384, 'b');
    EXPECT_EQ(stream->write(block.data(), int64_t(block.size())), 16384);
    EXPECT_EQ(stream->getCapacity(), 32768);
    EXPECT_EQ(stream->getBuffer()[0], 'a');
    EXPECT_EQ(stream->getBuffer()[16384], 'b');

    // A larger block, and a null source that only reserves.
    CmRef<VstMemoryStream> large = newStream();
    large->setGrowthBlock(1048576);
    EXPECT_EQ(large->write(nullptr, 100), 100);
    EXPECT_EQ(large->getDataSize(), 100);
    EXPECT_EQ(large->tell(), 100);
    EXPECT_EQ(large->getCapacity(), 1048576);
    large->setGrowthBlock(0);
    EXPECT_EQ(large->getGrowthBlock(), 1048576);
}

TEST(VstMemoryStream, ReadsStopAtTheEndAndSeeksFromTheEndStayInside)
{
    CmRef<VstMemoryStream> stream = newStream();
    ASSERT_EQ(stream->write("0123456789", 10), 10);
    char buffer[10];
    EXPECT_EQ(stream->seek(6, 0), 6);
    EXPECT_EQ(stream->read(buffer, 10), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(stream->read(buffer, 10), 0);
    EXPECT_EQ(stream->tell(), 10);

    EXPECT_EQ(stream->seek(10, 2), 10);
    EXPECT_EQ(stream->seek(-3, 2), 7);
    EXPECT_EQ(stream->seek(2, 1), 9);
    // Past the end from the start: a write there extends the data.
    EXPECT_EQ(stream->seek(20, 0), 20);
    EXPECT_EQ(stream->write("x", 1), 1);
    EXPECT_EQ(stream->getSize(), 21);
    // Reading past the end leaves the position at the end.
    EXPECT_EQ(stream->seek(30, 0), 30);
    EXPECT_EQ(stream->read(buffer, 1), 0);
    EXPECT_EQ(stream->tell(), 21);
}

TEST(VstMemoryStream, TypedOperationsWorkOnMemory)
{
    CmRef<VstMemoryStream> stream = newStream();
    stream->setSwapBytes(1);
    EXPECT_TRUE(stream->writeInt32(0x01020304));
    EXPECT_TRUE(stream->writeString("name", true));
    EXPECT_EQ(std::memcmp(stream->getBuffer(), "\x01\x02\x03\x04name", 9), 0);
    stream->rewind();
    int32_t value = 0;
    char text[8];
    EXPECT_TRUE(stream->readInt32(&value));
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(stream->readLine(text, 8), 4);
    EXPECT_STREQ(text, "name");
}

TEST(VstMemoryStream, AFailedAllocationEmptiesTheStreamForGood)
{
    CmRef<VstMemoryStream> stream = newStream();
    ASSERT_EQ(stream->write("abc", 3), 3);
    std::string block(20000, 'x');
    countedmemory::failNextAllocations(1);
    EXPECT_EQ(stream->write(block.data(), int64_t(block.size())), 0);
    countedmemory::failNextAllocations(0);
    EXPECT_TRUE(takeOutOfMemoryFlag());
    EXPECT_FALSE(stream->isOpen());
    EXPECT_EQ(stream->getSize(), 0);
    EXPECT_EQ(stream->tell(), 0);
    EXPECT_EQ(stream->getCapacity(), 0);
    // Later writes are refused, also the typed ones.
    EXPECT_EQ(stream->write("abc", 3), 0);
    EXPECT_FALSE(stream->writeInt32(1));
}

TEST(VstMemoryStream, ExternalBuffersAreBoundedAndNeverFreed)
{
    char memory[8] = "abcdefg";
    CmRef<VstMemoryStream> stream = CmRef<VstMemoryStream>::adopt(new VstMemoryStream(memory, 8));
    EXPECT_EQ(stream->getSize(), 8);
    char buffer[8];
    EXPECT_EQ(stream->read(buffer, 3), 3);
    EXPECT_EQ(stream->write("XY", 2), 2);
    EXPECT_STREQ(memory, "abcXYfg");
    // Past the capacity: refused, nothing written.
    EXPECT_EQ(stream->write("123456", 6), 0);
    EXPECT_STREQ(memory, "abcXYfg");
    EXPECT_TRUE(stream->isOpen());

    // Before the start: both directions fail.
    EXPECT_EQ(stream->seek(-4, 0), -4);
    EXPECT_EQ(stream->read(buffer, 2), 0);
    EXPECT_EQ(stream->write("!", 1), 0);
    EXPECT_STREQ(memory, "abcXYfg");
}

}  // namespace
