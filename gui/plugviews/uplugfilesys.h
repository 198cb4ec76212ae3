#pragma once
// UPlugFileSys: the file system through which a component's skin reads its
// resources (bitmaps, includes) from the component itself, through the
// component's IPlugResourceReader. Reading only; every path "exists", a
// missing resource opens as null with size 0.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "io/filesystem/ffilesystem.h"

class IPlugResourceReader;

class UPlugFileSys : public FFileSystem
{
    CM_DECLARE_CLASS(UPlugFileSys, FFileSystem)
public:
    // The largest resource read (bytes): a reader reporting more is refused.
    static constexpr int32_t kMaxResourceSize = 64 * 1024 * 1024;

    // Keeps the reader (may be null) with a reference.
    explicit UPlugFileSys(IPlugResourceReader* reader = nullptr);
    UPlugFileSys(const UPlugFileSys& other) = default;
    UPlugFileSys& operator=(const UPlugFileSys&) = delete;

    // A memory stream over the resource's bytes, or null: without a reader,
    // for flags with any bit other than 1 and 4 (no writing), and for a
    // resource the reader does not have or reports wrongly.
    FStream* openFile(FPath& path, int32_t openFlags, int32_t* error) override;
    // Writing is refused: null.
    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override;
    // Releases a memory stream this file system returned; false for others.
    bool closeStream(FStream* stream) override;
    // Always true: the component decides when the resource is read.
    bool fileExists(FPath& path) override;
    // The size the reader reports, 0 when none.
    int64_t getFileSize(FPath& path) override;
    // A memory stream's size; 0 for other streams.
    int64_t getStreamSize(FStream* stream) override;

    IPlugResourceReader* getReader() const { return reader.get(); }

private:
    CmRef<IPlugResourceReader> reader;
};
