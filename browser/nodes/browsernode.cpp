/*
 * Gives tree nodes their default behaviour: a base node has no path, icon, type name or info text,
 * lists no children, refuses drops and deletes nothing. Derived kinds override what they support,
 * while ordering, expandability and the lookup of the root are worked out here from getPath, the
 * child depth and the parent chain.
 */
#include "browser/nodes/browsernode.h"

#include "base/object/cmcast.h"
#include "base/object/objectcount.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/rootnode.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(BrowserNode, CmObject)

// Every node, made or copied, counts as a live interface object until it is
// destroyed.
BrowserNode::BrowserNode()
{
    incrementObjectCount();
}

BrowserNode::BrowserNode(BrowserNode* parent, const char* name) : parent(parent), name(name ? name : "")
{
    incrementObjectCount();
}

// interfaceCount is left at its initial 1, so references held on the source do not carry over.
BrowserNode::BrowserNode(const BrowserNode& other)
    : CmObject(other), parent(other.parent), name(other.name), childDepth(other.childDepth)
{
    incrementObjectCount();
}

BrowserNode::~BrowserNode()
{
    decrementObjectCount();
}

int32_t BrowserNode::addRef()
{
    return ++interfaceCount;
}

int32_t BrowserNode::release()
{
    // The count is kept in a local because the member is gone after the delete.
    const int32_t left = --interfaceCount;
    if (left == 0)
        delete this;
    return left;
}

namespace
{

bool browserNodeIsFolder(const BrowserNode& node)
{
    const FPath* path = node.getPath();
    return path && path->isFolder();
}

}  // namespace

int32_t BrowserNode::compare(const CmObject& other) const
{
    const BrowserNode* node = cmCast<BrowserNode>(&other);
    if (!node)
        return CmObject::compare(other);
    const bool folder = browserNodeIsFolder(*this);
    const bool otherFolder = browserNodeIsFolder(*node);
    if (folder == otherFolder)
        return name.compareString(node->name, 2);
    // Reached only when exactly one of the two is a folder; a folder against a file gives -1 and
    // so sorts first.
    return otherFolder ? 1 : -1;
}

int32_t BrowserNode::handleMessage(FMessage* message)
{
    return CmObject::handleMessage(message);
}

void BrowserNode::createChildren(CmContainer&) {}

bool BrowserNode::hasChildrenAt(int32_t level)
{
    // Depth 2 answers true for levels 0 and 1, depth 1 for level 0 but not 1, depth 0 for neither.
    return level < childDepth;
}

bool BrowserNode::canHaveChildren()
{
    // Depth 0 passes here although hasChildrenAt(0) is false, so an entry stays expandable after
    // an empty expansion; kLeaf (-2) fails.
    return childDepth >= -1;
}

FPath* BrowserNode::getPath() const
{
    return nullptr;
}

RootNode* BrowserNode::getRoot()
{
    // Climbs one parent per call until an override returns a root or the parents run out.
    return parent ? parent->getRoot() : nullptr;
}

UBitmap* BrowserNode::getIcon()
{
    return nullptr;
}

const char* BrowserNode::getTypeName()
{
    return nullptr;
}

bool BrowserNode::getInfoText(FString&)
{
    return false;
}

void BrowserNode::buildContextMenu(UMenu*) {}

bool BrowserNode::addOwnMenuItems(UMenu*)
{
    return false;
}

void BrowserNode::deleteNodes(CmContainer& selected, CmContainer&, CmContainer& remaining)
{
    for (int32_t i = 0; i < selected.getCount(); i++)
        if (CmObject* node = selected.at(i))
            remaining.add(node);
}

bool BrowserNode::isAcceptedBy(BrowserNodeFilter& filter)
{
    return filter.accepts(this);
}

bool BrowserNode::canAcceptDrop(CmObject*)
{
    return false;
}

bool BrowserNode::acceptDrop(CmContainer*)
{
    return false;
}

bool BrowserNode::handleFolderViewerClick(const FTypes::Point&, int32_t, int32_t)
{
    return false;
}

bool BrowserNode::refresh()
{
    return false;
}

void BrowserNode::onSelected(bool) {}

IImportHost* BrowserNode::getWindowController()
{
    RootNode* root = getRoot();
    return root ? root->getOwner() : nullptr;
}
