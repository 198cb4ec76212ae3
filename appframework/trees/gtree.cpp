/*
 * Keeps a hierarchy of GTreeEntry objects under one root and edits, walks, searches, orders and
 * stores it. Removals and moves ask the informer first when one is set and the data objects
 * concerned exist, and entries are relinked only after it agrees. Children come in through
 * loadChildren, which expanding, opening and path lookup call on demand. Ownership of the root
 * passes through replaceRoot, and both readers build and check a complete new root before they
 * call it.
 */
#include "appframework/trees/gtree.h"

#include <cstring>
#include <memory>
#include <vector>

#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformerbase.h"
#include "appframework/trees/gtreeiterator.h"
#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmidlinkedlist.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "io/resources/ffilearchive.h"

// The version registered here is also the ceiling that readFromArchive accepts, so a change to the
// archive form needs a higher kArchiveVersion and a branch for it there.
CM_DEFINE_CLASS_VERSION(GTree, CmObject, GTree::kArchiveVersion)

namespace
{
constexpr int32_t kAllEntries = GTreeIterator::kRecursive | 0x1;
// containsEqual calls through getDataObject() without a null test, so it relies on this walk
// yielding only entries that carry a data object.
constexpr int32_t kAllObjects = GTreeIterator::kRecursive | GTreeIterator::kWithObjects;

// Archive files show their contents through a tree model of this layer.
struct ArchiveTreeRegistration
{
    ArchiveTreeRegistration() { FFileArchive::setTreeFactory(&GTree::createArchiveTree); }
};
// Its constructor runs during static initialisation, so the factory is set without a call from
// start-up code.
ArchiveTreeRegistration archiveTreeRegistration;

template<typename Visit>
void walkAll(GTree* tree, Visit visit)
{
    GTreeIterator it(tree, kAllEntries);
    while (!it.isDone())
        visit(it.next());
}

// The walk starts at the parent, so an entry is not below itself and callers test equality
// separately. A null entry is below nothing.
bool isBelow(const GTreeEntry* entry, const GTreeEntry* ancestor)
{
    for (const GTreeEntry* walk = entry ? entry->getParentEntry() : nullptr; walk; walk = walk->getParentEntry())
        if (walk == ancestor)
            return true;
    return false;
}
}  // namespace

GTree::GTree(const char* rootName, CmObject* rootData, uint32_t flags) : flags(flags)
{
    // The root's parent is the tree itself rather than an entry. It is created in the body because
    // the entry is handed this tree, whose flags and lastID must be set by then.
    root = new GTreeEntry(this, rootName, this, rootData);
}

GTree::GTree(const GTree& other) : CmObject(other), flags(other.flags), lastID(other.lastID)
{
    if (other.root)
    {
        root = new GTreeEntry(*other.root);
        root->setParent(this);
    }
}

GTree::~GTree()
{
    // Comes first so that no queued notice can reach a tree whose root is already gone.
    removeDeferred();
    if (root)
    {
        // Someone else may still hold a reference to the root, so its parent pointer is cleared
        // before the tree it points to disappears.
        root->setParent(nullptr);
        root->release();
    }
}

void GTree::removeDeferred()
{
    if (FDependencies* table = FDependencies::getInstance())
    {
        table->removeDependent(this, nullptr);
        table->cancelDeferred(this);
    }
}

CmObject* GTree::createArchiveTree(const char* rootName, CmObject* rootData, int32_t flags)
{
    return new GTree(rootName, rootData, uint32_t(flags));
}

// Takes over the caller's reference to newRoot without adding one. The old root is released first,
// so the current root must not be passed in: it could be destroyed before it is stored again.
void GTree::replaceRoot(GTreeEntry* newRoot)
{
    if (root)
    {
        root->setParent(nullptr);
        root->release();
    }
    root = newRoot;
    if (root)
        root->setParent(this);
}

void GTree::setRootObject(CmObject* object)
{
    // Numbering restarts and the old root goes before the new root is built, so old and new IDs
    // never share a tree.
    lastID = 0;
    replaceRoot(nullptr);
    replaceRoot(new GTreeEntry(this, nullptr, this, object));
    flags |= kModified;
}

