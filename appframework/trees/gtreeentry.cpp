/*
 * Keeps the nodes of a tree linked, ordered, counted and stored. Children come in through
 * createChild, attachChild or the two readers, and each path sets the child's parent as well as
 * its place in the list, since upward walks for tree, depth and row counts follow only the parent
 * pointers. Sorting and reversing take the links out and put them back while the list is switched
 * to not owning them. The flags decide who releases the data object and whether the entry watches
 * it, so data and flags have to change together, between unwatchData and watchData.
 */
#include "appframework/trees/gtreeentry.h"

#include <algorithm>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeinformerbase.h"
#include "base/attributes/fattributes.h"
#include "base/containers/lists/cmidlinkedlist.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS_VERSION(GTreeEntry, CmIDLink, GTreeEntry::kArchiveVersion)

namespace
{
// The cast is unchecked: the child lists are filled with GTreeEntry links only, and a null link
// stays null, which firstChild and the backward walk in insertSorted rely on.
GTreeEntry* asEntry(CmIDLink* link)
{
    return static_cast<GTreeEntry*>(link);
}

// Every stored child takes at least the 4 bytes of a null object.
constexpr int64_t kMinStoredChild = 4;
}  // namespace

GTreeEntry::GTreeEntry() = default;

GTreeEntry::GTreeEntry(GTree* tree, const char* name, CmObject* parent, CmObject* data)
    : data(data), parent(parent ? parent : tree), name(name ? name : "")
{
    // A new entry starts with 0x0260 (editable, drop target, folder); in a sorted tree it becomes
    // 0x0262. Without a tree no flag is added, so the data object is neither owned nor watched.
    const uint32_t treeFlags = tree ? tree->getFlags() : 0;
    if (treeFlags & GTree::kSorted)
        flags |= kSorted;
    if (treeFlags & GTree::kWatching)
        flags |= kWatching;
    if (treeFlags & GTree::kKeepLoaded)
        flags |= kKeepLoaded;
    // Retaining wins when the tree has both data flags. With neither flag the entry only borrows
    // the object, and the destructor leaves it alone.
    if (data && (treeFlags & GTree::kRetainData))
    {
        data->addRef();
        flags |= kOwnsData;
    }
    else if (data && (treeFlags & GTree::kOwnData))
    {
        flags |= kOwnsData;
    }
    // Comes last because it tests kWatching, which is set from the tree's flags above.
    watchData();
}

GTreeEntry::GTreeEntry(const GTreeEntry& other)
    : CmIDLink(), data(other.data), parent(other.parent), name(other.name), flags(other.flags)
{
    // The clone owns a reference of its own, so both entries can release one.
    if (data && hasFlag(kOwnsData))
        data->addRef();
    watchData();
    for (CmIDLink* link = other.children ? other.children->getHead() : nullptr; link; link = link->getNext())
    {
        // The copies are appended in the source's order without comparing. The recursive copy
        // first takes over the source child's parent, so parent is set again here. The topmost
        // clone keeps the source's parent without being in its list, and attachChild refuses it
        // until that parent is cleared.
        const GTreeEntry* child = asEntry(link);
        auto* copy = new GTreeEntry(*child);
        copy->id = child->id;
        copy->parent = this;
        obtainChildren().append(copy);
    }
}

GTreeEntry::~GTreeEntry()
{
    // Has to come before the release below, which may destroy the data object while this entry is
    // still registered as its dependent.
    unwatchData();
    releaseChildren();
    if (data && hasFlag(kOwnsData))
        data->release();
}

void GTreeEntry::watchData()
{
    if (data && hasFlag(kWatching))
        data->addDependent(this);
}

void GTreeEntry::unwatchData()
{
    if (data && hasFlag(kWatching))
        data->removeDependent(this);
}

GTreeEntry* GTreeEntry::getParentEntry() const
{
    // The root's parent is the GTree, which is no GTreeEntry, so the cast gives null there and
    // ends the upward walks.
    return cmCast<GTreeEntry>(parent);
}

GTree* GTreeEntry::getTree() const
{
    const GTreeEntry* walk = this;
    while (walk)
    {
        // Each level is tested for a tree first; a chain of entries that ends without one, as in a
        // detached branch, gives null.
        if (GTree* tree = cmCast<GTree>(walk->parent))
            return tree;
        walk = walk->getParentEntry();
    }
    return nullptr;
}

int32_t GTreeEntry::getDepth() const
{
    int32_t depth = 0;
    for (const GTreeEntry* walk = getParentEntry(); walk; walk = walk->getParentEntry())
        ++depth;
    return depth;
}

