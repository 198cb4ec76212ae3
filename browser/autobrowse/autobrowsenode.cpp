/*
 * Turns rows of the browse database into browser nodes and keeps a tree in step with them.
 * Expanding a node runs listAutoBrowseChildren, which reads the rows below the node's path and
 * passes each to createNodeForRow. findOrInsertTreeEntry starts from a path instead: it recurses
 * up to the tree root and adds missing entries on the way back down. Deletion and rescanning need
 * an "ImportController" object at the tree's root node. Listing, filtering and deletion share
 * AutoBrowseDB::instance(), and each copes with there being none.
 */
#include "browser/autobrowse/autobrowsenode.h"

#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformer.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "browser/archives/archiveroot.h"
#include "browser/autobrowse/autobrowsecontroller.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/importbrowser/importcontroller.h"
#include "browser/nodes/browsernodefilter.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/menus/umenu.h"
#include "gui/progress/udialoghook.h"
#include "gui/shell/uwaitcursor.h"
#include "io/url/furl.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/filesystem/fvstfilesystem.h"

CM_DEFINE_CLASS(AutoBrowseNode, FolderNode)
CM_DEFINE_CLASS(AutoBrowseArchiveFolder, AutoBrowseNode)

namespace
{

UTranslatableText autoBrowseRemoveText{"Remove Autobrowse folder"};
UTranslatableText autoBrowseRemovingText{"Removing folder from database ..."};

// A fixed range, because only the climb in deleteNodes shows how many folders go. Each chosen
// folder and each emptied ancestor advances the bar by one.
constexpr int32_t kRemoveProgressRange = 1000;

bool autoBrowseIsUrl(const FPath* path)
{
    return path && cmCast<FUrl>(path) != nullptr;
}

bool autoBrowseIsFolder(const FPath* path)
{
    return path && path->isFolder();
}

// A program node keeps the stored category as its cached pair, so the file
// is neither read nor written for it. The cache is the program family's own
// protected state; this accessor reaches it through the member pointer that
// a derived class may form.
struct ProgramCategoryCache : VstProgramNode
{
    static void set(VstProgramNode& node, int32_t categ)
    {
        // The member must be named through the derived struct: the access rule for protected
        // members refuses &VstPatchNode::cacheCategory here. The pair is the two halves of the
        // stored value, so 0x00020005 is cached as 2 and 5.
        void (VstPatchNode::*cache)(int16_t, int16_t) = &ProgramCategoryCache::cacheCategory;
        (node.*cache)(int16_t(categ >> 16), int16_t(categ & 0xFFFF));
    }
};

// The mounted archive's friendly name for an "archive://<name>/" root, or
// empty when the archive is not mounted or has no description.
FString autoBrowseArchiveDisplayName(const FUrl& url)
{
    FString name;
    FVstFileSystem* fileSystem = FVstFileSystem::getGlobal();
    if (ArchiveInfo* info = fileSystem ? fileSystem->getArchiveInfo(url.getHost().text()) : nullptr)
        info->getValue(name, "FriendlyName");
    return name;
}

// The text siblings are matched by: the full text for a root, else the name.
FString autoBrowseEntryKey(const FPath& path)
{
    FTypes::String text;
    if (path.isFolder() && path.isRoot())
        path.getFullPath(text);
    else
        text = path.getName();
    return FString(text.text());
}

BrowserNode* autoBrowseNodeOf(GTreeEntry* entry)
{
    return entry ? cmCast<BrowserNode>(entry->getDataObject()) : nullptr;
}

// The import controller an import browser keeps under its root; null in
// other trees.
CmObject* autoBrowseImportOwner(BrowserNode& node)
{
    RootNode* root = node.getRoot();
    return root ? root->getObject("ImportController") : nullptr;
}

}  // namespace

// ----- nodes -------------------------------------------------------------------------

AutoBrowseNode::AutoBrowseNode(BrowserNode* parent, FPath* path) : FolderNode(parent, path) {}

// Three tests in falling weight, each deciding only when the two sides differ: a folder "Zither"
// sorts before a file "alpha" without the names being looked at. A node without a path counts as a
// native file.
int32_t AutoBrowseNode::compare(const CmObject& other) const
{
    const BrowserNode* node = cmCast<BrowserNode>(&other);
    if (!node)
        return CmObject::compare(other);
    const FPath* path = getPath();
    const FPath* otherPath = node->getPath();
    const bool folder = autoBrowseIsFolder(path);
    const bool otherFolder = autoBrowseIsFolder(otherPath);
    if (folder != otherFolder)
        return folder ? -1 : 1;
    const bool url = autoBrowseIsUrl(path);
    const bool otherUrl = autoBrowseIsUrl(otherPath);
    if (url != otherUrl)
        return url ? 1 : -1;
    return getName().compareString(node->getName(), 2);
}

