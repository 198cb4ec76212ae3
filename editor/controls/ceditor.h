#pragma once
// CEditor: the classic view of the editor areas that need the sampler (the
// key-zone map, the stream activity display). It listens to its own
// controls and passes their changes on to the listener it was given.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "plugin/adapters/ccontrol.h"
#include "plugin/adapters/cview.h"

class COffscreenContext;
class VstSampler;

class CEditor : public CView, public CControlListener
{
public:
    // The word after the rectangle is not used.
    CEditor(const CRect& rect, int32_t unused, VstSampler* sampler, CControlListener* listener);
    ~CEditor() override;

    // Tells the listener (when there is one).
    void valueChanged(CControl* control) override;
    // 0 here; editor areas with a state of their own answer it.
    virtual int32_t getEditorState() { return 0; }

    VstSampler* getSampler() const { return sampler; }
    CControlListener* getEditorListener() const { return listener; }

protected:
    CControlListener* listener;  // not owned
    VstSampler* sampler;         // not owned
    // The off-screen a double-buffered area draws through; none until it
    // makes one.
    CmRef<COffscreenContext> offscreen;
};
