#pragma once
// FNewArchive: the class-tagged binary object archive. It writes a graph of
// CmObjects to a stream it does not own and reads it back, creating each
// object by its class name through the class registry.
//
// Byte layout (integers through the stream's typed values, in its byte order;
// texts as the 32-bit length counting the terminator, then the bytes):
//   null object               int32 0
//   back-reference            int32 > 0: position of the object's size field
//   object record             class tag, int32 size of the data, the data
//   class tag, first mention  base-class entries (nearest base first, up to
//                             the first base already written), then the
//                             class entry
//   base-class entry          int32 -2, name, int16 version
//   class entry               int32 -1, name, int16 version
//   class tag, later mention  int32 0x80000000 | position of the class's
//                             earlier -1 or -2 entry
// Every position is counted from the stream position at construction. Record
// sizes let a reader skip objects of classes it does not know; every class
// whose data an object holds has its version in the archive before the data.
//
// An archive works in one direction for one pass. A reading archive holds one
// reference to every shared object it read (plus those handed over with
// keepLoadedObject) until it is destroyed, so a back-reference never hands
// out an object that its reader already released. A back-reference to an
// object whose own read has not finished is refused (-98): an object cannot
// come to hold itself, so no reference cycle keeps a read graph alive.

#include <cstdint>

#include "base/containers/dictionaries/cmthashdictionary.h"
#include "base/containers/arrays/cmtorderedarray.h"
#include "base/streams/farchive.h"

// One object read so far that later records may refer to.
struct FLoadedCmObject
{
    uint32_t position = 0;       // relative position of the object's size field
    CmObject* object = nullptr;  // the archive holds one reference to it
    int32_t keepCount = 0;       // references handed over by keepLoadedObject
    bool reading = false;        // its own read has not finished: no back-reference yet

    // Ordered and found by position alone, compared unsigned.
    bool operator<(const FLoadedCmObject& other) const { return position < other.position; }
    bool operator==(const FLoadedCmObject& other) const { return position == other.position; }
};

// One class entry (-1 or -2) read so far.
struct FLoadedFClass
{
    uint32_t position = 0;                      // relative position of the entry's tag
    const FClassRecord* classRecord = nullptr;  // null when the name is not registered
    int16_t version = 0;                        // the stored version; -1 for an unknown class

    bool operator<(const FLoadedFClass& other) const { return position < other.position; }
    bool operator==(const FLoadedFClass& other) const { return position == other.position; }
};

class FNewArchive : public FArchive
{
public:
    static constexpr int32_t kBaseClassTag = -2;
    static constexpr int32_t kClassTag = -1;
    static constexpr uint32_t kClassReference = 0x80000000u;
    static constexpr int32_t kWrittenBuckets = 1000;
    // Objects nested deeper than this inside one another are refused (-98), so
    // crafted data cannot exhaust the stack.
    static constexpr int32_t kMaxNesting = 1000;

    // Positions are counted from the stream's current position. The archive
    // takes no reference to the stream.
    FNewArchive(FStream* stream, bool writing);
    ~FNewArchive() override;

    using FArchive::readObject;
    using FArchive::writeObject;

    // Writes a null object, a back-reference (shared and written before) or
    // an object record. False, with the status set, when the status was not 0,
    // the object refused to write itself (-98) or the stream took less than
    // was written (-99); false on a reading archive.
    bool writeObject(CmObject* object, bool shared) override;
    // The next item: a new object (one reference, the caller's), an earlier
    // object with a reference taken for the caller, or null (a null item, a
    // skipped record of an unknown class, or an error in the status). A
    // back-reference to an object still being read is an error (-98).
    CmObject* readObject(const char* className, bool shared) override;
    // The version stored for the named class (base classes included); 0 when
    // the archive never mentioned it, and on a writing archive.
    int16_t getClassVersion(const char* className) override;
    // Hands one of the caller's references to an object this archive read
    // over to the archive, which gives it back when it is destroyed. False
    // when the archive did not read the object.
    bool keepLoadedObject(CmObject* object) override;
    // A class tag followed by a size of 0.
    bool writeClass(FClassRecord* classRecord) override;
    // Reads a class tag with its size; when it names a class, the version
    // field becomes the stored version. Null when there is none.
    FClassRecord* readClass() override;

    // Writes the tag of classRecord; false when the stream refused a write.
    bool writeClassTag(const FClassRecord* classRecord);
    // Reads a class tag and the size after it. The tag word is left in *tag:
    // 0 for a null object or a skipped record, > 0 for an object
    // back-reference, negative when a class name could not be read.
    const FClassRecord* readClassTag(int32_t* tag, int16_t* version, int32_t* size);

    // Bucket of a pointer key: its address modulo the bucket count (0 when
    // the count is 0).
    static uint32_t hashPointer(const void* key, uint32_t bucketCount);

    int64_t getBase() const { return base; }

private:
    using WrittenDictionary = CmTHashDictionary<const void*, long>;

    // The dictionary's bucket function: hashPointer of the pair's key.
    static uint32_t hashWrittenKey(const WrittenDictionary::Pair* pair, uint32_t bucketCount);

    // Relative position of what was written for key, -1 when nothing was.
    int64_t findWritten(const void* key) const;
    // Enters key unless it is present, so a stored position never changes.
    void enterWritten(const void* key, int64_t position);

    // readClassTag with the choice to follow a reference to a class entry
    // that was not read yet (one level deep).
    const FClassRecord* readTag(int32_t* tag, int16_t* version, int32_t* size, bool follow);
    // Reads one 16-bit version; -98 on a short read.
    bool readVersion(int16_t* version);
    // Reads a record size and checks it against the bytes left: -98 for a
    // negative size, one past the end, or a short read.
    bool readSize(int32_t* size);
    void enterClass(uint32_t position, const FClassRecord* record, int16_t version);
    // The loaded class entry at exactly that position, or null.
    const FLoadedFClass* findClassEntry(uint32_t position) const;
    // Resolves a class reference; null with *tag 0 after skipping a record of
    // an unknown class, null with -98 when it cannot be resolved.
    const FClassRecord* resolveClassReference(uint32_t key, int64_t tagPosition, bool follow, int32_t* tag,
                                              int16_t* version, int32_t* size);
    // Skips *size bytes of an unknown class's record.
    const FClassRecord* skipRecord(int32_t* tag, int32_t size);
    // Removes the entry of an object whose own read failed and gives back the
    // archive's reference to it.
    void dropLoadedObject(uint32_t position, CmObject* object);
    // Marks the entry of an object whose own read succeeded as one that later
    // records may refer to.
    void finishLoadedObject(uint32_t position);
    bool fail(int32_t code);
    // The stream position counted from base.
    int64_t relative();

    int64_t base;
    int32_t nesting = 0;
    CmTOrderedArray<FLoadedCmObject>* loadedObjects = nullptr;
    CmTOrderedArray<FLoadedFClass>* loadedClasses = nullptr;
    // Class records and objects written so far, each with its relative
    // position; keyed by the whole pointer.
    WrittenDictionary* written = nullptr;
};
