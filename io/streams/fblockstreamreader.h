#pragma once
// FBlockStreamReader: a read-only stream that reads its source only in whole
// blocks and serves smaller reads from the block it holds. Reads of at least
// a block go straight into the caller's memory. Seeks that stay inside the
// held block cost no source access.

#include <cstdint>

#include "base/streams/fstream.h"

class CmBuffer;

class FBlockStreamReader : public FStream
{
    CM_DECLARE_CLASS(FBlockStreamReader, FStream)
public:
    // No source and no block memory.
    FBlockStreamReader() = default;
    // Takes a reference on the source and starts at its position; the block
    // is exactly blockSize bytes.
    FBlockStreamReader(FStream* source, int32_t blockSize);
    // Shares the source (with its own reference) at the same position; a
    // block of the same size, empty.
    FBlockStreamReader(const FBlockStreamReader& other);
    ~FBlockStreamReader() override;

    // Flushes the source, forgets the held bytes and continues at the
    // source's position.
    void flush() override;
    void rewind() override { seek(0, 0); }

    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    int64_t read(void* buffer, int64_t count) override;
    // Read-only: writes nothing.
    int64_t write(const void*, int64_t) override { return 0; }
    // Modes 0 and 1; any other answers -1.
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override { return position; }

private:
    int64_t blockSize() const;
    void forgetBlock();

    FStream* source = nullptr;
    CmBuffer* block = nullptr;
    int64_t position = 0;
    // Invariant: block bytes [0, bufferOffset + bufferCount) are the source
    // bytes just before position + bufferCount, so seeks within them are
    // served from the block.
    int32_t bufferOffset = 0;
    int32_t bufferCount = 0;
};
