// VstSampler's program slots, channel programs and the edit selection: which
// slot channel 0 plays, which program the editor works on (always a program
// slot), which zone is selected, which programs keep their sample files
// open, the effect-routing flags and the slot operations. Main thread; the
// changes the voices see hold the voice pool's edit gate.

#include <cstring>

#include "effects/racks/vseffectslots.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/programs/patchsampleiterator.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/streaming/afsbufferpool.h"
#include "engine/zones/vstsample.h"
#include "plugin/memory/countedallocators.h"

namespace
{

bool isZoneSelected(const VstSample* zone)
{
    return (zone->zoneFlags & VstSampleParameters::kSelected) != 0;
}

// Own zones first, then the children depth first; the first zone that
// select accepts.
template<typename Select>
VstSample* findInTree(VstSamplerPatch* patch, Select&& select)
{
    // A null patch counts as an empty tree, so callers can pass an empty slot or a null child
    // without checking first.
    if (!patch)
        return nullptr;
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        if (VstSample* zone = patch->getSample(i); zone && select(zone))
            return zone;
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        if (VstSample* zone = findInTree(patch->getChild(i), select))
            return zone;
    return nullptr;
}

// Every zone of the tree, children first.
template<typename Visit>
void forEachZone(VstSamplerPatch* patch, Visit&& visit)
{
    if (!patch)
        return;
    // The iterator gives a null zone at its end, which stops the loop. A visitor may change zone
    // flags or stop voices, as the callers here do.
    PatchSampleIterator zones(patch);
    while (VstSample* zone = zones.next())
        visit(zone);
}

}  // namespace

VstSamplerPatch* VstSampler::channelPatch() const
{
    return getProgramPatch(channelProgram[0]);
}

// --- Channel programs.

void VstSampler::setChannelProgram(int32_t channel, int32_t slot, bool force, bool selectZones)
{
    // Only channel 0 has a program here, and voices must exist because the edit gate below is
    // built from it. A rejected call changes nothing and notifies nobody.
    if (channel != 0 || slot < 0 || slot >= kProgramCount || !voices)
        return;
    EditorBusyScope busy(getEditorInterface());
    // 1.
    const bool changed = force || slot != channelProgram[channel];
    // 2.
    if (channel == selectedChannel && slot != channelProgram[channel])
    {
        // The editor hears this while currentPatch and the selection bits still describe the old
        // program.
        if (IVsEditor* editorInterface = getEditorInterface())
            editorInterface->programWillChange();
        // This clears the selection bits in every slot, including the one switched to. The search
        // for a selected zone below then finds none, and validateCurrentPatch picks the first one.
        // With force on the same slot the bits survive, and so does the selection.
        deselectAllPrograms();
    }
    VstSamplerPatch* program = programs[slot];
    {
        // 3. to 8.: the voices find no zone table between the release and
        // the new program.
        ZoneEditGuard gate(*voices);
        // Without a slot change or force the zone lists stay, but the selection, open files and
        // effect flags are still worked out again.
        if (changed)
            voices->releaseZoneLists(false);
        // This has to be stored before validateCurrentPatch and updateLoadedPrograms run, since
        // both look up the played program through channelProgram.
        channelProgram[channel] = slot;
        // 5.
        if (channel == selectedChannel)
        {
            currentPatch = program;
            selectedZone = findInTree(program, [](VstSample* zone) { return isZoneSelected(zone); });
            // The bits are set after selectedZone was looked up, so marking all zones does not
            // change that result. If it was null, validateCurrentPatch now finds the first marked
            // zone.
            if (selectZones)
                forEachZone(program, [](VstSample* zone) { zone->zoneFlags |= VstSampleParameters::kSelected; });
            // currentPatch already equals the played slot's program here, so this does not switch
            // programs again; it only fills in a missing selectedZone.
            validateCurrentPatch();
        }
        // 6.
        updateLoadedPrograms();
        // 7.
        if (program && samplesPool && samplesPool->hasZoneOfProgram(program) && samplesPool->hasMissingZone(false))
            samplesPool->setSamplesMissing(true);
        // 8.
        voices->setChannelPatch(channel != 0, program, false);
    }
    // 9.
    if (getEditorInterface())
    {
        // The channel number is valid only while the notification runs and goes back to -1
        // afterwards, so editor code must read it during the call.
        notifyingChannel = channel;
        notifyEditor(IVsEditor::kCurrentProgramChanged);
        notifyingChannel = -1;
    }
    // 10.
    updateInsertEffectFlag();
    updateSendEffectState();
}

