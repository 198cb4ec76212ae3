// The editor's file operations (EditorFileOperations): loading a program or bank file, clearing
// one program or all of them, importing one file into a program and
// rewriting program files in the current format.

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/dialogs/vstprogressdialog.h"
#include "editor/effects/vseffectscontroller.h"
#include "editor/files/editorfilehelpers.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vskeyzonespage.h"
#include "editor/startup/vexoratext.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "gui/alerts/ualert.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fnpath.h"
#include "plugin/streams/vstpath.h"

namespace
{

enum class EditorFileKind
{
    kOther,
    kProgram,
    kBank,
};

// The kind of file by its extension, in any case.
EditorFileKind editorFileKindOf(const char* path)
{
    const char* slash = path ? std::strrchr(path, '/') : nullptr;
    const char* dot = path ? std::strrchr(slash ? slash : path, '.') : nullptr;
    if (!dot)
        return EditorFileKind::kOther;
    if (strcasecmp(dot, ".fxp") == 0)
        return EditorFileKind::kProgram;
    if (strcasecmp(dot, ".fxb") == 0)
        return EditorFileKind::kBank;
    return EditorFileKind::kOther;
}

// Shows message (a translatable text with one %s) with name in place of
// %s in a note alert with "Ok".
void showEditorFileNote(const char* english, const char* name)
{
    char message[VstPath::kBufferSize + 256];
    std::snprintf(message, sizeof message, VexoraText::text(VexoraText::indexOf(english)), name);
    UAlert::showNoteAlert(message, VexoraText::text(VexoraText::kOk));
}

// One idle pass of the toolkit, so that a cleared state is drawn before a
// long load.
void runEditorIdlePass()
{
    if (UController* controller = UController::get())
        controller->idle();
}

}  // namespace

EditorFileOperations::EditorFileOperations(VexoraEditor& editor) : editor(editor), sampler(editor.getSampler()) {}

bool EditorFileOperations::loadFile(const char* path, bool reportFailure, bool resetChannel)
{
    if (!sampler || !path || !*path)
        return false;
    const EditorFileKind kind = editorFileKindOf(path);
    bool loaded = false;
    if (kind == EditorFileKind::kProgram)
    {
        UWaitCursor wait;
        clearProgram(nullptr, resetChannel);
        runEditorIdlePass();
        VstSamplerPatch* program = sampler->getCurrentPatch();
        loaded = program && sampler->loadProgramFile(VstPath(path), program, false);
        editor.update(IVsEditor::kCurrentProgramChanged);
        if (program)
            sampler->patchChanged(program, true);
    }
    else if (kind == EditorFileKind::kBank)
    {
        UWaitCursor wait;
        clearAllPrograms();
        runEditorIdlePass();
        loaded = sampler->loadBankFile(VstPath(path), nullptr);
    }
    if (VsKeyZonesPage* keyzones = keyZonesPageOf(editor.getSubControllers().getSubController("keyzones")))
        keyzones->refreshView();
    if (!loaded && reportFailure)
        showEditorFileNote("Cannot Open the Orvelune Preset File:\n%s !", EditorFiles::displayName(path));
    return loaded;
}

namespace
{

// The effect pages named empty their racks: every slot loses its effect
// through the page, and the rack's send levels go back to 0 (the page sets
// only its own values for them). A cleared program keeps its racks, so this
// is what takes the effects out of them.
void clearEditorEffectPages(VexoraEditor& editor, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        auto* effects = cmCast<VsEffectsController>(editor.findSubController(name, nullptr));
        if (!effects)
            continue;
        effects->clearAllSlots();
        if (VsEffectSlots* rack = effects->getRack())
        {
            for (int32_t i = 0; i < VsEffectSlots::kMaxSends; ++i)
                rack->setSendLevel(i, 0.0f);
            rack->updateSendsInUse();
        }
    }
}

// Channel c of the engine as a cleared program leaves it: full key range,
// no transpose, its own MIDI channel, the linear velocity curve, unity
// volume, centred pan and the program's own output.
void resetEditorChannel(VstSampler& sampler, int32_t channel)
{
    if (VstSamplerVoices* voices = sampler.getVoices())
        voices->resetChannel(channel);
    sampler.setChannelVolume(channel, 1.0);
    sampler.setChannelPan(channel, 0.5);
    sampler.setChannelOutput(channel, -1);
}

}  // namespace

bool EditorFileOperations::clearProgram(VstSamplerPatch* patch, bool reset)
{
    if (!sampler)
        return false;
    sampler->setSelectedSample(nullptr);
    VstSamplerPatch* program = patch ? patch : sampler->getCurrentPatch();
    if (!program)
        return false;
    program->clear(false);
    if (program == sampler->getCurrentPatch())
    {
        clearEditorEffectPages(editor, {"programFx", "insertFx"});
        if (reset)
            resetEditorChannel(*sampler, sampler->getSelectedChannel());
        sampler->updateSendEffectState();
        sampler->updateInsertEffectFlag();
    }
    editor.update(IVsEditor::kCurrentProgramChanged);
    return true;
}

