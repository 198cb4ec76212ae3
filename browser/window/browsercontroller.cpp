/*
 * Connects a browser window's tree and folder viewers to an informer, a file type filter, named
 * values and commands. The skin builder calls createView(), and its tree branch creates the
 * informer and with it the tree that the node operations work on. Toolbar values arrive in
 * update(), which turns them into commands; those come back as messages through handleMessage()
 * and interpretCommand(), the same way a menu choice does. File type toggles take a shorter path,
 * from update() straight to the node filter, whose own notice then refreshes the tree. One
 * process-wide pointer decides which controller answers a command, so code that offers or fires
 * commands sets it first.
 */
#include "browser/window/browsercontroller.h"

#include <memory>

#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gfolderview.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "appframework/application/gselection.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/filenode.h"
#include "browser/window/browserinformer.h"
#include "browser/window/browsernodeinfocontroller.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/overlays/useparatorview.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "base/filetypes/ffiletype.h"

CM_DEFINE_CLASS_RECORD(
    BrowserController, CmObject, []() -> CmObject* { return new BrowserController; }, 0)

namespace
{
// Set by the constructor, fireCommand() and buildContextMenu(). interpretCommand() refuses a
// command while another controller is stored here.
BrowserController* currentBrowserController = nullptr;
// The first "filetypeButtons" pass of the process runs with the filter
// announcing its changes; later passes suspend it meanwhile.
bool browserFileTypeFirstPass = true;

constexpr const char* kBrowserRefresh = "Refresh";
constexpr const char* kBrowserUp = "Up";
constexpr const char* kBrowserExpandAll = "Expand all";
constexpr const char* kBrowserCollapseAll = "Collapse all";
constexpr const char* kBrowserProperties = "Properties";

constexpr GCommandManager::TableRow kBrowserCommandRows[] = {
    {BrowserController::kCategory, kBrowserRefresh, 0, 44, 0},
    {BrowserController::kCategory, kBrowserUp, 0, 1, 0},
    {BrowserController::kCategory, kBrowserExpandAll, 0, 0, 0},
    {BrowserController::kCategory, kBrowserCollapseAll, 0, 0, 0},
};

// Viewer option words of the tree view's "style".
struct BrowserStyleWord
{
    const char* word;
    uint32_t option;
};
// createView() looks for these words anywhere in the style text, so a new word must not be part of
// another one. The style "transparent hideRoot rubberSelect" adds 0x4000, 2 and 0x200, together
// 0x4202, to the basic options.
constexpr BrowserStyleWord kBrowserStyleWords[] = {
    {"transparent", GTreeViewerBase::kTransparent}, {"hideLeaves", 1}, {"hideRoot", 2}, {"multiSelect", 0x10},
    {"rubberSelect", GTreeViewerBase::kRubberBand},
};
constexpr uint32_t kBrowserTreeScrollOptions = 19;
constexpr int32_t kBrowserScrollBarSize = 16;
constexpr uint32_t kBrowserFolderOptions = 3;
constexpr uint32_t kBrowserTransparentFolderOptions = 0x483;

// The references a value has besides the container's.
bool browserToggleHeldByControl(UValue* value)
{
    if (!value)
        return false;
    // The count can only be read by changing it, so it is raised, reduced by one and put back.
    // With the container alone the raised count is 2, which gives 1 and false; one control more
    // gives 3, then 2 and true.
    const int32_t count = value->incrementRefCount() - 1;
    value->decrementRefCount();
    return count > 1;
}

// A type without extension text yields an empty string, so the result can be passed on as a value
// name without a null check.
const char* browserFirstExtension(const FFileType& type)
{
    const char* extension = type.getExtension().text();
    return extension ? extension : "";
}

bool browserIsSeparatorView(UView* view, void*)
{
    return view && view->isClass("USeparatorView");
}
}  // namespace

