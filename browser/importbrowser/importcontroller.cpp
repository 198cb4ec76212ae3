/*
 * Drives an import browser in which one GTree shows one of several browse trees at a time: the
 * disc tree, the file browsers up to kContentOffset, and the auto browse trees above it. User
 * input arrives through updateValue() and handleMessage(), and much of it ends in
 * switchBrowseTree(), which stores the outgoing tree's entries and view state before it restores
 * the next one's. A selection in the folder viewer sets the current sample node, which feeds both
 * the information panel and the preview. Settings are read at the end of construction and written
 * in the destructor, so trees and values must exist at both times.
 */
#include "browser/importbrowser/importcontroller.h"

#include <memory>

#include "appframework/application/gselection.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/categories/categorymenus.h"
#include "browser/favorites/favoritesstate.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/import/iimporteditor.h"
#include "browser/import/importitems.h"
#include "browser/import/importoptions.h"
#include "browser/import/pathimportitem.h"
#include "browser/importbrowser/browsetree.h"
#include "browser/importbrowser/discimportcontroller.h"
#include "browser/importbrowser/importnodefilter.h"
#include "browser/importbrowser/rootimportnode.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/drivenode.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/isamplenode.h"
#include "browser/nodes/sampleinfo.h"
#include "engine/sampler/vstsampler.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/values/uvalue.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS_RECORD(
    ImportController, BrowserController, []() -> CmObject* { return new ImportController; }, 0)

namespace
{

// The browser that last got "On Activate", not owned. It is null until the first activation and
// again once that browser is destroyed.
ImportController* currentImportController = nullptr;

// These names are registered in the command table and compared again in interpretImportCommand(),
// so both places must go on using the same constants.
constexpr const char* kImportAddToFavorites = "Add to Favorites";
constexpr const char* kImportImport = "Import";
constexpr const char* kImportRepairFxp = "Repair FXP Files";
constexpr const char* kImportConvertXml = "Convert XML Files to FXP Files";

constexpr GCommandManager::TableRow kImportCommandRows[] = {
    {BrowserController::kCategory, kImportAddToFavorites, 0, 0, 0},
    {BrowserController::kCategory, kImportImport, 0, 0, 0},
    {BrowserController::kCategory, kImportRepairFxp, 0, 0, 0},
    {BrowserController::kCategory, kImportConvertXml, 0, 0, 0},
};

// The record a sample node fills: what a node that tells nothing shows.
SampleInfo importDefaultSampleInfo()
{
    SampleInfo info;
    info.channels = 1;
    info.bitsPerSample = 16;
    info.sampleRate = 44100.0f;
    info.rootKey = 36;
    return info;
}

// The slot (1 to 3) of a browse tree index.
int32_t importTreeSlot(int32_t index)
{
    // Indices of 0 and below count as slot 1, so switching auto browse on from there leads to the
    // first auto browse tree.
    if (index <= 0)
        return 1;
    if (index <= ImportController::kContentOffset)
        return index;
    // An auto browse tree shares its slot with the file browser of the same number: kContentOffset
    // + 2 gives 2.
    if (index <= 2 * ImportController::kContentOffset)
        return index - ImportController::kContentOffset;
    return 2 * ImportController::kContentOffset;
}

BrowserNode* importNodeOf(GTreeEntry* entry)
{
    // Null for a null entry and for an entry whose data object is not a BrowserNode, so callers
    // check the result before using it.
    return entry ? cmCast<BrowserNode>(entry->getDataObject()) : nullptr;
}

bool importSameName(const char* a, const char* b)
{
    // A null name compares like an empty one. The string class's default case mode decides whether
    // upper and lower case differ.
    const FString text(a ? a : "");
    return text.compareCString(b ? b : "", FTypes::String::getDefaultCaseMode()) == 0;
}

// Appends the stored settings' token of a file type: its extension in
// parentheses.
void importAppendTypeToken(FString& text, const FFileType& type)
{
    // The parentheses keep one extension from matching inside another: "(aif)" is not found in
    // "(aiff)", while a bare "aif" would be.
    text.appendCString("(");
    text.appendString(type.getExtension());
    text.appendCString(")");
}

}  // namespace

// ----- construction ----------------------------------------------------------------------

