// VstSamplerPatch: the key-zone commands of the editor (selection, mute and
// solo, zone order, key and velocity layout, root keys, crossfades, splits,
// one folder per zone) and the settings applied to many zones at once.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/programs/ivstsampler.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "plugin/util/numericroutines.h"

namespace
{

// Bit 0 of muteWord holds the mute. The helpers below change this bit alone and leave the rest of
// the word as it was.
constexpr uint32_t kMutedBit = 1u;

bool isSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

bool isMuted(const VstSample* zone)
{
    return (zone->muteWord & kMutedBit) != 0;
}

void setMuted(VstSample* zone, bool on)
{
    zone->muteWord = on ? (zone->muteWord | kMutedBit) : (zone->muteWord & ~kMutedBit);
}

// Returns true when the zone's state changed, which callers collect to learn whether anything
// happened. A patch without a sampler gets its flag written directly, and notify has no effect
// there.
bool selectZone(IVstSampler* sampler, VstSample* zone, bool on, bool notify)
{
    if (sampler)
        return sampler->setSampleSelected(zone, on, notify);
    const uint32_t before = zone->zoneFlags;
    zone->zoneFlags = on ? (zone->zoneFlags | VstSampleParameters::kSelected)
                         : (zone->zoneFlags & ~uint32_t(VstSampleParameters::kSelected));
    // Selecting a zone that is already selected leaves the word equal, so the result is false.
    return before != zone->zoneFlags;
}

// One user command on the zone tables: the engine's edit gate held from
// before the undo snapshot of the program (the audio side writes zone
// state while it plays) until the end, then the zone lists rebuilt
// (patchChanged) before the gate opens. Inactive for the children's calls.
class ZoneCommand
{
public:
    // Members are built in declaration order: sampler is set before gate takes it, and the gate is
    // held before the body takes the snapshot. With active false sampler is null, so neither the
    // snapshot nor patchChanged runs, whatever the other flags say.
    ZoneCommand(VstSamplerPatch* patch, bool active, bool snapshot, bool reload)
        : patch(patch), sampler(active ? patch->getSampler() : nullptr), reload(reload), gate(sampler)
    {
        if (sampler && snapshot)
            sampler->takeUndoSnapshot(patch);
    }
    // The gate opens after the body, when gate goes.
    ~ZoneCommand()
    {
        if (sampler)
            sampler->patchChanged(patch, reload);
    }
    // A copy would call patchChanged a second time for the same command.
    ZoneCommand(const ZoneCommand&) = delete;
    ZoneCommand& operator=(const ZoneCommand&) = delete;

private:
    VstSamplerPatch* patch;
    IVstSampler* sampler;
    bool reload;
    // Declared last because it is built from sampler. The destructor body runs before members are
    // destroyed, so patchChanged still happens under the gate.
    ZoneEditGuard gate;
};

// Key of the next zone of a black-key (kind 1) or white-key (kind 2) walk.
int32_t nextMappedKey(int32_t key, int32_t kind)
{
    // Two semitones is the usual step, and the result is corrected where the keyboard has two
    // white neighbours. Black keys from 1 go 3, 6, 8, 10, 13: after 3 the candidate 5 is white, so
    // the step is three. White keys from 4 go to 5, because the candidate 6 is black.
    const int32_t c = key + 2;
    const int32_t step = c % 12;
    if (kind == 1)
        return step == 0 || step == 5 ? key + 3 : c;
    return step == 1 || step == 6 ? key + 1 : c;
}

// Sorts each folder for itself, subfolders first. Names are taken from last to first and their
// zones moved to the front, so the smallest name ends up first. Zones B1, A, B2 with names B, A, B
// become B1, B2, A after the first pass and A, B1, B2 after the second.
void sortByName(VstSamplerPatch* patch)
{
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        sortByName(patch->getChild(k));
    const int32_t n = patch->getSampleCount();
    // The names are copied because the zone table is reordered while the list is being walked.
    std::vector<std::string> names;
    names.reserve(size_t(n));
    for (int32_t k = 0; k < n; ++k)
        names.emplace_back(patch->getSample(k)->name());
    // Byte-wise and case-sensitive, as strcmp orders.
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    // Duplicates must go: each pass moves all zones of one name, so a repeated name would only
    // repeat the work.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (auto name = names.rbegin(); name != names.rend(); ++name)
    {
        // Zones of one name keep their order among themselves.
        std::vector<VstSample*> same;
        // The matches are gathered before anything moves, since moving a zone changes the indices
        // this loop reads.
        for (int32_t k = 0; k < patch->getSampleCount(); ++k)
        {
            if (*name == patch->getSample(k)->name())
                same.push_back(patch->getSample(k));
        }
        // Walked backwards because each move puts its zone ahead of the earlier ones; forwards
        // would reverse the group.
        for (auto zone = same.rbegin(); zone != same.rend(); ++zone)
            patch->moveSampleToFront(*zone);
    }
}

// Gives each selected zone a new subfolder with the zone's name, then does the same in the
// subfolders that were there before.
void foldersPerZone(VstSamplerPatch* patch)
{
    // Counted before any folder is added. The zones stay selected after the move, so going down
    // into the new folders would wrap them again and again.
    const int32_t count = patch->getChildCount();
    // Runs from the end so that removing a zone does not shift those still to be looked at.
    for (int32_t k = patch->getSampleCount() - 1; k >= 0; --k)
    {
        VstSample* zone = patch->getSample(k);
        if (!isSelected(zone))
            continue;
        // The folder is made before the zone leaves its table, so when none can be added the zone
        // stays where it is and the loop ends. Existing subfolders are still processed.
        VstSamplerPatch* folder = patch->addChildFolder();
        if (!folder)
            break;
        folder->setName(zone->name());
        // The zone is in no folder between these two calls, one reason the caller holds the edit
        // gate around the whole walk.
        patch->removeSample(zone, false);
        folder->addSample(zone);
    }
    for (int32_t k = 0; k < count; ++k)
        foldersPerZone(patch->getChild(k));
}

// Every (selected) zone of the subtree, children first.
template<typename Action>
void forEachZone(VstSamplerPatch* patch, bool selectedOnly, Action action)
{
    // The tables are walked by index, so an action may change a zone's settings but must not add,
    // remove or reorder zones or folders.
    for (int32_t k = 0; k < patch->getChildCount(); ++k)
        forEachZone(patch->getChild(k), selectedOnly, action);
    for (int32_t k = 0; k < patch->getSampleCount(); ++k)
    {
        VstSample* zone = patch->getSample(k);
        if (!selectedOnly || isSelected(zone))
            action(zone);
    }
}

}  // namespace

