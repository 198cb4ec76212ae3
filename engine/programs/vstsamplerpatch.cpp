/*
 * Builds, searches, edits and tears down one node of the program tree: its zone and child tables,
 * its links to parent and root, and the voice groups, quick controls and racks attached to it.
 * Both tables stay packed from index 0 to their count, and the searches and loops rely on that.
 * Work on a subtree recurses through the child table, while getProgram climbs the parent links to
 * find the node that holds shared settings. Changes to the child table end with
 * rebindQuickControls, except in replaceChild. Code that frees zones first has the sampler reset
 * its key table, except in removeSample.
 */
#include "engine/programs/vstsamplerpatch.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "effects/racks/vseffectslots.h"
#include "engine/programs/alternate.h"
#include "engine/programs/ivstsampler.h"
#include "engine/programs/pitchpattern.h"
#include "engine/programs/vsuserparamset.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/ivstsamplestore.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"

namespace
{
// Construction values of the key-zone view and the wave/loop editor.
constexpr ViewState kKeyZoneViewStart{0.25, 1.0, 0.5, 1.0};
constexpr ViewState kWaveViewStart{0.0, 0.75, 0.005, 0.75};

// Removes entry at of a table of count entries: the following ones move
// down and the freed last entry is cleared.
template<typename T>
void closeGap(T** table, int32_t& count, int32_t at)
{
    // With count 4 and at 1, entries 2 and 3 move to 1 and 2, entry 3 becomes null and count ends
    // at 3. There is no range check: at must lie in 0..count - 1, so count must be at least 1.
    for (int32_t k = at; k + 1 < count; ++k)
        table[k] = table[k + 1];
    table[--count] = nullptr;
}

bool isSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}
}  // namespace

VstSamplerPatch::VstSamplerPatch(IVstSampler* owner, VstSamplerPatch* parentPatch, const char* text)
    : parent(parentPatch), sampler(owner)
{
    // The root patch itself has a null root. Children built under it therefore also start with
    // null, and replaceChild gives a program its link when it enters a slot.
    root = parent ? parent->getRoot() : nullptr;
    // The sampler's store comes first, then the parent's. With neither, the store stays null and
    // destroyZone falls back to releasing the zone.
    samplesPool = sampler ? sampler->getSampleStore() : parent ? parent->getSamplesPool() : nullptr;
    for (auto& group : voiceGroups)
    {
        // A failed allocation leaves this entry null, which is why code that walks voiceGroups
        // tests each one.
        group.reset(new (std::nothrow)
                        VoiceGroup(sampler ? sampler->getVoiceGroupNodePool() : nullptr, kDefaultGroupVoices));
        if (group)
            group->stealMode = VoiceGroup::kLowestAmplitude;
    }
    // The default name goes in first because setName returns at once for null text and would leave
    // the name empty.
    std::strcpy(name, "Default");
    setName(text);
    resetViewStates();
    if (VsUserParamSet* set = getUserParamSet(true))
        set->resetToDefaults();
}

VstSamplerPatch::~VstSamplerPatch()
{
    // The set goes first and its pointer is cleared, because removeAll reaches
    // rebindQuickControls, which would otherwise resolve patches in a tree that is being taken
    // down.
    delete userParamSet;
    userParamSet = nullptr;
    removeAll(false);
    // The groups are released after the zones and folders have gone but before the unique_ptr
    // members destroy them.
    for (auto& group : voiceGroups)
        if (group)
            group->releaseAll();
}

void VstSamplerPatch::resetViewStates()
{
    // Two of the eight view states are reset; the others keep their values, also when clear calls
    // this.
    viewStates[kKeyZoneView] = kKeyZoneViewStart;
    viewStates[kWaveView] = kWaveViewStart;
}

void VstSamplerPatch::destroyZone(VstSample* zone)
{
    if (samplesPool)
        samplesPool->destroySample(zone);
    else
        zone->release();
}

