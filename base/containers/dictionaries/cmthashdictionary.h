#pragma once

#include "base/containers/dictionaries/cmtassociation.h"
#include "base/containers/hash/cmthashtable.h"

// Hash table of key/value pairs; every operation is CmTHashTable's. The hash
// function receives the pair's address, whose first member is the key.
//
// A lookup by key builds a probe pair carrying the key and asks find(): the
// answer is the stored pair, and a miss is the address of the dictionary's
// default pair (compare with getDefaultValue()). Adding a pair whose key is
// present adds a second pair; users that need one pair per key look up first.
template<class K, class V>
class CmTHashDictionary : public CmTHashTable<CmTAssociation<K, V>>
{
public:
    using Pair = CmTAssociation<K, V>;

    explicit CmTHashDictionary(int32_t bucketCount) : CmTHashTable<Pair>(bucketCount) {}
    ~CmTHashDictionary() override = default;
};
