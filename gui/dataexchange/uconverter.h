#pragma once
// UConverter: the process-wide registry that turns objects into other
// objects (object filters) and into and out of streams of a file type (file
// filters), so that data packages, the clipboard and drags can hand a
// receiver the class or the bytes it asks for without either side knowing
// the other.
//
// One registry exists, a static object built at load; every operation works
// on it. Registration order is search order: the first matching filter wins.
// A registrar hands its filter with its one reference to the registry;
// removing a filter hands that reference back. Filters still registered when
// the registry goes are released then. GUI thread only; not locked.

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmobject.h"

class CmIterator;
class FFileType;
class FStream;
class UFileFilter;
class UObjectFilter;

class UConverter : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UConverter, CmObject)
public:
    // Becomes the current registry.
    UConverter();
    ~UConverter() override;
    UConverter(const UConverter&) = delete;
    UConverter& operator=(const UConverter&) = delete;
    // A copy would share the filters without holding them: no copies.
    CmObject* clone() const override { return nullptr; }

    static UConverter* get() { return current; }

    static bool addObjectFilter(UObjectFilter* filter);
    static bool removeObjectFilter(UObjectFilter* filter);
    // The caller deletes the iterator; null without a registry.
    static CmIterator* newObjectFilterIterator();
    static bool addFileFilter(UFileFilter* filter);
    static bool removeFileFilter(UFileFilter* filter);
    static CmIterator* newFileFilterIterator();
    // An object or file filter of exactly this class is registered (start-up
    // hooks register theirs once per process).
    static bool hasFilterOfClass(const char* className);

    // The first object filter whose source class is object's exact class,
    // whose target class is registered and of kind className, and that
    // agrees to convert the object. Not owned; null when none.
    static UObjectFilter* findObjectFilter(CmObject* object, const char* className);
    static bool canConvert(CmObject* object, const char* className);
    // The first non-null product of the filters findObjectFilter would
    // consider, with its one reference for the caller; null when none.
    // "CmObject" takes the first filter from the object's class, whatever
    // it makes.
    static CmObject* convert(CmObject* object, const char* className);

    // With an object: the first file filter that accepts it and, when a type
    // is given, whose file type matches; with only a type: the first whose
    // type matches; with neither: null.
    static UFileFilter* findFileFilter(CmObject* object, const FFileType* fileType);
    // The same by the handled class name (exact byte comparison).
    static UFileFilter* findFileFilterByClass(const char* className, const FFileType* fileType);
    static bool canWrite(CmObject* object);
    static bool canWrite(CmObject* object, const FFileType* fileType);
    static bool canReadOrWrite(bool reading, CmObject* object, const FFileType* fileType);

    // Writes object with the filter for its class and the stream's file
    // type; false without one or when the write fails.
    static bool writeObject(CmObject* object, FStream* stream);
    // A new object of className read from the stream by the filter for that
    // class and the stream's file type (one reference for the caller), or
    // null; a half-read object is destroyed.
    static CmObject* readObject(FStream* stream, const char* className);
    // Copies of the distinct file types in which object can be written, in
    // filter order, in a new owning list the caller deletes; null when none.
    static CmLinkedList* getWritableFileTypes(CmObject* object);

    // Whether a file filter for className (any class when null) and the
    // type can read (reading) or write it.
    static bool canHandleType(bool reading, const char* className, const FFileType* fileType);
    static bool canRead(const FFileType* fileType, const char* className)
    {
        return canHandleType(true, className, fileType);
    }
    static bool canReadType(const FFileType* fileType) { return canHandleType(true, nullptr, fileType); }

private:
    static UConverter* current;

    CmLinkedList objectFilters;
    CmLinkedList fileFilters;
};
