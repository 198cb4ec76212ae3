// The class-tagged archive: objects of any registered class, with class and
// object back-references, until the data or the archive fails.

#include <cstdint>

#include "fuzz/fuzzinput.h"
#include "io/archives/fnewarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    stream->setSwapFlag(int16_t(input.choice));
    FNewArchive archive(stream.get(), false);
    for (int round = 0; round < 8 && archive.getStatus() == 0; ++round)
    {
        CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject("CmObject"));
        if (!object)
            break;
    }
    return 0;
}
