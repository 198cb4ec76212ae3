// fuzz-links: orv_instrument
// Giga part files as the multi-part merge reads them: the first part's
// RIFF head gives the total, then the part is copied into the merged file
// and, while bytes are missing, copied again as the following parts (a
// few at most: a head may promise 4 GiB).

#include <cstdint>
#include <string>

#include "browser/contentnodes/gigamerge.h"
#include "fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string part = fuzzinput::scratchFolder() + "/set_H1.gi!";
    if (!fuzzinput::writeFile(part, data, size))
        return 0;
    GigaMerger merger;
    if (merger.openFirstPart(part.c_str()) <= 0)
        return 0;
    merger.setTargetFolder(fuzzinput::scratchFolder().c_str());
    if (!merger.openOutput())
        return 0;
    for (int32_t parts = 0; parts < 4; ++parts)
    {
        while (merger.copyBlock())
        {
        }
        if (merger.hasWriteFailed() || merger.finishPart() == 0 || !merger.openNextPart(part.c_str()))
            break;
    }
    merger.close();
    return 0;
}