void GTree::takeRootFrom(GTree& other)
{
    if (&other == this)
        return;
    // The reference moves from one tree to the other without a change of count, which is why
    // other.root is cleared at once.
    GTreeEntry* taken = other.root;
    other.root = nullptr;
    if (taken)
        taken->setParent(nullptr);
    replaceRoot(taken);
    // The entries keep their IDs, so the counter has to come along or nextID() would hand out
    // numbers already in use. Both lastID and flags must be in place before setExpanded, which may
    // load children that are numbered and sorted by them.
    lastID = other.lastID;
    flags = other.flags;
    if (root)
        setExpanded(root, true);
    deferChanged(1);
}

bool GTree::hasChildren(GTreeEntry* entry, bool foldersOnly)
{
    if (!entry)
        return false;
    if (!entry->hasChildren())
    {
        if (informer && entry->getDataObject())
        {
            // A negative answer means that the informer cannot tell, and only then are the
            // children loaded to find out. An answer of 0 or 1 settles the question without
            // creating entries.
            const int32_t answer = informer->hasChildObjects(entry->getDataObject(), foldersOnly);
            if (answer >= 0)
                return answer != 0;
        }
        if (!loadChildren(entry))
            return false;
    }
    if (!foldersOnly)
        return entry->hasChildren();
    return entry->countFolders() > 0;
}

// ----- creating, attaching, removing, moving -----------------------------------

GTreeEntry* GTree::insertEntry(GTreeEntry* parent, CmObject* data, const char* name, int32_t index)
{
    return parent ? parent->createChild(this, name, data, index) : nullptr;
}

GTreeEntry* GTree::insertFolder(GTreeEntry* parent, const char* name, int32_t index)
{
    return insertEntry(parent, nullptr, name, index);
}

bool GTree::insertObjects(GTreeEntry* parent, CmContainer& objects)
{
    // The informer is asked once for the whole batch, and no entry is created unless it agrees.
    // The children get no name of their own because getEntryName asks the informer for entries
    // with a data object.
    if (!parent || !informer || !parent->getDataObject() || objects.getCount() == 0 ||
        !informer->insertObjects(objects, parent))
        return false;
    std::unique_ptr<CmIterator> it(objects.newIterator());
    while (!it->isDone())
        parent->createChild(this, nullptr, it->next(), -1);
    return true;
}

bool GTree::attachEntry(GTreeEntry* parent, GTreeEntry* entry, int32_t index)
{
    if (!parent || !entry)
        return false;
    // The folder flag is only cleared here, never set: an entry that was no folder before does not
    // become one by being attached.
    if (informer && entry->getDataObject() && !informer->isFolderObject(entry->getDataObject(), parent))
        entry->setFlag(GTreeEntry::kFolder, false);
    return parent->attachChild(this, entry, index);
}

bool GTree::removeEntry(GTreeEntry* entry)
{
    if (!entry || entry == root)
        return false;
    GTreeEntry* parent = entry->getParentEntry();
    if (!parent)
        return false;
    // The informer is asked only when both parent and entry stand for objects of its model. In the
    // other case the edit concerns the tree alone, and kModified records it.
    if (informer && parent->getDataObject() && entry->getDataObject())
    {
        CmLinkedList objects;
        objects.append(entry->getDataObject());
        if (!informer->removeObjects(objects, parent->getDataObject()))
            return false;
    }
    else
    {
        flags |= kModified;
    }
    return parent->detachChild(entry);
}

bool GTree::removeEntries(CmContainer& entries)
{
    // The first pass only checks and collects, so a wrong member, the root or an entry of another
    // parent refuses the whole request before anything has changed.
    std::vector<GTreeEntry*> list;
    GTreeEntry* parent = nullptr;
    CmLinkedList objects;
    std::unique_ptr<CmIterator> it(entries.newIterator());
    while (!it->isDone())
    {
        GTreeEntry* entry = cmCast<GTreeEntry>(it->next());
        if (!entry || entry == root || !entry->getParentEntry())
            return false;
        if (parent && entry->getParentEntry() != parent)
            return false;
        parent = entry->getParentEntry();
        list.push_back(entry);
        // Entries without a data object are not offered to the informer but stay in list, so they
        // are detached along with the others.
        if (entry->getDataObject())
            objects.append(entry->getDataObject());
    }
    if (list.empty())
        return false;
    if (informer && parent->getDataObject())
    {
        if (!informer->removeObjects(objects, parent->getDataObject()))
            return false;
    }
    else
    {
        flags |= kModified;
    }
    for (GTreeEntry* entry : list)
        parent->detachChild(entry);
    return true;
}

