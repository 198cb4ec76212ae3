#pragma once
// The engine made without a host, as the main editor's tests use it: two
// outputs, the parameter names of the default zone, and the editor it
// reports to, set by the test.

#include "engine/sampler/vstsampler.h"

class HostlessEditorSampler : public VstSampler
{
public:
    HostlessEditorSampler() : VstSampler(nullptr, 1, 0) { setNumOutputs(2); }
    ~HostlessEditorSampler() override { destroyEngine(); }
    using VstSampler::createEngine;
    IVsEditor* getEditorInterface() override { return editor; }
    IVsEditor* editor = nullptr;
};
