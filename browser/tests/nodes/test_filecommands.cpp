// The file commands of file nodes with scripted dialogs and alerts: the
// context menu, New Folder, Rename, Delete from Disk (to the trash, and for
// good only after a second question) and shift-drops that move or copy.

#include <gtest/gtest.h>

// The preset helpers read the name field through a complete UValue.
#include "gui/values/uvalue.h"

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/filetypes/ffiletype.h"
#include "base/messaging/fmessage.h"
#include "browser/nodes/drivenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/rootnode.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "gui/alerts/ualertdialogs.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/tests/presets/presettesthelpers.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/events/platforminput.h"
#include "platform/files/platformvolumes.h"
#include "testsupport/filebytes.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

using namespace browsertest;
namespace fs = std::filesystem;

// Kept at namespace scope so that it outlives the registration that is given its address.
const FFileType folderDropTestWave("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");

// The function registered for the wave type. It makes a plain FileNode, so a copied .wav file can
// get a node without the program's own registrations.
BrowserNode* makeFolderDropTestNode(BrowserNode* parent, FPath* path)
{
    return new FileNode(parent, path, nullptr);
}

// A tree of the scratch folder: root -> folder node of the scratch folder.
class FileCommandsTest : public presettest::PresetFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the steps below build on what it sets up. HOME
        // already points into the scratch folder at this time, but the folder itself is only made
        // here.
        PresetFixture::SetUp();
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("home"));
        top = NodeRef<FolderNode>::adopt(new FolderNode(&root, nativePath(folderText(), FPath::kFolder), nullptr));
        // No toolkit alert dialog: alerts with a check box go to the responder too.
        savedDialogs = UAlertDialogs::set(nullptr);
    }
    void TearDown() override
    {
        // Torn down in reverse: the alert dialogs are put back before the base fixture goes.
        UAlertDialogs::set(savedDialogs);
        PresetFixture::TearDown();
    }

    std::string folderText() const { return scratch.path().string(); }
    // A file node under the scratch folder's node for a new file.
    NodeRef<FileNode> file(const std::string& name, const std::string& bytes = "x")
    {
        // The file is written before its node is made, so the commands find a real item at the
        // node's path.
        testsupport::writeFileBytes(scratch.at(name), bytes);
        // The node names the scratch folder's node as its parent, but the controller is not told
        // of it. What turns up in controller.inserted therefore comes from the command under test.
        return NodeRef<FileNode>::adopt(new FileNode(top.get(), nativePath(scratch.at(name), 0), nullptr));
    }
    // Sends what choosing a menu item sends. In these tests 101 makes a new folder and 102
    // renames; the result is the node's answer, 1 for handled and 0 for not.
    static int32_t select(BrowserNode& node, int32_t tag)
    {
        FMessage message("MenuSelect");
        message.setInt("Tag", tag);
        return node.handleMessage(&message);
    }
    // Builds a new menu for each call and copies the titles out as strings before the menu goes.
    // The separator shows up as the title "~-~".
    static std::vector<std::string> menuOf(BrowserNode& node)
    {
        UMenu menu("context");
        node.buildContextMenu(&menu);
        std::vector<std::string> titles;
        for (int32_t i = 0; i < menu.countItems(); i++)
            titles.push_back(menu.getItem(i)->getTitle());
        return titles;
    }
    bool exists(const std::string& name) const { return fs::exists(scratch.at(name)); }

    // The order of these members matters. HOME is derived from the scratch folder and the root
    // takes the controller's address, so each follows what it needs. Destruction runs backwards:
    // the nodes go before the controller, and HOME is restored before the folder is removed.
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv home{"HOME", scratch.at("home")};
    FakeWindowController controller;
    RootNode root{&controller, "root"};
    NodeRef<FolderNode> top;
    UAlertDialogs* savedDialogs = nullptr;
};

