// VstFileStream over native files: closed streams, the read-ahead window and
// what reaches the handle, byte order of the typed operations, lines, sized
// blocks, and writing after reading ahead.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "platform/audiounit/audiounittypes.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstsizedblock.h"
#include "plugin/tests/streams/streamtesthelpers.h"
#include "testsupport/tempfolder.h"

namespace
{

using streamtest::countingBytes;
using streamtest::readFile;
using streamtest::RecordingFileSystem;
using streamtest::writeFile;

// The new stream starts with a reference that adopt takes over, so the CmRef releases it. path is
// gone when the function returns, and the tests open the stream after that, so they rely on the
// stream keeping the text itself.
CmRef<VstFileStream> streamOn(const std::string& file)
{
    VstPath path(file.c_str());
    return CmRef<VstFileStream>::adopt(new VstFileStream(&path));
}

TEST(VstFileStream, ClosedStreamAnswersWithoutAHandle)
{
    VstFileStream stream;
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.getSize(), 0);
    EXPECT_EQ(stream.seek(0, 0), -1);
    char byte = 0;
    // Without a handle both directions answer -1, which keeps a closed stream apart from the 0
    // that a read gives at the end of a file.
    EXPECT_EQ(stream.read(&byte, 1), -1);
    EXPECT_EQ(stream.write(&byte, 1), -1);
    int32_t value = 7;
    EXPECT_FALSE(stream.writeInt32(1));
    EXPECT_FALSE(stream.readInt32(&value));
    // A failed typed read leaves the variable alone, so a caller can preset a default; 7 is such a
    // preset.
    EXPECT_EQ(value, 7);
    // Without a path nothing opens.
    EXPECT_FALSE(stream.open(VstFileStream::kRead));
}

TEST(VstFileStream, ReadAheadFillsTheWindowOncePerSixtyFourKilobytes)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("data.bin");
    const std::string bytes = countingBytes(100000);
    ASSERT_TRUE(writeFile(file, bytes));
    // The recorder has to be active before open, because that is when the stream asks for its
    // handle. Declared ahead of the stream, it is also destroyed after it.
    RecordingFileSystem fileSystem;
    CmRef<VstFileStream> stream = streamOn(file);
    stream->setReadAhead(true);
    ASSERT_TRUE(stream->open(VstFileStream::kRead));

    char buffer[16];
    EXPECT_EQ(stream->read(buffer, 10), 10);
    EXPECT_EQ(std::string(buffer, 10), bytes.substr(0, 10));
    // A request for 10 bytes became one handle read of a full window of 65536. The handle is now
    // far ahead of the reader, so tell has to answer the logical position, 10, and not the
    // handle's.
    EXPECT_EQ(fileSystem.calls.reads, std::vector<int64_t>{65536});
    EXPECT_EQ(stream->tell(), 10);

    // Inside the window: no handle call.
    EXPECT_EQ(stream->seek(20, 0), 20);
    EXPECT_TRUE(fileSystem.calls.seeks.empty());
    EXPECT_EQ(stream->tell(), 20);
    EXPECT_EQ(stream->read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), bytes.substr(20, 4));

    // Outside it: the handle moves and the window empties.
    stream->seek(70000, 0);
    // The window covers offsets 0 to 65535, so 70000 lies outside it. This is the first seek to
    // reach the handle; the one to 20 left no trace in the list.
    EXPECT_EQ(fileSystem.calls.seeks, std::vector<int64_t>{70000});
    EXPECT_EQ(stream->tell(), 70000);
    // The refill asks for 100000 - 70000 = 30000 bytes rather than 65536: the request itself is
    // cut to what the file still holds.
    EXPECT_EQ(stream->read(buffer, 16), 16);
    EXPECT_EQ(std::string(buffer, 16), bytes.substr(70000, 16));
    // The refill takes what is left of the file.
    EXPECT_EQ(fileSystem.calls.reads.back(), 30000);

    // A relative seek out of the window counts from the logical position.
    EXPECT_EQ(stream->seek(-70000, 1), 16);
    // The 16-byte read had moved the logical position to 70016, and 70016 - 70000 = 16. Counting
    // from the handle, which the refill had taken to 100000, would have given 30000.
    EXPECT_EQ(stream->tell(), 16);
    EXPECT_EQ(stream->read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), bytes.substr(16, 2));
}

