/*
 * Turns the calls of the import interface into calls on the editor, and makes and removes the
 * object that receives them. Paths become native text before they reach the editor's file
 * operations. The two dialogs write the user's choices into an ImportOptions record only when they
 * were not cancelled, and importFiles reads the same fields from the record it is given. The
 * object is registered for the editor's sampler, so it can be made only while the editor has one.
 */
#include "editor/files/editorimportbridge.h"

#include <string>
#include <utility>
#include <vector>

#include "browser/import/importoptions.h"
#include "editor/dialogs/vstimportdialog.h"
#include "editor/dialogs/vstmappingdialog.h"
#include "editor/files/editorfilehelpers.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsampler.h"
#include "gui/controllers/fcontroller.h"
#include "gui/tooltips/utooltipdisplay.h"
#include "gui/values/texts/ustringvalue.h"
#include "io/paths/fpath.h"
#include "plugin/streams/vstpath.h"

int32_t VexoraImportEditor::queryInterface(const FUID& iid, void** object)
{
    // Nothing can be written through a null object, so this test comes before the others; an
    // unknown iid, by contrast, clears the caller's pointer.
    if (!object)
        return kNoInterface;
    if (iid == IImportEditor::iid)
    {
        *object = static_cast<IImportEditor*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

void VexoraImportEditor::update(int32_t code)
{
    editor.update(code);
}

bool VexoraImportEditor::importFiles(VstSamplerPatch* target, const FPath* const* paths, int32_t count,
                                     const ImportOptions& options)
{
    // An explicit target wins over the one in the options.
    if (!target)
        target = options.getTargetProgram();
    std::vector<std::string> files;
    // A null array counts as empty and null entries are skipped: with a count of 3 and one null
    // entry, two files are imported.
    for (int32_t i = 0; paths && i < count; ++i)
        if (paths[i])
            files.push_back(EditorFiles::nativeText(*paths[i]));
    if (!target || files.empty())
        return false;
    const KeyVelocityRange range = options.range.toKeyVelocityRange();
    // Insert at target: each file goes into a new folder of the target, so
    // the programs after the target are never touched.
    return editor.getFiles().importFiles(target, files, options.mappingMode, &range, options.keepRootKeys,
                                         options.merge, options.insertAtTarget, options.getKeyWidth());
}

void VexoraImportEditor::checkMissingSamples(const FPath* file, bool ask)
{
    // A null file becomes empty text, which the editor does not take for a content file path, so
    // its search stays allowed.
    const std::string path = file ? EditorFiles::nativeText(*file) : std::string();
    editor.checkMissingSamples(path.c_str(), ask);
}

void VexoraImportEditor::locateMissingSample(VstSample* zone, int32_t /*flags*/)
{
    // The true asks for locating, which keeps the zone's loops, where replacing would reset them.
    editor.replaceSample(zone, true);
}

void VexoraImportEditor::searchMissingSample(VstSample* zone, int32_t /*flag*/)
{
    editor.searchInDirectories(zone, true);
}

bool VexoraImportEditor::repairProgramFile(const FPath* path)
{
    return path && editor.getFiles().repairProgramFile(EditorFiles::nativeText(*path).c_str());
}

bool VexoraImportEditor::runImportDialog(ImportOptions& options)
{
    VstSampler* sampler = editor.getSampler();
    VstImportDialog dialog(sampler, "simpleImportDialog");
    if (VstSamplerPatch* target = options.getTargetProgram())
        dialog.selectTarget(target->getProgram());
    editor.runEditorDialog(dialog, "Import");
    if (dialog.isCancelled())
        return false;
    const int32_t slot = dialog.getTarget();
    // A slot outside the range leaves the earlier target in the options.
    if (sampler && slot >= 0 && slot < VstImportDialog::kSlotCount)
        options.target = sampler->getProgramPatch(slot);
    const int32_t mode = dialog.getImportMode();
    // Both flags are derived from the one mode, so a mode other than these two clears both.
    options.merge = mode == VstImportDialog::kMergeMode;
    options.insertAtTarget = mode == VstImportDialog::kInsertMode;
    return true;
}

bool VexoraImportEditor::runMappingDialog(ImportOptions& options)
{
    VstMappingDialog dialog(options.range, options.mappingMode, options.keepRootKeys);
    editor.runEditorDialog(dialog, "Mapping");
    if (dialog.isCancelled())
        return false;
    options.mappingMode = dialog.getMappingMode();
    options.keepRootKeys = dialog.useRootKey();
    options.range.copyFrom(dialog.rangeFromValues());
    return true;
}

void VexoraImportEditor::showToolTip(const char* text)
{
    IController* sub = editor.getSubControllers().getSubController("tipDisplay");
    auto* tips = sub ? dynamic_cast<UToolTipDisplay*>(sub->getObject()) : nullptr;
    if (!tips)
        return;
    // The display stops following the view under the pointer first, or
    // its next idle pass would write that view's tip over the text.
    tips->detach();
    // Null text empties the tip.
    if (tips->getTipValue())
        tips->getTipValue()->setString(text ? text : "");
}

IImportEditor* VexoraEditor::getImportEditor() const
{
    return importEditor;
}

void VexoraEditor::setImportEditorRegistered(bool on)
{
    // Repeated calls with the same value change nothing.
    if (on && !importEditor && sampler)
    {
        importEditor = new VexoraImportEditor(*this);
        IImportEditor::setForSampler(sampler, importEditor);
    }
    else if (!on && importEditor)
    {
        // The sampler's entry is cleared only while it still names this object, so a later
        // registration by another editor survives.
        if (IImportEditor::forSampler(sampler) == importEditor)
            IImportEditor::setForSampler(sampler, nullptr);
        // The member is null before the object is deleted, so getImportEditor cannot hand out the
        // dying object.
        delete std::exchange(importEditor, nullptr);
    }
}
