/*
 * Holds what one switchable set of top-level entries needs while another set is shown. On leaving,
 * captureViewState and saveRootEntries take the focus, scroll positions and root entries. On
 * return, restoreRootEntries must run before restoreViewState, because the saved path is looked up
 * among the attached entries. saveState and loadState move the view state to and from the
 * defaults, while handleVolumeEvent keeps the stored entries in step with mounted volumes.
 * Reference counts tie this together: the kept list and the shown tree each hold their own count
 * on an entry.
 */
#include "browser/importbrowser/browsetree.h"

#include <memory>
#include <string>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/archives/archivelistnode.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/drivenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/window/browsercontroller.h"
#include "gui/scroll/uscrollview.h"
#include "gui/windows/uwindow.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/system/platformuser.h"

CM_DEFINE_CLASS(BrowseTree, CmObject)

namespace
{

// How far the viewer is scrolled: the negated origin of its frame inside
// the scroll view.
void browseTreeScrollOf(const GTreeViewerBase& viewer, int32_t& x, int32_t& y)
{
    // A viewer scrolled down by 120 pixels has its top at -120, which gives y = 120.
    x = -viewer.getRect().left;
    y = -viewer.getRect().top;
}

// A scroll value of pixels: divided by the scroll view's step for that
// direction when there is one.
int32_t browseTreeScrollValue(int32_t pixels, int32_t step)
{
    // Positions are stored in pixels but set in steps: 95 pixels with a step of 16 become position
    // 5. The division drops the remainder, so the restored view can be a little short of the old
    // one.
    return step > 0 ? pixels / step : pixels;
}

void browseTreeScrollTo(GTreeViewerBase& viewer, int32_t x, int32_t y)
{
    auto* scrollView = cmCast<UScrollView>(viewer.getScrollView());
    if (!scrollView)
        return;
    scrollView->setHorizontalPosition(browseTreeScrollValue(x, scrollView->getHorizontalUnit()));
    scrollView->setVerticalPosition(browseTreeScrollValue(y, scrollView->getVerticalUnit()));
}

FDefaults* browseTreeGroup(const FString& name)
{
    FDefaultPool* pool = FDefaultPool::get();
    // An empty name gives no group, and callers then skip loading or saving altogether.
    return pool && !name.isEmpty() ? pool->getGroup(name.text(), 0, true) : nullptr;
}

}  // namespace

BrowseTree::BrowseTree(int32_t index, const char* controllerName, const char* pathText)
    : path(pathText ? pathText : ""), index(index)
{
    // Shared ownership makes the list take a count of its own on each entry added, which keeps an
    // entry alive after the tree's root has let go of it.
    keptEntries.setOwnership(CmContainer::kShared);
    groupName.printf("%s %d", controllerName ? controllerName : "", index);
}

BrowseTree::BrowseTree(const BrowseTree& other)
    : CmObject(other), keptEntries(other.keptEntries), extraRoots(other.extraRoots), path(other.path),
      folderEntry(other.folderEntry), treeScrollX(other.treeScrollX), treeScrollY(other.treeScrollY),
      folderScrollX(other.folderScrollX), folderScrollY(other.folderScrollY), showDrives(other.showDrives),
      showArchiveList(other.showArchiveList), rootsBuilt(other.rootsBuilt), sorted(other.sorted), title(other.title),
      index(other.index), groupName(other.groupName)
{
}

BrowseTree::~BrowseTree() = default;

// With roots built cleared, volume events are ignored until the next buildRootChildren. Show
// drives is cleared too, so that build gives just the extra roots unless the flags are set again
// first.
void BrowseTree::reset()
{
    keptEntries.removeAll();
    extraRoots.clear();
    path = "";
    showDrives = false;
    showArchiveList = false;
    rootsBuilt = false;
}

void BrowseTree::addExtraRoot(BrowserNode* node)
{
    if (node)
        extraRoots.push_back(CmRef<BrowserNode>::adopt(node));
}

