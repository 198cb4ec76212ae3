#pragma once
// BrowseTree: one of the import browser's switchable sets of top-level
// entries (index 0 the disc tree, 1 to 3 the file browsers "File Browser
// %d", 4 to 6 the content browsers "Auto Browse %d"). The import browser
// shows one tree model; when it switches, the tree it leaves keeps the root
// entry's children (kept entries) and its view state (the focus entries of
// both viewers and how far each was scrolled), and the tree it shows
// attaches its kept entries again, so folders are not listed anew.
//
// The roots a tree builds: its extra roots (the disc tree's nodes) when it
// has any or does not show drives; otherwise the user's home folder and
// every mounted volume; then, when it shows the archive list, the
// "Orvelune Content" node. Trees 1 to 6 keep their view state in the
// defaults group "<controller name> <index>":
//   "browsePath"    tree path of the tree viewer's focus entry, entry names
//                   from the root entry down joined by "\"
//   "folderEntry"   name of the folder viewer's focus entry
//   "treeScrollH", "treeScrollV", "folderScrollH", "folderScrollV"
//                   how far each viewer was scrolled, in pixels
//   "isSorted"      1 when the tree is sorted while shown (1 when missing)
//
// Main (GUI) thread only.

#include <cstdint>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class BrowserController;
class BrowserNode;
class CmContainer;
class FPath;
class GTree;
class GTreeEntry;
class GTreeViewerBase;

class BrowseTree : public CmObject
{
    CM_DECLARE_CLASS(BrowseTree, CmObject)
public:
    static constexpr char kPathSeparator = '\\';
    static constexpr const char* kBrowsePathKey = "browsePath";
    static constexpr const char* kFolderEntryKey = "folderEntry";
    static constexpr const char* kTreeScrollHKey = "treeScrollH";
    static constexpr const char* kTreeScrollVKey = "treeScrollV";
    static constexpr const char* kFolderScrollHKey = "folderScrollH";
    static constexpr const char* kFolderScrollVKey = "folderScrollV";
    static constexpr const char* kSortedKey = "isSorted";
    static constexpr const char* kMountMessage = "VolMount";
    static constexpr const char* kUnmountMessage = "VolUnmount";

    BrowseTree() : BrowseTree(0, nullptr, nullptr) {}
    // Group "<controllerName> <index>"; the path text may be null.
    BrowseTree(int32_t index, const char* controllerName, const char* pathText);
    // Every field; the kept entries shared, the extra roots cloned.
    BrowseTree(const BrowseTree& other);
    BrowseTree& operator=(const BrowseTree&) = delete;
    // Releases the extra roots.
    ~BrowseTree() override;

    // Empties both lists (extra roots released) and the path, and clears
    // show drives, show archive list and roots built. The folder entry, the
    // scroll positions, the sorted flag and the title stay.
    void reset();
    // The view state in the tree's defaults group (created when missing).
    void saveState();
    void loadState();
    // Takes the focus entries and scroll positions of the viewers (either
    // may be null).
    void captureViewState(GTree* tree, GTreeViewerBase* treeViewer, GTreeViewerBase* folderViewer);
    // Selects and scrolls to what captureViewState took. Nothing when the
    // path leads to no entry or there is no tree viewer.
    void restoreViewState(GTree* tree, GTreeViewerBase* treeViewer, GTreeViewerBase* folderViewer);
    // Keeps the root entry's children (counted), replacing what was kept.
    void saveRootEntries(GTreeEntry* rootEntry);
    // Attaches the kept entries under the root entry, at the end; the kept
    // list keeps its counts.
    void restoreRootEntries(GTreeEntry* rootEntry);
    // Adds the roots to children (see above) under rootNode; sets roots
    // built.
    void buildRootChildren(CmContainer& children, BrowserNode* rootNode);
    // A volume was mounted or unmounted while another tree is shown (volume
    // path may be null). Only for trees that show drives and have built
    // their roots.
    void handleVolumeEvent(const char* eventName, FPath* volumePath, BrowserController* controller);
    // Appends a node; the list takes over one interface count (addRef,
    // release) of the caller's: a new node's own.
    void addExtraRoot(BrowserNode* node);

    // The entry's node stands for the volume path.
    static bool isEntryOfPath(GTreeEntry* entry, FPath* volumePath);
    // The entry's node is a folder node whose folder no longer exists.
    static bool isEntryOfMissingFolder(GTreeEntry* entry);

    // ----- fields -----------------------------------------------------------------
    int32_t getIndex() const { return index; }
    const FString& getGroupName() const { return groupName; }
    const FString& getTitle() const { return title; }
    void setTitle(const char* text) { title = text ? text : ""; }
    const FString& getPath() const { return path; }
    void setPath(const char* text) { path = text ? text : ""; }
    const FString& getFolderEntry() const { return folderEntry; }
    void setFolderEntry(const char* text) { folderEntry = text ? text : ""; }
    int32_t getTreeScrollX() const { return treeScrollX; }
    int32_t getTreeScrollY() const { return treeScrollY; }
    int32_t getFolderScrollX() const { return folderScrollX; }
    int32_t getFolderScrollY() const { return folderScrollY; }
    void setTreeScroll(int32_t x, int32_t y)
    {
        treeScrollX = x;
        treeScrollY = y;
    }
    void setFolderScroll(int32_t x, int32_t y)
    {
        folderScrollX = x;
        folderScrollY = y;
    }
    bool showsDrives() const { return showDrives; }
    void setShowDrives(bool on) { showDrives = on; }
    bool showsArchiveList() const { return showArchiveList; }
    void setShowArchiveList(bool on) { showArchiveList = on; }
    bool areRootsBuilt() const { return rootsBuilt; }
    bool isSorted() const { return sorted; }
    void setSorted(bool on) { sorted = on; }
    const CmLinkedList& getKeptEntries() const { return keptEntries; }
    const std::vector<CmRef<BrowserNode>>& getExtraRoots() const { return extraRoots; }

private:
    GTreeEntry* findKeptEntryForPath(FPath* volumePath) const;
    GTreeEntry* findKeptEntryOfMissingFolder() const;
    void addDriveNode(CmContainer& children, BrowserNode* rootNode, FPath* volumePath);

    CmLinkedList keptEntries;
    // Held by their interface count, the count the tree's entries release
    // (see buildRootChildren).
    std::vector<CmRef<BrowserNode>> extraRoots;
    FString path;
    FString folderEntry;
    int32_t treeScrollX = 0;
    int32_t treeScrollY = 0;
    int32_t folderScrollX = 0;
    int32_t folderScrollY = 0;
    bool showDrives = true;
    bool showArchiveList = true;
    bool rootsBuilt = false;
    bool sorted = true;
    FString title;
    int32_t index = 0;
    FString groupName;
};
