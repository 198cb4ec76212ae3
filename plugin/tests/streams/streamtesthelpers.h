#pragma once
// Helpers of the plug-in stream tests: whole files as byte strings, and a
// plug-in file system that records what reaches the files.

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/streams/ivstfilestream.h"
#include "plugin/streams/ivstfilesystem.h"

namespace streamtest
{

// Replaces the file at path with bytes; false when it cannot be written.
bool writeFile(const std::string& path, const std::string& bytes);
// The bytes of the file at path ("" when it cannot be read).
std::string readFile(const std::string& path);
// The bytes 0, 1, ... 255, 0, 1, ... of a file of length bytes.
std::string countingBytes(size_t length);

struct HandleCalls
{
    std::vector<int64_t> reads;   // requested lengths
    std::vector<int64_t> seeks;   // offsets
    std::vector<int64_t> writes;  // lengths
};

// Opens native handles and wraps each in a handle that records the calls the
// stream makes. Active for the life of the object; the native default comes
// back when it goes.
class RecordingFileSystem : public IVstFileSystem
{
public:
    RecordingFileSystem();
    ~RecordingFileSystem() override;

    IVstFileStream* openStream(VstFileStream* owner, int32_t mode) override;

    HandleCalls calls;
};

}  // namespace streamtest
