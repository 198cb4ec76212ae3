// Program files in and out of the editor: loading program files into
// programs or folders, saving a program or folder (as a copy, with or
// without its samples) and exporting the bank, with one program file per
// program and the samples copied beside them when asked.

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "base/object/cmref.h"
#include "editor/dialogs/vstimportdialog.h"
#include "editor/dialogs/vstprogressdialog.h"
#include "editor/files/editorfilehelpers.h"
#include "editor/files/editorfiletypes.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/ivsexporthook.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/shell/uwaitcursor.h"
#include "plugin/paths/vstpathmap.h"
#include "plugin/streams/vstpath.h"

namespace
{

constexpr const char* kCannotOpenProgram = "Cannot Open the Orvelune Preset File:\n%s !";
constexpr const char* kCannotSaveProgram = "Cannot Save the Orvelune Preset File:\n%s !";
constexpr const char* kNothingExported = "There was nothing to archive!";
// The samples of a program could not all be copied: the user goes on
// without that program (or saves it without the copies) or stops.
constexpr const char* kCannotCopySamples = "Cannot copy the Samples of \"%s\" into:\n%s !";
constexpr const char* kLoadProgramKey = "loadProgram";
constexpr const char* kSaveProgramKey = "Save Program Path";
constexpr const char* kExportBankKey = "exportBank";

bool exportPatchHoldsSomething(const VstSamplerPatch* patch)
{
    return patch && (patch->getSampleCount() > 0 || patch->getChildCount() > 0);
}

// The first program after program that holds neither zones nor folders.
VstSamplerPatch* emptyProgramAfter(VstSamplerPatch* root, VstSamplerPatch* program)
{
    const int32_t index = root && program ? root->indexOfChild(program) : -1;
    if (index < 0)
        return nullptr;
    for (int32_t i = index + 1; i < root->getChildCount(); ++i)
        if (VstSamplerPatch* next = root->getChild(i); next && !exportPatchHoldsSomething(next))
            return next;
    return nullptr;
}

// Asks whether to go on after a failed sample copy; true to go on.
bool continueAfterFailedCopy(const char* programName, const char* folder)
{
    char message[2048];
    std::snprintf(message, sizeof message, kCannotCopySamples, programName, folder);
    return UAlert::showNoteAlert(message, VexoraText::translate("Continue"),
                                 getTranslatedText(VexoraText::stopButton)) == 1;
}

bool exportProgressCancelled(VstProgressDialog& progress, const bool& cancelled)
{
    return cancelled || (progress.getDialog() && progress.isCancelled());
}

// The files and folders under folder, recursively, as native texts.
std::set<std::string> exportEntriesUnder(const std::string& folder)
{
    std::set<std::string> entries;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error);
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        entries.insert(it->path().string());
    return entries;
}

// Takes away what a cancelled copy left in folder: every entry that was not
// there before (a file cut off mid-copy among them), the deepest first, and
// folder itself when the copy made it.
void removeExportLeftovers(const std::string& folder, const std::set<std::string>& before, bool folderMade)
{
    const std::set<std::string> after = exportEntriesUnder(folder);
    std::error_code error;
    for (auto it = after.rbegin(); it != after.rend(); ++it)
        if (before.count(*it) == 0)
            std::filesystem::remove(*it, error);
    if (folderMade)
        std::filesystem::remove(folder, error);
}

enum class SampleCopy
{
    kCopied,
    kFailed,
    kCancelled,
};

// Copies patch's samples into the folder name inside folder (made when
// missing; folder becomes it) and points the zones at the copies, with the
// dialog showing the files (on its step bar with steps). A cancelled copy
// leaves nothing of its own behind, no file cut off half-way.
SampleCopy exportSamplesInto(VstSamplerPatch& patch, VstPath& folder, const char* name, VstPathMap& pathMap,
                             VstProgressDialog& dialog, bool steps, bool& cancelled)
{
    VstPath probe(folder);
    probe.append(name);
    const bool existed = probe.exists();
    folder.appendAndCreateFolder(name);
    const std::string text = folder.getString() ? folder.getString() : "";
    const std::set<std::string> before = existed ? exportEntriesUnder(text) : std::set<std::string>();
    EditorFiles::DialogProgress progress(dialog, steps, &cancelled);
    if (patch.saveWithSamples(folder, &pathMap, &progress))
        return SampleCopy::kCopied;
    if (!progress.isCanceled())
        return SampleCopy::kFailed;
    if (!text.empty())
        removeExportLeftovers(text, before, !existed);
    return SampleCopy::kCancelled;
}

// The folder text of a native path with a trailing '/'.
std::string exportFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

}  // namespace