// ----- persistent state ---------------------------------------------------------------

void BrowseTree::saveState()
{
    FDefaults* group = browseTreeGroup(groupName);
    if (!group)
        return;
    // A null text is stored as an empty string, which restoreViewState treats as no saved path.
    group->setString(kBrowsePathKey, path.text() ? path.text() : "");
    group->setString(kFolderEntryKey, folderEntry.text() ? folderEntry.text() : "");
    group->setInt(kTreeScrollHKey, treeScrollX);
    group->setInt(kTreeScrollVKey, treeScrollY);
    group->setInt(kFolderScrollHKey, folderScrollX);
    group->setInt(kFolderScrollVKey, folderScrollY);
    group->setInt(kSortedKey, sorted ? 1 : 0);
}

void BrowseTree::loadState()
{
    FDefaults* group = browseTreeGroup(groupName);
    if (!group)
        return;
    const char* text = group->getString(kBrowsePathKey);
    path = text ? text : "";
    text = group->getString(kFolderEntryKey);
    folderEntry = text ? text : "";
    treeScrollX = group->getInt(kTreeScrollHKey);
    treeScrollY = group->getInt(kTreeScrollVKey);
    folderScrollX = group->getInt(kFolderScrollHKey);
    folderScrollY = group->getInt(kFolderScrollVKey);
    // Preset to 1 so that a missing key means sorted; a stored 0 or negative value means unsorted.
    int32_t sortedValue = 1;
    group->getInt(kSortedKey, &sortedValue);
    sorted = sortedValue > 0;
}

// ----- view state ------------------------------------------------------------------------

void BrowseTree::captureViewState(GTree* tree, GTreeViewerBase* treeViewer, GTreeViewerBase* folderViewer)
{
    if (!tree)
        return;
    if (treeViewer)
    {
        // Without a focus entry, or when its path cannot be formed, the earlier path stays. The
        // scroll position is taken either way.
        if (GTreeEntry* focus = treeViewer->getFocusEntry())
        {
            FString text;
            if (tree->getPath(focus, text, kPathSeparator, nullptr))
                path = text;
        }
        browseTreeScrollOf(*treeViewer, treeScrollX, treeScrollY);
    }
    if (folderViewer)
    {
        GTreeEntry* focus = folderViewer->getFocusEntry();
        const char* name = focus ? tree->getEntryName(focus) : nullptr;
        // Unlike the tree path, the folder entry is cleared when nothing has the focus, so an old
        // name is not selected later.
        folderEntry = name ? name : "";
        browseTreeScrollOf(*folderViewer, folderScrollX, folderScrollY);
    }
}

void BrowseTree::restoreViewState(GTree* tree, GTreeViewerBase* treeViewer, GTreeViewerBase* folderViewer)
{
    if (!tree || !treeViewer || path.isEmpty())
        return;
    GTreeEntry* entry = tree->findEntryByPath(path.text(), kPathSeparator, nullptr, false);
    if (!entry)
        return;
    UWindow* window = cmCast<UWindow>(treeViewer->getWindow());
    // The earlier setting is remembered and put back at the end, so a caller that had already
    // deferred drawing does not find it switched on again. Selecting and scrolling then show as
    // one change.
    const bool wasDeferred = window && window->isDrawingDeferred();
    if (window)
        window->setDeferDrawing(true);

    treeViewer->selectEntry(entry, false, false);
    // Scrolling follows the selection so that the saved position has the last word, even if
    // selecting moved the view.
    browseTreeScrollTo(*treeViewer, treeScrollX, treeScrollY);
    if (folderViewer && entry->hasChildren())
    {
        const int32_t caseMode = FTypes::String::getDefaultCaseMode();
        // The folder viewer's entry is sought among the direct children of the entry just
        // selected. The first name that matches under the default case mode wins; without a match,
        // the folder viewer is neither selected nor scrolled.
        for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        {
            const char* name = tree->getEntryName(child);
            if (folderEntry.compareCString(name ? name : "", caseMode) != 0)
                continue;
            folderViewer->selectEntry(child, false, false);
            browseTreeScrollTo(*folderViewer, folderScrollX, folderScrollY);
            break;
        }
    }

    if (window)
        window->setDeferDrawing(wasDeferred);
}

