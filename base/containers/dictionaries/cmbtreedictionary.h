#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmpairdictionary.h"
#include "base/containers/trees/cmbtree.h"

// B-tree of CmAssociation pairs ordered and matched by key, one pair per key.
// Lookups take a key and search with a probe pair (key, null); they and the
// additions are CmPairDictionary's.
//
// Ownership follows the rules of CmDictionaryPairs (cmdictionarypairs.h): the
// dictionary always holds one reference to each pair; in modes 1 and 2 it
// owns the keys and values handed to it, in mode 0 it leaves them alone.
class CmBTreeDictionary : public CmPairDictionary<CmBTree, CmBTreeDictionary>
{
    CM_DECLARE_CLASS(CmBTreeDictionary, CmBTree)
public:
    explicit CmBTreeDictionary(int32_t order = 3) : CmPairDictionary(order) {}
    // Same order and mode; pairs of its own (see addCopyOf()).
    CmBTreeDictionary(const CmBTreeDictionary& other);
    CmBTreeDictionary& assign(const CmBTreeDictionary& other);
    CmBTreeDictionary& operator=(const CmBTreeDictionary& other) { return assign(other); }
    ~CmBTreeDictionary() override;

    // Removes the pair of the key, releasing key and value per the mode.
    bool remove(const CmObject* key) override;
    // The pair leaves and is dropped; its key and value are not released.
    bool removeAtIterator(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    // The mode is the same afterwards.
    void removeAll() override;

    bool put(CmObject* key, CmObject* value) { return addPair(key, value); }
    bool replaceValue(const CmObject* key, CmObject* value) { return replacePairValue(key, value); }

private:
    friend CmPairDictionary<CmBTree, CmBTreeDictionary>;

    void storePair(CmAssociation* pair) { insert(pair); }
    bool removePairAt(CmBTreeNode* node, int32_t index, bool withKeyAndValue);
};
