// The import browser's browse trees and its root: the roots each tree
// builds (home folder, volumes, content list, disc nodes), keeping and
// restoring a tree's entries and view state across a switch, the saved
// state, and volume events for trees that are not shown. The home folder
// and the volumes are folders of a scratch folder named by $HOME and a
// mount table of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gfolderview.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/archives/archivelistnode.h"
#include "browser/importbrowser/browsetree.h"
#include "browser/importbrowser/importnodefilter.h"
#include "browser/importbrowser/rootimportnode.h"
#include "browser/nodes/drivenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/noderef.h"
#include "browser/tests/archives/archivetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "browser/window/browsercontroller.h"
#include "browser/window/browserinformer.h"
#include "gui/scroll/uscrollview.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/windows/udocwindow.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/files/platformvolumes.h"
#include "platform/windows/platformscreens.h"

namespace
{

namespace fs = std::filesystem;
using archivetest::ArchiveFixture;
using browsertest::nameOf;

// Runs several browse trees against one shared GTree, which shows the entries of one tree at a
// time. The fixture builds the folders, the mount table, the controller and the import root, in
// that order. Its show() and leave() then move entries between the shared tree and a BrowseTree,
// and settle() delivers the notifications that the steps leave pending. VolumeRelay hands volume
// messages to trees that are not on show, and the tests read the result from the entries these
// trees keep. The constant is both the controller's name and the start of the settings group
// names.
constexpr const char* kBrowseTreeController = "browseTreeTest";

// BrowseTree objects are locals of the tests, so they are destroyed before TearDown runs, and
// their kept entries are let go while the controller and the import root still live.
class BrowseTreeTest : public ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        ASSERT_NE(FNFileSystem::getNative(), nullptr);
        startuptables::runInitializer("FolderNode");
        // Forty folders give the expanded home folder many more rows than the 200 pixel high tree
        // view can show, so that the view has room to scroll down ten steps.
        for (int32_t i = 0; i < 40; ++i)
            fs::create_directories(scratch.at("home/Folder" + std::to_string(100 + i)));
        // VolC gets a folder but no line in the mount table below, so it is not among the volumes
        // at the start and can serve later as an extra root and as a newly mounted drive.
        for (const char* folder :
             {"home/Kits/Deep", "home/Kits/Snares", "VolA/Samples", "VolB/Samples", "VolC", "sys/block"})
            fs::create_directories(scratch.at(folder));
        // The lines follow the Linux mount table: device, mount point, type, options and two
        // numbers. The proc line is there to be passed over, as kFileRoots has no entry for it.
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before its path is handed on.
        std::ofstream(scratch.at("mounts")) << "/dev/sdy1 " << scratch.at("VolA") << " ext4 rw 0 0\n"
                                            << "proc /proc proc rw 0 0\n"
                                            << "/dev/sdy2 " << scratch.at("VolB") << " ext4 rw 0 0\n";
        PlatformVolumes::setMountTableOverride(scratch.at("mounts").c_str());
        PlatformVolumes::setSysRootOverride(scratch.at("sys").c_str());

