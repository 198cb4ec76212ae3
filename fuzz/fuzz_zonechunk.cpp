// fuzz-links: orv_engine
// The zone chunk ('VxSm') and the patch chunk ('VxPa') as programs, banks
// and the host's state carry them, read into a program tree of a sampler
// without an engine; what was read is written as region text and back as
// chunks, and the zones are opened (no file), as a program load does.

#include <cstdint>

#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/programs/patchfixtures.h"
#include "engine/zones/vstsample.h"
#include "fuzz/fuzzinput.h"
#include "plugin/streams/vstmemorystream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 4);
    VstMemoryStream stream(const_cast<uint8_t*>(input.data), int64_t(input.size));
    // Stored data is big-endian; the odd choices read it the other way.
    stream.setSwapBytes(input.choice % 2 == 0 ? 1 : 0);
    VstMemoryStream out;
    patchtest::TestSampler sampler;
    if (input.choice < 2)
    {
        VstSample* zone = sampler.pool->createSample(nullptr);
        zone->readChunk(&stream, false);
        // The region text first: writing the chunk gives a path without
        // text an empty one, and a copy sees the zone as it was read.
        char region[4 * VstSample::kRegionLineSize] = {};
        zone->writeRegionXml(region, sizeof region, 1);
        zone->writeChunk(&out);
        char info[VstSample::kInfoTextSize] = {};
        zone->getSampleInfoText(info, true, true);
        zone->release();
        return 0;
    }
    VstSamplerPatch* program = sampler.addProgram("Program");
    program->readChunk(&stream);
    PatchSampleIterator zones(program);
    while (VstSample* zone = zones.next())
    {
        char region[4 * VstSample::kRegionLineSize] = {};
        zone->writeRegionXml(region, sizeof region, 1);
    }
    program->writeChunk(&out);
    return 0;
}
