// The editor's "Program" commands on a program or folder of the program
// tree: folders, loading and saving, preloading, names, flags, showing,
// hiding, muting and solo, the zone layout commands, cross-fades, root
// keys, parameters through the sampler's clipboard, file-name search and
// replace, and key switches.
//
// A command typed on the keyboard (no context menu open) acts, for the
// commands that say so, on the folder selected in the program tree rather
// than on the program itself. Every command first takes the key selected on
// the on-screen keyboard (48 without one) as the key-switch key, where the
// layout commands start.

#include "editor/actions/editoractionnames.h"
#include "editor/main/editoractions.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/alerts/ualert.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "gui/values/uvalue.h"
#include "plugin/util/numericroutines.h"

namespace
{

constexpr int16_t kProgramActionKey = 48;
constexpr int32_t kSoloCommandModifier = 4;
constexpr uint32_t kProgramZoneMutedBit = 1u;
constexpr const char* kSearchReplaceTitle = "Search and Replace Characters in Filename...";

// Sets the mute bit of the folder's own zones (its sub-folders keep theirs).
void actionSetOwnZonesMuted(VstSamplerPatch* folder, bool muted)
{
    for (int32_t k = 0; k < folder->getSampleCount(); ++k)
        if (VstSample* zone = folder->getSample(k))
            zone->muteWord = muted ? (zone->muteWord | kProgramZoneMutedBit) : (zone->muteWord & ~kProgramZoneMutedBit);
}

// Shows folder and every folder below it.
void actionShowFolder(VstSamplerPatch* folder)
{
    folder->setHidden(false, true);
}

// Hides folder and every folder below it, nothing in it selected.
void actionHideFolder(VstSamplerPatch* folder)
{
    folder->deselectAll();
    folder->setFolderSelected(false);
    folder->setHidden(true, true);
}

// Shows each folder above folder up to, not including, top.
void actionShowFoldersAbove(VstSamplerPatch* folder, VstSamplerPatch* top)
{
    for (VstSamplerPatch* above = folder->getParent(); above && above != top; above = above->getParent())
        above->setHidden(false, false);
}

// The trigger settings that make zone play only while key is the last key
// switch played: trigger controller 1 on the key-switch source, both
// trigger keys on key, condition 2 on "key switch" and Boolean A off.
void actionSetKeySwitch(VstSample* zone, int32_t key)
{
    using namespace zoneparam;
    zone->setParameter(kFirstTriggerController, rangeToNormalized(VstSampleParameters::kConditionKeySwitch, 0, 123));
    // The zone keeps its trigger keys in order, low to high: the bound
    // that moves away from the other goes first, so that neither write is
    // held back by the old value of the other.
    const float value = rangeToNormalized(key, 0, 127);
    const bool up = value >= zone->getParameter(kFirstTriggerLow);
    zone->setParameter(up ? kFirstTriggerHigh : kFirstTriggerLow, value);
    zone->setParameter(up ? kFirstTriggerLow : kFirstTriggerHigh, value);
    zone->setParameter(kFirstTriggerCondition + 1, rangeToNormalized(VstSampleParameters::kPlayIfCondition1, 0, 7));
    zone->setParameter(kTriggerBoolA, 0.0f);
}

// Hands out key switch keys from first on: per zone or per folder, never
// past the last key.
class KeySwitchWriter
{
public:
    KeySwitchWriter(int32_t first, bool perSample) : key(first), perSample(perSample) {}
    bool done() const { return key > 127; }
    // The zones of folder (the selected ones with selectedOnly) in order.
    void writeZones(VstSamplerPatch* folder, bool selectedOnly)
    {
        for (int32_t k = 0; k < folder->getSampleCount() && !done(); ++k)
        {
            VstSample* zone = folder->getSample(k);
            if (!zone || (selectedOnly && (zone->zoneFlags & VstSampleParameters::kSelected) == 0))
                continue;
            actionSetKeySwitch(zone, key);
            if (perSample)
                ++key;
        }
    }
    // One folder of the program: its zones, or those of its own sub-folders
    // when it has none; per folder the key moves on afterwards.
    void writeFolder(VstSamplerPatch* folder)
    {
        if (folder->getSampleCount() > 0)
            writeZones(folder, false);
        else
            for (int32_t k = 0; k < folder->getChildCount() && !done(); ++k)
                writeZones(folder->getChild(k), false);
        if (!perSample)
            ++key;
    }

private:
    int32_t key;
    bool perSample;
};

}  // namespace