// Writes a key or velocity bound through the zone's parameter interface, which takes a normalized
// value; value is on the 0 to 127 scale.
void VstSamplerPatch::setZoneKey(VstSample* zone, int32_t id, int32_t value)
{
    zone->setParameter(uint32_t(id), rangeToNormalized(value, 0, 127));
}

// --- Selection.

bool VstSamplerPatch::selectAllSamples()
{
    bool changed = false;
    for (int32_t k = 0; k < childCount; ++k)
    {
        // The parent tests for hidden folders, so a hidden subfolder is skipped with all below it.
        // The |= form still makes each call once changed is true; a || would stop selecting at the
        // first change.
        if (!children[k]->isHidden())
            changed |= children[k]->selectAllSamples();
    }
    for (int32_t k = 0; k < sampleCount; ++k)
        changed |= selectZone(sampler, samples[k], true, false);
    return changed;
}

// Sets the zones hit by the rectangle to select and leaves the others as they are, so several
// rectangles can be added up. Hidden subfolders are skipped.
bool VstSamplerPatch::selectSamplesInRect(int32_t lk, int32_t hk, int32_t lv, int32_t hv, bool select)
{
    bool changed = false;
    for (int32_t k = 0; k < childCount; ++k)
    {
        if (!children[k]->isHidden())
            changed |= children[k]->selectSamplesInRect(lk, hk, lv, hv, select);
    }
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        // The upper key hk is exclusive while a zone's highKey is inclusive, hence the + 1. A zone
        // on 60 to 64 is hit with lk 64 and hk 65, but not with lk 50 and hk 60.
        if (std::max(lk, zone->lowKey) < std::min(hk, zone->highKey + 1) &&
            std::min(hv, zone->highVelocity + 1) >= std::max(lv, zone->lowVelocity))
            changed |= selectZone(sampler, zone, select, true);
    }
    return changed;
}