// --- Zone table.

VstSample* VstSamplerPatch::getSample(int32_t index) const
{
    return index >= 0 && index < sampleCount ? samples[index] : nullptr;
}

int32_t VstSamplerPatch::indexOfSample(const VstSample* zone) const
{
    for (int32_t k = 0; k < sampleCount; ++k)
        if (samples[k] == zone)
            return k;
    return -1;
}

void VstSamplerPatch::addSample(VstSample* zone)
{
    if (!zone || sampleCount >= kMaxSamples || indexOfSample(zone) >= 0)
        return;
    zone->setOwnerPatch(this);
    // The flag is only passed on when set; a zone that already has it keeps it in a patch without
    // it.
    if (alwaysInRam)
        zone->setAlwaysInRam(true);
    int32_t at = sampleCount;
    // An equal sort index places the new zone in front. With zones numbered 0, 1, 2 and a new zone
    // numbered 1, at becomes 1, the old zones 1 and 2 move to 2 and 3, and the renumbering below
    // gives 0..3. When no index is as high, the zone goes to the end.
    for (int32_t k = 0; k < sampleCount; ++k)
    {
        if (samples[k] && samples[k]->sortIndex >= zone->sortIndex)
        {
            at = k;
            break;
        }
    }
    // Runs from the top down so that each entry is copied before it is overwritten.
    for (int32_t k = sampleCount; k > at; --k)
        samples[k] = samples[k - 1];
    samples[at] = zone;
    ++sampleCount;
    // Makes each sort index equal its table position again, which the search above relies on at
    // the next insertion. Removing a zone leaves a gap in the numbers but keeps them ascending.
    for (int32_t k = 0; k < sampleCount; ++k)
        samples[k]->sortIndex = k;
}

void VstSamplerPatch::removeSample(VstSample* zone, bool destroy)
{
    const int32_t at = indexOfSample(zone);
    if (at < 0)
        return;
    closeGap(samples, sampleCount, at);
    if (destroy)
    {
        if (sampler && sampler->getSelectedSample() == zone)
            sampler->setSelectedSample(nullptr);
        destroyZone(zone);
    }
}

void VstSamplerPatch::removeAllSamples(bool notify)
{
    // The reset comes before any zone is freed, so that the key table holds no pointer to a zone
    // that is gone.
    if (sampler)
        sampler->resetProgramKeyTable(this);
    VstSample* const selected = sampler ? sampler->getSelectedSample() : nullptr;
    VstSample* heldSelected = nullptr;
    const int32_t count = sampleCount;
    // The count drops to 0 before the first zone is freed, so code reached through the editor
    // refresh finds an empty table instead of freed zones.
    sampleCount = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        VstSample* zone = samples[k];
        samples[k] = nullptr;
        if (!zone)
            continue;
        if (zone == selected)
            heldSelected = zone;
        else
            destroyZone(zone);
        if (notify && sampler)
            sampler->notifyEditorRefresh();
    }
    // heldSelected is set only when the sampler reported a selected zone, so sampler needs no test
    // in this block.
    if (heldSelected)
    {
        destroyZone(heldSelected);
        sampler->setSelectedSample(nullptr);
    }
}

void VstSamplerPatch::deleteSelectedSamples(bool notify, bool takeSnapshot)
{
    if (takeSnapshot && sampler)
        sampler->resetProgramKeyTable(this);
    // The index stays put after a removal because closeGap moves the next zone into the same
    // place. With zones 1 and 2 selected, the second is found at 1 once the first is gone.
    for (int32_t k = 0; k < sampleCount;)
    {
        VstSample* zone = samples[k];
        if (!zone || !isSelected(zone))
        {
            ++k;
            continue;
        }
        closeGap(samples, sampleCount, k);
        if (sampler && sampler->getSelectedSample() == zone)
            sampler->setSelectedSample(nullptr);
        destroyZone(zone);
        if (notify && sampler)
            sampler->notifyEditorRefresh();
    }
    // Children get false for takeSnapshot, so the key table reset and the change report happen
    // once, in the outermost call.
    for (int32_t k = 0; k < childCount; ++k)
        children[k]->deleteSelectedSamples(notify, false);
    if (takeSnapshot && sampler)
        sampler->patchChanged(this, true);
}

