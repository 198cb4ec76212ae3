// The simple archive (also the form of network message bodies): objects of
// any registered class with numbered back-references.

#include <cstdint>

#include "fuzz/fuzzinput.h"
#include "io/archives/fsimplearchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    stream->setSwapFlag(int16_t(input.choice));
    FSimpleArchive archive(stream.get(), false);
    for (int round = 0; round < 8; ++round)
    {
        CmRef<CmObject> object = CmRef<CmObject>::adopt(archive.readObject("CmObject"));
        if (!object)
            break;
    }
    return 0;
}
