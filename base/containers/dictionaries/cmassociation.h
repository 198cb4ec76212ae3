#pragma once

#include <cstdint>

#include "base/object/cmobject.h"

// Key/value pair of the untyped dictionaries. Equality, order and hash are
// those of the key. The pair holds both as plain pointers: it takes no
// reference and releases nothing; whoever holds the pair decides (the
// dictionaries do).
class CmAssociation : public CmObject
{
    CM_DECLARE_CLASS(CmAssociation, CmObject)
public:
    explicit CmAssociation(CmObject* key = nullptr, CmObject* value = nullptr) : key(key), value(value) {}
    // The copy holds clones of the other's key and value (null stays null).
    CmAssociation(const CmAssociation& other);
    // Replaces key and value by clones of the other's, without releasing the
    // old ones; nothing when other is this pair.
    CmAssociation& assign(const CmAssociation& other);
    CmAssociation& operator=(const CmAssociation& other) { return assign(other); }
    ~CmAssociation() override;

    // False for a pair without key or an object that is not a pair; else
    // key.isEqual(other's key).
    bool isEqual(const CmObject& other) const override;
    // -1 in the same cases; else key.compare(other's key).
    int32_t compare(const CmObject& other) const override;
    // The key's hash; the pair's own when it has no key.
    uint32_t hash(uint32_t size) const override;

    // The key, then the value, each through FArchive::writeObject in its
    // shared form (null as the archive writes it); true when both went.
    bool writeToArchive(FArchive& archive) override;
    // Reads key and value, replacing the fields without releasing the old
    // ones. False unless both came back: a null value reads back false. On
    // failure the pair keeps neither, and what was read is released.
    bool readFromArchive(FArchive& archive) override;

    CmObject* getKey() const { return key; }
    CmObject* getValue() const { return value; }
    // Store without touching any count.
    void setKey(CmObject* newKey) { key = newKey; }
    void setValue(CmObject* newValue) { value = newValue; }

private:
    CmObject* key;
    CmObject* value;
};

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
