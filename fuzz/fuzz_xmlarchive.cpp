// The XML attribute archive: a plain document into a tree, or a document
// with root objects into the two root lists.

#include <cstdint>

#include "base/attributes/fattributes.h"
#include "fuzz/fuzzinput.h"
#include "io/archives/fxmlarchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 2);
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(input.data, input.size);
    FXmlArchive archive(stream.get(), false);
    if (input.choice == 0)
    {
        CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
        archive.readAttributes("Doc", tree.get());
    }
    else
    {
        archive.readRoots("Doc");
    }
    return 0;
}
