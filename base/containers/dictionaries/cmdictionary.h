#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/lists/cmdlinkedlist.h"

// Small linear dictionary on CmDLinkedList: its elements are CmAssociation
// pairs, at most one per key; every lookup walks the pairs asking the stored
// key's equality (stored key.isEqual(given key)). Meant for a few dozen
// entries.
//
// Ownership follows the rules of CmDictionaryPairs (cmassociation.h): the
// dictionary always holds one reference to each pair; in modes 1 and 2 it
// owns the keys and values handed to it, in mode 0 it leaves them alone.
class CmDictionary : public CmDLinkedList
{
    CM_DECLARE_CLASS(CmDictionary, CmDLinkedList)
public:
    CmDictionary() = default;
    // The other's mode and pairs of its own (see addCopyOf()).
    CmDictionary(const CmDictionary& other);
    CmDictionary& assign(const CmDictionary& other);
    CmDictionary& operator=(const CmDictionary& other) { return assign(other); }
    ~CmDictionary() override;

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

    // The stored key equal to the given one (not the pair, not the value).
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
    // The key of the first pair whose value v gives v.isEqual(value).
    CmObject* findKeyForValue(const CmObject* value) const;

protected:
    void addCopyOf(CmObject* element) override;

private:
    bool removePair(CmObject* pair, bool withKeyAndValue);
};
