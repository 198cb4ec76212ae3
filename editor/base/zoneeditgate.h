#pragma once
// ZoneEditGate: holds the sampler's zone edit gate for a scope, so that the
// voices never read a zone halfway through a page's edit. Nothing without a
// sampler. Main thread.

#include "engine/sampler/vstsampler.h"

class ZoneEditGate
{
public:
    explicit ZoneEditGate(VstSampler* sampler) : sampler(sampler)
    {
        if (sampler)
            sampler->lockZoneEdits();
    }
    ~ZoneEditGate()
    {
        if (sampler)
            sampler->unlockZoneEdits();
    }
    ZoneEditGate(const ZoneEditGate&) = delete;
    ZoneEditGate& operator=(const ZoneEditGate&) = delete;

private:
    VstSampler* sampler;
};
