#pragma once

#include "base/containers/dictionaries/cmtassociation.h"
#include "base/containers/lists/cmtdlinkedlist.h"

// Doubly linked list of key/value pairs in insertion order. Search, count and
// removal compare keys only (CmTAssociation's operator==). Adding a pair never
// looks for its key, so equal keys may repeat; users that want one pair per
// key ask containsKey() first. A value is reached through the pair that find()
// or an iterator yields.
template<class K, class V>
class CmTDictionary : public CmTDLinkedList<CmTAssociation<K, V>>
{
public:
    using Pair = CmTAssociation<K, V>;

    CmTDictionary() = default;
    CmTDictionary(const CmTDictionary& other) : CmTDLinkedList<Pair>(other) {}

    // Removes the first pair whose key == key; false when none.
    bool removeKey(const K& key) { return this->remove(Pair(key)); }
    bool containsKey(const K& key) const { return this->contains(Pair(key)); }
};
