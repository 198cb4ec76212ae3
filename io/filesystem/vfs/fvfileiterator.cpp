/*
 * Lists a virtual folder by translating it once to an inner path, running the inner file system's
 * iterator over that and translating each entry back. next replaces currentPath with a new virtual
 * path, so a returned path lasts until the following next or the end of the iterator unless the
 * caller takes a reference.
 */
#include "io/filesystem/vfs/fvfileiterator.h"

#include "io/filesystem/vfs/fvfilesystem.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS(FVFileIterator, FFileIterator)

FVFileIterator::FVFileIterator(FVFileSystem* system, FPath* folder, int32_t flags)
    : FFileIterator(nullptr), system(system), flags(flags)
{
    if (!system || !folder)
        return;
    innerFolder = system->toInnerPath(folder);
    if (innerFolder && system->getInner())
        innerIterator = system->getInner()->newIterator(*innerFolder, flags);
}

FVFileIterator::FVFileIterator(const FVFileIterator& other)
    : FFileIterator(other), system(other.system), flags(other.flags)
{
    if (other.innerFolder)
    {
        innerFolder = other.innerFolder;
        innerFolder->addRef();
        if (system && system->getInner())
            innerIterator = system->getInner()->newIterator(*innerFolder, flags);
    }
}

FVFileIterator::~FVFileIterator()
{
    if (innerIterator)
        innerIterator->release();
    if (currentPath)
        currentPath->release();
    if (innerFolder)
        innerFolder->release();
}

FPath* FVFileIterator::current()
{
    return currentPath;
}

FPath* FVFileIterator::next()
{
    // currentPath is set only further down, so without an inner iterator this gives null.
    if (!innerIterator)
        return currentPath;
    if (currentPath)
    {
        currentPath->release();
        currentPath = nullptr;
    }
    // currentPath takes over the reference that toVirtualPath returns; the inner entry itself is
    // not released here.
    if (FPath* entry = innerIterator->next())
        currentPath = system->toVirtualPath(entry);
    return currentPath;
}

void FVFileIterator::reset()
{
    // currentPath stays as it is, so current still gives the entry from before the reset until
    // next is called.
    if (innerIterator)
        innerIterator->reset();
}