void VstSampler::resetToCurrentPrograms()
{
    if (!voices)
        return;
    {
        ZoneEditGuard gate(*voices);
        voices->setChannelPatch(false, programs[channelProgram[0]], true);
    }
    // The slot is the current one and force is false, so nothing is deselected or released. The
    // call still matters: the slot may hold another patch, as after insertProgramSlot, and
    // currentPatch and selectedZone are taken from it again.
    setChannelProgram(selectedChannel, channelProgram[selectedChannel], false, true);
    updateInsertEffectFlag();
    updateSendEffectState();
    notifyEditor(IVsEditor::kSelectedChannelChanged);
    notifyEditor(IVsEditor::kCurrentProgramChanged);
}

// --- The edited program and the selection.

VstSamplerPatch* VstSampler::findPatchInTree(VstSamplerPatch* patch, VstSamplerPatch* tree)
{
    if (!patch || !tree)
        return nullptr;
    // The result is the patch itself or null, so callers use it as a yes or no. A tree contains
    // its own root.
    return patch == tree || tree->containsChild(patch, true) ? patch : nullptr;
}

VstSample* VstSampler::findSelectedSample(VstSamplerPatch* patch)
{
    return findInTree(patch, [](VstSample* zone) { return isZoneSelected(zone); });
}

VstSample* VstSampler::findFirstSample(VstSamplerPatch* patch)
{
    return findInTree(patch, [](VstSample*) { return true; });
}

bool VstSampler::patchContainsSample(VstSamplerPatch* patch, const VstSample* zone)
{
    // Only addresses are compared and zone is never dereferenced, so patchChanged can ask about a
    // zone that has already left the tree.
    return zone && findInTree(patch, [zone](VstSample* candidate) { return candidate == zone; }) != nullptr;
}

// Brings currentPatch and selectedZone back in line with the slots. It can call setChannelProgram,
// selectChannel and setSelectedSample, which call back into it; the recursion ends because each of
// them stores its new state before calling.
void VstSampler::validateCurrentPatch()
{
    VstSamplerPatch* played = programs[channelProgram[selectedChannel]];
    // 1.
    if (!currentPatch)
        currentPatch = played;
    else if (currentPatch != played)
    {
        // While channel 0 is selected, played and channel0 are the same program, so one half of
        // the test below is always true and the slot search runs. The selectChannel branch needs
        // another selected channel.
        VstSamplerPatch* channel0 = programs[channelProgram[0]];
        // 2.
        if (findPatchInTree(currentPatch, played) || !findPatchInTree(currentPatch, channel0))
        {
            int32_t slot = -1;
            // The first slot whose tree holds the patch wins. A child folder inside programs[3]
            // gives slot 3, and setChannelProgram then makes the whole program of slot 3 the
            // edited one.
            for (int32_t i = 0; i < kProgramCount && slot < 0; ++i)
                if (findPatchInTree(currentPatch, programs[i]))
                    slot = i;
            // The edited patch inside a slot: the slot is played and its
            // program edited.
            if (slot >= 0)
                setChannelProgram(selectedChannel, slot, false, true);
            else
                currentPatch = played;
        }
        else
        {
            // 3.
            selectChannel(0);
        }
    }
    // 4.
    if (!selectedZone)
    {
        // A zone that carries the selection bit is preferred; failing that, the first zone of the
        // whole program is taken. An empty program leaves selectedZone null.
        VstSample* zone = findSelectedSample(currentPatch);
        if (!zone && currentPatch)
            zone = findFirstSample(currentPatch->getProgram());
        if (zone)
            setSelectedSample(zone);
    }
}

void VstSampler::setCurrentProgramPatch(VstSamplerPatch* patch)
{
    if (patch == currentPatch)
        return;
    EditorBusyScope busy(getEditorInterface());
    currentPatch = patch;
    selectedZone = findInTree(patch, [](VstSample* zone) { return isZoneSelected(zone); });
    notifyEditor(IVsEditor::kCurrentProgramChanged);
    validateCurrentPatch();
    // A zone picked by validateCurrentPatch was already announced by setSelectedSample. If there
    // is still none, the editor learns of the empty selection here.
    if (!selectedZone)
        notifyEditor(IVsEditor::kSelectedZoneChanged);
}

