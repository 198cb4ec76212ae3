#pragma once
// What the fuzz targets share: the input as a memory stream, the input split
// into a selector byte and the rest, and a scratch folder for readers that
// only read files. Each target is one libFuzzer program (fuzz_<reader>.cpp);
// a target reads, walks what it read and lets it go, and must never crash,
// hang, leak or read out of bounds, whatever the bytes.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/object/cmref.h"
#include "base/streams/fmemorystream.h"

namespace fuzzinput
{

// An owning memory stream holding the bytes, positioned at the start.
inline CmRef<FMemoryStream> streamOf(const uint8_t* data, size_t size)
{
    CmRef<FMemoryStream> stream = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    if (size > 0)
        stream->write(data, int64_t(size));
    stream->rewind();
    return stream;
}

// The first byte chooses among `choices` ways of reading; the rest is the
// data. An empty input chooses 0 with no data.
struct Selected
{
    unsigned choice = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

inline Selected select(const uint8_t* data, size_t size, unsigned choices)
{
    if (size == 0 || choices == 0)
        return {0, data, 0};
    return {unsigned(data[0]) % choices, data + 1, size - 1};
}

// A scratch folder of this process, made on first use below $TMPDIR (or
// /tmp); it is left behind for the system to clear, as fuzzing ends by
// being killed.
inline const std::string& scratchFolder()
{
    static const std::string folder = []
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orv-fuzz-XXXXXX";
        return std::string(::mkdtemp(pattern.data()) ? pattern : std::string());
    }();
    return folder;
}

// Writes the bytes to a file (replaced); false when that fails.
inline bool writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

}  // namespace fuzzinput
