#pragma once
// GTreeInformerBase: what a GTree asks of the model it shows. A tree knows
// nothing of its model's objects; it asks its informer for display names,
// whether an object is a folder, the children of folder objects, consent
// before objects are removed or moved, the order of siblings and the object a
// selection reports for an entry's data object, and it hands changed entries
// to the informer, which tells the viewers. Every operation has the neutral
// answer given beside it; a model's informer overrides what it needs.
//
// An informer is made for one tree: it holds a reference on the tree and
// becomes the tree's informer when the tree has none yet. The tree holds a
// plain pointer, cleared when that informer goes.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmobject.h"

class CmContainer;
class GTree;
class GTreeEntry;

class GTreeInformerBase : public CmObject
{
    CM_DECLARE_ABSTRACT_CLASS(GTreeInformerBase, CmObject)
public:
    enum Flags : int32_t
    {
        // Entries may not be moved by dragging (GTree::canMoveEntry).
        kNoMoving = 0x2,
    };
    // Out flags of the child collectors.
    enum CollectFlags : int32_t
    {
        kInvertSorting = 0x1,  // the tree's sorted choice is inverted for these children
        kInOrder = 0x2,        // the objects come in their final order
    };

    explicit GTreeInformerBase(GTree* tree = nullptr, int32_t flags = 0);
    // The same tree (with a reference of its own) and flags; the copy does
    // not become the tree's informer.
    GTreeInformerBase(const GTreeInformerBase& other);
    GTreeInformerBase& operator=(const GTreeInformerBase&) = delete;
    // Stops being the tree's informer and releases the tree.
    ~GTreeInformerBase() override;

    GTree* getTree() const { return tree; }
    int32_t getFlags() const { return flags; }
    void setFlags(int32_t bits) { flags = bits; }

    // Display name of a data object: a GModel's name, else null.
    virtual const char* getObjectName(CmObject* object);
    // Whether the entry of object (under parent) may have children; false.
    virtual bool isFolderObject(CmObject* object, GTreeEntry* parent);
    // Filter of iterations that ask the informer; true.
    virtual bool acceptEntry(GTreeEntry* entry);
    // Adds the children of a folder object (of an entry) to the container and
    // sets CollectFlags in outFlags; false when it has none to give.
    virtual bool collectChildEntries(GTreeEntry* entry, CmContainer& children, int32_t& outFlags);
    virtual bool collectChildObjects(CmObject* object, CmContainer& children, int32_t& outFlags);
    // 1 yes, 0 no, -1 unknown (the tree then loads the children); -1.
    virtual int32_t hasChildObjects(CmObject* object, bool foldersOnly);
    // True when the tree shall add entries for the objects; false.
    virtual bool insertObjects(CmContainer& objects, GTreeEntry* parent);
    // Consent (after removing or moving the objects in the model); true.
    virtual bool removeObjects(CmContainer& objects, CmObject* parentObject);
    virtual bool moveObjects(CmContainer& objects, CmObject* oldParentObject, CmObject* newParentObject);
    // Whether object (a data object, or an entry without one) may go under
    // target; true.
    virtual bool acceptsDrop(CmObject* object, CmObject* target);
    virtual bool canDrag(CmObject* object, bool copy);
    // Order of two sibling entries with data objects: a folder before a leaf,
    // else the display names compared ignoring case ("" for none).
    virtual int32_t compareEntries(GTreeEntry* a, GTreeEntry* b);
    // The object a selection reports for a data object; the object itself.
    virtual CmObject* getSelectionObject(CmObject* object);
    // Adds what the viewers have selected; false (nothing added) here.
    virtual bool collectSelection(CmContainer& container, bool objectsOnly, CmObject* viewer);
    // An entry (or the entry of a data object) changed; structural: its
    // children changed; reload: they must be loaded anew. Nothing here.
    virtual void entryChanged(CmObject* objectOrEntry, bool structural, bool reload);

private:
    GTree* tree = nullptr;
    int32_t flags = 0;
};
