#pragma once

// The engine without a host, for the content tool: made on construction
// and taken down on destruction.

#include "engine/sampler/vstsampler.h"

class ContentSampler : public VstSampler
{
public:
    ContentSampler() : VstSampler(nullptr, 1, 0) { createEngine(); }
    ~ContentSampler() override { destroyEngine(); }
};