TEST_F(FileCommandsTest, MenuLeavesRootsDrivesAndHomeAlone)
{
    // The full menu is for items that may be changed. For protected places the commands that
    // rename or delete are left out, while New Folder stays.
    const std::vector<std::string> full{"New Folder", "Delete from Disk", "Rename", "~-~"};
    const std::vector<std::string> safe{"New Folder", "~-~"};
    // The temporary reference lives until the end of the full expression, so the node is still
    // there while its menu is built.
    EXPECT_EQ(menuOf(*file("take.wav")), full);
    EXPECT_EQ(menuOf(*top), full);

    // The root of the file system is a plain FolderNode here, so its path must be what protects
    // it, not a special node class.
    FolderNode fileSystemRoot(&root, nativePath("/", FPath::kFolder), nullptr);
    EXPECT_EQ(menuOf(fileSystemRoot), safe);
    DriveNode homeDrive(&root, nativePath(scratch.at("home"), FPath::kFolder), nullptr);
    EXPECT_EQ(menuOf(homeDrive), safe);
    FolderNode homeFolder(&root, nativePath(scratch.at("home"), FPath::kFolder), nullptr);
    EXPECT_EQ(menuOf(homeFolder), safe) << "the home folder, even as a plain folder node";
    DriveNode drive(&root, nativePath(folderText(), FPath::kFolder), nullptr);
    EXPECT_EQ(menuOf(drive), safe);

    // Handled tags answer 1 even when nothing happens; others are not handled.
    EXPECT_EQ(select(drive, 100), 1);
    EXPECT_EQ(select(drive, 102), 1);
    EXPECT_EQ(select(drive, 7), 0);
    FMessage other("Other");
    EXPECT_EQ(drive.handleMessage(&other), 0);
}

TEST_F(FileCommandsTest, NewFolderGoesBesideAFileWithAUniqueName)
{
    // The default name is taken, so the dialog has to propose the next free one, "New Folder-01".
    fs::create_directories(scratch.at("New Folder"));
    NodeRef<FileNode> take = file("take.wav");
    // The scripted answers are used up in order, one for each dialog; a null stands for Cancel.
    answerNameDialogs({"Takes"});
    EXPECT_EQ(select(*take, 101), 1);
    // The proposals are the names that the dialogs offered, recorded apart from the name that was
    // then typed.
    EXPECT_EQ(proposals, (std::vector<std::string>{"New Folder-01"}));
    EXPECT_TRUE(fs::is_directory(scratch.at("Takes")));
    ASSERT_EQ(controller.inserted.size(), 1u);
    EXPECT_EQ(nameOf(controller.inserted[0].get()), "Takes");
    EXPECT_EQ(controller.inserted[0]->getParent(), top.get()) << "beside the file: under the file's parent";
    EXPECT_TRUE(controller.selected[0]);

    // Inside a folder node; cancelled, nothing is made.
    answerNameDialogs({"Inner", nullptr});
    // The first call takes "Inner" and the second the null. The count stays at 2 afterwards, one
    // node from each half of the test, so the cancelled dialog added none.
    select(*top, 101);
    select(*top, 101);
    EXPECT_TRUE(fs::is_directory(scratch.at("Inner")));
    ASSERT_EQ(controller.inserted.size(), 2u);
    EXPECT_EQ(controller.inserted[1]->getParent(), top.get());
    EXPECT_FALSE(exists("New Folder-01"));
}

TEST_F(FileCommandsTest, TypedNamesMustStayOnePlainName)
{
    NodeRef<FileNode> take = file("take.wav");
    // The first two names are typed for a new folder and the last two for a rename, so both
    // commands have to refuse them.
    const std::vector<const char*> names{"..", "../escaped", "a/b", "."};
    // Each refused name raises one alert, and each alert needs an answer scripted in advance.
    for (size_t i = 0; i < names.size(); i++)
        responder.answerAlert(1);
    answerNameDialogs({names[0], names[1]});
    select(*top, 101);
    select(*top, 101);
    answerNameDialogs({names[2], names[3]});
    select(*take, 102);
    select(*take, 102);
    EXPECT_TRUE(controller.inserted.empty());
    EXPECT_TRUE(controller.refreshed.empty());
    // Joined to the scratch folder, "../escaped" would land beside it, so the check looks in the
    // parent folder.
    EXPECT_FALSE(fs::exists(scratch.path().parent_path() / "escaped"));
    // A name with a slash must not leave its first part behind as a folder either.
    EXPECT_FALSE(exists("a"));
    EXPECT_TRUE(exists("take.wav"));
    ASSERT_EQ(responder.alerts.size(), 4u);
    // Finding the text at position 0 checks only how the alert begins and leaves the rest open.
    EXPECT_EQ(responder.alerts[0].find("\"..\" cannot be used as a name"), 0u) << responder.alerts[0];
}

