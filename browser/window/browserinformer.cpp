/*
 * Connects a tree model to the browser's nodes: the tree and its viewers ask for names, icons,
 * children, filtering and order, and the answers come from the node behind each entry. Expansion
 * fills the tree through collectChildObjects, where the name filter drops children before they
 * become entries. Selection changes go to the node first and then to the controller. Drops and
 * deletes are handed to the nodes. A drag stores its target in state shared by the informers, and
 * the later drop reads it back only if the tree that showed it still has the node.
 */
#include "browser/window/browserinformer.h"

#include <memory>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmcast.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/rootnode.h"
#include "browser/window/browsercontroller.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/drawing/ucolor.h"
#include "gui/fonts/ufont.h"
#include "gui/keys/ukeycode.h"
#include "gui/progress/udialoghook.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "io/paths/fpath.h"
#include "platform/icons/platformicons.h"

CM_DEFINE_CLASS(BrowserInformer, GTreeInformer)

namespace
{
// The node a drag last hovered over and the informer whose tree showed it.
// Held through the interface count, the count the tree's entries release:
// the node outlives its entry while remembered here.
struct BrowserDropTarget
{
    CmRef<BrowserNode> node;
    // Not counted. The informer's destructor clears the whole record when it is the owner, so the
    // pointer does not outlast the informer.
    const BrowserInformer* owner = nullptr;
};

// Created on first use and then shared: acceptsDrop writes it, getLiveDropTarget reads it and may
// clear it, and the destructor clears it for its own informer.
BrowserDropTarget& browserDropTarget()
{
    static BrowserDropTarget target;
    return target;
}

// Scheme colours replacing the tree style's colours, by style index; the
// fifth colour (index 4) keeps its default.
struct BrowserSchemeColor
{
    int32_t index;
    const char* name;
};
// Each row carries its own style index, so position in the table does not matter: the fifth row
// sets colour 5, not colour 4.
constexpr BrowserSchemeColor kBrowserSchemeColors[] = {
    {0, "browserFocus"}, {1, "browserSelectback"}, {2, "browserExpansionbox"}, {3, "browserDrag"},
    {5, "browserLine"},  {6, "browserLinehigh"},   {7, "browserColumnline"},   {8, "browserSelect"},
};

// The tree over root. Its entries own their data objects and give them back
// with release (for a node, its interface count): the root entry's count is
// taken the same way.
GTree* createBrowserTree(CmObject* root)
{
    // The count must be taken before the tree exists, because the root entry later gives one back.
    // Without it the caller's own count would be used up.
    if (root)
        root->addRef();
    return new GTree(nullptr, root, BrowserInformer::kBrowserTreeFlags);
}

// Stricter than canHaveChildren: the node must also have a path, and that path must be a folder.
// Objects that are not nodes, and nodes without a path, give false.
bool browserIsFolderNode(CmObject* object)
{
    BrowserNode* node = cmCast<BrowserNode>(object);
    FPath* path = node ? node->getPath() : nullptr;
    return path && path->isFolder();
}

// Without a platform controller this reports 0, which expandEntry treats as no Option key, so a
// plain expansion follows.
int32_t browserHeldModifiers()
{
    UController* platform = UController::get();
    return platform ? platform->getKeyModifiers() : 0;
}
}  // namespace

BrowserInformer::BrowserInformer(CmObject* root, BrowserController* owner)
    : GTreeInformer(createBrowserTree(root), 1), rootObject(root), controller(owner)
{
    // The base holds the tree now; the creation count goes.
    GTree* tree = getTree();
    tree->decrementRefCount();
    // A root node also learns which tree shows it, under the key "GTree". The destructor compares
    // against this entry before clearing it.
    if (RootNode* rootNode = cmCast<RootNode>(root))
        rootNode->setObject("GTree", tree, 0);
    // The member adopts the bitmap's creation count and keeps it alive for the style and for
    // getObjectIcon. An invalid bitmap is dropped at once, so a non-null folderIcon means a usable
    // one.
    folderIcon = CmRef<UBitmap>::adopt(UIconBitmap::UIconBitmapFromType(PlatformIcons::kFolder));
    if (folderIcon && folderIcon->isValid())
        getStyle().setIcons(folderIcon.get(), folderIcon.get());
    else
        folderIcon.reset();
    applySchemeStyle();
}

