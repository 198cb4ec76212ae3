/*
 * Writes and reads a graph of objects in which a repeated class or shared object becomes a small
 * number. The numbers are not stored with the entries: writer and reader both count in stream
 * order, so an entry counted on one side alone shifts all later ones. writeObject writes the class
 * tag, registers the object and lets it write its data, which may call writeObject again;
 * readObject mirrors this, adding to loaded where the writer registers. An object must therefore
 * be read with the same shared flag it was written with.
 */
#include "io/archives/fsimplearchive.h"

#include "base/containers/dictionaries/cmbtreedictionary.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fstream.h"
#include "io/archives/archiveinstance.h"
#include "io/archives/findex.h"
#include "io/archives/fpointer.h"

namespace
{

const FClassRecord* findRegisteredClass(const char* name)
{
    const FClassRegistry* registry = FClassRegistry::getInstance();
    return registry ? registry->findClass(name) : nullptr;
}

}  // namespace

FSimpleArchive::FSimpleArchive(FStream* stream, bool writing) : FArchive(stream, writing)
{
    if (writing)
    {
        written = new CmBTreeDictionary(3);
        // Owned keys and values go with the dictionary, so the destructor only has to delete it.
        written->setOwnership(CmContainer::kOwned);
    }
    else
    {
        loaded = new CmTArray<FLoaded>(4096, 4096);
        loaded->add(FLoaded{});  // numbers start at 1
    }
}

FSimpleArchive::~FSimpleArchive()
{
    delete written;
    if (loaded)
    {
        // Runs from the newest entry down and stops before the empty entry 0. Class entries hold
        // no reference, and dropped objects have a null pointer.
        for (int32_t i = loaded->getCount() - 1; i > 0; i--)
        {
            const FLoaded* entry = loaded->at(i);
            if (entry->kind == FLoaded::kObject && entry->object)
                entry->object->decrementRefCount();
        }
    }
    delete loaded;
}

bool FSimpleArchive::fail(int32_t code)
{
    // Replaces any earlier code. The false result lets callers write a failed step as "step ||
    // fail(code)".
    status = code;
    return false;
}

// ----- writing ---------------------------------------------------------------

void FSimpleArchive::registerPointer(const void* address)
{
    if (!written)
        return;
    FPointer* key = new FPointer(address);
    FIndex* value = new FIndex(nextNumber);
    // The counter advances only when the key was accepted; a gap here would put the reader's count
    // out of step.
    if (written->put(key, value))
    {
        nextNumber++;
        return;
    }
    // Entered before: the number it has stays.
    key->release();
    value->release();
}

int32_t FSimpleArchive::findNumber(const void* address) const
{
    if (!written)
        return 0;
    const FPointer key(address);
    const CmObject* value = written->getValue(&key);
    return value ? static_cast<const FIndex*>(value)->getIndex() : 0;
}

bool FSimpleArchive::writeClassTag(const FClassRecord* classRecord)
{
    if (!written || !classRecord)
        return false;
    const int32_t number = findNumber(classRecord);
    // Number 5 is written as 0x80000005, which is negative as an int32, so the reader can tell it
    // from an object number and masks it back to 5.
    if (number > 0)
        return stream->writeUInt32(kClassReference | static_cast<uint32_t>(number));
    if (!stream->writeInt32(kClassTag) || !stream->writeCString(classRecord->getPersistentName()) ||
        !stream->writeInt16(static_cast<int16_t>(classRecord->getVersion())))
        return false;
    // Numbered once the whole entry is out, so a failed write does not leave a number that the
    // stream does not define.
    registerPointer(classRecord);
    return true;
}

bool FSimpleArchive::writeObject(CmObject* object, bool shared)
{
    if (!writing || !stream)
        return false;
    if (getStatus() != 0)
        return false;
    if (!object)
        return stream->writeInt32(0) || fail(kStreamUnusable);
    if (shared)
    {
        const int32_t number = findNumber(object);
        if (number > 0)
            return stream->writeInt32(number) || fail(kStreamUnusable);
    }
    if (!writeClassTag(object->getClassInfo()))
        return fail(kStreamUnusable);
    // Registered before the data, because nested objects take the numbers after it. The first
    // shared object of a new class gives class 1 and object 2; a second object of that class is
    // written with tag 0x80000001 and becomes 3.
    if (shared)
        registerPointer(object);

    // The count starts at 0, so 1000 levels are accepted and the next one is refused.
    if (nesting >= kMaxNesting)
        return fail(kReadFailed);
    nesting++;
    const bool wrote = object->writeToArchive(*this);
    nesting--;
    // An object that did not write itself leaves bytes that cannot be read
    // in step.
    return wrote || fail(kReadFailed);
}

bool FSimpleArchive::writeClass(FClassRecord* classRecord)
{
    if (!writing || !stream)
        return false;
    return writeClassTag(classRecord) || fail(kStreamUnusable);
}

// ----- reading ---------------------------------------------------------------