// Unlike selectSamplesInRect this also writes the zones outside, which get the opposite state.
// With select false the zones inside are deselected and those outside become selected.
bool VstSamplerPatch::selectOnlySamplesInRect(int32_t lk, int32_t hk, int32_t lv, int32_t hv, bool select)
{
    bool changed = false;
    for (int32_t k = 0; k < childCount; ++k)
    {
        if (!children[k]->isHidden())
            changed |= children[k]->selectOnlySamplesInRect(lk, hk, lv, hv, select);
    }
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        // Both axes are half-open here: a rectangle that merely meets the edge of a zone, or has
        // no width or height, has nothing inside.
        const bool inside = std::max(lk, zone->lowKey) < std::min(hk, zone->highKey + 1) &&
                            std::max(lv, zone->lowVelocity) < std::min(hv, zone->highVelocity + 1);
        changed |= selectZone(sampler, zone, inside ? select : !select, true);
    }
    return changed;
}

void VstSamplerPatch::invertSampleSelection()
{
    // Hidden subfolders are inverted too, unlike in selectAllSamples.
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->invertSampleSelection();
    for (int32_t k = 0; k < sampleCount; ++k)
        selectZone(sampler, samples[k], !isSelected(samples[k]), false);
}

int32_t VstSamplerPatch::countSelectedSamples() const
{
    // Counts the whole subtree, hidden folders included.
    int32_t count = 0;
    for (int32_t k = 0; k < sampleCount; ++k)
        count += isSelected(samples[k]) ? 1 : 0;
    for (int32_t k = 0; k < childCount; ++k)
        count += children[k]->countSelectedSamples();
    return count;
}

void VstSamplerPatch::selectAll()
{
    selectAllSamples();
    selectAllChildren();
}

// Marks the visible folders below this one, not this one itself. A hidden folder shields its own
// subfolders from the walk.
void VstSamplerPatch::selectAllChildren()
{
    for (int32_t k = 0; k < childCount; ++k)
    {
        if (children[k]->isHidden())
            continue;
        children[k]->setFolderSelected(true);
        children[k]->selectAllChildren();
    }
}

// --- Muting.

void VstSamplerPatch::setSamplesMuted(bool on, bool selectedOnly)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setSamplesMuted(on, false);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (!selectedOnly || isSelected(samples[k]))
            setMuted(samples[k], on);
    }
}

// Looks through the whole subtree and stops at the first muted zone, this folder's own zones
// first.
bool VstSamplerPatch::hasMutedSamples() const
{
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (isMuted(samples[k]))
            return true;
    }
    for (int32_t k = 0; k < childCount; ++k)
    {
        if (children[k]->hasMutedSamples())
            return true;
    }
    return false;
}

// With no mute in the folder, all zones but this one are muted. With any mute present, all are
// unmuted, whichever zone was passed. So for A, B and C a call on B mutes A and C, and the next
// call, on B or on C, clears both. Subfolders are not touched.
void VstSamplerPatch::toggleSolo(VstSample* zone)
{
    if (!zone)
        return;
    // The state is settled before the writing loop, which would otherwise read mutes it had just
    // set.
    bool anyMuted = isMuted(zone);
    for (int32_t k = 0; k < sampleCount && !anyMuted; ++k)
        anyMuted = isMuted(samples[k]);
    for (int32_t k = 0; k < sampleCount; ++k)
        setMuted(samples[k], !anyMuted && samples[k] != zone);
}

// --- Zone order.

void VstSamplerPatch::moveSample(VstSample* zone, int32_t index)
{
    // A zone of another folder is refused; without this check it would be added here while still
    // belonging there.
    if (!zone || indexOfSample(zone) < 0)
        return;
    removeSample(zone, false);
    // Set between removal and insertion: index counts in the table without the zone, and addSample
    // places the zone by its sortIndex.
    zone->sortIndex = index;
    addSample(zone);
}