ImportController::ImportController(VstSampler* previewSampler, const char* controllerName)
    : BrowserController(new ImportNodeFilter, controllerName), sampler(previewSampler), browseTrees(10), favorites(this)
{
    // The list owns the trees, so pointers from getBrowseTree() are borrowed and end with this
    // controller.
    browseTrees.setOwnership(CmContainer::kOwned);
    if (GCommandManager* commands = GCommandManager::instance())
        commands->registerCommandTable(kImportCommandRows,
                                       int32_t(sizeof kImportCommandRows / sizeof kImportCommandRows[0]));
    // Must come before switchBrowseTree() and loadSettings() below, which both look trees up by
    // index.
    createBrowseTrees();

    auto* rootNode = new RootImportNode(this);
    setRoot(rootNode);
    // Gives up the count from new, so that the root node is held only by the controller it was set
    // on.
    rootNode->decrementRefCount();

    // The order matters: each button's tag is kBrowseDiscTag plus its position, and updateValue()
    // subtracts kBrowseDiscTag again to get the tree's slot.
    static constexpr const char* kTreeValueNames[] = {"browseDisc", "browseFiles1", "browseFiles2", "browseFiles3"};
    for (int32_t i = 0; i < 4; ++i)
        treeSelector.addValue(addBoolValue(this, kBrowseDiscTag + i, kTreeValueNames[i]), kTreeValueNames[i]);
    addBoolValue(this, kAutoBrowseTag, "autoBrowse");
    addBoolValue(this, kBrowseSortedTag, "browseSorted");

    getInformer();
    // Comes after the buttons, "browseSorted" and the root node are in place, because switching
    // writes to all of them.
    switchBrowseTree(1, false, false);

    // The values have to exist before loadSettings() can load stored settings into them by name.
    addImportValues();
    loadSettings();

    // Types that share their look switch on and off together.
    const FFileType* const kGroups[][2] = {{&browserfiletypes::aiffFile(), &browserfiletypes::aifcFile()},
                                           {&browserfiletypes::rexFile(), &browserfiletypes::rex2File()}};
    for (const auto& members : kGroups)
    {
        // The group takes in only types that this controller lists itself, compared by address. If
        // neither type of a pair is listed, the group stays empty and is dropped by its CmRef;
        // otherwise detach() hands the count on.
        CmRef<CmLinkedList> group = CmRef<CmLinkedList>::adopt(new CmLinkedList);
        for (const FFileType* type : members)
            for (int32_t i = 0; i < countFileTypes(); ++i)
                if (getFileType(i) == type)
                    group->add(getFileType(i));
        if (group->getCount() > 0)
            addFileTypeGroup(group.detach());
    }

    // Paired with removeListener() in the destructor.
    if (FNFileSystem* fileSystem = FNFileSystem::getNative())
        fileSystem->addListener(this);
}

// Makes the trees in index order, because getBrowseTree() uses the index as the position in the
// list. Titles count from 1 within each kind: index 2 is "File Browser 2" and kContentOffset + 2
// is "Auto Browse 2". The disc tree's title stays empty here; openDiscNodes() shows the one from
// its message.
void ImportController::createBrowseTrees()
{
    for (int32_t index = 0; index < kTreeCount; ++index)
    {
        auto* tree = new BrowseTree(index, getName().text(), nullptr);
        FString title;
        if (index == kDiscTree)
            tree->reset();
        else if (index <= kContentOffset)
            title.printf("File Browser %d", index);
        else
        {
            title.printf("Auto Browse %d", index - kContentOffset);
            tree->reset();
            tree->setShowArchiveList(true);
        }
        tree->setTitle(title.text());
        browseTrees.add(tree);
    }
}

void ImportController::addImportValues()
{
    addBoolValue(this, kAutoBrowseScanTag, "autoBrowseScan");
    addBoolValue(this, kPlayTag, "play");
    addBoolValue(this, kAutoPlayTag, "autoPlay");
    addBoolValue(this, kLoopPlayTag, "loopPlay");
    addFloatDefValue(0.0f, 1000.0f, kDefaultVolume, nullptr, kVolumeTag, "volume");
    // The volume starts at its default here; loadSettings() runs later and may replace it with the
    // stored one.
    setFloatByTag(kVolumeTag, kDefaultVolume);
    addFloatValue(0.0f, 1000.0f, nullptr, kPositionTag, "position");
    addBoolValue(this, kImportTag, "import");

    CmRef<UMenu> categories = CmRef<UMenu>::adopt(new UMenu("progCategory"));
    buildCategoryMenu(categories.get(), nullptr, false, true);
    auto* category = new UMenuValue(categories.get(), true);
    category->updateRange();
    addValue(category, this, kProgCategoryTag, "progCategory");
    category->setValue(0);

    // Starts without a menu of its own, since the entries depend on the category; changeCategory()
    // builds them when one is chosen.
    auto* subCategory = new UMenuValue(nullptr, true);
    addValue(subCategory, this, kProgSubCategoryTag, "progSubCategory");
    subCategory->setValue(0);
}

// Looks the group up under the controller's name, so browsers with different names keep separate
// settings. The result is null when there is no default pool, and both callers then leave without
// doing anything.
FDefaults* ImportController::settingsGroup() const
{
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getGroup(getName().text() ? getName().text() : "", 0, true) : nullptr;
}

