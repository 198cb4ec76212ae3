// fuzz-links: orv_engine
// The import formats a program is built from: region documents (XML, each
// zone then written back by the region writer), text programs, REX slices
// (sliced AIFF-C) and Zero-X grooves, each read from a file into a program
// slot of a sampler without an engine.

#include <cstdint>
#include <string>

#include "engine/import/rexsliceimport.h"
#include "engine/import/textprogram.h"
#include "engine/import/vstsamplerxmlparser.h"
#include "engine/import/zeroxfile.h"
#include "engine/tests/programs/patchfixtures.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "fuzz/fuzzinput.h"
#include "io/paths/fnpath.h"
#include "plugin/streams/vstpath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzinput::Selected input = fuzzinput::select(data, size, 4);
    const std::string path = fuzzinput::scratchFolder() + "/import";
    if (!fuzzinput::writeFile(path, input.data, input.size))
        return 0;
    patchtest::TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Program");
    switch (input.choice)
    {
        case 0:
        {
            importRegionXml(program, path.c_str());
            // Each zone written back as region text, as the clipboard copies
            // it: the writer takes whatever the reader left in a zone.
            char text[16384];
            for (int32_t k = 0; k < program->getSampleCount(); ++k)
                program->getSample(k)->writeRegionXml(text, sizeof text, k + 1);
            break;
        }
        case 1:
        {
            char scratch[kTextProgramScratchSize] = {};
            readTextProgram(scratch, VstPath(path.c_str()), program, &sampler, false, true);
            break;
        }
        case 2:
        {
            KeyVelocityRangeStore range;
            importRexSlices(VstPath(path.c_str()), program, &sampler, range, false);
            break;
        }
        default:
        {
            CmRef<ZeroXFile> groove = CmRef<ZeroXFile>::adopt(new ZeroXFile);
            CmRef<FNPath> file = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(path.c_str(), FPath::kFile)));
            groove->load(file.get());
            break;
        }
    }
    return 0;
}
