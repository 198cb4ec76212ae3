/*
 * Supplies the tree viewer tests with trees, informers and ways to read a viewer back. A tree is
 * filled by hand through addLeaf and addFolder, or stands on a real folder, where a FolderItem is
 * the root and FolderInformer reads one level of the file system for each request for children.
 * Clicks on cells are kept as text in TestInformer, so a test can compare them with plain strings.
 * Pending notices and messages are flushed by settle, and rowNames then turns the rows into names.
 */
#include "appframework/tests/viewers/treeviewertesthelpers.h"

#include <algorithm>
#include <memory>
#include <string>

#include "appframework/viewers/gtreeviewerbase.h"
#include "base/containers/cmcontainer.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/text/utextedit.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/paths/fnpath.h"

namespace treeviewertest
{

bool TestInformer::clickCell(GTreeEntry* entry, intptr_t value, int32_t column, CmObject* viewer, int32_t kind)
{
    GTree* tree = getTree();
    const char* name = tree ? tree->getEntryName(entry) : "";
    // Logged before the checks below, so refused clicks are listed too: entry "a", column 1, kind
    // 2 gives "a:1:2".
    clicks.push_back(std::string(name ? name : "") + ":" + std::to_string(column) + ":" + std::to_string(kind));
    GTreeViewerBase* rows = cmCast<GTreeViewerBase>(viewer);
    if (!opensEditors || column <= 0 || !rows)
        return false;
    // The integer carries the address of the cell's rectangle, so it must point to a live Rect
    // during the call.
    const FTypes::Rect cell = *reinterpret_cast<const FTypes::Rect*>(value);
    rows->setEditControlAt(new UTextEdit(cell, 3, "cell", nullptr, 0), cell, -1);
    return true;
}

bool TestInformer::setupColumns(int32_t, UColumnList* columns, int32_t)
{
    // A list that already has columns is left as it is, so a repeated call adds no duplicates.
    if (!withColumns || columns->getCount() > 0)
        return withColumns;
    columns->addColumn(120, "Name");
    columns->addColumn(80, "Size");
    return true;
}

std::vector<std::string> rowNames(GTreeViewerBase& viewer)
{
    std::vector<std::string> names;
    GTree* tree = viewer.getTree();
    // The count is asked for again before each pass: three rows cost four calls of countRows.
    for (int32_t i = 0; i < viewer.countRows(); ++i)
    {
        GTreeRowRef row(i, 0, nullptr);
        // The row starts with its index alone; its entry is read only after findRow succeeds. A
        // row without a name becomes "?", so later names keep their index.
        const char* name = viewer.findRow(row) && tree ? tree->getEntryName(row.entry) : nullptr;
        names.push_back(name ? name : "?");
    }
    return names;
}

void settle()
{
    // Notices go first, so messages posted during their delivery can still go out in this call.
    if (FDependencies* dependencies = FDependencies::getInstance())
        dependencies->deliverDeferred(nullptr);
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->dispatchPosted();
}

GTreeEntry* addLeaf(GTree& tree, GTreeEntry* parent, const char* name)
{
    GTreeEntry* entry = tree.insertEntry(parent, nullptr, name, -1);
    entry->setFlag(GTreeEntry::kFolder, false);
    return entry;
}

GTreeEntry* addFolder(GTree& tree, GTreeEntry* parent, const char* name)
{
    return tree.insertFolder(parent, name, -1);
}

const char* FolderInformer::getObjectName(CmObject* object)
{
    FolderItem* item = dynamic_cast<FolderItem*>(object);
    // The text belongs to the item and is valid only while the item lives and keeps its name.
    return item ? item->name.c_str() : nullptr;
}

bool FolderInformer::isFolderObject(CmObject* object, GTreeEntry*)
{
    FolderItem* item = dynamic_cast<FolderItem*>(object);
    return item && item->folder;
}

bool FolderInformer::collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags)
{
    FolderItem* item = dynamic_cast<FolderItem*>(object);
    if (!item || !item->folder)
        return false;
    FNPath folder = FNPath::FNPathFromNative(item->path.c_str(), FPath::kFolder);
    FNFileIterator iterator(&folder, 0);
    std::vector<FolderItem*> found;
    while (FPath* entry = iterator.next())
    {
        const std::string name = entry->getName();
        found.push_back(new FolderItem(item->path + "/" + name, name, entry->isFolder()));
    }
    // Names compare by character code, so folder "b" and files "a.txt" and "Z.txt" come out as b,
    // Z.txt, a.txt.
    std::sort(found.begin(), found.end(),
              [](const FolderItem* a, const FolderItem* b)
              { return a->folder != b->folder ? a->folder : a->name < b->name; });
    for (FolderItem* child : found)
        children.add(child);
    outFlags |= kInOrder;
    return true;
}

bool FolderInformer::prepareDroppedObjects(CmContainer& dropped, CmContainer& out)
{
    std::unique_ptr<CmIterator> each(dropped.newIterator());
    // The call to next() advances the loop even when the cast fails, so objects of other types are
    // skipped.
    while (each && !each->isDone())
        if (FolderItem* item = dynamic_cast<FolderItem*>(each->next()))
            out.add(new FolderItem(*item));
    return true;
}

int32_t FolderInformer::hasChildObjects(CmObject*, bool)
{
    return -1;
}

CmRef<GTree> makeFolderTree(const std::string& path, const std::string& name)
{
    return CmRef<GTree>::adopt(new GTree(nullptr, new FolderItem(path, name, true), GTree::kOwnData));
}

}  // namespace treeviewertest
