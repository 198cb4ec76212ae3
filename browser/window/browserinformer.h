#pragma once
// BrowserInformer: the adapter between the browser's node tree and the tree
// model and viewers of one browser window. It builds the GTree over the
// controller's root node (own data, sorted: new entries take over the
// node's object count) and answers the tree's and viewers' questions through
// the nodes: names, icons, expandability, children (with the window's
// case-insensitive name filter), acceptance by the controller's node filter
// and sort order. Drops, moves and deletes are carried out by the nodes; the
// tree adds or removes no entries for them on its own.
//
// The drop target that a drag over an entry remembers is one per process
// (the drag may end in another browser window's viewer). It holds its node
// counted and remembers the informer whose tree showed it: a drop performs
// only while that tree still has an entry for the node, so a rebuild between
// the drag and the drop leaves a drop that does nothing.
//
// Main (GUI) thread only.

#include <cstdint>

#include "appframework/trees/gtreeinformer.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class BrowserController;
class BrowserNode;
class GFolderViewer;
class GTreeViewer;
class UBitmap;
class UProgressHook;

class BrowserInformer : public GTreeInformer
{
    CM_DECLARE_CLASS(BrowserInformer, GTreeInformer)
public:
    // Tree flags of the browser tree: entries own their nodes, sorted.
    static constexpr uint32_t kBrowserTreeFlags = 5;
    static constexpr const char* kExpandingTitle = "Expanding ...";

    BrowserInformer() = default;
    // A tree over root (its root entry's data object, counted by the tree)
    // for controller (not counted).
    BrowserInformer(CmObject* root, BrowserController* controller);
    BrowserInformer(const BrowserInformer& other);
    BrowserInformer& operator=(const BrowserInformer&) = delete;
    // Forgets the remembered drop target when this informer's tree held it.
    ~BrowserInformer() override;

    CmObject* getRootObject() const { return rootObject; }
    BrowserController* getController() const { return controller; }
    const FString& getNameFilter() const { return nameFilter; }
    bool isNameFilterActive() const { return nameFilterActive; }

    // Shows only children whose name holds the text (ignoring case); the
    // same text again changes nothing, an empty one switches the filter off.
    // With both viewers the tree viewer's focus entry is rebuilt.
    void setNameFilter(const char* text);
    // Expands entry and everything below it, depth first; progress (may be
    // null) shows each entry's name.
    void expandSubtree(GTreeEntry* entry, UProgressHook* progress);
    // Expands entry and, recursively, the folders below it, as long as their
    // nodes stand for folders on disk; progress (may be null) shows each
    // folder's path and is asked for cancel before each folder.
    void expandFolderTree(GTreeEntry* entry, UProgressHook* progress);
    // Viewer 0 when it is a tree viewer, viewer 1 when it is a folder viewer.
    GTreeViewer* getTreeViewer() const;
    GFolderViewer* getFolderViewer() const;

    // The node remembered by the last drag over an entry; null when none is
    // remembered or its entry left the tree that showed it.
    static BrowserNode* getLiveDropTarget();

    // ----- GTreeInformerBase / GTreeInformer -------------------------------------------------
    const char* getObjectName(CmObject* object) override;
    bool getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;
    bool clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t clickFlags) override;
    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    bool acceptEntry(GTreeEntry* entry) override;
    bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags) override;
    int32_t hasChildObjects(CmObject* object, bool foldersOnly) override;
    bool insertObjects(CmContainer& objects, GTreeEntry* parent) override;
    bool removeObjects(CmContainer& objects, CmObject* parentObject) override;
    bool moveObjects(CmContainer& objects, CmObject* oldParentObject, CmObject* newParentObject) override;
    int32_t deleteEntries(CmContainer& entries) override;
    bool prepareDroppedObjects(CmContainer& dropped, CmContainer& out) override;
    bool acceptsDrop(CmObject* object, CmObject* target) override;
    bool expandEntry(GTreeEntry* entry) override;
    int32_t compareEntries(GTreeEntry* a, GTreeEntry* b) override;
    void viewerChanged(CmObject* viewer) override;

private:
    void applySchemeStyle();
    void announceTreeChange(bool deferred);
    void expandEntryPlain(GTreeEntry* entry);
    void expandEntryDeep(GTreeEntry* entry);

    CmRef<UBitmap> folderIcon;
    CmObject* rootObject = nullptr;
    BrowserController* controller = nullptr;
    FString nameFilter;
    bool nameFilterActive = false;
};