        controller = new BrowserController(new ImportNodeFilter, kBrowseTreeController);
        // The hold adopts the first reference, so the plain controller pointer stays valid until
        // TearDown resets the hold.
        controllerHold = CmRef<CmObject>::adopt(controller);
        root = NodeRef<RootImportNode>::adopt(new RootImportNode(controller));
        controller->setRoot(root.get());
        // The tree is borrowed from the controller's informer. The fixture takes no reference and
        // must not use it once the controller is gone.
        tree = controller->getInformer()->getTree();
        ASSERT_NE(tree, nullptr);
    }
    void TearDown() override
    {
        // The window goes first because its views work on the controller's informer. Tests that
        // never call openViews() have neither window nor shell, hence the check here, while
        // deleting a null shell does nothing.
        if (window)
            window->dispose();
        window = nullptr;
        controllerHold.reset();
        root = NodeRef<RootImportNode>();
        delete shell;
        PlatformVolumes::setMountTableOverride(nullptr);
        PlatformVolumes::setSysRootOverride(nullptr);
        // Removes the groups "browseTreeTest 0" to "browseTreeTest 6", which covers the indices 0
        // to 5 used by the tests. State saved by one test would otherwise be found by the next one
        // that loads the same index.
        for (int32_t index = 0; index <= 6; ++index)
            FDefaultPool::get()->removeGroup((std::string(kBrowseTreeController) + " " + std::to_string(index)).c_str(),
                                             0);
        ArchiveFixture::TearDown();
    }

    // The import browser's views in a shown window: a tree view scrolled in
    // steps of 16 pixels and a folder view beside it.
    void openViews()
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        shell = new UController;
        window = new UDocWindow(FTypes::Rect(100, 100, 500, 300), 0, "Import");
        window->show();
        window->setDeferDrawing(false);
        treeView = new GTreeView(FTypes::Rect(0, 0, 200, 200), controller->getInformer(),
                                 BrowserController::kTreeViewerOptions, 0x3, 16);
        treeView->setUnits(-1, BrowserController::kScrollStep);
        window->addChild(treeView);
        // The folder view is built on the tree view, so the tree view has to exist first. The
        // fixture keeps plain pointers to both and disposes of the window alone.
        folderView = GFolderView::GFolderViewOnView(FTypes::Rect(200, 0, 400, 200), treeView, 0x3, 16);
        window->addChild(folderView);
        ASSERT_NE(treeView->getTreeViewer(), nullptr);
        ASSERT_NE(folderView->getFolderViewer(), nullptr);
    }
    static void settle()
    {
        // Change notifications go out before posted messages, so a message that is posted while
        // they are delivered can still be dispatched in the same call. Either service may be
        // absent, in which case its step is skipped.
        if (FDependencies* dependencies = FDependencies::getInstance())
            dependencies->deliverDeferred(nullptr);
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->dispatchPosted();
    }

    // Shows the browse tree: its kept entries, or its roots built afresh.
    void show(BrowseTree& browseTree)
    {
        // The entries of the tree shown before must be out of the shared tree first. The import
        // root is then pointed at the new browse tree before its entries are restored and the root
        // is expanded, since the root lists whatever tree is set on it. A test calls leave()
        // before it shows another tree, or the old entries are lost.
        tree->getRoot()->discardChildren();
        root->setBrowseTree(&browseTree);
        browseTree.restoreRootEntries(tree->getRoot());
        tree->setExpanded(tree->getRoot(), true);
        tree->changed(1);
        settle();
    }
    // Leaves the shown browse tree, which keeps its entries and, with
    // views, their state.
    void leave(BrowseTree& browseTree)
    {
        // Saving and capturing have to come before discardChildren(), because the view state is
        // described by entries that are still in the shared tree. Without views the state is left
        // as it was and the entries alone are kept.
        browseTree.saveRootEntries(tree->getRoot());
        if (treeView)
            browseTree.captureViewState(tree, treeView->getTreeViewer(), folderView->getFolderViewer());
        tree->getRoot()->discardChildren();
    }
    // Finds the first child with the shown name, or null. It loads the children of the parent
    // first, so a lookup also changes the state of an entry that was not loaded yet.
    GTreeEntry* child(GTreeEntry* parent, const std::string& name)
    {
        tree->loadChildren(parent);
        for (int32_t i = 0; i < parent->countChildren(); ++i)
            if (name == tree->getEntryName(parent->childAt(i)))
                return parent->childAt(i);
        return nullptr;
    }
    // The cast is unchecked, so the container must hold tree entries and nothing else.
    std::vector<std::string> entryNames(const CmContainer& entries)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < entries.getCount(); ++i)
            names.push_back(tree->getEntryName(static_cast<GTreeEntry*>(entries.at(i))));
        return names;
    }
    // Unlike child(), this loads nothing: it reports the root's entries as they are at the moment.
    std::vector<std::string> rootNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < tree->getRoot()->countChildren(); ++i)
            names.push_back(tree->getEntryName(tree->getRoot()->childAt(i)));
        return names;
    }
    // The names of the roots the browse tree builds (released afterwards, as
    // the tree's entries release them).
    std::vector<std::string> builtRoots(BrowseTree& browseTree)
    {
        CmLinkedList children;
        browseTree.buildRootChildren(children, root.get());
        // The names are collected before the loop below, as releasing a node may destroy it.
        std::vector<std::string> names = browsertest::nodeNames(children);
        for (int32_t i = 0; i < children.getCount(); ++i)
        {
            auto* node = static_cast<BrowserNode*>(children.at(i));
            EXPECT_EQ(node->getParent(), root.get()) << nameOf(node);
            // As the tree's entries let their nodes go.
            node->release();
        }
        return names;
    }
    // The caller receives a new path with its first reference, and either adopts it or passes it
    // on to a node.
    FNPath* volumePath(const char* name)
    {
        return new FNPath(FNPath::FNPathFromNative(scratch.at(name).c_str(), FPath::kFolder));
    }
    // The trees of the import browser as it makes them.
    static void makeContentTree(BrowseTree& browseTree)
    {
        // After reset() neither drives nor the content list are shown, so switching the list back
        // on leaves it as the sole root.
        browseTree.reset();
        browseTree.setShowArchiveList(true);
    }

    // HOME is set while the fixture is constructed, thus before SetUp() builds anything that looks
    // for the home folder. The scratch folder comes from the base class and therefore exists
    // already.
    orvtest::ScopedEnv home{"HOME", scratch.at("home").c_str()};
    texttest::FixedMeasurer measurer{10, 16};
    PlatformScreens::Scope screens;
    BrowserController* controller = nullptr;
    CmRef<CmObject> controllerHold;
    NodeRef<RootImportNode> root;
    GTree* tree = nullptr;
    UController* shell = nullptr;
    UDocWindow* window = nullptr;
    GTreeView* treeView = nullptr;
    GFolderView* folderView = nullptr;
};

