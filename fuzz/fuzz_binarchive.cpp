// The binary attribute archive: a tree with its object records and
// references, alone or inside a class-tagged archive; either byte order.

#include <cstdint>

#include "base/attributes/fattributes.h"
#include "fuzz/fuzzinput.h"
#include "io/archives/fbinarchive.h"
#include "io/archives/fnewarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 4);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    stream->setSwapFlag(int16_t(input.choice & 1));
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    if (input.choice < 2)
    {
        FBinArchive archive(stream.get(), false, nullptr);
        archive.readTreeAndResolve(tree.get());
    }
    else
    {
        FNewArchive archive(stream.get(), false);
        tree->readFromArchive(archive);
    }
    return 0;
}
