/*
 * Checks how FString is stored in streams and archives: a 32-bit length that counts the
 * terminating zero, then the characters and that zero. Length 0 stands for a string without buffer
 * and length 1 for an allocated empty text. The tests write texts or lay out the bytes by hand,
 * then check the result, the text left in the target and often the stream position, because data
 * behind a text must stay readable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/streams/fmemorystream.h"
#include "base/tests/object/testarchive.h"
#include "base/text/cmstring.h"
#include "base/text/fstring.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Takes everything from the start of the stream, whatever its current position.
Bytes contentOf(const FMemoryStream& stream)
{
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// A stream holding the given bytes, positioned at 0.
void load(FMemoryStream& stream, const Bytes& bytes)
{
    stream.write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.rewind();
}

// Lowest byte first, the order written with swap flag 0: 50000 is 0xC350 and gives 50 C3 00 00 in
// hexadecimal.
Bytes lengthBytes(int32_t length)
{
    return {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
}

// A Pascal string of length 0 yields a buffer that holds just the terminator, which a
// default-constructed FString does not have.
FString allocatedEmpty()
{
    FString s;
    const unsigned char pascalEmpty[] = {0};
    s.assignPascal(pascalEmpty);
    return s;
}

TEST(FStringStream, WritesTheLengthCountingTheTerminator)
{
    // The swap flag turns round the length bytes alone; the characters keep their order.
    const struct
    {
        FString text;
        int16_t swapFlag;
        Bytes bytes;
    } cases[] = {
        {FString("abc"), 0, {4, 0, 0, 0, 'a', 'b', 'c', 0}},
        {FString("abc"), 1, {0, 0, 0, 4, 'a', 'b', 'c', 0}},
        {FString(), 0, {0, 0, 0, 0}},
        {allocatedEmpty(), 0, {1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        FMemoryStream stream;
        stream.setSwapFlag(c.swapFlag);
        EXPECT_TRUE(c.text.writeToStream(stream));
        EXPECT_EQ(contentOf(stream), c.bytes) << (c.text.text() ? c.text.text() : "(none)");
    }
}

TEST(FStringStream, ReadsBackWhatWasWritten)
{
    for (const FString& original : {FString("abc"), FString(), allocatedEmpty(), FString(300, 'x')})
    {
        FMemoryStream stream;
        stream.setSwapFlag(1);
        ASSERT_TRUE(original.writeToStream(stream));
        const int64_t end = stream.tell();
        stream.writeInt32(77);  // what follows stays readable
        stream.rewind();
        FString read("previous");
        EXPECT_TRUE(read.readFromStream(stream));
        EXPECT_EQ(stream.tell(), end);
        // Equality treats the two empty forms as the same, so the buffer itself needs the separate
        // check below.
        EXPECT_TRUE(read == original);
        EXPECT_EQ(read.text() == nullptr, original.isEmpty());  // empty texts come back without buffer
        int32_t next = 0;
        EXPECT_TRUE(stream.readInt32(next));
        EXPECT_EQ(next, 77);
    }
}

TEST(FStringStream, AcceptsLengthsUpTo50000AndSkipsLongerTexts)
{
    {
        // The limit includes the terminator: 49999 characters and a zero make 50000 bytes, and
        // with the four length bytes the stream ends up at 50004.
        Bytes bytes = lengthBytes(50000);
        bytes.insert(bytes.end(), 49999, 'y');
        bytes.push_back(0);
        FMemoryStream stream;
        load(stream, bytes);
        FString read;
        EXPECT_TRUE(read.readFromStream(stream));
        EXPECT_EQ(read.length(), 49999);
        EXPECT_EQ(stream.tell(), 50004);
    }
    {
        Bytes bytes = lengthBytes(50001);
        bytes.insert(bytes.end(), 50001, 'z');
        bytes.push_back(0x2A);
        FMemoryStream stream;
        load(stream, bytes);
        FString read("kept");
        // A text over the limit is refused but still stepped over, so the reader stays aligned and
        // finds 0x2A next. The old text survives.
        EXPECT_FALSE(read.readFromStream(stream));
        EXPECT_STREQ(read.text(), "kept");
        EXPECT_EQ(stream.tell(), 4 + 50001);
        char next = 0;
        EXPECT_TRUE(stream.readChar(next));
        EXPECT_EQ(next, 0x2A);
    }
}

TEST(FStringStream, TheLastStoredByteIsAlwaysTheTerminator)
{
    // The length asks for three bytes, "abc". The last of them is overwritten by the terminator,
    // leaving "ab", and 'd' stays unread at position 4 + 3 = 7.
    Bytes bytes = lengthBytes(3);
    bytes.insert(bytes.end(), {'a', 'b', 'c', 'd'});
    FMemoryStream stream;
    load(stream, bytes);
    FString read;
    EXPECT_TRUE(read.readFromStream(stream));
    EXPECT_STREQ(read.text(), "ab");
    EXPECT_EQ(stream.tell(), 7);
}

TEST(FStringStream, MalformedFormsFailWithoutReadingBeyondTheData)
{
    // If the length itself cannot be read, the target is untouched. Once a length in these cases
    // has been read, a failure drops the old text.
    const struct
    {
        const char* what;
        Bytes bytes;
        bool keepsText;
    } cases[] = {
        {"truncated length", {4, 0}, true},
        {"no length", {}, true},
        {"negative length", {0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false},
        {"short text", {10, 0, 0, 0, 'a', 'b', 'c'}, false},
        {"missing terminator of an empty text", {1, 0, 0, 0}, false},
    };
    for (const auto& c : cases)
    {
        FMemoryStream stream;
        load(stream, c.bytes);
        FString read("previous");
        EXPECT_FALSE(read.readFromStream(stream)) << c.what;
        if (c.keepsText)
            EXPECT_STREQ(read.text(), "previous") << c.what;
        else
            EXPECT_EQ(read.text(), nullptr) << c.what;
    }
}

TEST(FStringStream, AShortWriteFails)
{
    uint8_t memory[6] = {};
    // "abc" needs 4 + 4 = 8 bytes, so a write that only partly fits has to report failure.
    FMemoryStream fixed(memory, sizeof(memory));  // room for the length and two bytes
    EXPECT_FALSE(FString("abc").writeToStream(fixed));
    uint8_t tiny[2] = {};
    FMemoryStream tooSmall(tiny, sizeof(tiny));
    // Even a string without buffer needs four bytes for its length.
    EXPECT_FALSE(FString().writeToStream(tooSmall));
}

TEST(FStringStream, ArchiveFormsUseTheArchivesStream)
{
    FMemoryStream stream;
    TestArchive writer(&stream);
    EXPECT_TRUE(FString("abc").writeToArchive(writer));
    CmString object("de");
    EXPECT_TRUE(object.writeToArchive(writer));
    // The two texts follow each other without padding, and CmString uses the same form as FString.
    EXPECT_EQ(contentOf(stream), (Bytes{4, 0, 0, 0, 'a', 'b', 'c', 0, 3, 0, 0, 0, 'd', 'e', 0}));

    stream.rewind();
    TestArchive reader(&stream, false);
    CmString first, second;
    EXPECT_TRUE(first.readFromArchive(reader));
    EXPECT_TRUE(second.readFromArchive(reader));
    EXPECT_STREQ(first.text(), "abc");
    EXPECT_STREQ(second.text(), "de");
    EXPECT_FALSE(second.readFromArchive(reader));  // nothing left
    EXPECT_STREQ(second.text(), "de");

    // An archive without stream fails in both directions and leaves the text as it was.
    TestArchive detached(nullptr);
    EXPECT_FALSE(FString("x").writeToArchive(detached));
    EXPECT_FALSE(first.readFromArchive(detached));
    EXPECT_STREQ(first.text(), "abc");
}

}  // namespace
