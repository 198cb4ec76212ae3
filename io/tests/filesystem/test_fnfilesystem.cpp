// The native file system: streams, items, folders, names and moves.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/filetypes/ffiletype.h"
#include "base/values/cmdate.h"
#include "base/values/cmtime.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/streams/ffilestream.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/time/cftimezone.h"
#include "testsupport/scopedtimezone.h"

namespace
{

using namespace nativetest;
using orvtest::ScopedTimeZone;

// Returns a reference to the shared instance, so a native file system must already be installed
// when this is called.
FNFileSystem& native()
{
    return *FNFileSystem::getNative();
}

// Writes text through a stream created with the flags; the close's result.
bool createWith(FNPath& path, int32_t flags, const std::string& text)
{
    FStream* stream = native().createFile(path, flags, nullptr);
    if (!stream)
        return false;
    // The write result is kept instead of returned at once, because the stream still has to be
    // closed.
    const bool written =
        stream->write(text.data(), static_cast<int64_t>(text.size())) == static_cast<int64_t>(text.size());
    // closeStream() stands on the left of the && so that it runs even after a short write.
    // Swapped, a failed write would leave the stream open.
    return native().closeStream(stream) && written;
}

// Each test gets a fixture object, and with it a scratch folder, of its own. A folder that could
// not be made stops the test before its body.
class FNFileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    ScratchFolder scratch;
};

TEST_F(FNFileSystemTest, TheProgramWideFileSystemIsNative)
{
    ASSERT_NE(FNFileSystem::getNative(), nullptr);
    EXPECT_EQ(FFileSystem::instance, FNFileSystem::getNative());
    EXPECT_TRUE(native().isNative());
    // Both calls answer 1: references to the shared file system are not counted, so a release
    // cannot end its life.
    EXPECT_EQ(native().addRef(), 1);
    EXPECT_EQ(native().release(), 1);
    EXPECT_EQ(native().getCreatorCode(), FNFileSystem::kNoCreator);

    FFileSystem* programWide = FFileSystem::instance;
    {
        // Constructing a file system is enough to make it the program-wide one, and its destructor
        // puts the previous one back. The inner block sets the moment of that destructor.
        FNFileSystem replacement;
        EXPECT_EQ(FFileSystem::instance, &replacement);
        CmObject* copy = replacement.clone();
        EXPECT_EQ(FFileSystem::instance, &replacement) << "a clone does not take the place";
        delete copy;
    }
    EXPECT_EQ(FFileSystem::instance, programWide) << "the replaced one is back";
}

TEST_F(FNFileSystemTest, CreatingAFileCreatesItsFolders)
{
    FNPath path = nativePath(scratch.at("a/b/c.txt"));
    ASSERT_TRUE(createWith(path, FFileSystem::kCreateForWriting, "hello"));
    EXPECT_TRUE(fs::is_directory(scratch.at("a/b")));
    EXPECT_EQ(readFile(scratch.at("a/b/c.txt")), "hello");

    // The name has no folder part, so there is nothing to create the file in and the call gives
    // null.
    FNPath relative = nativePath("loose.txt");
    EXPECT_EQ(native().createFile(relative, FFileSystem::kCreateForWriting, nullptr), nullptr)
        << "a path without a folder has none to create";
    // The text names a usable location, but the object is a plain FPath and not an FNPath, which
    // is enough for a refusal.
    FPath plain("x.txt", scratch.at("").c_str(), FPath::kFile);
    EXPECT_EQ(native().createFile(plain, FFileSystem::kCreateForWriting, nullptr), nullptr);
}

TEST_F(FNFileSystemTest, CreatingOverALongerFileLeavesExactlyTheNewBytes)
{
    // Every flag set here has to cut the old file off. Without that, "new" would overwrite three
    // bytes and leave "newuch longer old content".
    const int32_t flagSets[] = {
        FFileSystem::kCreateForWriting,
        FNFileSystem::kRawDescriptor,
        FNFileSystem::kRawDescriptor | FNFileSystem::kReadWrite,
        FNFileSystem::kReadWriteToo,
    };
    for (const int32_t flags : flagSets)
    {
        // The long content is written again in each round, since the round before left just "new"
        // in the file.
        writeFile(scratch.at("f.bin"), "a much longer old content");
        FNPath path = nativePath(scratch.at("f.bin"));
        ASSERT_TRUE(createWith(path, flags, "new")) << flags;
        EXPECT_EQ(readFile(scratch.at("f.bin")), "new") << flags;
    }
}

