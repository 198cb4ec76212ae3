// The native plug-in file system: copies with progress and cancellation,
// modification dates, folders, names, and making another file system the
// active one.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>

#include "io/progress/uprogresshook.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "plugin/tests/streams/streamtesthelpers.h"
#include "testsupport/tempfolder.h"

namespace
{

using streamtest::countingBytes;
using streamtest::readFile;
using streamtest::writeFile;

// Records each reported total; cancels once cancelAfter reports were made.
class CountingHook : public UProgressHook
{
public:
    // The body runs after the member initializers, so the flag whose address goes to the base
    // already holds false. That flag is a member, so it lasts exactly as long as the hook does.
    explicit CountingHook(int32_t cancelAfter) : cancelAfter(cancelAfter) { setCancelFlag(&cancelled); }
    void setProgress(int32_t progress) override
    {
        totals.push_back(progress);
        // The report is stored before the comparison, so the count is at least 1 here. A
        // cancelAfter of 0 therefore matches no report and lets the copy run to its end.
        if (int32_t(totals.size()) == cancelAfter)
            cancel();
    }

    int32_t cancelAfter;
    bool cancelled = false;
    std::vector<int32_t> totals;
};

TEST(IVstFileSystem, CopyReportsEachChunkAndStopsWhenCancelled)
{
    orvtest::TempFolder folder;
    const std::string bytes = countingBytes(40000);
    ASSERT_TRUE(writeFile(folder.at("source.bin"), bytes));
    VstPath source(folder.at("source.bin").c_str());
    VstPath whole(folder.at("whole.bin").c_str());
    VstPath partial(folder.at("partial.bin").c_str());
    IVstFileSystem* fileSystem = getActiveFileSystem();

    CountingHook complete(0);
    EXPECT_TRUE(fileSystem->copyFile(source, whole, 0, &complete));
    EXPECT_EQ(readFile(folder.at("whole.bin")), bytes);
    // The reports are running totals, not chunk sizes: 40000 bytes travel as 16384 + 16384 + 7232,
    // and the short last chunk is reported too.
    EXPECT_EQ(complete.totals, (std::vector<int32_t>{16384, 32768, 40000}));

    CountingHook cancelling(1);
    EXPECT_FALSE(fileSystem->copyFile(source, partial, 0, &cancelling));
    // The hook cancels during the first report, when that chunk has already been written. The copy
    // answers false but leaves those 16384 bytes in the target, so a caller that wants no partial
    // file has to remove it.
    EXPECT_EQ(readFile(folder.at("partial.bin")), bytes.substr(0, 16384));

    VstPath missing(folder.at("missing.bin").c_str());
    EXPECT_FALSE(fileSystem->copyFile(missing, whole, 0, nullptr));
    VstPath nowhere(folder.at("no/such/folder.bin").c_str());
    EXPECT_FALSE(fileSystem->copyFile(source, nowhere, 0, nullptr));
}

TEST(IVstFileSystem, ModificationDatesCountFrom1904)
{
    orvtest::TempFolder folder;
    std::string file = folder.at("dated.txt");
    ASSERT_TRUE(writeFile(file, "x"));
    timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    VstPath dated(file.c_str());
    // 2082844800 is the number of seconds from the start of 1904 to the start of 1970: 24107 days
    // of 86400 seconds. The sum, 3082844800, does not fit a signed 32-bit integer, hence the
    // int64_t.
    EXPECT_EQ(dated.getModificationDate(), int64_t(1000000000) + 2082844800);

    std::string newer = folder.at("newer.txt");
    ASSERT_TRUE(writeFile(newer, "y"));
    VstPath newerPath(newer.c_str());
    EXPECT_TRUE(newerPath.isNewerThan(dated));
    EXPECT_FALSE(dated.isNewerThan(newerPath));

    VstPath missing(folder.at("missing.txt").c_str());
    EXPECT_EQ(missing.getModificationDate(), 0);
    VstPath empty;
    EXPECT_EQ(empty.getModificationDate(), 0);
    EXPECT_FALSE(empty.isNewerThan(dated));
    // An empty path has date 0, so comparing the dates alone would call dated the newer one. A
    // path without text gives false on either side.
    EXPECT_FALSE(dated.isNewerThan(empty));
}

TEST(IVstFileSystem, ExistenceFoldersAndNames)
{
    orvtest::TempFolder folder;
    VstPath base(folder.path().c_str());
    EXPECT_TRUE(base.exists());
    EXPECT_FALSE(VstPath().exists());
    EXPECT_TRUE(base.appendAndCreateFolder("Sub"));
    // The call changes base itself, so from here on base names the new folder, with its closing
    // '/'.
    EXPECT_EQ(std::string(base.getString()), folder.at("Sub") + "/");
    struct stat status;
    ASSERT_EQ(::stat(folder.at("Sub").c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // Existing folders answer true; parents are not made.
    EXPECT_TRUE(getActiveFileSystem()->createFolder(base));
    VstPath deep((folder.at("a/b") + "/").c_str());
    EXPECT_FALSE(getActiveFileSystem()->createFolder(deep));

    char text[VstPath::kBufferSize];
    VstPath named("/Samples/Fl\xC3\xBCgel.wav");
    // The bytes C3 BC are one composed letter in UTF-8, and the native system hands them back
    // unchanged.
    getActiveFileSystem()->normalizeName(text, named);
    EXPECT_STREQ(text, "/Samples/Fl\xC3\xBCgel.wav");
}

TEST(IVstFileSystem, TheActiveFileSystemAnswersForPaths)
{
    // Overriding exists is enough to make an instance, so the other methods of the interface come
    // with bodies of their own.
    class Everything : public IVstFileSystem
    {
    public:
        bool exists(const VstPath&) override { return true; }
    } everything;
    VstPath path("/no/such/file");
    EXPECT_FALSE(path.exists());
    setActiveFileSystem(&everything);
    EXPECT_EQ(getActiveFileSystem(), &everything);
    // path was built before the switch: the active file system is looked up at the call, not kept
    // in the path.
    EXPECT_TRUE(path.exists());
    // Null brings the native system back. This has to happen before everything goes out of scope,
    // since the active pointer leads to a local object; EXPECT checks do not leave the test early,
    // so the line is reached.
    setActiveFileSystem(nullptr);
    EXPECT_FALSE(path.exists());
}

}  // namespace
