// The content-archive nodes of the browser: category names and filtering,
// archive roots (mounting, names, listing, change notices, import of the
// archive's bank) and the "Orvelune Content" list with its menus, the
// removal of an archive and the archives the content installer recorded.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/archives/archivecategorynode.h"
#include "browser/archives/archivefolder.h"
#include "browser/archives/archivelistnode.h"
#include "browser/archives/archiveroot.h"
#include "browser/import/importoptions.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/noderef.h"
#include "browser/tests/archives/archivetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/tests/programs/patchfixtures.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/startup/startuphookscope.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/runprogram.h"

namespace
{

using archivetest::ArchiveFixture;
using archivetest::describedXml;
using archivetest::RecordingRoot;
using browsertest::nameOf;
using browsertest::nodeNames;

constexpr const char* kGrandGuid = "{0123ABCD-4567-89AB-CDEF-0123456789AB}";
constexpr const char* kGrandToken = "0123ABCD456789ABCDEF0123456789AB";
constexpr const char* kUprightGuid = "{11112222-3333-4444-5555-666677778888}";

namespace fs = std::filesystem;

// The installer's bundle the test build makes beside the test program.
std::string builtContentCopier()
{
    // With an error code read_symlink does not throw. A link that cannot be read and a bundle that
    // is not there both end in an empty string, which the caller tests for.
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    const fs::path bundle = program.parent_path() / "ContentCopier.app";
    return !error && fs::exists(bundle / "Contents/Linux/contentcopier") ? bundle.string() : std::string();
}

// Runs arguments with the environment given plus the sanitizer options and
// the search path; the exit status, -1 when it did not exit.
int runProgram(std::vector<std::string> arguments, std::vector<std::string> environment)
{
    orvtest::ProgramSetting setting;
    setting.environment = std::move(environment);
    return orvtest::waitForProgram(orvtest::startProgram(std::move(arguments), setting));
}

// unshare(1) makes a user and mount namespace of the child's own, where a
// folder mounted on itself is a volume that the rest of the system never
// sees.
bool canMountPrivately()
{
    // Tries the unshare options that runInstaller needs on the harmless command true. Where the
    // system forbids user namespaces, unshare itself fails and the status is not 0.
    return runProgram({"unshare", "--user", "--map-root-user", "--mount", "true"}, {}) == 0;
}

// Runs the installer from its bundle on volume (a folder) into destination,
// with the test's preferences folder; its exit status.
int runInstaller(const fs::path& volume, const std::string& program, const std::string& destination)
{
    // The fixture's XDG_CONFIG_HOME is handed on explicitly, because the child gets the
    // environment listed here and not the test's own. Without it the installer would not keep its
    // records where this test reads them.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // After the script, sh takes the next words as $0, $1 and $2: volume, program and destination,
    // quoted so that spaces survive. If the mount fails, && keeps the installer from running and
    // the status is not 0; exec replaces the shell, so otherwise the status is the installer's
    // own.
    return runProgram({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                       "mount --bind \"$0\" \"$0\" && exec \"$1\" \"$2\"", volume.string(), program, destination},
                      {std::string("XDG_CONFIG_HOME=") + (config ? config : ""), "LANG=C"});
}

// Records the banks the import loads.
struct BankRecordingSampler : patchtest::TestSampler
{
    // Answers true without reading the file, so the import takes the bank as loaded and the test
    // only has to compare paths.
    bool loadBankFile(const VstPath& path, VstSamplerPatch*) override
    {
        banks.push_back(path.getString() ? path.getString() : "");
        return true;
    }
    std::vector<std::string> banks;
};

// Stands in for a menu choice: the node gets the tag it would get from the menu. The item is
// attached only when given, for commands that look at its check mark.
int32_t sendArchiveMenu(CmObject& node, int32_t tag, CmObject* item = nullptr)
{
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("MenuSelect"));
    message->setInt("Tag", tag);
    if (item)
        message->setObject("MenuItem", item, 0);
    return node.handleMessage(message.get());
}

