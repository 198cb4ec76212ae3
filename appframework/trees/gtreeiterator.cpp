/*
 * Walks a tree one step at a time in either direction, without recursion. The step methods move
 * over the raw entries and keep in pending the ancestors they descended through, while next,
 * previous, first and last repeat those steps until passes accepts an entry. position is thus
 * either an accepted entry or null, and pending always belongs to it.
 */
#include "appframework/trees/gtreeiterator.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformerbase.h"

namespace
{
GTreeEntry* nextSibling(const GTreeEntry* entry)
{
    return static_cast<GTreeEntry*>(entry->getNext());
}

GTreeEntry* previousSibling(const GTreeEntry* entry)
{
    return static_cast<GTreeEntry*>(entry->getPrevious());
}
}  // namespace

GTreeIterator::GTreeIterator(GTree* tree, GTreeEntry* entry, int32_t flags)
    : tree(tree), flags(flags), start(entry), startBelow(true)
{
    first();
}

GTreeIterator::GTreeIterator(GTree* tree, int32_t flags)
    : tree(tree), flags(flags), start(tree ? tree->getRoot() : nullptr), startBelow(false)
{
    first();
}

bool GTreeIterator::passes(GTreeEntry* entry) const
{
    // Going forward, an entry with children may be put to the informer twice, here and in
    // mayDescend, so acceptEntry should answer the same both times.
    if ((flags & kAskInformer) && tree && tree->getInformer() && !tree->getInformer()->acceptEntry(entry))
        return false;
    if ((flags & kFoldersOnly) && !entry->hasFlag(GTreeEntry::kFolder))
        return false;
    if ((flags & kWithObjects) && !entry->getDataObject())
        return false;
    return true;
}

bool GTreeIterator::mayDescend(GTreeEntry* entry, bool forward) const
{
    if (!(flags & kRecursive) || !entry->hasChildren())
        return false;
    if ((flags & kExpandedOnly) && !entry->hasFlag(GTreeEntry::kExpanded))
        return false;
    // The informer prunes rejected subtrees going forward only.
    if (forward && (flags & kAskInformer) && tree && tree->getInformer() && !tree->getInformer()->acceptEntry(entry))
        return false;
    return true;
}

GTreeEntry* GTreeIterator::stepForward(GTreeEntry* entry)
{
    if (mayDescend(entry, true))
    {
        pending.push_back(entry);
        return entry->firstChild();
    }
    // A walk that began at the root must not run on into siblings of the root.
    if (entry == start && !startBelow)
        return nullptr;
    for (;;)
    {
        if (GTreeEntry* sibling = nextSibling(entry))
            return sibling;
        // When the walk began below an entry, that entry is never pushed, so an empty stack means
        // its last child is finished.
        if (pending.empty())
            return nullptr;
        // For root R with children A (child a1) and B, a1 has no sibling, so A is popped and B
        // follows; after B, R is popped and the walk ends.
        entry = pending.back();
        pending.pop_back();
        if (entry == start && !startBelow)
            return nullptr;
    }
}

GTreeEntry* GTreeIterator::deepestLast(GTreeEntry* entry)
{
    while (mayDescend(entry, false))
    {
        pending.push_back(entry);
        entry = entry->lastChild();
    }
    return entry;
}

GTreeEntry* GTreeIterator::stepBackward(GTreeEntry* entry)
{
    if (entry == start && !startBelow)
        return nullptr;
    // Backward, the entry before a sibling's subtree is that subtree's deepest last one; with no
    // earlier sibling it is the parent, which pre-order visits before its children.
    if (GTreeEntry* sibling = previousSibling(entry))
        return deepestLast(sibling);
    if (pending.empty())
        return nullptr;
    GTreeEntry* parent = pending.back();
    pending.pop_back();
    return parent;
}

GTreeEntry* GTreeIterator::next()
{
    GTreeEntry* visited = position;
    // Once the walk has run off either end, neither next nor previous moves it again; first or
    // last restarts it.
    if (!visited)
        return nullptr;
    GTreeEntry* walk = stepForward(visited);
    while (walk && !passes(walk))
        walk = stepForward(walk);
    position = walk;
    return visited;
}

GTreeEntry* GTreeIterator::previous()
{
    GTreeEntry* visited = position;
    if (!visited)
        return nullptr;
    GTreeEntry* walk = stepBackward(visited);
    while (walk && !passes(walk))
        walk = stepBackward(walk);
    position = walk;
    return visited;
}

GTreeEntry* GTreeIterator::first()
{
    pending.clear();
    // A null start, from a null tree or entry, leaves position null, so the iterator is done at
    // once.
    GTreeEntry* walk = start && startBelow ? start->firstChild() : start;
    while (walk && !passes(walk))
        walk = stepForward(walk);
    position = walk;
    return position;
}

GTreeEntry* GTreeIterator::last()
{
    pending.clear();
    GTreeEntry* walk = start && startBelow ? start->lastChild() : start;
    // deepestLast refills the stack on its way down, so stepBackward can climb out again through
    // the same ancestors.
    if (walk)
        walk = deepestLast(walk);
    while (walk && !passes(walk))
        walk = stepBackward(walk);
    position = walk;
    return position;
}