void ImportController::loadSettings()
{
    FDefaults* group = settingsGroup();
    if (!group)
        return;
    for (const char* key : {"autoPlay", "loopPlay", "volume"})
        loadValueByName(key, *group);

    int32_t dropLastLocations = 0;
    // The pool needs no check here, because settingsGroup() has just returned a group from it.
    FDefaults* importGroup = FDefaultPool::get()->getGroup(kImportGroup, 0, false);
    // A missing group or key counts as 0, which means that the last locations are restored.
    if (!importGroup || !importGroup->getInt(kDropLastLocationsKey, &dropLastLocations))
        dropLastLocations = 0;
    // Starts at 1 because the disc tree's content comes from a message and is not stored;
    // saveSettings() leaves it out in the same way.
    if (dropLastLocations == 0)
        for (int32_t index = 1; index < kTreeCount; ++index)
            getBrowseTree(index)->loadState();

    // With nothing stored, for instance on a first start, the file types keep the state they
    // already have.
    const FString stored(group->getString(kFileTypesKey) ? group->getString(kFileTypesKey) : "");
    if (stored.isEmpty())
        return;
    for (int32_t i = 0; i < countFileTypes(); ++i)
    {
        const FFileType* type = getFileType(i);
        if (!type)
            continue;
        FString token;
        importAppendTypeToken(token, *type);
        // Types are only switched off here, never on. With "(wav)(aiff)" stored, a type with the
        // extension "rex" gives "(rex)", which is not found, so that type is disabled.
        if (stored.findCString(token.text(), -1, FTypes::String::getDefaultCaseMode()) < 0)
            setFileTypeEnabled(*type, false);
    }
}

// Joins the tokens of the enabled types without separators, for example "(wav)(aiff)", in the form
// that loadSettings() searches. Without a node filter the text is empty.
void ImportController::getFileTypesText(FString& text) const
{
    text = "";
    BrowserNodeFilter* filter = getNodeFilter();
    for (int32_t i = 0; filter && i < countFileTypes(); ++i)
    {
        const FFileType* type = getFileType(i);
        if (!type || !filter->isFileTypeEnabled(*type))
            continue;
        importAppendTypeToken(text, *type);
    }
}

// Counterpart of loadSettings(), called from the destructor while the values, the filter and the
// browse trees still exist. The tree states are written whatever kDropLastLocationsKey says; that
// key only matters when loading.
void ImportController::saveSettings()
{
    FDefaults* group = settingsGroup();
    if (!group)
        return;
    for (const char* key : {"autoPlay", "loopPlay", "volume"})
        storeValueByName(key, *group);
    for (int32_t index = 1; index < kTreeCount; ++index)
        getBrowseTree(index)->saveState();
    FString text;
    getFileTypesText(text);
    group->setString(kFileTypesKey, text.text() ? text.text() : "");
}

ImportController::~ImportController()
{
    // A focus restore posted when the tree view was made must not reach a
    // browser that has gone.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
    if (FNFileSystem* fileSystem = FNFileSystem::getNative())
        fileSystem->removeListener(this);
    // Ends a running preview through the sampler and lets the node go.
    setCurrentSampleNode(nullptr);
    discController = nullptr;
    // Has to stay in the destructor's body: it reads the trees and values, which are gone once the
    // members are destroyed.
    saveSettings();
    // Another browser may have been activated since, and its entry must stay.
    if (currentImportController == this)
        currentImportController = nullptr;
    // Dropped paths no longer get their nodes below this browser's tree.
    if (BrowserNode* rootNode = cmCast<BrowserNode>(getRoot()); rootNode && PathImportItem::getNodeParent() == rootNode)
        PathImportItem::setNodeParent(nullptr);
    // The trees die with this controller, so a root node that is still held elsewhere must not
    // keep a pointer to one.
    if (auto* rootNode = cmCast<RootImportNode>(getRoot()))
        rootNode->setBrowseTree(nullptr);
    favorites.setOwner(nullptr);
}

ImportController* ImportController::getCurrentImport()
{
    return currentImportController;
}

// ----- faces and sub-controllers ---------------------------------------------------------

int32_t ImportController::queryInterface(const FUID& iid, void** object)
{
    if (iid == IImportHost::iid && object)
    {
        // The count is taken on the controller, not on the face: importFace is a member and lives
        // exactly as long as its owner.
        incrementRefCount();
        *object = static_cast<IImportHost*>(&importFace);
        return kResultOk;
    }
    return BrowserController::queryInterface(iid, object);
}

int32_t ImportController::ImportHostFace::queryInterface(const FUID& iid, void** object)
{
    // Passing the query on to the owner makes both faces answer alike, whichever one a caller
    // holds.
    return owner.queryInterface(iid, object);
}

bool ImportController::ImportHostFace::showPath(FPath* path)
{
    return owner.showPath(path);
}

// The pointers for "sampleInfo" and "favorites" lead to members of this controller, so they are
// borrowed and must not outlive it. Other names are left to the base class.
IController* ImportController::getSubController(const char* subName)
{
    if (CmObject::isSameName(subName, "sampleInfo"))
        return &sampleInfo;
    if (CmObject::isSameName(subName, "favorites"))
        return &favorites;
    if (CmObject::isSameName(subName, "disc"))
        return cmCast<DiscImportController>(discController.get());
    return BrowserController::getSubController(subName);
}