// Each item of the menu node builds as "title tag", "+" for checked, "-"
// for disabled.
std::vector<std::string> archiveMenuEntries(BrowserNode& node, bool own, bool* answer = nullptr)
{
    // With own set, answer is written and must point to a bool; the null default goes with own
    // false. A checked item titled Show Categories with tag 101 gives "Show Categories 101+", and
    // a separator shows as "~-~ 0".
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("context"));
    if (own)
        *answer = node.addOwnMenuItems(menu.get());
    else
        node.buildContextMenu(menu.get());
    std::vector<std::string> entries;
    for (int32_t i = 0; i < menu->countItems(); i++)
    {
        UMenuItem* item = menu->getItem(i);
        entries.push_back(std::string(item->getTitle()) + " " + std::to_string(item->getTag()) +
                          (item->isChecked() ? "+" : "") + (item->isEnabled() ? "" : "-"));
    }
    return entries;
}

// Hands the node a change notice directly, so a test can name any mount, even one that does not
// exist.
int32_t sendArchiveChange(CmObject& node, const char* token)
{
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(FVstFileSystem::kChangedMessage));
    message->setString("token", token);
    return node.handleMessage(message.get());
}

class ArchiveNodesTest : public ArchiveFixture
{
protected:
    // Writes Grand.zov afresh on each call, with the bank all.fxb at the top level only on
    // request. The sample and program files hold just four bytes, enough for tests that go by
    // names and paths.
    std::string buildGrand(bool withBank)
    {
        std::vector<std::pair<std::string, std::string>> files = {
            {"archive.xml",
             describedXml(kGrandGuid, "Grand Piano", "Grand", "<info name=\"Manufacturer\" value=\"Morvalden\"/>")},
            {"Samples/tone.wav", "RIFF"},
            {"Bright.fxp", "CcnK"}};
        if (withBank)
            files.push_back({"all.fxb", "CcnK"});
        return buildArchive("Grand.zov", files);
    }
};

}  // namespace

