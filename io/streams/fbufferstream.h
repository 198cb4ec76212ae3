#pragma once
// FBufferStream: a thin stream over a caller's growable byte buffer. The
// position is the buffer's fill position and the end is its allocated size;
// writes append and grow the buffer. The stream neither holds nor releases
// the buffer. Without a buffer nothing is transferred and every position is 0.

#include <cstdint>

#include "base/streams/fstream.h"

class CmBuffer;

class FBufferStream : public FStream
{
    CM_DECLARE_CLASS(FBufferStream, FStream)
public:
    FBufferStream() = default;
    explicit FBufferStream(CmBuffer* buffer) : buffer(buffer) {}
    // The same buffer, file type and swap flag.
    FBufferStream(const FBufferStream& other) = default;

    CmBuffer* getBuffer() const { return buffer; }

    void rewind() override;

    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    // Reads from the fill position; when nothing is left the fill position
    // goes back to 0 and the result is 0.
    int64_t read(void* data, int64_t count) override;
    // Appends at the fill position, growing the buffer.
    int64_t write(const void* data, int64_t count) override;
    // Mode 0 and 1 grow the buffer to the target; mode 2 is size - offset
    // within 0 ... size (the offset is subtracted from the end).
    int64_t seek(int64_t offset, int32_t mode) override;
    int64_t tell() override;

private:
    CmBuffer* buffer = nullptr;
};
