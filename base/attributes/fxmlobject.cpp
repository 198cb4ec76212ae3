/*
 * A class test by name decides whether an object is a placeholder; resolve builds on it, and the
 * comparison methods use it to choose between the ID and the inherited order.
 */
#include "base/attributes/fxmlobject.h"

CM_DEFINE_ABSTRACT_CLASS(FXmlObject, CmObject)

FXmlObject* FXmlObject::asPlaceholder(CmObject* object)
{
    return object && object->isKindOf("FXmlObject") ? static_cast<FXmlObject*>(object) : nullptr;
}

CmObject* FXmlObject::resolve(CmObject* object)
{
    FXmlObject* placeholder = asPlaceholder(object);
    return placeholder ? placeholder->getObject() : object;
}

bool FXmlObject::isEqual(const CmObject& other) const
{
    if (!other.isKindOf("FXmlObject"))
        return false;
    return static_cast<const FXmlObject&>(other).id == id;
}

int32_t FXmlObject::compare(const CmObject& other) const
{
    if (!other.isKindOf("FXmlObject"))
        return CmObject::compare(other);
    const uint32_t own = static_cast<uint32_t>(id);
    const uint32_t theirs = static_cast<uint32_t>(static_cast<const FXmlObject&>(other).id);
    // Subtracting unsigned keeps the wrap-around defined: low halves 1 and 3 give 0xFFFFFFFE,
    // which reads as -2.
    return static_cast<int32_t>(own - theirs);
}

uint32_t FXmlObject::hash(uint32_t size) const
{
    if (size == 0)
        return 0;
    return static_cast<uint32_t>((static_cast<uint64_t>(id) >> 4) % size);
}
