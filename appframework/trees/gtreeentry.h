#pragma once
// GTreeEntry: one node of a GTree. It shows a data object of the model, a
// name of its own, or both, and holds its children in an owning list that
// exists only while it has children. The parent is another entry, or the
// GTree itself for the root; it is not counted.
//
// IDs are handed out per tree by createChild (the tree's last ID plus one);
// entries made by the constructors have ID 0. The row count caches the
// number of visible rows below the entry for the viewers; every change of
// the children, of the expanded state and every sort sets it back to -1 on
// the entry and all its ancestors.
//
// The sort key is 0 when no column sorts the children; otherwise the sort
// column is the absolute key minus 1, and a negative key reverses the order.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/containers/lists/cmidlink.h"
#include "base/text/fstring.h"

class CmIDLinkedList;
class GTree;

class GTreeEntry : public CmIDLink
{
    CM_DECLARE_CLASS(GTreeEntry, CmIDLink)
public:
    enum Flags : uint16_t
    {
        kOwnsData = 0x0001,    // one reference on the data object is released with the entry
        kSorted = 0x0002,      // children kept in GTree::compareEntries order
        kMarked = 0x0004,      // check mark
        kOpen = 0x0008,        // shows its open icon
        kExpanded = 0x0010,    // children shown
        kEditable = 0x0020,    // may be renamed, dragged and moved; sorts after entries without it
        kDropTarget = 0x0040,  // accepts dropped and moved entries
        kLoaded = 0x0100,      // children came from the informer
        kFolder = 0x0200,      // may have children
        kWatching = 0x0400,    // a dependent of its data object
        kKeepLoaded = 0x0800,  // loaded children are saved with the entry
        kMoved = 0x1000,       // re-sorting moved it among its siblings (during a change notice)
        kReloading = 0x2000,   // its children are about to be reloaded (during a change notice)
    };
    // Flags of every new entry: editable, drop target, folder.
    static constexpr uint16_t kNewEntryFlags = kEditable | kDropTarget | kFolder;
    // Class version of the archive form; versions 1 to 3 are read.
    static constexpr int16_t kArchiveVersion = 3;
    // Sorting switches from insertion to a merge sort above this many children.
    static constexpr int32_t kInsertionSortLimit = 40;

    // A detached entry with the flags of a new entry (the class registry's
    // form, filled by the readers).
    GTreeEntry();
    // Flags follow the tree's flags; parent null stands for the tree. With a
    // data object: tree flag 0x2 takes a reference and owns it, tree flag 0x1
    // owns the caller's; a watching entry becomes the object's dependent.
    GTreeEntry(GTree* tree, const char* name, CmObject* parent, CmObject* data);
    // Name, flags, data object (with a reference of its own when it owns it)
    // and parent; ID 0, row count -1, sort key 0; the children are cloned
    // with their IDs, each with this entry as parent.
    GTreeEntry(const GTreeEntry& other);
    GTreeEntry& operator=(const GTreeEntry&) = delete;
    // Stops watching, releases the children, then the owned data object.
    ~GTreeEntry() override;

    // ----- fields ----------------------------------------------------------------
    int32_t getID() const { return id; }
    void setID(int32_t value) { id = value; }
    CmObject* getDataObject() const { return data; }
    uint16_t getFlags() const { return flags; }
    void setFlags(uint16_t value) { flags = value; }
    bool hasFlag(uint16_t flag) const { return (flags & flag) != 0; }
    void setFlag(uint16_t flag, bool on) { flags = on ? uint16_t(flags | flag) : uint16_t(flags & ~flag); }
    int16_t getRowCount() const { return rowCount; }
    void setRowCount(int16_t count) { rowCount = count; }
    // The entry above, or the GTree for the root (null when detached).
    CmObject* getParent() const { return parent; }
    GTreeEntry* getParentEntry() const;
    void setParent(CmObject* newParent) { parent = newParent; }
    // The tree at the top of the parents, or null.
    GTree* getTree() const;
    // Number of GTreeEntry ancestors: the root's children have depth 1.
    int32_t getDepth() const;