int32_t AutoBrowseNode::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("MenuSelect") && message->getInt("Tag") == kRemoveFolderTag)
    {
        if (GCommandManager* commands = GCommandManager::instance())
            if (GCommand* command = commands->findOrCreateCommand("Edit", "Delete", nullptr))
                command->fire(0);
        // Handled even when there is no command manager or no such command, since the tag belongs
        // to this node's own menu item.
        return 1;
    }
    // No stamp needs resetting here: the changed counter already makes filterStamp out of date,
    // and isAcceptedBy asks again.
    if (message->isName("nodeFilterChanged"))
        return 1;
    return 0;
}

void AutoBrowseNode::createChildren(CmContainer& children)
{
    listAutoBrowseChildren(*this, children);
}

void AutoBrowseNode::buildContextMenu(UMenu* menu)
{
    // The item names this node as its target, so choosing it comes back to handleMessage as
    // "MenuSelect" with the same tag.
    if (menu)
        menu->addCommandItem(getTranslatedText(autoBrowseRemoveText), kRemoveFolderTag, this);
}

// Drops database rows only; the tree is read but not changed, and the caller learns from deleted
// which nodes have to leave it. Without a tree or database it returns before the transaction
// begins, with all three containers untouched.
void AutoBrowseNode::deleteNodes(CmContainer& selected, CmContainer& deleted, CmContainer& remaining)
{
    auto* controller = cmCast<BrowserController>(autoBrowseImportOwner(*this));
    GTree* tree = controller ? controller->getTree() : nullptr;
    AutoBrowseDB* database = AutoBrowseDB::instance();
    if (!tree || !database)
        return;
    const char* text = getTranslatedText(autoBrowseRemovingText);
    UDialogHook progress(text, text, 0);
    progress.setMaximum(kRemoveProgressRange);
    progress.begin();
    database->beginTransaction();
    for (int32_t i = 0; i < selected.getCount(); i++)
    {
        auto* node = cmCast<AutoBrowseNode>(selected.at(i));
        if (!node)
        {
            // Nodes of other kinds have no rows to drop here and are handed back as still present.
            remaining.add(selected.at(i));
            continue;
        }
        progress.advance(1);
        // The chosen folder's rows go, then its own row.
        if (FPath* path = node->getPath())
        {
            // The order matters: the folder's own row can go as empty only after everything below
            // it has gone.
            database->removePath(*path);
            database->removeEmptyFolderRow(*path);
        }
        // A node without a tree entry skips the climb and is reported itself.
        GTreeEntry* entry = tree->findEntry(node);
        BrowserNode* reported = node;
        // Climb while the parent is left empty: it shows no other child, and
        // the database holds nothing else below it (a name filter may hide
        // siblings that stay). Each such folder's row goes too, and the
        // highest of them is what goes from the tree.
        while (entry)
        {
            // Example: /a/ shows b and d, and b shows only c. Deleting c finds one child in b, so
            // b's row goes too and b becomes the reported node. The next round finds two children
            // in /a/ and stops, so deleted receives b, which takes c with it. The tree's root
            // entry is never climbed into.
            GTreeEntry* parent = entry->getParentEntry();
            BrowserNode* parentNode = autoBrowseNodeOf(parent);
            if (!parentNode || parent == tree->getRoot() || parent->countChildren() > 1)
                break;
            FPath* parentPath = parentNode->getPath();
            if (parentPath && !database->removeEmptyFolderRow(*parentPath))
                break;
            progress.advance(1);
            entry = parent;
            reported = parentNode;
        }
        deleted.add(reported);
    }
    // One transaction covers the whole selection, so the rows of all chosen folders and their
    // emptied ancestors are committed together.
    database->commitTransaction();
    progress.end();
}

// With the filter's counter at 4, an accepted folder stores 4 and a rejected one 5. The next
// change moves the counter to 6, which is above both, so either answer is looked up anew. A
// missing database or path is stored as a rejection as well.
bool AutoBrowseNode::isAcceptedBy(BrowserNodeFilter& filter)
{
    const int32_t counter = filter.getChangeCounter();
    if (filterStamp == counter)
        return true;
    if (filterStamp > counter)
        return false;
    AutoBrowseDB* database = AutoBrowseDB::instance();
    FPath* path = getPath();
    const bool accepted = database && path && database->folderHasMatches(filter, *path);
    filterStamp = accepted ? counter : counter + 1;
    return accepted;
}