// The copy shares the icon through a count of its own and takes the root and controller as plain
// pointers. It neither registers a tree with the root node nor reads the scheme again.
BrowserInformer::BrowserInformer(const BrowserInformer& other)
    : GTreeInformer(other), folderIcon(other.folderIcon), rootObject(other.rootObject), controller(other.controller),
      nameFilter(other.nameFilter), nameFilterActive(other.nameFilterActive)
{
}

BrowserInformer::~BrowserInformer()
{
    BrowserDropTarget& target = browserDropTarget();
    // Only a record made by this informer is cleared; a drag remembered by another window's
    // informer stays valid.
    if (target.owner == this)
        target = BrowserDropTarget();
    RootNode* rootNode = cmCast<RootNode>(rootObject);
    // The base class is destroyed after this body, so getTree still answers here. The comparison
    // leaves the key alone when another tree has been registered on the same root since.
    if (rootNode && getTree() && rootNode->getObject("GTree") == getTree())
        rootNode->setObject("GTree", nullptr, 0);
}

// A colour the current scheme lacks leaves the style's own value in place, and without a scheme
// nothing changes.
void BrowserInformer::applySchemeStyle()
{
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme)
        return;
    GTreeStyle& style = getStyle();
    UColor color;
    for (const BrowserSchemeColor& entry : kBrowserSchemeColors)
        if (scheme->findSkinColor(entry.name, color))
            style.setColor(entry.index, color);
    if (scheme->findSkinColor("browserText", color))
    {
        if (UFont* current = style.getFont())
        {
            // The colour is set on a copy, so the font object the style currently holds is not
            // altered in place.
            UFont font(*current);
            font.setColor(color);
            style.setFont(&font);
        }
    }
}

void BrowserInformer::announceTreeChange(bool deferred)
{
    GTree* tree = getTree();
    if (!tree)
        return;
    if (deferred)
        tree->deferChanged(1);
    else
        tree->changed(1);
}

GTreeViewer* BrowserInformer::getTreeViewer() const
{
    return cmCast<GTreeViewer>(getViewer(0));
}

GFolderViewer* BrowserInformer::getFolderViewer() const
{
    return cmCast<GFolderViewer>(getViewer(1));
}

// The owner's tree is searched, not that of the window receiving the drop, since a drag may end
// elsewhere. The returned pointer carries no count for the caller; prepareDroppedObjects takes one
// before using it.
BrowserNode* BrowserInformer::getLiveDropTarget()
{
    BrowserDropTarget& target = browserDropTarget();
    if (!target.node || !target.owner)
        return nullptr;
    GTree* tree = target.owner->getTree();
    if (!tree || !tree->findEntry(target.node.get()))
    {
        // Its entry left the tree: nothing to drop on any more.
        target = BrowserDropTarget();
        return nullptr;
    }
    return target.node.get();
}

// ----- name filter ----------------------------------------------------------------------

void BrowserInformer::setNameFilter(const char* text)
{
    const char* wanted = text ? text : "";
    // Both text and state must match to skip the work. After "kick" and then an empty text,
    // nameFilter still holds "kick" but is inactive, so entering "kick" again passes this test and
    // switches the filter back on.
    if (nameFilter.compareCString(wanted, 0) == 0 && nameFilterActive == (wanted[0] != '\0'))
        return;
    if (wanted[0])
    {
        nameFilter = wanted;
        nameFilterActive = true;
    }
    else
        nameFilterActive = false;
    // The new filter is already stored here, so without both viewers it still applies to the next
    // collection of children; only the immediate rebuild is left out.
    GTreeViewer* treeViewer = getTreeViewer();
    GFolderViewer* folderViewer = getFolderViewer();
    if (!treeViewer || !folderViewer)
        return;
    // The controller hears that the folder viewer has no selected node before the reload, while
    // the old entries still exist.
    if (controller)
        controller->selectionChanged(nullptr, folderViewer, true);
    if (GTree* tree = getTree())
    {
        tree->reloadEntry(treeViewer->getFocusEntry());
        tree->changed(1);
    }
}

// ----- expansion ------------------------------------------------------------------------