void VstSamplerPatch::deleteZones(bool selectedOnly)
{
    if (selectedOnly)
        removeSelected(true);
    else
    {
        // The controls are resolved against null before the folders they may refer to are freed;
        // removeAllChildren then resolves them against the program again.
        if (userParamSet)
            userParamSet->resolvePatches(nullptr);
        removeAll(true);
    }
    // Matters after a selective deletion, since removeAll has already dropped the whole alternate.
    if (alternate)
        alternate->removeAllSteps();
    // Also reached when deleting the selection happened to leave nothing behind.
    if (childCount == 0 && sampleCount == 0)
    {
        // force is needed here: the patch is empty by now, and without it getInsertEffectSlots
        // would return null and the rack would keep its effects.
        if (VsEffectSlots* rack = getInsertEffectSlots(false, true))
            rack->clear();
        if (VsEffectSlots* rack = getSendEffectSlots(false))
            rack->clear();
        if (userParamSet)
            userParamSet->resetToDefaults();
        category = 0;
        char text[kNameSize] = "Default";
        // Only a direct child of the root gets a slot number: index 4 gives "Program 5". A folder
        // or a patch without a root gets -1 and keeps "Default".
        const int32_t slot = root ? root->indexOfChild(this) : -1;
        if (slot >= 0)
            std::snprintf(text, sizeof text, "Program %d", slot + 1);
        if (sampler)
            sampler->renamePatch(this, text);
        else
            setName(text);
    }
    if (sampler)
        sampler->patchChanged(this, false);
}

int32_t VstSamplerPatch::getTotalSampleCount() const
{
    int32_t total = sampleCount;
    for (int32_t k = 0; k < childCount; ++k)
        total += children[k]->getTotalSampleCount();
    return total;
}

// index is counted down in place. With children of 3 and 2 zones and index 6, it becomes 3, then
// 1, and own zone 1 is returned. The caller's variable is left changed, so a loop over the subtree
// must pass a fresh copy each time.
VstSample* VstSamplerPatch::getSampleInTree(int32_t& index) const
{
    for (int32_t k = 0; k < childCount; ++k)
    {
        const VstSamplerPatch* child = children[k];
        if (!child)
            return nullptr;
        const int32_t total = child->getTotalSampleCount();
        if (index < total)
            return child->getSampleInTree(index);
        index -= total;
        if (index < 0)
            return nullptr;
    }
    return getSample(index);
}

VstSample* VstSamplerPatch::getFirstSample(bool deep) const
{
    // Own zones come before the children's here, the reverse of getSampleInTree, so the result can
    // differ from that method's zone 0.
    if (VstSample* zone = getSample(0))
        return zone;
    if (!deep)
        return nullptr;
    for (int32_t k = 0; k < childCount && children[k]; ++k)
        if (VstSample* zone = children[k]->getFirstSample(true))
            return zone;
    return nullptr;
}

int32_t VstSamplerPatch::getKeySwitchStep()
{
    return getProgram()->keySwitchStep;
}

void VstSamplerPatch::setKeySwitchStep(int32_t value)
{
    getProgram()->keySwitchStep = value;
}

// --- View flags.

void VstSamplerPatch::setViewFlag(int32_t flag, bool on, bool recursive)
{
    viewFlags = on ? viewFlags | flag : viewFlags & ~flag;
    if (recursive)
        for (int32_t k = 0; k < childCount; ++k)
            children[k]->setViewFlag(flag, on, true);
}