// Null for an index out of range. Loops that stay between 1 and kTreeCount use the result
// unchecked, since createBrowseTrees() filled every position.
BrowseTree* ImportController::getBrowseTree(int32_t index) const
{
    return index >= 0 && index < browseTrees.getCount() ? static_cast<BrowseTree*>(browseTrees.at(index)) : nullptr;
}

ImportNodeFilter* ImportController::getImportFilter() const
{
    return cmCast<ImportNodeFilter>(getNodeFilter());
}

// ----- preview and sample information ------------------------------------------------------

void ImportController::startPreview()
{
    if (!sampler)
        return;
    // The old sound stops before the node is looked at, so a call without a current sample node
    // just silences the sampler.
    sampler->stopPreview();
    // Position and volume are passed normalised, not in their 0 to 1000 range. All three settings
    // are read at this moment, so later changes count from the next start.
    if (currentSampleNode)
        currentSampleNode->startPreview(sampler, getNormalizedByTag(kPositionTag), getNormalizedByTag(kVolumeTag),
                                        getValueByTag(kLoopPlayTag) != 0);
}

// Takes over one count of the node, as selectionChanged() passes it with detach(); null clears the
// current node. The old node must end its preview before reset() releases it, since that may be
// its last count.
void ImportController::setCurrentSampleNode(ISampleNode* node)
{
    if (currentSampleNode)
        currentSampleNode->endPreview(sampler);
    currentSampleNode.reset(node);
}

// The defaults go in first, so that fields the node does not set still hold usable values. False
// means that there is no node or that it had nothing to tell; the record then still holds what was
// put in so far.
bool ImportController::fillSampleInfo(SampleInfo& info)
{
    info = importDefaultSampleInfo();
    return currentSampleNode && currentSampleNode->getSampleInfo(info);
}

void ImportController::refreshSampleInfo()
{
    if (!currentSampleNode)
        return;
    SampleInfo info;
    // The answer is ignored on purpose of display: a node that sets nothing is shown with the
    // defaults, 1 channel, 16 bits and 44100 Hz.
    fillSampleInfo(info);
    sampleInfo.showSampleInfo(&info, shownSampleName.text() ? shownSampleName.text() : "");
}

// Does two separate jobs. The tooltip appears for a node in whichever viewer has the focus, while
// the sample node, the information panel and automatic playback follow the folder viewer alone.
void ImportController::selectionChanged(BrowserNode* node, CmObject* viewer, bool inFolderViewer)
{
    FString tip;
    auto* view = cmCast<GTreeViewerBase>(viewer);
    if (node && view && view->isFocused() && node->getInfoText(tip))
        if (IImportEditor* editor = IImportEditor::forSampler(sampler))
            editor->showToolTip(tip.text());

    if (!inFolderViewer || !getTree())
        return;
    CmRef<ISampleNode> answer = cmQuery<ISampleNode>(node);
    // Selecting the same sample again must not interrupt or restart its preview.
    if (answer && answer == currentSampleNode)
        return;
    if (!answer && !currentSampleNode)
        return;
    // Passes the count from the query on to the member, so it is neither released nor taken a
    // second time here.
    setCurrentSampleNode(answer.detach());
    if (!currentSampleNode)
    {
        shownSampleName = "";
        sampleInfo.showSampleInfo(nullptr, nullptr);
        return;
    }
    // The name is kept apart from the node, because refreshSampleInfo() may run later, when only
    // the ISampleNode is at hand.
    shownSampleName = node->getName();
    refreshSampleInfo();
    if (getValueByTag(kAutoPlayTag) != 0)
        startPreview();
}

// ----- import ---------------------------------------------------------------------------------

bool ImportController::collectSelection(CmContainer& out)
{
    // Works on the viewer that has the focus, so the same command can act on the tree or on the
    // folder list. Without a viewer or a selection the answer is false and the list stays
    // untouched.
    GViewer* viewer = getFocusedViewer();
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    if (!selection)
        return false;
    std::unique_ptr<CmIterator> it(selection->newIterator());
    // next() returns the element and moves on in one step; null elements are skipped. The result
    // tells whether the list holds anything, so callers pass in an empty one.
    while (it && !it->isDone())
        if (CmObject* element = it->next())
            out.add(element);
    return out.getCount() > 0;
}

// Collects the selected objects, turns them into import items and posts these, so the button or
// command that asked for the import returns before it runs. An empty selection, or one that yields
// no items, posts nothing.
void ImportController::importSelection()
{
    CmLinkedList selected;
    if (!getTree() || !collectSelection(selected))
        return;
    ImportOptions options(sampler);
    CmRef<ImportItems> items = CmRef<ImportItems>::adopt(ImportItems::ImportItemsFromObjects(selected));
    // The posted message keeps the list alive until the import ran.
    if (items && items->getItems().getCount() > 0)
        items->postImport(options);
}

