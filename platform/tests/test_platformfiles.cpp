// The platform's file services: start-up folders, item times, renaming
// without replacing, the trash, file references and URLs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/files/cfurl.h"
#include "platform/files/fsref.h"
#include "platform/files/platformfiles.h"
#include "platform/files/platformfolders.h"
#include "platform/files/platformtrash.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using orvtest::ScopedEnv;
using orvtest::TempFolder;

// The stream is a temporary that closes at the end of the statement, so the content is in the file
// before the next line reads, renames or trashes it. An existing file is cut to the new content.
void writeFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// A file that cannot be opened reads as an empty string, so a match with non-empty content also
// proves that the file is there.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Leaves the platform stopped and without overrides.
class PlatformFoldersTest : public ::testing::Test
{
protected:
    // PlatformFolders is reached through static calls, so a start or an override made in one test
    // would still hold in the next. A null path takes an override away.
    void TearDown() override
    {
        PlatformFolders::stop();
        for (int32_t kind = 1; kind <= 4; ++kind)
            PlatformFolders::setFolderOverride(kind, nullptr);
    }
    // GoogleTest builds a new fixture for each test, so no test sees folders that another one
    // created.
    TempFolder scratch;
};

// The rounds call start again without a stop between them, so each start has to replace the
// folders of the round before.
TEST_F(PlatformFoldersTest, StartFillsTheFoldersFromTheEnvironment)
{
    struct Case
    {
        std::optional<std::string> configHome;
        std::optional<std::string> tmpDir;
        const char* name;
        std::string preferences;
        std::string temporary;
    };
    const std::string home = scratch.at("home");
    // First row: both variables are used and their trailing slashes dropped. Second row: without
    // values the defaults below HOME and /tmp apply, and the slash in "My/App" becomes an
    // underscore, so the name stays a single folder level. Third row: a relative path counts as no
    // value and gives the same defaults.
    const Case cases[] = {
        {scratch.at("config/"), std::string("/var/tmp/"), "App", scratch.at("config/App"), "/var/tmp"},
        {std::nullopt, std::nullopt, "My/App", home + "/.config/My_App", "/tmp"},
        {std::string("relative"), std::string("relative"), "App", home + "/.config/App", "/tmp"},
    };
    // The second and third rows fall back to HOME, so it has to point into the scratch folder or
    // start would create folders in the user's real home.
    ScopedEnv homeVariable("HOME", home);
    for (const Case& c : cases)
    {
        ScopedEnv config("XDG_CONFIG_HOME", c.configHome);
        ScopedEnv temporary("TMPDIR", c.tmpDir);
        EXPECT_TRUE(PlatformFolders::start(c.name)) << c.name;
        EXPECT_TRUE(PlatformFolders::isStarted());
        EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kPreferences), c.preferences);
        // The test makes neither "home" nor "config" itself, so start has to create the missing
        // parents as well.
        EXPECT_TRUE(fs::is_directory(c.preferences)) << "created at start";
        EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kTemporary), c.temporary);
        EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kFourth), "");
        // A number outside the known kinds gives an empty string, the same answer as a kind that
        // has no folder.
        EXPECT_EQ(PlatformFolders::getFolder(7), "");
    }
    EXPECT_EQ(PlatformFolders::getApplicationName(), "App");

    PlatformFolders::stop();
    EXPECT_FALSE(PlatformFolders::isStarted());
    EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kPreferences), "");
    // With a single argument, a missing name refuses the whole start and the platform stays
    // stopped. The form with a bundle path, tested below, starts all the same.
    EXPECT_FALSE(PlatformFolders::start(""));
    EXPECT_FALSE(PlatformFolders::start(nullptr));
    EXPECT_FALSE(PlatformFolders::isStarted());
}

TEST_F(PlatformFoldersTest, TheProgramsStartGivesTheBundleAndLeavesAMissingPreferencesFolderUnset)
{
    ScopedEnv config("XDG_CONFIG_HOME", scratch.at("config"));
    // The bundle path loses its trailing slash. The bundle name is the folder above Contents
    // without its extension, so "Orvelune.component" gives "Orvelune".
    EXPECT_TRUE(PlatformFolders::start("App", "/opt/Orvelune.component/Contents/"));
    EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kBundleContents), "/opt/Orvelune.component/Contents");
    EXPECT_EQ(PlatformFolders::getBundleName(), "Orvelune");
    EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kPreferences), scratch.at("config/App"));

    // No name, or a folder that cannot be made (a file stands in its way):
    // the preferences stay unset, the rest is filled.
    writeFile(scratch.at("config/Blocked"), "a file");
    for (const char* name : {"", "Blocked"})
    {
        // False reports only that the preferences folder is unset; the platform counts as started.
        // The empty bundle path also has to clear the bundle folder left by the first start.
        EXPECT_FALSE(PlatformFolders::start(name, "")) << name;
        EXPECT_TRUE(PlatformFolders::isStarted());
        EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kPreferences), "") << name;
        EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kBundleContents), "");
        EXPECT_FALSE(PlatformFolders::getFolder(PlatformFolders::kTemporary).empty());
    }
}

