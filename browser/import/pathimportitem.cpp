/*
 * Imports files and folders given as paths by turning them into browser nodes and running a second
 * import on those. One path item gathers the paths of all path items in the round, replacing a
 * folder by the files directly in it. FileNode makes a node for each file under the shared parent,
 * and the nodes that are import items go through ImportItems::performImport with the same options.
 */
#include "browser/import/pathimportitem.h"

#include <memory>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "browser/import/importitems.h"
#include "browser/nodes/filenode.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(PathImportItem, ImportItemObject)

namespace
{

// Shared by all path items and held without a count, so whoever sets it must keep the node alive
// or reset it.
BrowserNode* pathImportNodeParent = nullptr;

// Appends a counted copy of every file directly inside folder.
void collectPathImportFolderFiles(FPath& folder, CmContainer& paths)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem)
        return;
    CmRef<FFileIterator> iterator = CmRef<FFileIterator>::adopt(fileSystem->newIterator(folder, 0));
    if (!iterator)
        return;
    while (FPath* entry = iterator->next())
    {
        // Subfolders are not entered: a folder with two files and one subfolder gives two paths.
        if (entry->isFolder())
            continue;
        if (CmObject* copy = entry->clone())
        {
            paths.add(copy);
            // paths has its own count on the copy, so the one from clone is given back.
            copy->decrementRefCount();
        }
    }
}

}  // namespace

// Takes over one count of the caller's; a caller that keeps using the path must add one first.
PathImportItem::PathImportItem(FPath* path) : path(CmRef<FPath>::adopt(path)) {}

void PathImportItem::setNodeParent(BrowserNode* parent)
{
    pathImportNodeParent = parent;
}

BrowserNode* PathImportItem::getNodeParent()
{
    return pathImportNodeParent;
}

bool PathImportItem::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    CmArray paths;
    paths.setOwnership(CmContainer::kShared);
    std::unique_ptr<CmIterator> iterator(remaining.newIterator());
    while (iterator && !iterator->isDone())
    {
        CmObject* element = iterator->next();
        auto* item = cmCast<PathImportItem>(element);
        if (!item)
        {
            if (element)
                passedOn.add(element);
            continue;
        }
        FPath* itemPath = item->getPath();
        // An item without a path is not passed on either, so it counts as dealt with.
        if (!itemPath)
            continue;
        if (itemPath->isFolder())
            collectPathImportFolderFiles(*itemPath, paths);
        else
            paths.add(itemPath);
    }

    CmArray nodes;
    nodes.setOwnership(CmContainer::kShared);
    for (int32_t k = 0; k < paths.getCount(); ++k)
    {
        auto* file = cmCast<FPath>(paths.at(k));
        // A file for which no node is made is left out without stopping the others.
        if (BrowserNode* node = file ? FileNode::createNodeForPath(pathImportNodeParent, *file) : nullptr)
        {
            nodes.add(node);
            node->decrementRefCount();
        }
    }
    // The path items were not passed on, so they are not tried again although nothing came of
    // them.
    if (nodes.isEmpty())
        return false;
    ImportItems* list = ImportItems::ImportItemsFromObjects(nodes);
    // Runs inside the outer performImport, so the nesting depth is above 1 and the message about a
    // full program is left to the outermost import.
    const bool imported = list->performImport(options);
    list->decrementRefCount();
    return imported;
}
