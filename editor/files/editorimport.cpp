// The editor's import of audio, loop, program and text-program files into a
// program or folder: the "Import Sample" flow with its file dialog and
// mapping or import dialog, and the per-file import that lays the files out
// over keys or velocity layers.

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "editor/dialogs/vstmappingdialog.h"
#include "editor/dialogs/vstprogressdialog.h"
#include "editor/files/editorfilehelpers.h"
#include "editor/files/editorfiletypes.h"
#include "editor/files/editorimportbridge.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "gui/alerts/ualert.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/uwaitcursor.h"
#include "io/paths/fpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/streams/vstpath.h"
#include "plugin/util/notenames.h"

namespace
{

constexpr const char* kImportGroup = "import";
constexpr const char* kLastMappingModeKey = "LastMappingMode";
constexpr const char* kLastUseKeyRootKey = "LastUseKeyRoot";
constexpr const char* kTooManyLayers =
    "Too many files for velocity layers: at most 128 files can be mapped on velocities.";

// The program after program in the root's slots: the very next one, or
// with emptyOnly the first that holds neither zones nor folders.
VstSamplerPatch* importProgramAfter(VstSamplerPatch* root, VstSamplerPatch* program, bool emptyOnly)
{
    if (!root || !program)
        return nullptr;
    const int32_t index = root->indexOfChild(program);
    if (index < 0)
        return nullptr;
    for (int32_t i = index + 1; i < root->getChildCount(); ++i)
    {
        VstSamplerPatch* next = root->getChild(i);
        if (next && (!emptyOnly || (next->getSampleCount() == 0 && next->getChildCount() == 0)))
            return next;
    }
    return nullptr;
}

// A file the import takes as audio: any single file, and among several
// every file but programs, text programs and grooves.
bool importsAsSampleFile(const std::string& file, int32_t count)
{
    // A lone file goes this way whatever its type, so even a single program file is imported with
    // the chosen mode and range rather than as content only.
    if (count < 2)
        return true;
    FPath path = FPath::FPathFromString(file.c_str(), FPath::kFile);
    for (int32_t kind : {EditorFileTypes::kProgram, EditorFileTypes::kRzText, EditorFileTypes::kZeroX})
        if (EditorFileTypes::isOfKind(path, kind))
            return false;
    return true;
}

// Velocity layer of file i of count: from + 1 of the previous layer up to
// the rounded (i + 1) * 128 / count - 1; the last one ends at 127.
int32_t importLayerTop(int32_t i, int32_t count)
{
    if (i >= count - 1)
        return 127;
    // For three files the step is about 42.67 and the tops are 42, 84 and 127, so the layers run 0
    // to 42, 43 to 84 and 85 to 127. Adding 0.5 before the cast rounds to the nearest whole
    // number.
    const double step = 128.0 / count;
    return int32_t((i + 1) * step + 0.5) - 1;
}

}  // namespace

