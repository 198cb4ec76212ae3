#pragma once
// FRecursiveFileIterator: walks whole folder trees (or every mounted volume)
// one native folder iterator at a time. A folder is listed completely before
// the sub-folders found in it; the most recently found visible sub-folder is
// listed next, so the walk goes deep into the last-found branch first.
// Invisible folders and packages are not entered.
//
// A folder reached a second time on one walk (same device and inode, as
// through a link that points back up the tree) is not listed again, so link
// loops end. Start and pending folders that no longer exist are skipped.
//
// Not a class of the object model: owned by its creator, used on one
// thread. The walk holds one folder iterator at a time and copies only of
// the folders still to visit.

#include <sys/types.h>

#include <cstdint>
#include <set>
#include <utility>

#include "base/containers/lists/cmlinkedlist.h"

class CmContainer;
class CmObject;
class FNFileIterator;
class FPath;

class FRecursiveFileIterator
{
public:
    // Starts from folder (taking over the caller's reference); with null,
    // from every mounted volume (kinds 126).
    explicit FRecursiveFileIterator(FPath* folder);
    FRecursiveFileIterator(const FRecursiveFileIterator&) = delete;
    FRecursiveFileIterator& operator=(const FRecursiveFileIterator&) = delete;
    ~FRecursiveFileIterator();

    // Starts from the mounted volumes of the given kinds.
    static FRecursiveFileIterator* FRecursiveFileIteratorOfKinds(int32_t kinds);
    // Starts from every element of folders (taking over their references;
    // the container is emptied without releasing them); with null or an
    // empty container, from every mounted volume.
    static FRecursiveFileIterator* FRecursiveFileIteratorOfList(CmContainer* folders);

    // Starts again from copies of the start folders.
    void reset();
    // The next entry of the walk, owned by the walk and valid until the next
    // call; null when every folder has been listed.
    FPath* next();
    // The entry at the cursor of the folder being listed; null between
    // folders.
    FPath* current();
    // Appends a start folder (taking over the reference); seen from the
    // next reset.
    void addStartFolder(CmObject* folder);
    // Appends the mounted volumes of the given kinds to the start folders.
    void addVolumes(int32_t kinds);

private:
    FRecursiveFileIterator();
    // Releases the folder iterator and the folder being listed.
    void closeFolder();
    // Opens the next pending folder; false when none is left.
    bool openNextFolder();

    FNFileIterator* currentIterator = nullptr;
    CmLinkedList pending;
    CmLinkedList start;
    FPath* currentFolder = nullptr;
    // Device and inode of every folder listed on this walk.
    std::set<std::pair<dev_t, ino_t>> listed;
};