// ----- kept entries ------------------------------------------------------------------------

void BrowseTree::saveRootEntries(GTreeEntry* rootEntry)
{
    // Emptied even when there is no root entry, so entries from an earlier switch do not linger.
    // Call this while the children still hang below the root, since they are found by walking its
    // list.
    keptEntries.removeAll();
    if (!rootEntry)
        return;
    for (GTreeEntry* child = rootEntry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        keptEntries.add(child);
}

void BrowseTree::restoreRootEntries(GTreeEntry* rootEntry)
{
    GTree* tree = rootEntry ? rootEntry->getTree() : nullptr;
    if (!tree)
        return;
    // The kept list is not emptied, so the same entries are still on hand for volume events and
    // for the next switch.
    for (int32_t i = 0; i < keptEntries.getCount(); ++i)
    {
        auto* entry = static_cast<GTreeEntry*>(keptEntries.at(i));
        // The root's list takes over this count; the kept list keeps its own.
        entry->incrementRefCount();
        // A refused entry was not taken over by the root, so the count added for it is given back.
        if (!tree->attachEntry(rootEntry, entry, -1))
            entry->decrementRefCount();
    }
}

// ----- roots -----------------------------------------------------------------------------

void BrowseTree::buildRootChildren(CmContainer& children, BrowserNode* rootNode)
{
    // From here on handleVolumeEvent tracks changes; before this, the volumes are read afresh by
    // the build itself.
    rootsBuilt = true;
    // Extra roots win over drives: a tree that has them lists no home folder or volumes, even with
    // show drives on.
    if (!showDrives || !extraRoots.empty())
    {
        // An entry owns the interface count of its node and releases it when
        // it goes (on a switch or a rebuild): each extra root gets one for
        // its entry, so the list, which holds one of its own, keeps it. The
        // container's count (children.add) is the one a plain child comes
        // with.
        const int16_t mode = children.getOwnership();
        // The caller's ownership mode is set aside just for this loop and put back after it, so
        // children added later are counted as the caller expects.
        children.setOwnership(CmContainer::kShared);
        for (const CmRef<BrowserNode>& extra : extraRoots)
            children.add(CmRef<BrowserNode>(extra).detach());
        children.setOwnership(mode);
    }
    else
    {
        std::string home;
        // The home folder comes before the volumes; when the platform gives none, the list simply
        // starts with the volumes.
        if (PlatformUser::getFolder(PlatformUser::kHome, home) && !home.empty())
            contentnode::addChild(
                children, new DriveNode(rootNode, new FNPath(FNPath::FNPathFromNative(home.c_str(), FPath::kFolder))));
        if (FNFileSystem* fileSystem = FNFileSystem::getNative())
        {
            CmArray volumes;
            // The array must not own the paths: the drive nodes take them over, and an owning
            // array would release them a second time when it goes out of scope.
            volumes.setOwnership(CmContainer::kNotOwned);
            fileSystem->getVolumes(&volumes, FNFileSystem::kAllVolumes);
            // Each drive node takes over its volume's path.
            for (int32_t i = 0; i < volumes.getCount(); ++i)
                contentnode::addChild(children, new DriveNode(rootNode, static_cast<FPath*>(volumes.at(i))));
        }
    }
    // Added last, after extra roots and drives alike.
    if (showArchiveList)
        contentnode::addChild(children, new ArchiveListNode(rootNode, groupName.text()));
}

// ----- volume events -----------------------------------------------------------------------

bool BrowseTree::isEntryOfPath(GTreeEntry* entry, FPath* volumePath)
{
    // An entry whose data is not a browser node, or whose node has no path, does not match.
    auto* node = entry && volumePath ? cmCast<BrowserNode>(entry->getDataObject()) : nullptr;
    FPath* nodePath = node ? node->getPath() : nullptr;
    return nodePath && nodePath->isEqual(*volumePath);
}

bool BrowseTree::isEntryOfMissingFolder(GTreeEntry* entry)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    // Without a file system the answer is false, so an entry is not dropped just because its
    // folder could not be checked.
    auto* folder = entry && fileSystem ? cmCast<FolderNode>(entry->getDataObject()) : nullptr;
    FPath* folderPath = folder ? folder->getPath() : nullptr;
    if (!folderPath)
        return false;
    // folderExists turns the path it is given into a folder path.
    CmRef<FPath> probe = CmRef<FPath>::adopt(static_cast<FPath*>(folderPath->clone()));
    return !fileSystem->folderExists(*probe);
}