TEST_F(FNFileSystemTest, OpeningReadsFilesAndRefusesFolders)
{
    writeFile(scratch.at("data.txt"), "data");
    // The conversion gives both elements the same type, which a braced list in a range-based for
    // needs.
    for (const int32_t flags : {FFileSystem::kOpenForReading, int32_t{FNFileSystem::kRawDescriptor}})
    {
        FNPath path = nativePath(scratch.at("data.txt"));
        FStream* stream = native().openFile(path, flags, nullptr);
        ASSERT_NE(stream, nullptr) << flags;
        // The buffer starts zeroed and the read delivers 4 of the 8 bytes asked for, so the text
        // stays terminated for the comparison.
        char buffer[8] = {};
        EXPECT_EQ(stream->read(buffer, 8), 4);
        EXPECT_STREQ(buffer, "data");
        EXPECT_EQ(native().getStreamSize(stream), 4);
        EXPECT_TRUE(native().closeStream(stream));
    }

    int32_t error = 0;
    // The item on disk is a regular file; it is the folder type of the path object that causes the
    // refusal.
    FNPath folder = nativePath(scratch.at("data.txt"), FPath::kFolder);
    EXPECT_EQ(native().openFile(folder, FFileSystem::kOpenForReading, &error), nullptr);
    EXPECT_EQ(error, 0) << "a folder path is refused before the disk is asked";
    FNPath missing = nativePath(scratch.at("missing"));
    EXPECT_EQ(native().openFile(missing, FFileSystem::kOpenForReading, &error), nullptr);
    EXPECT_EQ(error, ENOENT);
    // Closing a null stream counts as success, so callers can close without checking first.
    EXPECT_TRUE(native().closeStream(nullptr));
}

