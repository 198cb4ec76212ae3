/*
 * Saves and restores CmObjects as class-tagged records in a stream, one direction per archive. A
 * record is a class tag, a payload size and the payload, which the object's own writeToArchive or
 * readFromArchive handles. Both directions name earlier classes and objects by their position
 * relative to base, so writer and reader must arrive at the same numbers. Writing looks pointers
 * up in the written dictionary; reading looks positions up in loadedClasses and loadedObjects,
 * which holds a reference on its objects until the archive is destroyed. Failures leave a code in
 * status, and writeObject refuses to start once one is set.
 */
#include "io/archives/fnewarchive.h"

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fstream.h"
#include "io/archives/archiveinstance.h"

namespace
{

// Null for an unregistered name and also when there is no registry; readTag treats both as an
// unknown class and skips the record's payload.
const FClassRecord* findRegisteredClass(const char* name)
{
    const FClassRegistry* registry = FClassRegistry::getInstance();
    return registry ? registry->findClass(name) : nullptr;
}

// The typed arrays answer const views of their elements; the archive owns its
// tables and changes an entry's reference bookkeeping in place.
template<class T>
T& mutableEntry(const T* entry)
{
    return const_cast<T&>(*entry);
}

}  // namespace

// Positions count from where the stream stands now, so an archive may begin in mid-stream: with
// base 100, a tag at 140 is known as 40.
FNewArchive::FNewArchive(FStream* stream, bool writing) : FArchive(stream, writing), base(stream ? stream->tell() : 0)
{
    if (writing)
    {
        written = new WrittenDictionary(kWrittenBuckets);
        written->setHashFunction(&FNewArchive::hashWrittenKey);
    }
    else
    {
        loadedObjects = new CmTOrderedArray<FLoadedCmObject>(4096, 4096);
        loadedClasses = new CmTOrderedArray<FLoadedFClass>(100, 100);
    }
}

// Each loaded object gives back its keepCount references plus the one the table took in
// readObject. The written dictionary has none to give back: it stores bare pointers, so written
// objects must stay alive while the archive writes, or a new object at a reused address would pass
// for an old one.
FNewArchive::~FNewArchive()
{
    delete written;
    if (loadedObjects)
    {
        for (int32_t i = loadedObjects->getCount() - 1; i >= 0; i--)
        {
            const FLoadedCmObject* entry = loadedObjects->at(i);
            for (int32_t k = 0; k < entry->keepCount; k++)
                entry->object->decrementRefCount();
            entry->object->decrementRefCount();
        }
    }
    delete loadedObjects;
    delete loadedClasses;
}

uint32_t FNewArchive::hashPointer(const void* key, uint32_t bucketCount)
{
    if (bucketCount == 0)
        return 0;
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) % bucketCount);
}

uint32_t FNewArchive::hashWrittenKey(const WrittenDictionary::Pair* pair, uint32_t bucketCount)
{
    return hashPointer(pair->key, bucketCount);
}

int64_t FNewArchive::relative()
{
    return stream->tell() - base;
}

// Returns false so that a caller can end a chain with "|| fail(code)"; a later failure replaces
// the earlier code.
bool FNewArchive::fail(int32_t code)
{
    status = code;
    return false;
}

// ----- writing ---------------------------------------------------------------

int64_t FNewArchive::findWritten(const void* key) const
{
    // Missing is -1 and not 0, because 0 is the valid position of a tag at the very start of the
    // archive.
    const WrittenDictionary::Pair* entry = written->find(WrittenDictionary::Pair(key));
    return entry == written->getDefaultValue() ? -1 : entry->value;
}

void FNewArchive::enterWritten(const void* key, int64_t position)
{
    if (findWritten(key) < 0)
        written->add(WrittenDictionary::Pair(key, static_cast<long>(position)));
}