bool GTree::attachCounted(GTreeEntry* parent, GTreeEntry* entry)
{
    // A successful attach hands one reference to the parent's list, so it is added beforehand and
    // given back on failure. The caller's own reference is untouched either way.
    entry->addRef();
    if (attachEntry(parent, entry, -1))
        return true;
    entry->release();
    return false;
}

bool GTree::moveEntry(GTreeEntry* entry, GTreeEntry* newParent)
{
    GTreeEntry* oldParent = entry ? entry->getParentEntry() : nullptr;
    // The root has no parent entry and so cannot be moved. Moving an entry to itself or below
    // itself would close a cycle and cut the branch off from the root.
    if (!oldParent || !newParent || newParent == entry || isBelow(newParent, entry))
        return false;
    if (informer && entry->getDataObject() && oldParent->getDataObject() && newParent->getDataObject())
    {
        // The target is loaded before the model changes. Later, the attached entry alone would
        // make loadChildren refuse because children exist, and the target's other children would
        // stay missing.
        if (newParent->hasFlag(GTreeEntry::kFolder) && !newParent->hasFlag(GTreeEntry::kLoaded))
            loadChildren(newParent);
        CmLinkedList objects;
        objects.append(entry->getDataObject());
        if (!informer->moveObjects(objects, oldParent->getDataObject(), newParent->getDataObject()))
            return false;
    }
    // Keeps the entry alive between the two lists. With one reference held by the old parent, the
    // count goes to 2 here, to 1 on detaching, to 2 in attachCounted and back to 1 when keep ends.
    CmRef<GTreeEntry> keep = CmRef<GTreeEntry>::retain(entry);
    if (!oldParent->detachChild(entry))
        return false;
    if (attachCounted(newParent, entry))
    {
        flags |= kModified;
        return true;
    }
    // The entry goes back to its old parent at the end or in sorted position, not at its former
    // index.
    attachCounted(oldParent, entry);
    return false;
}

bool GTree::moveEntries(CmContainer& entries, GTreeEntry* newParent)
{
    if (!newParent)
        return false;
    std::vector<GTreeEntry*> list;
    GTreeEntry* oldParent = nullptr;
    CmLinkedList objects;
    std::unique_ptr<CmIterator> it(entries.newIterator());
    while (!it->isDone())
    {
        GTreeEntry* entry = cmCast<GTreeEntry>(it->next());
        // All entries must share one parent because the informer's moveObjects takes a single
        // source object. The checks finish before anything moves.
        if (!entry || !entry->getParentEntry() || (oldParent && entry->getParentEntry() != oldParent))
            return false;
        if (entry == newParent || isBelow(newParent, entry))
            return false;
        oldParent = entry->getParentEntry();
        list.push_back(entry);
        if (entry->getDataObject())
            objects.append(entry->getDataObject());
    }
    if (list.empty())
        return false;
    // Relinks the entries without the informer. Each one is kept alive while it is in neither list
    // and returns to the old parent if the new one does not take it.
    auto moveLocally = [&]()
    {
        for (GTreeEntry* entry : list)
        {
            CmRef<GTreeEntry> keep = CmRef<GTreeEntry>::retain(entry);
            if (oldParent->detachChild(entry) && !attachCounted(newParent, entry))
                attachCounted(oldParent, entry);
        }
        flags |= kModified;
        return true;
    };
    if (!informer || !oldParent->getDataObject() || !newParent->getDataObject())
        return moveLocally();
    if (newParent->hasFlag(GTreeEntry::kFolder) && !newParent->hasFlag(GTreeEntry::kLoaded))
        loadChildren(newParent);
    if (!informer->moveObjects(objects, oldParent->getDataObject(), newParent->getDataObject()))
        return false;
    // Entries of a watching tree follow the change notices of their data objects, so relinking
    // them here as well would apply the move twice.
    if (flags & kWatching)
    {
        flags |= kModified;
        return true;
    }
    if (oldParent->hasFlag(GTreeEntry::kLoaded) && newParent->hasFlag(GTreeEntry::kLoaded))
    {
        GTreeInformerBase* told = informer;
        // If one parent lies below the other, only the outer one is announced. With newParent
        // inside oldParent this call is skipped and the next one is made; unrelated parents are
        // both announced.
        if (!isBelow(newParent, oldParent))
            told->entryChanged(newParent, false, true);
        if (!isBelow(oldParent, newParent))
            told->entryChanged(oldParent, false, true);
        return true;
    }
    // At least one parent has not been loaded from the informer, so the entries are relinked by
    // hand.
    return moveLocally();
}

