// Folder-level operations of the native file system: recursive removal,
// folder copies, searches, removal of empty folders, the size text,
// permissions and visibility, and handing items to other programs.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/shell/fdeferredworkhook.h"
#include "io/filesystem/shell/fnapplicationlauncher.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/files/platformlaunch.h"

namespace
{

using namespace nativetest;

// Checks folder operations of the native file system against real trees in a scratch folder.
// makeTree() builds a known three-level tree, a test runs one operation on it, and treeOf() turns
// the outcome into a sorted list that is compared whole, so items too many show up like missing
// ones. Symbolic links are placed in several trees to show where an operation stops. The last
// tests start small shell scripts as outside programs and learn from the files they write what was
// started and with which arguments.
FNFileSystem& native()
{
    return *FNFileSystem::getNative();
}

// Every item below folder, as texts relative to it, sorted.
std::vector<std::string> treeOf(const fs::path& folder)
{
    std::vector<std::string> items;
    // The iterator does not descend into linked folders, but is_directory() looks through the
    // link. A link to a folder is therefore listed as "link/" with nothing below it.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
        items.push_back(it->path().lexically_relative(folder).string() + (it->is_directory() ? "/" : ""));
    // Directory order is not defined, so sorting is what makes the lists comparable.
    std::sort(items.begin(), items.end());
    return items;
}

// Puts one file on each of three levels, so a result shows how deep an operation went. The folders
// come first because writeFile does not create them.
void makeTree(const ScratchFolder& scratch, const std::string& root)
{
    fs::create_directories(scratch.at(root + "/sub/deeper"));
    writeFile(scratch.at(root + "/top.txt"), "top");
    writeFile(scratch.at(root + "/sub/mid.txt"), "mid");
    writeFile(scratch.at(root + "/sub/deeper/low.txt"), "low");
}

class FNFileSystemFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    ScratchFolder scratch;
};

TEST_F(FNFileSystemFoldersTest, RecursiveRemovalTakesTheTreeButNotWhatLinksPointTo)
{
    makeTree(scratch, "tree");
    makeTree(scratch, "elsewhere");
    // Three kinds of link: to a folder, to a file and to nothing. Removal must delete the links
    // themselves, and the dangling one must not stop it.
    ASSERT_EQ(::symlink(scratch.at("elsewhere").c_str(), scratch.at("tree/sub/linked").c_str()), 0);
    ASSERT_EQ(::symlink(scratch.at("elsewhere/top.txt").c_str(), scratch.at("tree/file-link").c_str()), 0);
    ASSERT_EQ(::symlink(scratch.at("gone").c_str(), scratch.at("tree/sub/dangling").c_str()), 0);

    FNPath tree = nativePath(scratch.at("tree"), FPath::kFolder);
    // Without the recursive flag a filled folder is refused. It has to stay intact, since the next
    // call removes the same tree.
    EXPECT_FALSE(native().removeFolder(tree, false)) << "not empty";
    EXPECT_TRUE(native().removeFolder(tree, true));
    EXPECT_FALSE(fs::exists(scratch.at("tree")));
    // The whole tree behind the links is compared, so a single file deleted through a link would
    // be noticed.
    EXPECT_EQ(treeOf(scratch.at("elsewhere")),
              (std::vector<std::string>{"sub/", "sub/deeper/", "sub/deeper/low.txt", "sub/mid.txt", "top.txt"}));
}

