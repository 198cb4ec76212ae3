/*
 * Keeps the sampler and listener pointers it is given and relays each control change, unaltered,
 * to that listener.
 */
#include "editor/controls/ceditor.h"

#include "plugin/adapters/coffscreencontext.h"

CEditor::CEditor(const CRect& rect, int32_t, VstSampler* sampler, CControlListener* listener)
    : CView(rect), listener(listener), sampler(sampler)
{
}

CEditor::~CEditor() = default;

void CEditor::valueChanged(CControl* control)
{
    if (listener)
        listener->valueChanged(control);
}
