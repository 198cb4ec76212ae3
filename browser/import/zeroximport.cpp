/*
 * Cuts a groove's wave file into zones by its markers. The groove and its wave file are found
 * first; then the target is prepared, and a loop over neighbouring markers makes, places and
 * selects one zone at a time. ZeroXSliceKeys supplies the key and velocity range, writing its
 * progress straight into the caller's key counter. An import that stops before that object is made
 * therefore leaves both the counter and the target unchanged.
 */
#include "browser/import/zeroximport.h"

#include <string>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "engine/import/importnaming.h"
#include "engine/import/zeroxfile.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "io/paths/fnpath.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr int32_t kZeroXDefaultBaseKey = 36;
// Markers per further velocity layer.
constexpr int32_t kZeroXLayerMarkers = 129;

// The groove file's name without its extension.
std::string zeroXGrooveTitle(const FPath& path)
{
    std::string name = path.getName() ? path.getName() : "";
    // Cuts at the last dot: "loop.v2.x" becomes "loop.v2", while a name without a dot stays whole.
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    return name;
}

// The slice keys and velocity layers of one import.
class ZeroXSliceKeys
{
public:
    ZeroXSliceKeys(int32_t& counter, int32_t baseKey, int32_t markerCount) : counter(counter)
    {
        counter = baseKey;
        // With 130 markers, 130 / 129 + 1 gives 2 layers, 127 / 2 gives height 63 and the step is
        // 64, so the layers cover velocities 0 to 63 and 64 to 127. With 100 markers there is one
        // layer over 0 to 127.
        const int32_t layers = markerCount / kZeroXLayerMarkers + 1;
        const int32_t height = markerCount > 0 ? 127 / layers : 127;
        layered = layers > 1;
        step = height + 1;
        range = KeyVelocityRangeStore(baseKey, baseKey, 0, height);
    }

    // The current slice's key and velocity range.
    const KeyVelocityRangeStore& current()
    {
        // The counter runs on past 127 and is reduced only here. From base key 36, slice 91 gets
        // key 127 and slice 92 (counter 128) gets key 0.
        range.setKey(counter % 128);
        return range;
    }
    // On to the next key; past key 127 the next layer starts.
    void advance()
    {
        ++counter;
        // Without layers a wrapped key keeps the full velocity range, so nothing is shifted.
        if (layered && counter % 128 == 0)
            range.shiftVelocity(step);
    }

private:
    int32_t& counter;
    KeyVelocityRangeStore range;
    int32_t step = 128;
    bool layered = false;
};

// Empties or keeps the target and names it.
void prepareZeroXTarget(VstSamplerPatch& target, IVstSampler* sampler, const FPath& groovePath, bool add)
{
    // Adding to a program that already has zones leaves its name alone.
    if (add && target.getTotalSampleCount() > 0)
        return;
    if (!add)
        target.removeAll(false);
    importzone::renamePatch(&target, sampler, zeroXGrooveTitle(groovePath).c_str());
}

// One zone playing wave from marker from to marker to, added to target;
// false when it could not be set up (the zone is then gone).
bool addZeroXZone(VstSample& zone, const VstPath& wave, const ZeroXFile::Marker& from, const ZeroXFile::Marker& to,
                  const KeyVelocityRangeStore& range, int32_t index, VstSamplerPatch& target, IVstSampler* sampler)
{
    IVstSampleStore* store = zone.getPool();
    // The zone is in no program yet, so on failure it must be returned to its store here.
    if (!zone.setSampleFileAndRange(&wave, range, false, false))
    {
        store->destroySample(&zone);
        return false;
    }
    zone.openSampleFile(false);
    zone.setSampleStart(from.position);
    zone.setSampleEnd(to.position);
    zone.setRange(range.toKeyVelocityRange());
    // The range spans a single key, so its low key is the slice's own key.
    zone.rootKey = range.lowKey();
    zone.closeSampleFile(false);
    zone.sortIndex = index;
    target.addSample(&zone);
    if (target.indexOfSample(&zone) < 0)
    {
        // A full zone table leaves the zone with us.
        store->destroySample(&zone);
        return false;
    }
    importzone::renameZone(&zone, sampler, from.name.text() ? from.name.text() : "");
    if (sampler)
    {
        sampler->setSampleSelected(&zone, true, true);
        sampler->setSelectedSample(&zone);
    }
    return true;
}

}  // namespace

namespace zeroximport
{

int32_t baseKeyOf(int32_t storedKey)
{
    return storedKey >= 0 && storedKey <= 127 ? storedKey : kZeroXDefaultBaseKey;
}

}  // namespace zeroximport

void importZeroXSlices(int32_t& keyCounter, FPath* groovePath, VstSamplerPatch* target, IVstSampler* sampler,
                       KeyVelocityRangeStore& /*range*/, bool add, const CmTArray<int32_t>* slices)
{
    auto* native = cmCast<FNPath>(groovePath);
    if (!native || !target)
        return;
    // Loading and finding the wave file come before the target is touched: a groove that fails
    // here does not cost the user the zones already there.
    auto groove = CmRef<ZeroXFile>::adopt(new ZeroXFile);
    if (!groove->load(native))
        return;
    auto wavePath = CmRef<FNPath>::adopt(groove->findWaveFile(true));
    if (!wavePath)
        return;
    VstPath wave;
    wave.setFromPathObject(*wavePath);

    prepareZeroXTarget(*target, sampler, *native, add);
    const int32_t markerCount = groove->getMarkerCount();
    ZeroXSliceKeys keys(keyCounter, zeroximport::baseKeyOf(groove->getBaseKey()), markerCount);
    IVstSampleStore* store = target->getSamplesPool();
    // The last marker only ends the last slice, so n markers give n - 1 slices; none or one gives
    // no zone.
    for (int32_t index = 0; index + 1 < markerCount; ++index)
    {
        if (slices && !slices->contains(index))
        {
            // A left-out slice still uses up its key, so the chosen slices land on the same keys
            // as in a full import.
            keys.advance();
            continue;
        }
        const ZeroXFile::Marker* from = groove->getMarker(index);
        const ZeroXFile::Marker* to = groove->getMarker(index + 1);
        VstSample* zone = from && to && store ? store->createSample(nullptr) : nullptr;
        if (!zone)
            break;
        if (addZeroXZone(*zone, wave, *from, *to, keys.current(), index, *target, sampler))
            keys.advance();
    }
    // Also reached when the loop broke off early, so the zones made until then are completed and
    // announced.
    target->openSampleFiles(false, false);
    if (sampler)
        sampler->patchChanged(target, true);
}

void importZeroXSlices(int32_t& keyCounter, const char* groovePath, VstSamplerPatch* target, IVstSampler* sampler,
                       KeyVelocityRangeStore& range, bool add, const CmTArray<int32_t>* slices)
{
    if (!groovePath)
        return;
    // The path object lives for this call only; the reference releases it on return.
    auto path = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(groovePath, FPath::kFile)));
    importZeroXSlices(keyCounter, path.get(), target, sampler, range, add, slices);
}