void BrowserInformer::expandSubtree(GTreeEntry* entry, UProgressHook* progress)
{
    GTree* tree = getTree();
    if (!tree || !entry)
        return;
    tree->setExpanded(entry, true);
    // Depth first over a stack of entries still to visit; expansions add
    // children that are visited in turn.
    CmLinkedList pending;
    // Children are pushed last to first because the loop takes from the end. For children A, B, C
    // the stack is C, B, A: A is visited first, and its own children go on top, ahead of B.
    for (int32_t i = entry->countChildren() - 1; i >= 0; --i)
        pending.add(entry->childAt(i));
    while (pending.getCount() > 0)
    {
        auto* next = cmCast<GTreeEntry>(pending.at(pending.getCount() - 1));
        pending.removeAt(pending.getCount() - 1);
        if (!next)
            continue;
        if (progress)
            progress->setText(tree->getEntryName(next));
        // The children are read only after this call, since expanding is what can create them.
        tree->setExpanded(next, true);
        tree->changed(1);
        for (int32_t i = next->countChildren() - 1; i >= 0; --i)
            pending.add(next->childAt(i));
    }
}

// The folder test comes first and also guarantees a node with a non-null path, which the unchecked
// cast below relies on. An entry that fails it ends its branch without being expanded.
void BrowserInformer::expandFolderTree(GTreeEntry* entry, UProgressHook* progress)
{
    GTree* tree = getTree();
    if (!tree || !entry || !browserIsFolderNode(entry->getDataObject()))
        return;
    if (progress)
    {
        // Cancelling stops this folder before it opens. Folders already expanded stay open, and
        // the callers' loops run on, with each further folder making this same check.
        if (progress->isCanceled())
            return;
        FString text;
        static_cast<BrowserNode*>(entry->getDataObject())->getPath()->getFullPath(text);
        progress->setText(text.text());
    }
    tree->setExpanded(entry, true);
    // The count is read again on each pass, after the expansion above has had its chance to add
    // children.
    for (int32_t i = 0; i < entry->countChildren(); ++i)
        expandFolderTree(entry->childAt(i), progress);
    tree->changed(1);
}

// Needs a non-null entry and an existing tree; expandEntry checks both before calling.
void BrowserInformer::expandEntryPlain(GTreeEntry* entry)
{
    GTree* tree = getTree();
    UWaitCursor wait;
    tree->setExpanded(entry, true);
    tree->changed(1);
    GTreeViewer* viewer = getTreeViewer();
    // Tested after the expansion, which may have found no children; then there is nothing new to
    // bring into view.
    if (viewer && entry->hasChildren())
        viewer->showEntry(entry, true);
}

void BrowserInformer::expandEntryDeep(GTreeEntry* entry)
{
    if (browserIsFolderNode(entry->getDataObject()))
    {
        // Declared before the dialog, which is given its address, so it is destroyed after the
        // dialog.
        bool cancelled = false;
        UDialogHook dialog(kExpandingTitle, "", 4);
        dialog.setCancelFlag(&cancelled);
        dialog.begin();
        expandFolderTree(entry, &dialog);
        dialog.end();
    }
    else
        expandSubtree(entry, nullptr);
    if (GTreeViewer* viewer = getTreeViewer())
        viewer->showEntry(entry, true);
}

// Returns true when something was expanded or folded. Plain: a closed entry opens, an open one
// gives false. Option: a closed entry opens with everything below it, an open one folds its
// children, or gives false if it has none.
bool BrowserInformer::expandEntry(GTreeEntry* entry)
{
    GTree* tree = getTree();
    if (!tree || !entry)
        return false;
    const bool expanded = entry->hasFlag(GTreeEntry::kExpanded);
    // An exact comparison: Option held together with another modifier does not match and counts as
    // a plain expansion.
    if (browserHeldModifiers() != UKeyCode::kOption)
    {
        if (expanded)
            return false;
        expandEntryPlain(entry);
        return true;
    }
    if (!expanded)
    {
        expandEntryDeep(entry);
        return true;
    }
    if (!entry->hasChildren())
        return false;
    // Option on an open entry folds its children, the entry stays open.
    for (int32_t i = 0; i < entry->countChildren(); ++i)
        tree->setExpanded(entry->childAt(i), false);
    tree->changed(1);
    return true;
}

// ----- what the tree asks -----------------------------------------------------------------

const char* BrowserInformer::getObjectName(CmObject* object)
{
    BrowserNode* node = cmCast<BrowserNode>(object);
    return node ? node->getName().text() ? node->getName().text() : "" : "";
}

// Tries the node's own icon, then the shared folder icon for nodes that can have children, then
// the base class. If no valid folder icon was loaded, folderIcon is null and such nodes also reach
// the base class.
bool BrowserInformer::getObjectIcon(CmObject* object, bool open, UBitmap*& out)
{
    BrowserNode* node = cmCast<BrowserNode>(object);
    if (!node)
        return GTreeInformer::getObjectIcon(object, open, out);
    out = node->getIcon();
    if (!out && node->canHaveChildren())
        out = folderIcon.get();
    if (!out)
        return GTreeInformer::getObjectIcon(object, open, out);
    return true;
}

