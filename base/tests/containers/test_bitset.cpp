#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/containers/cmbitset.h"
#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "base/tests/streams/opaquestream.h"

namespace
{

std::vector<int32_t> setIndexes(const CmBitSet& set)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < set.getBitCount(); i++)
        if (set.getBit(i))
            out.push_back(i);
    return out;
}

std::vector<uint8_t> bytesOf(FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize());
}

TEST(CmBitSet, SettingBeyondTheSizeGrowsToHoldTheBit)
{
    CmBitSet set;
    set.setBit(100);
    EXPECT_EQ(set.getBitCount(), 101);
    EXPECT_EQ(set.getWordCount(), 4);
    EXPECT_EQ(setIndexes(set), std::vector<int32_t>{100});

    // Clearing and toggling beyond the size grow as well; a toggled new bit
    // counts as clear before, so it ends set.
    set.clearBit(130);
    EXPECT_EQ(set.getBitCount(), 131);
    set.toggleBit(140);
    set.toggleBit(100);
    EXPECT_EQ(set.getBitCount(), 141);
    EXPECT_EQ(setIndexes(set), std::vector<int32_t>{140});

    // Negative indexes change nothing and read as 0; the one index no 32-bit
    // count can hold is ignored as well.
    for (int32_t bad : {-1, -100, INT32_MIN, INT32_MAX})
    {
        SCOPED_TRACE(bad);
        set.setBit(bad);
        set.clearBit(bad);
        set.toggleBit(bad);
        EXPECT_EQ(set.getBit(bad), 0);
        EXPECT_EQ(set.getBitCount(), 141);
    }
    EXPECT_EQ(CmBitSet().getBit(0), 0);
}

TEST(CmBitSet, ResizeKeepsOrReplacesTheWords)
{
    CmBitSet set(40);
    set.setAll();
    set.resize(33);
    EXPECT_EQ(set.getWordCount(), 2);
    EXPECT_EQ(set.getWords()[1], 0xFFFFFF01u) << "bits 33 ... 39 cleared, 40 ... 63 unused";
    EXPECT_EQ(set.countSet(-1), 33);

    // Fewer words: the first word is kept whole, its bits beyond 20 unused.
    set.resize(20);
    EXPECT_EQ(set.getWordCount(), 1);
    EXPECT_EQ(set.getWords()[0], 0xFFFFFFFFu);
    EXPECT_EQ(set.countSet(-1), 20);

    // More words: the new ones are zeroed, the old one keeps its unused 1s,
    // which are valid bits now.
    set.resize(70);
    EXPECT_EQ(set.getWordCount(), 3);
    EXPECT_EQ(set.countSet(-1), 32);
    EXPECT_EQ(set.findFirstClear(), 32);

    set.resize(-5);
    EXPECT_EQ(set.getBitCount(), 70);
    set.resize(0);
    EXPECT_EQ(set.getBitCount(), 0);
    EXPECT_EQ(set.getWordCount(), 0);
    EXPECT_EQ(set.getWords(), nullptr);
}

TEST(CmBitSet, UnusedBitsAfterSetAllAreIgnoredUntilTheSetGrows)
{
    CmBitSet set(10);
    set.setAll();
    EXPECT_EQ(set.findFirstClear(), -1);
    EXPECT_EQ(set.countSet(-1), 10);
    EXPECT_EQ(set.findLastSet(), 9);
    set.setBit(20);
    EXPECT_EQ(set.getBitCount(), 21);
    EXPECT_EQ(set.countSet(-1), 21) << "bits 10 ... 19 show as set";
    EXPECT_EQ(set.findFirstClear(), -1);
}