// Listens to the native file system while it lives and hands its volume
// messages to browse trees.
class VolumeRelay final : public CmObject
{
public:
    // The trees are borrowed and must outlive the relay. The test declares the relay after them,
    // so it is destroyed first and stops listening before they go.
    VolumeRelay(BrowserController* controller, std::vector<BrowseTree*> trees)
        : controller(controller), trees(std::move(trees))
    {
        FNFileSystem::getNative()->addListener(this);
    }
    ~VolumeRelay() override { FNFileSystem::getNative()->removeListener(this); }
    VolumeRelay(const VolumeRelay&) = delete;
    VolumeRelay& operator=(const VolumeRelay&) = delete;

    // The message name is the event and "kRootPath" carries the volume. Where the message holds no
    // path, the cast gives null and the trees get the event without one.
    int32_t handleMessage(FMessage* message) override
    {
        ++received;
        relay(message->getName(), cmCast<FPath>(message->getObject("kRootPath")));
        return 1;
    }
    // Called directly for events that the file system does not broadcast. Such calls do not raise
    // the received counter.
    void relay(const char* event, FPath* path)
    {
        for (BrowseTree* browseTree : trees)
            browseTree->handleVolumeEvent(event, path, controller);
    }

    BrowserController* controller;
    std::vector<BrowseTree*> trees;
    int32_t received = 0;
};

// The order matters, as the tests compare whole lists: the home folder, the mounted volumes, then
// the content list.
const std::vector<std::string> kFileRoots = {"home", "VolA", "VolB", "Orvelune Content"};

