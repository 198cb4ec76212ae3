// VstSampler's importers of text programs and REX loops.

#include "engine/import/rexsliceimport.h"
#include "engine/import/textprogram.h"
#include "engine/sampler/vstsampler.h"

bool VstSampler::loadTextProgram(const VstPath& path, VstSamplerPatch* patch, bool append)
{
    // The zeroed scratch buffer lives on the stack for this one call, so its full size must fit
    // the calling thread's stack.
    char scratch[kTextProgramScratchSize] = {};
    // Zero and negative results both count as failure.
    return readTextProgram(scratch, path, patch, this, append, false) > 0;
}

int32_t VstSampler::importRexFile(const VstPath& path, VstSamplerPatch* patch, KeyVelocityRangeStore& range, bool merge)
{
    return importRexSlices(path, patch, this, range, merge);
}
