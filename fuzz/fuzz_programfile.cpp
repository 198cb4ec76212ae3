// fuzz-links: orv_engine
// Program (.fxp) and bank (.fxb) files and the host's state chunk, read by
// one sampler with its engine, as a host and the file menus hand them over.

#include <cstdint>
#include <string>

#include "engine/sampler/vstsampler.h"
#include "fuzz/fuzzinput.h"
#include "plugin/streams/vstpath.h"

namespace
{

class FuzzSampler : public VstSampler
{
public:
    FuzzSampler() : VstSampler(nullptr, 1, 0)
    {
        setNumOutputs(2);
        createEngine();
    }
    ~FuzzSampler() override { destroyEngine(); }
    VstSamplerPatch* program(int32_t slot) { return getProgramPatch(slot); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzSampler* sampler = new FuzzSampler;
    const fuzzinput::Selected input = fuzzinput::select(data, size, 5);
    const std::string path = fuzzinput::scratchFolder() + "/state";
    switch (input.choice)
    {
        case 0:
        case 1:
        {
            if (!fuzzinput::writeFile(path, input.data, input.size))
                return 0;
            sampler->loadProgramFile(VstPath(path.c_str()), sampler->program(0), input.choice == 1);
            break;
        }
        case 2:
        {
            if (!fuzzinput::writeFile(path, input.data, input.size))
                return 0;
            sampler->loadBankFile(VstPath(path.c_str()), nullptr);
            break;
        }
        default:
            sampler->setStateChunk(input.data, int32_t(input.size), input.choice == 4);
            break;
    }
    void* state = nullptr;
    sampler->getStateChunk(&state, false);
    return 0;
}