void VstSamplerPatch::moveSampleToFront(VstSample* zone)
{
    moveSample(zone, 0);
}

void VstSamplerPatch::moveSampleToBack(VstSample* zone)
{
    // The count still includes the zone itself, so after the removal it lies past the last
    // remaining zone.
    moveSample(zone, sampleCount);
}

// Holds the gate for all the moves and rebuilds the zone lists once at the end. No undo snapshot
// is taken.
void VstSamplerPatch::sortSamplesByName()
{
    ZoneCommand command(this, true, false, false);
    sortByName(this);
}

// --- Key and velocity layout.

void VstSamplerPatch::mapChromatic(int32_t startKey, int32_t width, bool takeSnapshot)
{
    ZoneCommand command(this, takeSnapshot, true, false);
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->mapChromatic(startKey, width, false);
    // A width below 1 would give a high key under the low key.
    width = std::max(width, 1);
    int32_t key = startKey;
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (!isSelected(zone))
            continue;
        // The top is opened first so that the new low key does not lie above an old high key in
        // between. With startKey 36 and width 2 the zones get 36 to 37, 38 to 39 and so on.
        setZoneKey(zone, zoneparam::kNoteHigh, 127);
        setZoneKey(zone, zoneparam::kNoteLow, key);
        key += width;
        setZoneKey(zone, zoneparam::kNoteHigh, key - 1);
    }
}

void VstSamplerPatch::mapOnBlackKeys(int32_t startKey, bool takeSnapshot)
{
    mapSingleKeys(startKey, 1, takeSnapshot);
}

void VstSamplerPatch::mapOnWhiteKeys(int32_t startKey, bool takeSnapshot)
{
    mapSingleKeys(startKey, 2, takeSnapshot);
}

// Puts each selected zone on one key, and nextMappedKey picks the next. The first zone takes
// startKey as given, without moving it to a key of the wanted colour. Each folder starts again
// there.
void VstSamplerPatch::mapSingleKeys(int32_t startKey, int32_t kind, bool takeSnapshot)
{
    ZoneCommand command(this, takeSnapshot, true, false);
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->mapSingleKeys(startKey, kind, false);
    int32_t key = startKey;
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (!isSelected(samples[k]))
            continue;
        setZoneKey(samples[k], zoneparam::kNoteHigh, 127);
        setZoneKey(samples[k], zoneparam::kNoteLow, key);
        setZoneKey(samples[k], zoneparam::kNoteHigh, key);
        key = nextMappedKey(key, kind);
    }
}

// Stacks the selected zones of each folder on one key range and shares the 128 velocities among
// them in table order, the first zone lowest.
void VstSamplerPatch::mapVelocity(const int32_t keyRange[2], bool takeSnapshot)
{
    ZoneCommand command(this, takeSnapshot, true, false);
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->mapVelocity(keyRange, false);
    int32_t n = 0;
    for (int32_t k = 0; k < sampleCount; ++k)
        n += isSelected(samples[k]) ? 1 : 0;
    // Above 128 zones some would get empty velocity ranges.
    if (n == 0 || n > 128)
        return;
    int32_t bound = 0;
    int32_t c = 0;
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (!isSelected(zone))
            continue;
        ++c;
        setZoneKey(zone, zoneparam::kNoteHigh, 127);
        setZoneKey(zone, zoneparam::kNoteLow, keyRange[0]);
        setZoneKey(zone, zoneparam::kNoteHigh, keyRange[1]);
        setZoneKey(zone, zoneparam::kVelocityHigh, 127);
        setZoneKey(zone, zoneparam::kVelocityLow, bound);
        // Each bound is computed from c rather than added to the last one, so rounding does not
        // build up. Three zones give bounds 43, 85 and 128, hence the ranges 0 to 42, 43 to 84 and
        // 85 to 127.
        bound = int32_t(128.0f / float(n) * float(c) + 0.5f);
        setZoneKey(zone, zoneparam::kVelocityHigh, bound - 1);
    }
}

