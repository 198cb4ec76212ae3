// The folder iterator, the file operations and the preferences folder on a
// scratch folder of the test's own.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/streams/vstpath.h"
#include "plugin/system/fileservices.h"
#include "plugin/system/folderiterator.h"
#include "plugin/tests/streams/streamtesthelpers.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using streamtest::readFile;
using streamtest::writeFile;

// Collects entries until next first answers false. That is enough here because the listed folders
// do not change meanwhile; a vanished entry could end the list early.
std::vector<std::string> listFolder(const std::string& folder, int32_t flags)
{
    VstPath path(folder.c_str());
    FolderIterator iterator(path, flags);
    std::vector<std::string> found;
    VstPath entry;
    while (iterator.next(entry))
        found.push_back(entry.getString());
    // A folder yields its entries in no fixed order, so they are sorted. The order is by byte
    // value, which puts "Sub/" before "a.wav".
    std::sort(found.begin(), found.end());
    return found;
}

TEST(FolderIterator, ReportsFilesAndFoldersByFlagsButNoLinks)
{
    orvtest::TempFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const std::string root = scratch.at("Samples");
    fs::create_directories(root + "/Sub");
    ASSERT_TRUE(writeFile(root + "/a.wav", "a"));
    ASSERT_TRUE(writeFile(root + "/b.wav", "b"));
    // The link targets are relative to the folder that holds the link. One link leads to a file,
    // one to a folder and one nowhere, and none of them may appear in a list.
    ASSERT_EQ(::symlink("a.wav", (root + "/link.wav").c_str()), 0);
    ASSERT_EQ(::symlink("Sub", (root + "/LinkedSub").c_str()), 0);
    ASSERT_EQ(::symlink("missing", (root + "/dangling").c_str()), 0);

    // Folders are reported with a trailing '/', files without one.
    const std::string a = root + "/a.wav", b = root + "/b.wav", sub = root + "/Sub/";
    struct Case
    {
        std::string folder;
        int32_t flags;
        std::vector<std::string> expected;
    } cases[] = {
        {root, FolderIterator::kFiles, {a, b}},
        {root, FolderIterator::kFiles | FolderIterator::kFolders, {sub, a, b}},
        {root, FolderIterator::kFolders, {sub}},
        {root + "/", FolderIterator::kFiles, {a, b}},  // a trailing '/' is dropped
        {root, 0, {}},
        {root + "/Sub", 5, {}},
        {scratch.at("Missing"), 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listFolder(c.folder, c.flags), c.expected) << c.folder << " flags " << c.flags;
}

TEST(FolderIterator, AnEntryThatWentAwayEndsOneCallOnly)
{
    orvtest::TempFolder scratch;
    ASSERT_TRUE(writeFile(scratch.at("only.txt"), "x"));
    ASSERT_TRUE(writeFile(scratch.at("gone.txt"), "x"));
    VstPath folder(scratch.path().c_str());
    FolderIterator iterator(folder, FolderIterator::kFiles);
    // Removed only after the iterator was built, so the iterator may already know the name.
    ASSERT_TRUE(fs::remove(scratch.at("gone.txt")));

    std::vector<std::string> found;
    int falseAnswers = 0;
    VstPath entry;
    // The four calls go on whatever the answers are: the removed file may come first and give a
    // false before only.txt is reached. In either order there is one hit and three false answers.
    for (int call = 0; call < 4; ++call)
    {
        if (iterator.next(entry))
            found.push_back(entry.getString());
        else
            ++falseAnswers;
    }
    EXPECT_EQ(found, std::vector<std::string>{scratch.at("only.txt")});
    EXPECT_EQ(falseAnswers, 3);
}

TEST(FileServices, DeleteCopyAndFreeSpace)
{
    orvtest::TempFolder scratch;
    const std::string source = scratch.at("source.bin");
    // 40000 is no multiple of a power of two above 64, so a copy in larger blocks of such a size
    // has to handle a partial last block.
    ASSERT_TRUE(writeFile(source, std::string(40000, 'q')));

    VstPath from(source.c_str());
    VstPath to(scratch.at("copy.bin").c_str());
    EXPECT_TRUE(copyFileTo(from, to, 0, nullptr));
    EXPECT_EQ(readFile(scratch.at("copy.bin")), std::string(40000, 'q'));

    // Starts at a value no volume can report, so the check below shows that it was written.
    int64_t freeBytes = -1;
    EXPECT_TRUE(getVolumeFreeSpace(from, freeBytes));
    EXPECT_GE(freeBytes, 0);

    EXPECT_TRUE(deleteFile(to));
    EXPECT_FALSE(fs::exists(scratch.at("copy.bin")));
    // The first path names the copy deleted just above, so this loop has to follow the deletion.
    // The other two are a default path and one made from an empty text.
    for (const VstPath& missing : {to, VstPath(), VstPath("")})
    {
        EXPECT_FALSE(deleteFile(missing));
        freeBytes = -1;
        EXPECT_FALSE(getVolumeFreeSpace(missing, freeBytes));
        // A failure overwrites the output with this large number instead of leaving -1, so only
        // the bool tells a caller that the size is unknown.
        EXPECT_EQ(freeBytes, 2147483647);
    }
}

TEST(FileServices, PreferencesFolderEndsWithASlash)
{
    // An absolute XDG_CONFIG_HOME wins; when it is null or relative, HOME plus "/.config/" is
    // used. "/cfg/root/" has 10 characters and needs 11 bytes with its terminator, so size 11
    // succeeds and size 10 fails.
    struct Case
    {
        const char* configHome;
        const char* home;
        int32_t size;
        bool found;
        std::string expected;
    } cases[] = {
        {"/cfg/root", "/home/u", 64, true, "/cfg/root/"},   {"/cfg/root/", "/home/u", 64, true, "/cfg/root/"},
        {nullptr, "/home/u", 64, true, "/home/u/.config/"}, {"relative", "/home/u", 64, true, "/home/u/.config/"},
        {"/cfg/root", "/home/u", 11, true, "/cfg/root/"},  // exactly fits
        {"/cfg/root", "/home/u", 10, false, "untouched"},
    };
    for (const Case& c : cases)
    {
        orvtest::ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
        orvtest::ScopedEnv home("HOME", c.home);
        // The array is larger than the small sizes passed in, and its text shows whether a refused
        // call wrote anything.
        char buffer[64] = "untouched";
        EXPECT_EQ(getPreferencesFolderPath(buffer, c.size), c.found) << c.size;
        EXPECT_EQ(std::string(buffer), c.expected);
    }
    char buffer[8];
    EXPECT_FALSE(getPreferencesFolderPath(nullptr, 8));
    EXPECT_FALSE(getPreferencesFolderPath(buffer, 0));
}

}  // namespace