// Checks which roots a tree offers with its initial settings, as a content tree and with extra
// roots, and then what reset() clears. VolC is not in the mount table, so when it appears it can
// come from the extra roots alone.
TEST_F(BrowseTreeTest, EachKindOfTreeBuildsItsRoots)
{
    BrowseTree files(1, kBrowseTreeController, nullptr);
    EXPECT_STREQ(files.getGroupName().text(), "browseTreeTest 1");
    EXPECT_FALSE(files.areRootsBuilt());
    EXPECT_EQ(builtRoots(files), kFileRoots);
    EXPECT_TRUE(files.areRootsBuilt());

    BrowseTree content(4, kBrowseTreeController, nullptr);
    makeContentTree(content);
    EXPECT_EQ(builtRoots(content), std::vector<std::string>{"Orvelune Content"});

    // The disc tree shows its extra roots only; the tree's entries take
    // counts of their own, the list keeps its nodes.
    BrowseTree disc(0, kBrowseTreeController, nullptr);
    disc.reset();
    auto* track = new FolderNode(root.get(), volumePath("VolC"));
    disc.addExtraRoot(track);
    EXPECT_EQ(builtRoots(disc), std::vector<std::string>{"VolC"});
    EXPECT_EQ(disc.getExtraRoots().size(), 1u);
    // builtRoots() has just released the nodes it was given. Finding the same node here shows that
    // this used up the references made for the entries and not the one the list holds.
    EXPECT_EQ(disc.getExtraRoots().at(0).get(), track);
    EXPECT_EQ(nameOf(track), "VolC") << "the list keeps its node";
    // A file browser with extra roots shows them instead of the drives.
    files.addExtraRoot(new FolderNode(root.get(), volumePath("VolC")));
    EXPECT_EQ(builtRoots(files), (std::vector<std::string>{"VolC", "Orvelune Content"}));

    // Reset keeps the view state and title, drops roots and path.
    files.setTitle("File Browser 1");
    files.setPath("IMPORT\\home");
    files.setFolderEntry("Kits");
    files.setTreeScroll(3, 4);
    files.setSorted(false);
    files.reset();
    EXPECT_EQ(files.getExtraRoots().size(), 0u);
    EXPECT_TRUE(files.getPath().isEmpty());
    // The combined condition is false only if all three flags are off.
    EXPECT_FALSE(files.showsDrives() || files.showsArchiveList() || files.areRootsBuilt());
    EXPECT_STREQ(files.getTitle().text(), "File Browser 1");
    EXPECT_STREQ(files.getFolderEntry().text(), "Kits");
    EXPECT_EQ(files.getTreeScrollY(), 4);
    EXPECT_FALSE(files.isSorted());
}

TEST_F(BrowseTreeTest, TheImportRootShowsTheCurrentTreeAndRefreshesThroughTheController)
{
    EXPECT_STREQ(root->getName().text(), "IMPORT");
    EXPECT_EQ(root->getObject("ImportController"), static_cast<CmObject*>(controller));
    EXPECT_EQ(root->getOwner(), controller->getImportHost());
    EXPECT_EQ(root->getBrowseTree(), nullptr);
    // No browse tree is set on the import root yet, so expanding it must yield no entries.
    tree->setExpanded(tree->getRoot(), true);
    EXPECT_TRUE(rootNames().empty());

    BrowseTree files(1, kBrowseTreeController, nullptr);
    show(files);
    EXPECT_EQ(rootNames(), kFileRoots);
    EXPECT_TRUE(files.areRootsBuilt());

    // A changed node's entry lists its folder again.
    GTreeEntry* homeEntry = child(tree->getRoot(), "home");
    ASSERT_NE(homeEntry, nullptr);
    tree->setExpanded(homeEntry, true);
    // This lookup also leaves the home entry loaded without the new folder. The folder created
    // next can then be found only if nodeChanged() makes the entry list its contents again.
    EXPECT_EQ(child(homeEntry, "Added"), nullptr);
    fs::create_directories(scratch.at("home/Added"));
    root->nodeChanged(cmCast<BrowserNode>(homeEntry->getDataObject()));
    EXPECT_NE(child(homeEntry, "Added"), nullptr);

    auto copy = NodeRef<CmObject>::adopt(root->clone());
    auto* copied = cmCast<RootImportNode>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getController(), controller);
    EXPECT_EQ(copied->getObject("ImportController"), static_cast<CmObject*>(controller));
}