// Checks the node's name, then the filter rule as a table, then the same rule through a real
// filter object. The number given to a node packs the category into the upper 16 bits and the
// subcategory into the lower ones.
TEST(ArchiveCategoryNode, NamesAndTheFilterTable)
{
    const CategoryPair named{1, 0};
    // The table of names must know 1,0 and must not know 12,7, or the expected texts below would
    // prove nothing.
    ASSERT_NE(getCategoryName(named, false), nullptr);
    ASSERT_NE(getSubCategoryName(named, false), nullptr);
    const std::string namedText = std::string(getCategoryName(named, false)) + " - " + getSubCategoryName(named, false);
    ASSERT_EQ(getSubCategoryName(CategoryPair{12, 7}, false), nullptr);
    // (12 << 16) + 7 has no entry and shows as 12,7; 1 << 16 is category 1 with subcategory 0 and
    // shows both names; 0 has a text of its own.
    const std::pair<int32_t, std::string> names[] = {
        {0, "(No category)"}, {(12 << 16) + 7, "? Unknown Category: 12,7"}, {1 << 16, namedText}};
    for (const auto& [categ, expected] : names)
    {
        NodeRef<ArchiveCategoryNode> node =
            NodeRef<ArchiveCategoryNode>::adopt(new ArchiveCategoryNode(nullptr, categ));
        EXPECT_EQ(nameOf(node.get()), expected) << categ;
        EXPECT_FALSE(node->canHaveChildren());
    }

    struct Case
    {
        int32_t categ;
        int16_t category, subCategory;
        bool showsPrograms, accepted;
    };
    // A -1 asks for nothing in that place. With category -1 the answer is showsPrograms; with a
    // category asked for, showsPrograms no longer counts: (3 << 16) + 2 against 3/1 is refused
    // although it is true. Against 3/-1 the subcategories 0, 2 and 65535 all pass, while 4 << 16
    // and (2 << 16) + 9 fall outside on either side.
    const Case cases[] = {
        {(3 << 16) + 2, -1, -1, true, true},     {(3 << 16) + 2, -1, 5, false, false},
        {(3 << 16) + 2, 3, 2, false, true},      {(3 << 16) + 2, 3, 1, true, false},
        {(3 << 16) + 2, 3, -1, false, true},     {3 << 16, 3, -1, false, true},
        {(3 << 16) + 65535, 3, -1, false, true}, {4 << 16, 3, -1, true, false},
        {(2 << 16) + 9, 3, -1, true, false},     {0, 0, -1, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArchiveCategoryNode::acceptsCategory(c.categ, c.category, c.subCategory, c.showsPrograms), c.accepted)
            << c.categ << " " << c.category << "/" << c.subCategory;

    // A filter by file type alone asks for no category: programs shown.
    NodeRef<ArchiveCategoryNode> node = NodeRef<ArchiveCategoryNode>::adopt(new ArchiveCategoryNode(nullptr, 1 << 16));
    CmRef<BrowserNodeFilter> filter = CmRef<BrowserNodeFilter>::adopt(new BrowserNodeFilter);
    // An untouched filter refuses the node, so the acceptance below comes from the enabled file
    // type alone.
    EXPECT_FALSE(node->isAcceptedBy(*filter));
    filter->setFileTypeEnabled(browserfiletypes::effectProgram(), true);
    EXPECT_TRUE(node->isAcceptedBy(*filter));
}

// Follows one good and one broken content file from path to node. The good one is made through the
// registry, as a folder listing would make it, and the broken one directly.
TEST_F(ArchiveNodesTest, RootsMountListTheirContentAndShowBrokenFiles)
{
    const std::string grand = buildGrand(false);
    const std::string broken = scratch.at("Broken.zov");
    // The extension is right and the content is not, so only the attempt to mount can tell.
    std::ofstream(broken, std::ios::binary) << "not an archive";
    // Declared before the nodes that take its address, so it outlives them.
    RecordingRoot tree;

    // The registry makes the content file's node.
    FNPath grandPath = FNPath::FNPathFromNative(grand.c_str(), FPath::kFile);
    NodeRef<BrowserNode> made = NodeRef<BrowserNode>::adopt(FileNode::createNodeForPath(&tree, grandPath));
    // Null if the registry chose some other node type for the .zov file, which the next line
    // catches.
    auto* root = cmCast<ArchiveRoot>(made.get());
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->getMountName().text(), kGrandToken);
    EXPECT_EQ(nameOf(root), "Grand Piano");
    EXPECT_STREQ(root->getTypeName(), "Orvelune Content File");
    FString info;
    ASSERT_TRUE(root->getInfoText(info));
    // Put together from the archive's own archive.xml: FriendlyName, ShortName in brackets, then
    // Manufacturer.
    EXPECT_STREQ(info.text(), "Name: Grand Piano (Grand) Man.: Morvalden");
    EXPECT_FALSE(root->canAcceptDrop(nullptr));

    // Folders first, then the files the registry knows, as archive URLs.
    CmLinkedList children;
    children.setOwnership(CmContainer::kShared);
    root->createChildren(children);
    const std::vector<std::string> names = nodeNames(children);
    // Guards the access to items 0 and 1 below. Further entries are allowed, as only the folder
    // and Bright.fxp are looked at.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names.front(), "Samples");
    auto* samples = cmCast<ArchiveFolder>(static_cast<CmObject*>(children.at(0)));
    ASSERT_NE(samples, nullptr);
    // The subfolder reads from the archive its root has mounted and does not open one of its own.
    EXPECT_EQ(samples->getArchive(), root->getArchive());
    FPath* program = static_cast<BrowserNode*>(children.at(1))->getPath();
    ASSERT_NE(program, nullptr);
    FTypes::String url;
    program->getFullPath(url);
    EXPECT_EQ(std::string(url.text()), std::string("archive://") + kGrandToken + "/Bright.fxp");
    CmLinkedList inner;
    inner.setOwnership(CmContainer::kShared);
    samples->createChildren(inner);
    ASSERT_EQ(inner.getCount(), 1);
    static_cast<BrowserNode*>(inner.at(0))->getPath()->getFullPath(url);
    // Inside a subfolder the URL keeps the mount name and adds the folder: the token, then
    // Samples, then the file.
    EXPECT_EQ(std::string(url.text()), std::string("archive://") + kGrandToken + "/Samples/tone.wav");

    // A file that is no archive stays unmounted, named with " (!)", empty.
    NodeRef<ArchiveRoot> bad = NodeRef<ArchiveRoot>::adopt(new ArchiveRoot(&tree, pathOf(broken)));
    EXPECT_TRUE(bad->getMountName().isEmpty());
    EXPECT_EQ(nameOf(bad.get()), "Broken.zov (!)");
    EXPECT_EQ(bad->getArchive(), nullptr);
    CmLinkedList none;
    none.setOwnership(CmContainer::kShared);
    bad->createChildren(none);
    EXPECT_EQ(none.getCount(), 0);
    // Unmounting a node that was never mounted counts as success.
    EXPECT_TRUE(bad->unmount());
}