// The filter's reference is taken over from the caller: it is not counted here, yet the destructor
// releases it. A filter may be null, and then the type toggles work without one.
BrowserController::BrowserController(BrowserNodeFilter* filter, const char* controllerName)
    : fileTypes(10), nodeFilter(filter), name(controllerName ? controllerName : "")
{
    currentBrowserController = this;
    if (GCommandManager* commands = GCommandManager::instance())
        commands->registerCommandTable(kBrowserCommandRows,
                                       int32_t(sizeof kBrowserCommandRows / sizeof kBrowserCommandRows[0]));
    addStringValue(nullptr, 0, "folderTitle");
    addStringValue(nullptr, 0, "treeTitle");
    // The two titles above are made without a listener. From here on the values name this
    // controller and a tag, by which update() tells them apart.
    addStringValue(this, kFilterTag, "filter");
    addBoolValue(this, kUpTag, "up");
    addBoolValue(this, kRefreshTag, "refresh");
    addBoolValue(this, kExpandAllTag, "expandAll");
    addBoolValue(this, kCollapseAllTag, "collapseAll");

    FileNode::collectFileTypes(fileTypes);
    for (int32_t i = 0; i < fileTypes.getCount(); ++i)
    {
        const FFileType* type = getFileType(i);
        // The tag is the type's index added to kFirstFileTypeTag, so the type at index 2 has
        // kFirstFileTypeTag + 2. An entry that is no file type still gets a value with an empty
        // name, and the order of fileTypes must not change afterwards.
        fileTypeValues.addBoolValue(this, kFirstFileTypeTag + i, type ? browserFirstExtension(*type) : "");
        if (type)
            setFileTypeEnabled(*type, true);
    }
    // Registered after the loop, so that switching the types on does not send the filter's notices
    // back to update() during construction.
    if (nodeFilter)
        nodeFilter->addDependent(this);
    // The list owns the groups given to addFileTypeGroup(), so the caller must not delete a group
    // after handing it over.
    fileTypeGroups.setOwnership(CmContainer::kOwned);
}

// The copy shares informer, root and filter with the original and counts a reference on each, to
// match the three releases in the destructor. The view pointers are copied without a count, since
// the controller does not own views.
BrowserController::BrowserController(const BrowserController& other)
    : CmObject(other), UValueContainer(other), informer(other.informer), root(other.root), treeView(other.treeView),
      treeViewer(other.treeViewer), folderView(other.folderView), folderViewer(other.folderViewer),
      fileTypeValues(other.fileTypeValues), fileTypes(other.fileTypes), fileTypeGroups(other.fileTypeGroups),
      nodeFilter(other.nodeFilter), name(other.name)
{
    if (informer)
        informer->incrementRefCount();
    if (root)
        root->incrementRefCount();
    if (nodeFilter)
        nodeFilter->incrementRefCount();
}

BrowserController::~BrowserController()
{
    if (informer)
        informer->decrementRefCount();
    // Cleared at once, so that getTree() and getViewer() return null if something calls back
    // during the rest of the teardown.
    informer = nullptr;
    if (nodeFilter)
        nodeFilter->removeDependent(this);
    // Only the current controller clears the pointer. Destroying an older one leaves a newer one
    // in charge of the commands.
    if (currentBrowserController == this)
        currentBrowserController = nullptr;
    // forgetView() sets these pointers to null when a view reports that it goes, so only views
    // still registered are detached here. The folder viewer is missing because createView() does
    // not register with it.
    if (treeView)
        treeView->removeDependent(this);
    if (treeViewer)
        treeViewer->removeDependent(this);
    if (folderView)
        folderView->removeDependent(this);
    if (nodeFilter)
        nodeFilter->decrementRefCount();
    // The values point back to this controller: they go before it.
    fileTypeValues.removeAll();
    removeAll();
    if (root)
        root->decrementRefCount();
}

BrowserController* BrowserController::getCurrent()
{
    return currentBrowserController;
}

