/*
 * Turns the slices of a loop file into zones that all play stretches of that same file.
 * importRexSlices opens the file and checks for a slice list first, so an early return leaves
 * patch and range as they were. Only then does it empty the patch, if asked, and work out the
 * velocity layers. A zone is created, given its file, frames and range, and added to the patch;
 * one that fails on the way goes back to the store.
 */
#include "engine/import/rexsliceimport.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "engine/import/importnaming.h"
#include "engine/samples/aifffilehandler.h"
#include "engine/samples/audiofile.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr int32_t kDefaultKey = 36;
// From this many slices on, the velocity range is split into layers: one
// more layer for every further 129 slices.
constexpr int32_t kLayerSlices = 129;

}  // namespace

int32_t importRexSlices(const VstPath& path, VstSamplerPatch* patch, IVstSampler* sampler, KeyVelocityRangeStore& range,
                        bool append)
{
    if (!patch)
        return 0;
    auto file = CmRef<AudioFile>::adopt(new AudioFile(path));
    if (!file || !file->open(1))
        return 0;
    auto* reader = dynamic_cast<AIFFFileHandler*>(file->getHandler());
    if (file->getFormat() != AudioFile::kFormatAiffSlices || !reader)
    {
        file->close();
        return 0;
    }
    // A reference into the reader's slice info, so the reader has to live until the loop has
    // ended.
    const std::vector<AudioSlice>& slices = reader->getSliceInfo()->slices;
    const auto count = int32_t(slices.size());

    char fileName[VstPath::kBufferSize] = {};
    path.getFileName(fileName);
    if (char* dot = std::strrchr(fileName, '.'))
        *dot = '\0';
    if (!append)
    {
        patch->removeAll(false);
        importzone::renamePatch(patch, sampler, fileName);
    }

    int32_t lowVelocity = 0;
    int32_t highVelocity = 127;
    int32_t layerStep = 128;
    if (count >= kLayerSlices)
    {
        // 200 slices give 200 / 129 + 1 = 2 layers: the first covers velocities 0..63 and the step
        // to the next is 64.
        const int32_t layers = count / kLayerSlices + 1;
        highVelocity = 127 / layers;
        layerStep = 127 / layers + 1;
    }
    if (range.lowKey() < 0)
        range.setKey(kDefaultKey);
    const int32_t startKey = range.lowKey();
    KeyVelocityRangeStore slice(range.lowKey(), range.highKey(), lowVelocity, highVelocity);

    IVstSampleStore* store = patch->getSamplesPool();
    int32_t imported = 0;
    for (int32_t k = 0; k < count && store; ++k)
    {
        VstSample* zone = store->createSample(nullptr);
        if (!zone)
            break;
        // Counting zones made, not slices, leaves no gap in the keys where a slice fails. From key
        // 36 the 93rd zone gets (36 + 92) % 128 = key 0.
        slice.setKey((startKey + imported) % 128);
        if (!zone->setSampleFileAndRange(&path, slice, false, false))
        {
            store->destroySample(zone);
            continue;
        }
        if (k > 0 && slice.lowKey() == startKey)
            slice.shiftVelocity(layerStep);
        zone->openSampleFile(false);
        zone->setSampleStart(slices[size_t(k)].start);
        // The end is the last frame itself: start 1000 and length 500 give 1499.
        zone->setSampleEnd(double(slices[size_t(k)].start) + slices[size_t(k)].length - 1);
        // Needed although the file call took the range too: the velocity shift comes after that
        // call.
        zone->setRange(slice.toKeyVelocityRange());
        zone->closeSampleFile(false);
        zone->sortIndex = patch->getSampleCount();
        patch->addSample(zone);
        if (patch->indexOfSample(zone) < 0)
        {
            store->destroySample(zone);
            break;
        }
        char name[VstSample::kNameSize] = {};
        std::snprintf(name, sizeof name, "%s %d", fileName, k + 1);
        importzone::renameZone(zone, sampler, name);
        ++imported;
    }
    importzone::renamePatch(patch, sampler, fileName);
    file->close();
    return imported;
}