// Closes the key gaps between selected zones of one folder by sharing each gap between its two
// neighbours; the outer zones are stretched to the keyboard's ends. Velocity plays no part, and
// unselected zones do not count as neighbours.
void VstSamplerPatch::expandKeyRanges(bool takeSnapshot)
{
    ZoneCommand command(this, takeSnapshot, true, false);
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->expandKeyRanges(false);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* r = samples[k];
        if (!isSelected(r))
            continue;
        VstSample* below = nullptr;
        VstSample* above = nullptr;
        // The old edges are kept for the search and the gap sizes while the zones are being
        // written.
        const int32_t b = r->lowKey;
        const int32_t d = r->highKey;
        for (int32_t j = 0; j < sampleCount; ++j)
        {
            VstSample* s = samples[j];
            if (s == r || !isSelected(s))
                continue;
            // Finds the nearest zone wholly below and the nearest wholly above. A zone that
            // overlaps r is neither.
            if (s->highKey > 0 && s->highKey < b && (!below || s->highKey > below->highKey))
                below = s;
            if (s->lowKey > d && s->lowKey < 127 && (!above || s->lowKey < above->lowKey))
                above = s;
        }
        if (!below)
            setZoneKey(r, zoneparam::kNoteLow, 0);
        else if (b - below->highKey > 1)
        {
            // A zone ending at 50 and r starting at 60 leave a gap of 10: the lower one now ends
            // at 55. The next line reads that new edge and starts r at 56, so the order of the two
            // calls matters. Adjacent zones differ by 1 and are left alone.
            setZoneKey(below, zoneparam::kNoteHigh, below->highKey + (b - below->highKey) / 2);
            setZoneKey(r, zoneparam::kNoteLow, below->highKey + 1);
        }
        if (!above)
            setZoneKey(r, zoneparam::kNoteHigh, 127);
        else if (above->lowKey - d > 1)
        {
            // The same halving upwards: r ending at 62 and a zone starting at 71 become 66 and 67.
            setZoneKey(above, zoneparam::kNoteLow, above->lowKey - (above->lowKey - d) / 2);
            setZoneKey(r, zoneparam::kNoteHigh, above->lowKey - 1);
        }
    }
}

// Tells whether a zone of this folder on the key shares a velocity with the given one, both ranges
// being inclusive. Selection is ignored, so unselected zones block too. scratch must have room for
// kMaxSamples entries.
bool VstSamplerPatch::zoneOnKeyOverlaps(int32_t key, const VstSample* zone, VstSample** scratch)
{
    int32_t count = 0;
    findSamplesAtKey(key, count, scratch, kMaxSamples, false);
    for (int32_t j = 0; j < count; ++j)
    {
        if (scratch[j]->lowVelocity <= zone->highVelocity && scratch[j]->highVelocity >= zone->lowVelocity)
            return true;
    }
    return false;
}

void VstSamplerPatch::fillGapsDown(VstSample* zone)
{
    std::vector<VstSample*> scratch(kMaxSamples);
    // Starts just outside the zone, so the zone does not find itself. A zone from 60 with a
    // neighbour ending at 50 in the same velocities meets it at key 50 and gets low key 51. With
    // nothing in the way it reaches 0.
    for (int32_t k = zone->lowKey - 1; k >= 0; --k)
    {
        if (zoneOnKeyOverlaps(k, zone, scratch.data()))
        {
            setZoneKey(zone, zoneparam::kNoteLow, k + 1);
            return;
        }
    }
    setZoneKey(zone, zoneparam::kNoteLow, 0);
}

void VstSamplerPatch::fillGapsUp(VstSample* zone)
{
    std::vector<VstSample*> scratch(kMaxSamples);
    // Key 127 is not looked at: a zone there does not stop the step.
    for (int32_t k = zone->highKey + 1; k <= 126; ++k)
    {
        if (zoneOnKeyOverlaps(k, zone, scratch.data()))
        {
            setZoneKey(zone, zoneparam::kNoteHigh, k - 1);
            return;
        }
    }
    setZoneKey(zone, zoneparam::kNoteHigh, 127);
}

