/*
 * Runs FFileStream against real files in a temporary folder. Behaviour shared by its two modes is
 * tested once per mode: buffered, where bytes go through a C FILE, and descriptor, where they go
 * straight to a file descriptor; the mode tables and openIn let one test body serve both. The
 * usual path is to create a file with known text, drive the stream, close it and read the file
 * back through a separate handle. Closing comes first because bytes may still sit in the stream's
 * buffer.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/object/fclassregistry.h"
#include "io/paths/fpath.h"
#include "io/progress/iprogressvalue.h"
#include "io/progress/uprogresshook.h"
#include "io/streams/ffilestream.h"

namespace
{

namespace fs = std::filesystem;

// A scratch folder of its own per test, removed afterwards.
class FileStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orv_filestream_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // Set only once the folder exists: gtest still calls TearDown after a fatal failure in
        // SetUp, and remove_all on the empty path then removes nothing.
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string file(const char* name, const std::string& content)
    {
        const std::string path = (folder / name).string();
        // Opening truncates, so a test that loops over the modes gets fresh content under the same
        // name. The temporary is destroyed at the end of the statement, which flushes and closes
        // the file before a stream opens it.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static std::string contentOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

// Opens path in one of the two modes of the stream.
struct Mode
{
    const char* label;
    bool buffered;
    const char* fileMode;
    int32_t flags;
};
const Mode kReadWrite[] = {{"buffered", true, "rb+", 0}, {"descriptor", false, nullptr, O_RDWR}};
const Mode kReadOnly[] = {{"buffered", true, "rb", 0}, {"descriptor", false, nullptr, O_RDONLY}};

int32_t openIn(FFileStream& stream, const Mode& mode, const std::string& path)
{
    // Gives 0 or an errno value in both modes. The permissions 0644 matter only with O_CREAT,
    // which no row of the tables sets.
    return mode.buffered ? stream.openBuffered(path.c_str(), mode.fileMode)
                         : stream.openDescriptor(path.c_str(), mode.flags, 0644);
}

class ProgressValue : public IProgressValue
{
public:
    void setProgressMinimum(int32_t) override {}
    void setProgressMaximum(int32_t) override {}
    void setProgressPosition(int32_t value) override { position = value; }
    int32_t getProgressPosition() override { return position; }
    void setFromText(const char*) override {}
    int32_t position = 0;
};

// Switches direction with no seek in between, which C stdio does not allow on an update stream, so
// the stream has to do the repositioning itself. Positions run from 0 to 2 after "ab", 5 after
// reading "234", 7 after "XY" and 10 after "789".
TEST_F(FileStreamTest, ReadAfterWriteReturnsTheFollowingBytes)
{
    for (const Mode& mode : kReadWrite)
    {
        const std::string path = file("rw", "0123456789");
        FFileStream stream;
        ASSERT_EQ(openIn(stream, mode, path), 0) << mode.label;
        char bytes[4] = {};
        EXPECT_EQ(stream.write("ab", 2), 2);
        EXPECT_EQ(stream.getRemainingBytes(), 8) << mode.label;  // with "ab" still buffered
        EXPECT_EQ(stream.read(bytes, 3), 3);
        EXPECT_STREQ(bytes, "234") << mode.label;
        EXPECT_EQ(stream.write("XY", 2), 2);  // and back to writing
        EXPECT_EQ(stream.tell(), 7);
        EXPECT_EQ(stream.read(bytes, 3), 3);
        EXPECT_STREQ(bytes, "789") << mode.label;
        EXPECT_TRUE(stream.close());
        EXPECT_EQ(contentOf(path), "ab234XY789") << mode.label;
    }
}

// Seeking to the position the stream is at (as a window over a shared
// stream does before each read) still turns reading into writing at that
// position, and past the end it still sees bytes added to the file since.
TEST_F(FileStreamTest, ASeekToThePositionHeldStillSwitchesAndSeesTheFileGrow)
{
    for (const Mode& mode : kReadWrite)
    {
        const std::string path = file("same", "0123456789");
        FFileStream stream;
        ASSERT_EQ(openIn(stream, mode, path), 0) << mode.label;
        char bytes[8] = {};
        EXPECT_EQ(stream.read(bytes, 3), 3);
        EXPECT_EQ(stream.seek(3, 0), 3);
        EXPECT_EQ(stream.read(bytes, 2), 2);
        EXPECT_EQ(std::string(bytes, 2), "34") << mode.label;
        // The last call was a read, so this seek to the held position may not be skipped: stdio
        // needs a repositioning between reading and writing.
        EXPECT_EQ(stream.seek(5, 0), 5);
        EXPECT_EQ(stream.write("XY", 2), 2);
        EXPECT_EQ(stream.seek(7, 0), 7);
        EXPECT_EQ(stream.read(bytes, 8), 3);
        EXPECT_EQ(std::string(bytes, 3), "789") << mode.label;
        EXPECT_TRUE(stream.isEndOfFile());

        std::ofstream(path, std::ios::binary | std::ios::app) << "ab";
        // The file now has 12 bytes. In buffered mode the seek has to clear the end-of-file state
        // of the FILE, or the next read could return 0 despite the two new bytes.
        EXPECT_EQ(stream.seek(10, 0), 10);
        EXPECT_EQ(stream.read(bytes, 8), 2) << mode.label;
        EXPECT_EQ(std::string(bytes, 2), "ab") << mode.label;
        EXPECT_TRUE(stream.close());
        EXPECT_EQ(contentOf(path), "01234XY789ab") << mode.label;
    }
}

TEST_F(FileStreamTest, OpenFailuresLeaveTheStreamUnopened)
{
    const std::string missing = (folder / "missing").string();
    for (const Mode& mode : kReadOnly)
    {
        FFileStream stream;
        EXPECT_EQ(openIn(stream, mode, missing), ENOENT) << mode.label;
        EXPECT_FALSE(stream.isOpen());
        EXPECT_EQ(stream.getFile(), nullptr);
    }
    FFileStream stream;
    EXPECT_EQ(stream.openBuffered(nullptr, "rb"), EINVAL);
    EXPECT_EQ(stream.openBuffered(file("x", "x").c_str(), "rb"), 0);
    EXPECT_EQ(stream.openDescriptor(file("y", "y").c_str(), O_RDONLY, 0), EBUSY);  // already open

    // The buffered open creates with "wb"; the descriptor with the caller's flags.
    FFileStream created;
    EXPECT_EQ(created.openDescriptor((folder / "new").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), 0);
    EXPECT_EQ(created.write("abc", 3), 3);
    EXPECT_TRUE(created.close());
    EXPECT_EQ(contentOf((folder / "new").string()), "abc");
    FFileStream again;
    EXPECT_EQ(again.openDescriptor((folder / "new").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600), EEXIST);
}

// The caller passes O_RDONLY alone, so the close-on-exec flag must come from the stream itself;
// with it, programs started through exec do not inherit the descriptor.
TEST_F(FileStreamTest, DescriptorsAreClosedOnExec)
{
    FFileStream stream;
    ASSERT_EQ(stream.openDescriptor(file("f", "x").c_str(), O_RDONLY, 0), 0);
    // Has to be fatal: fcntl on -1 returns -1, which has the FD_CLOEXEC bit set, so the last check
    // would pass without a descriptor.
    ASSERT_NE(stream.getDescriptor(), -1);
    EXPECT_EQ(stream.getFile(), nullptr);
    EXPECT_NE(::fcntl(stream.getDescriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

// Without an open file, transfers move 0 bytes, positions are -1 and the end is reported as
// reached, so a loop reading until the end stops at once. None of this counts as an error, and
// close succeeds with nothing to close.
TEST(FileStream, AnUnopenedStreamHasNothing)
{
    FFileStream stream;
    char byte = 0;
    EXPECT_EQ(stream.read(&byte, 1), 0);
    EXPECT_EQ(stream.write("x", 1), 0);
    EXPECT_EQ(stream.tell(), -1);
    EXPECT_EQ(stream.seek(0, 0), -1);
    EXPECT_TRUE(stream.isEndOfFile());
    EXPECT_EQ(stream.getSize(), 0);
    EXPECT_EQ(stream.getRemainingBytes(), 0);
    EXPECT_FALSE(stream.truncate(0));
    EXPECT_FALSE(stream.isOpen());
    EXPECT_TRUE(stream.close());
    stream.flush();
    stream.rewind();
    EXPECT_FALSE(stream.hasError());
    EXPECT_TRUE(stream.isValid());
}

TEST_F(FileStreamTest, SeekTellSizeAndEnd)
{
    for (const Mode& mode : kReadOnly)
    {
        FFileStream stream;
        ASSERT_EQ(openIn(stream, mode, file("s", "0123456789")), 0);
        // Modes 0, 1 and 2 count from the start, the current position and the end. Each row starts
        // where the one before left off: 4, then 4 + 2 = 6, then 10 - 3 = 7. Modes 3 and -1 are
        // refused with -1 and leave the position at 7.
        struct
        {
            int64_t offset;
            int32_t mode;
            int64_t result;
            int64_t position;
        } seeks[] = {{4, 0, 4, 4}, {2, 1, 6, 6}, {-3, 2, 7, 7}, {5, 3, -1, 7}, {0, -1, -1, 7}};
        for (const auto& s : seeks)
        {
            EXPECT_EQ(stream.seek(s.offset, s.mode), s.result) << mode.label << s.mode;
            EXPECT_EQ(stream.tell(), s.position) << mode.label << s.mode;
        }
        EXPECT_EQ(stream.getSize(), 10);
        EXPECT_EQ(stream.tell(), 7);  // the size keeps the position
        EXPECT_EQ(stream.getRemainingBytes(), 3);
        EXPECT_FALSE(stream.isEndOfFile());
        char bytes[8];
        EXPECT_EQ(stream.read(bytes, 8), 3);
        EXPECT_TRUE(stream.isEndOfFile()) << mode.label;
        EXPECT_EQ(stream.read(bytes, 8), 0);
        EXPECT_EQ(stream.read(bytes, -1), 0);  // a negative count moves nothing
        stream.rewind();
        EXPECT_EQ(stream.tell(), 0);
        EXPECT_EQ(stream.seek(100, 0), 100);  // beyond the end is a position
        EXPECT_EQ(stream.getRemainingBytes(), 0);
    }
}

// The hook adds up requested counts and is not a copy of the position: 4, then 4 + 50 = 54
// although only 10 bytes were read. A seek from the start sets it, and a seek from the current
// position adds its offset.
TEST_F(FileStreamTest, ProgressFollowsTheRequestedCounts)
{
    for (const Mode& mode : kReadWrite)
    {
        FFileStream stream;
        ASSERT_EQ(openIn(stream, mode, file("p", "0123456789")), 0);
        UProgressHook hook;
        ProgressValue value;
        hook.setProgressValue(&value);
        stream.setProgressHook(&hook);
        char bytes[64];
        EXPECT_EQ(stream.read(bytes, 4), 4);
        EXPECT_EQ(hook.getProgress(), 4);
        EXPECT_EQ(stream.read(bytes, 50), 6);  // short read: the request counts
        EXPECT_EQ(hook.getProgress(), 54) << mode.label;
        stream.seek(3, 0);
        EXPECT_EQ(hook.getProgress(), 3);
        stream.seek(2, 1);
        EXPECT_EQ(hook.getProgress(), 5);
        stream.seek(-1, 2);
        EXPECT_EQ(hook.getProgress(), 5);  // from the end: left alone
        stream.write("ab", 2);
        EXPECT_EQ(hook.getProgress(), 7);
        stream.rewind();
        EXPECT_EQ(hook.getProgress(), 0);
        // Detaching stops the updates, so the read below leaves 0. It also matters for lifetime:
        // the stream is declared first and so destroyed after the hook.
        stream.setProgressHook(nullptr);
        stream.read(bytes, 4);
        EXPECT_EQ(hook.getProgress(), 0);
    }
}

// Writes to /dev/full fail with ENOSPC, which shows when each mode notices: buffered at the flush,
// descriptor in the write itself.
TEST_F(FileStreamTest, AFullDiskIsReportedWhenTheBufferIsFlushed)
{
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "/dev/full is not available";
    FFileStream stream;
    ASSERT_EQ(stream.openBuffered("/dev/full", "wb"), 0);
    EXPECT_EQ(stream.write("some bytes", 10), 10);  // still in the buffer
    EXPECT_FALSE(stream.hasError());
    stream.flush();
    EXPECT_TRUE(stream.hasError());
    EXPECT_EQ(stream.getErrorCode(false), -2004);
    EXPECT_EQ(stream.getErrorCode(true), ENOSPC);
    FTypes::String text;
    stream.getErrorText(text);
    EXPECT_STREQ(text.text(), "This disk is full.");
    stream.clearError();
    EXPECT_FALSE(stream.hasError());
    EXPECT_EQ(stream.getErrorCode(false), 0);

    // A descriptor write fails at once with -1 and records nothing.
    FFileStream raw;
    ASSERT_EQ(raw.openDescriptor("/dev/full", O_WRONLY, 0), 0);
    EXPECT_EQ(raw.write("x", 1), -1);
    EXPECT_FALSE(raw.hasError());
}

// 0 is no error and is ignored. EIO arrives after EACCES and does not replace it, so the code
// reported belongs to the first failure.
TEST_F(FileStreamTest, ErrorsKeepTheFirstNumber)
{
    FFileStream stream;
    stream.setError(0);
    EXPECT_FALSE(stream.hasError());
    stream.setError(EACCES);
    stream.setError(EIO);
    EXPECT_EQ(stream.getErrorCode(true), EACCES);
    EXPECT_EQ(stream.getErrorCode(false), -2006);
}

TEST_F(FileStreamTest, TruncateWritesBufferedBytesFirst)
{
    const std::string path = file("t", "");
    FFileStream stream;
    ASSERT_EQ(stream.openBuffered(path.c_str(), "wb"), 0);
    const std::string hundred(100, 'h');
    EXPECT_EQ(stream.write(hundred.data(), 100), 100);
    // The 100 bytes are still in the buffer. Were the file cut before they are written out, they
    // would follow at close and leave 100 bytes instead of 50.
    EXPECT_TRUE(stream.truncate(50));
    EXPECT_TRUE(stream.close());
    EXPECT_EQ(contentOf(path), std::string(50, 'h'));

    FFileStream raw;
    ASSERT_EQ(raw.openDescriptor(path.c_str(), O_RDWR, 0), 0);
    EXPECT_TRUE(raw.truncate(10));
    EXPECT_EQ(raw.getSize(), 10);
    EXPECT_FALSE(raw.truncate(-1));
}

TEST_F(FileStreamTest, PathReferenceCloneAndClassRecord)
{
    FPath* path = new FPath("p", "/", FPath::kFile);
    {
        FFileStream stream(0x22);
        // setPath takes over a reference instead of adding one, so the test first takes a second
        // one for the stream: the count goes from 1 to 2, and the clone raises it to 3.
        path->addRef();
        stream.setPath(path);
        ASSERT_EQ(stream.openBuffered(file("c", "abc").c_str(), "rb"), 0);
        stream.setSwapFlag(1);

        CmObject* copy = stream.clone();
        auto* clone = dynamic_cast<FFileStream*>(copy);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getPath(), path);
        EXPECT_EQ(path->getRefCount(), 3);
        EXPECT_EQ(clone->getOpenFlags(), 0x22);
        EXPECT_EQ(clone->getSwapFlag(), 1);
        EXPECT_FALSE(clone->isOpen());  // the open file is not shared
        copy->release();
        EXPECT_EQ(path->getRefCount(), 2);
    }
    EXPECT_EQ(path->getRefCount(), 1);  // the stream gave its reference back
    path->release();

    // Builds the object from its class name alone, so it starts with flags 0 and no file; the
    // caller has to release it.
    CmObject* created = FClassRegistry::getInstance()->createInstance("FFileStream");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isKindOf("FStream"));
    auto* fresh = dynamic_cast<FFileStream*>(created);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getOpenFlags(), 0);
    EXPECT_FALSE(fresh->isOpen());
    created->release();
}

TEST_F(FileStreamTest, TypedValuesAndTheInterfaceFace)
{
    const std::string path = file("v", "");
    {
        FFileStream out;
        ASSERT_EQ(out.openBuffered(path.c_str(), "wb"), 0);
        out.setSwapFlag(1);
        EXPECT_TRUE(out.writeInt32(0x01020304));
        EXPECT_TRUE(out.writeCString("text"));
    }  // destruction closes and writes out
    EXPECT_EQ(contentOf(path).substr(0, 4), std::string("\x01\x02\x03\x04", 4));

    FFileStream in;
    ASSERT_EQ(in.openBuffered(path.c_str(), "rb"), 0);
    in.setSwapFlag(1);
    IBStream* face = nullptr;
    ASSERT_EQ(in.queryInterface(IBStream::iid, reinterpret_cast<void**>(&face)), kResultOk);
    // The interface and the object share one position: these 4 bytes skip the integer, so
    // readCStringAlloc starts at the length of the text.
    char bytes[4];
    int32_t got = 0;
    EXPECT_EQ(face->read(bytes, 4, &got), kResultOk);
    EXPECT_EQ(got, 4);
    std::unique_ptr<char[]> text(in.readCStringAlloc());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), "text");
    face->release();
}

}  // namespace
