#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/trees/cmbtree.h"

// B-tree of CmAssociation pairs ordered and matched by key, one pair per key.
// Lookups take a key and search with a probe pair (key, null).
//
// Ownership follows the rules of CmDictionaryPairs (cmassociation.h): the
// dictionary always holds one reference to each pair; in modes 1 and 2 it
// owns the keys and values handed to it, in mode 0 it leaves them alone.
class CmBTreeDictionary : public CmBTree
{
    CM_DECLARE_CLASS(CmBTreeDictionary, CmBTree)
public:
    explicit CmBTreeDictionary(int32_t order = 3) : CmBTree(order) {}
    // Same order and mode; pairs of its own (see addCopyOf()).
    CmBTreeDictionary(const CmBTreeDictionary& other);
    CmBTreeDictionary& assign(const CmBTreeDictionary& other);
    CmBTreeDictionary& operator=(const CmBTreeDictionary& other) { return assign(other); }
    ~CmBTreeDictionary() override;

    // A pair whose key is not present yet; gains a reference in mode 2, is
    // taken over otherwise.
    bool add(CmObject* object) override;
    // Removes the pair of the key, releasing key and value per the mode.
    bool remove(const CmObject* key) override;
    // The pair leaves and is dropped; its key and value are not released.
    bool removeAtIterator(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    // The mode is the same afterwards.
    void removeAll() override;

    // The stored key equal to the given one, or null.
    CmObject* findEqual(const CmObject* key) const override;
    bool containsEqual(const CmObject* key) const override;
    int32_t countEqual(const CmObject* key) const override;

    // A new pair (key, value); false, the pair discarded and key and value
    // untouched, when the key is present.
    bool put(CmObject* key, CmObject* value);
    // Releases the old value per the mode and stores the new one, which the
    // dictionary takes over; false when the key is absent.
    bool replaceValue(const CmObject* key, CmObject* value);
    CmAssociation* findAssociation(const CmObject* key) const;
    CmObject* getValue(const CmObject* key) const;

protected:
    void addCopyOf(CmObject* element) override;

private:
    bool removePairAt(CmBTreeNode* node, int32_t index, bool withKeyAndValue);
};
