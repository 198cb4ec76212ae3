#pragma once
// RootNode: the anchor of one browser tree. Its owner is the controller of
// the window that shows the tree (not counted; it outlives the tree), which
// the nodes below ask to insert, remove and refresh their entries. Named
// objects the nodes look up live in the root's attribute list:
//   "GTree"             the tree model that shows this root
//   "ImportController"  the import window's controller, only in import
//                       browsers: the sampler that content nodes load into
//
// Main (GUI) thread only.

#include "base/attributes/fattributelist.h"
#include "base/object/cmref.h"
#include "browser/nodes/browsernode.h"

class IImportHost;

class RootNode : public BrowserNode, public FNameAttributeList
{
    CM_DECLARE_CLASS(RootNode, BrowserNode)
public:
    RootNode() = default;
    // No parent and no attributes.
    RootNode(IImportHost* owner, const char* name);
    // Name, child depth and owner, and a copy of the attribute list.
    RootNode(const RootNode& other);
    RootNode& operator=(const RootNode&) = delete;
    ~RootNode() override = default;

    // Passes the message to handleMessage of the data object of every
    // top-level entry of the tree under "GTree" (the children of its root
    // entry, in order; deeper entries are not visited). Always 0.
    int32_t handleMessage(FMessage* message) override;
    RootNode* getRoot() override { return this; }

    // A node below changed; nothing here.
    virtual void nodeChanged(BrowserNode* node);

    IImportHost* getOwner() const { return owner; }
    void setOwner(IImportHost* newOwner) { owner = newOwner; }
    // The IImportHost of the object under "ImportController", counted for
    // the caller; null when there is none.
    CmRef<IImportHost> queryImportController() const;

private:
    IImportHost* owner = nullptr;
};