void ImportController::addSelectionToFavorites(bool foldersOnly)
{
    CmLinkedList selected;
    if (!collectSelection(selected))
        return;
    for (int32_t i = 0; i < selected.getCount(); ++i)
    {
        auto* node = cmCast<BrowserNode>(selected.at(i));
        FPath* path = node ? node->getPath() : nullptr;
        // Only paths of the class FNPath become favorites; nodes without a path and those with
        // other kinds of path are passed over.
        if (!path || !path->isKindOf("FNPath"))
            continue;
        // The menu command asks for folders only, so it takes file nodes whose path is a folder.
        // The "addToFavorites" message takes any node that can have children.
        const bool wanted = foldersOnly ? cmCast<FileNode>(node) && path->isFolder() : node->canHaveChildren();
        if (wanted)
            addFavorite(&favorites, path);
    }
}

// ----- browse trees ------------------------------------------------------------------------

void ImportController::applySortedFlag(BrowseTree& browseTree)
{
    // Changes the kSorted bit alone and leaves the tree's other flags as they were.
    if (GTree* tree = getTree())
        tree->setFlags(browseTree.isSorted() ? tree->getFlags() | GTree::kSorted : tree->getFlags() & ~GTree::kSorted);
    // Each browse tree has its own sort setting, so the button has to follow whichever tree is
    // shown.
    setValueByTag(kBrowseSortedTag, browseTree.isSorted() ? 1 : 0);
}

// Shows the browse tree of the given index. With rebuild the entries are loaded anew, and with
// force the full save and restore runs even for the tree already shown. The same index with
// neither flag does nothing, and an unknown index or a missing GTree leaves everything as it is.
void ImportController::switchBrowseTree(int32_t index, bool rebuild, bool force)
{
    GTree* tree = getTree();
    BrowseTree* next = getBrowseTree(index);
    GTreeEntry* rootEntry = tree ? tree->getRoot() : nullptr;
    if (!tree || !next)
        return;
    if (index == currentTree && !force)
    {
        if (!rebuild)
            return;
        applySortedFlag(*next);
        // The selection moves to the root first, because reloading replaces the entries below it
        // and one of them may be selected.
        if (GTreeViewer* viewer = getTreeViewer())
            viewer->selectEntry(rootEntry, false, true);
        tree->reloadEntry(rootEntry);
        tree->setExpanded(rootEntry, true);
        tree->changed(1);
        return;
    }
    applySortedFlag(*next);
    if (rootEntry)
    {
        if (BrowseTree* previous = getBrowseTree(currentTree))
        {
            // Must happen before discardChildren(), which removes the very entries and positions
            // that are being saved.
            previous->saveRootEntries(rootEntry);
            previous->captureViewState(tree, getTreeViewer(), getFolderViewer());
        }
        rootEntry->discardChildren();
        // The root node has to point to the new tree before entries are restored or loaded below
        // it.
        if (auto* rootNode = cmCast<RootImportNode>(getRoot()))
            rootNode->setBrowseTree(next);
        next->restoreRootEntries(rootEntry);
        next->restoreViewState(tree, getTreeViewer(), getFolderViewer());
        setStringByName("treeTitle", next->getTitle().text() ? next->getTitle().text() : "");
        // Set before the selector is notified further down: the button's change can come back
        // through updateValue(), which compares its target with currentTree and then finds nothing
        // left to do.
        currentTree = index;
        if (rebuild)
            tree->reloadEntry(rootEntry);
        tree->setExpanded(rootEntry, true);
        tree->changed(1);
    }
    // A file browser and its auto browse partner share one button: index 2 and index
    // kContentOffset + 2 both select slot 2.
    const int32_t slot = index > kContentOffset ? index - kContentOffset : index;
    if (UValue* selection = treeSelector.getValue("index"); selection && selection->getValue() != slot)
        selection->setValueAndNotify(slot);
}

void ImportController::selectBrowseTree(int32_t slot, bool content)
{
    // Slot 2 means file browser 2, or with content the auto browse tree kContentOffset + 2.
    const int32_t index = slot + (content ? kContentOffset : 0);
    if (index != currentTree)
        switchBrowseTree(index, false, false);
}