TEST(VstFileStream, ReadAheadAtTheEndOfTheFile)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("short.bin");
    ASSERT_TRUE(writeFile(file, countingBytes(100)));
    RecordingFileSystem fileSystem;
    CmRef<VstFileStream> stream = streamOn(file);
    stream->setReadAhead(true);
    ASSERT_TRUE(stream->open(VstFileStream::kRead));
    char buffer[8];
    // 96 of the 100 bytes are skipped, so a request for 8 cannot be met in full. In this mode a
    // reader near the end should ask for no more than what remains, as the short rest is not
    // delivered.
    ASSERT_EQ(stream->seek(96, 0), 96);
    // Four bytes remain: the refill meets the end and the read answers 0.
    EXPECT_EQ(stream->read(buffer, 8), 0);

    // Requests over the window's size go straight to the handle.
    const std::string big = countingBytes(200000);
    // The first stream is still open on this file but is not used again; the larger contents are
    // read through a new stream.
    ASSERT_TRUE(writeFile(file, big));
    CmRef<VstFileStream> large = streamOn(file);
    large->setReadAhead(true);
    ASSERT_TRUE(large->open(VstFileStream::kRead));
    std::string buffer2(150000, 0);
    EXPECT_EQ(large->read(buffer2.data(), 150000), 150000);
    EXPECT_EQ(buffer2, big.substr(0, 150000));
    // 150000 is over the 65536 of the window, so the handle sees the caller's own length. Had the
    // request gone through the window, the last recorded length could not exceed 65536.
    EXPECT_EQ(fileSystem.calls.reads.back(), 150000);
}

TEST(VstFileStream, WritingAfterReadingAheadWritesAtTheLogicalPosition)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("mixed.bin");
    ASSERT_TRUE(writeFile(file, "0123456789abcdefghij"));
    CmRef<VstFileStream> stream = streamOn(file);
    stream->setReadAhead(true);
    // Both flags together open the existing file without emptying it, which the unchanged tail in
    // the last check depends on.
    ASSERT_TRUE(stream->open(VstFileStream::kRead | VstFileStream::kWrite));
    char buffer[4];
    ASSERT_EQ(stream->read(buffer, 4), 4);
    // Reading ahead took in the 20-byte file, so the handle stands beyond the logical position 4.
    // The stream has to bring it back before writing; otherwise XY would land after the j instead
    // of over 4 and 5.
    EXPECT_EQ(stream->write("XY", 2), 2);
    EXPECT_EQ(stream->tell(), 6);
    // Closing comes before the check so that the written bytes are in the file when readFile opens
    // it.
    stream->close();
    EXPECT_EQ(readFile(file), "0123XY6789abcdefghij");
}