const char* GTreeEntry::getName() const
{
    if (data)
        return nullptr;
    return name.text() ? name.text() : "";
}

bool GTreeEntry::setName(const char* text)
{
    if (data)
        return false;
    name = text ? text : "";
    return true;
}

// ----- children ----------------------------------------------------------------

CmIDLinkedList& GTreeEntry::obtainChildren()
{
    // The list is made on first use and owns its links, so removing a link later also drops the
    // reference that the list holds.
    if (!children)
    {
        children = new CmIDLinkedList;
        children->setOwnership(CmContainer::kOwned);
    }
    return *children;
}

void GTreeEntry::releaseChildren()
{
    if (!children)
        return;
    // Unlink each child before its reference goes, so that a child someone
    // else still holds keeps no links into this list and no parent.
    CmIDLinkedList* list = children;
    // The member is cleared before the loop, so this entry already counts as childless while its
    // children are being released.
    children = nullptr;
    while (CmIDLink* link = list->getHead())
    {
        asEntry(link)->parent = nullptr;
        list->removeLink(link);
    }
    list->release();
}

bool GTreeEntry::hasChildren() const
{
    return children && children->getCount() > 0;
}

int32_t GTreeEntry::countChildren() const
{
    return children ? children->getCount() : 0;
}

int32_t GTreeEntry::countFolders() const
{
    int32_t count = 0;
    for (CmIDLink* link = children ? children->getHead() : nullptr; link; link = link->getNext())
        if (asEntry(link)->hasFlag(kFolder))
            ++count;
    return count;
}

int32_t GTreeEntry::countObjects(bool recursive) const
{
    int32_t count = 0;
    for (CmIDLink* link = children ? children->getHead() : nullptr; link; link = link->getNext())
    {
        // A child without a data object is not counted itself, but its descendants still are when
        // recursive: a plain folder holding two data entries adds 2.
        const GTreeEntry* child = asEntry(link);
        if (child->data)
            ++count;
        if (recursive)
            count += child->countObjects(true);
    }
    return count;
}

GTreeEntry* GTreeEntry::childAt(int32_t index) const
{
    if (index < 0)
        return nullptr;
    // Counts the index down to zero along the links: index 2 is 2, 1 and 0 at the first three
    // children, so the third is returned. An index past the end falls through to null.
    for (CmIDLink* link = children ? children->getHead() : nullptr; link; link = link->getNext())
        if (index-- == 0)
            return asEntry(link);
    return nullptr;
}

GTreeEntry* GTreeEntry::firstChild() const
{
    return children ? asEntry(children->getHead()) : nullptr;
}

GTreeEntry* GTreeEntry::lastChild() const
{
    return children ? asEntry(children->getTail()) : nullptr;
}

GTreeEntry* GTreeEntry::findChild(const CmObject* object) const
{
    if (!object)
        return nullptr;
    // Compares addresses, unlike containsEqual, which asks the data objects whether they are
    // equal.
    for (CmIDLink* link = children ? children->getHead() : nullptr; link; link = link->getNext())
        if (asEntry(link)->data == object)
            return asEntry(link);
    return nullptr;
}

bool GTreeEntry::containsEntry(const GTreeEntry* entry, bool recursive) const
{
    if (!entry)
        return false;
    for (CmIDLink* link = children ? children->getHead() : nullptr; link; link = link->getNext())
    {
        const GTreeEntry* child = asEntry(link);
        // Depth first: the whole branch below a child is searched before its next sibling. The
        // entry itself is not tested, so containsEntry(this, true) is false in a sound tree.
        if (child == entry || (recursive && child->containsEntry(entry, true)))
            return true;
    }
    return false;
}

bool GTreeEntry::containsEqual(const CmObject* object, bool recursive) const
{
    if (!object)
        return false;
    for (CmIDLink* link = children ? children->getHead() : nullptr; link; link = link->getNext())
    {
        const GTreeEntry* child = asEntry(link);
        if ((child->data && child->data->isEqual(*object)) || (recursive && child->containsEqual(object, true)))
            return true;
    }
    return false;
}

void GTreeEntry::invalidateRowCounts()
{
    // The ancestors are included because their counts cover the rows below this entry as well.
    for (GTreeEntry* walk = this; walk; walk = walk->getParentEntry())
        walk->rowCount = -1;
}

