/*
 * Shared steps of the editor's file work: note alerts, file dialogs, progress windows and the text
 * of paths and names. chooseFilesOfType wraps one type in a list and passes it to chooseFiles,
 * which runs the dialog and turns its results into text through nativeText. showProgress builds
 * the window; a DialogProgress can then stand between such a window and long engine work, passing
 * text and positions in and the cancelled state back.
 */
#include "editor/files/editorfilehelpers.h"

#include <cstdio>
#include <cstring>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "editor/dialogs/vstimportdialog.h"
#include "editor/dialogs/vstprogressdialog.h"
#include "editor/main/vexoraeditor.h"
#include "editor/startup/vexoratext.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "gui/alerts/ualert.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/progress/uprogressdialog.h"
#include "io/paths/fnpath.h"
#include "plugin/paths/validfilename.h"

namespace EditorFiles
{

void showFileNote(const char* format, const char* text)
{
    char message[2048];
    std::snprintf(message, sizeof message, VexoraText::translate(format), text ? text : "");
    UAlert::showNoteAlert(message, VexoraText::text(VexoraText::kOk));
}

const char* displayName(const char* path)
{
    if (!path)
        return "";
    // The result points into path itself, so it lives no longer than that text; "a/b.fxp" gives
    // "b.fxp", and a text ending in a slash gives an empty name.
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

std::string nativeText(const FPath& path)
{
    if (const auto* native = dynamic_cast<const FNPath*>(&path))
    {
        char text[FNPath::kNativeSize] = {};
        native->toNative(text);
        return text;
    }
    FTypes::String text;
    path.getFullPath(text);
    // A std::string must not be built from a null pointer, so a null text becomes an empty string.
    return text.text() ? text.text() : "";
}

std::vector<std::string> chooseFiles(int32_t mode, const char* title, CmLinkedList* types, const char* defaultsKey,
                                     const char* name)
{
    FNPath start;
    const bool remembered = defaultsKey && start.loadDefaultPath(defaultsKey);
    if (name && *name)
    {
        // The dialog starts in the remembered folder with the name given.
        if (remembered && start.isFile())
            start.setName(name);
        else if (remembered)
            start.descend(name, FPath::kFile);
    }
    CmRef<UFileSelector> selector = CmRef<UFileSelector>::adopt(
        new UFileSelector(mode, title, types, 0, remembered || (name && *name) ? &start : nullptr));
    std::vector<std::string> chosen;
    const int32_t count = selector->run();
    for (int32_t i = 0; i < count; ++i)
        if (FNPath* path = selector->getResult(i))
        {
            // Only the first result is stored; a run without results stores nothing, so the
            // remembered folder stays.
            if (i == 0 && defaultsKey)
                path->storeDefaultPath(defaultsKey);
            chosen.push_back(nativeText(*path));
        }
    return chosen;
}

std::vector<std::string> chooseFilesOfType(int32_t mode, const char* title, const FFileType& type,
                                           const char* defaultsKey, const char* name)
{
    CmRef<CmLinkedList> types = CmRef<CmLinkedList>::adopt(new CmLinkedList);
    // The list owns its entries, so the copy goes with it and the caller may pass a temporary
    // type.
    types->setOwnership(CmContainer::kOwned);
    types->append(new FFileType(type));
    return chooseFiles(mode, title, types.get(), defaultsKey, name);
}

bool askImportTarget(VexoraEditor& editor, VstSamplerPatch* patch, VstSamplerPatch*& target, bool& merge)
{
    VstSampler* sampler = editor.getSampler();
    VstImportDialog dialog(sampler, "simpleImportDialog");
    dialog.selectTarget(patch->getProgram());
    editor.runEditorDialog(dialog, "Import");
    if (dialog.isCancelled())
        return false;
    const int32_t slot = dialog.getTarget();
    // Without a sampler, or with a slot out of range, target is null while the function still
    // returns true, so callers must test target too.
    target = sampler && slot >= 0 && slot < VstImportDialog::kSlotCount ? sampler->getProgramPatch(slot) : nullptr;
    merge = dialog.getValues().getValueByTag(VstImportDialog::kMerge) > 0;
    return true;
}

std::unique_ptr<VstProgressDialog> showProgress(const char* title, bool* cancelled, int32_t maximum, bool steps)
{
    // cancelled must outlive the returned object, which writes through it when the user cancels.
    auto progress = std::make_unique<VstProgressDialog>(title, cancelled, 0, steps);
    progress->setMinimum(0);
    progress->setMaximum(maximum);
    if (UProgressDialog* window = progress->getDialog())
        window->show();
    return progress;
}

bool DialogProgress::isCanceled()
{
    // Either source ends the work: the flag given to the hook, or the dialog's own state, which
    // counts only while a window exists.
    return UProgressHook::isCanceled() || (dialog.getDialog() && dialog.isCancelled());
}

void DialogProgress::setText(const char* text)
{
    if (steps)
        dialog.setStepText(text);
    else
        dialog.setText(text);
}

void DialogProgress::setMinimum(int32_t minimum)
{
    if (steps)
        dialog.setStepMinimum(minimum);
    else
        dialog.setMinimum(minimum);
}

void DialogProgress::setMaximum(int32_t limit)
{
    maximum = limit;
    if (steps)
        dialog.setStepMaximum(limit);
    else
        dialog.setMaximum(limit);
}

// With a maximum of 10, a report of 4096 is shown as 10 and one of 4 passes unchanged.
void DialogProgress::setProgress(int32_t progress)
{
    // A copy reports its bytes through the same hook as the count of files.
    progress = progress > maximum ? maximum : progress;
    if (steps)
        dialog.setStep(progress);
    else
        dialog.setProgress(progress);
}

std::string safeFileName(const char* name)
{
    char text[256] = {};
    std::snprintf(text, sizeof text, "%s", name ? name : "");
    makeValidFileName(text);
    // The test follows makeValidFileName because that call rewrites text in place, and its result
    // is what must not be empty or a folder reference.
    if (!*text || std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0)
        return "Program";
    return text;
}

}  // namespace EditorFiles
