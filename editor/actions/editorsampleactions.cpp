// The editor's "Sample" commands on one zone: loading and unloading its
// file, its flags, its place in the zone table, muting and solo, its
// parameters through the sampler's clipboard, handing it to another editor,
// and playing it.
//
// "Play" does not wait on the editor's thread: the note-on goes out at once
// and a one-second timer of the event loop sends the note-off, so the
// editor stays responsive meanwhile. A second "Play", and closing the
// editor, end the held note first.

#include <algorithm>

#include "editor/actions/editoractionnames.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vskeyzonespage.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/vstsample.h"
#include "gui/shell/utimer.h"

namespace
{

constexpr uint32_t kSampleMutedBit = 1u;
// The bit of the zone's stored flag word that keeps its parameters out of
// the host's automation.
constexpr uint32_t kExcludeFromAutomationBit = 2u;
constexpr uint32_t kPlayMilliseconds = 1000;

}  // namespace

bool VexoraEditor::performSampleAction(VstSample* zone, const char* category, const char* name)
{
    if (!editorActionIs(category, "Sample") || !name || !zone)
        return false;
    EditorBusyScope busyScope(this);
    VstSamplerPatch* patch = zone->getOwnerPatch();
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    const bool unload = editorActionIs(name, "Unload") || (editorActionIs(name, "Load") && zone->isLoaded());
    if (unload)
    {
        zone->closeSampleFile(true);
        changed(kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Load"))
    {
        // A file that cannot be opened leaves the zone unloaded, quietly.
        if (zone->openSampleFile(false))
        {
            if (sampler)
                sampler->patchChanged(patch, false);
            changed(kSelectedZoneChanged);
        }
    }
    else if (editorActionIs(name, "Always in RAM"))
        zone->setAlwaysInRam((zone->flags2 & VstSample::kAlwaysInRam) == 0);
    else if (editorActionIs(name, "Locate") || editorActionIs(name, "Replace"))
    {
        replaceSample(zone, editorActionIs(name, "Locate"));
        update(kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Search in Directories"))
    {
        searchInDirectories(zone, true);
        changed(kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Rename"))
    {
        FTypes::String text;
        if (askForText("Rename To...", "Sample Name", zone->name(), text))
        {
            if (sampler)
                sampler->renameSample(zone, text.text());
            update(kSelectedZoneChanged);
        }
    }
    else if (editorActionIs(name, "Exclude from Automation"))
        zone->muteWord ^= kExcludeFromAutomationBit;
    else if (editorActionIs(name, "Center in Keyzone"))
        centerZoneInKeyzones(zone);
    else if (editorActionIs(name, "Edit in External"))
        editInExternalEditor(zone);
    else if (editorActionIs(name, "Edit in Host"))
        editInHost(zone);
    else if (editorActionIs(name, "Copy Parameters"))
    {
        if (clipboard)
            clipboard->copyParameters(zone);
    }
    else if (editorActionIs(name, "Paste Parameters"))
    {
        if (clipboard)
            clipboard->pasteParameters(zone);
        update(kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Reset Parameters"))
    {
        if (confirmResetParameters())
        {
            if (clipboard)
                clipboard->resetParameters(zone);
            update(kSelectedZoneChanged);
        }
    }
    else if (editorActionIs(name, "Play"))
    {
        finishPlayedNote();
        playedKey = std::clamp(zone->lowKey, 0, 127);
        playedVelocity = std::clamp(zone->highVelocity, 1, 127);
        if (KeyboardView* keyboard = getKeyboardView())
        {
            keyboard->setNotePlaying(playedKey, true);
            keyboard->setSelectedKey(playedKey);
            keyboard->setSelectedVelocity(playedVelocity);
        }
        playEditorNote(playedKey, playedVelocity, true);
        playTimer = UTimer::create(static_cast<CmObject*>(this), 0, kPlayMilliseconds);
    }
    else if (!patch)
        return false;
    // The rest edit the zone table of the zone's folder.
    else if (editorActionIs(name, "Bring to Front") || editorActionIs(name, "Send to Back"))
    {
        if (editorActionIs(name, "Bring to Front"))
            patch->moveSampleToFront(zone);
        else
            patch->moveSampleToBack(zone);
        changed(kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "X-Fade Pitch") || editorActionIs(name, "X-Fade Velocity"))
    {
        if (editorActionIs(name, "X-Fade Pitch"))
            patch->togglePitchCrossfade(zone);
        else
            patch->toggleVelocityCrossfade(zone);
        changed(kCurrentProgramChanged);
    }
    else if (editorActionIs(name, "Mute"))
    {
        // The clicked zone decides for every selected zone of its folder.
        patch->setSamplesMuted((zone->muteWord & kSampleMutedBit) == 0, true);
        changed(kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Solo/Unmute All"))
    {
        patch->toggleSolo(zone);
        changed(kSelectedZoneChanged);
    }
    else
        return false;
    return true;
}

void VexoraEditor::finishPlayedNote()
{
    if (playTimer)
    {
        UTimer::kill(playTimer);
        playTimer = nullptr;
    }
    if (playedKey < 0)
        return;
    const int32_t key = playedKey;
    playedKey = -1;
    playEditorNote(key, playedVelocity, false);
    if (KeyboardView* keyboard = getKeyboardView())
        keyboard->setNotePlaying(key, false);
}

void VexoraEditor::centerZoneInKeyzones(VstSample* zone)
{
    if (VsKeyZonesPage* page = keyZonesPageOf(subControllers.getSubController("keyzones")))
        page->centerOnSample(sampler ? sampler->getCurrentPatch() : nullptr, zone);
}
