#include "engine/programs/ivstsampler.h"

#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"

void IVstSampler::renamePatch(VstSamplerPatch* patch, const char* name)
{
    if (patch)
        patch->setName(name);
}

void IVstSampler::renameSample(VstSample* zone, const char* name)
{
    if (zone)
        zone->setName(name);
}