bool GTree::canMoveEntry(GTreeEntry* entry, GTreeEntry* target)
{
    // The present parent is refused as a target since such a move would change nothing.
    if (!entry || !entry->getParentEntry() || !target || target == entry || target == entry->getParentEntry())
        return false;
    if (!entry->hasFlag(GTreeEntry::kEditable) || !target->hasFlag(GTreeEntry::kDropTarget))
        return false;
    if (informer)
    {
        if (informer->getFlags() & GTreeInformerBase::kNoMoving)
            return false;
        // An entry without a data object stands in for itself, so acceptsDrop may be given a
        // GTreeEntry instead of an object of the model.
        CmObject* object = entry->getDataObject() ? entry->getDataObject() : entry;
        CmObject* onto = target->getDataObject() ? target->getDataObject() : target;
        if (!informer->acceptsDrop(object, onto))
            return false;
    }
    return !isBelow(target, entry);
}

bool GTree::canDropOn(GTreeEntry* target, CmObject* object)
{
    if (!target || !target->hasFlag(GTreeEntry::kDropTarget))
        return false;
    if (!informer)
        return true;
    return informer->acceptsDrop(object, target->getDataObject() ? target->getDataObject() : target);
}

bool GTree::canDragEntry(GTreeEntry* entry, bool copy)
{
    if (!entry || entry == root || !entry->hasFlag(GTreeEntry::kEditable))
        return false;
    if (!informer)
        return true;
    if (entry->getDataObject() && !informer->canDrag(entry->getDataObject(), copy))
        return false;
    // One refusal anywhere below blocks the drag. Children are tested as a copy whatever the
    // caller asked for, and only those present are looked at: nothing is loaded here.
    for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        if (!canDragEntry(child, true))
            return false;
    return true;
}

// ----- loading, expanding, opening -----------------------------------------------

bool GTree::loadChildren(GTreeEntry* entry)
{
    // Existing children also give false, meaning that nothing was loaded rather than that
    // something failed. Callers such as setExpanded therefore test hasChildren() afterwards
    // instead of this result.
    if (!entry || !informer || !entry->hasFlag(GTreeEntry::kFolder) || !entry->getDataObject() || entry->hasChildren())
        return false;
    // Loaded but without children means that the informer was asked before and had none, so it is
    // not asked again.
    if (entry->hasFlag(GTreeEntry::kLoaded))
        return true;
    CmLinkedList objects;
    int32_t outFlags = 0;
    // The object-based query is the fallback when the entry-based one declines. If both decline,
    // kLoaded stays unset and the next call asks again.
    if (!informer->collectChildEntries(entry, objects, outFlags) &&
        !informer->collectChildObjects(entry->getDataObject(), objects, outFlags))
        return false;
    entry->setFlag(GTreeEntry::kLoaded, true);
    // The informer can turn the tree's setting round for this entry: a tree with kSorted set and
    // kInvertSorting in outFlags gives an unsorted entry, and an unsorted tree gives a sorted one.
    bool sorted = (flags & kSorted) != 0;
    if (outFlags & GTreeInformerBase::kInvertSorting)
        sorted = !sorted;
    if (objects.getCount() > 0)
    {
        // createChild with index -1 sorts into a sorted parent and appends otherwise. For objects
        // that already come in order the flag is therefore off while they are appended, which
        // keeps their order, and is set to its final value after the loop.
        const bool inOrder = (outFlags & GTreeInformerBase::kInOrder) != 0;
        if (inOrder || !sorted)
            entry->setFlag(GTreeEntry::kSorted, false);
        else
            entry->setFlags(uint16_t(entry->getFlags() | GTreeEntry::kSorted | GTreeEntry::kLoaded));
        std::unique_ptr<CmIterator> it(objects.newIterator());
        while (!it->isDone())
            entry->createChild(this, nullptr, it->next(), -1);
        if (inOrder)
            entry->setFlag(GTreeEntry::kSorted, sorted);
    }
    else
    {
        // Nothing to place yet, but the flag decides where children added later go.
        entry->setFlag(GTreeEntry::kSorted, sorted);
    }
    return true;
}