bool GTreeEntry::insertChild(GTree* tree, GTreeEntry* entry, int32_t index)
{
    // With three children, index 3 still passes the test and index 4 is refused. A negative index
    // leaves the place to insertSorted or the end of the list.
    CmIDLinkedList& list = obtainChildren();
    bool inserted = false;
    if (index >= 0)
        inserted = index <= list.getCount() && list.insertAt(index, entry);
    else if (hasFlag(kSorted))
        inserted = insertSorted(tree, entry);
    else
        inserted = list.append(entry);
    // obtainChildren may have made a list just for this attempt; an empty one is dropped again so
    // that a list exists only while there are children.
    if (!inserted && list.getCount() == 0)
        releaseChildren();
    return inserted;
}

GTreeEntry* GTreeEntry::createChild(GTree* tree, const char* childName, CmObject* childData, int32_t index)
{
    if (!tree)
        return nullptr;
    auto* entry = new GTreeEntry(tree, childName, this, childData);
    entry->id = tree->nextID();
    // New entries carry the folder flag already, so it is only ever taken away here, and without
    // data or an informer it stays.
    if (childData && tree->getInformer() && !tree->getInformer()->isFolderObject(childData, this))
        entry->setFlag(kFolder, false);
    // Only a child placed by the sort rule inherits sorting from this entry; one put at an
    // explicit index has just what the tree's flags gave it.
    if (index < 0 && hasFlag(kSorted))
        entry->setFlag(kSorted, true);
    if (!insertChild(tree, entry, index))
    {
        // The entry never got into the list, so its only reference is released here. Its
        // destructor then also releases the data object if the entry owns it.
        entry->parent = nullptr;
        entry->release();
        return nullptr;
    }
    tree->setFlags(tree->getFlags() | GTree::kModified);
    invalidateRowCounts();
    return entry;
}

bool GTreeEntry::attachChild(GTree* tree, GTreeEntry* entry, int32_t index)
{
    // Only a detached entry may go in, and never above itself.
    if (!entry || entry->parent || entry->getNext() || entry->getPrevious())
        return false;
    // An entry without a parent can still be the top of the branch that holds this one. Walking up
    // from here finds that case, which would otherwise close a loop and make the upward walks
    // endless.
    for (const GTreeEntry* walk = this; walk; walk = walk->getParentEntry())
        if (walk == entry)
            return false;
    // On refusal the parent goes back to null, so the entry is detached again and the caller still
    // holds its reference.
    entry->parent = this;
    if (!insertChild(tree, entry, index))
    {
        entry->parent = nullptr;
        return false;
    }
    invalidateRowCounts();
    return true;
}

bool GTreeEntry::detachChild(GTreeEntry* entry)
{
    if (!children || !entry)
        return false;
    // Both the parent pointer and the list must agree; a clone, for example, names a parent whose
    // list does not hold it.
    const bool isChild = entry->parent == this && children->contains(entry);
    if (!isChild)
    {
        const GTree* tree = getTree();
        // In a watching tree update takes entries out by itself when their data object goes away,
        // so an entry that is no longer here counts as success.
        return tree && (tree->getFlags() & GTree::kWatching) != 0;
    }
    // Set before the unlinking, since removeLink drops the list's reference and may destroy the
    // entry.
    entry->parent = nullptr;
    children->removeLink(entry);
    if (children->getCount() == 0)
        releaseChildren();
    invalidateRowCounts();
    return true;
}

bool GTreeEntry::insertSorted(GTree* tree, GTreeEntry* entry)
{
    CmIDLinkedList& list = obtainChildren();
    // Without an informer, an entry with data and no name of its own is not compared but simply
    // goes to the end, as does any entry when there is no tree.
    if (!tree || (!tree->getInformer() && entry->data && entry->name.isEmpty()))
        return list.append(entry);
    GTreeEntry* first = firstChild();
    GTreeEntry* last = lastChild();
    // Trying the end first makes adding entries that arrive in order cost one comparison each.
    if (!first || tree->compareEntries(last, entry) <= 0)
        return list.append(entry);
    // Only a strictly smaller entry goes in front, so an entry equal to the
    // first child still follows it: equal entries keep their arrival order.
    if (tree->compareEntries(entry, first) < 0)
        return list.prepend(entry);
    // The last child is already known to be greater, so the search starts before it and runs
    // backwards. For keys 1, 3, 3, 5 and a new 3 it stops at the second 3, and the new entry lands
    // between that and 5.
    for (GTreeEntry* walk = asEntry(last->getPrevious()); walk; walk = asEntry(walk->getPrevious()))
        if (tree->compareEntries(walk, entry) <= 0)
            return list.insertAfter(walk, entry);
    return list.insertAfter(first, entry);
}