// Raises the top velocity until just below a zone that starts higher on one of the same keys. For
// a zone on 0 to 40 with others starting at 64 and 90, the new top is 63. Zones starting at or
// below the current top are no obstacle.
void VstSamplerPatch::fillVelocityUp(VstSample* zone)
{
    std::vector<VstSample*> scratch(kMaxSamples);
    int32_t v = 127;
    for (int32_t key = std::max(zone->lowKey, 0); key <= zone->highKey && key <= 127; ++key)
    {
        int32_t count = 0;
        findSamplesAtKey(key, count, scratch.data(), kMaxSamples, false);
        for (int32_t j = 0; j < count; ++j)
        {
            const VstSample* p = scratch[j];
            if (p != zone && p->lowVelocity < v && p->lowVelocity > zone->highVelocity)
                v = p->lowVelocity - 1;
        }
    }
    // The range is written when it grows; this step does not shrink a zone.
    if (zone->highVelocity < v)
        setZoneKey(zone, zoneparam::kVelocityHigh, v);
}

// The mirror of fillVelocityUp: a zone from 80 with others ending at 40 and 60 on its keys is
// taken down to 61.
void VstSamplerPatch::fillVelocityDown(VstSample* zone)
{
    std::vector<VstSample*> scratch(kMaxSamples);
    int32_t v = 0;
    for (int32_t key = std::max(zone->lowKey, 0); key <= zone->highKey && key <= 127; ++key)
    {
        int32_t count = 0;
        findSamplesAtKey(key, count, scratch.data(), kMaxSamples, false);
        for (int32_t j = 0; j < count; ++j)
        {
            const VstSample* p = scratch[j];
            if (p != zone && v < p->highVelocity && p->highVelocity <= zone->lowVelocity - 1)
                v = p->highVelocity + 1;
        }
    }
    if (v < zone->lowVelocity)
        setZoneKey(zone, zoneparam::kVelocityLow, v);
}

// Runs the fill steps chosen by mode on the selected zones, subfolders first. Each step sees the
// ranges the earlier ones left, so modes 2 and 3 can give different layouts from the same zones:
// one widens keys first, the other velocities.
void VstSamplerPatch::fillGaps(int32_t mode, bool takeSnapshot)
{
    ZoneCommand command(this, takeSnapshot, true, false);
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->fillGaps(mode, false);
    using Step = void (VstSamplerPatch::*)(VstSample*);
    const Step up = &VstSamplerPatch::fillGapsUp;
    const Step down = &VstSamplerPatch::fillGapsDown;
    const Step velocityUp = &VstSamplerPatch::fillVelocityUp;
    const Step velocityDown = &VstSamplerPatch::fillVelocityDown;
    std::vector<Step> steps;
    switch (mode)
    {
        case 0:
            steps = {up, down};
            break;
        case 1:
            steps = {velocityUp, velocityDown};
            break;
        case 2:
            steps = {up, velocityUp, down, velocityDown};
            break;
        case 3:
            steps = {velocityUp, up, velocityDown, down};
            break;
        default:
            // An unknown mode changes no zone, but the command's rebuild still runs.
            return;
    }
    // One step goes over all zones before the next begins, so the upward step claims a gap first.
    // Selected zones on 40 to 50 and 60 to 64 become 40 to 59 and 60 to 127; the downward step
    // then finds no gap between them.
    for (Step step : steps)
    {
        for (int32_t k = 0; k < sampleCount; ++k)
        {
            if (isSelected(samples[k]))
                (this->*step)(samples[k]);
        }
    }
}

// --- Root keys and ranges.

void VstSamplerPatch::setRootKeys(int32_t mode, bool notify)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setRootKeys(mode, true);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (!isSelected(zone))
            continue;
        // Puts the root at the low end, the middle or the high end of the zone's keys. The middle
        // rounds down: 60 to 63 gives 61. Other modes leave the root as it is.
        if (mode == 0)
            zone->rootKey = zone->lowKey;
        else if (mode == 1)
            zone->rootKey = zone->lowKey + (zone->highKey - zone->lowKey) / 2;
        else if (mode == 2)
            zone->rootKey = zone->highKey;
    }
    if (notify && sampler)
        sampler->patchChanged(this, false);
}