// Gives the first tree a selection and a scroll position, switches to a second tree and disturbs
// both, then switches back. Comparing entry pointers, and not just names, shows that the kept
// entries themselves return.
TEST_F(BrowseTreeTest, SwitchingAwayAndBackRestoresEntriesSelectionAndScrolling)
{
    openViews();
    GTreeViewer* treeViewer = treeView->getTreeViewer();
    GFolderViewer* folderViewer = folderView->getFolderViewer();
    BrowseTree one(1, kBrowseTreeController, nullptr);
    BrowseTree two(2, kBrowseTreeController, nullptr);
    show(one);
    GTreeEntry* homeEntry = child(tree->getRoot(), "home");
    ASSERT_NE(homeEntry, nullptr);
    tree->setExpanded(homeEntry, true);
    GTreeEntry* kits = child(homeEntry, "Kits");
    ASSERT_NE(kits, nullptr);
    tree->loadChildren(kits);
    tree->changed(1);
    settle();
    treeViewer->selectEntry(kits, false, false);
    // Delivering the selection first lets the folder view follow it to Kits, where Snares is
    // selected below. It also keeps its notifications from arriving after the scroll position has
    // been set.
    settle();
    treeView->setVerticalPosition(10);
    settle();
    GTreeEntry* snares = child(kits, "Snares");
    ASSERT_NE(snares, nullptr);
    folderViewer->selectEntry(snares, false, false);
    ASSERT_EQ(treeViewer->getFocusEntry(), kits);
    ASSERT_EQ(folderViewer->getFocusEntry(), snares);

    leave(one);
    EXPECT_STREQ(one.getPath().text(), "IMPORT\\home\\Kits");
    // The browse tree stores pixels while the view counts steps: position 10 times 16 pixels gives
    // 160, and restoring leads back to position 10.
    EXPECT_EQ(one.getTreeScrollY(), 160);
    EXPECT_STREQ(one.getFolderEntry().text(), "Snares");
    EXPECT_EQ(entryNames(one.getKeptEntries()), kFileRoots);

    show(two);
    EXPECT_EQ(rootNames(), kFileRoots);
    // The second tree has entries of its own for the same folders. The first tree still keeps
    // homeEntry alive, so its address cannot have been reused and the comparison is meaningful.
    EXPECT_NE(tree->getRoot()->firstChild(), homeEntry);
    // Another selection and position 0 replace the first tree's state in the viewers, so what is
    // found after switching back must have been restored.
    treeViewer->selectEntry(child(tree->getRoot(), "VolA"), false, false);
    treeView->setVerticalPosition(0);
    settle();

    leave(two);
    show(one);
    // show() brings back the entries only. The view state follows as a second step because the
    // saved path is looked up among the entries that are now in the tree.
    one.restoreViewState(tree, treeViewer, folderViewer);
    settle();
    // The same entries, still expanded: nothing was listed anew.
    EXPECT_EQ(tree->getRoot()->firstChild(), homeEntry);
    EXPECT_TRUE(homeEntry->hasFlag(GTreeEntry::kExpanded));
    EXPECT_EQ(child(homeEntry, "Kits"), kits);
    EXPECT_EQ(treeViewer->getFocusEntry(), kits);
    EXPECT_EQ(treeView->getVerticalPosition(), 10);
    EXPECT_EQ(folderViewer->getFocusEntry(), snares);
    EXPECT_FALSE(window->isDrawingDeferred());
    // Both trees hold their kept entries as long as they live.
    EXPECT_EQ(two.getKeptEntries().getCount(), int32_t(kFileRoots.size()));
}

TEST_F(BrowseTreeTest, APathThatLeadsNowhereLeavesTheViewersAlone)
{
    openViews();
    GTreeViewer* treeViewer = treeView->getTreeViewer();
    BrowseTree one(1, kBrowseTreeController, nullptr);
    show(one);
    GTreeEntry* homeEntry = child(tree->getRoot(), "home");
    ASSERT_NE(homeEntry, nullptr);
    tree->setExpanded(homeEntry, true);
    tree->changed(1);
    settle();
    // The paths fail in different places: at the last folder, at the first entry below the root,
    // at the root's own name, and by being empty. The scroll offset of 160 is set each time, so a
    // view that scrolled despite the failed lookup would not stay at position 0.
    for (const char* path : {"IMPORT\\home\\Gone", "IMPORT\\Nowhere", "Elsewhere\\home", ""})
    {
        SCOPED_TRACE(path);
        one.setPath(path);
        one.setTreeScroll(0, 160);
        one.restoreViewState(tree, treeViewer, folderView->getFolderViewer());
        EXPECT_EQ(treeViewer->getFocusEntry(), nullptr);
        EXPECT_EQ(treeView->getVerticalPosition(), 0);
    }
    // Without a tree viewer nothing is selected either.
    one.setPath("IMPORT\\home");
    one.restoreViewState(tree, nullptr, folderView->getFolderViewer());
    EXPECT_EQ(treeViewer->getFocusEntry(), nullptr);
}

