#pragma once
// BrowserNode: one item of the content browser's tree: a drive, folder,
// file, program, sample, slice, content archive or category. Every node kind
// derives from it; the browser window's tree adapter drives the nodes only
// through the virtual operations below:
//  - entry text: the name; icon: getIcon (the adapter shows its folder
//    bitmap for a node without icon that canHaveChildren);
//  - an entry is expandable when canHaveChildren; hasChildrenAt answers the
//    tree's question for children (level 0) and grandchildren (level 1);
//  - expanding passes a container to createChildren; when it stays empty
//    the adapter sets the child depth to 0 (canHaveChildren) or -2;
//  - filtering asks isAcceptedBy, sorting compare;
//  - the context menu asks addOwnMenuItems, then buildContextMenu;
//  - the Delete command asks deleteNodes of each selected node in turn with
//    what is left; drops ask canAcceptDrop and acceptDrop;
//  - selection calls onSelected, the tip display shows getInfoText, the
//    Refresh command asks refresh (false: the window rebuilds the entry).
//
// Two counts keep a node: the interface count of its FUnknown face (addRef,
// release; not atomic, starts at 1) and CmObject's own count
// (incrementRefCount, decrementRefCount). The node is destroyed when either
// runs out. Interface users balance every query with a release, so in normal
// use the interface count stays at 1 and the object count, which creators,
// lists and the window's tree hold (NodeRef), decides the node's life.
//
// The parent is not counted: a node must not outlive it (the tree removes
// children before their parents). Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class BrowserNodeFilter;
class CmContainer;
class FPath;
class IImportHost;
class RootNode;
class UBitmap;
class UMenu;
namespace FTypes
{
class Point;
}

class BrowserNode : public CmObject
{
    CM_DECLARE_CLASS(BrowserNode, CmObject)
public:
    // How far descendants can exist below the node.
    enum ChildDepth : int32_t
    {
        kUndetermined = 2,     // children and grandchildren may exist
        kNoGrandchildren = 1,  // children may exist, without children of their own
        kFoundEmpty = 0,       // expandable, but an expansion found nothing
        kLeaf = -2,            // never has children
    };

    // No parent, empty name.
    BrowserNode();
    // The parent is not counted; child depth 2, interface count 1.
    BrowserNode(BrowserNode* parent, const char* name);
    // Parent, name and child depth; the counts start afresh.
    BrowserNode(const BrowserNode& other);
    BrowserNode& operator=(const BrowserNode&) = delete;
    ~BrowserNode() override;

    // ----- CmObject -------------------------------------------------------------
    // The interface count: + 1, the new count.
    int32_t addRef() override;
    // The interface count: - 1; at 0 the node deletes itself. The count left.
    int32_t release() override;
    // Tree order: folders (nodes whose path is a folder) before everything
    // else, then the names without regard to case. Against an object that is
    // not a node, CmObject's order.
    int32_t compare(const CmObject& other) const override;
    // Not handled (0).
    int32_t handleMessage(FMessage* message) override;

    // ----- node operations (overridable, in this order) ----------------------------
    // Appends the node's new children (each made with this node as parent)
    // through children.add; the container takes over each node's reference
    // (an owning container; a sharing one gets the reference released after
    // adding). The base adds nothing.
    virtual void createChildren(CmContainer& children);
    // level (0 children, 1 grandchildren) is below the child depth.
    virtual bool hasChildrenAt(int32_t level);
    // The child depth is -1 or more.
    virtual bool canHaveChildren();
    // The file or folder the node stands for (not counted for the caller);
    // null without one.
    virtual FPath* getPath() const;
    // The root at the top of the parents; null when the chain ends without
    // one.
    virtual RootNode* getRoot();
    // Not counted for the caller; null without one.
    virtual UBitmap* getIcon();
    // "Folder", "Drive", "Sample", ...; null in the base.
    virtual const char* getTypeName();
    // The tool tip's text; false when there is none.
    virtual bool getInfoText(FString& out);
    virtual void buildContextMenu(UMenu* menu);
    // True when the node made the whole menu itself (the window then adds
    // no "Properties" entry); the base adds nothing, false.
    virtual bool addOwnMenuItems(UMenu* menu);
    // Deletes what it can of the nodes in selected: the deleted ones go to
    // deleted, the ones this node leaves alone to remaining. The base leaves
    // every node to the others. The lists do not own their nodes (mode 0 or
    // 2).
    virtual void deleteNodes(CmContainer& selected, CmContainer& deleted, CmContainer& remaining);
    // filter.accepts (this).
    virtual bool isAcceptedBy(BrowserNodeFilter& filter);
    // Whether object (null: what is dragged, unknown yet) may be dropped on
    // the node; false.
    virtual bool canAcceptDrop(CmObject* object);
    // Performs a drop of the objects; false, nothing done.
    virtual bool acceptDrop(CmContainer* objects);
    virtual bool handleFolderViewerClick(const FTypes::Point& position, int32_t state, int32_t clickKind);
    // False: the window then rebuilds the entry itself.
    virtual bool refresh();
    // The node became selected (inFolderViewer: in the folder viewer).
    virtual void onSelected(bool inFolderViewer);

    // ----- fields --------------------------------------------------------------------
    BrowserNode* getParent() const { return parent; }
    // The window's controller sets it when it moves a node's entry.
    void setParent(BrowserNode* newParent) { parent = newParent; }
    const FString& getName() const { return name; }
    void setName(const char* text) { name = text ? text : ""; }
    int32_t getChildDepth() const { return childDepth; }
    void setChildDepth(int32_t depth) { childDepth = depth; }
    int32_t getInterfaceCount() const { return interfaceCount; }

    // The root's owner (the window's controller), or null without root or
    // owner.
    IImportHost* getWindowController();

private:
    int32_t interfaceCount = 1;
    BrowserNode* parent = nullptr;
    FString name;
    int32_t childDepth = kUndetermined;
};