// Climbs by recursion from the path to its volume, then comes back down, expanding each level and
// looking for the next name. For a file "Kick" in the folder "Loops", the volume is found among
// the root's entries, then "Loops" below it, then "Kick". With create, missing levels below the
// volume get new nodes; a volume that is not listed gives null.
GTreeEntry* ImportController::findEntryForPath(FPath* path, bool create)
{
    GTree* tree = getTree();
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!path || !tree || !fileSystem)
        return nullptr;
    CmRef<FPath> volume = CmRef<FPath>::adopt(fileSystem->getVolumeRoot(path));
    if (volume && volume->isEqual(*path))
    {
        GTreeEntry* rootEntry = tree->getRoot();
        tree->setExpanded(rootEntry, true);
        for (int32_t i = 0; i < rootEntry->countChildren(); ++i)
            if (BrowseTree::isEntryOfPath(rootEntry->childAt(i), path))
                return rootEntry->childAt(i);
        return nullptr;
    }
    // ascend() changes the path it is called on, so it works on a copy and leaves the caller's
    // path whole.
    CmRef<FPath> parentPath = CmRef<FPath>::adopt(static_cast<FPath*>(path->clone()));
    if (!parentPath->ascend())
        return nullptr;
    GTreeEntry* parent = findEntryForPath(parentPath.get(), create);
    if (!parent)
        return nullptr;
    // Expanding comes before the search, so that the children are there to be compared.
    tree->setExpanded(parent, true);
    for (int32_t i = 0; i < parent->countChildren(); ++i)
    {
        BrowserNode* node = importNodeOf(parent->childAt(i));
        FPath* nodePath = node ? node->getPath() : nullptr;
        if (nodePath && importSameName(nodePath->getName(), path->getName()))
            return parent->childAt(i);
    }
    BrowserNode* parentNode = importNodeOf(parent);
    if (!create || !parentNode)
        return nullptr;
    // A folder always gets a FileNode, while a file may yield no node at all, which ends the
    // search with null.
    BrowserNode* made = path->isFolder() ? new FileNode(parentNode, static_cast<FPath*>(path->clone()))
                                         : FileNode::createNodeForPath(parentNode, *path);
    if (!made)
        return nullptr;
    // The new entry takes over the node's count.
    addChildNode(parentNode, made, false);
    // Finding the entry proves that the tree took the node over. If there is none, the count from
    // creating the node is still ours and is given back.
    GTreeEntry* entry = tree->findEntry(made);
    if (!entry)
        made->decrementRefCount();
    return entry;
}

bool ImportController::showPath(FPath* path)
{
    GTreeViewer* viewer = getTreeViewer();
    if (!viewer || !path)
        return false;
    // The disc tree does not show file system paths, so the first file browser takes its place.
    if (currentTree < 1 || currentTree >= kTreeCount)
        switchBrowseTree(1, false, false);
    // Nodes are made for missing levels only in the file browsers; an auto browse tree shows a
    // path only if its entries already lead there.
    GTreeEntry* entry = findEntryForPath(path, currentTree <= kContentOffset);
    GTree* tree = getTree();
    if (!entry || !tree)
        return false;
    viewer->selectEntry(entry, false, true);
    tree->setExpanded(entry, true);
    viewer->showEntry(entry, false);
    tree->changed(1);
    return true;
}

// ----- values ---------------------------------------------------------------------------------

void ImportController::changeCategory(int32_t category)
{
    auto* subCategory = cmCast<UMenuValue>(findValueByTag(kProgSubCategoryTag));
    if (subCategory)
    {
        // The menu is rebuilt before updateRange(), because the value's range depends on the
        // entries.
        buildSubCategoryMenu(subCategory->getMenuObject(), category, nullptr, 0, true);
        subCategory->updateRange();
        subCategory->setValueAndNotify(-1);
    }
    if (ImportNodeFilter* filter = getImportFilter())
        filter->setCategory(int16_t(category), -1);
}

void ImportController::updateValue(UValue* value)
{
    // The tag decides what happens. Buttons such as "play" and "import" act on their on state, so
    // one press and release triggers the action once.
    const int32_t tag = value->getTag();
    const bool on = value->getValue() != 0;
    switch (tag)
    {
        case kPlayTag:
            if (on)
            {
                playing = true;
                startPreview();
                return;
            }
            // Releasing the button stops the sound only while automatic playback is off; otherwise
            // the preview runs on.
            if (getValueByTag(kAutoPlayTag) == 0 && playing && sampler)
                sampler->stopPreview();
            playing = false;
            return;
        case kAutoPlayTag:
            // The position returns to the start first, because startPreview() reads it.
            setFloatByTag(kPositionTag, 0.0f);
            if (on)
                startPreview();
            else if (sampler)
                sampler->stopPreview();
            return;
        case kLoopPlayTag:
            // The preview stops rather than changing while it runs; the new loop setting is read
            // by the next startPreview().
            setFloatByTag(kPositionTag, 0.0f);
            if (sampler)
                sampler->stopPreview();
            return;
        case kImportTag:
            if (on)
                importSelection();
            return;
        case kBrowseDiscTag:
            if (currentTree != kDiscTree)
                switchBrowseTree(kDiscTree, false, false);
            return;
        case kAutoBrowseTag:
        {
            // Keeps the slot and changes the kind: from file browser 2, switching on leads to
            // kContentOffset + 2, and switching off leads back to 2.
            const int32_t target = importTreeSlot(currentTree) + (on ? kContentOffset : 0);
            if (target != currentTree)
                switchBrowseTree(target, false, false);
            return;
        }
        case kAutoBrowseScanTag:
            return;
        case kProgCategoryTag:
            changeCategory(value->getValue());
            return;
        case kProgSubCategoryTag:
            if (ImportNodeFilter* filter = getImportFilter())
                filter->setSubCategory(int16_t(value->getValue()));
            return;
        case kBrowseSortedTag:
            if (BrowseTree* shown = getBrowseTree(currentTree))
            {
                shown->setSorted(value->getValue() > 0);
                // Both flags are needed: the index stays the same, so force makes the full switch
                // run, and rebuild loads the entries in their new order.
                switchBrowseTree(currentTree, true, true);
            }
            return;
        default:
            break;
    }
    if (tag >= kBrowseFiles1Tag && tag <= kBrowseFiles3Tag)
    {
        // When one button is chosen another goes off, and only the one going on may switch the
        // tree.
        if (!on)
            return;
        // The difference of the tags is the slot: kBrowseDiscTag + 2 gives 2, or kContentOffset +
        // 2 while auto browse is on.
        const int32_t target = tag - kBrowseDiscTag + (getValueByTag(kAutoBrowseTag) != 0 ? kContentOffset : 0);
        if (target != currentTree)
            switchBrowseTree(target, false, false);
        return;
    }
    BrowserController::update(value, UValue::kChanged);
}