// Gives all selected zones of the subtree the same root key. Each folder reports its own change,
// subfolders before their parent.
void VstSamplerPatch::setSelectedRootKey(int32_t key)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setSelectedRootKey(key);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (isSelected(samples[k]))
            samples[k]->rootKey = key;
    }
    if (sampler)
        sampler->patchChanged(this, true);
}

// Each selected zone gets the same range, so afterwards they lie on top of each other.
void VstSamplerPatch::setSelectedRanges(const KeyVelocityRange& range, bool takeSnapshot)
{
    ZoneCommand command(this, takeSnapshot, true, false);
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setSelectedRanges(range, false);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (isSelected(samples[k]))
            samples[k]->setRange(range);
    }
}

// --- Crossfades.

void VstSamplerPatch::setVelocityCrossfade(bool on, bool notify)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setVelocityCrossfade(on, false);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (!isSelected(zone))
            continue;
        // The fade spans the zone's whole velocity range. An empty range, 0 to 0, stands for no
        // fade, which is what toggleVelocityCrossfade tests for.
        if (on)
            zone->setVelocityFadeRange(zone->lowVelocity, zone->highVelocity);
        else
            zone->setVelocityFadeRange(0, 0);
    }
    if (notify && sampler)
        sampler->patchChanged(this, true);
}

// Works on the given zone whether or not it is selected. A low fade bound under the high one means
// the fade is on.
void VstSamplerPatch::toggleVelocityCrossfade(VstSample* zone)
{
    if (!zone)
        return;
    if (zone->velocityFadeLow() < zone->velocityFadeHigh())
        zone->setVelocityFadeRange(0, 0);
    else
        zone->setVelocityFadeRange(zone->lowVelocity, zone->highVelocity);
    if (sampler)
        sampler->patchChanged(this, true);
}

// The same as setVelocityCrossfade, along the keys.
void VstSamplerPatch::setPitchCrossfade(bool on, bool notify)
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->setPitchCrossfade(on, false);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (!isSelected(zone))
            continue;
        if (on)
            zone->setKeyFadeRange(zone->lowKey, zone->highKey);
        else
            zone->setKeyFadeRange(0, 0);
    }
    if (notify && sampler)
        sampler->patchChanged(this, true);
}

void VstSamplerPatch::togglePitchCrossfade(VstSample* zone)
{
    if (!zone)
        return;
    if (zone->keyFadeLow() < zone->keyFadeHigh())
        zone->setKeyFadeRange(0, 0);
    else
        zone->setKeyFadeRange(zone->lowKey, zone->highKey);
    if (sampler)
        sampler->patchChanged(this, true);
}

// --- Splitting and folders.

void VstSamplerPatch::splitSamples(int32_t key, int32_t velocity, int32_t mode, bool notify)
{
    ZoneCommand command(this, notify, false, true);
    // A child's call runs under its caller's command; the gate nests.
    ZoneEditGuard gate(notify ? nullptr : sampler);
    for (int32_t k = 0; k < childCount; ++k)
    {
        if (!children[k]->isHidden())
            children[k]->splitSamples(key, velocity, mode, false);
    }
    // Clones go to the front: the zone just split moves up one place and
    // is looked at once more, without effect; the clones are not visited.
    for (int32_t index = 0; index < sampleCount; ++index)
    {
        VstSample* zone = samples[index];
        int32_t lowId = 0;
        int32_t highId = 0;
        int32_t low = 0;
        int32_t high = 0;
        int32_t g = 0;
        if (mode == 0)
        {
            lowId = zoneparam::kNoteLow;
            highId = zoneparam::kNoteHigh;
            low = zone->lowKey;
            high = zone->highKey;
            g = key;
        }
        else if (mode == 2)
        {
            lowId = zoneparam::kVelocityLow;
            highId = zoneparam::kVelocityHigh;
            low = zone->lowVelocity;
            high = zone->highVelocity;
            g = velocity;
        }
        else
            break;
        // Both halves must keep at least one value. With g 60 a zone on 48 to 72 becomes 48 to 59
        // and a clone on 60 to 72, while a zone that starts at 60 is left whole.
        if (!(low < g && g <= high))
            continue;
        VstSample* clone = zone->clone();
        if (!clone)
            continue;
        clone->sortIndex = 0;
        addSample(clone);
        // Looking the clone up shows whether it got into the table. The original is trimmed only
        // after that, so a failure loses no keys.
        if (indexOfSample(clone) < 0)
        {
            // A full table: the zone stays whole.
            clone->getPool()->destroySample(clone);
            continue;
        }
        setZoneKey(zone, highId, g - 1);
        setZoneKey(clone, lowId, g);
    }
}

