/*
 * Adds a text key to the attribute value: comparison looks at the name alone, and archiving puts
 * the name before the inherited form.
 */
#include "base/attributes/fstringidattribute.h"

#include <cstring>

#include "base/streams/farchive.h"

CM_DEFINE_CLASS(FStringIDAttribute, FAttributeValue)

namespace
{

const FStringIDAttribute* asStringID(const CmObject& object)
{
    return object.isKindOf("FStringIDAttribute") ? static_cast<const FStringIDAttribute*>(&object) : nullptr;
}

}  // namespace

FStringIDAttribute::FStringIDAttribute(const char* name, uint32_t options) : FAttributeValue(options), name(name) {}

FStringIDAttribute::FStringIDAttribute(const FStringIDAttribute& source) : FAttributeValue(source), name(source.name) {}

bool FStringIDAttribute::isEqual(const CmObject& other) const
{
    const FStringIDAttribute* that = asStringID(other);
    return that ? std::strcmp(getName(), that->getName()) == 0 : CmObject::isEqual(other);
}

int32_t FStringIDAttribute::compare(const CmObject& other) const
{
    const FStringIDAttribute* that = asStringID(other);
    // Only the sign matters, as strcmp promises no particular size. getName() turns a missing name
    // into "", so strcmp gets no null.
    return that ? std::strcmp(getName(), that->getName()) : CmObject::compare(other);
}

bool FStringIDAttribute::writeToArchive(FArchive& archive)
{
    if (!name.writeToArchive(archive))
        return false;
    return FAttributeValue::writeToArchive(archive);
}

bool FStringIDAttribute::readFromArchive(FArchive& archive)
{
    if (!name.readFromArchive(archive))
    {
        // Without the name the base read is skipped, so the old content is dropped here to leave
        // an empty value, as other failed reads do.
        makeEmpty();
        return false;
    }
    return FAttributeValue::readFromArchive(archive);
}