TEST_F(PlatformFoldersTest, OverridesWinUntilRemoved)
{
    ScopedEnv config("XDG_CONFIG_HOME", scratch.at("config"));
    PlatformFolders::start("App");
    // An override works at once, without another start, and removing it brings the started value
    // back.
    PlatformFolders::setFolderOverride(PlatformFolders::kTemporary, "/elsewhere");
    EXPECT_EQ(PlatformFolders::getFolder(PlatformFolders::kTemporary), "/elsewhere");
    PlatformFolders::setFolderOverride(PlatformFolders::kTemporary, nullptr);
    // Only inequality is checked, because this test does not set TMPDIR and the real value depends
    // on the environment.
    EXPECT_NE(PlatformFolders::getFolder(PlatformFolders::kTemporary), "/elsewhere");
}

TEST_F(PlatformFoldersTest, BundleContentsLieTwoLevelsAboveTheSharedObject)
{
    // The test program stands in for <bundle>/Contents/Linux/<name>.so.
    const fs::path program = fs::canonical("/proc/self/exe");
    // The address of a function linked into the test program leads to the program's own file.
    // Dropping the file name and then its folder gives the result: /b/Contents/Linux/x.so would
    // give /b/Contents.
    EXPECT_EQ(PlatformFolders::findBundleContents(reinterpret_cast<const void*>(&PlatformFolders::findBundleContents)),
              program.parent_path().parent_path().string());
    EXPECT_EQ(PlatformFolders::findBundleContents(nullptr), "");
}

