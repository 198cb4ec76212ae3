#pragma once

#include "base/containers/dictionaries/conststring.h"

// Typed key/value pair of the typed dictionaries. Two pairs are equal when
// their keys are equal by K's operator==; the values are not compared, so a
// probe pair carrying only a key finds the stored pair. Pairs copy memberwise.
//
// The key is the first member: hash functions installed in a
// CmTHashDictionary receive the pair's address and read the key from there.
template<class K, class V>
struct CmTAssociation
{
    K key{};
    V value{};

    CmTAssociation() = default;
    CmTAssociation(const K& key, const V& value) : key(key), value(value) {}
    explicit CmTAssociation(const K& key) : key(key) {}

    friend bool operator==(const CmTAssociation& a, const CmTAssociation& b) { return a.key == b.key; }
};
