#pragma once
// ISampleNode: a browser node that stands for one sample: it describes the
// sample and plays it as a preview through a sampler.

#include <cstdint>

#include "base/object/funknown.h"

struct SampleInfo;
class VstSampler;

class ISampleNode : public FUnknown
{
public:
    // Fills info; false when the node knows nothing of its sample.
    virtual bool getSampleInfo(SampleInfo& info) = 0;
    // Starts the preview at start (a fraction 0..1 of the sample) with the
    // volume, looping when loop is set; false when nothing plays.
    virtual bool startPreview(VstSampler* sampler, double start, float volume, bool loop) = 0;
    // Stops a preview started by this node; nothing by default.
    virtual void endPreview(VstSampler* /*sampler*/) {}

    // 78521FBE-726B-4C4A-A492-A51E6F09E4B6
    static const FUID iid;

protected:
    ~ISampleNode() = default;
};