TEST(VstFileStream, TypedValuesFollowTheSwapFlag)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("typed.bin");
    // Each expected text has 4 + 4 + 2 + 2 + 8 = 20 bytes, in the order of the writes below. With
    // swap 1 the high byte comes first, so 0x01020304 is stored as 01 02 03 04 and -2 as FF FE;
    // with swap 0 the bytes of each value are reversed, the letters of the code included.
    struct Case
    {
        int16_t swap;
        const char* expected;
    } cases[] = {
        {1, "CcnK"
            "\x01\x02\x03\x04"
            "\xFF\xFE"
            "\x12\x34"
            "\x01\x02\x03\x04\x05\x06\x07\x08"},
        {0, "KncC"
            "\x04\x03\x02\x01"
            "\xFE\xFF"
            "\x34\x12"
            "\x08\x07\x06\x05\x04\x03\x02\x01"},
    };
    for (const Case& c : cases)
    {
        CmRef<VstFileStream> writer = streamOn(file);
        ASSERT_TRUE(writer->open(VstFileStream::kWrite));
        // The flag belongs to the stream, not to the file: nothing in the 20 bytes tells which
        // order was used, so the reader below has to be given the same value.
        writer->setSwapBytes(c.swap);
        EXPECT_TRUE(writer->writeFourCC(fourCharCode("CcnK")));
        EXPECT_TRUE(writer->writeInt32(0x01020304));
        EXPECT_TRUE(writer->writeInt16(-2));
        EXPECT_TRUE(writer->writeUInt16(0x1234));
        EXPECT_TRUE(writer->writeInt64(0x0102030405060708));
        writer->close();
        // The case's swap value is printed on failure, as both passes run through the same lines.
        EXPECT_EQ(readFile(file), std::string(c.expected, 20)) << c.swap;

        CmRef<VstFileStream> reader = streamOn(file);
        ASSERT_TRUE(reader->open(VstFileStream::kRead));
        reader->setSwapBytes(c.swap);
        uint32_t code = 0;
        int32_t word = 0;
        int16_t half = 0;
        uint16_t unsignedHalf = 0;
        int64_t wide = 0;
        EXPECT_TRUE(reader->readFourCC(&code));
        EXPECT_TRUE(reader->readInt32(&word));
        EXPECT_TRUE(reader->readInt16(&half));
        EXPECT_TRUE(reader->readUInt16(&unsignedHalf));
        EXPECT_TRUE(reader->readInt64(&wide));
        EXPECT_EQ(code, fourCharCode("CcnK"));
        EXPECT_EQ(word, 0x01020304);
        EXPECT_EQ(half, -2);
        EXPECT_EQ(unsignedHalf, 0x1234);
        EXPECT_EQ(wide, 0x0102030405060708);
        // At the end: the variable keeps its value.
        EXPECT_FALSE(reader->readInt64(&wide));
        // The 20 bytes are used up, so the read fails as a whole and wide still holds the value of
        // the read before it.
        EXPECT_EQ(wide, 0x0102030405060708);
    }
}

TEST(VstFileStream, ReadLineStopsAtEndingsAndTheMaximum)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("lines.txt");
    // The explicit length is needed because the text holds a 0 byte: 6 + 2 + 6 + 1 + 5 = 20.
    // Without it the string would end after "second".
    ASSERT_TRUE(writeFile(file, std::string("abcdef\r\nsecond\0third", 20)));
    CmRef<VstFileStream> stream = streamOn(file);
    ASSERT_TRUE(stream->open(VstFileStream::kRead));
    char line[16];
    // The maximum counts the terminator, so 4 leaves room for three characters. The fourth, d, is
    // read from the stream and dropped, so a line longer than the buffer loses a character at the
    // cut.
    EXPECT_EQ(stream->readLine(line, 4), 3);
    EXPECT_STREQ(line, "abc");
    // Only the CR is taken as the ending here. The LF stays in the stream and forms an empty line
    // of its own, for which readLineCheck answers false.
    EXPECT_EQ(stream->readLine(line, 16), 2);
    EXPECT_STREQ(line, "ef");                       // d was taken by the cut
    EXPECT_FALSE(stream->readLineCheck(line, 16));  // the LF of CR LF
    EXPECT_EQ(stream->readLine(line, 16), 6);
    EXPECT_STREQ(line, "second");
    // The 0 byte ended "second" just as a line ending would, and here the end of the file closes
    // the last line.
    EXPECT_TRUE(stream->readLineCheck(line, 16));
    EXPECT_STREQ(line, "third");
    EXPECT_EQ(stream->readLine(line, 16), 0);

    // writeLine ends the text with a line feed.
    CmRef<VstFileStream> writer = streamOn(file);
    // Opening for writing alone empties the file: of its 20 bytes nothing is left behind the 8
    // written here.
    ASSERT_TRUE(writer->open(VstFileStream::kWrite));
    EXPECT_TRUE(writer->writeLine("one"));
    // With true the terminator is stored as well and counted, so three letters give 4.
    EXPECT_EQ(writer->writeString("two", true), 4);
    writer->close();
    EXPECT_EQ(readFile(file), std::string("one\ntwo\0", 8));
}