void ImportController::update(CmObject* subject, int32_t message)
{
    if (auto* value = cmCast<UValue>(subject))
    {
        // Values are handled whatever the message is; those that updateValue() does not know reach
        // the base class as kChanged.
        updateValue(value);
        return;
    }
    GTree* tree = getTree();
    if (subject && subject == getTreeView() && message == 2 && tree)
        if (BrowseTree* shown = getBrowseTree(currentTree))
        {
            // Copies the live entries and view state into the shown browse tree, just as
            // switchBrowseTree() does on leaving it, so that "restoreFocusEntry" can bring the
            // view state back.
            shown->saveRootEntries(tree->getRoot());
            shown->captureViewState(tree, getTreeViewer(), getFolderViewer());
        }
    BrowserController::update(subject, message);
}

void ImportController::treeViewCreated()
{
    // Posted instead of done at once, so the state is restored after the current call has
    // returned. The destructor cancels a message still waiting.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(static_cast<CmObject*>(this), new FMessage("restoreFocusEntry"));
}

// ----- messages --------------------------------------------------------------------------------

void ImportController::handleVolumeEvent(FMessage* message)
{
    const bool mount = message->isName(BrowseTree::kMountMessage);
    auto* volumePath = cmCast<FPath>(message->getObject("kRootPath"));
    // A mount without a path gives nothing to add, whereas an unmount without one can still clear
    // an entry whose folder is missing.
    if (mount && !volumePath)
        return;
    GTree* tree = getTree();
    auto* rootNode = cmCast<BrowserNode>(getRoot());
    // Covers the file browsers only; the disc tree and the auto browse trees are left alone.
    for (int32_t index = 1; index <= kContentOffset; ++index)
    {
        if (index != currentTree)
        {
            // A tree that is not shown has no live entries in the GTree, so it updates its own
            // stored ones.
            getBrowseTree(index)->handleVolumeEvent(message->getName(), volumePath, this);
            continue;
        }
        GTreeEntry* rootEntry = tree ? tree->getRoot() : nullptr;
        if (!rootEntry || rootEntry->countChildren() == 0)
            continue;
        GTreeEntry* found = nullptr;
        for (int32_t i = 0; i < rootEntry->countChildren() && !found; ++i)
            if (BrowseTree::isEntryOfPath(rootEntry->childAt(i), volumePath))
                found = rootEntry->childAt(i);
        // A mounted volume that is already listed is refreshed and an unmounted one removed. A new
        // volume gets a drive node, and an unmount that matches no entry falls back to looking for
        // a missing folder.
        if (found && mount)
            refreshNode(importNodeOf(found));
        else if (found)
            removeNode(importNodeOf(found), false);
        else if (mount)
        {
            auto* drive = new DriveNode(rootNode, static_cast<FPath*>(volumePath->clone()));
            // The new entry takes over the node's count.
            addChildNode(rootNode, drive, false);
            if (!tree->findEntry(drive))
                drive->decrementRefCount();
        }
        else
            for (int32_t i = 0; i < rootEntry->countChildren(); ++i)
                if (BrowseTree::isEntryOfMissingFolder(rootEntry->childAt(i)))
                {
                    removeNode(importNodeOf(rootEntry->childAt(i)), false);
                    // Removing an entry shifts the children being counted, so the loop ends after
                    // the first one.
                    break;
                }
    }
}