int32_t BrowserController::HostFace::queryInterface(const FUID& iid, void** object)
{
    *object = iid == IImportHost::iid ? static_cast<IImportHost*>(this) : nullptr;
    // Success is read from the pointer itself: an unknown interface leaves null in it. No
    // reference is added for the caller.
    return *object ? kResultOk : kNoInterface;
}

bool BrowserController::HostFace::insertNode(BrowserNode* parent, BrowserNode* node, bool select)
{
    GTree* tree = owner.getTree();
    // The parent must already have an entry in the tree; nothing is counted or changed before this
    // check passes.
    if (!tree || !parent || !node || !tree->findEntry(parent))
        return false;
    // The tree keeps a count of its own; the caller keeps its.
    node->incrementRefCount();
    owner.addChildNode(parent, node, true);
    // addChildNode() returns nothing, so a second lookup shows whether the entry was made. If not,
    // the count added above is given back.
    if (!tree->findEntry(node))
    {
        node->decrementRefCount();
        return false;
    }
    // A selection that fails does not undo the insertion, and the result is still true.
    if (select)
        owner.selectNode(node);
    return true;
}

// ----- tree and views --------------------------------------------------------------------

// The controller's count on its root is the object count; the tree's root
// entry holds one of its own.
void BrowserController::setRoot(CmObject* newRoot)
{
    // The new root is counted before the old one is released. In the other order, setting the same
    // root again could destroy it while it is being stored.
    if (newRoot)
        newRoot->incrementRefCount();
    if (root)
        root->decrementRefCount();
    root = newRoot;
}

BrowserInformer* BrowserController::getInformer()
{
    // Made on first use from the root held at that moment, and setRoot() does not pass a later
    // root on. The root therefore has to be set before the tree view is created or the informer is
    // asked for.
    if (!informer)
        informer = new BrowserInformer(root, this);
    return informer;
}

GTree* BrowserController::getTree()
{
    // Unlike getInformer() this creates nothing, so the tree is null until the informer exists,
    // and the node operations below then do nothing.
    return informer ? informer->getTree() : nullptr;
}

CmObject* BrowserController::getViewer(int32_t index)
{
    return informer ? informer->getViewer(index) : nullptr;
}

// Null when neither viewer has the keyboard focus; Edit commands then report 0 and
// showProperties() opens nothing.
GViewer* BrowserController::getFocusedViewer()
{
    if (treeViewer && treeViewer->isFocused())
        return treeViewer;
    if (folderViewer && folderViewer->isFocused())
        return folderViewer;
    return nullptr;
}

IController* BrowserController::getSubController(const char* subName)
{
    // The result points to a member, so it lives as long as this controller and must not be
    // released by the caller.
    return CmObject::isSameName(subName, "fileTypes") ? &fileTypeValues : nullptr;
}

