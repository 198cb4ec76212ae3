#pragma once
// GSelectionList: the plain selection of a viewer, its objects in the order
// they were added, each at most once (identity, not equality).

#include "appframework/application/gselection.h"
#include "base/containers/lists/cmdlinkedlist.h"

class GSelectionList : public GSelection
{
    CM_DECLARE_CLASS(GSelectionList, GSelection)
public:
    explicit GSelectionList(CmObject* viewer = nullptr) : GSelection(viewer) {}
    // Same count, viewer and flags; the same objects in the same order.
    GSelectionList(const GSelectionList& other);
    GSelectionList& operator=(const GSelectionList&) = delete;
    ~GSelectionList() override;

    // False for null and for an object already held (no notice).
    bool add(CmObject* object) override;
    // By identity; false, and no notice, when it is not held.
    bool remove(const CmObject* object) override;
    bool removeAtIterator(CmIterator& iterator) override;
    // Empties the list and, while notifying, announces it even when the list
    // was empty already; true.
    bool clear() override;
    // Pointer identity.
    bool containsEqual(const CmObject* object) const override;
    bool contains(const CmObject* object) const override { return containsEqual(object); }
    CmIterator* newIterator() const override;
    bool canKeepOnInformerChange() const override { return true; }

    const CmDLinkedList& getItems() const { return items; }

private:
    CmDLinkedList items;
};