void GTreeEntry::resortChild(GTree* tree, GTreeEntry* entry)
{
    if (!hasFlag(kSorted) || !hasChildren() || !entry || entry->parent != this || !children->contains(entry))
        return;
    // While the list does not own its links, removeLink leaves the entry's reference alone.
    // Ownership must be back on before returning, or the children would not be released with the
    // list.
    children->setOwnership(CmContainer::kNotOwned);
    children->removeLink(entry);
    if (!insertSorted(tree, entry))
        children->append(entry);
    children->setOwnership(CmContainer::kOwned);
    invalidateRowCounts();
}

void GTreeEntry::sortChildren(GTree* tree)
{
    if (!hasChildren() || !hasFlag(kSorted))
        return;
    if (children->getCount() > 1)
    {
        std::vector<GTreeEntry*> sorted;
        sorted.reserve(size_t(children->getCount()));
        // The vector holds bare pointers, so the list must give up ownership before it is emptied;
        // otherwise the entries could be destroyed here.
        children->setOwnership(CmContainer::kNotOwned);
        while (CmIDLink* link = children->getHead())
        {
            sorted.push_back(asEntry(link));
            children->removeLink(link);
        }
        // With 40 children the entries are inserted one by one, with 41 they are merge sorted. The
        // insertion branch also applies the special cases of insertSorted, which the merge sort
        // does not.
        if (int32_t(sorted.size()) > kInsertionSortLimit)
        {
            // A stable merge sort: equal entries keep their order, as with the
            // insertion below, and nothing process-wide is needed.
            std::stable_sort(sorted.begin(), sorted.end(),
                             [tree](GTreeEntry* a, GTreeEntry* b) { return tree->compareEntries(a, b) < 0; });
            for (GTreeEntry* entry : sorted)
                children->append(entry);
        }
        else
        {
            for (GTreeEntry* entry : sorted)
                if (!insertSorted(tree, entry))
                    children->append(entry);
        }
        children->setOwnership(CmContainer::kOwned);
    }
    invalidateRowCounts();
}

void GTreeEntry::reverseChildren()
{
    if (!hasChildren() || !hasFlag(kSorted))
        return;
    // Key 3 becomes -3, the same column in the other direction; key 0 stays 0, though the children
    // are still reversed.
    sortKey = int16_t(-sortKey);
    std::vector<CmIDLink*> order;
    children->setOwnership(CmContainer::kNotOwned);
    while (CmIDLink* link = children->getHead())
    {
        order.push_back(link);
        children->removeLink(link);
    }
    // Prepending in the old order turns A, B, C into C, B, A without a single comparison.
    for (CmIDLink* link : order)
        children->prepend(link);
    children->setOwnership(CmContainer::kOwned);
    invalidateRowCounts();
}

void GTreeEntry::discardChildren()
{
    // With the flag gone the entry no longer counts as loaded from the informer, even if it had no
    // children to drop.
    setFlag(kLoaded, false);
    invalidateRowCounts();
    releaseChildren();
}

// ----- CmObject ----------------------------------------------------------------

bool GTreeEntry::isEqual(const CmObject& other) const
{
    if (&other == this)
        return true;
    // An object that is not an entry is compared with the data object directly, so an entry can be
    // matched against a model object. Two different entries with names only are never equal.
    const GTreeEntry* entry = cmCast<GTreeEntry>(&other);
    if (!entry)
        return data && data->isEqual(other);
    if ((data == nullptr) != (entry->data == nullptr))
        return false;
    if (hasChildren() && countChildren() != entry->countChildren())
        return false;
    return data && data->isEqual(*entry->data);
}

void GTreeEntry::update(CmObject* subject, int32_t message)
{
    if (!subject || subject != data)
        return;
    GTree* tree = getTree();
    GTreeInformerBase* informer = tree ? tree->getInformer() : nullptr;
    if (!informer || !(tree->getFlags() & GTree::kWatching))
        return;
    if (message == 2)
    {
        // The object is going away: stop watching it and never release it.
        data->removeDependent(this);
        // Both flags go together with the pointer, so neither the destructor nor a later
        // unwatchData touches the vanished object.
        flags = uint16_t(flags & ~(kWatching | kOwnsData));
        data = nullptr;
        // The parent and the informer are kept in locals because this entry may be gone after
        // detachChild; from there on no member may be used.
        if (GTreeEntry* above = getParentEntry())
        {
            above->detachChild(this);  // may release this entry
            informer->entryChanged(above, true, true);
        }
        return;
    }
    informer->entryChanged(data, true, true);
}

