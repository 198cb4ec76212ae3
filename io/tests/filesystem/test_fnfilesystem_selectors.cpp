// The selectors of the native file system over scripted dialogs: start
// folders, accepted folders, several files and the reply flag.

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/tests/filesystem/test_fileselector_helpers.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"

namespace
{

using namespace nativetest;
using namespace selectortest;

// Dereferences the pointer without a check, so the native file system has to exist before the
// first case runs; a null here would crash the program, not fail a case.
FNFileSystem& native()
{
    return *FNFileSystem::getNative();
}

class FNFileSystemSelectorsTest : public ::testing::Test
{
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the case's body, so no case works on an
    // invalid scratch folder. The fixture is built anew for each case, which the check for exactly
    // one made selector below depends on.
    void SetUp() override { ASSERT_TRUE(scratch.isValid()); }
    ScratchFolder scratch;
    ScriptedSelectors selectors;
};

TEST_F(FNFileSystemSelectorsTest, WithoutADialogEverySelectorAnswersCancelled)
{
    // The call hands back the factory it replaces, and the case puts that one back at its end. The
    // checks in between are EXPECT, not ASSERT, because an early return would leave the null
    // factory in force.
    FFileSelector::Factory scripted = FFileSelector::setFactory(nullptr);
    FNPath start = nativePath(scratch.path().string(), FPath::kFolder);
    EXPECT_EQ(native().chooseFileToOpen("Open", nullptr, &start, nullptr, 0), nullptr);
    EXPECT_EQ(native().chooseFolder("Folder", &start), nullptr);
    CmLinkedList results;
    EXPECT_EQ(native().chooseFilesToOpen("Files", &results, nullptr, 0, nullptr, nullptr, 0, nullptr), 0);
    FFileSelector::setFactory(scripted);
    EXPECT_EQ(fullText(start), scratch.path().string()) << "unchanged";
}

// The start path is both input and output: the dialog opens in the folder it holds, and a choice
// writes the chosen file's folder back. The answer therefore lies one level below the start
// folder, so that the change can be seen.
TEST_F(FNFileSystemSelectorsTest, AStartFolderBecomesTheChosenFilesFolder)
{
    fs::create_directory(scratch.at("in"));
    writeFile(scratch.at("in/Song.fxp"), "");
    FNPath start = nativePath(scratch.path().string(), FPath::kFolder);
    // The type lives on the stack with a count of 1. A reference kept after the call would show as
    // a higher count below and would dangle once the case ends.
    FFileType program("Effect Program", "FxPr", "fxp");

    selectors.answer({scratch.at("in/Song.fxp")});
    FPath* chosen = native().chooseFileToOpen("Open", &program, &start, nullptr, 0);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(fullText(*chosen), scratch.at("in/Song.fxp"));
    EXPECT_EQ(chosen->getRefCount(), 1) << "the caller's reference";
    chosen->release();
    EXPECT_EQ(fullText(start), scratch.at("in"));
    EXPECT_TRUE(start.isFolder());
    EXPECT_EQ(program.getRefCount(), 1) << "the type list took nothing";

    ASSERT_EQ(selectors.made.size(), 1u);
    EXPECT_EQ(selectors.made[0].mode, FFileSelector::kOpenFile);
    EXPECT_EQ(selectors.made[0].title, "Open");
    EXPECT_EQ(selectors.made[0].start, scratch.path().string());
    // The single type passed as a pointer reaches the dialog as a list of one.
    EXPECT_EQ(selectors.made[0].typeCount, 1);

    // Cancelled: nothing changes.
    selectors.answer({});
    // The start folder now holds "in" from the first choice, so a cancel that reset or cleared it
    // would show here.
    EXPECT_EQ(native().chooseFileToOpen("Open", &program, &start, nullptr, 0), nullptr);
    EXPECT_EQ(fullText(start), scratch.at("in"));
}

// The 7 given to the scripted answer has to arrive in the caller's flag, which starts at 0. The
// type list is empty although the index is 0, and new.fxp is never created, so neither a type nor
// an existing file is needed to pick a save target.
TEST_F(FNFileSystemSelectorsTest, SaveSelectorHandsOnTheReplyFlag)
{
    FNPath start = nativePath(scratch.path().string(), FPath::kFolder);
    CmLinkedList types;
    char flag = 0;
    selectors.answer({scratch.at("new.fxp")}, 7);
    FPath* chosen = native().chooseFileToSaveOfTypes("Save", &types, 0, &start, &flag, nullptr, 0, nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(flag, 7);
    EXPECT_EQ(selectors.made.back().mode, FFileSelector::kSaveFile);
    EXPECT_EQ(fullText(start), scratch.path().string());
    chosen->release();
}

TEST_F(FNFileSystemSelectorsTest, SeveralFilesAreSharedIntoTheResults)
{
    // Starts at "/" and not in the scratch folder, so the later check proves that the call has
    // moved the folder.
    FNPath start = nativePath("/", FPath::kFolder);
    CmLinkedList results;
    selectors.answer({scratch.at("a.txt"), scratch.at("b.txt")});
    EXPECT_EQ(native().chooseFilesToOpen("Files", &results, nullptr, 0, &start, nullptr, 0, nullptr), 2);
    // The case never sets the ownership; the selector does it while filling the list.
    EXPECT_EQ(results.getOwnership(), CmContainer::kShared);
    ASSERT_EQ(results.getCount(), 2);
    EXPECT_EQ(fullText(*static_cast<FPath*>(results.at(1))), scratch.at("b.txt"));
    EXPECT_EQ(fullText(start), scratch.path().string()) << "the first file's folder";
    EXPECT_EQ(selectors.made.back().mode, FFileSelector::kOpenFiles);
    // Emptied through the list, whose shared ownership covers the entries; the case releases none
    // of them by hand.
    results.removeAll();
}

// One table drives both folder selectors. chooseExistingFolder refuses a missing folder, while
// chooseFolder creates it, and both leave the current folder alone when they return null.
TEST_F(FNFileSystemSelectorsTest, FolderSelectorsAcceptExistingOrCreatableFolders)
{
    FNPath current = nativePath(scratch.path().string(), FPath::kFolder);
    struct Case
    {
        bool mayCreate;
        const char* answer;  // inside the scratch folder; null cancels
        bool accepted;
    };
    fs::create_directory(scratch.at("there"));
    writeFile(scratch.at("file"), "");
    // "made/deeper" lacks both levels, so chooseFolder has to create two folders. "file/below"
    // cannot be created because its parent is a regular file, and the selector then answers null
    // just as for a cancel.
    const Case cases[] = {
        {false, "there", true},      {false, "missing", false}, {true, "made/deeper", true},
        {true, "file/below", false}, {true, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer ? c.answer : "cancelled");
        // An accepted case moves the current folder: after "there" it would be the scratch
        // folder's "there", and the next case's start check would fail without this reset.
        current = nativePath(scratch.path().string(), FPath::kFolder);
        if (c.answer)
            selectors.answer({scratch.at(c.answer)});
        else
            selectors.answer({});
        FPath* chosen =
            c.mayCreate ? native().chooseFolder("Pick", &current) : native().chooseExistingFolder("Pick", &current);
        EXPECT_EQ(selectors.made.back().mode,
                  c.mayCreate ? FFileSelector::kChooseFolder : FFileSelector::kChooseExistingFolder);
        EXPECT_EQ(selectors.made.back().start, scratch.path().string());
        // Compared as an EXPECT before the branch, so a wrong null is reported and the loop goes
        // on without dereferencing it.
        EXPECT_EQ(chosen != nullptr, c.accepted);
        if (!chosen)
        {
            EXPECT_EQ(fullText(current), scratch.path().string());
            continue;
        }
        EXPECT_TRUE(fs::is_directory(scratch.at(c.answer)));
        EXPECT_EQ(fullText(current), scratch.at(c.answer)) << "current takes the chosen folder";
        chosen->release();
    }

    // Without a native current folder the dialog starts in the default folder.
    selectors.answer({});
    // A plain FPath that names /x. As it is no FNPath, its text does not reach the dialog.
    FPath plain("x", "/", FPath::kFolder);
    EXPECT_EQ(native().chooseFolder("Pick", &plain), nullptr);
    EXPECT_EQ(selectors.made.back().start, fullText(*native().getDefaultFolder()));
}

// Holds the type's extension with its dot and quotes. The pool is asked by this exact text, so it
// must match the key under which the selectors store the folder.
constexpr const char* kProgramKey = "Default Path for \".fxp\" Files";

TEST_F(FNFileSystemSelectorsTest, WithoutAStartFolderTheFolderIsRememberedPerFileType)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    // The pool is shared by the whole test program; a group left by another case would make the
    // check for an empty start fail.
    ASSERT_EQ(pool->getGroup("Default Paths", 0, false), nullptr) << "the case makes and removes the group";
    fs::create_directory(scratch.at("in"));
    FFileType text("Text", "TEXT", "txt");
    FFileType program("Effect Program", "FxPr", "fxp");
    CmLinkedList types;
    types.append(&text);
    types.append(&program);

    selectors.answer({scratch.at("in/Song.fxp")});
    // Index 1 picks the second type, so the folder is stored under the key for .fxp and not for
    // .txt.
    FPath* chosen = native().chooseFileToOpenOfTypes("Open", &types, 1, nullptr, nullptr, 0, nullptr);
    ASSERT_NE(chosen, nullptr);
    chosen->release();
    EXPECT_EQ(selectors.made.back().start, "") << "nothing remembered yet";
    EXPECT_STREQ(pool->getString("Default Paths", kProgramKey), scratch.at("in").c_str());

    // The next selector for the type starts there, and a cancel stores
    // nothing.
    selectors.answer({});
    // Open and save share one key per type: the folder stored by the open selector is where this
    // save selector starts.
    EXPECT_EQ(native().chooseFileToSaveOfTypes("Save", &types, 1, nullptr, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(selectors.made.back().start, scratch.at("in"));
    EXPECT_STREQ(pool->getString("Default Paths", kProgramKey), scratch.at("in").c_str());
    // The types are stack objects, so the selectors must leave the caller's list without ownership
    // of them.
    EXPECT_EQ(types.getOwnership(), CmContainer::kNotOwned);

    // With a start folder that object becomes the folder and nothing is
    // stored.
    pool->removeGroup("Default Paths", 0);
    FNPath start = nativePath(scratch.path().string(), FPath::kFolder);
    selectors.answer({scratch.at("in/Other.fxp")});
    chosen = native().chooseFileToOpenOfTypes("Open", &types, 1, &start, nullptr, 0, nullptr);
    ASSERT_NE(chosen, nullptr);
    chosen->release();
    EXPECT_EQ(fullText(start), scratch.at("in"));
    EXPECT_EQ(pool->getString("Default Paths", kProgramKey), nullptr);

    types.removeAll();
    pool->removeGroup("Default Paths", 0);
}

// Follows a stored default folder back into the file system. The initializer is called first, then
// the string is set, and the folder is checked only after load().
TEST_F(FNFileSystemSelectorsTest, TheDefaultFolderIsRestoredWithTheDefaults)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_NE(pool, nullptr);
    const FInitializer* initializer = nullptr;
    CmLinkedList* list = getGlobalHookLists().registeredInitializers;
    // The hook is found by its name in the global list. An unnamed hook is skipped, and with
    // several of the same name the last one would win.
    for (const CmLinkedList::Node* node = list ? list->getHead() : nullptr; node; node = node->next)
    {
        const auto* hook = static_cast<const FInitializer*>(node->element);
        if (hook->getName() && std::strcmp(hook->getName(), "FNFileSystem") == 0)
            initializer = hook;
    }
    ASSERT_NE(initializer, nullptr);
    EXPECT_TRUE(initializer->call());

    // A copy, not a pointer, because the load changes the default folder. It is assigned back at
    // the end so that later cases find the folder they expect.
    FNPath kept(*native().getDefaultFolder());
    pool->setString("Default Paths", "Global Default", scratch.at("remembered").c_str());
    pool->load();
    EXPECT_EQ(fullText(*native().getDefaultFolder()), scratch.at("remembered"));

    native().getDefaultFolder()->assign(kept);
    pool->removeGroup("Default Paths", 0);
}

}  // namespace
