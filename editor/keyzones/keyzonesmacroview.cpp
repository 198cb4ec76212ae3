/*
 * Registers the view as the editor's dependent for its whole life and turns two of the editor's
 * messages into a redraw, leaving the others to KeyZonesView.
 */
#include "editor/keyzones/keyzonesmacroview.h"

#include "editor/base/vstsamplereditor.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"

KeyZonesMacroView::KeyZonesMacroView(const CRect& rect, VstSamplerEditor* editor)
    : KeyZonesView(rect, nullptr, editor ? dynamic_cast<VstSampler*>(editor->getPlugIn()) : nullptr, 1), editor(editor)
{
    if (editor)
        editor->addDependent(this);
}

KeyZonesMacroView::~KeyZonesMacroView()
{
    // The editor must still exist here, because the view holds a plain pointer to it.
    if (editor)
        editor->removeDependent(this);
}

void KeyZonesMacroView::update(CmObject* subject, int32_t message)
{
    if (message == IVsEditor::kSelectedZoneChanged || message == IVsEditor::kCurrentProgramChanged)
        markDirty(true);
    else
        KeyZonesView::update(subject, message);
}
