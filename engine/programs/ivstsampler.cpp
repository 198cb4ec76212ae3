/*
 * Plain edits of a patch or zone for a sampler without an editor: they change the object itself,
 * notify nobody and ignore null.
 */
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

bool IVstSampler::setSampleSelected(VstSample* zone, bool selected, bool /*notify*/)
{
    if (!zone)
        return false;
    // The word is compared as a whole, so selecting a zone that is already selected answers false.
    const uint32_t before = zone->zoneFlags;
    if (selected)
        zone->zoneFlags |= VstSampleParameters::kSelected;
    else
        zone->zoneFlags &= ~uint32_t(VstSampleParameters::kSelected);
    return before != zone->zoneFlags;
}