bool GTree::reloadEntry(GTreeEntry* entry)
{
    if (!entry || !entry->hasFlag(GTreeEntry::kFolder))
        return true;
    entry->discardChildren();
    if (entry->hasFlag(GTreeEntry::kExpanded))
    {
        // Collapsing first matters when the reload finds no children: setExpanded(entry, true)
        // then returns before it sets the flag, and the entry stays collapsed instead of expanded
        // over nothing.
        setExpanded(entry, false);
        setExpanded(entry, true);
        entry->sortChildren(this);
    }
    else
    {
        loadChildren(entry);
    }
    return true;
}

bool GTree::setExpanded(GTreeEntry* entry, bool expand)
{
    if (!entry)
        return false;
    // Only expanding needs children. Collapsing an empty entry goes through and clears the flag.
    if (expand && !entry->hasChildren())
    {
        loadChildren(entry);
        if (!entry->hasChildren())
            return false;
    }
    // Must be compared before the flag is written, since row counts become stale only when the
    // state really changes.
    if (entry->hasFlag(GTreeEntry::kExpanded) != expand)
        entry->invalidateRowCounts();
    entry->setFlag(GTreeEntry::kExpanded, expand);
    return true;
}

bool GTree::setOpen(GTreeEntry* entry, bool open)
{
    if (!entry)
        return false;
    // Unlike expanding, opening succeeds without children, so the result of the load is not looked
    // at.
    if (open)
        loadChildren(entry);
    entry->setFlag(GTreeEntry::kOpen, open);
    return true;
}

bool GTree::expandAll(bool expand)
{
    GTreeIterator it(this, kAllEntries);
    while (!it.isDone())
    {
        // Expanding loads the children before the walk moves on, so it
        // descends into them.
        GTreeEntry* entry = it.current();
        if (expand || entry != root)
            setExpanded(entry, expand);
        it.next();
    }
    return true;
}

void GTree::reset()
{
    if (root)
        root->discardChildren();
    flags |= kModified;
}

void GTree::unloadAll()
{
    GTreeIterator it(this, kAllEntries);
    while (!it.isDone())
    {
        // The entry is taken with current() and emptied before next(), so the walk does not step
        // into children that are about to be discarded. Children that did not come from the
        // informer stay, and the walk goes on through them.
        GTreeEntry* entry = it.current();
        entry->setRowCount(-1);
        if (entry->hasFlag(GTreeEntry::kLoaded))
        {
            entry->setFlags(uint16_t(entry->getFlags() & ~(GTreeEntry::kLoaded | GTreeEntry::kExpanded)));
            entry->discardChildren();
        }
        it.next();
    }
}

void GTree::loadAll()
{
    GTreeIterator it(this, kAllEntries);
    while (!it.isDone())
    {
        // Loading before the step makes the walk descend into the new children as well, so this
        // brings in the model at every depth and ends only if its folders do.
        loadChildren(it.current());
        it.next();
    }
}

void GTree::invalidateRowCounts()
{
    GTreeIterator it(this, kAllObjects);
    while (!it.isDone())
        it.next()->invalidateRowCounts();
}

// ----- sorting ----------------------------------------------------------------------

