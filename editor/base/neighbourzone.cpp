/*
 * Looks up the edit zone's index in the current program, or else in its own folder, and steps one
 * place from there.
 */
#include "editor/base/neighbourzone.h"

#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"

VstSample* findNeighbourZone(VstSampler* sampler, bool next, VstSamplerPatch*& folder)
{
    folder = sampler ? sampler->getCurrentPatch() : nullptr;
    if (!folder)
        return nullptr;
    VstSample* selected = sampler->getSelectedSample();
    int32_t index = selected ? folder->indexOfSample(selected) : -1;
    if (index < 0 && selected && selected->getOwnerPatch())
    {
        folder = selected->getOwnerPatch();
        index = folder->indexOfSample(selected);
    }
    const int32_t count = folder->getSampleCount();
    if (count <= 0)
        return nullptr;
    // Without a zone the index is -1: next gives 0, previous gives -2, which wraps to count - 1.
    index += next ? 1 : -1;
    if (index >= count)
        index = 0;
    else if (index < 0)
        index = count - 1;
    return folder->getSample(index);
}
