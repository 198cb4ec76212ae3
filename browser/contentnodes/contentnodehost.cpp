/*
 * Finds the import controller and sampler from a node by way of its tree's root, and holds the
 * reference-count steps that content nodes share for interface queries and new children.
 */
#include "browser/contentnodes/contentnodehost.h"

#include "base/containers/cmcontainer.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/iimporthost.h"
#include "browser/nodes/rootnode.h"
#include "editor/startup/vexoraskinresources.h"

namespace contentnode
{

CmRef<IImportHost> importController(BrowserNode& node)
{
    RootNode* root = node.getRoot();
    return root ? root->queryImportController() : CmRef<IImportHost>();
}

VstSampler* importSampler(BrowserNode& node)
{
    CmRef<IImportHost> controller = importController(node);
    // The controller's reference ends on return, so the caller gets a plain pointer with no count
    // behind it.
    return controller ? controller->getSampler() : nullptr;
}

bool answerNodeFace(BrowserNode& node, const FUID& iid, void** object, std::initializer_list<NodeFace> faces)
{
    if (!object)
        return false;
    for (const NodeFace& entry : faces)
        if (entry.face && *entry.iid == iid)
        {
            node.addRef();
            *object = entry.face;
            return true;
        }
    return false;
}

void addChild(CmContainer& children, BrowserNode* node)
{
    if (!node)
        return;
    children.add(node);
    // Only after add: in a sharing container its own count then keeps the node alive when the
    // caller's is dropped.
    if (children.getOwnership() == CmContainer::kShared)
        node->decrementRefCount();
}

UBitmap* skinIcon(const char* name)
{
    return VexoraSkinResources::findSkinBitmap(name);
}

}  // namespace contentnode
