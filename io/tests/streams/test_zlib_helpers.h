#pragma once
// Shared material of the zlib engine and compression stream tests: the data
// the fixtures in data/ were made from (see data/make_zlib_fixtures.py),
// fixture loading and a target that refuses writes.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zlib.h>

#include "base/streams/fmemorystream.h"

namespace zlibtest
{

using Bytes = std::vector<uint8_t>;

// (i * 7 + 3) & 0xFF for i in 0 ... 99.
inline Bytes pattern100()
{
    Bytes bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + 3) & 0xFF);
    return bytes;
}

// 140000 bytes that barely pack: packed, they span several 65536-byte blocks.
inline Bytes noise(size_t count = 140000)
{
    Bytes bytes(count);
    uint32_t x = 1;
    for (uint8_t& byte : bytes)
    {
        x = (x * 1103515245u + 12345u) & 0x7FFFFFFFu;
        byte = static_cast<uint8_t>((x >> 16) & 0xFF);
    }
    return bytes;
}

inline Bytes loadFixture(const std::string& name)
{
    std::ifstream file(std::string(ORV_SOURCE_DIR) + "/io/tests/data/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An owning memory stream holding bytes, at position 0.
inline FMemoryStream* streamOf(const Bytes& bytes)
{
    auto* stream = new FMemoryStream;
    if (!bytes.empty())
        stream->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->rewind();
    return stream;
}

inline Bytes contentOf(FMemoryStream& stream)
{
    return Bytes(stream.getData(), stream.getData() + stream.getSize());
}

// Unpacks with zlib's own one-shot inflater; empty on failure.
inline bool inflateWithZlib(const Bytes& packed, size_t expectedSize, Bytes& out)
{
    out.assign(expectedSize + 1, 0);
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
        return false;
    out.resize(size);
    return true;
}

// Takes writes only until `limit` bytes were written, then takes nothing.
class RefusingStream : public FMemoryStream
{
public:
    explicit RefusingStream(int64_t limit) : limit(limit) {}
    using FMemoryStream::write;
    int64_t write(const void* data, int64_t count) override
    {
        const int64_t room = limit - getSize();
        if (room <= 0)
            return 0;
        return FMemoryStream::write(data, count < room ? count : room);
    }

private:
    int64_t limit;
};

}  // namespace zlibtest
