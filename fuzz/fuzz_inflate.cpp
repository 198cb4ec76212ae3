// The inflate side of the compression stream: packed data read back
// through a stream that expects a stated unpacked size, and the whole-stream
// unpacking.

#include <cstdint>
#include <cstring>

#include "fuzz/fuzzinput.h"
#include "io/streams/compression/fcompressionstream.h"
#include "io/streams/compression/pzlibengine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    CmRef<PZlibEngine> engine = CmRef<PZlibEngine>::adopt(new PZlibEngine);
    if (input.choice == 0 && input.size >= 4)
    {
        // The first four bytes state the unpacked size (at most 16 MiB).
        uint32_t stated = 0;
        std::memcpy(&stated, input.data, 4);
        CmRef<FMemoryStream> source = fuzzinput::streamOf(input.data + 4, input.size - 4);
        CmRef<FCompressionStream> reader =
            CmRef<FCompressionStream>::adopt(new FCompressionStream(source.get(), engine.get()));
        if (reader->openForReading(int64_t(stated & 0xFFFFFF)))
        {
            char block[4096];
            while (reader->read(block, sizeof(block)) > 0)
            {
            }
            reader->seek(0, 0);
            reader->read(block, 17);
        }
        return 0;
    }
    CmRef<FMemoryStream> source = fuzzinput::streamOf(input.data, input.size);
    CmRef<FMemoryStream> target = CmRef<FMemoryStream>::adopt(new FMemoryStream);
    decompressStream(source.get(), target.get(), engine.get(), nullptr, 1000);
    return 0;
}
