/*
 * Walks folder trees without recursion, using a list of folders still to visit. start keeps the
 * roots, and reset copies them to pending; next opens the first pending folder when none is open,
 * hands out its entries and puts each visible sub-folder at the front of pending. closeFolder ends
 * a folder before another is opened, and listed remembers the folders already opened so that link
 * loops stop.
 */
#include "io/filesystem/iterators/frecursivefileiterator.h"

#include <sys/stat.h>

#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/paths/fnpath.h"

namespace
{

// Every volume kind.
constexpr int32_t kAllVolumes = 126;

}  // namespace

FRecursiveFileIterator::FRecursiveFileIterator()
{
    pending.setOwnership(CmContainer::kOwned);
    start.setOwnership(CmContainer::kOwned);
}

FRecursiveFileIterator::FRecursiveFileIterator(FPath* folder) : FRecursiveFileIterator()
{
    if (folder)
        start.append(folder);
    else
        addVolumes(kAllVolumes);
    // Without this pending would stay empty and next would end at once; the two static makers call
    // it for the same reason.
    reset();
}

FRecursiveFileIterator* FRecursiveFileIterator::FRecursiveFileIteratorOfKinds(int32_t kinds)
{
    auto* walk = new FRecursiveFileIterator;
    walk->addVolumes(kinds);
    walk->reset();
    return walk;
}

FRecursiveFileIterator* FRecursiveFileIterator::FRecursiveFileIteratorOfList(CmContainer* folders)
{
    auto* walk = new FRecursiveFileIterator;
    if (folders && !folders->isEmpty())
    {
        CmIterator* each = folders->newIterator();
        while (CmObject* folder = each->next())
            walk->start.append(folder);
        delete each;
        // The references now belong to the walk.
        folders->setOwnership(CmContainer::kNotOwned);
        // The mode set just before lets this empty the caller's container without releasing
        // folders that start now holds. The container keeps that mode afterwards.
        folders->removeAll();
    }
    else
    {
        walk->addVolumes(kAllVolumes);
    }
    walk->reset();
    return walk;
}

FRecursiveFileIterator::~FRecursiveFileIterator()
{
    pending.removeAll();
    closeFolder();
}

void FRecursiveFileIterator::reset()
{
    pending.removeAll();
    pending.addAll(start);
    closeFolder();
    // Marks from an earlier walk would make the start folders count as already listed.
    listed.clear();
}

void FRecursiveFileIterator::closeFolder()
{
    // The iterator goes first because it uses currentFolder without holding a reference to it.
    if (currentIterator)
        currentIterator->release();
    currentIterator = nullptr;
    if (currentFolder)
        currentFolder->release();
    currentFolder = nullptr;
}

bool FRecursiveFileIterator::openNextFolder()
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    // takeFirst passes the reference to this loop, so each folder is either released here or kept
    // in currentFolder for closeFolder.
    while (CmObject* object = pending.takeFirst())
    {
        auto* folder = static_cast<FPath*>(object);
        if (!fileSystem || !folder->isKindOf("FPath") || !fileSystem->folderExists(*folder))
        {
            folder->release();
            continue;
        }
        if (folder->isKindOf("FNPath"))
        {
            char native[FNPath::kNativeSize];
            static_cast<FNPath*>(folder)->toNative(native);
            struct stat status;
            // The set is touched only after stat has filled status. A link inside /a that points
            // back to /a yields the same device and inode, so the insertion fails and the folder
            // is skipped.
            if (native[0] && ::stat(native, &status) == 0 && !listed.emplace(status.st_dev, status.st_ino).second)
            {
                folder->release();
                continue;
            }
        }
        currentFolder = folder;
        currentIterator = new FNFileIterator(folder, 0);
        return true;
    }
    return false;
}

FPath* FRecursiveFileIterator::next()
{
    for (;;)
    {
        if (!currentIterator && !openNextFolder())
            return nullptr;
        FPath* entry = currentIterator->next();
        if (!entry)
        {
            closeFolder();
            continue;
        }
        // The clone is needed because the folder iterator overwrites entry on its next call. If A
        // and then B are found, pending starts with B, A, and B's whole tree comes before A.
        if (entry->isFolder() && entry->isVisible())
            pending.prepend(entry->clone());
        return entry;
    }
}

FPath* FRecursiveFileIterator::current()
{
    // This is the entry the following next will hand out, not the last one returned; looking at it
    // does not queue a sub-folder.
    return currentIterator ? currentIterator->current() : nullptr;
}

void FRecursiveFileIterator::addStartFolder(CmObject* folder)
{
    if (folder)
        start.append(folder);
}

void FRecursiveFileIterator::addVolumes(int32_t kinds)
{
    if (FNFileSystem* fileSystem = FNFileSystem::getNative())
        fileSystem->getVolumes(&start, kinds);
}
