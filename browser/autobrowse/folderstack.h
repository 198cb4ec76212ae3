#pragma once
// FolderStack: the chain of folders from a volume or content-archive root
// down to one folder, as the browse database stores them. Entry 0 is a
// sentinel without a path and with id 0, the "parent" of top rows; entries
// 1..n hold copies of the folders, root first. An id of -1 means the row of
// that folder is not known yet (AutoBrowseDB::ensureFolders fills it in).
//
// The scan pushes a subfolder when it enters it and pops it when it leaves.

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"

class FPath;

// One level of a FolderStack: the folder's path (owned; null in the
// sentinel) and its row id (-1 = not known yet).
class FolderStackEntry : public CmObject
{
    CM_DECLARE_CLASS(FolderStackEntry, CmObject)
public:
    FolderStackEntry() = default;
    // Adopts path (may be null).
    FolderStackEntry(FPath* path, int32_t id);
    FolderStackEntry(const FolderStackEntry& other);
    FolderStackEntry& operator=(const FolderStackEntry&) = delete;
    ~FolderStackEntry() override;

    CmRef<FPath> path;
    int32_t id = -1;
};

class FolderStack : public CmArray
{
    CM_DECLARE_CLASS(FolderStack, CmArray)
public:
    using Entry = FolderStackEntry;

    // Only the sentinel.
    FolderStack();
    // The sentinel, then folder and every folder above it up to its root
    // (ids unknown).
    explicit FolderStack(const FPath& folder);
    FolderStack(const FolderStack& other);
    FolderStack& operator=(const FolderStack&) = delete;
    ~FolderStack() override = default;

    Entry* entryAt(int32_t index) const;
    Entry* lastEntry() const { return entryAt(getCount() - 1); }
    // Appends the last entry's path descended into name with the type
    // (id unknown); nothing while only the sentinel is there.
    void pushChild(const char* name, int16_t type);
    // Drops the last entry; the sentinel stays.
    void pop();
};