void EditorActions::createKeySwitches(VstSamplerPatch* patch, bool perSample)
{
    if (VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr)
        clipboard->copyProgram(patch);
    const int32_t selectedKey = editor.getPasteKey();
    KeySwitchWriter writer(selectedKey < 0 ? 1 : selectedKey, perSample);
    if (patch->getChildCount() == 0)
        writer.writeZones(patch, true);
    for (int32_t k = 0; k < patch->getChildCount() && !writer.done(); ++k)
        writer.writeFolder(patch->getChild(k));
    if (VstSamplerVoices* voices = sampler ? sampler->getVoices() : nullptr)
        voices->patchChanged(patch->getProgram());
    editor.refreshKeyboardMarks(true);
    editor.changed(IVsEditor::kSelectedZoneChanged);
}

void EditorActions::searchAndReplaceInFileNames(VstSamplerPatch* patch)
{
    FTypes::String search;
    FTypes::String replacement;
    const char* title = VexoraText::translate(kSearchReplaceTitle);
    if (!editor.askForText(title, VexoraText::translate("Search"), "", search) ||
        !editor.askForText(title, VexoraText::translate("Replace By"), "", replacement))
        return;
    const bool names = UAlert::showCautionAlert(VexoraText::translate("Replace in Sample Name too?"),
                                                VexoraText::translate("Yes"), VexoraText::translate("No")) == 1;
    patch->replaceInSamplePaths(search.text(), replacement.text(), names, true);
    editor.update(IVsEditor::kCurrentProgramChanged);
}

void EditorActions::muteFolders(VstSamplerPatch* patch, bool mute)
{
    // Typed on the keyboard with folders selected in the program tree: the
    // selected folders beside the first of them.
    VstSamplerPatch* program = patch->getProgram();
    VstSamplerPatch* selected = editor.isOutsideCommand() && program ? program->findSelectedChild() : nullptr;
    VstSamplerPatch* root = sampler ? sampler->getRootPatch() : nullptr;
    auto apply = [&](VstSamplerPatch* folder)
    {
        folder->setSamplesMuted(mute, false);
        if (!mute && root && folder->getParent() == root)
            actionShowFolder(folder);
    };
    if (!selected || !selected->getParent())
    {
        apply(patch);
        return;
    }
    VstSamplerPatch* parent = selected->getParent();
    for (int32_t k = 0; k < parent->getChildCount(); ++k)
        if (VstSamplerPatch* folder = parent->getChild(k); folder && folder->isFolderSelected())
            apply(folder);
}

void EditorActions::unmuteAllFolders(VstSamplerPatch* target)
{
    VstSamplerPatch* parent = target->getParent();
    if (!parent)
    {
        actionShowFolder(target);
        target->setSamplesMuted(false, false);
        return;
    }
    for (int32_t k = 0; k < parent->getChildCount(); ++k)
    {
        VstSamplerPatch* folder = parent->getChild(k);
        if (!folder)
            continue;
        folder->deselectAll();
        folder->setFolderSelected(folder == target);
        actionShowFolder(folder);
        folder->setSamplesMuted(false, false);
    }
    actionSetOwnZonesMuted(parent, false);
}

void EditorActions::soloFolder(VstSamplerPatch* target)
{
    VstSamplerPatch* program = target->getProgram();
    UController* controller = UController::get();
    const bool commandHeld = controller && (controller->getKeyModifiers() & kSoloCommandModifier) != 0;
    // Command held: the target comes back without silencing the others.
    if (!commandHeld && program)
    {
        for (int32_t k = 0; k < program->getChildCount(); ++k)
        {
            VstSamplerPatch* folder = program->getChild(k);
            if (!folder || folder == target)
                continue;
            actionHideFolder(folder);
            folder->setSamplesMuted(true, false);
        }
        actionSetOwnZonesMuted(program, true);
    }
    actionShowFolder(target);
    target->setSamplesMuted(false, false);
    actionShowFoldersAbove(target, program);
}

