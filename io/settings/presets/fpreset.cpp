/*
 * Implements a named holder that owns one reference to its content object and keeps it balanced
 * through construction, copying, replacement and destruction. Both readers hand the object they
 * receive to setObject, which takes over that reference and drops the previous content. The
 * attribute form stores the flags as inverted keys, while the archive form stores the flag word
 * unchanged.
 */
#include "io/settings/presets/fpreset.h"

#include "base/attributes/fattributes.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS(FPreset, CmObject)
// The name older archives carry: it creates the current class when read,
// while FPreset keeps writing its own name.
static FClassRecord presetOldNameRecord("PPreset", nullptr, FPreset::classRecord.getCreateFunction(), 0, 0);

FPreset::FPreset() = default;

FPreset::FPreset(CmObject* object, const char* name) : name(name), object(object), flags(kModifiable) {}

FPreset::FPreset(const FPreset& other) : CmObject(other), name(other.name), object(other.object), flags(other.flags)
{
    if (object)
        object->incrementRefCount();
}

FPreset::~FPreset()
{
    if (object)
        object->decrementRefCount();
}

void FPreset::setObject(CmObject* newObject)
{
    if (newObject == object)
    {
        // The caller's reference is not needed: the preset holds one already.
        if (newObject)
            newObject->decrementRefCount();
        return;
    }
    // The new object is in place before the old one is released, so code run by that release finds
    // no stale pointer here.
    CmObject* old = object;
    object = newObject;
    if (old)
        old->decrementRefCount();
}

bool FPreset::rename(const char* newName)
{
    if (!isModifiable())
        return false;
    name = newName;
    flags |= kRenamed;
    return true;
}

int32_t FPreset::compare(const CmObject& other) const
{
    // Ordering by name needs two presets; the class test also guards the cast below.
    if (!other.isKindOf("FPreset"))
        return CmObject::compare(other);
    return name.compareString(static_cast<const FPreset&>(other).name, 0);
}

bool FPreset::writeToAttributes(FAttributes& attributes)
{
    attributes.setString("Name", name, true);
    if (object)
        attributes.setObject("Object", object, 2);
    // Flags 0 write both keys, 1 only "Unrenamed", 2 only "No Modify" and 3 neither.
    if (!isModifiable())
        attributes.setInt32("No Modify", 1);
    if (!isRenamed())
        attributes.setInt32("Unrenamed", 1);
    return true;
}

bool FPreset::readFromAttributes(FAttributes& attributes)
{
    FTypes::String text;
    if (attributes.getString("Name", text))
        name = text;
    else
        name = "";
    setObject(attributes.getObject("Object", "CmObject"));

    int64_t value = 0;
    // Bits are added for absent keys, so a tree with neither key yields 3, modifiable and renamed.
    flags = 0;
    if (!attributes.findInt64("No Modify", &value) || value == 0)
        flags |= kModifiable;
    value = 0;
    if (!attributes.findInt64("Unrenamed", &value) || value == 0)
        flags |= kRenamed;
    return true;
}

bool FPreset::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    return name.writeToArchive(archive) && archive.writeObject(object) && stream->writeUInt32(flags) &&
           archive.getStatus() == 0;
}

bool FPreset::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream || !name.readFromArchive(archive))
        return false;
    // On a failure after this point the new name and object stay, while flags keep their former
    // value.
    setObject(archive.readObject("CmObject"));
    if (archive.getStatus() != 0)
        return false;
    uint32_t stored = 0;
    if (!stream->readUInt32(stored))
        return false;
    flags = stored;
    return archive.getStatus() == 0;
}