// Writes the full tag at a class's first use and a reference to its position afterwards. Base
// classes go first, nearest one first: for C derived from B derived from A the order is B, A, C. A
// later D derived from B then writes just its own tag, since the loop stops at the first base
// already entered.
bool FNewArchive::writeClassTag(const FClassRecord* classRecord)
{
    if (!written || !classRecord)
        return false;
    const int64_t known = findWritten(classRecord);
    if (known >= 0)
        return stream->writeUInt32(kClassReference | static_cast<uint32_t>(known));

    for (const FClassRecord* b = classRecord->getBase(); b && findWritten(b) < 0; b = b->getBase())
    {
        const int64_t q = relative();
        if (!stream->writeInt32(kBaseClassTag) || !stream->writeCString(b->getPersistentName()) ||
            !stream->writeInt16(static_cast<int16_t>(b->getVersion())))
            return false;
        enterWritten(b, q);
    }
    const int64_t q = relative();
    if (!stream->writeInt32(kClassTag) || !stream->writeCString(classRecord->getPersistentName()) ||
        !stream->writeInt16(static_cast<int16_t>(classRecord->getVersion())))
        return false;
    enterWritten(classRecord, q);
    return true;
}

bool FNewArchive::writeObject(CmObject* object, bool shared)
{
    if (!writing || !stream)
        return false;
    if (getStatus() != 0)
        return false;
    if (!object)
        return stream->writeInt32(0) || fail(kStreamUnusable);

    if (shared)
    {
        // Without shared the object is written in full each time and never entered, so nothing can
        // refer back to it. A known position cannot be 0, the mark of a null object, because a
        // class tag precedes the first size field.
        const int64_t known = findWritten(object);
        if (known >= 0)
            return stream->writeInt32(static_cast<int32_t>(known)) || fail(kStreamUnusable);
    }
    if (!writeClassTag(object->getClassInfo()))
        return fail(kStreamUnusable);

    // p is the size field, left open until the payload's length is known. Its position also
    // identifies the object, and it is entered before the payload is written, so a nested mention
    // of the same object becomes a reference instead of endless recursion.
    const int64_t p = stream->tell();
    if (stream->seek(4, 1) != p + 4)
        return fail(kStreamUnusable);
    if (shared)
        enterWritten(object, p - base);

    if (nesting >= kMaxNesting)
        return fail(kReadFailed);
    nesting++;
    const bool wrote = object->writeToArchive(*this);
    nesting--;
    if (!wrote)
        return fail(kReadFailed);

    // Goes back to fill in the size, then returns to the end for the next record. With p = 100 and
    // e = 124 the size is 20, as the field's own 4 bytes do not count.
    const int64_t e = stream->tell();
    if (stream->seek(p, 0) != p || !stream->writeInt32(static_cast<int32_t>(e - p - 4)) || stream->seek(e, 0) != e)
        return fail(kStreamUnusable);
    return true;
}

bool FNewArchive::writeClass(FClassRecord* classRecord)
{
    if (!writing || !stream)
        return false;
    // The zero size gives a bare class the same layout as an object record with an empty payload,
    // so readTag handles both.
    return (writeClassTag(classRecord) && stream->writeInt32(0)) || fail(kStreamUnusable);
}

// ----- reading ---------------------------------------------------------------

bool FNewArchive::readVersion(int16_t* version)
{
    return stream->readInt16(*version) || fail(kReadFailed);
}

// Refuses a negative size and one larger than what is left, such as 50 with 30 bytes remaining.
// When the stream cannot tell, the size is accepted as read.
bool FNewArchive::readSize(int32_t* size)
{
    if (!stream->readInt32(*size) || *size < 0)
        return fail(kReadFailed);
    const int64_t remaining = stream->getRemainingBytes();
    if (remaining != FStream::kUnknownRemaining && *size > remaining)
        return fail(kReadFailed);
    return true;
}

void FNewArchive::enterClass(uint32_t position, const FClassRecord* record, int16_t version)
{
    // An entry read again through a class reference is not entered twice.
    if (!findClassEntry(position))
        loadedClasses->add(FLoadedFClass{position, record, record ? version : int16_t(-1)});
}

const FLoadedFClass* FNewArchive::findClassEntry(uint32_t position) const
{
    FLoadedFClass probe;
    probe.position = position;
    const FLoadedFClass* entry = loadedClasses->find(probe);
    return entry == loadedClasses->getDefaultValue() ? nullptr : entry;
}

// Passes over the payload of an unknown class and clears the tag, so readObject returns null as
// for a null object, without setting a failure.
const FClassRecord* FNewArchive::skipRecord(int32_t* tag, int32_t size)
{
    stream->seek(size, 1);
    *tag = 0;
    return nullptr;
}

const FClassRecord* FNewArchive::readClassTag(int32_t* tag, int16_t* version, int32_t* size)
{
    *tag = 0;
    *version = 0;
    *size = 0;
    if (writing || !stream)
        return nullptr;
    return readTag(tag, version, size, true);
}

