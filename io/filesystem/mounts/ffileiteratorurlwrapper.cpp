/*
 * Walks an archive folder with the iterator of the archive's own file system and puts the root
 * text back in front of each entry. current and next both send the inner entry through wrap, which
 * rewrites the single entryPath, so a caller that needs a path for longer has to copy it.
 */
#include "io/filesystem/mounts/ffileiteratorurlwrapper.h"

#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/mounts/filesystementry.h"

CM_DEFINE_CLASS(FFileIteratorUrlWrapper, FFileIterator)

FFileIteratorUrlWrapper::FFileIteratorUrlWrapper(FPath* folder, FileSystemEntry* entry)
    : FFileIterator(folder), innerFolder(folder)
{
    if (innerFolder)
        innerFolder->addRef();
    if (!folder || !entry)
        return;
    rootText = entry->getRootText();
    // A file system that gives no iterator leaves the member null, and current and next then
    // answer null as for an empty folder.
    if (FFileSystem* fileSystem = entry->getFileSystem())
        innerIterator = fileSystem->newIterator(*folder, 1);
}

FFileIteratorUrlWrapper::FFileIteratorUrlWrapper(const FFileIteratorUrlWrapper& other)
    : FFileIterator(other), innerFolder(other.innerFolder), rootText(other.rootText)
{
    if (innerFolder)
        innerFolder->addRef();
}

FFileIteratorUrlWrapper::~FFileIteratorUrlWrapper()
{
    if (innerIterator)
        innerIterator->release();
    if (innerFolder)
        innerFolder->release();
}

FPath* FFileIteratorUrlWrapper::current()
{
    return innerIterator ? wrap(innerIterator->current()) : nullptr;
}

FPath* FFileIteratorUrlWrapper::next()
{
    return innerIterator ? wrap(innerIterator->next()) : nullptr;
}

void FFileIteratorUrlWrapper::reset()
{
    if (innerIterator)
        innerIterator->reset();
}

FPath* FFileIteratorUrlWrapper::wrap(FPath* inner)
{
    if (!inner)
        return nullptr;
    FString text(rootText);
    FString innerText;
    inner->getFullPath(innerText);
    text.appendString(innerText);
    // Both texts are already in the program encoding: split, do not convert.
    entryPath.setType(inner->getType());
    entryPath.setFromPortableText(text.text());
    entryPath.detectFileType(false);
    return &entryPath;
}
