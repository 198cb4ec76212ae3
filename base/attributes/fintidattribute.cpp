/*
 * Adds a numeric key to the attribute value: comparison looks at the id alone, and archiving puts
 * the id before the inherited form.
 */
#include "base/attributes/fintidattribute.h"

#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS(FIntIDAttribute, FAttributeValue)

namespace
{

const FIntIDAttribute* asIntID(const CmObject& object)
{
    return object.isKindOf("FIntIDAttribute") ? static_cast<const FIntIDAttribute*>(&object) : nullptr;
}

}  // namespace

bool FIntIDAttribute::isEqual(const CmObject& other) const
{
    const FIntIDAttribute* that = asIntID(other);
    return that ? that->id == id : CmObject::isEqual(other);
}

int32_t FIntIDAttribute::compare(const CmObject& other) const
{
    const FIntIDAttribute* that = asIntID(other);
    if (!that)
        return CmObject::compare(other);
    if (that->id == id)
        return 0;
    // Compares instead of subtracting, since an unsigned difference would wrap: id 1 against 2
    // gives -1.
    return that->id < id ? 1 : -1;
}

bool FIntIDAttribute::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !stream->writeUInt32(id))
        return false;
    return FAttributeValue::writeToArchive(archive);
}

bool FIntIDAttribute::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    uint32_t storedID = 0;
    if (!stream || !stream->readUInt32(storedID))
    {
        // The base read, which would empty the value itself, is not reached here. The old id
        // stays.
        makeEmpty();
        return false;
    }
    id = storedID;
    return FAttributeValue::readFromArchive(archive);
}