// Returns the class when a record follows, with the stream at its payload. Null with a tag of 0 or
// above means a null object, a skipped record or a back-reference, which readObject tells apart by
// the tag.
const FClassRecord* FNewArchive::readTag(int32_t* tag, int16_t* version, int32_t* size, bool follow)
{
    int64_t q = relative();
    *version = 0;
    *size = 0;
    if (!stream->readInt32(*tag))
    {
        fail(kReadFailed);
        return nullptr;
    }

    // Base class tags carry a name and version but no size. q moves along with them, so each class
    // is entered under the position of its own tag, the number the writer used.
    while (*tag == kBaseClassTag)
    {
        char* name = stream->readCStringAlloc();
        if (!name)
        {
            fail(kUnknownClass);
            return nullptr;
        }
        int16_t baseVersion = 0;
        const FClassRecord* record = findRegisteredClass(name);
        delete[] name;
        if (!readVersion(&baseVersion))
            return nullptr;
        enterClass(static_cast<uint32_t>(q), record, baseVersion);
        q = relative();
        if (!stream->readInt32(*tag))
        {
            fail(kReadFailed);
            return nullptr;
        }
    }

    if (*tag == 0 || *tag > 0)
        return nullptr;

    if (*tag == kClassTag)
    {
        char* name = stream->readCStringAlloc();
        if (!name)
            return nullptr;  // the tag stays -1: the caller reports it
        const FClassRecord* record = findRegisteredClass(name);
        delete[] name;
        if (!readVersion(version) || !readSize(size))
            return nullptr;
        // Unknown classes are entered too, with a null record, so that later references to them
        // are recognised and skipped as well.
        enterClass(static_cast<uint32_t>(q), record, *version);
        if (!record)
            return skipRecord(tag, *size);
        return record;
    }

    if (!readSize(size))
        return nullptr;
    // A class reference holds no name or version, just the position below the marker bit: a class
    // tagged at 40 gives key 40, and its version comes from the table entry.
    const uint32_t key = static_cast<uint32_t>(*tag) & ~kClassReference;
    return resolveClassReference(key, q, follow, tag, version, size);
}

const FClassRecord* FNewArchive::resolveClassReference(uint32_t key, int64_t tagPosition, bool follow, int32_t* tag,
                                                       int16_t* version, int32_t* size)
{
    const FLoadedFClass* entry = findClassEntry(key);
    if (!entry)
    {
        // The entry lies inside a record that was skipped. Only an earlier
        // position is followed, and only from a tag read in order, so a
        // reference to itself, to a later place or to another reference
        // cannot loop.
        if (!follow || key >= tagPosition)
        {
            fail(kReadFailed);
            return nullptr;
        }
        const int64_t resume = stream->tell();
        int32_t innerTag = 0;
        int16_t innerVersion = 0;
        int32_t innerSize = 0;
        if (stream->seek(base + key, 0) != base + key)
        {
            fail(kReadFailed);
            return nullptr;
        }
        // Called for its side effect of entering the class at key; the result is ignored. It may
        // also move the stream past a payload, hence the return to resume.
        readTag(&innerTag, &innerVersion, &innerSize, false);
        if (stream->seek(resume, 0) != resume)
        {
            fail(kReadFailed);
            return nullptr;
        }
        entry = findClassEntry(key);
        if (!entry)
        {
            fail(kReadFailed);
            return nullptr;
        }
    }
    *version = entry->version;
    if (entry->classRecord)
        return entry->classRecord;
    return skipRecord(tag, *size);
}

void FNewArchive::dropLoadedObject(uint32_t position, CmObject* object)
{
    for (int32_t i = loadedObjects->getCount() - 1; i >= 0; i--)
    {
        const FLoadedCmObject* entry = loadedObjects->at(i);
        if (entry->position == position && entry->object == object)
        {
            // The count is taken before removeAt, since entry points into the table. The caller's
            // own reference keeps the object alive through the releases.
            const int32_t references = entry->keepCount + 1;
            loadedObjects->removeAt(i);
            for (int32_t k = 0; k < references; k++)
                object->decrementRefCount();
            return;
        }
    }
}

void FNewArchive::finishLoadedObject(uint32_t position)
{
    FLoadedCmObject probe;
    probe.position = position;
    const FLoadedCmObject* entry = loadedObjects->find(probe);
    if (entry != loadedObjects->getDefaultValue())
        mutableEntry(entry).reading = false;
}