TEST_F(FNFileSystemTest, ClosingAWrittenStreamReportsAFullDisk)
{
    if (access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full";
    // On Linux /dev/full can be opened for writing, but every write to it fails with a no-space
    // error.
    FNPath full = nativePath("/dev/full");
    FStream* stream = native().createFile(full, FFileSystem::kCreateForWriting, nullptr);
    ASSERT_NE(stream, nullptr);
    const std::string block(1000, 'x');
    stream->write(block.data(), static_cast<int64_t>(block.size()));  // lands in the buffer
    // The write itself could not show the error, as the data was still buffered. The result of the
    // close is therefore the place where a caller learns of lost data.
    EXPECT_FALSE(native().closeStream(stream)) << "the flush on close fails";
}

TEST_F(FNFileSystemTest, ExistenceOfFilesAndFolders)
{
    writeFile(scratch.at("f"), "x");
    fs::create_directory(scratch.at("d"));
    FNPath file = nativePath(scratch.at("f"));
    FNPath folder = nativePath(scratch.at("d"));
    FNPath missing = nativePath(scratch.at("m"));
    EXPECT_TRUE(native().fileExists(file));
    EXPECT_TRUE(native().fileExists(folder)) << "a folder can be opened for reading";
    EXPECT_FALSE(native().fileExists(missing));

    EXPECT_FALSE(native().folderExists(file));
    EXPECT_EQ(file.getType(), FPath::kFile);
    // A successful check also changes its argument: the path was made without a folder type and
    // has one afterwards. A failed check leaves the type alone, as the file above shows.
    EXPECT_TRUE(native().folderExists(folder));
    EXPECT_EQ(folder.getType(), FPath::kFolder) << "found folders become folder paths";
    EXPECT_FALSE(native().folderExists(missing));

    FPath plain("f", (scratch.path().string() + "/").c_str(), FPath::kFile);
    EXPECT_FALSE(native().fileExists(plain)) << "only native paths";
    EXPECT_EQ(native().getFileSize(file), 1);
    // Zero stands for a missing file as well as an empty one, so the size alone cannot tell them
    // apart.
    EXPECT_EQ(native().getFileSize(missing), 0);
}

TEST_F(FNFileSystemTest, RenameNeverReplacesAnExistingItem)
{
    writeFile(scratch.at("old.txt"), "old");
    writeFile(scratch.at("taken.txt"), "taken");
    fs::create_directory(scratch.at("folder"));
    // Both kinds of item block the new name, a file and a folder. A plain POSIX rename would
    // silently replace the file.
    for (const char* existing : {"taken.txt", "folder"})
    {
        FNPath path = nativePath(scratch.at("old.txt"));
        EXPECT_FALSE(native().rename(path, existing)) << existing;
        EXPECT_STREQ(path.getName(), "old.txt") << "the path keeps its name";
    }
    EXPECT_EQ(readFile(scratch.at("old.txt")), "old");
    EXPECT_EQ(readFile(scratch.at("taken.txt")), "taken");

    FNPath path = nativePath(scratch.at("old.txt"));
    // The target exists here too, but it is the item itself, so the check for a taken name has to
    // let it pass.
    EXPECT_TRUE(native().rename(path, "old.txt")) << "the own name is no conflict";
    ASSERT_TRUE(native().rename(path, "new.txt"));
    EXPECT_STREQ(path.getName(), "new.txt");
    EXPECT_EQ(readFile(scratch.at("new.txt")), "old");
    EXPECT_FALSE(fs::exists(scratch.at("old.txt")));
}

TEST_F(FNFileSystemTest, MoveRefusesAnExistingTargetAndUpdatesTheSource)
{
    writeFile(scratch.at("a"), "a");
    writeFile(scratch.at("b"), "b");
    FNPath from = nativePath(scratch.at("a"));
    FNPath onto = nativePath(scratch.at("b"));
    EXPECT_FALSE(native().move(from, onto, true));
    EXPECT_EQ(readFile(scratch.at("a")), "a");
    EXPECT_EQ(readFile(scratch.at("b")), "b");
    // After a refused move the source path still names the old place, where the file still is.
    EXPECT_EQ(fullText(from), scratch.at("a"));

    // Making a path does not touch the disk, so the folder it lies in can be created afterwards,
    // before the move.
    FNPath to = nativePath(scratch.at("sub/c"));
    fs::create_directory(scratch.at("sub"));
    ASSERT_TRUE(native().move(from, to, true));
    EXPECT_EQ(fullText(from), scratch.at("sub/c")) << "from follows the file";
    EXPECT_EQ(readFile(scratch.at("sub/c")), "a");

    FNPath missing = nativePath(scratch.at("none"));
    FNPath free = nativePath(scratch.at("free"));
    EXPECT_FALSE(native().move(missing, free, false));
}

// Where /dev/shm is a file system of its own, a move from it to the scratch
// folder crosses volumes.
bool crossesVolumes(const std::string& a, const std::string& b)
{
    // Two paths lie on different volumes when their device numbers differ. If either cannot be
    // examined the answer is false, so the caller skips its test on systems without /dev/shm.
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev != second.st_dev;
}

// Every copy fails here, which lets a test see what a move between volumes does when its copy step
// gives no result.
class FailingCopyFileSystem : public FNFileSystem
{
public:
    FPath* copyFile(FPath&, FPath&, UProgressHook*, int32_t*) override { return nullptr; }
};

TEST_F(FNFileSystemTest, MoveAcrossVolumesCopiesThenRemovesTheSource)
{
    if (!crossesVolumes("/dev/shm", scratch.path().string()))
        GTEST_SKIP() << "/dev/shm and the temporary folder share one file system";
    // The process id in the name keeps test runs that share /dev/shm from touching each other's
    // file.
    const std::string source = "/dev/shm/orv_move_" + std::to_string(::getpid());
    struct Remove
    {
        std::string path;
        // The destructor runs on every way out of the test, including a failed assertion, so the
        // file does not stay in /dev/shm. After a successful move there is nothing left to unlink,
        // and the result is ignored.
        ~Remove() { ::unlink(path.c_str()); }
    } cleanup{source};

    writeFile(source, "travelling");
    {
        // The surrounding block ends the life of this file system before the real move below uses
        // native().
        Installed<FailingCopyFileSystem> failing;
        FNPath from = nativePath(source);
        FNPath to = nativePath(scratch.at("arrived"));
        EXPECT_FALSE(failing->move(from, to, true));
        EXPECT_EQ(readFile(source), "travelling") << "the source stays";
        EXPECT_FALSE(fs::exists(scratch.at("arrived")));
        EXPECT_EQ(fullText(from), source);
    }

    FNPath from = nativePath(source);
    FNPath to = nativePath(scratch.at("arrived"));
    ASSERT_TRUE(native().move(from, to, true));
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(readFile(scratch.at("arrived")), "travelling");
    EXPECT_EQ(fullText(from), scratch.at("arrived"));
}

TEST_F(FNFileSystemTest, CopyIntoFoldersAndNeverOverAFile)
{
    writeFile(scratch.at("src.txt"), "payload");
    fs::create_directory(scratch.at("into"));
    FNPath from = nativePath(scratch.at("src.txt"));

    FNPath folder = nativePath(scratch.at("into"));
    // With a folder as target the file keeps its name inside it, and the result is a new path that
    // the caller must release.
    FPath* made = native().copyFile(from, folder, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made, &folder) << "a new path inside the folder";
    EXPECT_EQ(fullText(*made), scratch.at("into/src.txt"));
    made->release();
    EXPECT_EQ(readFile(scratch.at("into/src.txt")), "payload");

    FNPath existing = nativePath(scratch.at("into/src.txt"));
    EXPECT_EQ(native().copyFile(from, existing, nullptr, nullptr), nullptr);
    FNPath missingFolder = nativePath(scratch.at("nowhere"), FPath::kFolder);
    EXPECT_EQ(native().copyFile(from, missingFolder, nullptr, nullptr), nullptr);
    // This path names an existing folder as the source; copyFile() copies single files and refuses
    // it.
    FNPath sourceFolder = nativePath(scratch.at("into"));
    FNPath target = nativePath(scratch.at("t"));
    EXPECT_EQ(native().copyFile(sourceFolder, target, nullptr, nullptr), nullptr);

    FNPath plainTarget = nativePath(scratch.at("copy.txt"));
    // With a file as target the result is the target object itself, here a local variable, so it
    // must not be released. Callers have to compare the pointers before releasing.
    EXPECT_EQ(native().copyFile(from, plainTarget, nullptr, nullptr), &plainTarget);
    EXPECT_EQ(readFile(scratch.at("copy.txt")), "payload");
}

TEST_F(FNFileSystemTest, FoldersAreCreatedWithParentsAndRemovedOnlyWhenEmpty)
{
    FNPath deep = nativePath(scratch.at("x/y/z"), FPath::kFolder);
    ASSERT_TRUE(native().createFolder(deep));
    EXPECT_TRUE(fs::is_directory(scratch.at("x/y/z")));
    EXPECT_TRUE(native().createFolder(deep)) << "an existing folder is fine";

    FNPath parent = nativePath(scratch.at("x/y"), FPath::kFolder);
    EXPECT_FALSE(native().removeFolder(parent, false)) << "not empty";
    EXPECT_TRUE(fs::is_directory(scratch.at("x/y")));
    // Just the last level goes; x/y stays, although it is now empty as well.
    EXPECT_TRUE(native().removeFolder(deep, false));
    EXPECT_FALSE(fs::exists(scratch.at("x/y/z")));

    writeFile(scratch.at("file"), "x");
    FNPath overFile = nativePath(scratch.at("file"), FPath::kFolder);
    // An existing folder counts as success, but an existing file of that name does not.
    EXPECT_FALSE(native().createFolder(overFile));
    FNPath file = nativePath(scratch.at("file"));
    EXPECT_TRUE(native().removeFile(file));
    EXPECT_FALSE(native().removeFile(file));
}

// A successful statx() is not enough: the kernel sets STATX_BTIME in the returned mask when the
// file system really supplied a birth time, and otherwise the field means nothing.
bool keepsBirthTimes(const std::string& path)
{
    struct statx status;
    return ::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &status) == 0 && (status.stx_mask & STATX_BTIME);
}