// Takes no undo snapshot. The new folders appear in the lists after the one rebuild at the end.
void VstSamplerPatch::createFolderPerSample()
{
    ZoneCommand command(this, true, false, true);
    foldersPerZone(this);
}

// --- Queries.

void VstSamplerPatch::getKeyExtent(int32_t& low, int32_t& high) const
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->getKeyExtent(low, high);
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        low = std::min(low, samples[k]->lowKey);
        high = std::max(high, samples[k]->highKey);
    }
}

// One map is handed through the whole subtree and is not cleared here, so the caller prepares it.
void VstSamplerPatch::markKeySwitchKeys(uint8_t map[128]) const
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->markKeySwitchKeys(map);
    for (int32_t k = 0; k < sampleCount; ++k)
        samples[k]->collectKeySwitchKeys(map);
}

void VstSamplerPatch::markKeyboardRangeKeys(uint8_t map[128]) const
{
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->markKeyboardRangeKeys(map);
    for (int32_t k = 0; k < sampleCount; ++k)
        samples[k]->collectKeyboardRangeKeys(map);
}

// Has two uses. Without zones it returns the first hit and sets count to 1. With zones it appends
// hits from count on, so the caller sets count first; null then means all fitted, and a returned
// zone is the first one without room. With max 2 and three hits, count is 2 and the third is
// returned.
VstSample* VstSamplerPatch::findSamplesAtKey(int32_t key, int32_t& count, VstSample** zones, int32_t max, bool deep)
{
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        VstSample* zone = samples[k];
        if (zone->lowKey > key || key > zone->highKey)
            continue;
        if (!zones)
        {
            count = 1;
            return zone;
        }
        if (count >= max)
            return zone;
        zones[count++] = zone;
    }
    if (deep)
    {
        for (int32_t k = 0; k < childCount; ++k)
        {
            // count carries on from folder to folder, and a result ends the search: a hit without
            // a list, or a full list.
            if (VstSample* found = children[k]->findSamplesAtKey(key, count, zones, max, true))
                return found;
        }
    }
    return nullptr;
}

// --- One setting for many zones.

void VstSamplerPatch::setSampleParameterRecursive(int32_t id, float value, bool selectedOnly)
{
    forEachZone(this, selectedOnly, [id, value](VstSample* zone) { zone->setParameter(uint32_t(id), value); });
}

// Written straight to the zone's legato field, without going through setParameter.
void VstSamplerPatch::setTriggerModeRecursive(int32_t mode, bool selectedOnly)
{
    forEachZone(this, selectedOnly, [mode](VstSample* zone) { zone->legato = mode; });
}

void VstSamplerPatch::setVoiceLimitRecursive(int32_t limit, bool selectedOnly)
{
    forEachZone(this, selectedOnly, [limit](VstSample* zone) { zone->voicesPerKey = limit; });
}

void VstSamplerPatch::copyLoopToReleaseLoopRecursive(bool selectedOnly)
{
    forEachZone(this, selectedOnly, [](VstSample* zone) { zone->copyLoopToReleaseLoop(); });
}

void VstSamplerPatch::copyReleaseLoopToLoopRecursive(bool selectedOnly)
{
    forEachZone(this, selectedOnly, [](VstSample* zone) { zone->copyReleaseLoopToLoop(); });
}