GTreeEntry* BrowseTree::findKeptEntryForPath(FPath* volumePath) const
{
    // Returns the first match in list order; the entry is not counted for the caller.
    for (int32_t i = 0; i < keptEntries.getCount(); ++i)
        if (isEntryOfPath(static_cast<GTreeEntry*>(keptEntries.at(i)), volumePath))
            return static_cast<GTreeEntry*>(keptEntries.at(i));
    return nullptr;
}

GTreeEntry* BrowseTree::findKeptEntryOfMissingFolder() const
{
    for (int32_t i = 0; i < keptEntries.getCount(); ++i)
        if (isEntryOfMissingFolder(static_cast<GTreeEntry*>(keptEntries.at(i))))
            return static_cast<GTreeEntry*>(keptEntries.at(i));
    return nullptr;
}

// Brings the kept entries up to date in three ways: a known volume is refreshed or dropped, an
// unmount that matches no entry drops one whose folder is gone, and a mount that matches none adds
// a new drive entry.
void BrowseTree::handleVolumeEvent(const char* eventName, FPath* volumePath, BrowserController* controller)
{
    if (!showDrives || !rootsBuilt || !eventName)
        return;
    const bool mount = CmObject::isSameName(eventName, kMountMessage);
    if (!mount && !CmObject::isSameName(eventName, kUnmountMessage))
        return;
    if (volumePath)
    {
        // Matching by path comes first, so mounting a volume that is already listed does not add a
        // second entry for it.
        if (GTreeEntry* entry = findKeptEntryForPath(volumePath))
        {
            // A mounted volume lists its folders again when it is shown.
            if (mount)
                entry->discardChildren();
            else
                keptEntries.remove(entry);
            return;
        }
    }
    if (!mount)
    {
        // The event gave no usable path, so the disk is asked instead. At most one entry goes per
        // event, the first whose folder is missing.
        if (GTreeEntry* entry = findKeptEntryOfMissingFolder())
            keptEntries.remove(entry);
        return;
    }
    GTree* tree = controller ? controller->getTree() : nullptr;
    auto* rootNode = controller ? cmCast<BrowserNode>(controller->getRoot()) : nullptr;
    if (!volumePath || !tree || !tree->getRoot())
        return;
    // The node takes over the path it is given, so it gets a clone and the caller keeps its own.
    auto* node = new DriveNode(rootNode, static_cast<FPath*>(volumePath->clone()));
    // The entry owns the node's count (the browser tree's entries own their
    // data). It starts detached, with an ID of the tree, so that it is
    // attached under the root entry when this tree is shown again.
    auto* entry = new GTreeEntry(tree, nullptr, tree->getRoot(), node);
    entry->setFlag(GTreeEntry::kOwnsData, true);
    entry->setParent(nullptr);
    entry->setID(tree->nextID());
    keptEntries.add(entry);
    // The list took its own count in add. Dropping the one from creation leaves the list as sole
    // holder, so removing the entry on an unmount frees it.
    entry->decrementRefCount();
}
