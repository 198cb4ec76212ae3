#pragma once
// GTree: the hierarchical model behind the tree and folder views. A root
// GTreeEntry with children; each entry shows a data object of the model, a
// name, or both. The tree does not know its model: it asks its informer
// (GTreeInformerBase) for names, folders, children and consent, and loads
// the children of folder entries on demand (expanding, opening, searching).
//
// Flags of the tree (kept in every saved form except kModified):
//   0x1   new entries own the data object given to them (no reference taken)
//   0x2   new entries take a reference on their data object and own it
//   0x4   sorted: new entries sort their children
//   0x8   watching: entries follow change notices of their data objects
//   0x10  loaded children are kept in the saved forms
//   0x100 modified by a structural edit; cleared by every save and read
//
// Saved forms: the class-tagged object archive (tree version 2, entry
// version 3) and the attribute form ("Root", "Flags"). Trees read from files
// are outside input: every count is checked against what the stream holds,
// a bad record fails the read and leaves the tree as it was.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class CmContainer;
class GTreeEntry;
class GTreeInformerBase;

// A test over entries (GTree::collectEntries).
class GTreeEntryPredicate
{
public:
    virtual ~GTreeEntryPredicate() = default;
    virtual bool accepts(GTreeEntry* entry) = 0;
};

class GTree : public CmObject
{
    CM_DECLARE_CLASS(GTree, CmObject)
public:
    enum Flags : uint32_t
    {
        kOwnData = 0x1,
        kRetainData = 0x2,
        kSorted = 0x4,
        kWatching = 0x8,
        kKeepLoaded = 0x10,
        kModified = 0x100,
    };
    // Class version of the archive form (0 and 1 are read too).
    static constexpr int16_t kArchiveVersion = 2;
    // Highest ID a read tree may hold, so that the next child's ID stays
    // representable.
    static constexpr int32_t kMaxReadID = 0x7FFFFFFE;

    // A root entry with the name (null: none) and data object; last ID 0.
    explicit GTree(const char* rootName = nullptr, CmObject* rootData = nullptr, uint32_t flags = 0);
    // Flags, last ID and a copy of every entry (IDs kept); the copy has no
    // informer: an informer serves the one tree that it holds.
    GTree(const GTree& other);
    GTree& operator=(const GTree&) = delete;
    // Drops queued notices and dependents, then releases the root.
    ~GTree() override;