// Each view is made once: a second "tree" or "folder" node gets null while the first view is
// known. Other names get null too.
UView* BrowserController::createView(FViewNode* node, UIDescription*)
{
    if (!node)
        return nullptr;
    const char* style = nullptr;
    if (auto* control = dynamic_cast<FControlNode*>(node))
        style = control->getAttributeText("style");
    const FString styleText(style ? style : "");
    const bool transparent = styleText.findCString("transparent", -1, 1) >= 0;
    const URect rect = node->getRect();
    if (CmObject::isSameName(node->getName(), "tree") && !treeView)
    {
        uint32_t options = kTreeViewerOptions;
        for (const BrowserStyleWord& word : kBrowserStyleWords)
            if (styleText.findCString(word.word, -1, 1) >= 0)
                options |= word.option;
        // getInformer() creates the informer here if nothing asked for it earlier, so getTree()
        // has an informer to ask from now on.
        treeView = new GTreeView(rect, getInformer(), options, kBrowserTreeScrollOptions, kBrowserScrollBarSize);
        treeViewer = treeView->getTreeViewer();
        // View and viewer are registered separately because each pointer is cleared by its own
        // notice in forgetView().
        treeView->addDependent(this);
        if (treeViewer)
        {
            treeViewer->addDependent(this);
            treeViewer->setMargins(0, 0);
        }
        treeView->setUnits(-1, kScrollStep);
        treeView->setWheelSteps(-1, kScrollStep);
        // Called when pointers, margins and scroll steps are already set, so the hook can work
        // with the finished tree view.
        treeViewCreated();
        return treeView;
    }
    // The folder view is built on the tree view, so a skin must name "tree" before "folder". A
    // template with a folder alone gets no view.
    if (CmObject::isSameName(node->getName(), "folder") && !folderView && treeView)
    {
        const uint32_t options = transparent ? kBrowserTransparentFolderOptions : kBrowserFolderOptions;
        folderView = GFolderView::GFolderViewOnView(rect, treeView, options, kBrowserScrollBarSize);
        folderViewer = folderView->getFolderViewer();
        folderView->addDependent(this);
        // The options are added to those the viewer already has, so what the constructor set stays
        // in force.
        if (folderViewer)
            folderViewer->setOptions(folderViewer->getOptions() | GTreeViewerBase::kDropOnRowOnly |
                                     (transparent ? uint32_t(GTreeViewerBase::kTransparent) : 0u));
        return folderView;
    }
    return nullptr;
}

UView* BrowserController::viewCreated(UView* view, FViewNode*)
{
    auto* separator = view && view->isClass("USeparatorView") ? static_cast<USeparatorView*>(view) : nullptr;
    int32_t stored = 0;
    FDefaultPool* pool = FDefaultPool::get();
    // The splitter moves by a distance, not to a place: with 150 stored and the splitter at 200 it
    // moves by -50. Without a stored value getInt() fails and the skin's position stays.
    if (separator && pool && pool->getInt(name.text() ? name.text() : "", kSeparatorKey, &stored))
        separator->moveBy(stored - separator->getPosition(), false);
    return view;
}

void BrowserController::saveSeparator()
{
    // The search climbs from the tree view to its base view and then down to a separator, so it
    // needs a tree view that is still attached. Without one nothing is written and the old value
    // stays.
    UView* base = treeView ? treeView->findParentByClass("UBaseView") : nullptr;
    FDefaultPool* pool = FDefaultPool::get();
    if (!base || !pool)
        return;
    auto* separator = static_cast<USeparatorView*>(base->findChildView(&browserIsSeparatorView, nullptr, true));
    if (separator)
        pool->setInt(name.text() ? name.text() : "", kSeparatorKey, separator->getPosition());
}

// Switches on the file types for which the skin made no button. Such a type could otherwise stay
// filtered out with no control to bring it back.
void BrowserController::viewsCreated(UView*, FViewNode* node)
{
    if (!node || !nodeFilter || !CmObject::isSameName(node->getName(), "filetypeButtons"))
        return;
    const bool suspend = !browserFileTypeFirstPass;
    // The earlier state is kept and restored below, so a caller that had already suspended the
    // filter finds it still suspended.
    const bool wasSuspended = nodeFilter->isSuspended();
    if (suspend)
        nodeFilter->setSuspended(true);
    for (int32_t i = 0; i < fileTypes.getCount(); ++i)
    {
        const FFileType* type = getFileType(i);
        if (!type)
            continue;
        bool visible = false;
        if (CmLinkedList* group = findFileTypeGroup(*type))
        {
            // One member with a button is enough for the whole group, because its members are
            // switched together. The loop stops at the first one found.
            for (int32_t k = 0; k < group->getCount() && !visible; ++k)
                if (auto* member = cmCast<FFileType>(group->at(k)))
                    visible = browserToggleHeldByControl(
                        cmCast<UValue>(fileTypeValues.findValue(browserFirstExtension(*member))));
        }
        else
            visible = browserToggleHeldByControl(fileTypeValues.findValueByTag(kFirstFileTypeTag + i));
        if (!visible)
            setFileTypeEnabled(*type, true);
    }
    if (suspend)
        nodeFilter->setSuspended(wasSuspended);
    browserFileTypeFirstPass = false;
}

