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

#include "base/messaging/fmessage.h"
#include "editor/actions/editoractionnames.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/main/editoractions.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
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

bool EditorActions::performSampleAction(VstSample* zone, const char* category, const char* name)
{
    if (!editorActionIs(category, "Sample") || !name || !zone)
        return false;
    EditorBusyScope busyScope(&editor);
    VstSamplerPatch* patch = zone->getOwnerPatch();
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    const bool unload = editorActionIs(name, "Unload") || (editorActionIs(name, "Load") && zone->isLoaded());
    if (unload)
    {
        zone->closeSampleFile(true);
        editor.changed(IVsEditor::kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Load"))
    {
        // A file that cannot be opened leaves the zone unloaded, quietly.
        if (zone->openSampleFile(false))
        {
            if (sampler)
                sampler->patchChanged(patch, false);
            editor.changed(IVsEditor::kSelectedZoneChanged);
        }
    }
    else if (editorActionIs(name, "Always in RAM"))
        zone->setAlwaysInRam((zone->flags2 & VstSample::kAlwaysInRam) == 0);
    else if (editorActionIs(name, "Locate") || editorActionIs(name, "Replace"))
    {
        editor.replaceSample(zone, editorActionIs(name, "Locate"));
        editor.update(IVsEditor::kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Search in Directories"))
    {
        editor.searchInDirectories(zone, true);
        editor.changed(IVsEditor::kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Rename"))
    {
        FTypes::String text;
        if (editor.askForText(VexoraText::translate("Rename To..."), VexoraText::translate("Sample Name"), zone->name(),
                              text))
        {
            if (sampler)
                sampler->renameSample(zone, text.text());
            editor.update(IVsEditor::kSelectedZoneChanged);
        }
    }
    else if (editorActionIs(name, "Exclude from Automation"))
        zone->muteWord ^= kExcludeFromAutomationBit;
    else if (editorActionIs(name, "Center in Keyzone"))
        centerZoneInKeyzones(zone);
    else if (editorActionIs(name, "Edit in External"))
        editor.editInExternalEditor(zone);
    else if (editorActionIs(name, "Edit in Host"))
        editor.editInHost(zone);
    else if (editorActionIs(name, "Copy Parameters"))
    {
        if (clipboard)
            clipboard->copyParameters(zone);
    }
    else if (editorActionIs(name, "Paste Parameters"))
    {
        if (clipboard)
            clipboard->pasteParameters(zone);
        editor.update(IVsEditor::kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Reset Parameters"))
    {
        if (confirmResetParameters())
        {
            if (clipboard)
                clipboard->resetParameters(zone);
            editor.update(IVsEditor::kSelectedZoneChanged);
        }
    }
    else if (editorActionIs(name, "Play"))
    {
        playZone(zone);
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
        editor.changed(IVsEditor::kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "X-Fade Pitch") || editorActionIs(name, "X-Fade Velocity"))
    {
        if (editorActionIs(name, "X-Fade Pitch"))
            patch->togglePitchCrossfade(zone);
        else
            patch->toggleVelocityCrossfade(zone);
        editor.changed(IVsEditor::kCurrentProgramChanged);
    }
    else if (editorActionIs(name, "Mute"))
    {
        // The clicked zone decides for every selected zone of its folder.
        patch->setSamplesMuted((zone->muteWord & kSampleMutedBit) == 0, true);
        editor.changed(IVsEditor::kSelectedZoneChanged);
    }
    else if (editorActionIs(name, "Solo/Unmute All"))
    {
        patch->toggleSolo(zone);
        editor.changed(IVsEditor::kSelectedZoneChanged);
    }
    else
        return false;
    return true;
}

EditorActions::~EditorActions()
{
    if (playTimer)
        UTimer::kill(playTimer);
}

void EditorActions::playZone(VstSample* zone)
{
    finishPlayedNote();
    playedKey = std::clamp(zone->lowKey, 0, 127);
    playedVelocity = std::clamp(zone->highVelocity, 1, 127);
    if (KeyboardView* keyboard = editor.getKeyboardView())
    {
        keyboard->setNotePlaying(playedKey, true);
        keyboard->setSelectedKey(playedKey);
        keyboard->setSelectedVelocity(playedVelocity);
    }
    editor.playEditorNote(playedKey, playedVelocity, true);
    // The timer's message goes to the editor, which hands it back here.
    playTimer = UTimer::create(static_cast<CmObject*>(&editor), 0, kPlayMilliseconds);
}

bool EditorActions::takeTimer(FMessage* message)
{
    if (!playTimer || message->getObject("Timer") != playTimer)
        return false;
    finishPlayedNote();
    return true;
}

void EditorActions::finishPlayedNote()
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
    editor.playEditorNote(key, playedVelocity, false);
    if (KeyboardView* keyboard = editor.getKeyboardView())
        keyboard->setNotePlaying(key, false);
}

void EditorActions::centerZoneInKeyzones(VstSample* zone)
{
    if (VsKeyZonesPage* page = keyZonesPageOf(editor.getSubControllers().getSubController("keyzones")))
        page->centerOnSample(sampler ? sampler->getCurrentPatch() : nullptr, zone);
}