bool BrowserInformer::clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t clickFlags)
{
    BrowserNode* node = entry ? cmCast<BrowserNode>(entry->getDataObject()) : nullptr;
    if (!node || clickFlags != 0 || !cmCast<GFolderViewer>(viewer) || !value)
        return false;
    // The value carries a pointer to the clicked cell's rectangle, hence the null test above. The
    // node receives the cell's top left corner, not the mouse position.
    const auto* cell = reinterpret_cast<const FTypes::Rect*>(value);
    return node->handleFolderViewerClick(FTypes::Point(cell->left, cell->top), column, 1);
}

bool BrowserInformer::isFolderObject(CmObject* object, GTreeEntry*)
{
    BrowserNode* node = cmCast<BrowserNode>(object);
    return node && node->canHaveChildren();
}

// Without a node filter every entry passes. With one, an entry whose object is not a node is
// rejected, as there is nothing to test.
bool BrowserInformer::acceptEntry(GTreeEntry* entry)
{
    BrowserNodeFilter* filter = controller ? controller->getNodeFilter() : nullptr;
    if (!filter)
        return true;
    BrowserNode* node = entry ? cmCast<BrowserNode>(entry->getDataObject()) : nullptr;
    return node && node->isAcceptedBy(*filter);
}

bool BrowserInformer::collectChildObjects(CmObject* object, CmContainer& children, int32_t&)
{
    BrowserNode* node = cmCast<BrowserNode>(object);
    if (!node)
        return true;
    node->createChildren(children);
    if (nameFilterActive)
    {
        // Runs backwards so that a removal does not shift the indexes still to be visited.
        // Children that are not nodes are kept whatever the filter says.
        for (int32_t i = children.getCount() - 1; i >= 0; --i)
        {
            auto* child = cmCast<BrowserNode>(children.at(i));
            if (!child || child->getName().findString(nameFilter, -1, 2) >= 0)
                continue;
            // A list that does not own its nodes leaves their count to us.
            const bool release = children.getOwnership() == CmContainer::kNotOwned;
            children.removeAt(i);
            if (release)
                child->decrementRefCount();
        }
    }
    if (children.getCount() == 0)
        node->setChildDepth(node->canHaveChildren() ? BrowserNode::kFoundEmpty : BrowserNode::kLeaf);
    return true;
}

// Three answers: 1 for children, 0 for none, and -1 for an object that is not a node, which keeps
// "unknown" apart from "empty".
int32_t BrowserInformer::hasChildObjects(CmObject* object, bool foldersOnly)
{
    BrowserNode* node = cmCast<BrowserNode>(object);
    if (!node)
        return -1;
    // The tree asks for children (level 0) or, showing folders only, for
    // children that have children themselves (level 1).
    return node->hasChildrenAt(foldersOnly ? 1 : 0) ? 1 : 0;
}

// The result is false whether or not the node took the objects, so it says nothing about the
// drop's success.
bool BrowserInformer::insertObjects(CmContainer& objects, GTreeEntry* parent)
{
    if (BrowserNode* node = parent ? cmCast<BrowserNode>(parent->getDataObject()) : nullptr)
        node->acceptDrop(&objects);
    return false;
}

bool BrowserInformer::removeObjects(CmContainer&, CmObject*)
{
    return true;
}

bool BrowserInformer::moveObjects(CmContainer& objects, CmObject*, CmObject* newParentObject)
{
    if (BrowserNode* node = cmCast<BrowserNode>(newParentObject))
        node->acceptDrop(&objects);
    return false;
}