// ----- file types ------------------------------------------------------------------------

FFileType* BrowserController::getFileType(int32_t index) const
{
    // An index outside the list gives null. update() relies on this when it turns a tag into an
    // index, which can then be negative.
    return index >= 0 && index < fileTypes.getCount() ? cmCast<FFileType>(fileTypes.at(index)) : nullptr;
}

// Types are compared by address, so a group must hold the same objects that are passed in, not
// copies. If a type is in two groups, the first one added wins.
CmLinkedList* BrowserController::findFileTypeGroup(const FFileType& type) const
{
    for (int32_t i = 0; i < fileTypeGroups.getCount(); ++i)
    {
        auto* group = cmCast<CmLinkedList>(fileTypeGroups.at(i));
        if (!group)
            continue;
        for (int32_t k = 0; k < group->getCount(); ++k)
            if (group->at(k) == &type)
                return group;
    }
    return nullptr;
}

void BrowserController::addFileTypeGroup(CmLinkedList* group)
{
    if (group)
        fileTypeGroups.add(group);
}

// Changes the toggle and the filter together so that button and rows agree. A type that belongs to
// a group takes the other members with it.
void BrowserController::setFileTypeEnabled(const FFileType& type, bool on)
{
    if (CmLinkedList* group = findFileTypeGroup(type))
    {
        setFileTypeGroupEnabled(*group, on);
        return;
    }
    setFileTypeToggle(type, on);
    if (nodeFilter)
        nodeFilter->setFileTypeEnabled(type, on);
}

void BrowserController::setFileTypeToggle(const FFileType& type, bool on)
{
    // By the type's own tag: two types may share their first extension, and
    // the name finds only the first of them.
    for (int32_t i = 0; i < fileTypes.getCount(); ++i)
        if (fileTypes.at(i) == &type)
        {
            fileTypeValues.setValueByTag(kFirstFileTypeTag + i, on ? 1 : 0);
            return;
        }
    // Reached for a type object that is not in the list itself; its first extension is then the
    // only key left.
    fileTypeValues.setValueByName(browserFirstExtension(type), on ? 1 : 0);
}

void BrowserController::setFileTypeGroupEnabled(CmContainer& group, bool on)
{
    for (int32_t i = 0; i < group.getCount(); ++i)
    {
        auto* type = cmCast<FFileType>(group.at(i));
        if (!type)
            continue;
        // Toggle and filter are set directly. Calling setFileTypeEnabled() here would find the
        // group again and recurse without end.
        setFileTypeToggle(*type, on);
        if (nodeFilter)
            nodeFilter->setFileTypeEnabled(*type, on);
    }
}

// ----- node operations ---------------------------------------------------------------------

bool BrowserController::hasChildEntries(BrowserNode* node)
{
    GTree* tree = getTree();
    GTreeEntry* entry = tree && node ? tree->findEntry(node) : nullptr;
    // Counts the entries now in the tree. A folder that has not been read yet can therefore answer
    // false although it has contents.
    return entry && entry->countChildren() > 0;
}

// One reference on the node passes to the tree when the insertion succeeds, which is why
// insertNode() adds one first. If the parent has no entry, the node and its count are left
// untouched.
void BrowserController::addChildNode(BrowserNode* parent, BrowserNode* node, bool sorted)
{
    GTree* tree = getTree();
    GTreeEntry* parentEntry = tree && parent && node ? tree->findEntry(parent) : nullptr;
    if (!parentEntry)
        return;
    node->setParent(parent);
    // The sorted flag is borrowed for this one insertion and then put back, so the parent's usual
    // order setting does not change.
    const bool wasSorted = parentEntry->hasFlag(GTreeEntry::kSorted);
    parentEntry->setFlag(GTreeEntry::kSorted, sorted);
    tree->insertEntry(parentEntry, node, nullptr, -1);
    parentEntry->setFlag(GTreeEntry::kSorted, wasSorted);
    tree->deferChanged(1);
}