bool EditorActions::performProgramAction(VstSamplerPatch* patch, const char* category, const char* name)
{
    if (!editorActionIs(category, "Program") || !name || !patch)
        return false;
    EditorBusyScope busyScope(&editor);
    const int32_t selectedKey = editor.getPasteKey();
    editor.setKeySwitchKey(int16_t(selectedKey < 0 ? kProgramActionKey : selectedKey));

    // The targets of the commands that follow the program tree's selection
    // when typed: the selected folder, for some only while the program
    // itself is not selected.
    VstSamplerPatch* program = patch->getProgram();
    VstSamplerPatch* selectedFolder = editor.isOutsideCommand() && program ? program->findSelectedChild() : nullptr;
    VstSamplerPatch* redirected = selectedFolder ? selectedFolder : patch;
    VstSamplerPatch* redirectedUnselected = selectedFolder && !program->isFolderSelected() ? selectedFolder : patch;
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    static constexpr struct
    {
        const char* name;
        int32_t mode;
    } kRootKeys[] = {{"Root to Low Key", 0}, {"Root to Mid Key", 1}, {"Root to High Key", 2}};
    for (const auto& entry : kRootKeys)
        if (editorActionIs(name, entry.name))
        {
            patch->setRootKeys(entry.mode, true);
            editor.update(IVsEditor::kSelectedZoneChanged);
            editor.changed(IVsEditor::kCurrentProgramChanged);
            return true;
        }

    // Each command says how the editor learns of it: update 1001 (the
    // program's content, at once), notify 1001 (the page controllers) or
    // neither (the operation refreshes for itself).
    enum class Refresh
    {
        kNone,
        kUpdate,
        kNotify,
    };
    Refresh refresh = Refresh::kNotify;
    if (editorActionIs(name, "Load Folder") || editorActionIs(name, "Load Program"))
    {
        editor.getFiles().loadProgramFiles(patch, editorActionIs(name, "Load Folder"));
        refresh = Refresh::kUpdate;
    }
    else if (editorActionIs(name, "Rename"))
    {
        FTypes::String text;
        const bool isProgram = sampler && redirectedUnselected->getParent() == sampler->getRootPatch();
        refresh = Refresh::kNone;
        if (editor.askForText(VexoraText::translate("Rename To..."),
                              VexoraText::translate(isProgram ? "Program Name" : "Folder Name"),
                              redirectedUnselected->getNameText(), text))
        {
            if (sampler)
                sampler->renamePatch(redirectedUnselected, text.text());
            refresh = Refresh::kUpdate;
        }
    }
    else if (layOutZones(patch, name))
        refresh = Refresh::kUpdate;
    else if (editorActionIs(name, "Search and Replace"))
    {
        searchAndReplaceInFileNames(patch);
        refresh = Refresh::kNone;
    }
    else if (editorActionIs(name, "New Folder"))
        redirectedUnselected->addChildFolder();
    else if (editorActionIs(name, "Create Folder per Sample"))
    {
        if (clipboard)
            clipboard->copyProgram(redirectedUnselected);
        redirectedUnselected->createFolderPerSample();
    }
    else if (editorActionIs(name, "Preload Samples"))
    {
        UWaitCursor waitCursor;
        patch->openSampleFiles(false, false);
    }
    else if (editorActionIs(name, "Reload Samples (from RAMSave)") ||
             editorActionIs(name, "Reload Samples (from RAMSave) only unmuted"))
    {
        UValue* activity = editor.getEditorValues().getValue("showActivity");
        if (activity)
            activity->setValue(1);
        patch->openSampleFiles(true, editorActionIs(name, "Reload Samples (from RAMSave) only unmuted"));
        editor.changed(IVsEditor::kCurrentProgramChanged);
        if (activity)
            activity->setValue(0);
        refresh = Refresh::kNone;
    }
    else if (editorActionIs(name, "Mute") || editorActionIs(name, "Unmute"))
        muteFolders(patch, editorActionIs(name, "Mute"));
    else if (editorActionIs(name, "Unmute All"))
        unmuteAllFolders(redirected);
    else if (editorActionIs(name, "Solo"))
        soloFolder(redirected);
    else if (editorActionIs(name, "Sort by Pitch"))
        patch->reorderZones();
    else if (editorActionIs(name, "Sort by Alpha"))
        patch->sortSamplesByName();
    else if (editorActionIs(name, "Refresh (Loops and Tuning)") || editorActionIs(name, "Refresh (only Loops)"))
        patch->refreshSelectedSamples(false, editorActionIs(name, "Refresh (Loops and Tuning)"));
    else if (editorActionIs(name, "Hide"))
        actionHideFolder(patch);
    else if (editorActionIs(name, "Hide Others") || editorActionIs(name, "Show Others"))
    {
        VstSamplerPatch* parent = patch->getParent();
        for (int32_t k = 0; parent && k < parent->getChildCount(); ++k)
            if (VstSamplerPatch* sibling = parent->getChild(k); sibling && sibling != patch)
            {
                if (editorActionIs(name, "Hide Others"))
                    actionHideFolder(sibling);
                else
                    actionShowFolder(sibling);
            }
    }
    else if (editorActionIs(name, "Show"))
    {
        actionShowFolder(patch);
        actionShowFoldersAbove(patch, program);
    }
    else if (editorActionIs(name, "X-Fade Pitch") || editorActionIs(name, "Delete Pitch X-Fade"))
        patch->setPitchCrossfade(editorActionIs(name, "X-Fade Pitch"), true);
    else if (editorActionIs(name, "X-Fade Velocity") || editorActionIs(name, "Delete Velocity X-Fade"))
        patch->setVelocityCrossfade(editorActionIs(name, "X-Fade Velocity"), true);
    else if (editorActionIs(name, "Load Selected"))
        patch->openSelectedSampleFiles();
    else if (editorActionIs(name, "Unload Selected"))
        patch->closeSelectedSampleFiles(true, true);
    else if (!performProgramFileAction(patch, name))
        return false;
    else
        refresh = Refresh::kNone;
    if (refresh == Refresh::kUpdate)
        editor.update(IVsEditor::kCurrentProgramChanged);
    else if (refresh == Refresh::kNotify)
        editor.changed(IVsEditor::kCurrentProgramChanged);
    return true;
}