TEST(VstFileStream, SizedBlocksFrameTheirPayload)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("blocks.bin");
    CmRef<VstFileStream> stream = streamOn(file);
    ASSERT_TRUE(stream->open(VstFileStream::kWrite));
    // The size fields follow this flag as the typed values do, so 10 is stored as 00 00 00 0A.
    stream->setSwapBytes(1);

    VstSizedBlock unused(stream.get());
    // An end without a begin writes nothing, so the position stays at 0 and the next block starts
    // the file.
    EXPECT_EQ(unused.endWrite(), 0);
    EXPECT_EQ(stream->tell(), 0);

    VstSizedBlock empty(stream.get());
    EXPECT_TRUE(empty.beginWrite());
    // The answer is the payload length without the size field. The block is empty, yet its 4 size
    // bytes are in the file.
    EXPECT_EQ(empty.endWrite(), 0);

    VstSizedBlock outer(stream.get());
    EXPECT_TRUE(outer.beginWrite());
    EXPECT_TRUE(stream->writeInt16(7));
    VstSizedBlock inner(stream.get());
    EXPECT_TRUE(inner.beginWrite());
    EXPECT_TRUE(stream->writeInt32(9));
    // The inner block has to be ended before the outer one, since its size field and payload are
    // part of the outer payload: 2 for the int16, 4 for the inner size and 4 for the int32 make
    // 10.
    EXPECT_EQ(inner.endWrite(), 4);
    EXPECT_EQ(outer.endWrite(), 10);
    // The trailer lands behind the blocks, so endWrite, having filled in the size at the start of
    // its block, puts the position back to the end.
    EXPECT_TRUE(stream->writeInt16(-1));
    stream->close();
    EXPECT_EQ(readFile(file), std::string("\0\0\0\0"
                                          "\0\0\0\x0A"
                                          "\0\x07"
                                          "\0\0\0\x04"
                                          "\0\0\0\x09"
                                          "\xFF\xFF",
                                          20));

    // The same object is opened again and starts at 0. The swap flag outlives close: read in the
    // other order, the size 10 would come out as 0x0A000000.
    ASSERT_TRUE(stream->open(VstFileStream::kRead));
    VstSizedBlock first(stream.get());
    EXPECT_EQ(first.beginRead(), 0u);
    VstSizedBlock second(stream.get());
    EXPECT_EQ(second.beginRead(), 10u);
    // The second block's payload starts at 8, after two size fields, and is 10 bytes long.
    // Skipping it unread leads to 18, where the trailer begins.
    second.skipToEnd();
    int16_t trailer = 0;
    EXPECT_TRUE(stream->readInt16(&trailer));
    EXPECT_EQ(trailer, -1);
}

TEST(VstFileStream, OpeningAsksTheActiveFileSystemOnce)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("once.bin");
    ASSERT_TRUE(writeFile(file, "abc"));
    CmRef<VstFileStream> stream = streamOn(file);
    ASSERT_TRUE(stream->open(VstFileStream::kRead));
    // Already open: the same handle, the same position.
    char byte = 0;
    ASSERT_TRUE(stream->readChar(&byte));
    EXPECT_TRUE(stream->open(VstFileStream::kRead));
    // One byte was read before the second open. Had that call opened the file anew, the position
    // would be 0 again.
    EXPECT_EQ(stream->tell(), 1);
    EXPECT_EQ(stream->getSize(), 3);
    // Missing files do not open.
    CmRef<VstFileStream> missing = streamOn(folder.at("missing.bin"));
    EXPECT_FALSE(missing->open(VstFileStream::kRead));
}

}  // namespace
