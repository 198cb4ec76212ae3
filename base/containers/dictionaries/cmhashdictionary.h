#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/hash/cmhashtable.h"

// Hash table of CmAssociation pairs with pairwise different keys, hashed and
// matched by key. Lookups take a key and build a probe pair (key, null) that
// hashes and compares like it.
//
// Ownership follows the rules of CmDictionaryPairs (cmassociation.h): the
// dictionary always holds one reference to each pair; in modes 1 and 2 it
// owns the keys and values handed to it, in mode 0 it leaves them alone.
class CmHashDictionary : public CmHashTable
{
    CM_DECLARE_CLASS(CmHashDictionary, CmHashTable)
public:
    explicit CmHashDictionary(int32_t bucketCount = 10) : CmHashTable(bucketCount) {}
    // Same bucket count and mode; pairs of its own (see copyFrom()).
    CmHashDictionary(const CmHashDictionary& other);
    CmHashDictionary& assign(const CmHashDictionary& other);
    CmHashDictionary& operator=(const CmHashDictionary& other) { return assign(other); }
    ~CmHashDictionary() override;

    // A pair whose key is not present yet; gains a reference in mode 2, is
    // taken over otherwise.
    bool add(CmObject* object) override;
    // Removes the pair of the key, releasing key and value per the mode.
    bool remove(const CmObject* key) override;
    // The pair leaves; its key and value are not released.
    bool removeAtIterator(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    // The mode is the same afterwards.
    void removeAll() override;

    // The stored key equal to the given one (not the value), or null.
    CmObject* findEqual(const CmObject* key) const override;
    bool containsEqual(const CmObject* key) const override;
    int32_t countEqual(const CmObject* key) const override;

    // A new pair (key, value); false, the pair discarded and key and value
    // untouched, when the key is present.
    bool addKeyValue(CmObject* key, CmObject* value);
    CmAssociation* findAssociation(const CmObject* key) const;
    CmObject* getValue(const CmObject* key) const;
    // Releases the old value per the mode and stores the new one, which the
    // dictionary takes over; false when the key is absent.
    bool setValue(const CmObject* key, CmObject* value);

protected:
    // Pairs of its own that refer to the same keys and values (clones in mode 1).
    void addCopyOf(CmObject* element) override;

private:
    bool removePair(CmObject* pair, bool withKeyAndValue);
};