int32_t GTree::compareEntries(GTreeEntry* a, GTreeEntry* b)
{
    if (!a || !b)
        return 0;
    const GTreeEntry* parent = a->getParentEntry();
    // Only the sign counts here: a negative key reverses the order, so a result of 1 under key -2
    // becomes -1.
    const int16_t key = parent ? parent->getSortKey() : 0;
    if (a->getDataObject() && b->getDataObject() && informer)
    {
        const int32_t result = informer->compareEntries(a, b);
        return key < 0 ? -result : result;
    }
    // Folder and editable differences are returned without applying the key, so these groups keep
    // their places when the order is reversed and only the names within them turn round.
    const bool folderA = a->isFolder();
    if (folderA != b->isFolder())
        return folderA ? 1 : -1;
    const bool editableA = a->hasFlag(GTreeEntry::kEditable);
    if (editableA != b->hasFlag(GTreeEntry::kEditable))
        return editableA ? 1 : -1;
    const int32_t result = a->getOwnName().compareString(b->getOwnName(), FTypes::String::getDefaultCaseMode());
    return key < 0 ? -result : result;
}

void GTree::sortAll()
{
    // The entries are gathered first because sorting rearranges siblings, which could make a
    // running walk skip or repeat some of them.
    std::vector<GTreeEntry*> entries;
    walkAll(this, [&entries](GTreeEntry* entry) { entries.push_back(entry); });
    const int16_t key = root ? root->getSortKey() : 0;
    for (GTreeEntry* entry : entries)
        if (entry != root)
            entry->setSortColumn(key);
    for (GTreeEntry* entry : entries)
        entry->sortChildren(this);
}

// ----- lookup and counting -------------------------------------------------------------

GTreeEntry* GTree::findEntry(const CmObject* object) const
{
    if (!object)
        return nullptr;
    // The iterator takes a mutable tree, hence the cast. The match is by identity, and nothing
    // here calls loadChildren, unlike findEntryByPath.
    GTreeIterator it(const_cast<GTree*>(this), kAllEntries);
    while (!it.isDone())
        if (GTreeEntry* entry = it.next(); entry->getDataObject() == object)
            return entry;
    return nullptr;
}

GTreeEntry* GTree::findEntryEqual(const CmObject* object) const
{
    if (!object)
        return nullptr;
    GTreeIterator it(const_cast<GTree*>(this), kAllEntries);
    // This walk also yields entries without a data object, so the pointer is tested before isEqual
    // is called on it.
    while (!it.isDone())
        if (GTreeEntry* entry = it.next(); entry->getDataObject() && entry->getDataObject()->isEqual(*object))
            return entry;
    return nullptr;
}

GTreeEntry* GTree::findParentOfEqual(const CmObject* object) const
{
    GTreeEntry* entry = findEntryEqual(object);
    return entry ? entry->getParentEntry() : nullptr;
}

GTreeEntry* GTree::findEntryByID(int32_t id) const
{
    GTreeIterator it(const_cast<GTree*>(this), kAllEntries);
    while (!it.isDone())
        if (GTreeEntry* entry = it.next(); entry->getID() == id)
            return entry;
    return nullptr;
}

GTreeEntry* GTree::findEntryByPath(const char* path, char separator, GTreeEntry* start, bool noLoad)
{
    if (!path || !*path || !root)
        return nullptr;
    const int32_t caseMode = FTypes::String::getDefaultCaseMode();
    // With '/' as separator and no start, "A/B" needs a root named A and then looks for B among
    // its children. With a start entry, A is already looked for among the children of start.
    GTreeEntry* at = start;
    const char* walk = path;
    for (;;)
    {
        // A trailing separator leaves an empty last component, which matches only an entry whose
        // name is empty or null.
        const char* end = std::strchr(walk, separator);
        const int32_t length = end ? int32_t(end - walk) : int32_t(std::strlen(walk));
        FString component(walk, length);
        GTreeEntry* found = nullptr;
        if (!at)
        {
            const char* rootName = getEntryName(root);
            if (component.compareCString(rootName ? rootName : "", caseMode) == 0)
                found = root;
        }
        else
        {
            if (!noLoad)
                loadChildren(at);
            // The first child with a matching name wins, and the search does not come back to try
            // a sibling of the same name if the rest of the path fails.
            for (GTreeEntry* child = at->firstChild(); child && !found;
                 child = static_cast<GTreeEntry*>(child->getNext()))
            {
                const char* childName = getEntryName(child);
                if (component.compareCString(childName ? childName : "", caseMode) == 0)
                    found = child;
            }
        }
        // Covers both ends of the search: null when a component has no match, and the entry found
        // when no separator is left.
        if (!found || !end)
            return found;
        at = found;
        walk = end + 1;
    }
}

