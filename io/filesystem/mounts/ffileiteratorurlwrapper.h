#pragma once
// FFileIteratorUrlWrapper: iterates a folder inside a mounted archive through
// the archive's own file system and hands out each entry as a native path
// that carries the archive's root text again ("archive://FACTORY" followed by
// the entry's text inside the archive), with its file type detected from the
// name.
//
// The wrapper holds a reference on the folder inside the archive and owns
// the archive's iterator; it must not outlive the archive's file system.

#include "base/text/fstring.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"

class FileSystemEntry;

class FFileIteratorUrlWrapper : public FFileIterator
{
    CM_DECLARE_CLASS(FFileIteratorUrlWrapper, FFileIterator)
public:
    // No folder, no inner iterator, empty root text: no entries.
    FFileIteratorUrlWrapper() = default;
    // Iterates folder (a path inside the archive; a reference is taken) of
    // entry's archive. With a null folder or entry there are no entries.
    FFileIteratorUrlWrapper(FPath* folder, FileSystemEntry* entry);
    // Cloning gives a wrapper over the same folder without entries: the
    // archive's iterator cannot be shared.
    FFileIteratorUrlWrapper(const FFileIteratorUrlWrapper& other);
    // Releases the folder and the inner iterator.
    ~FFileIteratorUrlWrapper() override;
    FFileIteratorUrlWrapper& operator=(const FFileIteratorUrlWrapper&) = delete;

    // The path handed out is owned by the wrapper and changes at the next
    // call; null at the end.
    FPath* current() override;
    FPath* next() override;
    // The archive's iterator returns to its first entry.
    void reset() override;

    const FString& getRootText() const { return rootText; }

private:
    // Rebuilds entryPath from an entry of the inner iterator.
    FPath* wrap(FPath* inner);

    FNPath entryPath;
    FPath* innerFolder = nullptr;
    FString rootText;
    FFileIterator* innerIterator = nullptr;
};