void VstSampler::selectChannel(int32_t channel)
{
    if (channel != 0 || channel == selectedChannel)
        return;
    const int32_t previous = selectedChannel;
    deselectAllPrograms();
    // Must be set before setCurrentProgramPatch, whose validation reads the played slot through
    // selectedChannel.
    selectedChannel = 0;
    setCurrentProgramPatch(programs[channelProgram[0]]);
    if (previous != 0)
        notifyEditor(IVsEditor::kSelectedChannelChanged);
}

bool VstSampler::setSelectedSample(VstSample* zone)
{
    if (zone == selectedZone)
        return false;
    VstSample* previous = selectedZone;
    {
        // Edits on the controller road read the selection.
        ZoneEditGuard gate(voices.get());
        // Stored before the validation below, which would otherwise see a null selection and
        // choose a zone of its own.
        selectedZone = zone;
    }
    if (zone && rootPatch)
    {
        // The zone's program becomes the edited one.
        VstSamplerPatch* owner = zone->getOwnerPatch();
        // An owner outside the bank's tree is ignored, so currentPatch does not move to a patch
        // that no slot can reach.
        if (owner && owner != currentPatch && findPatchInTree(owner, rootPatch.get()))
            currentPatch = owner->getProgram();
        validateCurrentPatch();
        // A program switch selects the program's first zone: the zone asked
        // for stays the selected one.
        if (patchContainsSample(currentPatch, zone))
        {
            ZoneEditGuard gate(voices.get());
            selectedZone = zone;
        }
    }
    if (IVsEditor* editorInterface = getEditorInterface())
    {
        // The selection can end up back at the previous zone after the validation; then nothing is
        // sent and the result is false. Clearing the selection from a zone to null does count as a
        // change.
        if (!(previous && selectedZone == previous))
        {
            editorInterface->update(IVsEditor::kSelectedZoneChanged);
            return true;
        }
        return false;
    }
    return selectedZone != previous && editor != nullptr;
}

bool VstSampler::setSampleSelected(VstSample* zone, bool selected, bool notify)
{
    bool changed = false;
    {
        ZoneEditGuard gate(voices.get());
        changed = IVstSampler::setSampleSelected(zone, selected, notify);
    }
    // Sent after the gate's scope has ended, so the editor's handler does not run with the gate
    // held by this method.
    if (notify && changed)
        notifyEditor(IVsEditor::kZoneSelectionBitChanged);
    return changed;
}

void VstSampler::selectFirstSampleIfOutside()
{
    if (selectedZone)
    {
        VstSamplerPatch* owner = selectedZone->getOwnerPatch();
        // A zone without an owner, or one already in the edited program, stays selected. Otherwise
        // the first own zone of currentPatch replaces it, or null if there is no current patch.
        if (!owner || owner->getProgram() == currentPatch)
            return;
        setSelectedSample(currentPatch ? currentPatch->getSample(0) : nullptr);
        return;
    }
    setSelectedSample(findFirstSample(currentPatch));
}

namespace
{

// Clears the folder mark and the selected bit through the whole tree and leaves the other zone
// flags as they are. The patch must not be null; both callers check.
void deselectTree(VstSamplerPatch* patch)
{
    patch->setFolderSelected(false);
    for (int32_t i = 0; i < patch->getSampleCount(); ++i)
        if (VstSample* zone = patch->getSample(i))
            zone->zoneFlags &= ~uint32_t(VstSampleParameters::kSelected);
    for (int32_t i = 0; i < patch->getChildCount(); ++i)
        if (VstSamplerPatch* child = patch->getChild(i))
            deselectTree(child);
}

}  // namespace

// Only the marks are cleared. selectedZone keeps its pointer, so the callers set it again
// afterwards.
void VstSampler::deselectAllPrograms()
{
    for (VstSamplerPatch* program : programs)
        if (program)
            deselectTree(program);
}

// --- Changes of programs.

void VstSampler::patchChanged(VstSamplerPatch* patch, bool reload)
{
    if (!patch || loadingPatch || !voices)
        return;
    VstSamplerPatch* program = patch->getProgram();
    if (program == currentPatch && selectedZone && !patchContainsSample(program, selectedZone))
    {
        // Cleared first because the zone is no longer in the program and may be gone:
        // selectFirstSampleIfOutside would otherwise ask it for its owner.
        selectedZone = nullptr;
        selectFirstSampleIfOutside();
    }
    // The voices play only channel 0's program, so a change to another slot needs no gate and no
    // new zone tables.
    if (program == channelPatch())
    {
        ZoneEditGuard gate(*voices);
        voices->patchChanged(program);
    }
    if (reload)
        updateLoadedPrograms();
    updateInsertEffectFlag();
    updateSendEffectState();
}

