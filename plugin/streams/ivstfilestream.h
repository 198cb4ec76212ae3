#pragma once
// IVstFileStream: the I/O object under a VstFileStream, handed out by the
// plug-in file system: a native file handle for native paths, an archive
// entry handle for archive URLs. The stream closes a handle by deleting it.
//
// Positions and lengths are 64-bit; seek modes are 0 from the start, 1 from
// the current position, 2 from the end.

#include <cstdint>

class UProgressHook;
class VstFileStream;

class IVstFileStream
{
public:
    virtual ~IVstFileStream() = default;

    virtual int64_t getSize() = 0;
    virtual int64_t tell() = 0;
    virtual void rewind() = 0;
    virtual int64_t seek(int64_t offset, int32_t mode) = 0;
    virtual void flush() = 0;
    // The count written or read, negative on an error.
    virtual int64_t write(const void* data, int64_t length) = 0;
    virtual int64_t read(void* buffer, int64_t length) = 0;
    // Copies between the handle's file and another stream where the handle
    // has a way of its own (an archive); false where it has none.
    virtual bool copyFrom(VstFileStream* source, UProgressHook* progress) = 0;
    virtual bool copyTo(VstFileStream* destination, UProgressHook* progress) = 0;
};