TEST(CmBitSet, SearchesAndCounts)
{
    struct Case
    {
        int32_t bits;
        std::vector<int32_t> set;
        int32_t firstSet, lastSet, firstClear;
        bool empty;
    } cases[] = {
        {0, {}, -2, -2, -2, true},         {5, {}, -2, -2, 0, true},         {5, {0, 1, 2, 3, 4}, 0, 4, -1, false},
        {64, {0, 1, 63}, 0, 63, 2, false}, {70, {33, 69}, 33, 69, 0, false}, {96, {95}, 95, 95, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        CmBitSet set(c.bits);
        for (int32_t i : c.set)
            set.setBit(i);
        EXPECT_EQ(set.getBitCount(), c.bits);
        EXPECT_EQ(set.findFirstSet(), c.firstSet);
        EXPECT_EQ(set.findLastSet(), c.lastSet);
        EXPECT_EQ(set.findFirstClear(), c.firstClear);
        EXPECT_EQ(set.isEmpty(), c.empty);
        EXPECT_EQ(set.countSet(-1), int32_t(c.set.size()));
    }

    CmBitSet set(70);
    for (int32_t i : {0, 31, 32, 40, 69})
        set.setBit(i);
    struct Count
    {
        int32_t n, expected;
    } counts[] = {{-2, 0}, {0, 0}, {1, 1}, {31, 1}, {32, 2}, {33, 3}, {41, 4}, {69, 4}, {70, 5}, {1000, 5}};
    for (const Count& c : counts)
        EXPECT_EQ(set.countSet(c.n), c.expected) << c.n;
}

TEST(CmBitSet, CopiesCarryWholeWordsAndDiffersSeesUnusedBits)
{
    CmBitSet a(10);
    a.setAll();
    CmBitSet b(a);
    EXPECT_FALSE(a.differs(b));
    EXPECT_EQ(b.getWords()[0], 0xFFFFFFFFu);

    CmBitSet c(10);
    for (int32_t i = 0; i < 10; i++)
        c.setBit(i);
    EXPECT_TRUE(a.differs(c)) << "same valid bits, different unused bits";
    EXPECT_TRUE(a.differs(CmBitSet(11)));

    CmBitSet d(100);
    d.setBit(99);
    d = a;
    EXPECT_EQ(d.getWordCount(), 1);
    EXPECT_FALSE(d.differs(a));
    d.assign(d);
    EXPECT_FALSE(d.differs(a));

    CmObject* clone = a.clone();
    ASSERT_TRUE(clone->isKindOf("CmBitSet"));
    EXPECT_FALSE(static_cast<CmBitSet*>(clone)->differs(a));
    clone->release();
}

TEST(CmBitSet, ArchiveFormWritesWordsLeastSignificantByteFirst)
{
    for (int16_t swap : {0, 1})
    {
        SCOPED_TRACE(swap);
        CmBitSet set(40);
        set.setBit(0);
        set.setBit(9);
        set.setBit(39);
        FMemoryStream stream;
        stream.setSwapFlag(swap);
        TestArchive out(&stream, true);
        ASSERT_TRUE(set.writeToArchive(out));
        EXPECT_EQ(stream.getSwapFlag(), swap) << "swap flag restored";

        const std::vector<uint8_t> count = swap ? std::vector<uint8_t>{0, 0, 0, 40} : std::vector<uint8_t>{40, 0, 0, 0};
        std::vector<uint8_t> expected = count;
        for (uint8_t b : {0x01, 0x02, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00})
            expected.push_back(b);
        EXPECT_EQ(bytesOf(stream), expected);

        stream.rewind();
        CmBitSet back(3);
        TestArchive in(&stream, false);
        ASSERT_TRUE(back.readFromArchive(in));
        EXPECT_FALSE(back.differs(set));
    }

    // 0 bits write the count alone and read back as an empty set.
    FMemoryStream stream;
    TestArchive out(&stream, true);
    CmBitSet empty;
    ASSERT_TRUE(empty.writeToArchive(out));
    EXPECT_EQ(stream.getSize(), 4);
    stream.rewind();
    CmBitSet back(64);
    TestArchive in(&stream, false);
    ASSERT_TRUE(back.readFromArchive(in));
    EXPECT_EQ(back.getBitCount(), 0);
}

TEST(CmBitSet, ArchiveReadRefusesCountsTheStreamCannotSupply)
{
    auto stored = [](int32_t bits, int32_t wordBytes)
    {
        auto* stream = new FMemoryStream;
        stream->writeInt32(bits);
        for (int32_t i = 0; i < wordBytes; i++)
            stream->writeUChar(0xA5);
        stream->rewind();
        return stream;
    };
    struct Case
    {
        int32_t bits, wordBytes;
        bool ok;
        int32_t bitsAfter;  // the set starts with 7 bits, bit 3 set
    } cases[] = {
        {64, 8, true, 64},         {64, 7, false, 7}, {65, 8, false, 7},
        {INT32_MAX, 16, false, 7}, {-1, 0, true, 7},  {0, 0, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bits);
        SCOPED_TRACE(c.wordBytes);
        for (bool opaque : {false, true})
        {
            SCOPED_TRACE(opaque);
            FMemoryStream* source = stored(c.bits, c.wordBytes);
            OpaqueStream chunked(*source, 5);
            FStream* stream = opaque ? static_cast<FStream*>(&chunked) : source;
            CmBitSet set(7);
            set.setBit(3);
            TestArchive in(stream, false);
            EXPECT_EQ(set.readFromArchive(in), c.ok);
            EXPECT_EQ(set.getBitCount(), c.bitsAfter);
            if (!c.ok)
            {
                EXPECT_EQ(set.getBit(3), 1) << "a refused read changes nothing";
            }
            source->release();
        }
    }

    // A stream too short for the count itself.
    FMemoryStream shortStream;
    shortStream.writeUChar(1);
    shortStream.rewind();
    CmBitSet set;
    TestArchive in(&shortStream, false);
    EXPECT_FALSE(set.readFromArchive(in));
}

TEST(CmBitSet, ArchiveReadOfManyWordsFromAStreamThatCannotTellItsSize)
{
    CmBitSet set(100000);
    for (int32_t i = 0; i < 100000; i += 7)
        set.setBit(i);
    FMemoryStream stream;
    TestArchive out(&stream, true);
    ASSERT_TRUE(set.writeToArchive(out));
    stream.rewind();
    OpaqueStream opaque(stream, 1000);
    CmBitSet back;
    TestArchive in(&opaque, false);
    ASSERT_TRUE(back.readFromArchive(in));
    EXPECT_FALSE(back.differs(set));
}

TEST(CmBitSet, AttributeForm)
{
    CmBitSet set(40);
    set.setBit(0);
    set.setBit(9);
    set.setBit(39);
    FAttributes tree;
    ASSERT_TRUE(set.writeToAttributes(tree));
    EXPECT_EQ(tree.getInt64("Bitsize"), 40);
    const uint8_t expected[] = {0x01, 0x02, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00};
    ASSERT_EQ(tree.getBinarySize("Bits"), sizeof expected);
    EXPECT_EQ(std::memcmp(tree.getBinaryDataPointer("Bits"), expected, sizeof expected), 0);

    CmBitSet back(5);
    ASSERT_TRUE(back.readFromAttributes(tree));
    EXPECT_FALSE(back.differs(set));

    // 0 bits write nothing; a tree without "Bitsize" empties the set.
    FAttributes empty;
    ASSERT_TRUE(CmBitSet().writeToAttributes(empty));
    EXPECT_EQ(empty.getList().getCount(), 0);
    ASSERT_TRUE(back.readFromAttributes(empty));
    EXPECT_EQ(back.getBitCount(), 0);

    // Stored bytes fill as many whole words as both sides have.
    struct Case
    {
        int64_t bitsize;
        std::vector<uint8_t> bits;
        bool ok;
        std::vector<int32_t> setAfter;
        int32_t countAfter;
    } cases[] = {
        {64, {0xFF, 0, 0, 0}, true, {0, 1, 2, 3, 4, 5, 6, 7}, 64},
        {8, {0x03, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, true, {0, 1}, 8},
        {40, {0x01, 0, 0, 0, 0x01, 0x02}, true, {0}, 40},
        {40, {}, true, {2}, 40},  // resizing keeps the words it had
        {-1, {0x01, 0, 0, 0}, false, {2}, 3},
        {int64_t(INT32_MAX) + 1, {}, false, {2}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bitsize);
        FAttributes stored;
        stored.setInt64("Bitsize", c.bitsize);
        std::vector<uint8_t> bits = c.bits;
        if (!bits.empty())
            stored.setBinaryData("Bits", bits.data(), uint32_t(bits.size()), true);
        CmBitSet read(3);
        read.setBit(2);
        EXPECT_EQ(read.readFromAttributes(stored), c.ok);
        EXPECT_EQ(read.getBitCount(), c.countAfter);
        EXPECT_EQ(setIndexes(read), c.setAfter);
    }
}

}  // namespace
