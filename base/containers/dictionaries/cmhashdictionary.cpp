/*
 * Hash-specific part of the pair dictionary. A lookup by key searches a single bucket, while
 * countEqual() walks the whole table. Removals resolve to a stored pair pointer and meet in
 * removePair(), which takes that instance out and then drops it.
 */
#include "base/containers/dictionaries/cmhashdictionary.h"

#include <vector>

CM_DEFINE_CLASS(CmHashDictionary, CmHashTable)

CmHashDictionary::CmHashDictionary(const CmHashDictionary& other) : CmPairDictionary(other.getSize())
{
    copyFrom(other);
}

CmHashDictionary& CmHashDictionary::assign(const CmHashDictionary& other)
{
    if (&other == this)
        return *this;
    removeAll();
    // The table is already empty, so changing the bucket count moves no pairs.
    if (getSize() != other.getSize())
        rehash(other.getSize());
    copyFrom(other);
    return *this;
}

CmHashDictionary::~CmHashDictionary()
{
    removeAll();
}

CmAssociation* CmHashDictionary::findAssociation(const CmObject* key) const
{
    // Without buckets there is none for bucketFor() to choose.
    if (!key || getSize() == 0)
        return nullptr;
    // CmAssociation::hash() passes to the key, so the probe lands in the bucket of the stored
    // pair, provided equal keys hash alike.
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return static_cast<CmAssociation*>(bucketFor(probe).findEqual(&probe));
}

int32_t CmHashDictionary::countEqual(const CmObject* key) const
{
    if (!key)
        return 0;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    int32_t n = 0;
    CmHashTableIterator it(this);
    // next() returns the current pair and steps on, so one call per round tests each pair once.
    while (!it.isDone())
        if (it.next()->isEqual(probe))
            n++;
    return n;
}

bool CmHashDictionary::removePair(CmObject* pair, bool withKeyAndValue)
{
    if (!pair || !removeInstance(pair, false))
        return false;
    // Reached only when the table really held this instance, so a pair from elsewhere loses no
    // reference.
    CmDictionaryPairs::dropPair(pair, ownership, withKeyAndValue);
    return true;
}

bool CmHashDictionary::remove(const CmObject* key)
{
    return removePair(findAssociation(key), true);
}

bool CmHashDictionary::removeAtIterator(CmIterator& iterator)
{
    return removePair(iterator.current(), false);
}

bool CmHashDictionary::removeAt(int32_t index)
{
    return removePair(at(index), false);
}

void CmHashDictionary::removeAll()
{
    // Unlink every pair first, so that nothing released below sees a pair
    // still stored; then let each go by the dictionary's rules.
    std::vector<CmObject*> pairs;
    pairs.reserve(size_t(getCount()));
    CmHashTableIterator it(this);
    while (!it.isDone())
        pairs.push_back(it.next());
    const int16_t mode = ownership;
    // The base class goes by `ownership` when it empties the table; kNotOwned keeps it from giving
    // up references that the loop below drops.
    ownership = kNotOwned;
    CmHashTable::removeAll();
    // Restored before anything is released, so code run by a release already sees the real mode;
    // the loop uses the saved copy.
    ownership = mode;
    for (CmObject* pair : pairs)
        CmDictionaryPairs::dropPair(pair, mode, true);
}
