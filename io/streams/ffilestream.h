#pragma once
// FFileStream: the stream over a native file. It drives either a buffered C
// file (16384-byte buffer) or a raw descriptor, never both; descriptors serve
// large sequential transfers that bypass the C library's buffering.
//
// A buffered file switching between reading and writing is first seeked to
// its own position, as the C library requires, so a read after a write
// returns the bytes that follow the written ones.
//
// Failures are reported by results: -1 from descriptor transfers and from
// failed seeks and tells, short counts from buffered transfers. Buffered
// transfers, flushes and closes also record the system error number of the
// first failure (getErrorCode maps it to a file error code); a buffered
// write to a full disk fails only when its buffer is flushed, so a writer
// that must know checks flush or close. isValid stays true whatever happens.
//
// An attached progress hook follows the position: reads and writes raise it
// by the requested count, seeks from the start or the current position move
// it, rewind sets it to 0. The stream does not own the hook.
//
// One thread at a time per stream.

#include <cstdint>
#include <cstdio>

#include "base/streams/fstream.h"
#include "base/text/ftypesstring.h"

class FPath;

class FFileStream : public FStream
{
    CM_DECLARE_CLASS(FFileStream, FStream)
public:
    // Buffer of a buffered file, in bytes.
    static constexpr int32_t kBufferSize = 16384;

    // An unopened stream. openFlags are kept for the file system that opens
    // the file; the stream itself does not look at them.
    explicit FFileStream(int32_t openFlags = 0);
    // The same flags, path (a reference is taken), hook, file type and swap
    // flag, but unopened: an open file is never shared between two streams.
    FFileStream(const FFileStream& other);
    // Closes the descriptor and the buffered file, releases the path.
    ~FFileStream() override;
    FFileStream& operator=(const FFileStream&) = delete;

    // Opens nativePath (UTF-8) as a buffered C file in mode ("rb", "rb+",
    // "wb" or "wb+") with a full buffer of kBufferSize bytes. Returns 0, or
    // the system error number with the stream left unopened; EBUSY when the
    // stream is open already.
    int32_t openBuffered(const char* nativePath, const char* mode);
    // Opens nativePath as a descriptor with the open(2) flags and permission
    // mode given, close-on-exec. Returns 0, or the system error number with
    // the stream left unopened; EBUSY when the stream is open already.
    int32_t openDescriptor(const char* nativePath, int32_t flags, int32_t permissions);
    // Closes the buffered file and the descriptor; the stream is unopened
    // afterwards. False when closing reported an error (buffered data that
    // could not be written), which is then recorded.
    bool close();

    // ----- stream operations ------------------------------------------------
    void rewind() override;
    // Writes out a buffered file's buffer; a failure is recorded.
    void flush() override;
    void setProgressHook(UProgressHook* hook) override { progressHook = hook; }
    UProgressHook* getProgressHook() const { return progressHook; }

    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    // Counts are taken as their low 32 bits; a negative count transfers
    // nothing.
    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* data, int64_t count) override;
    // Modes 0, 1 and 2; any other mode gives -1 and leaves the position.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override;
    // Size minus position (0 past the end); 0 when unopened.
    int64_t getRemainingBytes() override;

    // The file's size; the position is kept. 0 when unopened.
    int64_t getSize();
    // At the end of the file (descriptor: the position equals the size;
    // buffered: the end-of-file indicator); true when unopened.
    bool isEndOfFile();
    // Cuts or extends the file to length bytes (buffered data is written out
    // first); false on failure or when unopened.
    bool truncate(int64_t length);
    bool isOpen() const { return file != nullptr || fd != -1; }
    FILE* getFile() const { return file; }
    // The raw descriptor, -1 in buffered mode or when unopened.
    int32_t getDescriptor() const { return fd; }
    int32_t getOpenFlags() const { return openFlags; }

    // The file the stream was opened from. The setter does not touch
    // reference counts: the caller hands over a reference it took.
    FPath* getPath() const { return path; }
    void setPath(FPath* newPath) { path = newPath; }

    // ----- error bookkeeping ------------------------------------------------
    // Records number when it is not 0 and no error is recorded yet.
    void setError(int32_t number);
    bool hasError() const { return error != 0; }
    // Forgets the recorded error and clears the buffered file's error state.
    void clearError();
    // raw: the recorded system error number; else its file error code.
    int32_t getErrorCode(bool raw) const;
    // The text for the recorded error number.
    void getErrorText(FTypes::String& result) const;
    // Buffered mode only: prefix and the system's message for the current
    // error number on the standard error output.
    void printError(const char* prefix) const;

private:
    enum Direction : int32_t
    {
        kNone = -1,
        kReading = 1,
        kWriting = 2,
    };

    void moveHook(int64_t position);
    void advanceHook(int64_t count);
    // Before a buffered transfer in direction: seeks to the own position
    // when the last transfer went the other way.
    void turnTo(Direction direction);

    FPath* path = nullptr;
    int32_t openFlags = 0;
    int32_t error = 0;
    FILE* file = nullptr;
    Direction lastOperation = kNone;
    int32_t fd = -1;
    UProgressHook* progressHook = nullptr;
};