bool BrowserController::removeNode(BrowserNode* node, bool deleteFirst)
{
    GTree* tree = getTree();
    GTreeEntry* entry = tree && node ? tree->findEntry(node) : nullptr;
    if (!entry)
        return false;
    if (deleteFirst)
    {
        CmLinkedList selected;
        CmLinkedList deleted;
        CmLinkedList remaining;
        selected.add(node);
        node->deleteNodes(selected, deleted, remaining);
        // If nothing was deleted, the entry stays in the tree and the caller gets false. The row
        // thus does not vanish while its item still exists.
        if (deleted.getCount() == 0)
            return false;
    }
    // The focus moves to the parent while the entry still exists; afterwards the viewer would be
    // left with a removed entry as its focus.
    if (treeViewer && treeViewer->getFocusEntry() == entry)
        treeViewer->selectEntry(entry->getParentEntry(), false, true);
    tree->removeEntry(entry);
    tree->deferChanged(1);
    return true;
}

// The entry's children are read again through the informer: its viewers
// are told before the old rows go (they keep what they need, such as a
// current folder inside the entry) and again once the new rows are there.
void BrowserController::rebuildEntry(GTreeEntry* entry)
{
    // Marked as read from the informer, so that the notice reloads it.
    entry->setFlag(GTreeEntry::kLoaded, true);
    // The informer is used without a check, so callers test it first, as refreshNode() and
    // refreshFocusEntry() do.
    informer->entryChanged(entry, true, true);
}

void BrowserController::refreshNode(BrowserNode* node)
{
    UWaitCursor wait;
    GTree* tree = getTree();
    GTreeEntry* entry = tree && node ? tree->findEntry(node) : nullptr;
    // A null node, or one without an entry, means the focus entry is refreshed instead. Unlike
    // refreshFocusEntry(), this does not ask the node to refresh itself first.
    if (!entry && treeViewer)
        entry = treeViewer->getFocusEntry();
    if (!informer || !tree || !entry)
        return;
    rebuildEntry(entry);
}

bool BrowserController::selectNode(BrowserNode* node)
{
    GTree* tree = getTree();
    if (!treeViewer || !node || !tree)
        return false;
    GTreeEntry* entry = tree->findEntryEqual(node);
    if (!entry)
        return false;
    treeViewer->selectEntry(entry, false, true);
    return true;
}

void BrowserController::refreshTree(bool invalidate)
{
    GTree* tree = getTree();
    if (!tree)
        return;
    // Needed when the filter has changed, since counts taken under the old filter no longer fit
    // the rows.
    if (invalidate)
        tree->invalidateRowCounts();
    tree->deferChanged(1);
}

void BrowserController::goUp()
{
    GTreeEntry* focus = treeViewer ? treeViewer->getFocusEntry() : nullptr;
    GTreeEntry* parent = focus ? focus->getParentEntry() : nullptr;
    // Without a parent the focus stays where it is. A parent can only come from the tree viewer,
    // so that pointer needs no second check.
    if (parent)
        treeViewer->selectEntry(parent, false, true);
}

void BrowserController::fireCommand(const char* category, const char* commandName)
{
    // Must come before fire(): with two browser windows the other controller may be current, and
    // interpretCommand() would then return 0 here.
    currentBrowserController = this;
    CmRef<GCommand> command = CmRef<GCommand>::adopt(new GCommand(category, commandName, nullptr));
    command->fire(0);
}