void VstSampler::updateLoadedPrograms()
{
    if (loadingBank)
        return;
    VstSamplerPatch* played = channelPatch();
    // Programs that need not stay open are closed in a first pass, before the second pass opens
    // files, so their streams are handed back by the time the free memory is measured.
    for (VstSamplerPatch* program : programs)
    {
        if (!program || program == played || program->isAlwaysPreload())
            continue;
        // No voice may go on reading a stream that is handed back.
        if (voices)
            forEachZone(program,
                        [this](VstSample* zone)
                        {
                            if (zone->isLoaded())
                                voices->stopVoicesOfZone(zone);
                        });
        program->closeSampleFiles(false, false);
    }
    // The sample loading reads the free memory while it runs.
    AFsBufferPool::setFreeMemoryBudget(getFreeMemoryBytes());
    // Zones unloaded on request stay closed; a program whose zones all
    // opened is marked open.
    for (VstSamplerPatch* program : programs)
        if (program && (program == played || program->isAlwaysPreload()))
            program->openSampleFiles(false, false);
    // The budget applies only to the openings above.
    AFsBufferPool::setFreeMemoryBudget(0);
}

bool VstSampler::updateInsertEffectFlag()
{
    bool inUse = false;
    if (globalRack)
    {
        if (globalRack->isAnyActive())
            inUse = true;
        else if (VstSamplerPatch* program = channelPatch())
        {
            // Send routing counts only when the program has insert slots; without them the result
            // is false.
            VsEffectSlots* inserts = program->getInsertEffectSlots(true, true);
            inUse = inserts && (inserts->getOccupiedCount() > 0 || program->hasEffectSends());
        }
    }
    setInsertEffectsInUse(inUse);
    return inUse;
}

bool VstSampler::updateSendEffectState()
{
    VstSamplerPatch* program = channelPatch();
    VsEffectSlots* sends = program ? program->getSendEffectSlots(false) : nullptr;
    // An active send effect settles both states at once. Otherwise the flag is off, yet the sends
    // can still be in use: one occupied insert slot and no active send gives sendRackActive false
    // and a result of true.
    if (sends && sends->isAnyActive())
    {
        setSendEffectsInUse(true);
        setSendEffectsFlag(true);
        return true;
    }
    setSendEffectsFlag(false);
    bool inUse = false;
    if (program)
    {
        VsEffectSlots* inserts = program->getInsertEffectSlots(true, true);
        inUse =
            (inserts && (inserts->isAnyActive() || inserts->getOccupiedCount() > 0)) || program->hasRackRoutedSamples();
    }
    setSendEffectsInUse(inUse);
    return inUse;
}

void VstSampler::setSendEffectsFlag(bool flag)
{
    sendRackActive.store(flag, std::memory_order_relaxed);
}

// --- MIDI program changes and the edit state.

int32_t VstSampler::releaseEditState()
{
    // The host has copied the last state it asked for.
    chunkStream = nullptr;
    // The exchange reads and clears the flag in one step, so a mark set during the rebuild is kept
    // for the next call. Without voices the flag is not touched.
    if (voices && zoneTablesStale.exchange(false))
    {
        ZoneEditGuard gate(*voices);
        voices->patchChanged(getProgramPatch(channelProgram[0]));
    }
    if (voices && voices->programChanged)
    {
        // The note is cleared before the work, and bit 0 of the mask stands for channel 0: a mask
        // of 5 becomes 4. A number equal to the current slot causes no switch.
        voices->programChanged = 0;
        if ((voices->programChangeMask & 1u) != 0)
        {
            voices->programChangeMask &= ~1u;
            const int32_t number = voices->channelProgram[0];
            if (number >= 0 && number < kProgramCount && number != channelProgram[0])
                setChannelProgram(0, number, false, true);
        }
    }
    return 1;
}

int32_t VstSampler::setHostOption(uint8_t value)
{
    hostOption = value;
    return 0;
}