void VstSamplerPatch::setHidden(bool on, bool recursive)
{
    setViewFlag(kHiddenFlag, on, recursive);
}

void VstSamplerPatch::setExpanded(bool on, bool recursive)
{
    setViewFlag(kExpandedFlag, on, recursive);
}

void VstSamplerPatch::setZoneViewFlag(bool on, bool recursive)
{
    setViewFlag(kZoneViewFlag, on, recursive);
}

// --- Child table.

VstSamplerPatch* VstSamplerPatch::getChild(int32_t index) const
{
    return index >= 0 && index < childCount ? children[index] : nullptr;
}

int32_t VstSamplerPatch::indexOfChild(const VstSamplerPatch* child) const
{
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k] == child)
            return k;
    return -1;
}

VstSamplerPatch* VstSamplerPatch::addChildFolder()
{
    if (childCount >= kMaxChildren)
        return nullptr;
    char text[kNameSize] = {};
    std::snprintf(text, sizeof text, "Folder %d", childCount + 1);
    auto* child = new VstSamplerPatch(sampler, this, text);
    if (!child)
        return nullptr;
    child->root = root;
    child->viewStates[kKeyZoneView] = viewStates[kKeyZoneView];
    child->viewStates[kWaveView] = viewStates[kWaveView];
    children[childCount++] = child;
    rebindQuickControls();
    return child;
}

void VstSamplerPatch::removeChild(VstSamplerPatch* child)
{
    // The root is refused because closing a gap there would shift every later program to another
    // slot number; replaceChild exchanges a program in place.
    if (!child || isRootPatch())
        return;
    const int32_t at = indexOfChild(child);
    if (at < 0)
        return;
    closeGap(children, childCount, at);
    child->release();
    rebindQuickControls();
}

void VstSamplerPatch::removeAllChildren(bool notify)
{
    const int32_t count = childCount;
    // As with the zones, the count is cleared first so that callbacks see no half-emptied table.
    // Unlike removeChild, this also works on the root, whose destructor depends on it.
    childCount = 0;
    for (int32_t k = 0; k < count; ++k)
    {
        VstSamplerPatch* child = children[k];
        children[k] = nullptr;
        if (!child)
            continue;
        // Emptying the child explicitly frees its zones now, even if another reference keeps the
        // child object alive after the release.
        child->removeAll(notify);
        child->release();
    }
    rebindQuickControls();
}

void VstSamplerPatch::deleteSelectedChildren(bool notify)
{
    if (isRootPatch())
        return;
    for (int32_t k = 0; k < childCount;)
    {
        VstSamplerPatch* child = children[k];
        // Goes down before testing the child itself, so selected folders inside an unselected one
        // are found too.
        child->deleteSelectedChildren(notify);
        if (!child->folderSelected)
        {
            ++k;
            continue;
        }
        closeGap(children, childCount, k);
        child->removeAll(notify);
        child->release();
    }
    rebindQuickControls();
}

VstSamplerPatch* VstSamplerPatch::replaceChild(int32_t index, VstSamplerPatch* patch)
{
    if (index < 0 || index >= childCount || !patch)
        return nullptr;
    VstSamplerPatch* old = children[index];
    children[index] = patch;
    patch->parent = this;
    // On the root patch root is null, so a new program gets this patch as its root; further down,
    // the existing link is passed on. The replaced child keeps its own parent and root links.
    patch->root = root ? root : this;
    return old;
}

bool VstSamplerPatch::containsChild(const VstSamplerPatch* patch, bool deep) const
{
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k] == patch || (deep && children[k]->containsChild(patch, true)))
            return true;
    return false;
}

VstSamplerPatch* VstSamplerPatch::getNextChild(const VstSamplerPatch* child) const
{
    // The last child leads to index childCount, for which getChild returns null, so a loop over
    // the children ends there.
    return getChild(indexOfChild(child) + 1);
}

