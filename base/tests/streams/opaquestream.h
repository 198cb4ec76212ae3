#pragma once
// A stream over a memory stream that, like a socket or a decompressing
// stream, cannot tell how many bytes are left and delivers at most `chunk`
// bytes per read.

#include <algorithm>

#include "base/streams/fmemorystream.h"

class OpaqueStream : public FStream
{
public:
    explicit OpaqueStream(FMemoryStream& source, int64_t chunk = 1 << 30) : source(source), chunk(chunk) {}

    CmObject* clone() const override { return nullptr; }
    void rewind() override { source.rewind(); }
    using FStream::read;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;
    int64_t read(void* buffer, int64_t count) override { return source.read(buffer, std::min(count, chunk)); }
    int64_t write(const void* data, int64_t count) override { return source.write(data, count); }
    int64_t seek(int64_t offset, int32_t mode) override { return source.seek(offset, mode); }
    int64_t tell() override { return source.tell(); }

private:
    FMemoryStream& source;
    int64_t chunk;
};