TEST_F(FileCommandsTest, RenameChangesNameAndPathOrSaysWhyNot)
{
    NodeRef<FileNode> take = file("take.wav");
    // Only the file is wanted here, and its node is dropped at once. The content "keep" would show
    // whether a rename had written over it.
    file("taken.wav", "keep");
    fs::create_directories(scratch.at("Kit"));
    fs::create_directories(scratch.at("Drums"));
    NodeRef<FolderNode> kit =
        NodeRef<FolderNode>::adopt(new FolderNode(top.get(), nativePath(scratch.at("Kit"), 1), nullptr));

    // Two of the four renames fail, the one onto "taken.wav" and the one onto "Drums", and each
    // brings up an alert.
    responder.answerAlert(1);
    responder.answerAlert(1);
    // In order: the same name, a name taken by a file, a free name, and a name taken by a folder.
    // The first three go to the file and the last to the folder "Kit".
    answerNameDialogs({"take.wav", "taken.wav", "best.wav", "Drums"});
    select(*take, 102);
    EXPECT_TRUE(controller.refreshed.empty()) << "the same name: nothing happens";
    select(*take, 102);
    select(*take, 102);
    select(*kit, 102);
    // The third proposal is still "take.wav": the refused rename before it left the node's name
    // alone.
    EXPECT_EQ(proposals, (std::vector<std::string>{"take.wav", "take.wav", "take.wav", "Kit"}));
    ASSERT_EQ(responder.alerts.size(), 2u);
    EXPECT_EQ(responder.alerts[0].find("Could not rename this file."), 0u);
    EXPECT_EQ(responder.alerts[1].find("Could not rename this folder."), 0u);
    // A POSIX rename replaces an existing file without asking, so a taken name has to be noticed
    // before the system call.
    EXPECT_EQ(testsupport::readFileBytes(scratch.at("taken.wav")), "keep");

    EXPECT_TRUE(exists("best.wav"));
    EXPECT_FALSE(exists("take.wav"));
    EXPECT_EQ(nameOf(take.get()), "best.wav");
    EXPECT_STREQ(take->getPath()->getName(), "best.wav");
    // The controller notes the name at the moment of the call, so "best.wav" shows that the node
    // was changed first and refreshed after.
    EXPECT_EQ(controller.refreshed, (std::vector<std::string>{"best.wav"}));
}