// Sends notices by hand and counts the refreshes in tree.changed. The answer of handleMessage
// cannot serve for that: it is 1 for an ignored notice too.
TEST_F(ArchiveNodesTest, ChangeNoticesRefreshOnlyForTheOwnMountAndNotWhileMounting)
{
    RecordingRoot tree;
    // The constructor mounts the archive already, and without reporting a change, so the count
    // starts at 0.
    NodeRef<ArchiveRoot> root = NodeRef<ArchiveRoot>::adopt(new ArchiveRoot(&tree, pathOf(buildGrand(false))));
    ASSERT_FALSE(root->getMountName().isEmpty());

    EXPECT_EQ(sendArchiveChange(*root, "FFFF0000FFFF0000FFFF0000FFFF0000"), 1);
    // An empty token names no mount and must not pass for this one.
    EXPECT_EQ(sendArchiveChange(*root, ""), 1);
    EXPECT_TRUE(tree.changed.empty());
    EXPECT_EQ(sendArchiveChange(*root, kGrandToken), 1);
    EXPECT_EQ(tree.changed.size(), 1u);

    // Unmounting and mounting again through the menu tags: the file
    // system's own notices arrive while the node is busy and are ignored,
    // so each refreshes once.
    EXPECT_EQ(sendArchiveMenu(*root, ArchiveRoot::kUnmountTag), 1);
    EXPECT_TRUE(root->getMountName().isEmpty());
    // The name from the description survives the unmounting and only gains the mark; a file that
    // never mounted shows its file name instead.
    EXPECT_EQ(nameOf(root.get()), "Grand Piano (!)");
    EXPECT_EQ(tree.changed.size(), 2u);
    EXPECT_EQ(sendArchiveMenu(*root, ArchiveRoot::kMountTag), 1);
    EXPECT_STREQ(root->getMountName().text(), kGrandToken);
    EXPECT_EQ(nameOf(root.get()), "Grand Piano");
    // One refresh from the notice sent by hand, one from unmounting and one from mounting make
    // three. If the file system's own notices counted as well, there would be more.
    EXPECT_EQ(tree.changed.size(), 3u);
    EXPECT_FALSE(root->isMountBusy());
}