bool GTree::removeEntryFor(const CmObject* object)
{
    GTreeEntry* entry = findEntry(object);
    return entry && removeEntry(entry);
}

bool GTree::removeEntryEqual(const CmObject* object)
{
    GTreeEntry* entry = findEntryEqual(object);
    return entry && removeEntry(entry);
}

bool GTree::containsEqual(const CmObject* object) const
{
    if (!object)
        return false;
    GTreeIterator it(const_cast<GTree*>(this), kAllObjects);
    while (!it.isDone())
        if (it.next()->getDataObject()->isEqual(*object))
            return true;
    return false;
}

bool GTree::collectEntries(GTreeEntryPredicate& predicate, CmContainer& container) const
{
    bool added = false;
    GTreeIterator it(const_cast<GTree*>(this), kAllEntries);
    // An entry counts as added only if the container takes it, so a container that refuses every
    // accepted entry gives false.
    while (!it.isDone())
        if (GTreeEntry* entry = it.next(); predicate.accepts(entry) && container.add(entry))
            added = true;
    return added;
}

int32_t GTree::countEntries(int32_t iterationFlags) const
{
    int32_t count = 0;
    GTreeIterator it(const_cast<GTree*>(this), iterationFlags);
    while (!it.isDone())
    {
        it.next();
        ++count;
    }
    return count;
}

GTreeEntry* GTree::entryAt(int32_t index, int32_t iterationFlags) const
{
    if (index < 0)
        return nullptr;
    GTreeIterator it(const_cast<GTree*>(this), iterationFlags);
    while (!it.isDone())
    {
        GTreeEntry* entry = it.next();
        // Counts down while walking: index 2 is compared as 2, 1 and 0, so the third entry is
        // returned. An index past the end gives null.
        if (index-- == 0)
            return entry;
    }
    return nullptr;
}

CmObject* GTree::objectAt(int32_t index, int32_t iterationFlags) const
{
    GTreeEntry* entry = entryAt(index, iterationFlags);
    return entry ? entry->getDataObject() : nullptr;
}

// The inverse of entryAt, provided both are given the same iterationFlags, since these decide
// which entries are counted.
int32_t GTree::indexOfEntry(const GTreeEntry* entry, int32_t iterationFlags) const
{
    int32_t index = 0;
    GTreeIterator it(const_cast<GTree*>(this), iterationFlags);
    while (!it.isDone())
    {
        if (it.next() == entry)
            return index;
        ++index;
    }
    return -1;
}

int32_t GTree::indexOfObject(const CmObject* object, int32_t iterationFlags) const
{
    if (!object)
        return -1;
    int32_t index = 0;
    GTreeIterator it(const_cast<GTree*>(this), iterationFlags);
    while (!it.isDone())
    {
        if (it.next()->getDataObject() == object)
            return index;
        ++index;
    }
    return -1;
}

const char* GTree::getEntryName(const GTreeEntry* entry) const
{
    if (!entry)
        return nullptr;
    if (entry->getDataObject())
        return informer ? informer->getObjectName(entry->getDataObject()) : nullptr;
    return entry->getName();
}

bool GTree::getPath(const GTreeEntry* entry, FString& out, char separator, const GTreeEntry* stop) const
{
    // Collected from the entry upwards and joined in reverse. For C under B under root R the chain
    // is C, B, R and the path R/B/C, or B/C when stop is R. A stop that is not an ancestor has no
    // effect.
    std::vector<const GTreeEntry*> chain;
    for (const GTreeEntry* walk = entry; walk && walk != stop; walk = walk->getParentEntry())
        chain.push_back(walk);
    // Built in a local so that out keeps its value if a name is missing. A null entry, or one
    // equal to stop, gives an empty path and true.
    FString path;
    const char joint[2] = {separator, '\0'};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const char* name = getEntryName(*it);
        if (!name)
            return false;
        if (it != chain.rbegin())
            path.appendCString(joint);
        path.appendCString(name);
    }
    out = path;
    return true;
}

