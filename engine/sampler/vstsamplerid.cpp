/*
 * Both tests compare the passed id with VstSampler's constants and read no member of the object.
 */
#include "engine/sampler/vstsamplerid.h"

#include "engine/sampler/vstsampler.h"

bool VstSamplerID::isOwnPluginID(uint32_t id) const
{
    return id == VstSampler::kPluginId;
}

bool VstSamplerID::isAcceptedOwnerID(uint32_t id) const
{
    return id == VstSampler::kSamplerFamilyId || id == VstSampler::kDrumMachineId;
}