void GTreeEntry::adoptChild(GTreeEntry* child)
{
    child->parent = this;
    obtainChildren().append(child);
}

bool GTreeEntry::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !archive.writeObject(data, true))
        return false;
    // Children that the informer supplied are stored only with kKeepLoaded. Otherwise an entry
    // with five loaded children writes a count of 0.
    const bool skipLoaded = hasFlag(kLoaded) && !hasFlag(kKeepLoaded);
    const int32_t count = skipLoaded ? 0 : countChildren();
    // The flags go out as a signed 16-bit value and are cast back on reading, so the top bit
    // survives. The order data, flags, count, children, name, ID is what readFromArchive expects.
    if (!stream->writeInt16(int16_t(flags)) || !stream->writeInt32(count))
        return false;
    for (CmIDLink* link = count ? children->getHead() : nullptr; link; link = link->getNext())
        if (!archive.writeObject(link, true))
            return false;
    return name.writeToArchive(archive) && stream->writeInt32(id) && archive.getStatus() == 0;
}

bool GTreeEntry::readFromArchive(FArchive& archive)
{
    const int32_t version = archive.getVersion();
    FStream* stream = archive.getStream();
    if (version <= 0 || version > kArchiveVersion || !stream)
        return false;
    // Held by a counted reference, so each early return below releases the object and leaves this
    // entry as it was.
    CmRef<CmObject> readData = CmRef<CmObject>::adopt(archive.readObject("CmObject"));
    int16_t storedFlags = 0;
    if (archive.getStatus() != 0 || !stream->readInt16(storedFlags))
        return false;

    // The children are collected first and adopted only once the whole
    // record has been read, so a bad record leaves nothing half-built.
    std::vector<CmRef<GTreeEntry>> read;
    // Version 1 stored the children as one list object; later versions store a count followed by
    // the entries.
    if (version == 1)
    {
        CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject("CmIDLinkedList"));
        CmIDLinkedList* list = cmCast<CmIDLinkedList>(object.get());
        if (archive.getStatus() != 0)
            return false;
        if (list)
        {
            // Owning and sharing lists hold one reference per link, which
            // passes to this entry; a plain list's links come with read
            // references that go with the list, so the entry takes its own.
            const int16_t mode = list->getOwnership();
            // Decides who has the reference once a link is out: a counting list's reference is
            // adopted, while for a plain list a new one is taken.
            const bool counted = mode != CmContainer::kNotOwned;
            list->setOwnership(CmContainer::kNotOwned);
            while (CmIDLink* link = list->getHead())
            {
                GTreeEntry* child = cmCast<GTreeEntry>(link);
                if (!child)
                {
                    list->setOwnership(mode);
                    return false;
                }
                list->removeLink(link);
                read.push_back(counted ? CmRef<GTreeEntry>::adopt(child) : CmRef<GTreeEntry>::retain(child));
            }
        }
    }
    else
    {
        int32_t count = 0;
        if (!stream->readInt32(count) || count < 0)
            return false;
        const int64_t remaining = stream->getRemainingBytes();
        // Bounds the count before the loop: with 100 bytes left at most 25 children can follow, so
        // 26 is refused. The test is skipped when the stream cannot tell how much remains.
        if (remaining != FStream::kUnknownRemaining && count > remaining / kMinStoredChild)
            return false;
        for (int32_t i = 0; i < count; i++)
        {
            CmObject* object = archive.readObject("GTreeEntry");
            if (!object)
            {
                // A null object is an error only if the archive's status says so; otherwise it is
                // a stored null and is passed over.
                if (archive.getStatus() != 0)
                    return false;
                continue;
            }
            read.push_back(CmRef<GTreeEntry>::adopt(static_cast<GTreeEntry*>(object)));
        }
    }
    FString readName;
    int32_t readID = 0;
    // The ID exists only from version 3 on; older records leave it at 0. A negative ID is refused.
    if (!readName.readFromArchive(archive) || (version >= 3 && !stream->readInt32(readID)) || readID < 0)
        return false;
    // Back-references may name an entry twice or one that already sits in a
    // tree; such an archive is refused rather than linking an entry twice.
    std::vector<const GTreeEntry*> distinct;
    for (const CmRef<GTreeEntry>& child : read)
    {
        if (child->parent || child.get() == this || child->containsEntry(this, true))
            return false;
        distinct.push_back(child.get());
    }
    // Sorting the addresses puts equal ones side by side, so a single pass finds an entry that was
    // named twice.
    std::sort(distinct.begin(), distinct.end());
    if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end())
        return false;
    if (archive.getStatus() != 0)
        return false;

    // Nothing below can fail, so the old state is given up only here. unwatchData needs the old
    // data and flags and therefore comes before both are replaced.
    unwatchData();
    releaseChildren();
    if (data && hasFlag(kOwnsData))
        data->release();
    // The data object read is owned by the entry: the archive's reference
    // passes to it.
    data = readData.detach();
    // Ownership follows from whether an object was read, not from the stored bit: stored flags
    // 0x0001 without an object end up as 0.
    flags = uint16_t(storedFlags) | (data ? kOwnsData : 0);
    if (!data)
        flags = uint16_t(flags & ~kOwnsData);
    watchData();
    // Dropped children stay in the vector, whose references release them on return.
    const bool dropChildren = hasFlag(kLoaded) && !hasFlag(kKeepLoaded);
    if (!dropChildren)
        for (CmRef<GTreeEntry>& child : read)
            adoptChild(child.detach());
    name = readName;
    // No entry comes back open, as after the attribute read; an entry whose
    // loaded children were dropped is also collapsed and loads again.
    setFlag(kOpen, false);
    // Flags 0x0310 (folder, loaded, expanded) become 0x0200, while with kKeepLoaded in addition
    // they stay as stored.
    if (!hasFlag(kKeepLoaded) && hasFlag(kLoaded))
        flags = uint16_t(flags & ~(kExpanded | kLoaded));
    id = readID;
    rowCount = -1;
    return true;
}