void BrowserController::selectionChanged(BrowserNode*, CmObject*, bool) {}

// ----- values and notices ------------------------------------------------------------------

void BrowserController::forgetView(CmObject* subject)
{
    subject->removeDependent(this);
    if (subject == treeViewer)
        treeViewer = nullptr;
    else if (subject == treeView)
        treeView = nullptr;
    else if (subject == folderView)
    {
        // The folder viewer has no registration of its own, so its pointer has to go together with
        // its view.
        folderView = nullptr;
        folderViewer = nullptr;
    }
}

void BrowserController::update(CmObject* subject, int32_t message)
{
    if (auto* value = cmCast<UValue>(subject))
    {
        const int32_t tag = value->getTag();
        // Indexed by tag minus kUpTag, so the order here must match the four tags, which must be
        // consecutive. The second entry answers the "refresh" value.
        static constexpr const char* kToolbarCommands[] = {kBrowserUp, kBrowserRefresh, kBrowserExpandAll,
                                                           kBrowserCollapseAll};
        if (tag == kFilterTag)
        {
            FString text;
            value->toString(text);
            getInformer()->setNameFilter(text.text());
        }
        else if (tag >= kUpTag && tag <= kCollapseAllTag)
        {
            // Only a value that is on fires the command; the change back to zero does nothing.
            if (value->getValue() != 0)
                fireCommand(kCategory, kToolbarCommands[tag - kUpTag]);
        }
        else
        {
            UController* platform = UController::get();
            const bool on = value->getValue() != 0;
            // With the command key held, the whole list is treated as one group, so each type
            // takes the state of the toggle just clicked.
            if (platform && (platform->getKeyModifiers() & UKeyCode::kCommand))
                setFileTypeGroupEnabled(fileTypes, on);
            else if (getFileType(tag - kFirstFileTypeTag) && nodeFilter)
                setFileTypeEnabled(*getFileType(tag - kFirstFileTypeTag), on);
        }
        return;
    }
    if (subject && subject == nodeFilter)
    {
        if (root)
        {
            CmRef<FMessage> notice = CmRef<FMessage>::adopt(new FMessage("nodeFilterChanged"));
            // The nodes hear of the new filter before the row counts are dropped, so that a
            // recount finds them up to date. Without a root the notice is ignored.
            root->handleMessage(notice.get());
            refreshTree(true);
        }
        return;
    }
    if (subject && (subject == treeViewer || subject == treeView || subject == folderView))
    {
        // On message 2 the pointer is dropped, so later calls see null instead of a view that has
        // gone. Message 11 stores the splitter and counts only from the tree view.
        if (message == 2)
            forgetView(subject);
        else if (subject == treeView && message == 11)
            saveSeparator();
        return;
    }
    CmObject::update(subject, message);
}

// ----- messages --------------------------------------------------------------------------

void BrowserController::buildContextMenu(UContextMenu* menu, CmObject* viewer, GSelection*, BrowserNode* node)
{
    // A command chosen from this menu arrives later as a message, and interpretCommand() accepts
    // it only if this controller is current.
    currentBrowserController = this;
    if (!node || !menu)
        return;
    // A true result means the node supplies its own entries, and the standard "Properties" entry
    // is then left out.
    const bool own = node->addOwnMenuItems(menu->getMenu());
    node->buildContextMenu(menu->getMenu());
    if (!own)
    {
        // The separator is added only below existing items, so a menu never starts with one.
        if (menu->countItems() > 0)
            menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0, nullptr);
        menu->addCommand(kCategory, kBrowserProperties, kBrowserProperties);
    }
    // The null test matters because treeViewer may be null as well, and two null pointers would
    // compare equal.
    if (viewer && viewer == treeViewer && node->canHaveChildren())
        menu->addCommand(kCategory, kBrowserRefresh, kBrowserRefresh);
}

