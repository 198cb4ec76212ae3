#pragma once
// FFileIterator: the abstract iterator over the entries of one folder. Each
// file system supplies its own; the base has no entries.
//
// The folder is given at construction and must outlive the iterator; the
// iterator neither adds a reference to it nor releases it.

#include "base/object/cmobject.h"

class FPath;

class FFileIterator : public CmObject
{
    CM_DECLARE_CLASS(FFileIterator, CmObject)
public:
    explicit FFileIterator(FPath* folder = nullptr) : folder(folder) {}
    // A new iterator over the same folder pointer.
    FFileIterator(const FFileIterator& other) : CmObject(other), folder(other.folder) {}
    FFileIterator& operator=(const FFileIterator&) = delete;

    // The entry at the cursor, as a path owned by the iterator and valid
    // until the next call; null at the end.
    virtual FPath* current();
    // The entry at the cursor, then the cursor moves on; null at the end.
    virtual FPath* next();
    // The cursor returns to the first entry.
    virtual void reset();

    FPath* getFolder() const { return folder; }

protected:
    // Iterators that can be opened on another folder.
    void setFolder(FPath* newFolder) { folder = newFolder; }

private:
    FPath* folder;
};
