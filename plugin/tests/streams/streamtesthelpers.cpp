/*
 * Writes and reads whole files for the stream tests and records how native streams are used. While
 * a RecordingFileSystem exists it is the active file system, and each native stream it opens is
 * wrapped in a handle. The handle notes the offset of a seek or the length of a read or write,
 * then forwards the call. Handles share one record by reference, so it must outlive them.
 */
#include "plugin/tests/streams/streamtesthelpers.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "plugin/streams/vstnativefilestream.h"

namespace streamtest
{

// The flush makes a late write error show in the answer; a file that could not be opened also
// gives false.
bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file.flush());
}

// A missing file reads as an empty string, just like an empty one.
std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Values repeat every 256 bytes: byte 255 is 0xFF and byte 256 is 0 again.
std::string countingBytes(size_t length)
{
    std::string bytes(length, 0);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = char(i & 0xFF);
    return bytes;
}

namespace
{
class RecordingHandle : public IVstFileStream
{
public:
    RecordingHandle(IVstFileStream* inner, HandleCalls& calls) : inner(inner), calls(calls) {}

    int64_t getSize() override { return inner->getSize(); }
    int64_t tell() override { return inner->tell(); }
    void rewind() override { inner->rewind(); }
    int64_t seek(int64_t offset, int32_t mode) override
    {
        calls.seeks.push_back(offset);
        return inner->seek(offset, mode);
    }
    void flush() override { inner->flush(); }
    int64_t write(const void* data, int64_t length) override
    {
        calls.writes.push_back(length);
        return inner->write(data, length);
    }
    int64_t read(void* buffer, int64_t length) override
    {
        calls.reads.push_back(length);
        return inner->read(buffer, length);
    }
    bool copyFrom(VstFileStream* source, UProgressHook* progress) override { return inner->copyFrom(source, progress); }
    bool copyTo(VstFileStream* destination, UProgressHook* progress) override
    {
        return inner->copyTo(destination, progress);
    }

private:
    std::unique_ptr<IVstFileStream> inner;
    HandleCalls& calls;
};
}  // namespace

RecordingFileSystem::RecordingFileSystem()
{
    setActiveFileSystem(this);
}

RecordingFileSystem::~RecordingFileSystem()
{
    setActiveFileSystem(nullptr);
}

IVstFileStream* RecordingFileSystem::openStream(VstFileStream* owner, int32_t mode)
{
    // The qualified call reaches the base class and avoids calling itself. A failed open stays
    // null.
    IVstFileStream* native = IVstFileSystem::openStream(owner, mode);
    return native ? new RecordingHandle(native, calls) : nullptr;
}

}  // namespace streamtest