void BrowserController::refreshFocusEntry()
{
    UWaitCursor wait;
    GTree* tree = getTree();
    GTreeEntry* entry = treeViewer && informer ? treeViewer->getFocusEntry() : nullptr;
    if (!entry || !tree)
        return;
    auto* node = cmCast<BrowserNode>(entry->getDataObject());
    // The node may do the refresh itself; a true result ends the command here. Otherwise the
    // entry's children are read again.
    if (node && node->refresh())
        return;
    rebuildEntry(entry);
}

void BrowserController::showProperties()
{
    // Uses the focus entry of whichever viewer has the keyboard focus, not the selection, so with
    // several rows selected one node is shown.
    auto* viewer = cmCast<GTreeViewerBase>(getFocusedViewer());
    GTreeEntry* entry = viewer ? viewer->getFocusEntry() : nullptr;
    auto* node = entry ? cmCast<BrowserNode>(entry->getDataObject()) : nullptr;
    if (!node)
        return;
    BrowserNodeInfoController info(node);
    info.runDialog();
}

// Serves both the question and the order. With perform false a known command gives 1 and nothing
// runs, so "CanInterpret" and "Interpret" cannot disagree about the names.
int32_t BrowserController::interpretCommand(FMessage* message, bool perform)
{
    auto* action = cmCast<GAction>(message->getObject("Action"));
    if (currentBrowserController != this || !action)
        return 0;
    if (action->getCategory() == FString("Edit"))
    {
        GViewer* viewer = getFocusedViewer();
        // The message is passed on unchanged; its own name tells the viewer whether to act or only
        // to answer, so perform is not needed here.
        return viewer ? viewer->handleMessage(message) : 0;
    }
    if (!(action->getCategory() == FString(kCategory)))
        return 0;
    const FString& command = action->getName();
    const bool known = command == FString(kBrowserUp) || command == FString(kBrowserRefresh) ||
                       command == FString(kBrowserProperties) || command == FString(kBrowserExpandAll) ||
                       command == FString(kBrowserCollapseAll);
    if (!known)
        return 0;
    if (!perform)
        return 1;
    if (command == FString(kBrowserUp))
        goUp();
    else if (command == FString(kBrowserRefresh))
        refreshFocusEntry();
    else if (command == FString(kBrowserProperties))
        showProperties();
    else if (GTree* tree = getTree())
    {
        // Only the two expansion commands get this far, so a single comparison decides: true for
        // "Expand all", false for "Collapse all".
        tree->expandAll(command == FString(kBrowserExpandAll));
        tree->changed(1);
    }
    return 1;
}

// Returns 0 for a message that is not handled, -1 for a context menu request without position or
// menu, and 2 once the menu has been processed.
int32_t BrowserController::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("ContextMenu"))
    {
        auto* menu = cmCast<UContextMenu>(message->getObject("ContextMenu"));
        if (!message->getObject("Where") || !menu)
            return -1;
        CmObject* base = message->getObject("BaseView");
        GViewer* viewer = nullptr;
        // Other views leave the viewer null. Selection and node then stay null too, and
        // buildContextMenu() adds nothing.
        if (base && (base == treeViewer || base == folderViewer))
            viewer = static_cast<GViewer*>(cmCast<GTreeViewerBase>(base));
        GSelection* selection = viewer ? viewer->getSelection() : nullptr;
        BrowserNode* node = nullptr;
        if (selection)
        {
            std::unique_ptr<CmIterator> it(selection->newIterator());
            // Only the first selected node shapes the menu, even when several rows are selected.
            // An empty selection leaves the node null.
            if (it && !it->isDone())
                node = cmCast<BrowserNode>(it->next());
        }
        buildContextMenu(menu, viewer, selection, node);
        return 2;
    }
    if (message->isName("Interpret"))
        return interpretCommand(message, true);
    if (message->isName("CanInterpret"))
        return interpretCommand(message, false);
    return 0;
}
