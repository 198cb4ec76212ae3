#pragma once
// FSimpleArchive: the compact object archive, for data that the same program
// version writes and reads (the browser cache, LAN message bodies, documents).
// No record sizes and no base-class entries: class names and shared objects
// are numbered from 1 by one counter in the order in which they are first
// written, and a later mention is written as that number.
//
// Byte layout (integers through the stream's typed values, in its byte order;
// texts as the 32-bit length counting the terminator, then the bytes):
//   null object               int32 0
//   later mention of an object int32 number > 0
//   object record             class tag, then the object's data
//   class tag, first mention  int32 -1, class name, int16 class version
//   class tag, later mention  int32 0x80000000 | the class's number
// A class takes its number when its -1 entry is written; a shared object
// right after its class tag, before its data.
//
// The reader records whether each number names a class or an object, and a
// mention of the wrong kind is refused (-98), as is a mention of an object
// whose own read has not finished (an object cannot come to hold itself, so
// no reference cycle keeps a read graph alive). It holds one reference to
// every shared object it read until it is destroyed, so a later mention never
// hands out an object that its reader already released.

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"
#include "base/streams/farchive.h"

class CmBTreeDictionary;

// One numbered entry of a reading simple archive.
struct FLoaded
{
    enum Kind : int32_t
    {
        kEmpty = 0,
        kClass = 1,
        kObject = 2
    };

    int32_t version = 0;                        // a class entry's stored version; 0 for objects
    const FClassRecord* classRecord = nullptr;  // a class entry's class; null when unknown
    CmObject* object = nullptr;                 // an object entry's object; null when dropped
    Kind kind = kEmpty;
    bool reading = false;  // an object whose own read has not finished: no mention yet

    bool operator==(const FLoaded& other) const
    {
        return kind == other.kind && classRecord == other.classRecord && object == other.object &&
               version == other.version && reading == other.reading;
    }
};

class FSimpleArchive : public FArchive
{
public:
    static constexpr int32_t kClassTag = -1;
    static constexpr uint32_t kClassReference = 0x80000000u;
    // Objects nested deeper than this inside one another are refused (-98), so
    // crafted data cannot exhaust the stack.
    static constexpr int32_t kMaxNesting = 1000;

    // The archive takes no reference to the stream.
    FSimpleArchive(FStream* stream, bool writing);
    ~FSimpleArchive() override;

    using FArchive::readObject;
    using FArchive::writeObject;

    // Writes a null object, the number of a shared object written before, or
    // an object record. False with the status set when the status was not 0,
    // the object refused to write itself (-98) or the stream took less than
    // was written (-99); false on a reading archive.
    bool writeObject(CmObject* object, bool shared) override;
    // The next item: a new object (one reference, the caller's), an earlier
    // object with a reference taken for the caller, or null (a null item, or
    // an error in the status).
    CmObject* readObject(const char* className, bool shared) override;
    // A class tag.
    bool writeClass(FClassRecord* classRecord) override;
    // Reads a class tag; the version field is left alone. Null when the tag
    // names no class.
    FClassRecord* readClass() override;

    // Writes the tag of classRecord; false when the stream refused a write.
    bool writeClassTag(const FClassRecord* classRecord);
    // Reads a class tag; the tag word is left in *tag, the stored version in
    // *version. A -1 entry is numbered even when its class is unknown.
    const FClassRecord* readClassTag(int32_t* tag, int16_t* version);

    // Gives address the next number.
    void registerPointer(const void* address);
    // The number of an address written before; 0 when none.
    int32_t findNumber(const void* address) const;

private:
    // The entry numbered index, or the empty entry.
    const FLoaded* entryAt(int32_t index) const { return loaded->at(index); }
    // Marks the entry of an object whose own read failed as empty and gives
    // back the archive's reference.
    void dropLoadedObject(int32_t index);
    bool fail(int32_t code);

    CmTArray<FLoaded>* loaded = nullptr;
    // Writing: FPointer of each class record and object written → FIndex of
    // its number; owns keys and values.
    CmBTreeDictionary* written = nullptr;
    int32_t nextNumber = 1;
    int32_t nesting = 0;
};