int32_t BrowserInformer::deleteEntries(CmContainer& entries)
{
    CmLinkedList collected;
    for (int32_t i = 0; i < entries.getCount(); ++i)
    {
        auto* entry = cmCast<GTreeEntry>(entries.at(i));
        if (BrowserNode* node = entry ? cmCast<BrowserNode>(entry->getDataObject()) : nullptr)
            collected.add(node);
    }
    // selected is a working copy that shrinks with each round, while collected keeps the original
    // order for the loop. If the first node's call leaves only C of A, B, C in remaining, the
    // second call is offered just C. The loop ends once nothing remains.
    CmLinkedList selected(collected);
    CmLinkedList deleted;
    CmLinkedList remaining;
    for (int32_t i = 0; i < collected.getCount(); ++i)
    {
        static_cast<BrowserNode*>(collected.at(i))->deleteNodes(selected, deleted, remaining);
        if (remaining.getCount() == 0)
            break;
        selected.removeAll();
        for (int32_t k = 0; k < remaining.getCount(); ++k)
            selected.add(remaining.at(k));
        remaining.removeAll();
    }
    GTree* tree = getTree();
    // With nothing deleted, for instance when no entry held a node, the tree is left untouched and
    // no change is announced.
    if (deleted.getCount() == 0 || !tree)
        return 1;
    // Held while their entries go: removing a folder's entry releases the
    // entries (and nodes) of deleted nodes below it.
    std::vector<CmRef<BrowserNode>> held;
    held.reserve(size_t(deleted.getCount()));
    for (int32_t i = 0; i < deleted.getCount(); ++i)
        held.push_back(CmRef<BrowserNode>::retain(static_cast<BrowserNode*>(deleted.at(i))));
    for (const CmRef<BrowserNode>& node : held)
        tree->removeEntryEqual(node.get());
    tree->deferChanged(1);
    return 1;
}

bool BrowserInformer::prepareDroppedObjects(CmContainer& dropped, CmContainer&)
{
    if (BrowserNode* target = getLiveDropTarget())
    {
        // Held across the call because carrying out the drop may remove the node's entry or
        // replace the remembered target, and either could release the node in the middle of its
        // own method.
        CmRef<BrowserNode> hold = CmRef<BrowserNode>::retain(target);
        target->acceptDrop(&dropped);
    }
    return true;
}

// Asked during the drag, and the target is remembered even if it then refuses the object. A target
// that is not a node resets the owner too, so a later drop finds no live target.
bool BrowserInformer::acceptsDrop(CmObject* object, CmObject* target)
{
    BrowserNode* node = cmCast<BrowserNode>(target);
    BrowserDropTarget& remembered = browserDropTarget();
    remembered.node = CmRef<BrowserNode>::retain(node);
    remembered.owner = node ? this : nullptr;
    return node && node->canAcceptDrop(object);
}

int32_t BrowserInformer::compareEntries(GTreeEntry* a, GTreeEntry* b)
{
    CmObject* first = a ? a->getDataObject() : nullptr;
    CmObject* second = b ? b->getDataObject() : nullptr;
    // An entry without a data object cannot be compared by its node, so the base class decides
    // that pair.
    if (!first || !second)
        return GTreeInformer::compareEntries(a, b);
    return first->compare(*second);
}

// ----- selection ------------------------------------------------------------------------

void BrowserInformer::viewerChanged(CmObject* viewer)
{
    auto* treeViewer = cmCast<GTreeViewerBase>(viewer);
    const bool inFolder = viewer && viewer->isClass("GFolderViewer");
    BrowserNode* node = nullptr;
    GTreeSelection* selection = treeViewer ? treeViewer->peekSelection() : nullptr;
    GTreeEntry* focus = treeViewer ? treeViewer->getFocusEntry() : nullptr;
    // The focus entry alone is not enough: with an empty selection node stays null, and the
    // controller is told that nothing is selected.
    if (selection && selection->getCount() > 0 && focus)
        node = cmCast<BrowserNode>(focus->getDataObject());
    if (node)
    {
        node->onSelected(inFolder);
        // Only a selection in the tree changes what the folder view lists, so the title and first
        // row are updated just for that case. A node named "Kicks" with type name "Folder" gives
        // "Folder: Kicks"; without a type name the title is "Kicks".
        if (!inFolder && node->canHaveChildren())
        {
            FString title;
            const char* typeName = node->getTypeName();
            if (typeName && typeName[0])
            {
                title = typeName;
                title.appendCString(": ");
            }
            title.appendString(node->getName());
            if (controller)
                controller->setStringByName("folderTitle", title.text());
            GFolderViewer* folderViewer = getFolderViewer();
            GTreeSelection* folderSelection = folderViewer ? folderViewer->peekSelection() : nullptr;
            // An existing selection in the folder viewer is left alone; otherwise its first row is
            // selected, if findRow finds one.
            if (folderViewer && (!folderSelection || folderSelection->getCount() == 0))
            {
                GTreeRowRef first(0, 0, nullptr);
                if (folderViewer->findRow(first))
                    folderViewer->selectAndShowRow(first, false);
            }
        }
    }
    // Comes last, after the node has reacted and the title is set, and also runs with a null node
    // so that the controller learns of a cleared selection.
    if (controller)
        controller->selectionChanged(node, viewer, inFolder);
}
