// File-system nodes on scratch folders: the folder listing (hidden items,
// the never-shown list, files of no registered type), the node-type
// registry's first-match rule and acceptance tests, info texts with sizes,
// type names and the display name of root folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "browser/nodes/drivenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "gui/icons/uicondict.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "gui/tests/startup/startuptables.h"
#include "io/filesystem/fnfilesystem.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace
{

using namespace browsertest;

// The registry gives back the address it was handed, and one test compares these addresses, so the
// four types are namespace objects that outlive each fixture.
const FFileType fileNodesTestWave("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");
const FFileType fileNodesTestAiff("AIFF File", "AIFF", "aif", "aiff", "audio/aiff", "audio/x-aiff");
// Shares "aif" with the AIFF type but is registered with the other create function, so the
// recorded maker tells which of the two entries answered.
const FFileType fileNodesTestAifc("AIFC File", "AIFC", "aif", "aifc", "audio/aifc", "audio/x-aifc");
const FFileType fileNodesTestProgram("Effect Program", "AFxP", "fxp", "fxp");

// Which create function made the last node.
const char* fileNodesTestMaker = "";

// Both create functions build the same plain node. They differ only in the word they leave in the
// global, which is how a test sees which registry entry was used.
BrowserNode* makeFileNodeFirst(BrowserNode* parent, FPath* path)
{
    fileNodesTestMaker = "first";
    return new FileNode(parent, path, nullptr);
}
BrowserNode* makeFileNodeSecond(BrowserNode* parent, FPath* path)
{
    fileNodesTestMaker = "second";
    return new FileNode(parent, path, nullptr);
}
// Refuses whatever path it gets, so a null node for a matching extension can only come from the
// acceptance test.
bool refuseEveryFile(FPath&)
{
    return false;
}

// Each test runs on its own scratch folder. Members are destroyed in reverse order, so the
// registrations go before the folder does.
class FileNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        startuptables::runInitializer("FolderNode");
        // The order of these four calls matters. AIFF has to come before AIFC for the first-match
        // check on "aif", and the registry test expects the last four entries in just this order.
        FileNode::registerNodeType(&fileNodesTestWave, &makeFileNodeFirst, nullptr);
        FileNode::registerNodeType(&fileNodesTestAiff, &makeFileNodeFirst, nullptr);
        FileNode::registerNodeType(&fileNodesTestAifc, &makeFileNodeSecond, nullptr);
        // The only entry with an acceptance test; the other three pass null, which lets their
        // files through.
        FileNode::registerNodeType(&fileNodesTestProgram, &makeFileNodeSecond, &refuseEveryFile);
    }
    // Only the size and the name count, so the content is a run of 'x'. Zero bytes gives an empty
    // file.
    void write(const std::string& name, size_t bytes)
    {
        testsupport::writeFileBytes(scratch.at(name), std::string(bytes, 'x'));
    }
    // The names of the children of the folder's node, sorted.
    std::vector<std::string> listing(FolderNode& folder, CmArray& children)
    {
        // The array keeps the order in which the folder delivered the nodes; only the copied names
        // are sorted, because a directory has no promised order. Sorting goes by byte value, so
        // "Sub" comes before "drums.aif".
        folder.createChildren(children);
        std::vector<std::string> names = nodeNames(children);
        std::sort(names.begin(), names.end());
        return names;
    }

    orvtest::TempFolder scratch;
    NodeTypeScope registrations;
};

