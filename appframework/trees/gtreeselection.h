#pragma once
// GTreeSelection: the selection of a tree viewer, holding GTreeEntry
// elements in the order they were added. It does not own its entries: the
// tree does, and the viewer takes entries out of the selection before they
// leave the tree. Two walks: newEntryIterator() over the entries themselves,
// newIterator() (GTreeSelectionIterator) over the model objects they stand
// for.
//
// While notifying, an entry is held at most once; every change is announced
// as deferChanged(1).

#include "appframework/application/gselection.h"
#include "base/containers/lists/cmlinkedlist.h"

class GTreeEntry;

class GTreeSelection : public GSelection
{
    CM_DECLARE_CLASS(GTreeSelection, GSelection)
public:
    explicit GTreeSelection(CmObject* viewer = nullptr);
    // Same count, viewer, flags and entries.
    GTreeSelection(const GTreeSelection& other);
    GTreeSelection& operator=(const GTreeSelection&) = delete;
    // Empties the list without releasing the entries.
    ~GTreeSelection() override;

    // False for null and, while notifying, for an entry already selected.
    bool add(CmObject* entry) override;
    // By identity; false when the entry is not selected.
    bool remove(const CmObject* entry) override;
    // Removes the iterator's current element (for GTreeSelectionIterator
    // that is the model object, so an entry with a data object stays).
    bool removeAtIterator(CmIterator& iterator) override;
    // False, and no notice, when nothing is selected.
    bool clear() override;
    // A selected entry is the object or has it as its data object.
    bool contains(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override { return contains(object); }
    // A new GTreeSelectionIterator; the caller deletes it.
    CmIterator* newIterator() const override;
    // A plain iterator over the selected entries; the caller deletes it.
    CmIterator* newEntryIterator() const;
    bool canKeepOnInformerChange() const override { return true; }

    const CmLinkedList& getEntries() const { return entries; }

private:
    CmLinkedList entries;
};
