/*
 * Takes the root's children from the browse tree set at the moment and passes node changes on to
 * the controller.
 */
#include "browser/importbrowser/rootimportnode.h"

#include "browser/importbrowser/browsetree.h"
#include "base/containers/cmcontainer.h"
#include "browser/window/browsercontroller.h"

CM_DEFINE_CLASS(RootImportNode, RootNode)

RootImportNode::RootImportNode(BrowserController* controller)
    : RootNode(controller ? controller->getImportHost() : nullptr, kName), controller(controller)
{
    // Not owned, because the controller owns the tree: a counted reference back would keep both
    // alive.
    if (controller)
        setObject(kControllerKey, controller, CmContainer::kNotOwned);
}

void RootImportNode::createChildren(CmContainer& children)
{
    if (browseTree)
        browseTree->buildRootChildren(children, this);
}

void RootImportNode::nodeChanged(BrowserNode* node)
{
    if (controller)
        controller->refreshNode(node);
}