int32_t VstSampler::matchesStateId(const PatchChunkInfo* record)
{
    if (!record)
        return 0;
    // Three answers: 0 for no record, 1 for this plug-in's ID, -1 for a foreign one.
    return isOwnPluginID(uint32_t(record->pluginUniqueId)) ? 1 : -1;
}

// --- Slot operations.

void VstSampler::refreshProgramSlot(int32_t slot, bool selectZones)
{
    if (slot < 0 || slot >= kProgramCount || !rootPatch)
        return;
    programs[slot] = rootPatch->getChild(slot);
    // The slot number is unchanged, so force is what makes setChannelProgram release the zone
    // lists built from the old patch.
    if (slot == channelProgram[0])
        setChannelProgram(0, slot, true, selectZones);
}

VstSamplerPatch* VstSampler::insertProgramSlot(int32_t slot)
{
    if (slot < 0 || slot >= kProgramCount || !rootPatch || !voices)
        return nullptr;
    VstSamplerPatch* last = programs[kProgramCount - 1];
    if (!last)
        return nullptr;
    // Inserting would throw away the last slot's program.
    if (last->getSampleCount() > 0 || last->getChildCount() > 0)
        return nullptr;
    {
        ZoneEditGuard gate(*voices);
        last->removeAll(false);
        // Runs from the top down so each program is copied before its slot is overwritten. With
        // slot 2, the program in 3 moves to 4, then 2 moves to 3, and the emptied last patch goes
        // into 2.
        for (int32_t i = kProgramCount - 1; i > slot; --i)
            programs[i] = programs[i - 1];
        programs[slot] = last;
        // The root's child array follows the slots; replaceChild keeps each
        // patch (the slots hold the same set).
        for (int32_t i = 0; i < kProgramCount; ++i)
            rootPatch->replaceChild(i, programs[i]);
    }
    // Channel 0 keeps its slot number, but that slot may now hold a different patch, so the voices
    // and the edit state are set up again.
    resetToCurrentPrograms();
    return last;
}

void VstSampler::clearPrograms(int32_t from)
{
    if (!voices)
        return;
    ZoneEditGuard gate(*voices);
    // A negative start clears from slot 0, and a start past the last slot clears nothing. The
    // patches stay in their slots, only emptied.
    for (int32_t i = std::max(from, 0); i < kProgramCount; ++i)
        if (programs[i])
            programs[i]->clear(false);
}

int32_t VstSampler::findFreeProgramSlot(bool used)
{
    if (!used)
        return kProgramCount;
    // Gives the slot after the last occupied one and ignores gaps: programs in slots 0 and 4 give
    // 5. An empty bank gives 0, a filled last slot kProgramCount.
    int32_t next = 0;
    for (int32_t i = 0; i < kProgramCount; ++i)
        if (programs[i] && (programs[i]->getSampleCount() > 0 || programs[i]->getChildCount() > 0))
            next = i + 1;
    return next;
}

void VstSampler::setProgramSlotName(int32_t slot, const char* name)
{
    if (slot < 0 || slot >= kProgramCount || !name)
        return;
    renamePatch(programs[slot], name);
}

void VstSampler::renameSample(VstSample* zone, const char* name)
{
    if (zone && name)
        zone->setName(name);
}

void VstSampler::setChannelOutput(int32_t channel, int32_t output)
{
    if (channel == 0)
        channelOutput[0] = output;
}

void VstSampler::resetProgramKeyTable(VstSamplerPatch* patch)
{
    if (!patch || !voices)
        return;
    VstSamplerPatch* program = patch->getProgram();
    if (program != channelPatch())
        return;
    ZoneEditGuard gate(*voices);
    // Zones of the program may be freed next: no voice may hold one.
    forEachZone(program, [this](VstSample* zone) { voices->stopVoicesOfZone(zone); });
    // The lists are dropped after the voices are stopped and under the same gate, so no new voice
    // can start from them in between.
    voices->dropZoneListsOf(program);
}

void VstSampler::notifyEditorRefresh()
{
    if (IVsEditor* editorInterface = getEditorInterface())
        editorInterface->refreshValues();
}

void VstSampler::notifyEditorReload()
{
    if (IVsEditor* editorInterface = getEditorInterface())
        editorInterface->reloadViews();
}

bool VstSampler::takeNameChangedFlag()
{
    const bool changed = nameChanged != 0;
    // Reading resets the flag, so each change is reported to one caller only.
    nameChanged = 0;
    return changed;
}