bool EditorFileOperations::clearAllPrograms()
{
    if (!sampler)
        return false;
    UWaitCursor wait;
    clearEditorEffectPages(editor, {"programFx", "insertFx", "sendFx"});
    sampler->setSelectedSample(nullptr);
    for (int32_t slot = 0; slot < VstSampler::kProgramCount; ++slot)
        if (VstSamplerPatch* program = sampler->getProgramPatch(slot))
            program->clear(false);
    sampler->setChannelProgram(0, 0, false, true);
    if (VstSamplerVoices* voices = sampler->getVoices(); voices && voices->isLayerSelected(0))
        voices->selectLayer(0, true);
    resetEditorChannel(*sampler, 0);
    if (VsEffectSlots* sends = sampler->getGlobalRack())
        sends->clear();
    editor.update(IVsEditor::kCurrentProgramChanged);
    if (sampler->getSelectedChannel() != 0)
        sampler->selectChannel(0);
    else
        editor.update(IVsEditor::kSelectedChannelChanged);
    sampler->updateSendEffectState();
    sampler->updateInsertEffectFlag();
    sampler->setBankName("Orvelune");
    return true;
}

VstSample* EditorFileOperations::importFile(VstSamplerPatch* patch, const char* file, int32_t mode,
                                            const KeyVelocityRange* range, bool useRootKey, bool keep, bool finish,
                                            bool* loaded)
{
    if (loaded)
        *loaded = false;
    if (!patch || !file || !*file || !sampler)
        return nullptr;
    KeyVelocityRangeStore store;
    if (range)
        store.assign(*range);
    int32_t status = VstSamplerPatch::kNothingLoaded;
    VstSample* zone = patch->importFile(VstPath(file), mode, store, useRootKey, keep, status);
    if (status == VstSamplerPatch::kNothingLoaded)
    {
        showEditorFileNote("Cannot Import this Sample (or Program):\n%s !", EditorFiles::displayName(file));
        return nullptr;
    }
    if (loaded)
        *loaded = true;
    if (finish)
    {
        if (zone)
        {
            sampler->setSampleSelected(zone, true, true);
            sampler->setSelectedSample(zone);
        }
        sampler->patchChanged(patch, true);
    }
    return zone;
}

bool EditorFileOperations::repairProgramFiles()
{
    if (!sampler)
        return false;
    if (UAlert::showCautionAlert(kRepairWarning, VexoraText::text(VexoraText::indexOf("Continue")),
                                 VexoraText::text(VexoraText::kCancel)) != 1)
        return false;
    FNPath start;
    start.loadDefaultPath(kProgramFolderKey);
    const FFileType programType("Orvelune Effect Program", "AFxP", "fxp", "fxp",
                                "application/x-vnd.Morvalden-vst-effect-program");
    CmRef<UFileSelector> selector =
        CmRef<UFileSelector>::adopt(new UFileSelector(UFileSelector::kOpenFiles, kRepairTitle, programType, &start));
    const int32_t count = selector->run();
    if (count <= 0)
        return false;
    if (FNPath* first = selector->getResult(0))
        first->storeDefaultPath(kProgramFolderKey);
    bool cancelled = false;
    VstProgressDialog progress(kRepairTitle, &cancelled, 0, false);
    progress.setMinimum(0);
    progress.setMaximum(count);
    if (UProgressDialog* window = progress.getDialog())
        window->show();
    bool allRepaired = true;
    for (int32_t i = 0; i < count && !cancelled && !progress.isCancelled(); ++i)
    {
        FNPath* file = selector->getResult(i);
        if (!file)
            continue;
        char text[FNPath::kNativeSize] = {};
        file->toNative(text);
        progress.setProgress(i);
        progress.setText(EditorFiles::displayName(text));
        allRepaired = repairProgramFile(text) && allRepaired;
    }
    return allRepaired;
}

bool EditorFileOperations::repairProgramFile(const char* path)
{
    if (!sampler || !path || !*path)
        return false;
    CmRef<VstSamplerPatch> temporary = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(sampler, nullptr, nullptr));
    if (!temporary)
        return false;
    const VstPath file(path);
    // The load's own question for missing samples waits until the names
    // and paths are repaired: a sample moved beside its folder is found
    // without asking.
    repairingProgram = true;
    const bool loaded = sampler->loadProgramFile(file, temporary.get(), false);
    repairingProgram = false;
    if (!loaded)
        return false;
    temporary->repairNamesAndPaths();
    // With the temporary program as the pool's active patch the question
    // counts and searches its zones, so it is asked for the right program.
    VstSamplesPool* pool = sampler->getSamplesPool();
    if (pool)
        pool->setActivePatch(temporary.get());
    editor.checkMissingSamples(path, true);
    if (pool)
        pool->setActivePatch(nullptr);
    return sampler->saveProgramFile(file, temporary.get());
}