TEST_F(FNFileSystemTest, GetDatesFillsModificationThenCreation)
{
    // The expected value is built from local time fields, so the zone is pinned to UTC to make
    // them match the time stamp set below.
    ScopedTimeZone utc("UTC", CFTimeZoneResetSystem);
    const int64_t expected = CmTime::CmTimeLocal(CmDate(13, 2, 2009), 23, 31, 30).getSeconds();
    // /dev/shm usually keeps birth times, so there the two dates differ.
    std::vector<std::string> files = {scratch.at("dated")};
    if (access("/dev/shm", W_OK) == 0)
        files.push_back("/dev/shm/orv_dates_" + std::to_string(::getpid()));
    for (const std::string& file : files)
    {
        writeFile(file, "x");
        // utimensat() takes the access time first and the modification time second. It cannot set
        // the birth time, which stays at the moment the file was written.
        const struct timespec times[2] = {{1234567890, 0}, {1234567890, 0}};  // 2009-02-13 23:31:30 UTC
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        FNPath path = nativePath(file);
        CmTime modified;
        CmTime created;
        ASSERT_TRUE(native().getDates(path, &modified, &created)) << file;
        EXPECT_EQ(modified.getSeconds(), expected) << file;
        if (keepsBirthTimes(file))
            EXPECT_GT(created.getSeconds(), modified.getSeconds()) << file << ": the birth is now";
        else
            EXPECT_EQ(created.getSeconds(), modified.getSeconds()) << file << ": no birth time kept";
        // Both results are optional; with two null pointers the call still reports success for an
        // existing file.
        EXPECT_TRUE(native().getDates(path, nullptr, nullptr));
        ::unlink(file.c_str());
    }

    // The odd start value shows that a failed call does not write to its result.
    CmTime untouched(42);
    FNPath missing = nativePath(scratch.at("missing"));
    EXPECT_FALSE(native().getDates(missing, &untouched, nullptr));
    EXPECT_EQ(untouched.getSeconds(), 42);
}