CmObject* FNewArchive::readObject(const char* className, bool shared)
{
    if (writing || !stream)
        return nullptr;

    int32_t tag = 0;
    int16_t classVersion = 0;
    int32_t size = 0;
    const FClassRecord* record = readClassTag(&tag, &classVersion, &size);
    if (record)
    {
        // The class is checked before an instance is made.
        int32_t refusal = 0;
        CmRef<CmObject> object = CmRef<CmObject>::adopt(newArchiveInstance(record, className, &refusal));
        if (!object)
        {
            fail(refusal);
            return nullptr;
        }
        if (nesting >= kMaxNesting)
        {
            fail(kReadFailed);
            return nullptr;
        }

        const int64_t start = stream->tell();
        // Steps back over the 4-byte size field to the number the writer entered: with base 10 and
        // start 70 this is 56.
        const uint32_t position = static_cast<uint32_t>(start - base - 4);
        if (shared)
        {
            // The entry is marked as being read, so a back-reference from inside the object's own
            // payload fails instead of handing out a half-read object.
            if (!loadedObjects->add(FLoadedCmObject{position, object.get(), 0, true}))
            {
                fail(kReadFailed);
                return nullptr;
            }
            object->incrementRefCount();
        }

        // Nested reads overwrite version, so the enclosing object's value is put back afterwards.
        const int32_t savedVersion = version;
        version = classVersion;
        nesting++;
        const bool read = object->readFromArchive(*this);
        nesting--;
        version = savedVersion;

        const int64_t end = start + size;
        if (!read)
        {
            // Drop the entry first, so a later back-reference finds nothing;
            // references that nested objects took keep it alive until they go.
            if (shared)
                dropLoadedObject(position, object.get());
            object.reset();
            fail(kObjectReadFailed);
        }
        else if (shared)
        {
            finishLoadedObject(position);
        }
        // The recorded size decides where the next record starts, whatever the object consumed and
        // even if it failed: with start 60 and size 20, an object that stopped at 76 is moved on
        // to 80.
        if (stream->tell() != end)
            stream->seek(end, 0);
        return object.detach();
    }

    if (getStatus() != 0 || tag == 0)
        return nullptr;
    // A negative tag without a status comes from a class tag whose name could not be read.
    if (tag < 0)
    {
        fail(kReadFailed);
        return nullptr;
    }

    FLoadedCmObject probe;
    probe.position = static_cast<uint32_t>(tag);
    const FLoadedCmObject* entry = loadedObjects->find(probe);
    if (entry == loadedObjects->getDefaultValue() || !entry->object || entry->reading)
    {
        fail(kReadFailed);
        return nullptr;
    }
    // The caller receives a reference of its own, apart from the table's.
    CmRef<CmObject> object = CmRef<CmObject>::retain(entry->object);
    if (className && !object->isKindOf(className))
    {
        fail(kUnknownClass);
        return nullptr;
    }
    return object.detach();
}

// Gives the version stored in the stream, for base classes too since their tags are entered as
// well; 0 if the class has not been met so far.
int16_t FNewArchive::getClassVersion(const char* className)
{
    if (!loadedClasses || !className)
        return 0;
    for (int32_t i = 0; i < loadedClasses->getCount(); i++)
    {
        const FLoadedFClass* entry = loadedClasses->at(i);
        if (entry->classRecord && entry->classRecord->isName(className))
            return entry->version;
    }
    return 0;
}

// Takes no reference itself: it records one the caller hands over, which is released when the
// entry is dropped or the archive destroyed.
bool FNewArchive::keepLoadedObject(CmObject* object)
{
    if (!loadedObjects || !object)
        return false;
    for (int32_t i = loadedObjects->getCount() - 1; i >= 0; i--)
    {
        const FLoadedCmObject* entry = loadedObjects->at(i);
        if (entry->object == object)
        {
            mutableEntry(entry).keepCount++;
            return true;
        }
    }
    return false;
}

FClassRecord* FNewArchive::readClass()
{
    int32_t tag = 0;
    int16_t classVersion = 0;
    int32_t size = 0;
    const FClassRecord* record = readClassTag(&tag, &classVersion, &size);
    if (record)
        version = classVersion;
    // Class records are static, never-const objects; the archive interface
    // hands them out unqualified.
    return const_cast<FClassRecord*>(record);
}
