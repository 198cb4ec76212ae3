#pragma once
// UFileFilter: one registered way of reading and writing objects of one class
// as streams of one file type. The converter registry picks a filter by the
// object's class and the stream's file type, points it at the stream
// (setStream) and asks it to read or write; the stream pointer is borrowed
// and only meaningful during that call.

#include "base/filetypes/ffiletype.h"
#include "base/object/cmobject.h"
#include "base/text/fstring.h"

class FPath;
class FStream;

class UFileFilter : public CmObject
{
    CM_DECLARE_CLASS(UFileFilter, CmObject)
public:
    UFileFilter() = default;
    // Copies the file type and the class name; the stream is borrowed.
    UFileFilter(FStream* stream, const char* className, const FFileType& fileType);
    UFileFilter(const UFileFilter& other);

    // Fills object from the stream. Base: false.
    virtual bool read(CmObject* object);
    virtual bool canRead();
    // Writes object to the stream; false when anything could not be
    // written. Base: false.
    virtual bool write(CmObject* object);
    virtual bool canWrite();
    // The object is of the handled class (or a subclass).
    virtual bool accepts(CmObject* object);
    virtual FFileType* getFileType();
    // "" when unset.
    virtual const char* getHandledClass() const;
    virtual void setStream(FStream* newStream);

    // Writes object into a file, asking the user for one (the save selector,
    // titled "Export <type name>") when path is null. True when the whole
    // object was written. The file is saved safely: on failure the user is
    // told "Could not export <name>", no partial file remains and a file that
    // was there before keeps its content. A cancelled selector gives false
    // without an alert.
    bool exportObject(CmObject* object, FPath* path);

protected:
    FStream* getStream() const { return stream; }

private:
    FStream* stream = nullptr;
    FFileType fileType;
    FString className;
};
