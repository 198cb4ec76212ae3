#pragma once

#include <cstring>

// A borrowed, NUL-terminated text used as a key. Two ConstStrings are equal
// when their texts match byte for byte; a null text equals only another null
// text. The text is never owned or copied: whoever stores a ConstString keeps
// the characters alive for as long as the key is in use.
struct ConstString
{
    const char* text = nullptr;

    constexpr ConstString() = default;
    constexpr ConstString(const char* text) : text(text) {}

    constexpr operator const char*() const { return text; }

    friend bool operator==(const ConstString& a, const ConstString& b)
    {
        if (a.text == b.text)
            return true;
        if (!a.text || !b.text)
            return false;
        return std::strcmp(a.text, b.text) == 0;
    }
};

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
