#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmdictionarypairs.h"

// The steps the three dictionaries of CmAssociation pairs (CmDictionary on a
// CmDLinkedList, CmBTreeDictionary on a CmBTree, CmHashDictionary on a
// CmHashTable) share, written once over the container that stores the pairs.
// Ownership follows the rules of CmDictionaryPairs (cmdictionarypairs.h).
//
// No class of its own: it has no class record, and each dictionary names its
// store as its base class in its record. A dictionary may replace these hooks
// with its own (they are looked up on the dictionary):
//   holdsPair(pair)    whether a pair with that key is stored; the store's
//                      containsEqual() here;
//   holdsCopy(copy)    the same for a copy being added by copyFrom(); as
//                      holdsPair here;
//   storePair(pair)    links a new pair without retaining it (required);
//   findAssociation(key)  the stored pair of the key, found with a probe pair
//                      (key, null) through the store's findEqual() here.
template<class Store, class Dictionary>
class CmPairDictionary : public Store
{
public:
    using Store::Store;
    CmPairDictionary() = default;

    // A pair whose key is not present yet; gains a reference in mode 2, is
    // taken over otherwise.
    bool add(CmObject* object) override
    {
        if (!object || !object->isKindOf("CmAssociation") || dictionary().holdsPair(object))
            return false;
        return Store::add(object);
    }

    CmAssociation* findAssociation(const CmObject* key) const
    {
        if (!key)
            return nullptr;
        CmAssociation probe(const_cast<CmObject*>(key), nullptr);
        return static_cast<CmAssociation*>(Store::findEqual(&probe));
    }

    CmObject* getValue(const CmObject* key) const
    {
        CmAssociation* pair = dictionary().findAssociation(key);
        return pair ? pair->getValue() : nullptr;
    }

    // The stored key equal to the given one (not the pair, not the value), or
    // null.
    CmObject* findEqual(const CmObject* key) const override
    {
        CmAssociation* pair = dictionary().findAssociation(key);
        return pair ? pair->getKey() : nullptr;
    }

    bool containsEqual(const CmObject* key) const override { return dictionary().findAssociation(key) != nullptr; }

    // The pairs of the store that a probe pair of the key matches.
    int32_t countEqual(const CmObject* key) const override
    {
        if (!key)
            return 0;
        CmAssociation probe(const_cast<CmObject*>(key), nullptr);
        return Store::countEqual(&probe);
    }

protected:
    // Pairs of its own that refer to the same keys and values (clones in mode
    // 1); a copy whose key is present already is discarded.
    void addCopyOf(CmObject* element) override
    {
        CmDictionaryPairs::addCopy(
            element, this->ownership, [this](CmAssociation* copy) { return dictionary().holdsCopy(copy); },
            [this](CmAssociation* copy) { dictionary().storePair(copy); });
    }

    // A new pair (key, value); false, the pair discarded and key and value
    // untouched, when the key is present.
    bool addPair(CmObject* key, CmObject* value)
    {
        return CmDictionaryPairs::addNewPair(
            key, value, [this](CmAssociation* pair) { return dictionary().holdsPair(pair); },
            [this](CmAssociation* pair) { dictionary().storePair(pair); });
    }

    // Releases the old value per the mode and stores the new one, which the
    // dictionary takes over; false when the key is absent.
    bool replacePairValue(const CmObject* key, CmObject* value)
    {
        CmAssociation* pair = dictionary().findAssociation(key);
        if (!pair)
            return false;
        this->releaseIfHeld(CmDictionaryPairs::exchangeValue(*pair, value));
        return true;
    }

    bool holdsPair(const CmObject* pair) const { return Store::containsEqual(pair); }
    bool holdsCopy(const CmAssociation* copy) const { return dictionary().holdsPair(copy); }

private:
    Dictionary& dictionary() { return static_cast<Dictionary&>(*this); }
    const Dictionary& dictionary() const { return static_cast<const Dictionary&>(*this); }
};
