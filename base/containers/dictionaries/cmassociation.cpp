/*
 * Implements a pair that stands for its key: comparing and hashing pass straight to the key
 * object, so a temporary pair carrying just a key can be used to find a stored one. The value
 * takes part only in copying and archiving. The archive form is two objects in fixed order, key
 * then value, and reading relies on that order.
 */
#include "base/containers/dictionaries/cmassociation.h"

#include "base/streams/farchive.h"

CM_DEFINE_CLASS(CmAssociation, CmObject)

CmAssociation::CmAssociation(const CmAssociation& other)
    : CmObject(other), key(other.key ? other.key->clone() : nullptr),
      value(other.value ? other.value->clone() : nullptr)
{
}

CmAssociation& CmAssociation::assign(const CmAssociation& other)
{
    // Without this test a pair assigned to itself would swap its objects for clones and lose its
    // own pointers to the originals.
    if (&other == this)
        return *this;
    key = other.key ? other.key->clone() : nullptr;
    value = other.value ? other.value->clone() : nullptr;
    return *this;
}

CmAssociation::~CmAssociation() = default;

bool CmAssociation::isEqual(const CmObject& other) const
{
    // A pair without key equals nothing, not even itself.
    if (!key || !other.isKindOf("CmAssociation"))
        return false;
    const CmObject* otherKey = static_cast<const CmAssociation&>(other).key;
    return otherKey && key->isEqual(*otherKey);
}

int32_t CmAssociation::compare(const CmObject& other) const
{
    if (!key || !other.isKindOf("CmAssociation"))
        return -1;
    const CmObject* otherKey = static_cast<const CmAssociation&>(other).key;
    // Mirrors the case above: a keyless pair gives -1 against a keyed one, and the keyed one gives
    // 1 back.
    if (!otherKey)
        return 1;
    return key->compare(*otherKey);
}

uint32_t CmAssociation::hash(uint32_t size) const
{
    return key ? key->hash(size) : CmObject::hash(size);
}

bool CmAssociation::writeToArchive(FArchive& archive)
{
    // Both calls are made before the results are combined; joining the calls with && would skip
    // the value when the key failed.
    const bool keyWritten = archive.writeObject(key, true);
    const bool valueWritten = archive.writeObject(value, true);
    return keyWritten && valueWritten;
}

bool CmAssociation::readFromArchive(FArchive& archive)
{
    CmObject* readKey = archive.readObject("CmObject", true);
    CmObject* readValue = archive.readObject("CmObject", true);
    if (readKey && readValue)
    {
        key = readKey;
        value = readValue;
        return true;
    }
    // At most one of the two is set here, for instance a key whose value came back null.
    if (readKey)
        readKey->release();
    if (readValue)
        readValue->release();
    key = value = nullptr;
    return false;
}