bool AutoBrowseNode::refresh()
{
    auto* importController = cmCast<ImportController>(autoBrowseImportOwner(*this));
    if (!importController)
        return true;
    // The controller's reference is adopted, so it is released when this method returns. The
    // folder must be added before run(), which takes no path of its own.
    CmRef<AutoBrowseController> scan =
        CmRef<AutoBrowseController>::adopt(cmCast<AutoBrowseController>(importController->getAutoBrowseController()));
    FPath* path = getPath();
    if (!scan || !path)
        return true;
    scan->addFolder(*path);
    scan->run();
    if (IImportHost* host = getWindowController())
        host->refreshNode(this);
    return true;
}

// ----- rows and children -------------------------------------------------------------------

BrowserNode* createNodeForRow(FPath* path, int32_t categ, BrowserNode* parent)
{
    // Folder nodes get their own copy of the path, because the row that lends it is reused for the
    // next one.
    if (!path)
        return nullptr;
    if (!path->isFolder())
    {
        BrowserNode* node = FileNode::createNodeUnchecked(parent, *path);
        if (auto* program = cmCast<VstProgramNode>(node))
            ProgramCategoryCache::set(*program, categ);
        return node;
    }
    if (const FUrl* url = cmCast<FUrl>(path))
    {
        // The archive class is chosen for every folder with a URL path, which takes the menu item,
        // deletion and refresh away from it. Only an archive's root is renamed; folders inside it
        // keep the name from their path.
        auto* node = new AutoBrowseArchiveFolder(parent, new FUrl(*url));
        if (url->isRoot())
        {
            const FString name = autoBrowseArchiveDisplayName(*url);
            if (!name.isEmpty())
                node->setName(name.text());
        }
        return node;
    }
    return new AutoBrowseNode(parent, cmCast<FPath>(path->clone()));
}

// Three cases: an archive root is listed through an "archive" URL built from its name, a node with
// a path through that path, and a node without one through the iterator that starts at the top
// rows.
void listAutoBrowseChildren(BrowserNode& node, CmContainer& children)
{
    AutoBrowseDB* database = AutoBrowseDB::instance();
    if (!database)
        return;
    CmRef<FPath> listed;
    if (auto* archive = cmCast<ArchiveRoot>(&node))
    {
        const FString name = archive->getArchiveName();
        // With an empty name the URL below would be the one of the container above all archives,
        // not of a single archive.
        if (name.isEmpty())
            return;
        listed = CmRef<FPath>::adopt(new FUrl(FVstFileSystem::kScheme, name.text(), 0, "", nullptr, nullptr));
        cmCast<FUrl>(listed.get())->updatePath();
    }
    else if (FPath* path = node.getPath())
        listed = CmRef<FPath>::retain(path);

    std::unique_ptr<AutoBrowseDB::RowIterator> rows;
    if (listed)
    {
        // An id of 0 is taken as "not stored", so there is nothing to list. It is also the id
        // FolderStack gives its sentinel, the parent of the top rows.
        if (database->getPathId(*listed) == 0)
            return;
        rows = std::make_unique<AutoBrowseDB::RowIterator>(*database, *listed);
    }
    else
        rows = std::make_unique<AutoBrowseDB::RowIterator>(*database);
    AutoBrowseDB::Row row;
    while (rows->next(row))
        contentnode::addChild(children, createNodeForRow(row.path.get(), row.categ, &node));
}

// ----- the tree --------------------------------------------------------------------------------

