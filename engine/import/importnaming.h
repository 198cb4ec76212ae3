#pragma once
// What the importers share: the renames that go through the engine when
// there is one (so that the editor hears of them) and straight to the object
// otherwise. The zone parameters they set are named by the zone parameter
// table (zoneparam).

#include <cstdint>

#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"

namespace importzone
{

inline void renamePatch(VstSamplerPatch* patch, IVstSampler* sampler, const char* name)
{
    if (sampler)
        sampler->renamePatch(patch, name);
    else
        patch->setName(name);
}

inline void renameZone(VstSample* zone, IVstSampler* sampler, const char* name)
{
    if (sampler)
        sampler->renameSample(zone, name);
    else
        zone->setName(name);
}

}  // namespace importzone
