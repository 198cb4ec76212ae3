#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmpairdictionary.h"
#include "base/containers/hash/cmhashtable.h"

// Hash table of CmAssociation pairs with pairwise different keys, hashed and
// matched by key. Lookups take a key and build a probe pair (key, null) that
// hashes and compares like it, and look in its bucket only; the rest of the
// lookups and the additions are CmPairDictionary's.
//
// Ownership follows the rules of CmDictionaryPairs (cmdictionarypairs.h): the
// dictionary always holds one reference to each pair; in modes 1 and 2 it
// owns the keys and values handed to it, in mode 0 it leaves them alone.
class CmHashDictionary : public CmPairDictionary<CmHashTable, CmHashDictionary>
{
    CM_DECLARE_CLASS(CmHashDictionary, CmHashTable)
public:
    explicit CmHashDictionary(int32_t bucketCount = 10) : CmPairDictionary(bucketCount) {}
    // Same bucket count and mode; pairs of its own (see copyFrom()).
    CmHashDictionary(const CmHashDictionary& other);
    CmHashDictionary& assign(const CmHashDictionary& other);
    CmHashDictionary& operator=(const CmHashDictionary& other) { return assign(other); }
    ~CmHashDictionary() override;

    // Removes the pair of the key, releasing key and value per the mode.
    bool remove(const CmObject* key) override;
    // The pair leaves; its key and value are not released.
    bool removeAtIterator(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    // The mode is the same afterwards.
    void removeAll() override;

    // Over the whole table: pair.isEqual(probe pair of the key).
    int32_t countEqual(const CmObject* key) const override;

    bool addKeyValue(CmObject* key, CmObject* value) { return addPair(key, value); }
    // The pair of the key, from the probe pair's bucket; null in a table
    // without buckets.
    CmAssociation* findAssociation(const CmObject* key) const;
    bool setValue(const CmObject* key, CmObject* value) { return replacePairValue(key, value); }

private:
    friend CmPairDictionary<CmHashTable, CmHashDictionary>;

    // A table without buckets takes no pair.
    bool holdsPair(const CmObject* pair) const { return getSize() == 0 || bucketFor(*pair).findEqual(pair); }
    bool holdsCopy(const CmAssociation* copy) const { return getSize() == 0 || findEqual(copy->getKey()); }
    void storePair(CmAssociation* pair) { insert(pair); }
    bool removePair(CmObject* pair, bool withKeyAndValue);
};