// Runs the import once without and once with a bank in the archive, next to a second node that the
// import has no use for.
TEST_F(ArchiveNodesTest, ImportLoadsTheTopLevelBankAndPassesTheRestOn)
{
    BankRecordingSampler sampler;
    ImportOptions options(&sampler);
    RecordingRoot tree;
    // A root with no file behind it. It stands for the other items of a drop, which the import
    // must hand on untouched.
    NodeRef<ArchiveRoot> stranger = NodeRef<ArchiveRoot>::adopt(new ArchiveRoot(&tree, nullptr));
    for (bool withBank : {false, true})
    {
        SCOPED_TRACE(withBank);
        NodeRef<ArchiveRoot> root = NodeRef<ArchiveRoot>::adopt(new ArchiveRoot(&tree, pathOf(buildGrand(withBank))));
        CmRef<IImportItem> item = cmQuery<IImportItem>(root);
        ASSERT_NE(item.get(), nullptr);
        CmLinkedList remaining;
        remaining.add(root.get());
        remaining.add(stranger.get());
        CmLinkedList passedOn;
        // The answer tells whether a bank was found. In both passes the root takes itself off the
        // list and the stranger alone is passed on, so the order of the two does not decide the
        // outcome.
        EXPECT_EQ(item->importItems(remaining, passedOn, options), withBank);
        item = nullptr;
        ASSERT_EQ(passedOn.getCount(), 1);
        EXPECT_EQ(passedOn.at(0), static_cast<CmObject*>(stranger.get()));
        // The sampler is shared by both passes and never cleared. The first adds nothing, so after
        // the second the list holds exactly one URL.
        EXPECT_EQ(sampler.banks, withBank
                                     ? std::vector<std::string>{std::string("archive://") + kGrandToken + "/all.fxb"}
                                     : std::vector<std::string>{});
        // The next pass builds Grand.zov again under the same name and GUID, so this mount has to
        // go first.
        EXPECT_TRUE(root->unmount());
    }
    void* face = nullptr;
    // Only the answer matters; the reference that comes with it is released on the next line.
    ASSERT_EQ(stranger->queryInterface(IProgramItem::iid, &face), kResultOk);
    static_cast<IProgramItem*>(face)->release();
    // Answers true although there is no archive to look into.
    EXPECT_TRUE(stranger->hasCategory(3, 1));
}