bool EditorFileOperations::loadProgramFiles(VstSamplerPatch* patch, bool asFolders)
{
    if (!sampler || !patch)
        return false;
    const char* title = VexoraText::translate(asFolders ? "Load Folder(s)..." : "Load Program(s)...");
    const std::vector<std::string> files = EditorFiles::chooseFilesOfType(
        UFileSelector::kOpenFiles, title, EditorFileTypes::get(EditorFileTypes::kProgram), kLoadProgramKey);
    if (files.empty())
        return false;
    VstSamplerPatch* target = patch;
    bool merge = false;
    if (!asFolders && exportPatchHoldsSomething(patch))
    {
        if (!EditorFiles::askImportTarget(editor, patch, target, merge) || !target)
            return false;
    }
    UWaitCursor waitCursor;
    // No missing-sample search while the files go in; the setting returns after.
    const bool asked = VexoraEditor::isAutomaticSearch();
    VexoraEditor::setAutomaticSearch(false);
    bool cancelled = false;
    const int32_t count = int32_t(files.size());
    std::unique_ptr<VstProgressDialog> progress = EditorFiles::showProgress(title, &cancelled, count - 1);
    bool anything = false;
    for (int32_t i = 0; i < count && target && !exportProgressCancelled(*progress, cancelled); ++i)
    {
        VstSamplerPatch* destination = target;
        if (asFolders && !merge)
        {
            destination = target->addChildFolder();
            if (!destination)
                break;
        }
        const std::string& file = files[size_t(i)];
        progress->setProgress(i);
        progress->setText(EditorFiles::displayName(file.c_str()));
        if (sampler->loadProgramFile(VstPath(file.c_str()), destination, merge))
        {
            anything = true;
            destination->reorderZones();
        }
        else
        {
            EditorFiles::showFileNote(kCannotOpenProgram, EditorFiles::displayName(file.c_str()));
            // The new folder keeps nothing of a file read half-way; the
            // folder itself stays, empty.
            if (asFolders)
                destination->removeAll(true);
        }
        if (!asFolders && count > 1)
            target = emptyProgramAfter(sampler->getRootPatch(), target->getProgram());
    }
    progress.reset();
    VexoraEditor::setAutomaticSearch(asked);
    editor.update(IVsEditor::kCurrentProgramChanged);
    return anything;
}

bool EditorFileOperations::saveProgramFile(VstSamplerPatch* patch, bool copy, bool withSamples)
{
    if (!sampler || !patch)
        return false;
    char name[VstSamplerPatch::kNameSize] = {};
    patch->getName(name);
    const bool program = patch->getParent() == sampler->getRootPatch();
    const char* format = nullptr;
    if (!copy)
        format = program ? "Save Program \"%s\"" : "Save Folder \"%s\"";
    else if (withSamples)
        format = program ? "Save Program \"%s\" with Samples" : "Save Folder \"%s\" with Samples";
    else
        format = program ? "Save Program \"%s\" without Sample" : "Save Folder \"%s\" without Sample";
    char title[256];
    std::snprintf(title, sizeof title, VexoraText::translate(format), name);
    const std::string fileName = EditorFiles::safeFileName(name) + ".fxp";
    const std::vector<std::string> chosen =
        EditorFiles::chooseFilesOfType(UFileSelector::kSaveFile, title, EditorFileTypes::get(EditorFileTypes::kProgram),
                                       kSaveProgramKey, fileName.c_str());
    if (chosen.empty())
        return false;
    const std::string& path = chosen.front();
    VstSamplerPatch* saved = patch;
    CmRef<VstSamplerPatch> detached;
    if (copy)
    {
        detached = CmRef<VstSamplerPatch>::adopt(patch->duplicate());
        if (detached)
            saved = detached.get();
        if (detached && withSamples)
        {
            // The samples go into a folder beside the file, named after it.
            std::string base = EditorFiles::displayName(path.c_str());
            if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0)
                base.erase(dot);
            VstPath folder(exportFolderOf(path).c_str());
            VstPathMap pathMap;
            UWaitCursor waitCursor;
            bool cancelled = false;
            std::unique_ptr<VstProgressDialog> progress = EditorFiles::showProgress(title, &cancelled, 0);
            const SampleCopy copied =
                exportSamplesInto(*detached, folder, base.c_str(), pathMap, *progress, false, cancelled);
            progress.reset();
            if (copied == SampleCopy::kCancelled)
                return false;
            if (copied == SampleCopy::kFailed)
            {
                // Saving the copy would point at samples that are not all
                // there: the user saves the program as it is or stops.
                const bool goOn = continueAfterFailedCopy(name, folder.getString());
                detached = nullptr;
                if (!goOn)
                    return false;
                saved = patch;
            }
        }
    }
    const bool written = sampler->saveProgramFile(VstPath(path.c_str()), saved);
    if (!written)
        EditorFiles::showFileNote(kCannotSaveProgram, EditorFiles::displayName(path.c_str()));
    return written;
}

bool EditorFileOperations::exportBank(bool sixteen, bool withSamples, bool perProgram)
{
    return exportBank(sixteen, withSamples, perProgram, nullptr, nullptr);
}

