#include "engine/programs/ivstsampler.h"

#include "engine/programs/vstsamplerpatch.h"

void IVstSampler::renamePatch(VstSamplerPatch* patch, const char* name)
{
    if (patch)
        patch->setName(name);
}