// Seven items go in and three come out: two fall to the leading dot, one to the never-shown list
// and one to its unregistered extension.
TEST_F(FileNodesTest, ListingSkipsHiddenNeverShownAndUnknownItems)
{
    std::filesystem::create_directories(scratch.at("Sub"));
    std::filesystem::create_directories(scratch.at(".cache"));
    std::filesystem::create_directories(scratch.at("automount"));
    write("song.wav", 10);
    // Its extension is registered, so nothing but the dot can keep it out of the listing.
    write(".hidden.wav", 10);
    write("notes.xyz", 10);
    write("drums.aif", 10);

    // The start-up list, and a scratch folder standing in for "/automount".
    CmArray& neverShown = FolderNode::getNeverShownPaths();
    // The path is made on the spot, so it can be found only by value and not by address.
    EXPECT_TRUE(neverShown.containsEqual(CmRef<FPath>::adopt(nativePath("/automount", 0)).get()));
    EXPECT_TRUE(neverShown.containsEqual(CmRef<FPath>::adopt(nativePath("/automount/static", 0)).get()));
    // The pointer is kept because the list is shared and outlives the test: the same entry has to
    // be taken out again after the listing. The check in between is an EXPECT, so a mismatch does
    // not skip the removal.
    FPath* standIn = nativePath(scratch.at("automount"), 0);
    neverShown.add(standIn);

    FolderNode folder(nullptr, nativePath(scratch.path().string(), FPath::kFolder), nullptr);
    CmArray children;
    // The array owns the nodes it receives. It is declared after the folder and so is destroyed
    // first, while the parent of its nodes still exists.
    children.setOwnership(CmContainer::kOwned);
    EXPECT_EQ(listing(folder, children), (std::vector<std::string>{"Sub", "drums.aif", "song.wav"}));
    neverShown.remove(standIn);

    for (int32_t i = 0; i < children.getCount(); i++)
    {
        BrowserNode* child = static_cast<BrowserNode*>(children.at(i));
        EXPECT_EQ(child->getParent(), &folder);
        // Comparing the two truth values checks both directions: "Sub" has to be a folder node,
        // and the two audio files must not be.
        EXPECT_EQ(cmCast<FolderNode>(child) != nullptr, nameOf(child) == "Sub") << nameOf(child);
    }
    // With the AIFF entry answering for "aif", both audio files come from the first create
    // function, so the word is the same whichever file the folder delivers last.
    EXPECT_EQ(std::string(fileNodesTestMaker), "first") << "of two types sharing \"aif\" the first registered wins";

    // A file path, or a folder that is not there, lists nothing.
    FolderNode missing(nullptr, nativePath(scratch.at("gone"), FPath::kFolder), nullptr);
    CmArray none;
    none.setOwnership(CmContainer::kOwned);
    missing.createChildren(none);
    EXPECT_EQ(none.getCount(), 0);
}

// Three files for three outcomes: an entry that matches and refuses, one that matches without an
// acceptance test, and no matching entry.
TEST_F(FileNodesTest, RegistryAsksTheFirstMatchingEntry)
{
    write("patch.fxp", 10);
    write("loop.wav", 10);
    write("text.xyz", 10);
    CmRef<FPath> program = CmRef<FPath>::adopt(nativePath(scratch.at("patch.fxp"), 0));
    CmRef<FPath> wave = CmRef<FPath>::adopt(nativePath(scratch.at("loop.wav"), 0));
    CmRef<FPath> unknown = CmRef<FPath>::adopt(nativePath(scratch.at("text.xyz"), 0));

    EXPECT_EQ(FileNode::createNodeForPath(nullptr, *program), nullptr) << "its acceptance test refuses it";
    // The unchecked call passes over the acceptance test, so the same path that gave null above
    // now gives a node. The reference adopts it and lets go of it at the end of the test.
    NodeRef<BrowserNode> unchecked = NodeRef<BrowserNode>::adopt(FileNode::createNodeUnchecked(nullptr, *program));
    ASSERT_NE(unchecked.get(), nullptr);
    EXPECT_EQ(nameOf(unchecked.get()), "patch.fxp");
    EXPECT_NE(unchecked->getPath(), program.get()) << "the node holds a copy of the path";
    EXPECT_EQ(FileNode::createNodeForPath(nullptr, *unknown), nullptr);

    EXPECT_FALSE(FileNode::isAcceptedFile(*program));
    EXPECT_TRUE(FileNode::isAcceptedFile(*wave)) << "no acceptance test";
    // Accepted does not mean that a node can be made: this path passes here although
    // createNodeForPath gave null for it.
    EXPECT_TRUE(FileNode::isAcceptedFile(*unknown)) << "no entry matches";

    CmArray types;
    FileNode::collectFileTypes(types);
    // The registry may already hold other types, so the four are counted from the end. The
    // assertion keeps the start index from going negative; three entries would give -1.
    ASSERT_GE(types.getCount(), 4);
    const int32_t first = types.getCount() - 4;
    EXPECT_EQ(types.at(first), &fileNodesTestWave);
    EXPECT_EQ(types.at(first + 1), &fileNodesTestAiff);
    EXPECT_EQ(types.at(first + 2), &fileNodesTestAifc);
    EXPECT_EQ(types.at(first + 3), &fileNodesTestProgram);
}

