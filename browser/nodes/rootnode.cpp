/*
 * Relays messages from the root to the top-level nodes and looks up the import controller, both by
 * way of named objects in the root's attribute list. Without a "GTree" object a message reaches no
 * node.
 */
#include "browser/nodes/rootnode.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "base/object/cmcast.h"
#include "browser/nodes/iimporthost.h"

CM_DEFINE_CLASS(RootNode, BrowserNode)

RootNode::RootNode(IImportHost* owner, const char* name) : BrowserNode(nullptr, name), owner(owner) {}

RootNode::RootNode(const RootNode& other) : BrowserNode(other), FNameAttributeList(), owner(other.owner)
{
    // The attribute base starts out empty above; this call fills it.
    copyFrom(other);
}

int32_t RootNode::handleMessage(FMessage* message)
{
    GTree* tree = cmCast<GTree>(getObject("GTree"));
    GTreeEntry* top = tree ? tree->getRoot() : nullptr;
    if (!top)
        return 0;
    for (int32_t i = 0; i < top->countChildren(); i++)
        if (BrowserNode* node = cmCast<BrowserNode>(top->childAt(i)->getDataObject()))
            node->handleMessage(message);
    return 0;
}

void RootNode::nodeChanged(BrowserNode*) {}

CmRef<IImportHost> RootNode::queryImportController() const
{
    return cmQuery<IImportHost>(getObject("ImportController"));
}
