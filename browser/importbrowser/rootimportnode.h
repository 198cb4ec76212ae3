#pragma once
// RootImportNode: the root of the import browser's tree ("IMPORT"). Its
// children are the roots of the browse tree the import browser shows; the
// browser sets that tree when it switches. The node keeps the browser's
// controller under the attribute "ImportController" (not counted), where
// content nodes find the sampler, and refreshes a changed node through the
// controller.
//
// Main (GUI) thread only.

#include "browser/nodes/rootnode.h"

class BrowseTree;
class BrowserController;

class RootImportNode : public RootNode
{
    CM_DECLARE_CLASS(RootImportNode, RootNode)
public:
    static constexpr const char* kName = "IMPORT";
    static constexpr const char* kControllerKey = "ImportController";

    RootImportNode() : RootImportNode(nullptr) {}
    // The controller (may be null) owns the tree and outlives the node.
    explicit RootImportNode(BrowserController* controller);
    RootImportNode(const RootImportNode& other) = default;
    RootImportNode& operator=(const RootImportNode&) = delete;
    ~RootImportNode() override = default;

    // The current browse tree's roots; nothing before the first switch.
    void createChildren(CmContainer& children) override;
    // The controller shows the node's entry again.
    void nodeChanged(BrowserNode* node) override;

    BrowserController* getController() const { return controller; }
    BrowseTree* getBrowseTree() const { return browseTree; }
    // Not counted: the controller owns its browse trees.
    void setBrowseTree(BrowseTree* tree) { browseTree = tree; }

private:
    BrowserController* controller = nullptr;
    BrowseTree* browseTree = nullptr;
};