TEST_F(FileNodesTest, InfoTextGivesNameAndSize)
{
    struct Case
    {
        size_t bytes;
        const char* size;
    };
    // 1536 / 1024 is 1.5, shown with two decimals. 1000 is below 1024 and stays in bytes, and an
    // empty file still gets a size line.
    for (const Case& c : {Case{1536, "1.50 KB"}, Case{1000, "1000 Bytes"}, Case{0, "0 Bytes"}})
    {
        write("sample.wav", c.bytes);
        // Made anew in each round, after the file has been rewritten, so the node meets the new
        // size.
        FileNode node(nullptr, nativePath(scratch.at("sample.wav"), 0), nullptr);
        FString text;
        ASSERT_TRUE(node.getInfoText(text));
        EXPECT_EQ(std::string(text.text()), std::string("sample.wav\n") + c.size);
    }
    FolderNode folder(nullptr, nativePath(scratch.path().string(), FPath::kFolder), nullptr);
    FString text;
    EXPECT_FALSE(folder.getInfoText(text)) << "only plain files have an info text";
    // A node without a path has no file to describe, so it reports false instead of giving an
    // empty text.
    FileNode pathless;
    EXPECT_FALSE(pathless.getInfoText(text));
}

TEST_F(FileNodesTest, TypeNamesAndRootNames)
{
    FPath* typed = nativePath(scratch.at("take.wav"), 0);
    // The file is never written. The type name comes from the type set on the path, not from
    // anything on disk.
    typed->setFileType(fileNodesTestWave);
    FileNode wave(nullptr, typed, nullptr);
    EXPECT_STREQ(wave.getTypeName(), "Wave File");
    FileNode pathless;
    EXPECT_STREQ(pathless.getTypeName(), "File");
    FolderNode folder(nullptr, nativePath(scratch.path().string(), FPath::kFolder), nullptr);
    EXPECT_STREQ(folder.getTypeName(), "Folder");
    EXPECT_EQ(nameOf(&folder), scratch.path().filename().string()) << "not a root: the folder's own name";

    // An ordinary folder serves as the drive: the type name follows the node's class, while the
    // display name is still that of the folder.
    DriveNode drive(nullptr, nativePath(scratch.path().string(), FPath::kFolder), nullptr);
    EXPECT_STREQ(drive.getTypeName(), "Drive");
    CmArray children;
    children.setOwnership(CmContainer::kOwned);
    drive.createChildren(children);
    EXPECT_EQ(nameOf(&drive), scratch.path().filename().string());

    // The file system's root shows the name of its volume.
    FolderNode root(nullptr, nativePath("/", FPath::kFolder), nullptr);
    // The volume name differs between machines, so the expected text is asked of the file system
    // at run time. A volume without a name shows as "/".
    FNPath probe = FNPath::FNPathFromNative("/", FPath::kFolder);
    FTypes::String volume;
    ASSERT_TRUE(FNFileSystem::getNative()->getVolumeName(probe, volume));
    EXPECT_EQ(nameOf(&root), std::string(volume.isEmpty() ? "/" : volume.text()));
}

TEST_F(FileNodesTest, TypeIconsAreTheSkinBitmapsOfTheExtensions)
{
    UIconDict icons;
    // The icons are looked up in the local dictionary, which is of use only if it became the
    // process-wide one. Otherwise the test ends here as skipped.
    if (UIconDict::getInstance() != &icons)
        GTEST_SKIP() << "another icon dictionary is the process-wide one";
    FileNode::registerTypeIcons();
    for (const FFileType* type : {&fileNodesTestWave, &fileNodesTestProgram})
    {
        USkinBitmap* bitmap = cmCast<USkinBitmap>(icons.getIconForKey(*type, 0));
        // Stops on a missing icon or one of another class before its name is read. For the program
        // type the expected name is "icon.fxp".
        ASSERT_NE(bitmap, nullptr) << type->getExtension().text();
        EXPECT_EQ(std::string(bitmap->getName()), std::string("icon.") + type->getExtension().text());
    }
}

TEST_F(FileNodesTest, NamesStartingWithADotAreHidden)
{
    write(".secret", 1);
    write("open", 1);
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    ASSERT_NE(fileSystem, nullptr);
    // The temporary reference lives until the end of the full expression, so the path stays valid
    // during the call.
    EXPECT_TRUE(fileSystem->isHidden(CmRef<FPath>::adopt(nativePath(scratch.at(".secret"), 0)).get()));
    EXPECT_FALSE(fileSystem->isHidden(CmRef<FPath>::adopt(nativePath(scratch.at("open"), 0)).get()));
}

}  // namespace
