/*
 * Gives the editor's pages their shared behaviour: copying, the handover of a new page to the
 * controller list, and the way to the engine, which runs from the editor's plug-in to the sampler
 * and on to its voices.
 */
#include "editor/base/vseditorcontroller.h"

#include "editor/base/vstsamplereditor.h"
#include "engine/sampler/vstsampler.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(VsEditorController, CmObject)

VsEditorController::VsEditorController(VstSamplerEditor* editor) : editor(editor) {}

VsEditorController::VsEditorController(const VsEditorController& other)
    : CmObject(other), CountedValueContainer(other), CControlListener(), editor(other.editor)
{
    // The copied values answer to this page, not to the one copied.
    moveController(static_cast<const CmObject*>(&other), this);
}

VsEditorController::~VsEditorController() = default;

VsEditorController* VsEditorController::registerPage(FControllerList& list, const char* name, VsEditorController* page)
{
    if (!page)
        return nullptr;
    list.addController(name, page);
    // Only after addController, since dropping the creator's count of 1 earlier would destroy the
    // page.
    page->decrementRefCount();
    return page;
}

void VsEditorController::attachEditor(VstSamplerEditor* newEditor, const char* /*name*/)
{
    editor = newEditor;
}

VstSampler* VsEditorController::getSampler() const
{
    // The cast also gives null for a plug-in of another class, so callers test the result as
    // getVoices does.
    return editor ? dynamic_cast<VstSampler*>(editor->getPlugIn()) : nullptr;
}

VstSamplerVoices* VsEditorController::getVoices() const
{
    VstSampler* sampler = getSampler();
    return sampler ? sampler->getVoices() : nullptr;
}

bool VsEditorController::interpretCommand(const char* /*category*/, const char* /*name*/)
{
    return false;
}

void VsEditorController::valueChanged(CControl* /*control*/) {}