TEST_F(FNFileSystemTest, MakeLegalName)
{
    struct Case
    {
        std::string name;
        char replacement;
        std::string expected;
        bool changed;
    };
    // A replacement of 0 selects the underscore, so "a/b*c?" becomes "a_b_c_". Names are cut at
    // 1024 characters, and the cut alone counts as a change: 1500 become 1024.
    const Case cases[] = {
        {"a/b*c?", 0, "a_b_c_", true},
        {"a?b", '-', "a-b", true},
        {"plain name", 0, "plain name", false},
        {std::string(1500, 'n'), 0, std::string(1024, 'n'), true},
        {"", 0, "", false},
    };
    for (const Case& c : cases)
    {
        FTypes::String name(c.name.c_str());
        // The name is altered in place, and the return value says whether it was altered, not
        // whether it is usable.
        EXPECT_EQ(native().makeLegalName(name, c.replacement), c.changed) << c.name.substr(0, 20);
        EXPECT_EQ(std::string(name.text() ? name.text() : ""), c.expected);
    }
}

TEST_F(FNFileSystemTest, AbsoluteAndRootRules)
{
    EXPECT_TRUE(native().isAbsolutePath(nativePath("/a/b")));
    EXPECT_FALSE(native().isAbsolutePath(nativePath("b")));
    // A leading .. makes the path relative even though it has a folder part.
    EXPECT_FALSE(native().isAbsolutePath(nativePath("../a/b")));
    EXPECT_TRUE(native().isRootText("/"));
    EXPECT_FALSE(native().isRootText("/a"));
    EXPECT_FALSE(native().isRootText(nullptr));
}

TEST_F(FNFileSystemTest, ChangeFileTypeRenamesTheItem)
{
    const FFileType effectProgram("Effect Program", "AFxP", "fxp");
    writeFile(scratch.at("Song.txt"), "x");
    FNPath path = nativePath(scratch.at("Song.txt"));
    // The method takes a non-const pointer, hence the cast. The extension of the type replaces the
    // one in the name, both on disk and in the path object.
    ASSERT_TRUE(native().changeFileType(path, const_cast<FFileType*>(&effectProgram)));
    EXPECT_STREQ(path.getName(), "Song.fxp");
    EXPECT_TRUE(fs::exists(scratch.at("Song.fxp")));
    EXPECT_TRUE(native().changeFileType(path, const_cast<FFileType*>(&effectProgram))) << "already so";

    writeFile(scratch.at("Other.txt"), "y");
    FNPath blocked = nativePath(scratch.at("Other.txt"));
    // The name that the change would lead to is taken, so the call must fail without touching
    // either file.
    writeFile(scratch.at("Other.fxp"), "taken");
    EXPECT_FALSE(native().changeFileType(blocked, const_cast<FFileType*>(&effectProgram)));
    EXPECT_STREQ(blocked.getName(), "Other.txt") << "the path still names the item";
    EXPECT_EQ(readFile(scratch.at("Other.fxp")), "taken");
}

TEST_F(FNFileSystemTest, MoveToTrashFollowsTheFreedesktopLayout)
{
    // The trash lies under XDG_DATA_HOME, so pointing it into the scratch folder keeps the test
    // away from the user's real trash.
    ScopedEnv dataHome("XDG_DATA_HOME", scratch.at("data"));
    // The data folder itself is made here; Trash with its files and info folders is left to the
    // call.
    fs::create_directory(scratch.at("data"));
    writeFile(scratch.at("gone.txt"), "bye");
    FNPath path = nativePath(scratch.at("gone.txt"));
    ASSERT_TRUE(native().moveToTrash(path));
    EXPECT_FALSE(fs::exists(scratch.at("gone.txt")));
    EXPECT_EQ(readFile(scratch.at("data/Trash/files/gone.txt")), "bye");
    const std::string info = readFile(scratch.at("data/Trash/info/gone.txt.trashinfo"));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    // The date after the prefix changes with every run and is not compared.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + scratch.at("gone.txt") + "\nDeletionDate=", 0), 0u) << info;

    FNPath missing = nativePath(scratch.at("never"));
    EXPECT_FALSE(native().moveToTrash(missing));
}

}  // namespace
