#pragma once
// FArchive: the base of the binary object archives. It holds the stream (not
// reference counted, never outlived), the direction, a sticky status code
// and the version of the class whose data is being read.
//
// Status codes: 0 all is well, -97 an object's own read failed, -98 a read
// failed or a reference could not be resolved, -99 the stream is unusable,
// -100 no class of the stored name.

#include <cstdint>

class CmObject;
class FClassRecord;
class FStream;

class FArchive
{
public:
    static constexpr int32_t kObjectReadFailed = -97;
    static constexpr int32_t kReadFailed = -98;
    static constexpr int32_t kStreamUnusable = -99;
    static constexpr int32_t kUnknownClass = -100;

    FArchive(FStream* stream, bool writing) : stream(stream), writing(writing) {}
    FArchive(const FArchive&) = delete;
    FArchive& operator=(const FArchive&) = delete;
    virtual ~FArchive() = default;

    // The next object, which must be a kind of className, shared form.
    virtual CmObject* readObject(const char* className) { return readObject(className, true); }
    // The object in its shared form (written once, referred to afterwards).
    virtual bool writeObject(CmObject* object) { return writeObject(object, true); }
    virtual bool writeObject(CmObject* object, bool shared) = 0;
    virtual CmObject* readObject(const char* className, bool shared) = 0;
    // The version of the class whose data is being read.
    virtual int32_t getVersion() { return version; }
    // The version stored for a class in this archive; 0 when none.
    virtual int16_t getClassVersion(const char* className);
    // Makes the archive hold one more reference to an object it read.
    virtual bool keepLoadedObject(CmObject* object);
    virtual bool writeClass(FClassRecord* classRecord) = 0;
    virtual FClassRecord* readClass() = 0;

    // The status; an unusable stream turns a clean status into -99, which
    // then stays.
    int32_t getStatus();
    void setStatus(int32_t code) { status = code; }

    FStream* getStream() const { return stream; }
    bool isWriting() const { return writing; }

protected:
    FStream* stream;
    bool writing;
    int32_t status = 0;
    int32_t version = 0;
};