// Imports the files in order, with a working range that moves on after an audio file as mode asks,
// and a target that moves on after a program file. Both kinds go through importFile; audio files
// leave selection and notification to the end, while program files have them done at once. The
// result is true when at least one file went in, even if others failed or the user cancelled.
bool EditorFileOperations::importFiles(VstSamplerPatch* patch, const std::vector<std::string>& files, int32_t mode,
                                       const KeyVelocityRange* range, bool useRootKey, bool keep, bool folderPerFile,
                                       int32_t keysPerSample)
{
    if (!sampler || !patch || files.empty())
        return false;
    const int32_t count = int32_t(files.size());
    if (mode == VstMappingDialog::kVelocity && count > 128)
    {
        // More layers than velocities would leave empty or inverted layers.
        UAlert::showNoteAlert(kTooManyLayers, VexoraText::text(VexoraText::kOk));
        return false;
    }
    EditorBusyScope busyScope(&editor);
    UWaitCursor waitCursor;
    UController* controller = UController::get();
    if (controller)
        controller->setMouseTracking(true);
    // No missing-sample search while the files go in; the setting returns after.
    const bool asked = VexoraEditor::isAutomaticSearch();
    // The setting is static, so it reaches beyond this import: every way out from here must pass
    // the line that restores it. The checks that return early therefore come before this point.
    VexoraEditor::setAutomaticSearch(false);

    // Declared ahead of progress so that it is destroyed later: the window writes into it when the
    // user cancels.
    bool cancelled = false;
    std::unique_ptr<VstProgressDialog> progress;
    // Positions run from 0 to count - 1, so five files give a maximum of 4 and the last one fills
    // the bar; a single file gets no window.
    if (count > 1)
        progress = EditorFiles::showProgress(VexoraText::translate("Load Program(s)..."), &cancelled, count - 1);

    KeyVelocityRange working = range ? *range : KeyVelocityRange();
    const bool stepping = mode >= 0 && mode != VstMappingDialog::kStack && mode != VstMappingDialog::kVelocity;
    const int32_t keyWidth = mode == VstMappingDialog::kChromatic ? std::clamp(keysPerSample, 1, 128) : 1;
    // With lowKey 60 and three keys per sample in chromatic mode, the first file takes 60 to 62; a
    // lowKey of 126 would reach 128 and is cut to 127. A negative lowKey leaves the range as it
    // is.
    if (stepping && working.lowKey >= 0)
        working.highKey = std::min(working.lowKey + keyWidth - 1, 127);
    // A negative mode (no mapping) still imports audio files as zones: the
    // content-only mode of a single import is for programs among several.
    const int32_t sampleMode = mode < 0 ? int32_t(VstMappingDialog::kStack) : mode;
    if (mode == VstMappingDialog::kVelocity)
    {
        // The velocity limits of the caller's range are replaced here, while its keys are kept for
        // all layers.
        working.lowVelocity = 0;
        working.highVelocity = importLayerTop(0, count);
    }

    VstSamplerPatch* target = patch;
    VstSample* firstZone = nullptr;
    bool anything = false;
    for (int32_t i = 0; i < count && !cancelled; ++i)
    {
        if (progress)
        {
            if (progress->isCancelled() && progress->getDialog())
                break;
            progress->setProgress(i);
            progress->setText(EditorFiles::displayName(files[size_t(i)].c_str()));
        }
        const std::string& file = files[size_t(i)];
        bool imported = false;
        if (importsAsSampleFile(file, count))
        {
            if (folderPerFile)
                target = patch->addChildFolder();
            if (!target)
            {
                keep = true;
                continue;
            }
            if (mode == VstMappingDialog::kNoteName || mode == VstMappingDialog::kNoteNumber)
            {
                const int32_t key =
                    parseNoteName(EditorFiles::displayName(file.c_str()), mode == VstMappingDialog::kNoteNumber);
                // A name that yields no key from 0 to 127 leaves working alone, so the file lands
                // on the range used before it.
                if (key >= 0 && key <= 127)
                    working.setKey(key);
            }
            // finish is false here: selecting a zone and announcing the change are left to the
            // code after the loop, which does both once.
            VstSample* zone =
                importFile(target, file.c_str(), sampleMode, &working, useRootKey, keep, false, &imported);
            anything = anything || imported;
            if (!firstZone)
                firstZone = zone;
            if (i == count - 1)
                break;
            editor.refreshValues();
            if (working.lowKey >= 0)
            {
                // With a width of 3, the range 60 to 62 moves on by three keys to 63 to 65. The
                // stack, velocity and note modes match none of these cases, so their keys are not
                // shifted.
                if (mode == VstMappingDialog::kChromatic)
                    working.shiftKeys(keyWidth, KeyVelocityRange::kSemitones);
                else if (mode == VstMappingDialog::kWhiteKeys)
                    working.shiftKeys(0, KeyVelocityRange::kNextWhite);
                else if (mode == VstMappingDialog::kBlackKeys)
                    working.shiftKeys(0, KeyVelocityRange::kNextBlack);
            }
            if (mode == VstMappingDialog::kVelocity)
            {
                // Starting one above the old top leaves no gap or overlap: with three files, 0 to
                // 42 is followed by 43 to 84.
                working.lowVelocity = working.highVelocity + 1;
                working.highVelocity = importLayerTop(i + 1, count);
            }
            keep = true;
        }
        else
        {
            if (folderPerFile)
                target = patch->addChildFolder();
            if (!target)
                break;
            // Takes the caller's range rather than working, since the layout over keys and layers
            // is for audio files. finish is true, so a successful import selects its zone and
            // announces the change itself.
            importFile(target, file.c_str(), VstSamplerPatch::kImportContent, range, false, keep, true, &imported);
            anything = anything || imported;
            editor.refreshValues();
            sampler->patchChanged(target, true);
            if (!folderPerFile)
            {
                // The next program file goes into a later program. With keep off that must be an
                // empty one, so filled programs are passed over; with keep on the following
                // program is taken even if it holds something.
                target = importProgramAfter(sampler->getRootPatch(), target->getProgram(), !keep);
                if (!target)
                    continue;
            }
        }
        target->openSampleFiles(false, true);
    }

    if (firstZone)
    {
        if (progress)
            progress->setText(VexoraText::translate("Update Program and Load Samples..."));
        sampler->setSampleSelected(firstZone, true, true);
        sampler->setSelectedSample(firstZone);
    }
    // Announces the patch first given, not target, which may have moved to another program during
    // the loop.
    sampler->patchChanged(patch, true);
    sampler->setCurrentProgramPatch(patch->getProgram());
    progress.reset();
    editor.update(IVsEditor::kCurrentProgramChanged);
    editor.update(IVsEditor::kSelectedZoneChanged);
    editor.update(IVsEditor::kSelectedChannelChanged);
    if (controller)
        controller->setMouseTracking(false);
    VexoraEditor::setAutomaticSearch(asked);
    return anything;
}

