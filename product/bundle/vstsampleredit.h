#pragma once
// VstSamplerEdit: the final instrument class, the object that the
// instrument's component entry creates for each instance. It adds no fields
// of its own and is allocated through the engine objects' counted operators.
// It makes no editor yet, so the view component finds none and the host
// shows its generic view.

#include "engine/sampler/vstsampler.h"

class VstSamplerEdit : public VstSampler
{
public:
    // One program, no host parameters: the piano product's declaration.
    static constexpr int32_t kHostPrograms = 1;
    static constexpr int32_t kHostParameters = 0;

    explicit VstSamplerEdit(ComponentInstance instance);
    ~VstSamplerEdit() override;
};