TEST(PlatformFilesTest, TimesGiveModificationAndCreation)
{
    TempFolder scratch;
    const std::string file = scratch.at("f");
    writeFile(file, "x");
    // utimensat takes the access time first and the modification time second. They differ, so a
    // mix-up of the two would show in the checks below.
    const struct timespec times[2] = {{1000000000, 0}, {1234567890, 500}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    PlatformFiles::Time modified;
    PlatformFiles::Time created;
    ASSERT_TRUE(PlatformFiles::getTimes(file.c_str(), &modified, &created));
    EXPECT_EQ(modified.seconds, 1234567890);
    EXPECT_EQ(modified.nanoseconds, 500);
    // The birth time where the file system keeps one (now), else the
    // modification time.
    EXPECT_TRUE(created.seconds == 1234567890 || created.seconds > 1600000000) << created.seconds;
    // Both results are optional; with two nulls the call only tells whether the item's times can
    // be read.
    EXPECT_TRUE(PlatformFiles::getTimes(file.c_str(), nullptr, nullptr));
    EXPECT_FALSE(PlatformFiles::getTimes(scratch.at("missing").c_str(), &modified, &created));
}

TEST(PlatformFilesTest, FoldersWithABundleExtensionArePackages)
{
    TempFolder scratch;
    fs::create_directories(scratch.at("Echo.bundle"));
    fs::create_directories(scratch.at("Orvelune.component"));
    fs::create_directories(scratch.at("Plain.folder"));
    writeFile(scratch.at("file.bundle"), "not a folder");
    struct Case
    {
        const char* name;
        bool package;
    };
    // The extension alone is not enough: file.bundle has one but is a regular file, and
    // missing.bundle does not exist. Plain.folder is a folder with an extension that does not
    // count.
    for (const Case& c : {Case{"Echo.bundle", true}, Case{"Orvelune.component", true}, Case{"Plain.folder", false},
                          Case{"file.bundle", false}, Case{"missing.bundle", false}})
    {
        // The start values are the opposite of what a package should give, so a call that returned
        // true without filling them in would fail the checks.
        uint32_t type = 1;
        bool package = false;
        bool invisible = true;
        EXPECT_EQ(PlatformFiles::getItemInfo(scratch.at(c.name).c_str(), &type, &package, &invisible), c.package)
            << c.name;
        if (c.package)
        {
            EXPECT_TRUE(package);
            EXPECT_FALSE(invisible);
            EXPECT_EQ(type, 0u);
        }
    }
}

TEST(PlatformFilesTest, RenameNeverReplaces)
{
    TempFolder scratch;
    writeFile(scratch.at("a"), "a");
    writeFile(scratch.at("b"), "b");
    // The result is the error number itself, with 0 for success. After the refusal both files must
    // still hold their own content.
    EXPECT_EQ(PlatformFiles::renameNoReplace(scratch.at("a").c_str(), scratch.at("b").c_str()), EEXIST);
    EXPECT_EQ(readFile(scratch.at("a")), "a");
    EXPECT_EQ(readFile(scratch.at("b")), "b");
    EXPECT_EQ(PlatformFiles::renameNoReplace(scratch.at("a").c_str(), scratch.at("c").c_str()), 0);
    EXPECT_EQ(readFile(scratch.at("c")), "a");
    // The rename before this one moved "a" away, so the source is now missing.
    EXPECT_EQ(PlatformFiles::renameNoReplace(scratch.at("a").c_str(), scratch.at("d").c_str()), ENOENT);

    uint32_t type = 0;
    uint32_t creator = 0;
    EXPECT_FALSE(PlatformFiles::getFinderInfo(scratch.at("c").c_str(), &type, &creator)) << "no catalog data";
}

TEST(PlatformTrashTest, ItemsGoToTheHomeTrashWithInfoFiles)
{
    TempFolder scratch;
    // The trash is found through XDG_DATA_HOME, so this keeps the test out of the user's real
    // trash.
    ScopedEnv dataHome("XDG_DATA_HOME", scratch.at("data"));
    EXPECT_EQ(PlatformTrash::getHomeTrash(), scratch.at("data/Trash"));

    writeFile(scratch.at("a b.txt"), "first");
    ASSERT_TRUE(PlatformTrash::moveToTrash(scratch.at("a b.txt").c_str()));
    // The same path is trashed twice to force a name clash. The second item gets ".2" after its
    // whole name, extension included, and its info file follows that new name.
    writeFile(scratch.at("a b.txt"), "second");
    ASSERT_TRUE(PlatformTrash::moveToTrash(scratch.at("a b.txt").c_str()));
    fs::create_directory(scratch.at("folder"));
    writeFile(scratch.at("folder/inside"), "x");
    // The trailing slash must not count as part of the name, or the item would have no last
    // component to be stored under.
    ASSERT_TRUE(PlatformTrash::moveToTrash(scratch.at("folder/").c_str()));

    EXPECT_EQ(readFile(scratch.at("data/Trash/files/a b.txt")), "first");
    EXPECT_EQ(readFile(scratch.at("data/Trash/files/a b.txt.2")), "second");
    EXPECT_TRUE(fs::exists(scratch.at("data/Trash/files/folder/inside")));
    const std::string info = readFile(scratch.at("data/Trash/info/a b.txt.2.trashinfo"));
    // The info file records where the item came from, percent-encoded, and not the name it was
    // given in the trash.
    EXPECT_NE(info.find("Path=" + PlatformTrash::encodePath(scratch.at("a b.txt")) + "\n"), std::string::npos);
    EXPECT_NE(info.find("a%20b.txt"), std::string::npos);
    // The mask keeps just the permission bits, which must be 0700: full access for the owner and
    // none for others.
    EXPECT_EQ(fs::status(scratch.at("data/Trash")).permissions() & fs::perms::all, fs::perms::owner_all);

    EXPECT_FALSE(PlatformTrash::moveToTrash(scratch.at("missing").c_str()));
    EXPECT_FALSE(PlatformTrash::moveToTrash("/"));
    EXPECT_FALSE(PlatformTrash::moveToTrash(nullptr));
    // Three moves succeeded above: the two files and the folder. A fourth entry would come from
    // one of the refused calls.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.at("data/Trash/info")), fs::directory_iterator()), 3)
        << "refusals leave no info file";
}

TEST(PlatformTrashTest, EncodePathEscapesAllButUnreservedBytes)
{
    EXPECT_EQ(PlatformTrash::encodePath("/a-b_c.d~/E 9"), "/a-b_c.d~/E%209");
    // Escaping works byte by byte, so the two UTF-8 bytes of the accented letter become %C3%A9.
    // The percent sign is escaped too, which keeps the result decodable, while slashes stay as
    // separators.
    EXPECT_EQ(PlatformTrash::encodePath("/caf\xC3\xA9%?#"), "/caf%C3%A9%25%3F%23");
}

TEST(FSRefTest, ReferencesNameExistingItems)
{
    TempFolder scratch;
    writeFile(scratch.at("f"), "x");
    FSRef ref;
    bool isDirectory = true;
    ASSERT_TRUE(FSPathMakeRef(scratch.at("f").c_str(), &ref, &isDirectory));
    EXPECT_FALSE(isDirectory);
    char path[1024];
    ASSERT_TRUE(FSRefMakePath(&ref, path, sizeof path));
    EXPECT_EQ(std::string(path), scratch.at("f"));
    // The size covers the terminating null, so 4 bytes hold at most three characters, fewer than
    // the scratch path needs.
    EXPECT_FALSE(FSRefMakePath(&ref, path, 4)) << "does not fit";
    // The failed call has to leave the reference as it was, since the next step still expects it
    // to name "f".
    EXPECT_FALSE(FSPathMakeRef(scratch.at("missing").c_str(), &ref, nullptr));

    // A spec splits the path into the parent folder and the last name, and FSpMakeFSRef joins them
    // again.
    FSSpec spec;
    ASSERT_TRUE(FSRefMakeFSSpec(&ref, &spec));
    EXPECT_EQ(std::string(spec.parent), scratch.path().string());
    EXPECT_STREQ(spec.name, "f");
    FSRef again;
    ASSERT_TRUE(FSpMakeFSRef(&spec, &again));
    EXPECT_STREQ(again.path, ref.path);
    std::strcpy(spec.name, "missing");
    EXPECT_FALSE(FSpMakeFSRef(&spec, &again));
    // With an empty name the parent alone is meant, so the spec that failed just now becomes
    // valid.
    spec.name[0] = '\0';
    ASSERT_TRUE(FSpMakeFSRef(&spec, &again));
    EXPECT_EQ(std::string(again.path), scratch.path().string()) << "an empty name is the folder";

    ASSERT_TRUE(FSPathMakeRef("/", &ref, &isDirectory));
    EXPECT_TRUE(isDirectory);
    // The root has no parent to split off, so it is given as parent "/" with an empty name, the
    // form just shown to mean the folder itself.
    ASSERT_TRUE(FSRefMakeFSSpec(&ref, &spec));
    EXPECT_STREQ(spec.parent, "/");
    EXPECT_STREQ(spec.name, "");
}

TEST(CFURLTest, PathsOfUrls)
{
    struct Case
    {
        const char* text;
        const char* path;  // null: no path
    };
    // Host, query and fragment do not reach the path, and escapes are decoded. An encoded zero
    // byte is refused, as it would end a C string early, while the incomplete "%2" stays as
    // written.
    const Case cases[] = {
        {"file:///a%20b/c%C3%A9", "/a b/c\xC3\xA9"},
        {"file://localhost/x?query#part", "/x"},
        {"http://example.org/docs/", "/docs/"},
        {"http://example.org", nullptr},
        {"mailto:someone", nullptr},
        {"file:///bad%00byte", nullptr},
        {"file:///odd%2", "/odd%2"},
    };
    for (const Case& c : cases)
    {
        CFURLRef url = CFURLCreateWithText(c.text);
        ASSERT_NE(url, nullptr) << c.text;
        uint8_t buffer[64];
        const bool found = CFURLGetFileSystemRepresentation(url, true, buffer, sizeof buffer);
        EXPECT_EQ(found, c.path != nullptr) << c.text;
        if (found && c.path)
        {
            EXPECT_STREQ(reinterpret_cast<char*>(buffer), c.path);
        }
        CFRelease(url);
    }
    EXPECT_EQ(CFURLCreateWithText("no scheme"), nullptr);
    EXPECT_EQ(CFURLCreateWithText(nullptr), nullptr);

    CFURLRef url = CFURLCreateWithText("file:///long/enough");
    // "/long/enough" needs 13 bytes with its terminator, so 8 are too few and the call fails
    // instead of cutting the path short.
    uint8_t small[8];
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(url, true, small, sizeof small));
    // Retaining returns the same object with one more hold on it, so it takes two releases to let
    // go of it.
    EXPECT_EQ(CFRetain(url), url);
    CFRelease(url);
    EXPECT_STREQ(CFURLGetText(url), "file:///long/enough") << "still held once";
    CFRelease(url);
}

TEST(CFURLTest, FileUrlsFromReferences)
{
    TempFolder scratch;
    fs::create_directory(scratch.at("dir x"));
    FSRef ref;
    ASSERT_TRUE(FSPathMakeRef(scratch.at("dir x").c_str(), &ref, nullptr));
    CFURLRef url = CFURLCreateFromFSRef(&ref);
    ASSERT_NE(url, nullptr);
    // The URL of a folder ends in a slash, although the reference was made from a path without
    // one. The slash is still there when the URL is turned back into a path.
    EXPECT_EQ(std::string(CFURLGetText(url)), "file://" + PlatformTrash::encodePath(scratch.at("dir x")) + "/");
    uint8_t path[1024];
    ASSERT_TRUE(CFURLGetFileSystemRepresentation(url, true, path, sizeof path));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(path)), scratch.at("dir x/"));
    CFRelease(url);
    EXPECT_EQ(CFURLCreateFromFSRef(nullptr), nullptr);
}

}  // namespace
