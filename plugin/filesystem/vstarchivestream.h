#pragma once
// VstArchiveStream: the handle the plug-in file system gives a VstFileStream
// for an entry of a mounted content archive. While it lives it counts as an
// open stream of its mount (which cannot be unmounted meanwhile) and holds a
// reference on the mount record.
//
// Closing it (deleting it) closes the entry stream and, when the file system
// unmounts on the last close (flag bit 0), asks it to unmount the token. The
// file system must outlive its streams.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "io/paths/fpath.h"
#include "plugin/streams/ivstfilestream.h"

class ArchiveEntry;
class FStream;
class FVstFileSystem;

class VstArchiveStream : public CmObject, public IVstFileStream
{
    CM_DECLARE_CLASS_COMMON(VstArchiveStream, CmObject)
public:
    // A handle stands for one open entry stream: it is not cloned (null).
    CmObject* clone() const override { return nullptr; }

    // Takes over the caller's entry stream, retains mount and raises its
    // open-stream count.
    VstArchiveStream(FVstFileSystem* fileSystem, VstFileStream* owner, FStream* entryStream, ArchiveEntry* mount,
                     const FPath& pathInside);
    VstArchiveStream(const VstArchiveStream&) = delete;
    VstArchiveStream& operator=(const VstArchiveStream&) = delete;
    ~VstArchiveStream() override;

    // ----- IVstFileStream -------------------------------------------------------------
    // The entry's length, the position kept.
    int64_t getSize() override;
    int64_t tell() override;
    void rewind() override;
    int64_t seek(int64_t offset, int32_t mode) override;
    void flush() override {}
    int64_t write(const void* data, int64_t length) override;
    int64_t read(void* buffer, int64_t length) override;
    // Copies source (opened for reading here) into the owner stream, which
    // is open on this handle; the copy's answer.
    bool copyFrom(VstFileStream* source, UProgressHook* progress) override;
    // A copy out of an archive is not offered: false.
    bool copyTo(VstFileStream*, UProgressHook*) override { return false; }

    const FPath& getPathInside() const { return pathInside; }
    ArchiveEntry* getMount() const { return mount.get(); }

private:
    FVstFileSystem* fileSystem = nullptr;
    VstFileStream* owner = nullptr;
    FPath pathInside;
    FStream* entryStream = nullptr;
    CmRef<ArchiveEntry> mount;
};