    // Null when the entry has a data object; else its name ("" for none).
    const char* getName() const;
    // False, and unchanged, when the entry has a data object.
    bool setName(const char* text);
    // The stored name, whatever the data object.
    const FString& getOwnName() const { return name; }

    // The key as stored, and the sort column it stands for (-1 for none).
    void setSortColumn(int16_t key) { sortKey = key; }
    int16_t getSortKey() const { return sortKey; }
    int32_t getSortColumn() const { return (sortKey < 0 ? -sortKey : sortKey) - 1; }

    // ----- children ----------------------------------------------------------------
    bool hasChildren() const;
    // Has children or the folder flag.
    bool isFolder() const { return hasChildren() || hasFlag(kFolder); }
    const CmIDLinkedList* getChildren() const { return children; }
    int32_t countChildren() const;
    // Children with the folder flag.
    int32_t countFolders() const;
    // Children (all descendants when recursive) with a data object.
    int32_t countObjects(bool recursive) const;
    GTreeEntry* childAt(int32_t index) const;
    GTreeEntry* firstChild() const;
    GTreeEntry* lastChild() const;
    // The direct child showing this very object.
    GTreeEntry* findChild(const CmObject* object) const;
    bool containsEntry(const GTreeEntry* entry, bool recursive) const;
    // A child's (descendant's) data object isEqual to object.
    bool containsEqual(const CmObject* object, bool recursive) const;

    // A new child: the next ID of the tree, the folder flag as the informer
    // says, inserted at index (negative: sorted into a sorted parent, else
    // appended). Null when the index lies beyond the end.
    GTreeEntry* createChild(GTree* tree, const char* childName, CmObject* childData, int32_t index);
    // Inserts an entry that has no parent, keeping its ID and flags; the
    // list takes over the caller's reference on success.
    bool attachChild(GTree* tree, GTreeEntry* entry, int32_t index);
    // Unlinks a child; the list's reference goes with it, so a caller that
    // keeps the entry takes its own first. In a watching tree an entry that
    // is not a child counts as detached.
    bool detachChild(GTreeEntry* entry);
    // Inserts in sort order behind the last child that compares less than or
    // equal to it.
    bool insertSorted(GTree* tree, GTreeEntry* entry);
    // Moves a child of a sorted entry to its sorted place.
    void resortChild(GTree* tree, GTreeEntry* entry);
    // Sorts the children of a sorted entry.
    void sortChildren(GTree* tree);
    // Reverses the children of a sorted entry and negates the sort key.
    void reverseChildren();
    // Drops the children and the loaded flag.
    void discardChildren();
    // Row count -1 here and on every GTreeEntry above.
    void invalidateRowCounts();

    // ----- CmObject -------------------------------------------------------------
    // Itself; another object: the data object's equality; another entry:
    // both with data objects (and, when this one has children, as many
    // children) and the data objects equal.
    bool isEqual(const CmObject& other) const override;
    // Follows the data object in a watching tree with an informer.
    void update(CmObject* subject, int32_t message) override;
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    friend class GTree;

    // Inserts per the index rule of createChild; false when refused.
    bool insertChild(GTree* tree, GTreeEntry* entry, int32_t index);
    CmIDLinkedList& obtainChildren();
    void releaseChildren();
    void watchData();
    void unwatchData();
    // Takes over a read child list entry by entry.
    void adoptChild(GTreeEntry* child);

    int32_t id = 0;
    CmObject* data = nullptr;
    CmIDLinkedList* children = nullptr;
    CmObject* parent = nullptr;
    FString name;
    int16_t rowCount = -1;
    uint16_t flags = kNewEntryFlags;
    int16_t sortKey = 0;
};
