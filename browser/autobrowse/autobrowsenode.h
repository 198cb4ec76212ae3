#pragma once
// The auto-browse tree: folder nodes that list their children from the
// browse database instead of the disk. File rows become the ordinary node of
// their registered type (program files carry the stored category), folder
// rows become AutoBrowseNode, folders inside content archives
// AutoBrowseArchiveFolder.
//
// The filter answer is cached in filterStamp against the filter's change
// counter (which grows by 2 per change): equal means accepted at that state,
// counter + 1 rejected; anything older asks the database again.
//
// "Remove Autobrowse folder" (menu tag 100) fires the Delete command; the
// deletion drops the folder's rows and those of the ancestors it leaves
// empty, and reports the highest such ancestor as deleted.
//
// Main (GUI) thread only; the database guards itself.

#include <cstdint>

#include "browser/nodes/foldernode.h"

class BrowserController;
class GTree;
class GTreeEntry;

class AutoBrowseNode : public FolderNode
{
    CM_DECLARE_CLASS(AutoBrowseNode, FolderNode)
public:
    static constexpr int32_t kRemoveFolderTag = 100;
    static constexpr const char* kContentContainerName = "Orvelune Content";

    AutoBrowseNode() = default;
    // Takes over path.
    AutoBrowseNode(BrowserNode* parent, FPath* path);
    AutoBrowseNode(const AutoBrowseNode& other) = default;
    ~AutoBrowseNode() override = default;

    // Folders before files, native paths before URLs, then the names
    // without regard to case.
    int32_t compare(const CmObject& other) const override;
    // "MenuSelect" tag 100 fires the Delete command; "nodeFilterChanged" is
    // taken (1); everything else is not handled.
    int32_t handleMessage(FMessage* message) override;
    void createChildren(CmContainer& children) override;
    bool canHaveChildren() override { return true; }
    void buildContextMenu(UMenu* menu) override;
    // Removes the selected auto-browse folders from the database, only in an
    // import browser (its root has "ImportController").
    void deleteNodes(CmContainer& selected, CmContainer& deleted, CmContainer& remaining) override;
    bool isAcceptedBy(BrowserNodeFilter& filter) override;
    // Scans the folder again through the import browser's scan controller;
    // true.
    bool refresh() override;

    int32_t getFilterStamp() const { return filterStamp; }

private:
    int32_t filterStamp = -1;
};

// A folder inside a content archive (its path is an "archive" URL). It offers
// no menu item and ignores deletion and refresh.
class AutoBrowseArchiveFolder : public AutoBrowseNode
{
    CM_DECLARE_CLASS(AutoBrowseArchiveFolder, AutoBrowseNode)
public:
    AutoBrowseArchiveFolder() = default;
    AutoBrowseArchiveFolder(BrowserNode* parent, FPath* path) : AutoBrowseNode(parent, path) {}
    AutoBrowseArchiveFolder(const AutoBrowseArchiveFolder& other) = default;
    ~AutoBrowseArchiveFolder() override = default;

    void buildContextMenu(UMenu*) override {}
    void deleteNodes(CmContainer&, CmContainer&, CmContainer&) override {}
    bool refresh() override { return false; }
};

// The node of one database row (path borrowed; categ the stored program
// category, 0 for none) under parent; null when the file has no registered
// type. The caller owns the node.
BrowserNode* createNodeForRow(FPath* path, int32_t categ, BrowserNode* parent);

// Appends the nodes of the database rows below node (an archive root lists
// its archive's rows; a node without path the top rows of the file system).
void listAutoBrowseChildren(BrowserNode& node, CmContainer& children);

// The entry of path in a browser tree. With create, missing entries are made
// (AutoBrowseNode for folders, the registered node for files) at their place
// in the tree order, and the folders on the way are expanded. Null when the
// entry is not there (create off) or cannot be made.
GTreeEntry* findOrInsertTreeEntry(GTree* tree, const FPath& path, bool create);

// Rebuilds the children of the tree's root entry from the database and tells
// the tree.
void refreshRootChildren(GTree* tree);
