#pragma once

#include "base/containers/arrays/cmtarray.h"
#include "base/containers/dictionaries/cmtassociation.h"

// Plain key/value pair of the association arrays; equal when the keys are
// equal by K's operator== (pointer keys by address, ConstString keys by text).
template<class K, class V>
struct CmSimpleAssociation
{
    K key{};
    V value{};

    CmSimpleAssociation() = default;
    CmSimpleAssociation(const K& key, const V& value) : key(key), value(value) {}
    explicit CmSimpleAssociation(const K& key) : key(key) {}

    friend bool operator==(const CmSimpleAssociation& a, const CmSimpleAssociation& b) { return a.key == b.key; }
};

// A CmTArray of pairs for the places where a few pairs are searched linearly:
// find() of a probe pair scans from index 0 and answers the first pair with
// an equal key, or the default pair's address.
template<class K, class V>
class CmAssociationArray : public CmTArray<CmSimpleAssociation<K, V>>
{
public:
    using Pair = CmSimpleAssociation<K, V>;

    explicit CmAssociationArray(int32_t capacity = 0, int32_t growthStep = 10) : CmTArray<Pair>(capacity, growthStep) {}
    CmAssociationArray(const CmAssociationArray& other) : CmTArray<Pair>(other) {}

    CmTContainer<Pair>* createEmpty() const override { return new CmAssociationArray(0, 10); }
};