// Runs the dialogs, then hands over to importFiles. The first file's type alone picks the second
// dialog: the import dialog for kProgram, kRzText, kRex and kZeroX, the mapping dialog for other
// types except banks, which get neither. A cancel in any of them returns false before the patch is
// cleared or given a file.
bool EditorFileOperations::importSamples(VstSamplerPatch* patch, const KeyVelocityRange& range, bool clearFirst)
{
    if (!sampler || !patch)
        return false;
    char name[VstSamplerPatch::kNameSize] = {};
    patch->getName(name);
    char title[256];
    std::snprintf(title, sizeof title, VexoraText::translate("Import Sample(s) into %s"), name);
    static constexpr int32_t kOffered[] = {EditorFileTypes::kWave, EditorFileTypes::kAifc,   EditorFileTypes::kAiff,
                                           EditorFileTypes::kSd2,  EditorFileTypes::kRzText, EditorFileTypes::kRex,
                                           EditorFileTypes::kRex2, EditorFileTypes::kZeroX,  EditorFileTypes::kProgram,
                                           EditorFileTypes::kBank};
    CmRef<CmLinkedList> types =
        CmRef<CmLinkedList>::adopt(EditorFileTypes::makeList(kOffered, int32_t(std::size(kOffered))));
    const std::vector<std::string> files =
        EditorFiles::chooseFiles(UFileSelector::kOpenFiles, title, types.get(), nullptr);
    if (files.empty())
        return false;
    if (VstSamplerClipboard* clipboard = sampler->getClipboard())
        clipboard->copyProgram(patch->getProgram());

    VstSamplerPatch* target = patch;
    bool keep = !clearFirst;
    int32_t mode = VstMappingDialog::kChromatic;
    bool useRootKey = true;
    KeyVelocityRange chosen = range;
    FPath first = FPath::FPathFromString(files.front().c_str(), FPath::kFile);
    const bool program = EditorFileTypes::isOfKind(first, EditorFileTypes::kProgram);
    if (program || EditorFileTypes::isOfKind(first, EditorFileTypes::kRzText) ||
        EditorFileTypes::isOfKind(first, EditorFileTypes::kRex) ||
        EditorFileTypes::isOfKind(first, EditorFileTypes::kZeroX))
    {
        // Only a patch with content raises the question of target and merging; an empty one is
        // used directly, and a program then goes in with keep off.
        if (patch->getSampleCount() > 0 || patch->getChildCount() > 0)
        {
            if (!EditorFiles::askImportTarget(editor, patch, target, keep))
                return false;
        }
        else if (program)
            keep = false;
    }
    else if (!EditorFileTypes::isOfKind(first, EditorFileTypes::kBank))
    {
        FDefaultPool* pool = FDefaultPool::get();
        int32_t lastMode = 0;
        int32_t lastUseRoot = 1;
        if (pool)
        {
            pool->getInt(kImportGroup, kLastMappingModeKey, &lastMode);
            pool->getInt(kImportGroup, kLastUseKeyRootKey, &lastUseRoot);
        }
        VstMappingDialog dialog(KeyVelocityRangeStore(range), lastMode, lastUseRoot > 0);
        editor.runEditorDialog(dialog, "Mapping");
        if (dialog.isCancelled())
            return false;
        mode = dialog.getMappingMode();
        useRootKey = dialog.useRootKey();
        chosen = dialog.rangeFromValues().toKeyVelocityRange();
        if (pool)
        {
            // Stored only once the dialog is confirmed, so a cancel keeps the earlier choices.
            pool->setInt(kImportGroup, kLastMappingModeKey, mode);
            pool->setInt(kImportGroup, kLastUseKeyRootKey, useRootKey ? 1 : 0);
        }
        // Clearing waits until here so that a cancelled mapping dialog leaves the patch as it was.
        if (clearFirst)
            patch->clear(true);
    }
    // The import dialog can be confirmed with no program chosen, which leaves target null.
    if (!target)
        return false;
    return importFiles(target, files, mode, &chosen, useRootKey, keep, false);
}