bool GTree::collectSelectedEntries(CmContainer& container)
{
    return informer && informer->collectSelection(container, false, nullptr);
}

// ----- saved forms -----------------------------------------------------------------------

int32_t GTree::highestReadID(const GTreeEntry* entry)
{
    // Valid IDs are never negative, which leaves -1 free to report failure up through the
    // recursion. The upper limit lets nextID() add one without overflow: IDs 0, 4 and 9 return 9,
    // and the next child gets 10.
    if (entry->getID() < 0 || entry->getID() > kMaxReadID)
        return -1;
    int32_t highest = entry->getID();
    for (GTreeEntry* child = entry->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
    {
        const int32_t below = highestReadID(child);
        if (below < 0)
            return -1;
        if (below > highest)
            highest = below;
    }
    return highest;
}

bool GTree::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    // A root whose children came from the informer is written as null, since the informer can
    // supply them again.
    GTreeEntry* written = root && !root->hasFlag(GTreeEntry::kLoaded) ? root : nullptr;
    // Has to happen before flags is written, so that the bit does not reach the stream.
    flags &= ~uint32_t(kModified);
    return archive.writeObject(written, true) && stream->writeInt32(int32_t(flags)) && archive.getStatus() == 0;
}

bool GTree::readFromArchive(FArchive& archive)
{
    const int32_t version = archive.getVersion();
    FStream* stream = archive.getStream();
    if (!stream || version < 0 || version > kArchiveVersion)
        return false;
    // The reference from readObject is held by object, so every early return below releases what
    // was read.
    CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject("GTreeEntry"));
    if (archive.getStatus() != 0)
        return false;
    // An object of another class becomes null here and is then treated like a saved null root.
    CmRef<GTreeEntry> readRoot = CmRef<GTreeEntry>::retain(cmCast<GTreeEntry>(object.get()));
    if (readRoot && readRoot->getParent())
        return false;
    // Version 0 has no flags in the stream, so the tree's present ones are kept.
    int32_t readFlags = int32_t(flags);
    if (version >= 1 && !stream->readInt32(readFlags))
        return false;
    // A root that was loaded from the informer is not saved: the tree gets
    // an empty root, so that every operation still has one.
    if (!readRoot)
        readRoot = CmRef<GTreeEntry>::adopt(new GTreeEntry(this, nullptr, nullptr, nullptr));
    readRoot->setParent(nullptr);
    const int32_t highest = highestReadID(readRoot.get());
    if (highest < 0)
        return false;
    // From here on nothing can fail. The tree takes the reference held by readRoot, and the one in
    // object ends on return.
    replaceRoot(readRoot.detach());
    flags = uint32_t(readFlags) & ~uint32_t(kModified);
    lastID = highest;
    return true;
}

bool GTree::writeToAttributes(FAttributes& attributes)
{
    // Without kKeepLoaded, a root loaded from the informer leaves only the flags in the
    // attributes.
    if (root && (!root->hasFlag(GTreeEntry::kLoaded) || (flags & kKeepLoaded)))
        attributes.setObject("Root", root, 2);
    flags &= ~uint32_t(kModified);
    attributes.setInt64("Flags", int64_t(flags));
    return true;
}

bool GTree::readFromAttributes(FAttributes& attributes)
{
    CmRef<CmObject> object = CmRef<CmObject>::adopt(attributes.getObject("Root", "GTreeEntry"));
    GTreeEntry* readRoot = cmCast<GTreeEntry>(object.get());
    // An entry that already sits in a tree is not taken from it.
    if (!readRoot || readRoot->getParent() || readRoot == root)
        return false;
    // Checked while object still owns the entry, so a bad ID releases it and the present root
    // stays.
    const int32_t highest = highestReadID(readRoot);
    if (highest < 0)
        return false;
    replaceRoot(static_cast<GTreeEntry*>(object.detach()));
    // Preset with the present flags, which remain in force if the attribute is absent.
    uint32_t readFlags = flags;
    if (attributes.getUInt32("Flags", &readFlags))
        flags = readFlags;
    flags &= ~uint32_t(kModified);
    lastID = highest;
    return true;
}