const FClassRecord* FSimpleArchive::readClassTag(int32_t* tag, int16_t* version)
{
    *tag = 0;
    *version = 0;
    if (writing || !stream)
        return nullptr;
    if (!stream->readInt32(*tag))
    {
        fail(kReadFailed);
        return nullptr;
    }
    // Zero or an object number: no class here, and not an error, so the status stays as it was and
    // readObject interprets the tag.
    if (*tag >= 0)
        return nullptr;

    if (*tag == kClassTag)
    {
        char* name = stream->readCStringAlloc();
        if (!name)
            return nullptr;  // the tag stays -1: the caller reports it
        const FClassRecord* record = findRegisteredClass(name);
        delete[] name;
        if (!stream->readInt16(*version))
        {
            fail(kReadFailed);
            return nullptr;
        }
        // Added even when record is null, since the writer used up a number for this class.
        FLoaded entry;
        entry.version = *version;
        entry.classRecord = record;
        entry.kind = FLoaded::kClass;
        if (!loaded->add(entry))
        {
            fail(kReadFailed);
            return nullptr;
        }
        return record;
    }

    // Clearing the top bit gives the entry number. A reference to 0 finds the empty entry and
    // returns null with the tag still negative, which readObject turns into an error.
    const FLoaded* entry = entryAt(static_cast<int32_t>(static_cast<uint32_t>(*tag) & ~kClassReference));
    if (entry->kind == FLoaded::kObject)
    {
        // A class tag naming an object: crafted or damaged data.
        fail(kReadFailed);
        return nullptr;
    }
    *version = static_cast<int16_t>(entry->version);
    return entry->classRecord;
}

void FSimpleArchive::dropLoadedObject(int32_t index)
{
    // The entry keeps its number and kind, so later numbers stay in step and
    // a later mention of it is refused.
    FLoaded& entry = const_cast<FLoaded&>(*loaded->at(index));
    if (entry.kind == FLoaded::kObject && entry.object)
    {
        // The entry is cleared before the release, so nothing that runs during the release can
        // find the object through it.
        CmObject* object = entry.object;
        entry.object = nullptr;
        object->decrementRefCount();
    }
}

CmObject* FSimpleArchive::readObject(const char* className, bool shared)
{
    if (writing || !stream)
        return nullptr;

    int32_t tag = 0;
    int16_t classVersion = 0;
    const FClassRecord* record = readClassTag(&tag, &classVersion);
    if (record)
    {
        // The class is checked before an instance is made.
        int32_t refusal = 0;
        // A refusal of 0 has to mean that an instance came, because the object is used below on
        // that condition alone.
        CmRef<CmObject> object = CmRef<CmObject>::adopt(newArchiveInstance(record, className, &refusal));
        int32_t index = 0;
        if (shared)
        {
            // Numbered also when no instance came, so later numbers agree
            // with the writer's.
            FLoaded entry;
            entry.object = object.get();
            entry.kind = FLoaded::kObject;
            entry.reading = true;
            // The count before adding is the new entry's number: with the empty entry and one
            // class loaded it is 2, as on the writing side.
            index = loaded->getCount();
            if (!loaded->add(entry))
            {
                fail(kReadFailed);
                return nullptr;
            }
            // This second reference belongs to the archive; the one in the local CmRef is for the
            // caller.
            if (object)
                object->incrementRefCount();
        }
        // Records carry no size: data the reader cannot take leaves the rest
        // of the stream out of step, so each refusal is an error.
        if (object && nesting >= kMaxNesting)
            refusal = kReadFailed;
        if (refusal == 0)
        {
            // The object sees its own stored class version while it reads. Nested objects change
            // the field in turn, so it is put back after each read.
            const int32_t savedVersion = version;
            version = classVersion;
            nesting++;
            const bool read = object->readFromArchive(*this);
            nesting--;
            version = savedVersion;
            if (read)
            {
                // Looked up again by number, as nested reads may have added entries to the array
                // since.
                if (shared)
                    const_cast<FLoaded&>(*entryAt(index)).reading = false;
                return object.detach();
            }
            refusal = kObjectReadFailed;
        }
        // The archive's reference goes first, then the local one. The status is set last, so this
        // refusal replaces any code that a nested read left.
        if (shared)
            dropLoadedObject(index);
        object.reset();
        fail(refusal);
        return nullptr;
    }

    // A null item ends here without an error.
    if (getStatus() != 0 || tag == 0)
        return nullptr;
    if (tag > 0 && tag < loaded->getCount())
    {
        const FLoaded* entry = entryAt(tag);
        if (entry->kind != FLoaded::kObject || !entry->object || entry->reading)
        {
            fail(kReadFailed);
            return nullptr;
        }
        // Retained before the class check, so on a mismatch the CmRef gives the reference back,
        // and on success it passes to the caller. A null className accepts any class.
        CmRef<CmObject> object = CmRef<CmObject>::retain(entry->object);
        if (className && !object->isKindOf(className))
        {
            fail(kUnknownClass);
            return nullptr;
        }
        return object.detach();
    }
    // Left for an object number not yet given out, such as 7 when loaded holds entries 0 to 6, and
    // for a negative tag that yielded no class.
    fail(kReadFailed);
    return nullptr;
}

FClassRecord* FSimpleArchive::readClass()
{
    int32_t tag = 0;
    int16_t classVersion = 0;
    // Class records are static, never-const objects; the archive interface
    // hands them out unqualified.
    return const_cast<FClassRecord*>(readClassTag(&tag, &classVersion));
}
