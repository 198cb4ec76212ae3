#pragma once
// FBufferedStream: keeps one block of a source stream in memory so that many
// small transfers do not each reach the source. Without write-back, small
// reads are served from the block and writes live only in the block (the mode
// for reading): a read sees the written bytes and takes the rest of the block
// from the source; with write-back, small writes are gathered in the block and
// the changed part is written back when the block changes or on flush, while
// reads always go to the source. Transfers larger than a block bypass it.
// The block size is the size of the block memory, which may come from a
// buffer pool and then goes back to it.

#include <cstdint>

#include "base/streams/fstream.h"

class CmBuffer;
class CmBufferPool;

class FBufferedStream : public FStream
{
    CM_DECLARE_CLASS(FBufferedStream, FStream)
public:
    // No source and no block memory.
    FBufferedStream() = default;
    // Block memory of at least blockSize bytes: the first large enough
    // pooled block when a pool is given, else exactly blockSize bytes.
    FBufferedStream(FStream* source, int32_t blockSize, bool writeBack, CmBufferPool* pool = nullptr);
    // Shares the source (with its own reference); a block of the same size
    // from the same pool, empty; the same mode and position.
    FBufferedStream(const FBufferedStream& other);
    // Nothing is written back: callers flush first.
    ~FBufferedStream() override;

    // Releases the old source and takes a reference on the new one (null
    // allowed), copies its swap flag and starts at its position with an empty
    // block; data not yet written back is dropped.
    void setSource(FStream* source);
    FStream* getSource() const { return source; }
    bool hasBuffer() const;
    bool isWriteBack() const { return writeBack; }

    void flush() override;
    void rewind() override { seek(0, 0); }
    void setProgressHook(UProgressHook* hook) override { progressHook = hook; }

    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    int64_t read(void* buffer, int64_t count) override;
    int64_t write(const void* data, int64_t count) override;
    // Modes 0 and 1 move; mode 2 moves nothing and returns the position.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position; }

private:
    int64_t blockSize() const;
    int64_t blockStart() const { return blockIndex * blockSize(); }
    // Makes the block valid up to offset: a gap between the valid bytes and
    // offset is read from the source (zeros where the source ends), so a
    // write-back never stores bytes that were not there.
    void fillGapTo(int64_t offset);

    FStream* source = nullptr;
    CmBuffer* block = nullptr;
    int32_t dirtyStart = 0;
    // 64 bits: a block start past 2 GiB must not wrap.
    int64_t blockIndex = 0;
    int64_t position = 0;
    bool writeBack = false;
    bool dirty = false;
    UProgressHook* progressHook = nullptr;
    CmBufferPool* pool = nullptr;
};