namespace
{

// Where a missing child goes under parent, or the child's entry itself.
struct AutoBrowseSlot
{
    GTreeEntry* found = nullptr;
    int32_t position = 0;
};

// Walks the children in tree order and stops at the match or at the first child that must follow
// the new one. Among folders Bass and Keys, Drums passes Bass and stops at Keys, giving position
// 1. When nothing stops the loop, position equals the child count and the entry goes last.
AutoBrowseSlot findAutoBrowseSlot(GTreeEntry* parent, const FPath& path)
{
    const bool folder = path.isFolder();
    const bool url = autoBrowseIsUrl(&path);
    const FString key = autoBrowseEntryKey(path);
    AutoBrowseSlot slot;
    const int32_t count = parent->countChildren();
    for (slot.position = 0; slot.position < count; slot.position++)
    {
        GTreeEntry* child = parent->childAt(slot.position);
        BrowserNode* node = autoBrowseNodeOf(child);
        const FPath* childPath = node ? node->getPath() : nullptr;
        if (autoBrowseIsFolder(childPath) != folder)
        {
            // Folders come first: a folder is placed before the first file,
            // a file passes the folders.
            if (folder)
                break;
            continue;
        }
        const int32_t order = autoBrowseEntryKey(*childPath).compareString(key, 2);
        if (order == 0)
        {
            slot.found = child;
            break;
        }
        // URLs are placed after their native siblings.
        if (order > 0 && (!url || autoBrowseIsUrl(childPath)))
            break;
    }
    return slot;
}

// The path one level up: the content container ("archive://") above an
// archive root, the parent folder otherwise. Null for a native root.
FPath* autoBrowseParentPath(const FPath& path)
{
    // An archive root is handled apart because its parent is a different URL, not a shorter path.
    if (const FUrl* url = cmCast<FUrl>(&path); url && url->isRoot())
    {
        auto* container = new FUrl(FVstFileSystem::kScheme, "", 0, "", nullptr, nullptr);
        container->updatePath();
        return container;
    }
    CmRef<FPath> parent = CmRef<FPath>::adopt(cmCast<FPath>(path.clone()));
    if (parent && !parent->ascend())
        return nullptr;
    // Detaching hands the reference to the caller, which has to adopt or release it.
    return parent.detach();
}

}  // namespace

GTreeEntry* findOrInsertTreeEntry(GTree* tree, const FPath& path, bool create)
{
    GTreeEntry* root = tree ? tree->getRoot() : nullptr;
    if (!root)
        return nullptr;
    const FUrl* url = cmCast<FUrl>(&path);
    const bool isRoot = path.isFolder() && path.isRoot();
    GTreeEntry* parentEntry = nullptr;
    // True for native roots and for the container URL without a host; an archive's root has a host
    // and so goes below the container.
    if (isRoot && !(url && !url->getHost().isEmpty()))
        parentEntry = root;
    else
    {
        CmRef<FPath> parentPath = CmRef<FPath>::adopt(autoBrowseParentPath(path));
        parentEntry = parentPath ? findOrInsertTreeEntry(tree, *parentPath, create) : nullptr;
    }
    if (!parentEntry)
        return nullptr;
    // The parent's own children come first, so that a new entry is not
    // listed twice when the parent is expanded afterwards.
    if (create && parentEntry != root)
        tree->setExpanded(parentEntry, true);

    const AutoBrowseSlot slot = findAutoBrowseSlot(parentEntry, path);
    if (slot.found)
    {
        if (create && path.isFolder())
            tree->setExpanded(slot.found, true);
        return slot.found;
    }
    if (!create)
        return nullptr;

    BrowserNode* parentNode = autoBrowseNodeOf(parentEntry);
    BrowserNode* node = nullptr;
    if (path.isFolder())
        node = new AutoBrowseNode(parentNode, cmCast<FPath>(path.clone()));
    else
        node = FileNode::createNodeForPath(parentNode, const_cast<FPath&>(path));
    if (!node)
        return nullptr;
    // Renaming does not disturb later searches, because findAutoBrowseSlot matches by the text of
    // the path and not by the node's name. An archive without a friendly name keeps the name it
    // has.
    if (url && url->isRoot())
    {
        const FString name = url->getHost().isEmpty() ? FString(AutoBrowseNode::kContentContainerName)
                                                      : autoBrowseArchiveDisplayName(*url);
        if (!name.isEmpty())
            node->setName(name.text());
    }
    // The entry owns the node's reference.
    GTreeEntry* entry = tree->insertEntry(parentEntry, node, nullptr, slot.position);
    // For the tree's root this is the first expansion here, as the one above leaves it out.
    tree->setExpanded(parentEntry, true);
    return entry;
}

void refreshRootChildren(GTree* tree)
{
    GTreeEntry* rootEntry = tree ? tree->getRoot() : nullptr;
    BrowserNode* rootNode = autoBrowseNodeOf(rootEntry);
    if (!rootNode)
        return;
    UWaitCursor wait;
    CmArray children(0, 10);
    // The array only carries the nodes over to the tree. If it owned them, it would release nodes
    // that the tree's entries hold once it goes out of scope.
    children.setOwnership(CmContainer::kNotOwned);
    listAutoBrowseChildren(*rootNode, children);
    // Inserting at the current child count appends each node, so the entries keep the order of the
    // array.
    for (int32_t i = 0; i < children.getCount(); i++)
        tree->insertEntry(rootEntry, children.at(i), nullptr, rootEntry->countChildren());
    tree->setExpanded(rootEntry, true);
    tree->changed(1);
}