void ImportController::openDiscNodes(FMessage* message)
{
    auto* nodes = cmCast<CmContainer>(message->getObject("nodes"));
    BrowseTree* disc = getBrowseTree(kDiscTree);
    auto* rootNode = cmCast<BrowserNode>(getRoot());
    if (!nodes || !disc)
        return;
    // Drops what an earlier message put into the disc tree, so that the new nodes replace the old
    // ones.
    disc->reset();
    int32_t given = 0;
    for (int32_t i = 0; i < nodes->getCount(); ++i)
        if (auto* node = cmCast<BrowserNode>(nodes->at(i)))
        {
            node->setParent(rootNode);
            // The message's list holds the node by its object count: the
            // count taken here keeps the node when the list lets it go, so
            // that the disc tree, which takes over the node's interface
            // count, decides its life.
            node->incrementRefCount();
            disc->addExtraRoot(node);
            ++given;
        }
    // The rebuild flag matters when the disc tree is already shown: without it the call would
    // return at once and the new nodes would not appear.
    switchBrowseTree(kDiscTree, true, false);
    const char* title = message->getString("treeTitle");
    // Comes after the switch, which writes the browse tree's own title and would overwrite this
    // one.
    setStringByName("treeTitle", title ? title : "");
    GTree* tree = getTree();
    GTreeEntry* first = tree && given > 0 ? tree->getRoot()->firstChild() : nullptr;
    if (!first)
        return;
    // A single disc opens right away, while several stay closed so that the list can be taken in.
    if (given == 1)
        tree->setExpanded(first, true);
    if (GTreeViewer* viewer = getTreeViewer())
        viewer->selectEntry(first, false, true);
    tree->changed(1);
}

// Answers both "can this run" and "run it", told apart by perform. The result 1 means that the
// command belongs here and can run; -1 sends the message on to the base class. Only the current
// browser answers, so that several open ones do not act on the same command.
int32_t ImportController::interpretImportCommand(FMessage* message, bool perform)
{
    auto* action = cmCast<GAction>(message->getObject("Action"));
    if (!action || BrowserController::getCurrent() != this || !(action->getCategory() == FString(kCategory)))
        return -1;
    const FString& command = action->getName();
    CmLinkedList selected;
    if (command == FString(kImportAddToFavorites))
    {
        if (!collectSelection(selected))
            return -1;
        if (perform)
            addSelectionToFavorites(true);
        return 1;
    }
    if (command == FString(kImportImport))
    {
        // A focused viewer is enough to offer the command; importSelection() itself does nothing
        // if the selection turns out to be empty.
        if (!getFocusedViewer())
            return -1;
        if (perform)
            importSelection();
        return 1;
    }
    if (command == FString(kImportRepairFxp) || command == FString(kImportConvertXml))
    {
        if (!collectSelection(selected))
            return -1;
        if (perform && command == FString(kImportRepairFxp))
            repairProgramFiles(selected);
        else if (perform)
            convertXmlFiles();
        return 1;
    }
    return -1;
}

int32_t ImportController::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("On Activate"))
    {
        // The activated browser's tree receives the nodes made for dropped
        // paths, which reach this controller's sampler through its root.
        currentImportController = this;
        // This branch does not return, so the base class sees the activation too.
        PathImportItem::setNodeParent(cmCast<BrowserNode>(getRoot()));
    }
    else if (message->isName("favoriteSelected"))
    {
        if (auto* path = cmCast<FPath>(message->getObject("path")))
            showPath(path);
        return 1;
    }
    else if (message->isName("addToFavorites"))
    {
        // False widens the choice from file folders to any node that can have children.
        addSelectionToFavorites(false);
        return 1;
    }
    else if (message->isName("MenuSelect") && message->hasAttribute("Tag"))
    {
        // The "Assign to Category" items: category and sub-category in the
        // high and low half of the tag.
        const auto tag = uint32_t(message->getInt("Tag"));
        CmLinkedList selected;
        if (collectSelection(selected))
            assignToCategory(selected, CategoryPair{int16_t(tag >> 16), int16_t(tag & 0xFFFFu)});
        return 1;
    }
    else if (message->isName("openDiscNodes"))
    {
        openDiscNodes(message);
        return 1;
    }
    else if (message->isName("restoreFocusEntry"))
    {
        // Shows the wait cursor until the end of this block, since restoring the view may have to
        // load folders.
        UWaitCursor wait;
        if (BrowseTree* shown = getBrowseTree(currentTree))
            shown->restoreViewState(getTree(), getTreeViewer(), getFolderViewer());
        return 1;
    }
    else if (message->isName(BrowseTree::kMountMessage) || message->isName(BrowseTree::kUnmountMessage))
    {
        handleVolumeEvent(message);
        return 1;
    }
    else if (message->isName("Interpret") || message->isName("CanInterpret"))
    {
        const int32_t answer = interpretImportCommand(message, message->isName("Interpret"));
        // Only -1 falls through, so commands not handled here still reach the base class.
        if (answer >= 0)
            return answer;
    }
    return BrowserController::handleMessage(message);
}
