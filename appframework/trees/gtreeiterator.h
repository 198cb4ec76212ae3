#pragma once
// GTreeIterator: walks the entries of a GTree in pre-order (an entry, its
// descendants, then its next sibling), either from the root (visited first)
// or over the descendants of one entry (the entry itself excluded).
//
// Flags:
//   0x01  no effect
//   0x02  only entries with the folder flag are visited
//   0x04  only entries with a data object are visited
//   0x08  recursive: descend into children; else one level only
//   0x10  descend only into expanded entries
//   0x20  ask the informer's acceptEntry: a rejected entry is not visited
//         and, going forward, neither is its subtree
// Entries that fail 0x02 or 0x04 are stepped over, but their children are
// still walked.
//
// The tree must not change while an iterator walks it.

#include <cstdint>
#include <vector>

class GTree;
class GTreeEntry;

class GTreeIterator
{
public:
    enum Flags : int32_t
    {
        kFoldersOnly = 0x02,
        kWithObjects = 0x04,
        kRecursive = 0x08,
        kExpandedOnly = 0x10,
        kAskInformer = 0x20,
    };

    // Over the descendants of entry.
    GTreeIterator(GTree* tree, GTreeEntry* entry, int32_t flags);
    // From the root, which is visited first.
    GTreeIterator(GTree* tree, int32_t flags);
    GTreeIterator(const GTreeIterator&) = delete;
    GTreeIterator& operator=(const GTreeIterator&) = delete;

    bool isDone() const { return position == nullptr; }
    GTreeEntry* current() const { return position; }
    // Return the current entry, then move.
    GTreeEntry* next();
    GTreeEntry* previous();
    // Restart at the first or last visited entry; return it (null when none).
    GTreeEntry* first();
    GTreeEntry* last();

private:
    bool passes(GTreeEntry* entry) const;
    bool mayDescend(GTreeEntry* entry, bool forward) const;
    GTreeEntry* stepForward(GTreeEntry* entry);
    GTreeEntry* stepBackward(GTreeEntry* entry);
    GTreeEntry* deepestLast(GTreeEntry* entry);

    GTreeEntry* position = nullptr;
    GTree* tree = nullptr;
    int32_t flags = 0;
    std::vector<GTreeEntry*> pending;
    GTreeEntry* start = nullptr;
    bool startBelow = false;
};