VstSamplerPatch* VstSamplerPatch::findSelectedChild() const
{
    for (int32_t k = 0; k < childCount; ++k)
        if (children[k]->folderSelected)
            return children[k];
    for (int32_t k = 0; k < childCount; ++k)
        if (VstSamplerPatch* found = children[k]->findSelectedChild())
            return found;
    return nullptr;
}

VstSamplerPatch* VstSamplerPatch::findChildByName(const char* text) const
{
    if (!text)
        return nullptr;
    for (int32_t k = 0; k < childCount; ++k)
        if (std::strcmp(children[k]->name, text) == 0)
            return children[k];
    return nullptr;
}

VstSamplerPatch* VstSamplerPatch::getProgram()
{
    VstSamplerPatch* current = this;
    while (current->parent)
    {
        // Tests the root link of each ancestor, not that of the starting patch, so a folder with a
        // null root still finds its program as long as the program itself has the link.
        if (current->root && current->parent == current->root)
            return current;
        current = current->parent;
    }
    return current;
}

bool VstSamplerPatch::isRootPatch() const
{
    // Identified by the first child pointing back at this patch. An unparented patch whose folders
    // inherited a null root is therefore not taken for the root, nor is a patch without children.
    return parent == nullptr && childCount > 0 && children[0]->root == this;
}

bool VstSamplerPatch::acceptsZones() const
{
    return !isRootPatch() && sampleCount < kMaxSamples && (sampleCount > 0 || childCount == 0);
}

VstSamplerPatch* VstSamplerPatch::findChildAcceptingZones() const
{
    for (int32_t k = 0; k < childCount; ++k)
    {
        if (children[k]->acceptsZones())
            return children[k];
        if (VstSamplerPatch* below = children[k]->findChildAcceptingZones())
            return below;
    }
    return nullptr;
}

VoiceGroup* VstSamplerPatch::getVoiceGroup(int32_t index) const
{
    // The unsigned cast turns a negative index into a very large number, so one comparison rejects
    // both ends of the range.
    return uint32_t(index) < uint32_t(kVoiceGroupCount) ? voiceGroups[index].get() : nullptr;
}

// --- Names and paths.

void VstSamplerPatch::setName(const char* text)
{
    if (!text)
        return;
    std::strncpy(name, text, kNameSize - 1);
    // strncpy writes no terminator when text has 63 or more characters.
    name[kNameSize - 1] = 0;
    if (VsUserParamSet* set = getProgram()->getUserParamSet(false))
        set->patchRenamed(this);
}

void VstSamplerPatch::getName(char* out) const
{
    if (out)
        std::memcpy(out, name, kNameSize);
}

bool VstSamplerPatch::setFolderSelected(bool on)
{
    if (folderSelected == on)
        return false;
    folderSelected = on;
    return true;
}

void VstSamplerPatch::getPath(VstPath& path) const
{
    std::string text;
    // Builds the path from the leaf upward: "B", then "A/B", then "P/A/B". The loop stops at the
    // patch without a parent, whose name is left out.
    for (const VstSamplerPatch* current = this; current->parent; current = current->parent)
        text = text.empty() ? std::string(current->name) : std::string(current->name) + "/" + text;
    path.setRawString(text.substr(0, VstPath::kMaxLength).c_str());
}

VstSamplerPatch* VstSamplerPatch::findPatchByPath(const VstPath& path)
{
    return findPatchByPath(path.getString());
}

