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
