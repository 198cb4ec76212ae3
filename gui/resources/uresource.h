#pragma once
// UResource: one piece of data that ships with the program: a classic
// numbered resource of a resource file, or a named file in a bundle's
// resources. It hands the data out as a handle, a path or a read stream.
//
// A named resource of a bundle is the file
// Contents/Resources/<folder part>/<file name> of that bundle; the program's
// own bundle is the "Contents" folder the platform finds for this code
// (folder kind 3). A name with a ".." component is refused, so no resource
// read leaves the Resources folder.
//
// A numbered resource lives in its file's resource map: the file
// Resources/<type>/<id> of the bundle whose map the program opened
// (platformbundle::openResourceMap), <type> the kind's four characters
// ('PICT', 'CURS', 'DATA', 'TEXT') and <id> in decimal. File 0 is the
// program bundle's map, which counts as present exactly when the program's
// own bundle is known.
//
// Every missing piece (no bundle, no such file, a refused name) gives null or
// 0; nothing is reported.

#include <cstdint>

#include "platform/modules/platformbundle.h"

class FNPath;
class FStream;

class UResource
{
public:
    enum Kind : int16_t
    {
        kPicture = 0,  // 'PICT'
        kCursor = 1,   // 'CURS'
        kData = 2,     // 'DATA'
        kText = 3,     // 'TEXT'
    };
    // The id of a named resource.
    static constexpr int32_t kNamed = -1;

    // A numbered resource of resourceFile (0: the program bundle's).
    UResource(int16_t kind, int32_t id, int16_t resourceFile);
    // A named resource: name is the bundle-relative file name ("folder/file";
    // not copied, it must outlive the resource), bundle null for the
    // program's own bundle (not retained).
    UResource(int16_t kind, const char* name, PlatformBundleRef bundle);
    virtual ~UResource() = default;

    static UResource UResourceNamed(int16_t kind, const char* name, PlatformBundleRef bundle)
    {
        return UResource(kind, name, bundle);
    }

    // The loaded data of a numbered resource (its bytes followed by a zero,
    // which the size leaves out; the size is cached), or null: null for a
    // named resource, a kind outside 0..3, no resource file, and any
    // resource not in its file.
    void* load();
    // Gives back what load handed out; nothing for a named resource.
    void release(void* handle);
    // A new native path (the caller releases it) of a named resource that
    // exists in its bundle; null otherwise.
    FNPath* getPath();
    // A stream reading the resource (the caller gives it back through the
    // program-wide file system's closeStream), or null.
    FStream* openStream();
    // The byte size, cached once known; 0 when it cannot be told.
    int32_t getSize();

    int16_t getKind() const { return kind; }
    int32_t getId() const { return id; }
    const char* getName() const { return name; }

private:
    // A resource file or bundle to read from: the own one or the program's.
    bool hasSource() const;

    int16_t kind;
    int32_t id;
    const char* name;
    int16_t resourceFile = 0;            // numbered: 0 for the program bundle's
    PlatformBundleRef bundle = nullptr;  // named: null for the program's own
    int32_t size = 0;
};