    // ----- tree, root and informer ----------------------------------------------
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t value) { flags = value; }
    int32_t getLastID() const { return lastID; }
    // The next ID for a new child.
    int32_t nextID() { return ++lastID; }
    GTreeEntry* getRoot() const { return root; }
    GTreeInformerBase* getInformer() const { return informer; }
    // Plain store, made by the informer.
    void setInformer(GTreeInformerBase* newInformer) { informer = newInformer; }
    // A new unnamed root for the object; last ID 0; modified.
    void setRootObject(CmObject* object);
    // Takes the other tree's root, last ID and flags (the other keeps no
    // root), expands the root and announces deferChanged(1).
    void takeRootFrom(GTree& other);
    // Whether the entry has children (only folders when foldersOnly), asking
    // the informer or loading when it has none yet.
    virtual bool hasChildren(GTreeEntry* entry, bool foldersOnly);

    // ----- creating, attaching, removing, moving -----------------------------
    // Index below 0: at the end, or sorted into a sorted parent.
    GTreeEntry* insertEntry(GTreeEntry* parent, CmObject* data, const char* name, int32_t index);
    GTreeEntry* insertFolder(GTreeEntry* parent, const char* name, int32_t index);
    // One child per object, after the informer agreed.
    bool insertObjects(GTreeEntry* parent, CmContainer& objects);
    // Attaches an entry of no parent, keeping its ID; on success the parent's
    // list takes over one reference (the caller keeps its own when it had two).
    bool attachEntry(GTreeEntry* parent, GTreeEntry* entry, int32_t index);
    // False for the root and when the informer refuses; the detached entry
    // is released unless the caller holds a reference.
    bool removeEntry(GTreeEntry* entry);
    // Entries of one parent.
    bool removeEntries(CmContainer& entries);
    bool moveEntry(GTreeEntry* entry, GTreeEntry* newParent);
    bool moveEntries(CmContainer& entries, GTreeEntry* newParent);
    bool canMoveEntry(GTreeEntry* entry, GTreeEntry* target);
    bool canDropOn(GTreeEntry* target, CmObject* object);
    bool canDragEntry(GTreeEntry* entry, bool copy);

    // ----- loading, expanding, opening ---------------------------------------------
    bool loadChildren(GTreeEntry* entry);
    bool reloadEntry(GTreeEntry* entry);
    // Expanding loads the children first; false when it has none then.
    bool setExpanded(GTreeEntry* entry, bool expand);
    bool setOpen(GTreeEntry* entry, bool open);
    // Collapsing leaves the root expanded. True.
    bool expandAll(bool expand);
    void reset();
    void unloadAll();
    void loadAll();
    void invalidateRowCounts();

    // ----- sorting ----------------------------------------------------------------
    // Order of two siblings under the sort key of their parent.
    int32_t compareEntries(GTreeEntry* a, GTreeEntry* b);
    // Every entry takes the root's sort key and sorts its children.
    void sortAll();

    // ----- lookup and counting (flags: GTreeIterator's) ----------------------------
    GTreeEntry* findEntry(const CmObject* object) const;
    GTreeEntry* findEntryEqual(const CmObject* object) const;
    GTreeEntry* findParentOfEqual(const CmObject* object) const;
    GTreeEntry* findEntryByID(int32_t id) const;
    // Components separated by separator, the first naming the root unless a
    // start entry is given; loads children on the way unless noLoad.
    GTreeEntry* findEntryByPath(const char* path, char separator, GTreeEntry* start, bool noLoad);
    bool removeEntryFor(const CmObject* object);
    bool removeEntryEqual(const CmObject* object);
    bool containsEqual(const CmObject* object) const;
    // Adds every entry the predicate accepts; true when any was added.
    bool collectEntries(GTreeEntryPredicate& predicate, CmContainer& container) const;
    int32_t countEntries(int32_t iterationFlags) const;
    GTreeEntry* entryAt(int32_t index, int32_t iterationFlags) const;
    CmObject* objectAt(int32_t index, int32_t iterationFlags) const;
    int32_t indexOfEntry(const GTreeEntry* entry, int32_t iterationFlags) const;
    int32_t indexOfObject(const CmObject* object, int32_t iterationFlags) const;
    // The informer's name for a data object (null without informer), else
    // the entry's own name ("" for none).
    const char* getEntryName(const GTreeEntry* entry) const;
    // Display names from below stop (the root when null) down to the entry,
    // joined by separator; false when a data object has no name.
    bool getPath(const GTreeEntry* entry, FString& out, char separator, const GTreeEntry* stop) const;
    // The viewers' selected entries through the informer; false without one.
    bool collectSelectedEntries(CmContainer& container);

    // ----- saved forms ----------------------------------------------------------
    bool readFromArchive(FArchive& archive) override;
    bool writeToArchive(FArchive& archive) override;
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // Makes the tree model of an archive file (FFileArchive's tree factory).
    static CmObject* createArchiveTree(const char* rootName, CmObject* rootData, int32_t flags);

private:
    void replaceRoot(GTreeEntry* newRoot);
    // attachEntry (index -1) with a reference of the parent's list's own.
    bool attachCounted(GTreeEntry* parent, GTreeEntry* entry);
    // The highest ID at and below the entry; -1 when one is negative or too
    // high to be followed by another.
    static int32_t highestReadID(const GTreeEntry* entry);
    void removeDeferred();

    uint32_t flags = 0;
    int32_t lastID = 0;
    GTreeEntry* root = nullptr;
    GTreeInformerBase* informer = nullptr;
};