// Takes one list node from its default state through switching categories off to the removal of an
// archive. The tree, the file system and the cache are each asked whether they noticed.
TEST_F(ArchiveNodesTest, TheListShowsMountedArchivesWhenCategoriesAreOffAndRemovesThem)
{
    const std::string grand = buildGrand(false);
    const std::string upright =
        buildArchive("Upright.zov", {{"archive.xml", describedXml(kUprightGuid, "Upright Piano", "Upright")}});
    const std::string broken = scratch.at("Broken.zov");
    std::ofstream(broken, std::ios::binary) << "not an archive";
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    // All three files go into the cache, the broken one too, so the listing has to leave that one
    // out by itself. The inner references end with the statement, after which the description and
    // the cache hold what they need.
    for (const std::string& file : {grand, upright, broken})
        cache->add(CmRef<ArchiveInfo>::adopt(new ArchiveInfo(CmRef<FNPath>::adopt(pathOf(file)).get())).get());
    // Clears a setting left by an earlier run, so that the node starts from its default,
    // categories shown.
    FDefaultPool::get()->removeGroup("archivesTest", 0);
    RecordingRoot tree;
    NodeRef<ArchiveListNode> list = NodeRef<ArchiveListNode>::adopt(new ArchiveListNode(&tree, "archivesTest"));
    EXPECT_EQ(nameOf(list.get()), "Orvelune Content");
    EXPECT_TRUE(list->isShowingCategories());
    CmLinkedList children;
    children.setOwnership(CmContainer::kShared);
    list->createChildren(children);
    // The archives are in the cache already, yet none appears while categories are shown.
    EXPECT_EQ(children.getCount(), 0);

    bool answer = false;
    EXPECT_EQ(archiveMenuEntries(*list, false),
              (std::vector<std::string>{"Locate Orvelune Content... 100", "Show Categories 101+", "~-~ 0"}));
    EXPECT_EQ(archiveMenuEntries(*list, true, &answer),
              (std::vector<std::string>{"About Orvelune Content... 102", "~-~ 0"}));
    EXPECT_TRUE(answer);

    // "Show Categories" was checked: choosing it turns it off.
    CmRef<UCommandMenuItem> checked =
        CmRef<UCommandMenuItem>::adopt(new UCommandMenuItem("Show Categories", ArchiveListNode::kShowCategoriesTag));
    // The item carries the state from before the choice, which is why it is sent along with the
    // tag.
    checked->setFlag(UMenuItem::kChecked, true);
    EXPECT_EQ(sendArchiveMenu(*list, ArchiveListNode::kShowCategoriesTag, checked.get()), 1);
    EXPECT_FALSE(list->isShowingCategories());
    EXPECT_EQ(tree.changed.size(), 1u);
    list->createChildren(children);
    // Broken.zov is missing here. The casts below rely on this order: Grand at 0, Upright at 1.
    EXPECT_EQ(nodeNames(children), (std::vector<std::string>{"Grand Piano", "Upright Piano"}));

    auto* grandRoot = static_cast<ArchiveRoot*>(children.at(0));
    EXPECT_EQ(archiveMenuEntries(*grandRoot, false),
              (std::vector<std::string>{"Remove from Orvelune Content 103", "~-~ 0"}));
    EXPECT_EQ(archiveMenuEntries(*grandRoot, true, &answer),
              (std::vector<std::string>{"About Grand Piano 100", "~-~ 0"}));

    // Removing the upright unmounts it and forgets it, once the posted
    // message is delivered, even when the tree let go of the node first.
    auto* removed = static_cast<ArchiveRoot*>(children.at(1));
    // The removal is only posted at this point, so the node is still mounted and its mount name
    // can be read on the next line.
    EXPECT_EQ(sendArchiveMenu(*removed, ArchiveRoot::kRemoveTag), 1);
    // Copied before removeAll, which may free the node and its string.
    const std::string token = removed->getMountName().text();
    children.removeAll();
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(fileSystem->findMount(token.c_str()), nullptr);
    EXPECT_EQ(cache->findByPath(*CmRef<FNPath>::adopt(pathOf(upright))), nullptr);
    EXPECT_NE(cache->findByPath(*CmRef<FNPath>::adopt(pathOf(grand))), nullptr);
    // One change from switching categories off and one from the removal.
    EXPECT_EQ(tree.changed.size(), 2u);

    // The setting outlives the node.
    list = NodeRef<ArchiveListNode>();
    // Starts at a value the setting never takes, so the 0 below must have come from the pool.
    int32_t stored = -1;
    EXPECT_TRUE(FDefaultPool::get()->getInt("archivesTest", ArchiveListNode::kShowCategoriesKey, &stored));
    EXPECT_EQ(stored, 0);
    FDefaultPool::get()->removeGroup("archivesTest", 0);
}

