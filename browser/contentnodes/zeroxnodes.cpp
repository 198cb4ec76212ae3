/*
 * Shows a groove file as a list of slices and imports it whole or by chosen slices. The file node
 * parses the groove on demand and keeps it; its slice nodes reach it through their parent, so a
 * slice without such a parent has no sound. A slice builds a zone in the sampler's pool for info
 * and preview and owns it until the node is destroyed. Imports do not use that zone: both
 * importItems methods hand the groove's path to importZeroXSlices, with a slice list or with null
 * for the whole groove.
 */
#include "browser/contentnodes/zeroxnodes.h"

#include <memory>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/contentnodes/programimport.h"
#include "browser/contentnodes/samplepreview.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/import/importoptions.h"
#include "browser/import/zeroximport.h"
#include "engine/import/zeroxfile.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(ZeroXFileNode, FileNode)
CM_DEFINE_CLASS(ZeroXSliceNode, BrowserNode)

// ----- ZeroXFileNode ------------------------------------------------------------

ZeroXFileNode::ZeroXFileNode(BrowserNode* parent, FPath* path) : FileNode(parent, path)
{
    setChildDepth(kNoGrandchildren);
}

// The copy holds its own count on the same parsed groove, so the file is not read a second time.
ZeroXFileNode::ZeroXFileNode(const ZeroXFileNode& other) : FileNode(other), IImportItem(), groove(other.groove) {}

ZeroXFileNode::~ZeroXFileNode() = default;

int32_t ZeroXFileNode::queryInterface(const FUID& iid, void** object)
{
    if (contentnode::answerNodeFace(*this, iid, object, {{&IImportItem::iid, static_cast<IImportItem*>(this)}}))
        return kResultOk;
    return FileNode::queryInterface(iid, object);
}

ZeroXFile* ZeroXFileNode::getZeroXFile()
{
    if (!groove)
    {
        auto* native = cmCast<FNPath>(getPath());
        // The new object is adopted at once, so it is freed when the path is not native or loading
        // fails. It reaches the member after a successful load, which keeps a half-read groove
        // from being cached.
        auto loaded = CmRef<ZeroXFile>::adopt(new ZeroXFile);
        if (native && loaded->load(native))
            groove = loaded;
    }
    return groove.get();
}

void ZeroXFileNode::createChildren(CmContainer& children)
{
    ZeroXFile* file = getZeroXFile();
    if (!file)
        return;
    // A slice needs a marker at both ends: 5 markers give slices 0 to 3, and 0 or 1 marker gives
    // none.
    for (int32_t index = 0; index + 1 < file->getMarkerCount(); ++index)
        contentnode::addChild(children, new ZeroXSliceNode(this, file, index));
}

bool ZeroXFileNode::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    const std::vector<ZeroXFileNode*> grooves = programimport::collect<ZeroXFileNode>(remaining, passedOn);
    VstSamplerPatch* target = options.getTargetProgram();
    for (ZeroXFileNode* node : grooves)
    {
        // Range and key counter start fresh for each groove, so what the import changes in them
        // for one file does not carry over to the next.
        KeyVelocityRangeStore range(options.range);
        int32_t keyCounter = 0;
        importZeroXSlices(keyCounter, node->getPath(), target, options.sampler, range, options.merge, nullptr);
    }
    return true;
}

// ----- ZeroXSliceNode -----------------------------------------------------------

ZeroXSliceNode::ZeroXSliceNode(BrowserNode* parent, ZeroXFile* groove, int32_t index)
    : BrowserNode(parent, nullptr), sliceIndex(index)
{
    setChildDepth(kLeaf);
    // The groove is used here for the name and is not stored. Without a marker the node stays
    // unnamed.
    if (const ZeroXFile::Marker* marker = groove ? groove->getMarker(index) : nullptr)
        setName(marker->name.text());
}

// The zone pointer is left null on purpose: if both nodes held the same zone, each destructor
// would destroy it.
ZeroXSliceNode::ZeroXSliceNode(const ZeroXSliceNode& other)
    : BrowserNode(other), ISampleNode(), IImportItem(), sliceIndex(other.sliceIndex)
{
}

