#pragma once
// Shared by the attribute-archive tests: a registered class that stores one
// integer, a stream that stops taking bytes after a limit, and byte helpers.

#include <cstring>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/streams/fmemorystream.h"

namespace archivetest
{

// Registered as "C": writes "n" (and refuses when told to), reads "n".
class C : public CmObject
{
    CM_DECLARE_CLASS(C, CmObject)
public:
    C() = default;
    explicit C(int64_t n) : n(n) {}
    C(const C& other) : CmObject(other), n(other.n), refuse(other.refuse) {}

    bool writeToAttributes(FAttributes& attributes) override
    {
        if (refuse)
            return false;
        attributes.setInt64("n", n);
        return true;
    }
    bool readFromAttributes(FAttributes& attributes) override { return attributes.findInt64("n", &n); }

    int64_t n = 0;
    bool refuse = false;
};

// A memory stream that takes at most `limit` bytes in all: the write that
// crosses the limit is cut short and every later write takes nothing, like a
// disk that fills up.
class FullDiskStream : public FMemoryStream
{
public:
    explicit FullDiskStream(int64_t limit) : limit(limit) {}

    using FMemoryStream::write;
    int64_t write(const void* data, int64_t count) override
    {
        const int64_t room = limit > taken ? limit - taken : 0;
        const int64_t accepted = count < room ? count : room;
        taken += accepted;
        return accepted > 0 ? FMemoryStream::write(data, accepted) : 0;
    }

private:
    int64_t limit;
    int64_t taken = 0;
};

inline std::string contentOf(const FMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.getData()), static_cast<size_t>(stream.getSize()));
}

// A new owning memory stream holding bytes, positioned at 0.
inline FMemoryStream* streamOf(const std::string& bytes)
{
    auto* stream = new FMemoryStream;
    stream->write(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream->rewind();
    return stream;
}

}  // namespace archivetest
