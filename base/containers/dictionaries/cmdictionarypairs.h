#pragma once

#include <cstdint>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/object/cmobject.h"

// How the dictionaries (CmDictionary, CmHashDictionary, CmBTreeDictionary)
// hold their pairs, in every mode:
//   - a dictionary holds exactly one reference to each pair and drops it once
//     when the pair leaves;
//   - in modes 1 and 2 keys and values are the dictionary's: the references
//     handed in become its own (none is added) and are released when their
//     pair leaves through a removal by key or emptying; in mode 0 they are
//     never touched.
namespace CmDictionaryPairs
{

// The pair a copy of a dictionary in `mode` stores for `pair`: a clone (with
// cloned key and value) in mode 1; otherwise a new pair referring to the same
// key and value, which in mode 2 takes one reference on each.
CmAssociation* copyPair(const CmAssociation& pair, int16_t mode);
// Undoes copyPair() for a copy the dictionary refused.
void discardCopy(CmAssociation* copy, int16_t mode);
// A pair leaving its dictionary: key and value are released in modes 1 and 2
// when `withKeyAndValue` is set, then the dictionary's reference to the pair
// is dropped.
void dropPair(CmObject* pair, int16_t mode, bool withKeyAndValue);

// addCopyOf for every dictionary: stores copyPair() of a pair unless
// `taken(copy)` finds its key there already; `store(copy)` takes the
// dictionary's reference. Elements that are not pairs are skipped.
template<class Taken, class Store>
void addCopy(CmObject* element, int16_t mode, Taken taken, Store store)
{
    if (!element->isKindOf("CmAssociation"))
        return;
    CmAssociation* copy = copyPair(*static_cast<CmAssociation*>(element), mode);
    if (taken(copy))
    {
        discardCopy(copy, mode);
        return;
    }
    store(copy);
}

// A new pair of key and value, stored through `store` unless `taken(pair)`
// finds its key there already (false then, nothing kept).
template<class Taken, class Store>
bool addNewPair(CmObject* key, CmObject* value, Taken taken, Store store)
{
    CmAssociation* pair = new CmAssociation(key, value);
    if (taken(pair))
    {
        pair->decrementRefCount();
        return false;
    }
    store(pair);
    return true;
}

// Gives a found pair its new value and returns the old one for the
// dictionary to release, or null when it is the same object.
inline CmObject* exchangeValue(CmAssociation& pair, CmObject* value)
{
    CmObject* old = pair.getValue();
    pair.setValue(value);
    return old != value ? old : nullptr;
}

}  // namespace CmDictionaryPairs