TEST_F(FileCommandsTest, DeleteAsksOnceThenTrashes)
{
    fs::create_directories(scratch.at("home/data"));
    // The home trash lies in "Trash" under this folder, so the test never touches the user's own
    // trash.
    orvtest::ScopedEnv data("XDG_DATA_HOME", scratch.at("home/data"));
    DriveNode drive(&root, nativePath(folderText(), FPath::kFolder), nullptr);
    CmArray selected;
    CmArray deleted;
    CmArray remaining;
    // The reference that file() returns is gone after the statement that adds its node, so the
    // list itself has to keep the node alive. Sharing is set before the first add for this reason.
    for (CmArray* list : {&selected, &deleted, &remaining})
        list->setOwnership(CmContainer::kShared);
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        selected.add(file(name).get());
    selected.add(&drive);

    // Answers count the buttons from 1: here 1 is Remove and 2 is Cancel.
    responder.answerAlert(2);
    top->deleteNodes(selected, deleted, remaining);
    // Four nodes are selected but the question says 3, because the drive is sorted out before it
    // is asked.
    EXPECT_EQ(responder.alerts.back(), "Do you really want delete 3 items from Disk? [Remove|Cancel]");
    EXPECT_TRUE(exists("a.wav")) << "cancelled";
    EXPECT_EQ(deleted.getCount(), 0);
    EXPECT_EQ(nodeNames(remaining), (std::vector<std::string>{nameOf(&drive)})) << "a drive is left to the others";

    // The cancelled run already put the drive in this list, so the second run starts with an empty
    // one.
    remaining.removeAll();
    responder.answerAlert(1);
    top->deleteNodes(selected, deleted, remaining);
    EXPECT_EQ(nodeNames(deleted), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
    EXPECT_FALSE(exists("b.wav"));
    EXPECT_TRUE(exists("home/data/Trash/files/b.wav"));

    CmArray one;
    one.setOwnership(CmContainer::kShared);
    one.add(file("d.wav").get());
    // A single item is asked about by its name instead of by a count.
    responder.answerAlert(2);
    top->deleteNodes(one, deleted, remaining);
    EXPECT_EQ(responder.alerts.back(), "Do you really want to delete d.wav from Disk? [Remove|Cancel]");
}

TEST_F(FileCommandsTest, RefusedTrashDeletesOnlyAfterASecondYes)
{
    // The home trash's place is taken by a file: no trash can be made there.
    fs::create_directories(scratch.at("home/data"));
    // A regular file in the place of a folder stops the superuser too, which permission bits would
    // not.
    testsupport::writeFileBytes(scratch.at("home/data/Trash"), "not a folder");
    orvtest::ScopedEnv data("XDG_DATA_HOME", scratch.at("home/data"));
    CmArray selected;
    CmArray deleted;
    CmArray remaining;
    for (CmArray* list : {&selected, &deleted, &remaining})
        list->setOwnership(CmContainer::kShared);
    selected.add(file("keep.wav").get());

    // The first answer agrees to the removal and the second declines to delete for good. Nothing
    // may be lost after that.
    responder.answerAlert(1);
    responder.answerAlert(2);
    top->deleteNodes(selected, deleted, remaining);
    ASSERT_EQ(responder.alerts.size(), 2u);
    EXPECT_EQ(responder.alerts[1],
              "keep.wav cannot be moved to the trash.\nIt will be deleted for good: this cannot be undone. "
              "[Delete|Cancel]");
    EXPECT_TRUE(exists("keep.wav"));
    EXPECT_EQ(deleted.getCount(), 0);

    // The same selection is used again, which works because the declined run left file and node in
    // place. With both questions agreed, the file is gone and its node is listed as deleted.
    responder.answerAlert(1);
    responder.answerAlert(1);
    top->deleteNodes(selected, deleted, remaining);
    EXPECT_FALSE(exists("keep.wav"));
    EXPECT_EQ(deleted.getCount(), 1);
}

// Drops onto a target folder node, with the shift key held.
class FolderDropTest : public FileCommandsTest
{
protected:
    void SetUp() override
    {
        FileCommandsTest::SetUp();
        // An application shut down by another case closed the program's pool.
        if (FDefaultPool::get()->isClosed())
            FDefaultPool::startUp();
        settings = FDefaultPool::get()->getGroup("browser", 0, true);
        ASSERT_NE(settings, nullptr);
        // Whether the setting existed is kept apart from its value, so that TearDown can tell a
        // stored number from a missing entry and remove what the test added.
        hadSetting = settings->getInt("DontAskForMove", &savedSetting);
        // With 1 a move does not ask first, so the drop tests need no scripted answer for that
        // question.
        settings->setInt("DontAskForMove", 1);
        // The current state is read, changed in one field and set again, so the rest of the input
        // state stays as it was.
        PlatformInputState state = PlatformInput::get();
        state.modifiers = 1;
        PlatformInput::set(state);
        fs::create_directories(scratch.at("target"));
        target = NodeRef<FolderNode>::adopt(new FolderNode(top.get(), nativePath(scratch.at("target"), 1), nullptr));
    }
    void TearDown() override
    {
        if (hadSetting)
            settings->setInt("DontAskForMove", savedSetting);
        else
            settings->remove("DontAskForMove");
        FileCommandsTest::TearDown();
    }
    // A scratch folder in the tmpfs, with a mount table that lists the tmpfs
    // as a volume of its own (the caller sets the override back); null
    // without a writable /dev/shm.
    std::unique_ptr<orvtest::TempFolder> otherVolume()
    {
        // Without this volume the function returns null before it touches the mount table, and the
        // caller skips its test.
        if (!fs::is_directory("/dev/shm") || access("/dev/shm", W_OK) != 0)
            return nullptr;
        std::unique_ptr<orvtest::TempFolder> shared;
        {
            // TMPDIR points to the tmpfs only inside this block, so that just this one folder is
            // made there.
            orvtest::ScopedEnv tmp("TMPDIR", "/dev/shm");
            shared = std::make_unique<orvtest::TempFolder>("orv_browser_");
        }
        if (!shared->isValid())
            return nullptr;
        // Only two mounts are listed: the scratch folder falls under "/" and the shared folder
        // under "/dev/shm", which makes them two volumes to the code under test.
        testsupport::writeFileBytes(scratch.at("mounts"), "/dev/vda / ext4 rw 0 0\n/dev/shm0 /dev/shm tmpfs rw 0 0\n");
        // The override outlasts this function. Callers set it back to null straight after their
        // drop.
        PlatformVolumes::setMountTableOverride(scratch.at("mounts").c_str());
        return shared;
    }
    // Passes on the answer of acceptDrop, which tells whether the drop was taken up, not whether
    // it worked: it is true when a move fails and an alert lists the item, and false when the user
    // cancels or shift is not held.
    bool drop(BrowserNode* node)
    {
        CmArray dragged;
        dragged.setOwnership(CmContainer::kShared);
        dragged.add(node);
        return target->acceptDrop(&dragged);
    }

    PlatformInput::Scope input;
    FDefaults* settings = nullptr;
    int32_t savedSetting = 0;
    bool hadSetting = false;
    NodeRef<FolderNode> target;
};

TEST_F(FolderDropTest, OnlyShiftDropsOfFileNodesAreAccepted)
{
    NodeRef<FileNode> take = file("take.wav");
    BrowserNode pathless(nullptr, "pathless");
    // A null item asks about the target alone, so with shift held the answer is yes.
    EXPECT_TRUE(target->canAcceptDrop(nullptr));
    EXPECT_TRUE(target->canAcceptDrop(take.get()));
    EXPECT_FALSE(target->canAcceptDrop(&pathless));
    EXPECT_FALSE(take->canAcceptDrop(take.get())) << "only folders take drops";

    PlatformInputState state = PlatformInput::get();
    state.modifiers = 0;
    PlatformInput::set(state);
    EXPECT_FALSE(target->canAcceptDrop(take.get()));
    // acceptDrop checks the shift key as well and does not rely on an earlier canAcceptDrop call.
    EXPECT_FALSE(drop(take.get()));
    EXPECT_TRUE(exists("take.wav"));
}

TEST_F(FolderDropTest, MoveWithinOneFileSystemChangesThePath)
{
    NodeRef<FileNode> take = file("take.wav");
    // The fake now says that the target has no entries yet, and this is what leads to the extra
    // refresh of the target checked at the end.
    controller.childEntries = false;
    EXPECT_TRUE(drop(take.get()));
    EXPECT_TRUE(responder.alerts.empty()) << "\"DontAskForMove\" is 1";
    EXPECT_FALSE(exists("take.wav"));
    EXPECT_TRUE(exists("target/take.wav"));
    // The node has to carry its new place itself, or later commands on it would work on the old
    // path.
    FString moved;
    take->getPath()->getFullPath(moved);
    EXPECT_EQ(std::string(moved.text()), scratch.at("target/take.wav"));
    EXPECT_EQ(controller.removed, (std::vector<std::string>{"take.wav"}));
    ASSERT_EQ(controller.inserted.size(), 1u);
    EXPECT_EQ(controller.inserted[0].get(), take.get()) << "the dragged node itself moves";
    EXPECT_EQ(take->getParent(), target.get());
    EXPECT_EQ(controller.refreshed, (std::vector<std::string>{"take.wav", "target"}))
        << "the target held no entries before: it is refreshed too";
}

TEST_F(FolderDropTest, ExistingDestinationIsNeverReplaced)
{
    // The two files differ in content, so the checks below can tell which one is at each place.
    testsupport::writeFileBytes(scratch.at("target/take.wav"), "old");
    NodeRef<FileNode> take = file("take.wav", "new");
    responder.answerAlert(1);
    responder.answerAlert(1);
    // The answer is true although nothing moved: the drop was handled, and the failure is told in
    // the alert.
    EXPECT_TRUE(drop(take.get()));
    // The dragged node is the parent of the target, so the move would put the folder below itself.
    EXPECT_TRUE(drop(top.get())) << "a folder never goes into itself";
    EXPECT_EQ(testsupport::readFileBytes(scratch.at("target/take.wav")), "old");
    EXPECT_EQ(testsupport::readFileBytes(scratch.at("take.wav")), "new");
    ASSERT_EQ(responder.alerts.size(), 2u);
    EXPECT_EQ(responder.alerts[0], "These file(s) or folder(s) could not be moved into\n" + scratch.at("target") +
                                       ":\n\n" + scratch.at("take.wav") + "\n [|]");
    // The line break after the path makes sure that the folder itself is listed, not just a longer
    // path that begins with it.
    EXPECT_NE(responder.alerts[1].find(folderText() + "\n"), std::string::npos);
    EXPECT_TRUE(controller.inserted.empty());
}

TEST_F(FolderDropTest, AskingFirstUnlessToldNotTo)
{
    // The entry is removed, not set to 0: a missing setting has to mean that the question is
    // asked.
    settings->remove("DontAskForMove");
    NodeRef<FileNode> take = file("take.wav");
    // Cancel makes the drop answer false and leaves the file where it was.
    responder.answerAlert(2);
    EXPECT_FALSE(drop(take.get()));
    ASSERT_EQ(responder.alerts.size(), 1u);
    EXPECT_EQ(responder.alerts[0], "Do you want to move this file(s)/folder(s) into\n" + scratch.at("target") +
                                       ":\n\n" + scratch.at("take.wav") + "\n [Move|Cancel]");
    EXPECT_TRUE(exists("take.wav"));

    responder.answerAlert(1);
    EXPECT_TRUE(drop(take.get()));
    EXPECT_TRUE(exists("target/take.wav"));
    EXPECT_EQ(settings->getInt("DontAskForMove"), 0) << "the unticked box is stored";
}

TEST_F(FolderDropTest, FromAnotherVolumeItCopies)
{
    std::unique_ptr<orvtest::TempFolder> shared = otherVolume();
    if (!shared)
        GTEST_SKIP() << "no /dev/shm to drag from";
    testsupport::writeFileBytes(shared->at("loop.wav"), "loop");
    // The registry is empty while this lives, so the type registered next is the only one that can
    // supply the copy's node. The earlier entries come back at the end of the test.
    NodeTypeScope registrations;
    FileNode::registerNodeType(&folderDropTestWave, &makeFolderDropTestNode, nullptr);
    NodeRef<FileNode> loop =
        NodeRef<FileNode>::adopt(new FileNode(nullptr, nativePath(shared->at("loop.wav"), 0), nullptr));
    // The result is kept so that the mount table can be set back before any check. A failing
    // ASSERT leaves the test at once and would otherwise leave the override to the tests after it.
    const bool dropped = drop(loop.get());
    PlatformVolumes::setMountTableOverride(nullptr);

    EXPECT_TRUE(dropped);
    EXPECT_EQ(testsupport::readFileBytes(scratch.at("target/loop.wav")), "loop");
    EXPECT_TRUE(fs::exists(shared->at("loop.wav"))) << "a copy leaves the source";
    // Nothing is taken out of the tree, since the source stays where it was.
    EXPECT_TRUE(controller.removed.empty());
    ASSERT_EQ(controller.inserted.size(), 1u);
    BrowserNode* copied = controller.inserted[0].get();
    EXPECT_NE(copied, loop.get()) << "a new node for the copy";
    EXPECT_EQ(copied->getParent(), target.get());
    FString copiedText;
    copied->getPath()->getFullPath(copiedText);
    EXPECT_EQ(std::string(copiedText.text()), scratch.at("target/loop.wav"));
}

// A copied folder whose copy stops part-way (here a file too big for the
// process's file size limit, which binds even the superuser) is reported
// with the failures and not shown as copied.
TEST_F(FolderDropTest, AFolderCopyThatStopsPartWayIsReportedNotInserted)
{
    std::unique_ptr<orvtest::TempFolder> shared = otherVolume();
    if (!shared)
        GTEST_SKIP() << "no /dev/shm to drag from";
    fs::create_directories(shared->at("kit/sub"));
    testsupport::writeFileBytes(shared->at("kit/a.wav"), "a");
    // 4096 bytes are over the limit of 1024 set below, while the one byte of "a.wav" fits. The
    // copy therefore succeeds in part and fails in the subfolder.
    testsupport::writeFileBytes(shared->at("kit/sub/big.wav"), std::string(4096, 'b'));
    NodeRef<FolderNode> kit =
        NodeRef<FolderNode>::adopt(new FolderNode(nullptr, nativePath(shared->at("kit"), FPath::kFolder), nullptr));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal ends the process. Ignored, it lets the write past the limit fail with
    // an error that the copy can report.
    const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    responder.answerAlert(1);
    const bool dropped = drop(kit.get());
    // The limit holds for every file the process writes, the output of the test run included, so
    // it is lifted right after the drop and before any check.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedSignal);
    PlatformVolumes::setMountTableOverride(nullptr);

    EXPECT_TRUE(dropped);
    EXPECT_EQ(testsupport::readFileBytes(scratch.at("target/kit/a.wav")), "a") << "what could be copied is";
    EXPECT_TRUE(controller.inserted.empty()) << "no node for a copy that is not whole";
    ASSERT_EQ(responder.alerts.size(), 1u);
    // The alert names the folder that was dragged, not the file inside it that failed.
    EXPECT_EQ(responder.alerts[0], "These file(s) or folder(s) could not be copied to \n" + scratch.at("target") +
                                       ":\n\n" + shared->at("kit") + "\n [|]");
    EXPECT_TRUE(fs::exists(shared->at("kit/sub/big.wav"))) << "the source stays";
}

}  // namespace
