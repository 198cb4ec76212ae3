/*
 * Builds and edits a chain of folder paths in which every entry holds its own copy, so changing
 * one level leaves the others alone. Each constructor sets the ownership before adding entries,
 * which then belong to the array.
 */
#include "browser/autobrowse/folderstack.h"

#include "base/object/cmcast.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS_RECORD(FolderStack, CmArray, nullptr, 0)
CM_DEFINE_CLASS_RECORD(FolderStackEntry, CmObject, nullptr, 0)

namespace
{
FPath* copyOfFolderPath(const FPath* path)
{
    return path ? cmCast<FPath>(path->clone()) : nullptr;
}
}  // namespace

FolderStackEntry::FolderStackEntry(FPath* path, int32_t id) : path(CmRef<FPath>::adopt(path)), id(id) {}

FolderStackEntry::FolderStackEntry(const FolderStackEntry& other)
    : CmObject(other), path(CmRef<FPath>::adopt(copyOfFolderPath(other.path.get()))), id(other.id)
{
}

FolderStackEntry::~FolderStackEntry() = default;

FolderStack::FolderStack() : CmArray(0, 10)
{
    setOwnership(kOwned);
    add(new Entry(nullptr, 0));
}

FolderStack::FolderStack(const FPath& folder) : FolderStack()
{
    CmRef<FPath> level = CmRef<FPath>::adopt(copyOfFolderPath(&folder));
    if (!level)
        return;
    for (;;)
    {
        // Inserting at 1 while climbing puts the root first: /a/b/ gives [sentinel, /a/b/], then
        // /a/ and finally "/" slip in before it.
        insertAt(1, new Entry(copyOfFolderPath(level.get()), -1));
        if (level->isRoot() || !level->ascend())
            break;
    }
}

FolderStack::FolderStack(const FolderStack& other) : CmArray(0, 10)
{
    setOwnership(kOwned);
    // The sentinel arrives as entry 0 of other; adding one here as well would leave two.
    for (int32_t i = 0; i < other.getCount(); i++)
        add(new Entry(*other.entryAt(i)));
}

FolderStack::Entry* FolderStack::entryAt(int32_t index) const
{
    return index >= 0 && index < getCount() ? static_cast<Entry*>(at(index)) : nullptr;
}

void FolderStack::pushChild(const char* name, int16_t type)
{
    Entry* last = lastEntry();
    if (!last || !last->path)
        return;
    FPath* child = copyOfFolderPath(last->path.get());
    child->descend(name, type);
    add(new Entry(child, -1));
}

void FolderStack::pop()
{
    if (getCount() > 1)
        removeLast();
}