ZeroXSliceNode::~ZeroXSliceNode()
{
    if (VstSample* held = zone)
    {
        // Cleared before the zone is destroyed, so the node no longer points at it while the pool
        // works.
        zone = nullptr;
        if (IVstSampleStore* pool = held->getPool())
            pool->destroySample(held);
    }
}

int32_t ZeroXSliceNode::queryInterface(const FUID& iid, void** object)
{
    if (contentnode::answerNodeFace(*this, iid, object,
                                    {{&ISampleNode::iid, static_cast<ISampleNode*>(this)},
                                     {&IImportItem::iid, static_cast<IImportItem*>(this)}}))
        return kResultOk;
    return BrowserNode::queryInterface(iid, object);
}

UBitmap* ZeroXSliceNode::getIcon()
{
    return contentnode::skinIcon("sampleIcon");
}

// Each requirement is checked before a zone is created, so a failure up to that point leaves
// nothing in the pool and the next call tries again. Once created, the zone is cached and returned
// as it is.
VstSample* ZeroXSliceNode::getZone()
{
    if (zone)
        return zone;
    auto* file = cmCast<ZeroXFileNode>(getParent());
    ZeroXFile* groove = file ? file->getZeroXFile() : nullptr;
    VstSampler* sampler = groove ? contentnode::importSampler(*this) : nullptr;
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool)
        return nullptr;
    // The path found is adopted here and released on return; the zone is given the name made from
    // it below.
    auto wave = CmRef<FNPath>::adopt(groove->findWaveFile(false));
    if (!wave)
        return nullptr;
    zone = pool->createSample(nullptr);
    if (!zone)
        return nullptr;
    // Keys past 127 wrap as in the import.
    const int32_t key = (zeroximport::baseKeyOf(groove->getBaseKey()) + sliceIndex) % 128;
    // A range of one key at full velocity. With base key 36, slice 95 gives 131, which wraps to
    // key 3.
    const KeyVelocityRangeStore range(key, key, 0, 127);
    const VstPathFromFNPath path(*wave);
    if (zone->setSampleFileAndRange(&path, range, false, false))
    {
        zone->openSampleFile(false);
        // Comes before the markers are applied, so that their positions are the ones that remain.
        zone->resetRangeAndLoops();
        // With markers at 0, 1000 and 2500, slice 1 ends at 2500 and starts at 1000. A marker that
        // is absent leaves that boundary as the reset set it.
        if (const ZeroXFile::Marker* end = groove->getMarker(sliceIndex + 1))
            zone->setSampleEnd(end->position);
        if (const ZeroXFile::Marker* start = groove->getMarker(sliceIndex))
            zone->setSampleStart(start->position);
        zone->setRange(range.toKeyVelocityRange());
        zone->rootKey = key;
        zone->closeSampleFile(false);
    }
    return zone;
}

bool ZeroXSliceNode::getSampleInfo(SampleInfo& info)
{
    return fillSampleInfo(info, getZone(), false);
}

bool ZeroXSliceNode::startPreview(VstSampler* sampler, double /*start*/, float volume, bool loop)
{
    VstSample* slice = getZone();
    // The cube makes low settings much quieter: volume 0.5 plays with gain 0.125.
    return slice && sampler && sampler->loadZonePreview(slice, volume * volume * volume, loop);
}

bool ZeroXSliceNode::importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options)
{
    CmTArray<int32_t> slices(0, 10);
    std::unique_ptr<CmIterator> items(remaining.newIterator());
    while (items && !items->isDone())
    {
        CmObject* item = items->next();
        auto* slice = cmCast<ZeroXSliceNode>(item);
        // Slice indices mean something within one groove alone, so slices of another groove are
        // passed on and not mixed into this list.
        if (slice && slice->getParent() == getParent())
            slices.add(slice->getSliceIndex());
        else if (item)
            passedOn.add(item);
    }
    auto* file = cmCast<ZeroXFileNode>(getParent());
    // Tested after the loop, so passedOn is complete even when the result is false.
    if (slices.isEmpty() || !file)
        return false;
    KeyVelocityRangeStore range(options.range);
    int32_t keyCounter = 0;
    // One call with the whole list lets the slices share a single range and key counter.
    importZeroXSlices(keyCounter, file->getPath(), options.getTargetProgram(), options.sampler, range, options.merge,
                      &slices);
    return true;
}