TEST_F(FNFileSystemFoldersTest, CopyFolderFollowsTheDepth)
{
    makeTree(scratch, "from");
    struct Case
    {
        int32_t depth;
        std::vector<std::string> expected;
    };
    // The depth counts levels below the source. 0 copies the files directly inside and makes no
    // subfolder; 1 adds "sub" with its file but does not make "sub/deeper"; -1 sets no limit.
    const Case cases[] = {
        {0, {"top.txt"}},
        {1, {"sub/", "sub/mid.txt", "top.txt"}},
        {-1, {"sub/", "sub/deeper/", "sub/deeper/low.txt", "sub/mid.txt", "top.txt"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.depth);
        // The target is emptied in each round, or files from a deeper copy would hide what a
        // shallower one leaves out.
        fs::remove_all(scratch.at("to"));
        fs::create_directory(scratch.at("to"));
        FNPath from = nativePath(scratch.at("from"), FPath::kFolder);
        FNPath to = nativePath(scratch.at("to"), FPath::kFolder);
        EXPECT_TRUE(native().copyFolder(&from, &to, c.depth));
        EXPECT_EQ(treeOf(scratch.at("to")), c.expected);
    }
    // This looks at what the last case left behind, so the unlimited depth has to stay last in the
    // table.
    EXPECT_EQ(readFile(scratch.at("to/sub/deeper/low.txt")), "low");
    // A source that cannot be listed is a copy that failed.
    FNPath missing = nativePath(scratch.at("missing"), FPath::kFolder);
    FNPath to = nativePath(scratch.at("to"), FPath::kFolder);
    EXPECT_FALSE(native().copyFolder(&missing, &to, -1));
}

TEST_F(FNFileSystemFoldersTest, CopyFolderTreeMakesFoldersOnlyAndSkipsATargetInsideTheSource)
{
    makeTree(scratch, "from");
    // Created with new and given back with release() at the end, unlike the paths on the stack.
    FNPath* from = new FNPath(nativePath(scratch.at("from"), FPath::kFolder));
    FNPath to = nativePath(scratch.at("copy"), FPath::kFolder);
    fs::create_directory(scratch.at("copy"));
    EXPECT_TRUE(native().copyFolderTree(from, &to));
    EXPECT_EQ(treeOf(scratch.at("copy")), (std::vector<std::string>{"sub/", "sub/deeper/"}));

    // The target inside the source: its own folders are not copied again.
    fs::create_directories(scratch.at("from/mirror"));
    FNPath inside = nativePath(scratch.at("from/mirror"), FPath::kFolder);
    EXPECT_TRUE(native().copyFolderTree(from, &inside));
    // "mirror/" is missing from the list although it is a folder of the source. Copying it would
    // put the target into itself, as mirror/mirror and so on.
    EXPECT_EQ(treeOf(scratch.at("from/mirror")), (std::vector<std::string>{"sub/", "sub/deeper/"}));
    from->release();
}

TEST_F(FNFileSystemFoldersTest, CopiesAndSearchesEndOnLinkLoops)
{
    makeTree(scratch, "from");
    // The link leads back to the folder that contains it, so following it would give
    // from/sub/loop/sub/loop without end.
    ASSERT_EQ(::symlink(scratch.at("from").c_str(), scratch.at("from/sub/loop").c_str()), 0);

    fs::create_directory(scratch.at("to"));
    FNPath from = nativePath(scratch.at("from"), FPath::kFolder);
    FNPath to = nativePath(scratch.at("to"), FPath::kFolder);
    EXPECT_TRUE(native().copyFolder(&from, &to, -1)) << "a loop not followed is no failure";
    EXPECT_TRUE(fs::exists(scratch.at("to/sub/deeper/low.txt")));
    EXPECT_TRUE(fs::is_directory(scratch.at("to/sub/loop"))) << "made, but the loop is not followed";
    EXPECT_FALSE(fs::exists(scratch.at("to/sub/loop/top.txt")));

    CmLinkedList results;
    // The list owns the paths that findFiles adds, so they go with it at the end of the test.
    results.setOwnership(CmContainer::kOwned);
    EXPECT_EQ(native().findFiles("low.txt", &from, &results), 0);
    // The same file can also be reached through the loop; one result shows that the search did not
    // go that way.
    EXPECT_EQ(results.getCount(), 1);

    FNPath* tree = new FNPath(nativePath(scratch.at("from"), FPath::kFolder));
    // Unlike the target of copyFolder above, this folder is not made beforehand; copyFolderTree
    // has to create it.
    FNPath copy = nativePath(scratch.at("tree"), FPath::kFolder);
    EXPECT_TRUE(native().copyFolderTree(tree, &copy));
    EXPECT_TRUE(fs::is_directory(scratch.at("tree/sub/loop")));
    EXPECT_FALSE(fs::exists(scratch.at("tree/sub/loop/sub")));
    tree->release();
}

// Lives outside the test because the hook function captures nothing and needs a counter it can
// reach. The test resets it before use.
int deferredRuns = 0;

TEST_F(FNFileSystemFoldersTest, FindFilesCollectsEveryMatchFolderByFolder)
{
    makeTree(scratch, "a");
    writeFile(scratch.at("a/sub/top.txt"), "");
    writeFile(scratch.at("a/sub/deeper/TOP.txt"), "");
    FNPath folder = nativePath(scratch.at("a"), FPath::kFolder);

    deferredRuns = 0;
    // The hook is shared by the whole program. It is put back right after the search and before
    // the first assertion, so a failed check cannot leave the counting function installed.
    FDeferredWorkHook::Function previous = FDeferredWorkHook::setFunction([] { ++deferredRuns; });
    CmLinkedList results;
    results.setOwnership(CmContainer::kOwned);
    native().findFiles("top.txt", &folder, &results);
    FDeferredWorkHook::setFunction(previous);

    ASSERT_EQ(results.getCount(), 2) << "case-sensitive in the default case mode";
    // The order matters: matches in a folder come before those in its subfolders.
    EXPECT_EQ(fullText(*static_cast<FPath*>(results.at(0))), scratch.at("a/top.txt"));
    EXPECT_EQ(fullText(*static_cast<FPath*>(results.at(1))), scratch.at("a/sub/top.txt"));
    // The three folders are a, a/sub and a/sub/deeper; the last one counts although it holds no
    // match.
    EXPECT_EQ(deferredRuns, 3) << "once after each folder";
}

TEST_F(FNFileSystemFoldersTest, RemoveEmptyFoldersKeepsFoldersWithFiles)
{
    fs::create_directories(scratch.at("root/empty/emptier"));
    fs::create_directories(scratch.at("root/full/emptyToo"));
    writeFile(scratch.at("root/full/file"), "");
    fs::create_directories(scratch.at("target/inner"));
    ASSERT_EQ(::symlink(scratch.at("target").c_str(), scratch.at("root/link").c_str()), 0);

    FNPath root = nativePath(scratch.at("root"), FPath::kFolder);
    // False means that something had to stay. "empty" goes together with "emptier", and "emptyToo"
    // goes as well, but "full" is kept by its file and the link is not touched.
    EXPECT_FALSE(native().removeEmptyFolders(&root));
    EXPECT_EQ(treeOf(scratch.at("root")), (std::vector<std::string>{"full/", "full/file", "link/"}));
    EXPECT_TRUE(fs::is_directory(scratch.at("target/inner"))) << "a linked folder is left alone";

    FNPath full = nativePath(scratch.at("root/full"), FPath::kFolder);
    fs::remove(scratch.at("root/full/file"));
    // With the file gone nothing has to stay, so the answer turns to true.
    EXPECT_TRUE(native().removeEmptyFolders(&full));
    EXPECT_TRUE(native().isFolderEmpty(&full));
}

TEST_F(FNFileSystemFoldersTest, FormatFileSize)
{
    struct Case
    {
        uintmax_t size;
        int32_t largestUnit;
        const char* expected;
    };
    // A size moves to the next unit only above 1024, so 1024 stays in bytes while 1536 becomes
    // 1536 / 1024 = 1.500 KB. The second number caps the unit: 1 stops at bytes, 2 at KB, 3 at MB,
    // and 0 sets no cap. 5 GB capped at MB is therefore 5 * 1024 = 5120.000 MB.
    const Case cases[] = {
        {512, 0, "512.000 Bytes"},
        {1024, 0, "1024.000 Bytes"},
        {1536, 0, "1.500 KB"},
        {1536, 1, "1536.000 Bytes"},
        {3 * 1024 * 1024, 0, "3.000 MB"},
        {3 * 1024 * 1024, 2, "3072.000 KB"},
        {uintmax_t{5} << 30, 0, "5.000 GB"},
        {uintmax_t{5} << 30, 3, "5120.000 MB"},
    };
    const std::string file = scratch.at("sized");
    for (const Case& c : cases)
    {
        writeFile(file, "");
        // Sets the size without writing the content, which keeps the case of 5 GB quick.
        fs::resize_file(file, c.size);
        FNPath path = nativePath(file);
        FTypes::String text;
        EXPECT_TRUE(native().formatFileSize(path, text, c.largestUnit));
        EXPECT_STREQ(text.text(), c.expected) << c.size << " " << c.largestUnit;
    }
    writeFile(file, "");
    FNPath empty = nativePath(file);
    // An empty file gives false and no text. The preset value shows that the caller's string is
    // left as it was.
    FTypes::String text("kept");
    EXPECT_FALSE(native().formatFileSize(empty, text, 0));
    EXPECT_STREQ(text.text(), "kept");
}

TEST_F(FNFileSystemFoldersTest, PermissionsAndVisibility)
{
    writeFile(scratch.at("file"), "");
    FNPath file = nativePath(scratch.at("file"));
    ::chmod(scratch.at("file").c_str(), 0644);
    EXPECT_TRUE(native().isWritable(file)) << "the owner may write";
    ::chmod(scratch.at("file").c_str(), 0444);
    EXPECT_FALSE(native().isWritable(file)) << "the permission bits decide, also for the superuser";
    ::chmod(scratch.at("file").c_str(), 0446);
    // Mode 0446 has no write bit for the owner, only one for others, and that is enough for the
    // answer.
    EXPECT_TRUE(native().isWritable(file)) << "others may write";
    FNPath missing = nativePath(scratch.at("missing"));
    EXPECT_FALSE(native().isWritable(missing));
    EXPECT_FALSE(native().isLocked(file));

    // Without a path, or with one that leads to no file, the answer is hidden; a caller cannot
    // read true as proof that the item exists.
    EXPECT_TRUE(native().isHidden(nullptr));
    EXPECT_FALSE(native().isHidden(&file));
    EXPECT_TRUE(native().isHidden(&missing)) << "no file reference";
    // The name has nothing special about it and was visible a moment ago, so the attribute alone
    // changes the answer.
    file.setAttributes(FPath::kInvisible);
    EXPECT_TRUE(native().isHidden(&file));
    EXPECT_FALSE(native().resolveAlias(&file)) << "no aliases here";
}

// An opener that writes its arguments, one per line, into a file.
class RecordingOpener
{
public:
    explicit RecordingOpener(const ScratchFolder& scratch) : script(scratch.at("opener.sh")), out(scratch.at("args"))
    {
        // Each argument gets its own line, so a path split at a space would show as several lines.
        // The script writes to a ".part" file and renames it when complete: arguments() waits for
        // the final name and so cannot read half a list.
        writeFile(script,
                  "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + out + ".part\"\nmv \"" + out + ".part\" \"" + out + "\"\n");
        ::chmod(script.c_str(), 0755);
        PlatformLaunch::setOpenerOverride(script.c_str());
    }
    // The override is program-wide; clearing it keeps later tests from starting a script whose
    // folder is gone.
    ~RecordingOpener() { PlatformLaunch::setOpenerOverride(nullptr); }
    RecordingOpener(const RecordingOpener&) = delete;
    RecordingOpener& operator=(const RecordingOpener&) = delete;

    // The arguments of the last run, waiting for it to finish.
    std::string arguments() const
    {
        // The opener runs as a process of its own, so its output comes later. The wait is at most
        // 500 * 10 ms = 5 seconds; after that the text is empty and the comparison fails instead
        // of hanging.
        for (int i = 0; i < 500 && !fs::exists(out); ++i)
            ::usleep(10000);
        std::string text = readFile(out);
        // Removed so that the next call waits for a new run and does not read the old arguments
        // again.
        fs::remove(out);
        return text;
    }

    std::string script;
    std::string out;
};

TEST_F(FNFileSystemFoldersTest, RevealAndOpenHandTheRealPathAsOneArgument)
{
    RecordingOpener opener(scratch);
    // A name that a shell would split and run.
    const std::string name = "a b; touch pwned";
    fs::create_directory(scratch.at("in"));
    writeFile(scratch.at("in/" + name), "");
    FNPath document = nativePath(scratch.at("in/" + name));

    EXPECT_TRUE(native().revealInFinder(&document));
    EXPECT_EQ(opener.arguments(), scratch.at("in") + "\n") << "the folder holding the item";
    EXPECT_TRUE(native().openWithApplication(nullptr, &document));
    EXPECT_EQ(opener.arguments(), scratch.at("in/" + name) + "\n");
    // If a shell had run the name, "touch pwned" would have left a file, either beside the
    // document or in the working directory.
    EXPECT_FALSE(fs::exists(scratch.at("in/pwned")));
    EXPECT_FALSE(fs::exists("pwned"));

    FNPath missing = nativePath(scratch.at("missing"));
    EXPECT_FALSE(native().revealInFinder(&missing));
    EXPECT_FALSE(native().openWithApplication(nullptr, &missing));
    EXPECT_FALSE(native().revealInFinder(nullptr));

    // An application is started with the document, and the answer is false.
    EXPECT_FALSE(native().openWithApplication(opener.script.c_str(), &document));
    // The recording script serves as the application this time, and its output proves that it was
    // started although the call answered false.
    EXPECT_EQ(opener.arguments(), scratch.at("in/" + name) + "\n");
}

TEST_F(FNFileSystemFoldersTest, LauncherStartsABundleOnceWhileItRuns)
{
    // A bundle whose program waits until a file appears.
    const std::string program = scratch.at("Tool.app/Contents/Linux/Tool");
    fs::create_directories(fs::path(program).parent_path());
    const std::string release = scratch.at("release");
    const std::string starts = scratch.at("starts");
    // Each start adds one "x" line, which makes starts countable. The script then checks every
    // 0.05 seconds for the release file, so the test decides how long the program runs.
    writeFile(program,
              "#!/bin/sh\necho x >> \"" + starts + "\"\nwhile [ ! -e \"" + release + "\" ]; do sleep 0.05; done\n");
    ::chmod(program.c_str(), 0755);

    FNApplicationLauncher launcher(nativePath(scratch.at("Tool.app"), FPath::kFolder));
    EXPECT_FALSE(launcher.isRunning());
    EXPECT_TRUE(launcher.activate());
    EXPECT_TRUE(launcher.isRunning());
    EXPECT_TRUE(launcher.activate()) << "already running: not started again";
    // launch() reports success with 0, also while the program is already running.
    EXPECT_EQ(launcher.launch(), 0);
    writeFile(release, "");
    // The script ends some time after the release file appears, so this polls for up to 5 seconds
    // before the final check.
    for (int i = 0; i < 500 && launcher.isRunning(); ++i)
        ::usleep(10000);
    EXPECT_FALSE(launcher.isRunning());
    // One line for two activate() calls and one launch(): the later two found the program running
    // and started nothing.
    EXPECT_EQ(readFile(starts), "x\n");

    // With no bundle at the path both calls report failure, each in its own way: false from
    // activate() and a value other than 0 from launch().
    FNApplicationLauncher missing(nativePath(scratch.at("None.app"), FPath::kFolder));
    EXPECT_FALSE(missing.activate());
    EXPECT_NE(missing.launch(), 0);
}

}  // namespace