bool GTreeEntry::writeToAttributes(FAttributes& attributes)
{
    if (data)
        attributes.setObject("DataObject", data, 2);
    attributes.setInt64("Flags", flags);
    // An empty name is left out, and readFromAttributes turns the missing attribute back into an
    // empty name.
    if (!name.isEmpty())
        attributes.setCString("Name", name.text(), true);
    // The same rule as in writeToArchive: informer-supplied children are written only with
    // kKeepLoaded.
    if (hasChildren() && (hasFlag(kKeepLoaded) || !hasFlag(kLoaded)))
    {
        for (CmIDLink* link = children->getHead(); link; link = link->getNext())
        {
            // The attribute list takes over this reference when it accepts the link; if it
            // refuses, the reference is given back before failing.
            link->addRef();
            if (!attributes.appendListObject("SubEntries", link, true))
            {
                link->release();
                return false;
            }
        }
    }
    attributes.setInt64("ID", id);
    return true;
}

bool GTreeEntry::readFromAttributes(FAttributes& attributes)
{
    int64_t readID = 0;
    // Checked before anything is changed, so a bad ID leaves the entry untouched. A missing ID is
    // accepted and gives 0.
    if (attributes.findInt64("ID", &readID) && (readID < 0 || readID > INT32_MAX))
        return false;
    CmRef<CmObject> readData = CmRef<CmObject>::adopt(attributes.getObject("DataObject"));
    unwatchData();
    if (data && hasFlag(kOwnsData))
        data->release();
    data = readData.detach();
    flags = uint16_t(attributes.getInt64("Flags"));
    // As in the archive form, ownership is derived from the object that was read, whose reference
    // passes to the entry.
    flags = data ? uint16_t(flags | kOwnsData) : uint16_t(flags & ~kOwnsData);
    const char* text = attributes.getCString("Name");
    name = text ? text : "";
    watchData();
    const int32_t count = attributes.getListCount("SubEntries");
    // getNextListObject continues from a cursor, so it is set back to read the list from its first
    // element.
    attributes.resetListCursor("SubEntries");
    for (int32_t i = 0; i < count; i++)
    {
        CmRef<CmObject> object = CmRef<CmObject>::adopt(attributes.getNextListObject("SubEntries", "GTreeEntry"));
        GTreeEntry* child = cmCast<GTreeEntry>(object.get());
        // An entry met twice, or one that would hold its own ancestor, stays out.
        if (!child || child->parent || child == this || child->containsEntry(this, true) || containsEntry(child, true))
            continue;
        // detach hands the reference on to the child list. Children keep their stored order, even
        // under a sorted entry.
        adoptChild(static_cast<GTreeEntry*>(object.detach()));
    }
    setFlag(kOpen, false);
    id = int32_t(readID);
    rowCount = -1;
    return true;
}
