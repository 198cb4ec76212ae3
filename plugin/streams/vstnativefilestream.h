#pragma once
// VstNativeFileStream: the native file system's handle, on a file of the
// operating system: buffered C standard I/O, or (mode 0x20) an unbuffered
// POSIX descriptor whose pages the system is told not to keep cached.
//
// Open modes: buffered, write alone creates or truncates ("w"), read and
// write opens an existing file ("r+"), read alone "r"; unbuffered, read
// alone is read-only, read and write or write alone create the file when
// missing and never truncate. A mode without the read and the write bit is
// refused. Positions are 64-bit in both forms. Reading alone opens only a
// regular file, and never waits: a FIFO or a device is refused at once.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "plugin/streams/ivstfilestream.h"

class VstFileStream;

class VstNativeFileStream : public IVstFileStream
{
public:
    // A handle on owner's path opened with mode, or null when the file
    // cannot be opened. The owner is not owned.
    static VstNativeFileStream* create(VstFileStream* owner, int32_t mode);

    explicit VstNativeFileStream(VstFileStream* owner) : owner(owner) {}
    VstNativeFileStream(const VstNativeFileStream&) = delete;
    VstNativeFileStream& operator=(const VstNativeFileStream&) = delete;
    // Closes the file.
    ~VstNativeFileStream() override;

    bool open(int32_t mode);
    bool isOpen() const { return descriptor != -1 || file != nullptr; }
    void close();

    // 0 when closed.
    int64_t getSize() override;
    // -1 when closed.
    int64_t tell() override;
    void rewind() override;
    // The new position, -1 on failure or when closed.
    int64_t seek(int64_t offset, int32_t mode) override;
    void flush() override;
    // The count moved (negative on an error); 0 when closed.
    int64_t write(const void* data, int64_t length) override;
    int64_t read(void* buffer, int64_t length) override;
    // Not supported by native files: false.
    bool copyFrom(VstFileStream* source, UProgressHook* progress) override;
    bool copyTo(VstFileStream* destination, UProgressHook* progress) override;

private:
    enum Operation : int32_t
    {
        kNone = -1,
        kReading = 1,
        kWriting = 2,
    };

    // Standard I/O needs a repositioning between reads and writes.
    void switchTo(Operation operation);
    // The read-only open of either form.
    bool openForReading(const char* path, bool unbuffered);

    VstFileStream* owner;
    int32_t descriptor = -1;
    FILE* file = nullptr;
    // The standard I/O buffer of a file opened for reading.
    std::unique_ptr<char[]> readBuffer;
    int32_t lastOperation = kNone;
};