TEST_F(ArchiveNodesTest, ArchivesTheInstallerRecordedAppearUnderOrveluneContent)
{
    // The installer copies the "Content" folder of the volume that holds its
    // bundle: a copy of the bundle on a volume of its own, a scratch folder
    // mounted on itself in a mount namespace.
    const std::string bundle = builtContentCopier();
    // A missing bundle is a fault of the build and fails the test, while a system without private
    // mounts only skips it.
    ASSERT_FALSE(bundle.empty()) << "contentcopier is built with the tests";
    if (!canMountPrivately())
        GTEST_SKIP() << "no private mount namespace here to give the installer a volume";
    const fs::path volume = scratch.path() / "Volume";
    fs::create_directories(volume / "Content");
    fs::copy(bundle, volume / "ContentCopier.app", fs::copy_options::recursive);
    // Moved and not copied, so the Grand.zov found later under Installed can only come from the
    // installer. Both folders lie in scratch, which keeps the rename within one file system.
    fs::rename(buildGrand(false), volume / "Content" / "Grand.zov");
    // A file that is no archive is recorded too, and never listed.
    std::ofstream(volume / "Content" / "notes.txt") << "hello";
    const fs::path installed = scratch.path() / "Installed";
    fs::create_directories(installed);
    ASSERT_EQ(
        runInstaller(volume, (volume / "ContentCopier.app/Contents/Linux/contentcopier").string(), installed.string()),
        0);
    ASSERT_TRUE(fs::exists(installed / "Grand.zov"));

    // Set before the cache is fetched. This case adds nothing to the cache itself, so whatever is
    // listed below comes from the installer's records. TearDown clears the name again.
    ArchiveInfoCache::setContentName("Orvelune Content");
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(true));
    // Stored before the node is made, so that it starts with categories off and lists archives
    // directly.
    FDefaultPool::get()->setInt("archivesTest", ArchiveListNode::kShowCategoriesKey, 0);
    RecordingRoot tree;
    NodeRef<ArchiveListNode> list = NodeRef<ArchiveListNode>::adopt(new ArchiveListNode(&tree, "archivesTest"));
    CmLinkedList children;
    children.setOwnership(CmContainer::kShared);
    list->createChildren(children);
    EXPECT_EQ(nodeNames(children), std::vector<std::string>{"Grand Piano"});
    // The nodes go before the settings group, so nothing they might still store is left for other
    // tests.
    children.removeAll();
    list = NodeRef<ArchiveListNode>();
    FDefaultPool::get()->removeGroup("archivesTest", 0);
}

// Tries the file chooser and then the folder chooser, each with a scripted choice and with a
// cancelled one, and judges by the mounts in the file system.
TEST_F(ArchiveNodesTest, LocatingContentMountsTheChosenFilesOrTheContentFilesOfAFolder)
{
    startuptables::acquireFileSelector();
    filedialogtest::ScriptedDialogs user;
    const std::string grand = buildGrand(false);
    std::ofstream(scratch.at("notes.txt")) << "hello";
    const std::string upright =
        buildArchive("Upright.zov", {{"archive.xml", describedXml(kUprightGuid, "Upright Piano", "Upright")}});
    // No step is scripted yet, so the selector counts as cancelled and nothing is mounted.
    EXPECT_FALSE(locateContentFiles());
    EXPECT_EQ(fileSystem->findMount(kGrandToken), nullptr);
    user.steps = {filedialogtest::ScriptedDialogs::choose({grand})};
    EXPECT_TRUE(locateContentFiles());
    EXPECT_NE(fileSystem->findMount(kGrandToken), nullptr);
    // Index 1, because the cancelled call above was recorded as the first selector.
    EXPECT_EQ(user.seen.at(1).options.message, "Locate Orvelune Content...");

    // A folder: true only when a content file in it was registered.
    const std::string empty = scratch.at("Empty");
    fs::create_directories(empty);
    std::ofstream(empty + "/notes.txt") << "hello";
    user.steps = {filedialogtest::ScriptedDialogs::choose({empty})};
    EXPECT_FALSE(locateContentFolder());
    // The one scripted step is used up, so this second call is cancelled.
    EXPECT_FALSE(locateContentFolder()) << "cancelled";
    user.steps = {filedialogtest::ScriptedDialogs::choose({scratch.path().string()})};
    // kUprightGuid without braces and dashes. Upright is not mounted yet, whereas Grand is since
    // the first choice, so the folder has one new archive to offer besides notes.txt.
    EXPECT_EQ(fileSystem->findMount("11112222333344445555666677778888"), nullptr);
    EXPECT_TRUE(locateContentFolder());
    EXPECT_NE(fileSystem->findMount("11112222333344445555666677778888"), nullptr);
    // The text files beside them were not tried.
    EXPECT_EQ(fileSystem->getFailedMounts().getCount(), 0);
    startuptables::releaseFileSelector();
    // Folder choices made here must not steer the selectors of later tests.
    FDefaultPool::get()->removeGroup("Default Paths", 0);
}
