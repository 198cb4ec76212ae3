#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmpairdictionary.h"
#include "base/containers/lists/cmdlinkedlist.h"

// Small linear dictionary on CmDLinkedList: its elements are CmAssociation
// pairs, at most one per key; every lookup walks the pairs asking the stored
// key's equality (stored key.isEqual(given key)). Meant for a few dozen
// entries. The lookups and additions are CmPairDictionary's.
//
// Ownership follows the rules of CmDictionaryPairs (cmdictionarypairs.h): the
// dictionary always holds one reference to each pair; in modes 1 and 2 it
// owns the keys and values handed to it, in mode 0 it leaves them alone.
class CmDictionary : public CmPairDictionary<CmDLinkedList, CmDictionary>
{
    CM_DECLARE_CLASS(CmDictionary, CmDLinkedList)
public:
    CmDictionary() = default;
    // The other's mode and pairs of its own (see addCopyOf()).
    CmDictionary(const CmDictionary& other);
    CmDictionary& assign(const CmDictionary& other);
    CmDictionary& operator=(const CmDictionary& other) { return assign(other); }
    ~CmDictionary() override;

    // Removes the pair of the key, releasing key and value per the mode.
    bool remove(const CmObject* key) override;
    // The pair leaves and is dropped; its key and value are not released.
    bool removeAtIterator(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    // The mode is the same afterwards.
    void removeAll() override;

    bool addKeyValue(CmObject* key, CmObject* value) { return addPair(key, value); }
    bool setValue(const CmObject* key, CmObject* value) { return replacePairValue(key, value); }
    // The key of the first pair whose value v gives v.isEqual(value).
    CmObject* findKeyForValue(const CmObject* value) const;

private:
    friend CmPairDictionary<CmDLinkedList, CmDictionary>;

    void storePair(CmAssociation* pair) { appendElement(pair); }
    bool removePair(CmObject* pair, bool withKeyAndValue);
};