// Saves one tree and loads another with the same index, since the index picks the settings group.
// The four scroll values differ from each other, so offsets that were swapped between axes or
// views would show up.
TEST_F(BrowseTreeTest, StateIsSavedInTheTreesGroup)
{
    BrowseTree saved(3, kBrowseTreeController, nullptr);
    saved.setPath("IMPORT\\home\\Kits");
    saved.setFolderEntry("Snares");
    saved.setTreeScroll(5, 160);
    saved.setFolderScroll(7, 32);
    saved.setSorted(false);
    saved.saveState();
    FDefaults* group = FDefaultPool::get()->getGroup("browseTreeTest 3", 0, false);
    ASSERT_NE(group, nullptr);
    EXPECT_STREQ(group->getString("browsePath"), "IMPORT\\home\\Kits");
    EXPECT_EQ(group->getInt("treeScrollV"), 160);
    EXPECT_EQ(group->getInt("isSorted"), 0);

    BrowseTree loaded(3, kBrowseTreeController, "start");
    loaded.loadState();
    EXPECT_STREQ(loaded.getPath().text(), "IMPORT\\home\\Kits");
    EXPECT_STREQ(loaded.getFolderEntry().text(), "Snares");
    EXPECT_EQ(loaded.getTreeScrollX(), 5);
    EXPECT_EQ(loaded.getTreeScrollY(), 160);
    EXPECT_EQ(loaded.getFolderScrollX(), 7);
    EXPECT_EQ(loaded.getFolderScrollY(), 32);
    EXPECT_FALSE(loaded.isSorted());

    // A tree without saved state: empty texts, no scrolling, sorted.
    BrowseTree fresh(5, kBrowseTreeController, "start");
    // Values other than the defaults are set first, so loadState() has to overwrite them and
    // cannot pass by leaving the tree alone.
    fresh.setSorted(false);
    fresh.setTreeScroll(9, 9);
    fresh.loadState();
    EXPECT_TRUE(fresh.getPath().isEmpty());
    EXPECT_TRUE(fresh.getFolderEntry().isEmpty());
    EXPECT_EQ(fresh.getTreeScrollY(), 0);
    EXPECT_TRUE(fresh.isSorted());
    // A stored number counts as sorted when it is above zero: 2 gives true, and -1 then turns the
    // same tree back to false.
    for (int32_t value : {2, -1})
    {
        FDefaultPool::get()->setInt("browseTreeTest 5", "isSorted", value);
        fresh.loadState();
        EXPECT_EQ(fresh.isSorted(), value > 0) << value;
    }

    auto copy = CmRef<CmObject>::adopt(loaded.clone());
    auto* copied = cmCast<BrowseTree>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_STREQ(copied->getGroupName().text(), "browseTreeTest 3");
    EXPECT_EQ(copied->getTreeScrollY(), 160);
}