bool EditorActions::layOutZones(VstSamplerPatch* patch, const char* name)
{
    static constexpr struct
    {
        const char* name;
        int32_t mode;
    } kFillGaps[] = {{"Fill Gaps (Pitch)", 0},
                     {"Fill Gaps (Velocity)", 1},
                     {"Fill Gaps (Pitch+Velo)", 2},
                     {"Fill Gaps (Velo+Pitch)", 3}};
    for (const auto& entry : kFillGaps)
        if (editorActionIs(name, entry.name))
        {
            patch->fillGaps(entry.mode, true);
            return true;
        }
    if (editorActionIs(name, "Map on Black Keys"))
    {
        // 48 is a white key: the black keys start above it, and so does the
        // key-switch key until the next Program command.
        if (editor.getKeySwitchKey() == kProgramActionKey)
            editor.setKeySwitchKey(kProgramActionKey + 1);
        patch->mapOnBlackKeys(editor.getKeySwitchKey(), true);
        return true;
    }
    const int32_t key = editor.getKeySwitchKey();
    const int32_t keys[2] = {key, key};
    if (editorActionIs(name, "Expand"))
        patch->expandKeyRanges(true);
    else if (editorActionIs(name, "Map Chromatic"))
        patch->mapChromatic(key, 1, true);
    else if (editorActionIs(name, "Map on White Keys"))
        patch->mapOnWhiteKeys(key, true);
    else if (editorActionIs(name, "Map Velocity"))
        patch->mapVelocity(keys, true);
    else
        return false;
    return true;
}

bool EditorActions::performProgramFileAction(VstSamplerPatch* patch, const char* name)
{
    VstSamplerClipboard* clipboard = sampler ? sampler->getClipboard() : nullptr;
    const int32_t key = editor.getKeySwitchKey();
    if (editorActionIs(name, "Save Folder"))
        editor.getFiles().saveProgramFile(patch, false, true);
    else if (editorActionIs(name, "Save Folder with Samples") || editorActionIs(name, "Save Folder without Sample"))
        editor.getFiles().saveProgramFile(patch, true, editorActionIs(name, "Save Folder with Samples"));
    else if (editorActionIs(name, "Import Sample") || editorActionIs(name, "Import Sample (Clear)"))
        editor.getFiles().importSamples(patch, KeyVelocityRange(key, key, 0, 127),
                                        editorActionIs(name, "Import Sample (Clear)"));
    else if (editorActionIs(name, "Always Preload"))
    {
        patch->setAlwaysPreload(!patch->isAlwaysPreload());
        if (sampler)
            sampler->patchChanged(patch, true);
    }
    else if (editorActionIs(name, "Always in RAM"))
        patch->setAlwaysInRam(!patch->isAlwaysInRam());
    else if (editorActionIs(name, "Set as Active Program"))
    {
        if (sampler)
            sampler->setCurrentProgramPatch(patch);
    }
    else if (editorActionIs(name, "Paste Parameters"))
    {
        if (clipboard)
            clipboard->pasteParametersToSelected(patch);
        editor.update(IVsEditor::kSelectedZoneChanged);
        editor.changed(IVsEditor::kCurrentProgramChanged);
    }
    else if (editorActionIs(name, "Reset Parameters"))
    {
        if (confirmResetParameters())
        {
            if (clipboard)
                clipboard->resetSelectedParameters(patch);
            editor.update(IVsEditor::kSelectedZoneChanged);
            editor.changed(IVsEditor::kCurrentProgramChanged);
        }
    }
    else if (editorActionIs(name, "Edit in External"))
        editor.editInExternalEditor(nullptr);
    else if (editorActionIs(name, "Create KeySwitches per Sample") ||
             editorActionIs(name, "Create KeySwitches per Folder"))
        createKeySwitches(patch, editorActionIs(name, "Create KeySwitches per Sample"));
    else
        return false;
    return true;
}
