#pragma once
// What the browser node tests share: a window controller that records what
// the nodes ask of it, a scope that puts the node-type registry back, and
// native paths and nodes for items of a scratch folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmref.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/iimporthost.h"
#include "browser/nodes/noderef.h"
#include "io/paths/fnpath.h"

namespace browsertest
{

// The node's name as a standard string.
inline std::string nameOf(const BrowserNode* node)
{
    const char* text = node ? node->getName().text() : nullptr;
    return text ? text : "";
}

// A new native path (the caller's reference) of the item at native text.
inline FNPath* nativePath(const std::string& text, int16_t type)
{
    return new FNPath(FNPath::FNPathFromNative(text.c_str(), type));
}

// The tree's window controller: keeps the nodes inserted under it (as the
// tree would), and records removals and refreshes by node name.
class FakeWindowController final : public IImportHost
{
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        *object = iid == IImportHost::iid ? this : nullptr;
        return *object ? kResultOk : kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    VstSampler* getSampler() override { return nullptr; }
    void refreshSampleInfo() override {}
    bool showPath(FPath*) override { return false; }
    bool insertNode(BrowserNode* parent, BrowserNode* node, bool select) override
    {
        node->setParent(parent);
        inserted.push_back(NodeRef<BrowserNode>::retain(node));
        selected.push_back(select);
        return true;
    }
    bool removeNode(BrowserNode* node) override
    {
        removed.push_back(nameOf(node));
        return true;
    }
    void refreshNode(BrowserNode* node) override { refreshed.push_back(nameOf(node)); }
    bool hasChildEntries(BrowserNode*) override { return childEntries; }

    std::vector<NodeRef<BrowserNode>> inserted;
    std::vector<bool> selected;
    std::vector<std::string> removed;
    std::vector<std::string> refreshed;
    bool childEntries = true;
};

// The node-type registry starts empty while it lives (what the program's
// start-up registered is set aside), and is put back afterwards.
class NodeTypeScope
{
public:
    NodeTypeScope()
    {
        CmArray& types = FileNode::getNodeTypes();
        saved.setOwnership(CmContainer::kShared);
        for (int32_t i = 0; i < types.getCount(); i++)
            saved.add(types.at(i));
        while (types.getCount() > 0)
            types.removeAt(types.getCount() - 1);
    }
    ~NodeTypeScope()
    {
        CmArray& types = FileNode::getNodeTypes();
        while (types.getCount() > 0)
            types.removeAt(types.getCount() - 1);
        for (int32_t i = 0; i < saved.getCount(); i++)
        {
            // An owning registry takes over a count of its own.
            if (types.getOwnership() == CmContainer::kOwned)
                saved.at(i)->incrementRefCount();
            types.add(saved.at(i));
        }
    }
    NodeTypeScope(const NodeTypeScope&) = delete;
    NodeTypeScope& operator=(const NodeTypeScope&) = delete;

private:
    CmArray saved;
};

// The names of the nodes in a container, in order.
inline std::vector<std::string> nodeNames(const CmContainer& nodes)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < nodes.getCount(); i++)
        names.push_back(nameOf(static_cast<BrowserNode*>(nodes.at(i))));
    return names;
}

}  // namespace browsertest
