// VstNativeFileStream: the open modes of both forms, 64-bit positions, and
// switching from reading to writing on buffered files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

#include "base/object/cmref.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstnativefilestream.h"
#include "plugin/tests/streams/streamtesthelpers.h"
#include "testsupport/tempfolder.h"

namespace
{

using streamtest::readFile;
using streamtest::writeFile;

// Pairs a path with the stream object that VstNativeFileStream needs as its owner. The native
// stream is made from a pointer to owner, so a NativeFile has to outlive the streams it opens; the
// tests declare it first.
struct NativeFile
{
    explicit NativeFile(const std::string& file) : path(file.c_str()), owner(&path) {}

    std::unique_ptr<VstNativeFileStream> open(int32_t mode)
    {
        // create returns a raw pointer that the caller must delete, or null when the file cannot
        // be opened; the unique_ptr takes care of both.
        return std::unique_ptr<VstNativeFileStream>(VstNativeFileStream::create(&owner, mode));
    }

    // path has to stay declared before owner: members are initialized in declaration order, and
    // owner is built from the address of path.
    VstPath path;
    VstFileStream owner;
};

TEST(VstNativeFileStream, WriteOnlyTruncatesOnlyWhenBuffered)
{
    orvtest::TempFolder folder;
    // Bit 0x01 asks for reading, 0x02 for writing, and 0x20 selects the unbuffered form. Buffered
    // write-only empties the file, so "new" is all that remains; the unbuffered modes overwrite
    // the first 3 of 12 bytes and keep " existing".
    struct Case
    {
        int32_t mode;
        const char* expected;
    } cases[] = {
        {0x02, "new"},
        {0x22, "new existing"},
        {0x23, "new existing"},
    };
    for (const Case& c : cases)
    {
        std::string file = folder.at("existing.txt");
        // The file is written afresh in each pass, so no case sees what the one before it left.
        ASSERT_TRUE(writeFile(file, "old existing"));
        NativeFile native(file);
        std::unique_ptr<VstNativeFileStream> stream = native.open(c.mode);
        ASSERT_TRUE(stream) << c.mode;
        EXPECT_EQ(stream->write("new", 3), 3);
        // Destroying the stream closes the file, which brings buffered bytes to it before it is
        // read back.
        stream.reset();
        EXPECT_EQ(readFile(file), c.expected) << c.mode;
    }
}

TEST(VstNativeFileStream, OpenRefusesWhatItCannotOpen)
{
    orvtest::TempFolder folder;
    NativeFile missing(folder.at("missing.txt"));
    EXPECT_FALSE(missing.open(0x01));
    EXPECT_FALSE(missing.open(0x21));
    // Buffered read and write, 0x03, needs an existing file, unlike 0x02 and the unbuffered 0x22.
    EXPECT_FALSE(missing.open(0x03));
    // Neither read nor write: refused rather than truncating.
    std::string file = folder.at("kept.txt");
    ASSERT_TRUE(writeFile(file, "kept"));
    NativeFile kept(file);
    EXPECT_FALSE(kept.open(0x00));
    EXPECT_EQ(readFile(file), "kept");
    // Unbuffered write creates a missing file.
    NativeFile created(folder.at("created.txt"));
    // The returned pointer is a temporary, so the file is closed again at once and just its
    // existence is left to check.
    EXPECT_TRUE(created.open(0x22));
    struct stat status;
    EXPECT_EQ(::stat(folder.at("created.txt").c_str(), &status), 0);
}

TEST(VstNativeFileStream, SeeksBeyondFourGigabytesLandThere)
{
    orvtest::TempFolder folder;
    // The cast comes before the shift because 5 << 30 does not fit an int. The offset is
    // 5368709120; cut to 32 bits it would become 1073741824, a position the checks below would
    // notice.
    const int64_t fiveGiB = int64_t(5) << 30;
    for (int32_t mode : {0x02, 0x23})
    {
        // The mode goes into the name so that both passes start without a file. The space before
        // the written byte is a gap, which file systems with sparse files do not store.
        std::string file = folder.at("sparse" + std::to_string(mode) + ".bin");
        NativeFile native(file);
        std::unique_ptr<VstNativeFileStream> stream = native.open(mode);
        ASSERT_TRUE(stream);
        EXPECT_EQ(stream->seek(fiveGiB, 0), fiveGiB) << mode;
        EXPECT_EQ(stream->tell(), fiveGiB);
        EXPECT_EQ(stream->write("z", 1), 1);
        EXPECT_EQ(stream->getSize(), fiveGiB + 1);
        // The size is fiveGiB + 1 after the one-byte write, so one back from the end is fiveGiB
        // again.
        EXPECT_EQ(stream->seek(-1, 2), fiveGiB);
    }
}

TEST(VstNativeFileStream, BufferedReadThenWriteAtTheSamePosition)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("switch.txt");
    ASSERT_TRUE(writeFile(file, "abcdef"));
    NativeFile native(file);
    std::unique_ptr<VstNativeFileStream> stream = native.open(0x03);
    ASSERT_TRUE(stream);
    char buffer[2];
    EXPECT_EQ(stream->read(buffer, 2), 2);
    // No seek stands between the calls, so the stream itself has to handle the change of
    // direction, here and again at the next read. Bytes 0 and 1 were read, XY replaces 2 and 3,
    // and the read after it gets 4 and 5.
    EXPECT_EQ(stream->write("XY", 2), 2);
    EXPECT_EQ(stream->read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(stream->getSize(), 6);
    stream->rewind();
    EXPECT_EQ(stream->tell(), 0);
    stream.reset();
    EXPECT_EQ(readFile(file), "abXYef");
}

TEST(VstNativeFileStream, ClosedStreamAnswersNothing)
{
    VstFileStream owner;
    // Built directly instead of through create, the stream has no file behind it.
    VstNativeFileStream stream(&owner);
    char byte = 0;
    EXPECT_FALSE(stream.isOpen());
    EXPECT_EQ(stream.getSize(), 0);
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.seek(0, 0), -1);
    // Reads and writes give 0 here, whereas a closed VstFileStream answers -1; tell and seek give
    // -1 in both classes.
    EXPECT_EQ(stream.read(&byte, 1), 0);
    EXPECT_EQ(stream.write(&byte, 1), 0);
    EXPECT_FALSE(stream.copyFrom(&owner, nullptr));
    EXPECT_FALSE(stream.copyTo(&owner, nullptr));
}

}  // namespace
