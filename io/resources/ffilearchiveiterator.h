#pragma once
// FFileArchiveIterator: lists the children of one folder node of an archive
// file system as paths inside the archive. Removed entries are left out.
// The path handed out belongs to the iterator and is overwritten by the next
// call. The archive must outlive the iterator and keep the folder's children
// while it is used.

#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fpath.h"

class FFileArchiveNode;

class FFileArchiveIterator : public FFileIterator
{
    CM_DECLARE_CLASS(FFileArchiveIterator, FFileIterator)
public:
    // An iterator over the children of folderNode (null: no entries).
    explicit FFileArchiveIterator(FFileArchiveNode* folderNode = nullptr, FPath* folder = nullptr);
    // The same folder, at the same child.
    FFileArchiveIterator(const FFileArchiveIterator& other);
    FFileArchiveIterator& operator=(const FFileArchiveIterator&) = delete;

    // The path of the child at the cursor; null at the end.
    FPath* current() override;
    // The path of the child at the cursor, then the cursor moves on.
    FPath* next() override;
    // Back to the first child.
    void reset() override;

private:
    // The cursor on the first child at or after it that is not removed.
    void skipRemoved();

    FFileArchiveNode* folderNode;
    FFileArchiveNode* child;
    FPath path;
};