// Sends mount and unmount events while no tree is on show and checks the kept entries. The trees
// one and two must follow them, while the disc tree, the content tree and the tree never shown
// must stay as they are.
TEST_F(BrowseTreeTest, HiddenFileBrowsersFollowVolumeEvents)
{
    BrowseTree one(1, kBrowseTreeController, nullptr);
    BrowseTree two(2, kBrowseTreeController, nullptr);
    BrowseTree three(3, kBrowseTreeController, nullptr);
    BrowseTree disc(0, kBrowseTreeController, nullptr);
    disc.reset();
    disc.addExtraRoot(new FolderNode(root.get(), volumePath("VolA")));
    BrowseTree content(4, kBrowseTreeController, nullptr);
    makeContentTree(content);
    // Showing and leaving gives these four trees kept entries to work on. The tree three is left
    // out on purpose, so its roots are never built.
    for (BrowseTree* browseTree : {&one, &two, &disc, &content})
    {
        show(*browseTree);
        leave(*browseTree);
    }
    const std::vector<std::string> discRoots = {"VolA"};
    const std::vector<std::string> contentRoots = {"Orvelune Content"};
    // The file system's volume messages reach the trees through a listener,
    // as the import browser passes them to the trees it does not show; other
    // names go to the trees directly.
    VolumeRelay relay(controller, {&one, &two, &three, &disc, &content});
    // The file system gets a clone of the path, so the caller's reference stays its own. A true
    // result means that the message is on its way and settle() delivers it; otherwise the relay is
    // called directly.
    auto send = [&](const char* event, FPath* path)
    {
        FNFileSystem* fileSystem = FNFileSystem::getNative();
        if (fileSystem->broadcastVolumeChange(event, path ? static_cast<FNPath*>(path->clone()) : nullptr))
            settle();
        else
            relay.relay(event, path);
    };
    auto expectOthersUnchanged = [&]()
    {
        EXPECT_EQ(entryNames(disc.getKeptEntries()), discRoots);
        EXPECT_EQ(entryNames(content.getKeptEntries()), contentRoots);
        // A tree that has not built its roots ignores volumes.
        EXPECT_EQ(three.getKeptEntries().getCount(), 0);
    };

    CmRef<FPath> volA = CmRef<FPath>::adopt(volumePath("VolA"));
    // The disc tree has VolA as an extra root, and its entry must survive this event although the
    // drives of the same folder disappear from one and two.
    send("VolUnmount", volA.get());
    for (BrowseTree* browseTree : {&one, &two})
        EXPECT_EQ(entryNames(browseTree->getKeptEntries()),
                  (std::vector<std::string>{"home", "VolB", "Orvelune Content"}));
    expectOthersUnchanged();

    CmRef<FPath> volC = CmRef<FPath>::adopt(volumePath("VolC"));
    send("VolMount", volC.get());
    // The second event names a volume that has just been added, and VolC must still appear once.
    // The new entry is placed at the end of the kept list, behind the content list, hence index 3
    // below.
    send("Mounted", volC.get());
    for (BrowseTree* browseTree : {&one, &two})
        EXPECT_EQ(entryNames(browseTree->getKeptEntries()),
                  (std::vector<std::string>{"home", "VolB", "Orvelune Content", "VolC"}));
    expectOthersUnchanged();
    auto* made = static_cast<GTreeEntry*>(one.getKeptEntries().at(3));
    EXPECT_TRUE(made->getDataObject()->isClass("DriveNode"));
    EXPECT_EQ(cmCast<BrowserNode>(made->getDataObject())->getParent(), root.get());

    // Shown again, the new drive is there (sorted among the drives of the
    // sorted tree) and lists its folder.
    show(one);
    EXPECT_EQ(rootNames(), (std::vector<std::string>{"home", "VolB", "VolC", "Orvelune Content"}));
    GTreeEntry* volB = child(tree->getRoot(), "VolB");
    ASSERT_NE(volB, nullptr);
    // The lookup loads VolB's children, which gives the later mount event something to clear.
    EXPECT_NE(child(volB, "Samples"), nullptr);
    leave(one);

    // A volume mounted again lists its folders anew when shown.
    CmRef<FPath> volBPath = CmRef<FPath>::adopt(volumePath("VolB"));
    send("VolMount", volBPath.get());
    // The pointer is still valid because the mount event keeps the existing entry and merely
    // empties it, so the count stays at 4.
    EXPECT_FALSE(volB->hasChildren());
    EXPECT_FALSE(volB->hasFlag(GTreeEntry::kLoaded));
    EXPECT_EQ(one.getKeptEntries().getCount(), 4);

    // An unmount without a path drops the first drive whose folder is gone.
    fs::remove_all(scratch.at("VolB"));
    send("VolUnmount", nullptr);
    // The lists differ in order because one was shown and saved again after VolC arrived, which
    // sorted it in among the drives, whereas two still has it at the end.
    EXPECT_EQ(entryNames(one.getKeptEntries()), (std::vector<std::string>{"home", "VolC", "Orvelune Content"}));
    EXPECT_EQ(entryNames(two.getKeptEntries()), (std::vector<std::string>{"home", "Orvelune Content", "VolC"}));
    // The folders of the remaining drives exist, so a second unmount without a path finds nothing
    // to drop.
    send("VolUnmount", nullptr);
    EXPECT_EQ(one.getKeptEntries().getCount(), 3);
    expectOthersUnchanged();
    // Six events were sent and five came through the file system; the "Mounted" event went to the
    // trees directly and was not counted.
    EXPECT_EQ(relay.received, 5);
}

}  // namespace