VstSamplerPatch* VstSamplerPatch::findPatchByPath(const char* text)
{
    if (!text)
        return this;
    // Works on a copy because each slash is overwritten with a terminator to cut out one
    // component.
    char buffer[VstPath::kBufferSize] = {};
    std::strncpy(buffer, text, VstPath::kMaxLength);
    VstSamplerPatch* current = this;
    int32_t level = 0;
    char* rest = buffer;
    while (rest && *rest)
    {
        char* slash = std::strchr(rest, '/');
        if (slash)
            *slash = 0;
        const char* component = rest;
        rest = slash ? slash + 1 : nullptr;
        if (*component == 0)
            continue;
        VstSamplerPatch* child = current->findChildByName(component);
        // level counts the children entered so far. From program "P", the path "P/A/B" first meets
        // its own name and stays at level 0, then enters "A" and "B". Once a child has been
        // entered, an unknown name ends the search with null. While level is 0, a patch named
        // "Default" skips unknown names.
        if (child || level > 0)
        {
            current = child;
            ++level;
            if (!current)
                return nullptr;
        }
        else if (std::strcmp(component, current->name) != 0 && std::strcmp(current->name, "Default") != 0)
            return nullptr;
    }
    return current;
}

// --- Removal and reset.

void VstSamplerPatch::removeAll(bool notify)
{
    alternate.reset();
    removeAllSamples(notify);
    removeAllChildren(notify);
}

void VstSamplerPatch::removeSelected(bool notify)
{
    // Selected zones of the whole subtree go first; a selected folder then loses its remaining,
    // unselected zones as well, through removeAll.
    deleteSelectedSamples(notify, true);
    deleteSelectedChildren(notify);
}

void VstSamplerPatch::clear(bool notify)
{
    removeAll(notify);
    for (auto& group : voiceGroups)
        if (group)
            group->maxVoices = kDefaultGroupVoices;
    std::strcpy(name, "Default");
    resetViewStates();
    volume = 1.0f;
}

// --- Objects made on demand.

PitchPattern* VstSamplerPatch::getPitchPattern(bool create)
{
    if (!pitchPattern && create)
    {
        pitchPattern.reset(new (std::nothrow) PitchPattern());
        if (pitchPattern)
            pitchPattern->reset();
    }
    return pitchPattern.get();
}

Alternate* VstSamplerPatch::getAlternate(bool create)
{
    if (!alternate && create)
        alternate.reset(new (std::nothrow) Alternate());
    return alternate.get();
}

VsUserParamSet* VstSamplerPatch::getUserParamSet(bool create)
{
    if (!userParamSet && create)
        userParamSet = new (std::nothrow) VsUserParamSet();
    return userParamSet;
}

void VstSamplerPatch::rebindQuickControls()
{
    if (userParamSet)
        userParamSet->resolvePatches(getProgram());
}

VsEffectSlots* VstSamplerPatch::makeRack(int32_t sends)
{
    auto* rack = new (std::nothrow) VsEffectSlots(VsEffectSlots::kMaxSlots, sends);
    if (!rack)
        return nullptr;
    // Racks are made on demand, so they take the current rate and block size here; a patch without
    // a sampler uses the defaults.
    const float rate = sampler ? sampler->getInternalSampleRate() : IVstSampler::kDefaultSampleRate;
    const int32_t blockSize = sampler ? sampler->getHostBlockSize() : IVstSampler::kDefaultBlockSize;
    rack->setSampleRate(rate, blockSize);
    return rack;
}

VsEffectSlots* VstSamplerPatch::getSendEffectSlots(bool create)
{
    if (!sendEffects && create)
        sendEffects.reset(makeRack(0));
    return sendEffects.get();
}

VsEffectSlots* VstSamplerPatch::getInsertEffectSlots(bool create, bool force)
{
    if (insertEffects)
    {
        // An empty patch shows no insert rack unless asked to.
        if (!create && !force && sampleCount == 0 && childCount == 0)
            return nullptr;
        return insertEffects.get();
    }
    if (create)
    {
        insertEffects.reset(makeRack(VsEffectSlots::kMaxSends));
        if (insertEffects && insertEffects->getSlotCount() > 0)
            insertEffects->setOutputAssignment(0, 0);
    }
    // Null when no rack exists yet or its allocation failed; force alone does not make one.
    return insertEffects.get();
}