bool EditorFileOperations::exportBank(bool only16, bool withSamples, bool separate, const VstPath* target,
                                      IVsExportHook* hook)
{
    if (!sampler)
        return false;
    const char* title = nullptr;
    if (target)
        title = only16 ? "Save Orvelune Content File (only 16 CH Programs)..." : "Save Orvelune Content File...";
    else if (only16)
        title = withSamples ? "Save 16 CH Programs with Samples..." : "Save 16 CH Programs without Sample...";
    else if (withSamples)
        title = "Save All Programs with Samples...";
    else if (separate)
        title = "Save All Programs without Sample...";
    else
        title = "Save Bank...";
    title = VexoraText::translate(title);

    // The folder the files go into (with a trailing '/') and the bank file.
    std::string folder;
    std::string bankPath;
    std::string baseName;
    if (target)
    {
        folder = target->getString() ? target->getString() : "";
        if (!folder.empty() && folder.back() != '/')
            folder += '/';
    }
    else
    {
        const bool chooseFolder = separate;
        const std::vector<std::string> chosen =
            chooseFolder ? EditorFiles::chooseFilesOfType(UFileSelector::kChooseFolder, title,
                                                          EditorFileTypes::get(EditorFileTypes::kBank), kExportBankKey)
                         : EditorFiles::chooseFilesOfType(UFileSelector::kSaveFile, title,
                                                          EditorFileTypes::get(EditorFileTypes::kBank), kExportBankKey,
                                                          "Bank.fxb");
        if (chosen.empty())
            return false;
        if (chooseFolder)
        {
            folder = chosen.front();
            while (folder.size() > 1 && folder.back() == '/')
                folder.pop_back();
            baseName = EditorFiles::displayName(folder.c_str());
            folder += '/';
        }
        else
        {
            bankPath = chosen.front();
            folder = exportFolderOf(bankPath);
        }
    }

    // With samples a second bar shows the files of each program's copy.
    bool cancelled = false;
    std::unique_ptr<VstProgressDialog> progress = EditorFiles::showProgress(title, &cancelled, 127, withSamples);
    UWaitCursor waitCursor;
    VstPathMap pathMap;
    // The copies the bank is written from, and the references that hold them.
    VstSamplerPatch* copies[VstImportDialog::kSlotCount] = {};
    std::array<CmRef<VstSamplerPatch>, VstImportDialog::kSlotCount> held;
    // The last slot that holds zones or folders; slots 0 and 1 at least.
    int32_t last = 1;
    for (int32_t i = VstImportDialog::kSlotCount - 1; i >= 0; --i)
        if (exportPatchHoldsSomething(sampler->getProgramPatch(i)))
        {
            last = i;
            break;
        }
    int32_t exported = 0;
    bool stopped = false;
    for (int32_t i = 0; i <= last && !stopped && !exportProgressCancelled(*progress, cancelled); ++i)
    {
        VstSamplerPatch* program = sampler->getProgramPatch(i);
        if (!program || (only16 && !program->areSamplesOpen()))
            continue;
        CmRef<VstSamplerPatch> copy = CmRef<VstSamplerPatch>::adopt(program->duplicate());
        if (!copy)
            continue;
        char name[VstSamplerPatch::kNameSize] = {};
        program->getName(name);
        copy->setName(name);
        progress->setProgress(i);
        progress->setText(name);
        const std::string fileName = EditorFiles::safeFileName(name);
        if (withSamples)
        {
            VstPath sampleFolder(folder.c_str());
            if (target)
                sampleFolder.appendAndCreateFolder("Samples");
            const SampleCopy copied =
                exportSamplesInto(*copy, sampleFolder, fileName.c_str(), pathMap, *progress, true, cancelled);
            if (copied != SampleCopy::kCopied)
            {
                // A program whose samples are not all there is not exported;
                // a cancelled copy ends the export.
                stopped = copied == SampleCopy::kCancelled || !continueAfterFailedCopy(name, sampleFolder.getString());
                continue;
            }
        }
        if (separate)
        {
            const std::string programPath = folder + fileName + ".fxp";
            if (hook)
            {
                CategoryPair categories;
                categories.category = copy->category;
                categories.subCategory = copy->subCategory;
                // Inside a content file the index names the program by its
                // path there.
                const std::string inContent = target ? fileName + ".fxp" : std::string();
                hook->itemExported(inContent.c_str(), programPath.c_str(), categories);
            }
            if (!sampler->saveProgramFile(VstPath(programPath.c_str()), copy.get()))
                EditorFiles::showFileNote(kCannotSaveProgram, programPath.c_str());
        }
        copies[i] = copy.get();
        held[size_t(i)] = std::move(copy);
        ++exported;
    }

    bool written = false;
    if (!stopped && !exportProgressCancelled(*progress, cancelled))
    {
        if (exported > 0)
        {
            if (bankPath.empty())
                bankPath = folder + EditorFiles::safeFileName(baseName.empty() ? "all" : baseName.c_str()) + ".fxb";
            progress->setProgress(0);
            progress->setText(VexoraText::translate("Exporting Bank... please wait"));
            written = sampler->saveBankFile(VstPath(bankPath.c_str()), copies);
            if (!written)
                EditorFiles::showFileNote(kCannotSaveProgram, bankPath.c_str());
        }
        else
            UAlert::showNoteAlert(VexoraText::translate(kNothingExported), VexoraText::text(VexoraText::kOk));
    }
    return written;
}
