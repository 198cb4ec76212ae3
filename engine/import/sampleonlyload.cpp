/*
 * Makes a zone on a sample file and hands it out only once the file has loaded and the patch's
 * table holds it; otherwise the zone goes back to the store.
 */
#include "engine/import/sampleonlyload.h"

#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"

VstSample* loadSampleOnly(VstSamplerPatch* patch, const VstPath& path, const KeyVelocityRangeStore& range,
                          bool takeFileInfo)
{
    IVstSampleStore* store = patch ? patch->getSamplesPool() : nullptr;
    if (!store)
        return nullptr;
    VstSample* zone = store->createSample(nullptr);
    if (!zone)
        return nullptr;
    if (zone->setSampleFileAndRange(&path, range, false, takeFileInfo))
    {
        patch->addSample(zone);
        // The lookup shows whether the table took the zone.
        if (patch->indexOfSample(zone) >= 0)
            return zone;
    }
    store->destroySample(zone);
    return nullptr;
}
